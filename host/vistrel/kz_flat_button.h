#pragma once

#include <QPushButton>

namespace vistrel {

// A flat push button (a button that reads as a word until pressed) that shows the keyboard
// focus with a ring two pixels wide in the highlight colour, which flat buttons of some styles
// leave out.
class KZFlatButton : public QPushButton {
    Q_OBJECT
  public:
    explicit KZFlatButton(const QString& text, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vistrel
