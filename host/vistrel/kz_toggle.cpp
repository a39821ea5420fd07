/*
 * Draws and runs a switch whose knob can slide between its two ends. The state on_ is what callers
 * see, while knobPosition_ is what gets painted. A user's flip() and the program's setOn() both
 * change on_ first and then call moveKnob(), which brings knobPosition_ after it, at once or
 * through an animation whose steps each ask for a repaint. paintEvent() takes both the knob's
 * place and the track's colour from knobPosition_, so the two stay in step during a slide.
 * trackRect() is the base of the layout: the title, the ring and the knob are placed from it.
 */
#include "vistrel/kz_toggle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace vistrel {

namespace {

constexpr int kGap = 6;
constexpr int kAnimationMs = 120;
// The focus ring: its width, the gap between it and the track, and the room they take.
constexpr double kRingWidth = 2;
constexpr double kRingGap = 1;
// The sum of the two above, 2 + 1, as an int because the size and track rectangles are in whole
// pixels. Change it with them, or the ring is clipped at the widget's edge.
constexpr int kRingRoom = 3;

}  // namespace

KZToggle::KZToggle(Setup setup, Metrics metrics, Callback callback, QWidget* parent)
    : QWidget(parent),
      title_(std::move(setup.title)),
      on_(setup.isOn),
      metrics_(metrics),
      animate_(setup.animate),
      callback_(std::move(callback)),
      knobPosition_(setup.isOn ? 1.0 : 0.0) {
    // sizeHint() and shownTitle() measure with the widget's own font, so it must be set before a
    // layout asks for a size.
    setFont(kzFont(metrics_.font));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title_);
}

void KZToggle::setOn(bool on) {
    if (on_ == on) {
        return;
    }
    on_ = on;
    moveKnob(false);
}

QSize KZToggle::sizeHint() const {
    const QFontMetrics metrics(font());
    const int textWidth = title_.isEmpty() ? 0 : kGap + metrics.horizontalAdvance(title_);
    // With a 30 by 18 track and a title 50 pixels wide this asks for 3 + 30 + 6 + 50 + 2 = 91
    // pixels across, and for at least 18 + 2 * 3 = 24 down.
    return QSize(kRingRoom + metrics_.trackWidth + textWidth + 2,
                 std::max(metrics_.trackHeight + 2 * kRingRoom, metrics.height() + 4));
}

QRect KZToggle::trackRect() const {
    return QRect(kRingRoom, (height() - metrics_.trackHeight) / 2, metrics_.trackWidth,
                 metrics_.trackHeight);
}

void KZToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const double radius = track.height() / 2;
    const QColor offColor = offTrack(palette());
    const QColor onColor(0x30, 0xD1, 0x58);
    QColor fill = offColor;
    fill.setRedF(offColor.redF() + (onColor.redF() - offColor.redF()) * knobPosition_);
    fill.setGreenF(offColor.greenF() + (onColor.greenF() - offColor.greenF()) * knobPosition_);
    fill.setBlueF(offColor.blueF() + (onColor.blueF() - offColor.blueF()) * knobPosition_);
    if (!isEnabled()) {
        fill.setAlphaF(0.4);
    }
    QPainterPath path;
    path.addRoundedRect(track, radius, radius);
    painter.fillPath(path, fill);
    const double knobDiameter = track.height() - 4;
    // The knob keeps 2 pixels from the track at both ends. In a 30 by 18 track it is 14 wide and
    // travels 12, so when on it spans 14 to 28 of 30.
    const double travel = track.width() - track.height();
    const QRectF knob(track.left() + 2 + travel * knobPosition_, track.top() + 2, knobDiameter,
                      knobDiameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
    if (hasFocus()) {
        // Apart from the track, so that it shows beside the green of a switch that is on too.
        const double out = kRingGap + kRingWidth / 2;
        painter.setPen(QPen(palette().color(QPalette::Highlight), kRingWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so a path 1 + 2 / 2 = 2 pixels out draws the ring from 1
        // to 3 pixels outside the track, just within kRingRoom.
        painter.drawRoundedRect(track.adjusted(-out, -out, out, out), radius + out, radius + out);
    }
    if (!title_.isEmpty()) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(titleRect(), Qt::AlignVCenter | Qt::AlignLeft, shownTitle());
    }
}

QRect KZToggle::titleRect() const {
    // QRect::right() is left + width - 1. At the hinted width this leaves the title 3 pixels more
    // than it measures, so it isn't cut there.
    return QRect(trackRect().right() + kGap, 0, width() - trackRect().right() - kGap, height());
}

QString KZToggle::shownTitle() const {
    return fontMetrics().elidedText(title_, Qt::ElideRight, titleRect().width());
}

void KZToggle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setToolTip(shownTitle() == title_ ? QString() : title_);
}

void KZToggle::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the switch before the release flips nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        flip();
    }
}

void KZToggle::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        flip();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KZToggle::flip() {
    on_ = !on_;
    moveKnob(animate_);
    if (callback_) {
        callback_(on_);
    }
    // on_ is read again here, so if the callback called setOn(), the signal tells the state that
    // call left.
    emit toggled(on_);
}

void KZToggle::moveKnob(bool animated) {
    const double target = on_ ? 1.0 : 0.0;
    if (animation_ != nullptr) {
        // A slide still running would overwrite knobPosition_ at its next step, also after a
        // silent setOn().
        animation_->stop();
    }
    if (!animated) {
        knobPosition_ = target;
        update();
        return;
    }
    if (animation_ == nullptr) {
        animation_ = new QVariantAnimation(this);
        animation_->setDuration(kAnimationMs);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            knobPosition_ = value.toDouble();
            update();
        });
    }
    // Starting from the present position lets a flip in mid-slide turn back without a jump: at 0.4
    // on the way to 1, the knob goes from 0.4 to 0.
    animation_->setStartValue(knobPosition_);
    animation_->setEndValue(target);
    animation_->start();
}

}  // namespace vistrel
