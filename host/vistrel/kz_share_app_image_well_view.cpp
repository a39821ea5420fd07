/*
 * Shows one stored picture and lets the user replace or clear it by drop, click or key. A dropped
 * file and a chosen one both go through choosePicture(), which hands the file to the store and
 * passes the new identifier to changeId(). That updates the child image and then emits the signal,
 * whereas setImageId() called from outside emits nothing. The child draws the picture; this widget
 * paints the frame, lit by hover or focus, and a placeholder when there is none.
 */
#include "vistrel/kz_share_app_image_well_view.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "vistrel/kz_drop_area.h"
#include "vistrel/kz_shared_cached_image.h"
#include "vistrel/kz_symbols.h"

namespace vistrel {

namespace {

constexpr int kInset = 5;

std::optional<std::string> askForPicture(QWidget* parent) {
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Choose a Picture"), {},
        QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdString();
}

}  // namespace

KZShareAppImageWellView::KZShareAppImageWellView(Setup setup,
                                                 std::function<void()> somethingDragged,
                                                 QWidget* parent)
    : QWidget(parent),
      shareApp_(std::move(setup.shareApp)),
      id_(std::move(setup.id)),
      somethingDragged_(std::move(somethingDragged)),
      chooser_(askForPicture),
      image_(new KZSharedCachedImage(id_, shareApp_, 4, KZSharedCachedImage::AspectRatio::fit)) {
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Drop a picture here or click to choose one"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kInset, kInset, kInset, kInset);
    // Lets clicks on the picture reach the well instead of stopping at the child.
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // image_ was created without a parent; adding it to the layout makes this widget its owner.
    layout->addWidget(image_);
}

QSize KZShareAppImageWellView::sizeHint() const {
    return QSize(64, 48);
}

void KZShareAppImageWellView::setImageId(std::optional<std::string> id) {
    id_ = std::move(id);
    image_->setImageId(id_);
    update();
}

void KZShareAppImageWellView::setChooser(Chooser chooser) {
    chooser_ = std::move(chooser);
}

bool KZShareAppImageWellView::choosePicture(const std::string& path) {
    std::optional<std::string> stored = shareApp_.storeImage(path);
    // A refused file leaves the current picture in place and emits no signal.
    if (!stored) {
        return false;
    }
    changeId(std::move(stored));
    return true;
}

void KZShareAppImageWellView::clear() {
    // Clearing an empty well emits nothing.
    if (id_) {
        changeId(std::nullopt);
    }
}

void KZShareAppImageWellView::changeId(std::optional<std::string> id) {
    // id_ is updated before the signal, so a slot that calls imageId() gets the new value.
    setImageId(std::move(id));
    emit imageIdChanged(id_);
}

void KZShareAppImageWellView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    painter.fillPath(well, palette().color(QPalette::Base));
    const bool lit = hovering_ || hasFocus();
    painter.setPen(QPen(palette().color(lit ? QPalette::Highlight : QPalette::Mid), lit ? 2 : 1));
    painter.drawPath(well);
    if (!image_->hasImage()) {
        // At 64 by 48 the placeholder is 48 / 2 = 24 pixels square, drawn from (20, 12).
        const int side = std::min(width(), height()) / 2;
        painter.drawPixmap((width() - side) / 2, (height() - side) / 2,
                           kzSymbolPixmap("photo", side, palette().color(QPalette::Mid)));
    }
}

void KZShareAppImageWellView::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the well cancels the click.
    if (event->button() != Qt::LeftButton || !chooser_ ||
        !rect().contains(event->position().toPoint())) {
        return;
    }
    choose();
}

void KZShareAppImageWellView::choose() {
    if (!chooser_) {
        return;
    }
    // No path means the user cancelled, and the picture stays.
    if (const std::optional<std::string> path = chooser_(this)) {
        choosePicture(*path);
    }
}

void KZShareAppImageWellView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            clear();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            choose();
            return;
        default:
            // Other keys go to the base class, so a parent widget can still handle them.
            QWidget::keyPressEvent(event);
    }
}

void KZShareAppImageWellView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void KZShareAppImageWellView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void KZShareAppImageWellView::dragEnterEvent(QDragEnterEvent* event) {
    if (localFileUrls(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    hovering_ = true;
    update();
    if (somethingDragged_) {
        somethingDragged_();
    }
}

void KZShareAppImageWellView::dragLeaveEvent(QDragLeaveEvent*) {
    hovering_ = false;
    update();
}

void KZShareAppImageWellView::dropEvent(QDropEvent* event) {
    hovering_ = false;
    update();
    const std::vector<corvella::FileUrl> urls = localFileUrls(event->mimeData());
    // Of several files the first is used. If the store refuses it the drop is ignored, so the drag
    // source is not told it succeeded.
    if (urls.empty() || !choosePicture(urls.front().path())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

}  // namespace vistrel
