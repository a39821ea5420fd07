/*
 * Puts the control and a line edit in a temporary window and grabs the control before and after
 * the focus moves to it, so the two pictures can be compared for the ring. Each step waits for the
 * window or the focus before going on.
 */
#include "focus_pictures.h"

#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QVBoxLayout>

namespace vistrel_test {

FocusPictures focusPictures(std::unique_ptr<QWidget> control, const QColor& ring) {
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Highlight, ring);
    window.setPalette(palette);
    auto* rows = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    // Ownership passes to the window once the layout takes the widget, so every return below
    // destroys the control too.
    QWidget* pictured = control.release();
    rows->addWidget(other);
    rows->addWidget(pictured);
    window.show();
    if (!QTest::qWaitForWindowActive(&window)) {
        QTest::qFail("the window did not become active", __FILE__, __LINE__);
        return {};
    }
    other->setFocus();
    if (!QTest::qWaitFor([other] { return other->hasFocus(); })) {
        QTest::qFail("the line edit did not take the focus", __FILE__, __LINE__);
        return {};
    }
    FocusPictures pictures;
    pictures.unfocused = pictured->grab().toImage();
    pictured->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([pictured] { return pictured->hasFocus(); })) {
        QTest::qFail("the control did not take the focus", __FILE__, __LINE__);
        return {};
    }
    pictures.focused = pictured->grab().toImage();
    return pictures;
}

}  // namespace vistrel_test
