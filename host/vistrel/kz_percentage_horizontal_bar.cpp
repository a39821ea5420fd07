/*
 * Draws a fraction as a rounded bar with an optional percentage to its right. The constructor and
 * setPercentage() both pass their value through clampFraction(), so painting can rely on
 * percentage_ lying within 0 and 1. The text is derived from that same value when painted, and a
 * change repaints the widget without touching its layout.
 */
#include "vistrel/kz_percentage_horizontal_bar.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "vistrel/kz_style.h"

namespace vistrel {

namespace {

constexpr int kTextGap = 8;

QString widestText() {
    return QStringLiteral("100%");
}

}  // namespace

KZPercentageHorizontalBar::KZPercentageHorizontalBar(Setup setup, QWidget* parent)
    : QWidget(parent),
      color_(setup.color),
      percentage_(clampFraction(setup.percentage)),
      barHeight_(setup.height),
      showTrail_(setup.showTrail),
      showPercentage_(setup.showPercentage) {
    setFont(kzFont(KZFontStyle::caption));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double KZPercentageHorizontalBar::clampFraction(double value) {
    // std::clamp() would let NaN through, since comparisons with it are false.
    if (std::isnan(value)) {
        return 0;
    }
    return std::clamp(value, 0.0, 1.0);
}

void KZPercentageHorizontalBar::setPercentage(double percentage) {
    const double clamped = clampFraction(percentage);
    // Compared after clamping, so going from 1.2 to 1.5 causes no repaint.
    if (clamped != percentage_) {
        percentage_ = clamped;
        update();
    }
}

void KZPercentageHorizontalBar::setColor(const QColor& color) {
    color_ = color;
    update();
}

QString KZPercentageHorizontalBar::percentageText() const {
    // The small addend makes up for binary rounding: 0.29 * 100 comes out just below 29 and would
    // show as 28%. 0.999 still gives 99%.
    return QStringLiteral("%1%").arg(static_cast<int>(std::floor(percentage_ * 100 + 1e-9)));
}

QSize KZPercentageHorizontalBar::sizeHint() const {
    const QFontMetrics metrics(font());
    return QSize(160, std::max(barHeight_, showPercentage_ ? metrics.height() : 0));
}

void KZPercentageHorizontalBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    // Room is kept for the widest text whatever the current one is, so the bar's length does not
    // jump when 9% becomes 10%.
    const int textWidth = showPercentage_ ? metrics.horizontalAdvance(widestText()) + kTextGap : 0;
    const double barWidth = std::max(0, width() - textWidth);
    const QRectF trail(0, (height() - barHeight_) / 2.0, barWidth, barHeight_);
    const double radius = barHeight_ / 2.0;
    if (showTrail_) {
        QColor trailColor = color_;
        trailColor.setAlphaF(color_.alphaF() * 0.25);
        QPainterPath path;
        path.addRoundedRect(trail, radius, radius);
        painter.fillPath(path, trailColor);
    }
    QPainterPath filled;
    filled.addRoundedRect(QRectF(trail.topLeft(), QSizeF(barWidth * percentage_, barHeight_)),
                          radius, radius);
    painter.fillPath(filled, color_);
    if (showPercentage_) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(width() - textWidth + kTextGap, 0, textWidth - kTextGap, height()),
                         Qt::AlignVCenter | Qt::AlignRight, percentageText());
    }
}

}  // namespace vistrel
