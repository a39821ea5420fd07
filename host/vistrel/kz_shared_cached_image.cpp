/*
 * Shows a picture from the store, scaled and clipped to rounded corners. setImageId() resolves the
 * identifier to a pixmap through the application-wide cache, and paintEvent() works from that
 * pixmap without going back to the store. A missing identifier or an unreadable file leaves a null
 * pixmap, for which nothing is painted.
 */
#include "vistrel/kz_shared_cached_image.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace vistrel {

KZSharedCachedImage::KZSharedCachedImage(std::optional<std::string> id,
                                         corvella::KZShareApp shareApp, double cornerRadius,
                                         AspectRatio aspectRatio, QWidget* parent)
    : QWidget(parent),
      shareApp_(std::move(shareApp)),
      cornerRadius_(cornerRadius),
      aspectRatio_(aspectRatio) {
    setImageId(std::move(id));
}

// Keyed by folder and id together, so equal ids in two stores do not get each other's picture.
QPixmap KZSharedCachedImage::cachedPicture(const corvella::KZShareApp& shareApp,
                                           const std::string& id) {
    // The cache is asked first: finding the picture's file lists the store's folder.
    const QString key = QStringLiteral("vistrel:") + QString::fromStdString(shareApp.folderPath()) +
                        "/" + QString::fromStdString(id);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    const std::optional<std::string> path = shareApp.imagePath(id);
    // A failed load is not cached, so a picture that turns up later can be found at the next
    // request.
    if (path && pixmap.load(QString::fromStdString(*path))) {
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

void KZSharedCachedImage::setImageId(std::optional<std::string> id) {
    id_ = std::move(id);
    pixmap_ = id_ ? cachedPicture(shareApp_, *id_) : QPixmap();
    update();
}

void KZSharedCachedImage::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // For a 200 by 100 picture in a 64 by 48 widget, fit gives 64 by 32 and the other mode 96 by
    // 48, which overhangs by 16 at each side.
    const QSize scaled = pixmap_.size().scaled(size(), aspectRatio_ == AspectRatio::fit
                                                           ? Qt::KeepAspectRatio
                                                           : Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0,
                        scaled.width(), scaled.height());
    QPainterPath clip;
    // Cutting the target to the widget first rounds the corners that are seen, not ones beyond the
    // edge.
    clip.addRoundedRect(target.intersected(QRectF(rect())), cornerRadius_, cornerRadius_);
    painter.setClipPath(clip);
    painter.drawPixmap(target, pixmap_, QRectF(pixmap_.rect()));
}

}  // namespace vistrel
