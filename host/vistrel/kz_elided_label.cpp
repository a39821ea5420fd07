/*
 * Keeps the whole text apart from the cut text that QLabel draws. A new text, cut mode, note
 * setting, width or font leads to elide(), which cuts the whole text afresh, so widening the label
 * brings letters back. The hinted width is measured on the whole text, so a cut never feeds back
 * into the width asked for.
 */
#include "vistrel/kz_elided_label.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>

#include "vistrel/kz_elided_name.h"

namespace vistrel {

KZElidedLabel::KZElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void KZElidedLabel::setFullText(const QString& text) {
    if (text == full_) {
        return;
    }
    full_ = text;
    // The hint follows the whole text, which can change while the cut text stays the same and
    // setText is skipped.
    updateGeometry();
    elide();
}

void KZElidedLabel::setElideMode(Qt::TextElideMode mode) {
    mode_ = mode;
    elide();
}

void KZElidedLabel::setTrailingNote(TrailingNote note) {
    note_ = note;
    elide();
}

QSize KZElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize KZElidedLabel::sizeHint() const {
    const int margins = contentsMargins().left() + contentsMargins().right();
    // Rounded up: a width rounded to the nearest pixel may be a fraction short of the text's.
    const QFontMetricsF metrics(font(), this);
    qreal widest = 0;
    for (const QString& line : full_.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // A widest line of 120.3 px with margins of 2 and 2 asks for 121 + 4 = 125.
    return {static_cast<int>(std::ceil(widest)) + margins, QLabel::sizeHint().height()};
}

void KZElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void KZElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        elide();
    }
}

void KZElidedLabel::elide() {
    const QFontMetricsF metrics(font(), this);
    const qreal width = contentsRect().width();
    QStringList lines = full_.split(QLatin1Char('\n'));
    // Each line is cut on its own, so the number of lines stays the same.
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) > width) {
            line = note_ == TrailingNote::kept && mode_ == Qt::ElideRight
                       ? elidedName(QFontMetrics(font(), this), line, static_cast<int>(width))
                       : metrics.elidedText(line, mode_, width);
        }
    }
    const QString shown = lines.join(QLatin1Char('\n'));
    if (text() != shown) {
        setText(shown);
    }
    setToolTip(shown == full_ ? QString() : full_);
}

}  // namespace vistrel
