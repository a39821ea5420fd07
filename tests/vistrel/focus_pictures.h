#pragma once

// A control pictured without and with the keyboard focus, to see the ring it draws when focused.
#include <memory>

#include <QColor>
#include <QImage>
#include <QWidget>

namespace vistrel_test {

struct FocusPictures {
    QImage unfocused;
    QImage focused;
};

// Shows `control` under a line edit in a window whose highlight colour is `ring`, and grabs it
// while the line edit has the focus, then once Tab's focus has moved to it. Fails the test, and
// gives null pictures, where the window or the focus does not come.
FocusPictures focusPictures(std::unique_ptr<QWidget> control, const QColor& ring);

}  // namespace vistrel_test
