#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QToolButton>

#include "vistrel/kz_button.h"

namespace vistrel {

// A flat button showing one system symbol in one colour. `action` (may be empty) runs on each
// click. The symbol and colour can change later (a favourite star filling, an eye closing).
// Without a colour the symbol follows the palette's button text colour. With the focus, Space,
// Enter and Return press it.
// Its owner says in words what it does (setToolTip, setAccessibleName); the symbol's name is no
// name for a person or a screen reader.
class KZSystemImageButton : public QToolButton {
    Q_OBJECT
  public:
    KZSystemImageButton(const QString& symbol, std::optional<QColor> color, KZButton::Size size,
                        std::function<void()> action, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    // The colour of the symbol as drawn.
    QColor color() const;
    void setColor(const QColor& color);

  protected:
    void changeEvent(QEvent* event) override;
    // Enter and Return press the button as Space does, rather than a sheet's default button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void updateIcon();

    QString symbol_;
    std::optional<QColor> color_;
    KZButton::Size size_;
};

}  // namespace vistrel
