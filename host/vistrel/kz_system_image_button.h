#pragma once

#include <functional>

#include <QColor>
#include <QToolButton>

#include "vistrel/kz_button.h"

namespace vistrel {

// A flat button showing one system symbol in one colour. `action` (may be empty) runs on each
// click. The symbol and colour can change later (a favourite star filling, an eye closing).
class KZSystemImageButton : public QToolButton {
    Q_OBJECT
  public:
    KZSystemImageButton(const QString& symbol, const QColor& color, KZButton::Size size,
                        std::function<void()> action, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

  private:
    void updateIcon();

    QString symbol_;
    QColor color_;
    KZButton::Size size_;
};

}  // namespace vistrel
