/*
 * Paints a rounded background and an optional border, as the look describes them, behind a single
 * child that a padded layout keeps inside.
 */
#include "vistrel/kz_rounded_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vistrel {

KZRoundedBox::KZRoundedBox(QWidget* content, Look look, QWidget* parent)
    : QWidget(parent), look_(std::move(look)) {
    const int padding = look_.padding.value_or(defaultPadding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    setContent(content);
}

void KZRoundedBox::setContent(QWidget* content) {
    if (content_ != nullptr) {
        // deleteLater() allows a call from one of the old content's own handlers. That widget
        // lives on until the event loop deletes it, so it is hidden at once.
        layout()->removeWidget(content_);
        content_->deleteLater();
        content_->hide();
    }
    content_ = content;
    if (content_ != nullptr) {
        layout()->addWidget(content_);
    }
}

void KZRoundedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so a border 2 wide needs an inset of 1 to stay inside the
    // widget.
    const double inset = look_.borderWidth / 2;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(area, look_.radius, look_.radius);
    painter.fillPath(path, look_.backgroundColor.value_or(cellBackground(palette())));
    if (look_.borderWidth > 0 && look_.borderColor.alpha() > 0) {
        painter.setPen(QPen(look_.borderColor, look_.borderWidth));
        painter.drawPath(path);
    }
}

}  // namespace vistrel
