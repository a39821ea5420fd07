#pragma once

class QWidget;

namespace vistrel {

// Makes corvella::KZAlert::ok show a warning box with an OK button, and KZAlert::confirm a
// warning box with its go and cancel buttons (cancel the default, also on Escape or closing),
// modal to `parent`'s window (or the application when null), on the main thread whichever thread
// asks. A box is as wide as its texts need on one line each, up to the screen's, so a path
// breaks nowhere. A box opens without blocking the caller and deletes itself when closed; a
// confirmation's answer comes on the main thread when the box closes. An alert whose two texts
// are those of a box still open opens no second box.
void installAlertPresenter(QWidget* parent = nullptr);

}  // namespace vistrel
