#pragma once

#include <functional>
#include <optional>

#include "vistrel/kz_drop_area.h"

class QLabel;

namespace vistrel {

// A drop zone for one folder; a click opens a folder dialog. A dropped file is taken too and
// reported as it is (the caller judges it).
// Example: KZFolderDragAreaView({.callToAction = "Drop a Folder"}, onDrop).
class KZFolderDragAreaView : public KZDropArea {
    Q_OBJECT
  public:
    struct Options {
        // Shown while there is no folder, when given.
        std::optional<QString> callToAction{};
        // The folder shown at first.
        std::optional<corvella::FileUrl> url{};
        double strokeWidth = 0.67;
        // The folder's name is shown once there is one.
        bool showName = true;
        // Only application entries (".desktop" files) are taken.
        bool appsOnly = false;
        // The folder's icon is shown once there is one.
        bool showImage = true;
    };
    using OnDrop = std::function<void(const corvella::FileUrl&)>;

    KZFolderDragAreaView(Options options, OnDrop onDrop, QWidget* parent = nullptr);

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

    Options options_;
    OnDrop onDrop_;
    std::optional<corvella::FileUrl> url_;
    QLabel* image_;
    QLabel* name_;
};

}  // namespace vistrel
