/*
 * Shows each line of a text cut to the label's width. full_ keeps the whole text, while the base
 * label holds only the shown version, which elide() works out again from full_ after a new text or
 * a resize.
 */
#include "vistrel/kz_elided_label.h"

#include <algorithm>

#include <QFontMetrics>
#include <QStringList>

namespace vistrel {

KZElidedLabel::KZElidedLabel(QWidget* parent) : QLabel(parent) {
    // Ignoring the width hint lets a layout make the label narrower than its text.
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

// Measures the full text, not the shown one; otherwise a label once cut would go on asking for
// only the cut width.
QSize KZElidedLabel::sizeHint() const {
    const int margins = contentsMargins().left() + contentsMargins().right();
    int widest = 0;
    for (const QString& line : full_.split(QLatin1Char('\n'))) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    }
    return {widest + margins, QLabel::sizeHint().height()};
}

void KZElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void KZElidedLabel::elide() {
    QStringList lines = full_.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
    }
    const QString shown = lines.join(QLatin1Char('\n'));
    // Setting a text makes the layout work again, which can resize the label and return here;
    // skipping an equal text ends that round.
    if (text() != shown) {
        setText(shown);
    }
    setToolTip(shown == full_ ? QString() : full_);
}

}  // namespace vistrel
