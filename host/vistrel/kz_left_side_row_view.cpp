/*
 * Paints one list item by hand, without child widgets, and reports clicks, menu requests and
 * dropped files with the item's id. The row holds its own copy of the item, which setItem()
 * replaces; selection, focus and drag hovering are flags that only ask for a repaint. paintEvent()
 * works from the background up, then from both edges inward, leaving the name the width that
 * remains. sizeHint() and setItem() must agree on which parts of an item affect the height.
 */
#include "vistrel/kz_left_side_row_view.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "corvella/qt_paths.h"
#include "vistrel/kz_drop_area.h"
#include "vistrel/kz_elided_name.h"
#include "vistrel/kz_shared_cached_image.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_symbols.h"

namespace vistrel {

namespace {

constexpr int kRowHeight = 30;
constexpr int kPictureSide = 22;
constexpr int kStarSide = 12;
constexpr int kMargin = 6;
// How much of the selection colour covers the window in a selected row.
constexpr float kSelectionAlpha = 0.55F;

}  // namespace

KZLeftSideRowView::KZLeftSideRowView(KZLeftSideItem item, Look look, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), look_(std::move(look)) {
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Reads item_, so it runs once the item is in place and again whenever setItem() replaces it.
    setTexts();
}

void KZLeftSideRowView::setTexts() {
    QStringList tip{QString::fromStdString(item_.name)};
    if (item_.folderPath) {
        tip.append(corvella::displayTextOfPath(*item_.folderPath));
    }
    if (item_.description) {
        tip.append(QString::fromStdString(*item_.description));
    }
    setToolTip(tip.join('\n'));
    // The name is painted, not held in a label, so assistive tools learn it from here.
    setAccessibleName(QString::fromStdString(item_.name));
}

void KZLeftSideRowView::setItem(KZLeftSideItem item) {
    if (item == item_) {
        return;
    }
    // Compared before item_ is overwritten, and limited to what sizeHint() depends on. A new
    // progress value or another wording of the description repaints the row without a new layout.
    const bool resized = item.description.has_value() != item_.description.has_value() ||
                         item.imageOnly != item_.imageOnly;
    item_ = std::move(item);
    setTexts();
    if (resized) {
        updateGeometry();
    }
    update();
}

void KZLeftSideRowView::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

void KZLeftSideRowView::setFocusShown(bool shown) {
    if (focusShown_ != shown) {
        focusShown_ = shown;
        update();
    }
}

QSize KZLeftSideRowView::sizeHint() const {
    const bool twoLines = item_.description.has_value() && !item_.imageOnly;
    // With a font 17 pixels high, a row with a description is 30 + 17 - 4 = 43 high. A
    // picture-only row stays at 30, as its description is not drawn.
    return QSize(120, twoLines ? kRowHeight + fontMetrics().height() - 4 : kRowHeight);
}

// Tries the stored picture, then the icon file, then the named icon; a source that yields nothing
// passes to the next. A null result makes paintEvent() draw a coloured dot.
QPixmap KZLeftSideRowView::picture(int side) const {
    const qreal ratio = devicePixelRatioF();
    const auto fitted = [side, ratio](const QPixmap& source) {
        // Scaled in device pixels, then marked with the ratio: at ratio 2 a side of 22 gives 44
        // pixels that draw as 22. Proportions are kept, so a 100 by 50 source comes out 22 by 11.
        QPixmap scaled =
            source.scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        return scaled;
    };
    if (item_.shareAppData) {
        const QPixmap stored = KZSharedCachedImage::cachedPicture(item_.shareAppData->shareApp,
                                                                  item_.shareAppData->imageId);
        if (!stored.isNull()) {
            return fitted(stored);
        }
    }
    if (item_.iconUrl) {
        const QPixmap file(QString::fromStdString(item_.iconUrl->path()));
        if (!file.isNull()) {
            return fitted(file);
        }
    }
    if (item_.icon) {
        const QString name = QString::fromStdString(*item_.icon);
        const QColor tint =
            look_.useOverrideForIcon ? toQColor(item_.color) : palette().color(QPalette::Text);
        const QPixmap symbol = kzSymbolPixmap(name, side, tint, ratio);
        // A name that is no symbol is looked up in the icon theme, then read as a file path. The
        // tint reaches symbols only.
        return symbol.isNull()
                   ? QIcon::fromTheme(name, QIcon(name)).pixmap(QSize(side, side), ratio)
                   : symbol;
    }
    return {};
}

// Returns an opaque mix instead of painting with transparency, because nameColor() needs the
// colour that really lies behind the text. A red of 1.0 over 0.2 gives 0.55 + 0.09 = 0.64.
QColor KZLeftSideRowView::cellFill() const {
    const QColor ground = palette().color(QPalette::Window).toRgb();
    if (!selected_) {
        return ground;
    }
    const QColor lit =
        (look_.cellOverridesColor ? toQColor(item_.color) : look_.selectionColor).toRgb();
    const auto over = [](float top, float under) {
        return top * kSelectionAlpha + under * (1 - kSelectionAlpha);
    };
    return QColor::fromRgbF(over(lit.redF(), ground.redF()), over(lit.greenF(), ground.greenF()),
                            over(lit.blueF(), ground.blueF()));
}

QColor KZLeftSideRowView::nameColor() const {
    const QColor text = palette().color(QPalette::Text).toRgb();
    if (!item_.hidden) {
        return readableOnAny(text, cellFill());
    }
    const QColor ground = palette().color(QPalette::Window).toRgb();
    // Halfway between text and window colour: black on white gives 0.5 in each channel, before
    // readableOnAny() weighs it against the cell.
    const QColor greyed =
        QColor::fromRgbF((text.redF() + ground.redF()) / 2, (text.greenF() + ground.greenF()) / 2,
                         (text.blueF() + ground.blueF()) / 2);
    return readableOnAny(greyed, cellFill());
}

void KZLeftSideRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outline below, half of whose 2-pixel width falls outside the
    // path.
    const QRectF cell = QRectF(rect()).adjusted(2, 1, -2, -1);
    QPainterPath background;
    background.addRoundedRect(cell, 5, 5);
    if (selected_) {
        painter.fillPath(background, cellFill());
    }
    if (dropHovering_ || focusShown_) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawPath(background);
    }
    // Drawn before the opacity changes, so a hidden item's progress keeps its full colour.
    paintProgress(painter, cell);
    // A hidden item's picture is dimmed; its name is greyed (nameColor), yet readable.
    painter.setOpacity(item_.hidden ? 0.45 : 1.0);

    int x = kMargin;
    const int centreY = height() / 2;
    const QPixmap image = look_.showIcon ? picture(kPictureSide) : QPixmap();
    // Without a picture the row falls back to dot and name; otherwise it would say nothing about
    // its item.
    const bool imageOnly = item_.imageOnly && !image.isNull();
    if (imageOnly) {
        const QPixmap wide = picture(height() - 4);
        const QSizeF shown = wide.deviceIndependentSize();
        painter.drawPixmap(QPointF(x, (height() - shown.height()) / 2), wide);
        x += qRound(shown.width()) + kMargin;
    } else if (!image.isNull()) {
        painter.drawPixmap(QPointF(x, centreY - image.deviceIndependentSize().height() / 2), image);
        // Advances by the full side even for a narrower picture, so that names line up from row to
        // row.
        x += kPictureSide + kMargin;
    } else {
        // The outline keeps a dot of any colour visible on a light or a dark list.
        painter.setPen(QPen(secondaryText(palette()), 1));
        painter.setBrush(toQColor(item_.color));
        painter.drawEllipse(QPointF(x + 5, centreY), 5, 5);
        x += 10 + kMargin;
    }

    // The right edge moves inward as parts are placed. In a row 200 wide it starts at 194, a star
    // brings it to 178, and a sub text 20 wide to 154.
    int right = width() - kMargin;
    if (item_.favorite) {
        // Fetched at twice the drawn size, which keeps the star sharp on dense screens.
        const QPixmap star = kzSymbolPixmap("star.fill", kStarSide * 2, kzYellow());
        painter.drawPixmap(QRect(right - kStarSide, centreY - kStarSide / 2, kStarSide, kStarSide),
                           star);
        right -= kStarSide + 4;
    }
    if (item_.sub) {
        painter.setPen(secondaryText(palette()));
        painter.setFont(kzFont(KZFontStyle::caption));
        const QString sub = QString::fromStdString(*item_.sub);
        const int subWidth = painter.fontMetrics().horizontalAdvance(sub);
        painter.drawText(QRect(right - subWidth, 0, subWidth, height()), Qt::AlignVCenter, sub);
        right -= subWidth + 4;
    }
    // nameColor() has already greyed a hidden item's name; dimming it again would cost the
    // contrast it ensures.
    painter.setOpacity(1.0);
    if (imageOnly) {
        return;
    }
    painter.setPen(nameColor());
    // The sub text may have left the caption font set, and the name is measured with the painter's
    // current font.
    painter.setFont(font());
    const QRect textArea(x, 0, std::max(0, right - x), height());
    // A copy keeps its " (copy)" in sight: its name is cut before it.
    const QString name =
        elidedName(painter.fontMetrics(), QString::fromStdString(item_.name), textArea.width());
    // Name and description meet at mid-height: in a row 43 high the name rests on the bottom of
    // the upper half and the description hangs from 21. An empty description leaves the name
    // centred.
    if (item_.description && !item_.description->empty()) {
        painter.drawText(textArea.adjusted(0, 2, 0, -height() / 2), Qt::AlignBottom, name);
        painter.setPen(secondaryText(palette()));
        painter.setFont(kzFont(KZFontStyle::caption));
        const QString description = painter.fontMetrics().elidedText(
            QString::fromStdString(*item_.description), Qt::ElideRight, textArea.width());
        painter.drawText(textArea.adjusted(0, height() / 2, 0, 0), Qt::AlignTop, description);
    } else {
        painter.drawText(textArea, Qt::AlignVCenter, name);
    }
}

void KZLeftSideRowView::paintProgress(QPainter& painter, const QRectF& cell) const {
    if (!item_.progress) {
        return;
    }
    const QRectF track(cell.left() + kMargin, cell.bottom() - 3, cell.width() - 2 * kMargin, 2);
    painter.fillRect(track, palette().color(QPalette::Mid));
    QRectF done = track;
    // Values outside 0 to 1 are clamped, so 1.4 fills the track. In a row 200 wide the track is
    // 184 long, and 0.25 fills 46 of it. A progress of 0 still shows the empty track.
    done.setWidth(track.width() * std::clamp(*item_.progress, 0.0, 1.0));
    painter.fillRect(done, toQColor(item_.color));
}

void KZLeftSideRowView::mousePressEvent(QMouseEvent* event) {
    // Only the left button chooses a row. A right click goes through contextMenuEvent() and names
    // this row, whichever one is selected.
    if (event->button() == Qt::LeftButton) {
        emit clicked(item_.id);
    }
}

void KZLeftSideRowView::contextMenuEvent(QContextMenuEvent* event) {
    emit menuRequested(item_.id, event->globalPos());
}

void KZLeftSideRowView::dragEnterEvent(QDragEnterEvent* event) {
    if (localFileUrls(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Set only for a drag the row accepted; dragLeaveEvent() or dropEvent() clears it.
    dropHovering_ = true;
    update();
}

void KZLeftSideRowView::dragLeaveEvent(QDragLeaveEvent*) {
    dropHovering_ = false;
    update();
}

void KZLeftSideRowView::dropEvent(QDropEvent* event) {
    // Cleared before the early return, because no leave event follows a drop and the outline would
    // otherwise stay.
    dropHovering_ = false;
    update();
    const std::vector<corvella::FileUrl> urls = localFileUrls(event->mimeData());
    if (urls.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(item_.id, urls);
}

}  // namespace vistrel
