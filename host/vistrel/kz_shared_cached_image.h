#pragma once

#include <optional>
#include <string>

#include <QPixmap>
#include <QWidget>

#include "corvella/share_app.h"

namespace vistrel {

// Shows the picture of an identifier from the picture store, scaled to fit (or fill) the widget
// with rounded corners; nothing when the identifier is none or has no picture. Decoded pictures
// are kept in a process-wide cache by path.
class KZSharedCachedImage : public QWidget {
    Q_OBJECT
  public:
    enum class AspectRatio { fit, fill };

    KZSharedCachedImage(std::optional<std::string> id, corvella::KZShareApp shareApp,
                        double cornerRadius, AspectRatio aspectRatio, QWidget* parent = nullptr);

    std::optional<std::string> imageId() const { return id_; }
    void setImageId(std::optional<std::string> id);
    // True when the identifier names a picture that could be read.
    bool hasImage() const { return !pixmap_.isNull(); }

    // The picture of `id` in `shareApp`, through the cache; null when there is none.
    static QPixmap cachedPicture(const corvella::KZShareApp& shareApp, const std::string& id);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<std::string> id_;
    corvella::KZShareApp shareApp_;
    double cornerRadius_;
    AspectRatio aspectRatio_;
    QPixmap pixmap_;
};

}  // namespace vistrel
