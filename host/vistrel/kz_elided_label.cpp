#include "vistrel/kz_elided_label.h"

#include <QFontMetrics>

namespace vistrel {

KZElidedLabel::KZElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void KZElidedLabel::setFullText(const QString& text) {
    if (text == full_) {
        return;
    }
    full_ = text;
    updateGeometry();
    elide();
}

QSize KZElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize KZElidedLabel::sizeHint() const {
    const int margins = contentsMargins().left() + contentsMargins().right();
    return {fontMetrics().horizontalAdvance(full_) + margins, QLabel::sizeHint().height()};
}

void KZElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void KZElidedLabel::elide() {
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width());
    if (text() != shown) {
        setText(shown);
    }
    setToolTip(shown == full_ ? QString() : full_);
}

}  // namespace vistrel
