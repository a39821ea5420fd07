#pragma once

#include <functional>
#include <optional>

#include "vistrel/kz_drop_area.h"

class QLabel;

namespace vistrel {

// A drop zone for one folder; a click opens a folder dialog. It shows the folder's icon
// (`showImage`) and name (`showName`) once it has one, else `callToAction` when given. A dropped
// file is taken too and reported as it is (the caller judges it). With `appsOnly` only
// application entries (".desktop" files) are taken.
class KZFolderDragAreaView : public KZDropArea {
    Q_OBJECT
  public:
    using OnDrop = std::function<void(const corvella::FileUrl&)>;

    KZFolderDragAreaView(std::optional<QString> callToAction, std::optional<corvella::FileUrl> url,
                         double strokeWidth, bool showName, bool appsOnly, bool showImage,
                         OnDrop onDrop, QWidget* parent = nullptr);

    std::optional<corvella::FileUrl> url() const { return url_; }
    // Shows another folder, silently.
    void setUrl(std::optional<corvella::FileUrl> url);

  signals:
    // A folder was dropped or chosen (the first URL of a drop); `onDrop` runs just before.
    void dropped(const corvella::FileUrl& url);

  protected:
    std::vector<corvella::FileUrl> acceptedUrls(std::vector<corvella::FileUrl> urls) const override;
    void handleUrls(const std::vector<corvella::FileUrl>& urls) override;
    void refreshLook() override { updateContent(); }

  private:
    void updateContent();

    std::optional<QString> callToAction_;
    std::optional<corvella::FileUrl> url_;
    bool showName_;
    bool appsOnly_;
    bool showImage_;
    OnDrop onDrop_;
    QLabel* image_;
    QLabel* name_;
};

}  // namespace vistrel
