#pragma once

class QWidget;

namespace vistrel {

// Makes corvella::KZAlert::ok show a warning box with an OK button, modal to `parent`'s window
// (or the application when null), on the main thread whichever thread asks. The box opens
// without blocking the caller and deletes itself when closed.
void installAlertPresenter(QWidget* parent = nullptr);

}  // namespace vistrel
