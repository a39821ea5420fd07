#pragma once

#include <functional>
#include <optional>

#include "vistrel/kz_drop_area.h"

class QLabel;

namespace vistrel {

class KZElidedLabel;

// A drop zone for one folder; a click (or Enter or Space) opens a folder dialog. A dropped file
// is taken too and reported as it is (the caller judges it). The folder's name is shown whole
// when it fits the zone, else elided in the middle; the tooltip tells the whole path, or
// emptyToolTip while there is no folder.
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

    static constexpr const char* emptyToolTip = "Drop a folder here, or click to choose one";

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
    KZElidedLabel* name_;
};

}  // namespace vistrel
