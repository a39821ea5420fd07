/*
 * Lets QPushButton draw itself, then strokes the focus ring on top.
 */
#include "vistrel/kz_flat_button.h"

#include <QPainter>

namespace vistrel {

namespace {

constexpr double kRingWidth = 2;

}  // namespace

KZFlatButton::KZFlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFlat(true);
}

void KZFlatButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by 1 px: a 100 by 30 button gets a 98 by
    // 28 path.
    const double half = kRingWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 4, 4);
}

}  // namespace vistrel
