#pragma once

#include <functional>
#include <optional>

#include "vistrel/kz_drop_area.h"

class QLabel;

namespace vistrel {

// A drop zone for one file (a folder is taken too, whatever `acceptFolders` says).
class KZFileDragAreaView : public KZDropArea {
    Q_OBJECT
  public:
    struct Options {
        // The file shown (when displayFileName).
        std::optional<corvella::FileUrl> url;
        // Files pass when none or when their extension is listed; folders always pass.
        std::optional<QStringList> acceptedExtensions;
        // Only the first URL of a drop is reported; otherwise each one, in order.
        bool onlyFirst = true;
        std::optional<QString> promptString;
        // A smaller text.
        bool small = false;
        // The prompt stays while a file name is shown.
        bool alwaysPrompt = false;
        double strokeWidth = 0.67;
        // Shows the name of `url` in the zone.
        bool displayFileName = false;
        // Kept for callers: folders are taken either way.
        bool acceptFolders = false;
        // A click opens a chooser: a folder dialog when `chooseFolder`, else a file dialog.
        bool tapToShowOpenDialog = false;
        // An icon before the prompt or file name (none when neither is shown).
        bool showIcon = true;
        bool chooseFolder = false;
    };
    using OnDrag = std::function<void(const corvella::FileUrl&)>;

    KZFileDragAreaView(Options options, OnDrag onDrag, QWidget* parent = nullptr);

    std::optional<corvella::FileUrl> url() const { return url_; }
    // Shows another file, silently.
    void setUrl(std::optional<corvella::FileUrl> url);

  signals:
    // A file or folder was dropped or chosen; `onDrag` runs just before.
    void dropped(const corvella::FileUrl& url);

  protected:
    std::vector<corvella::FileUrl> acceptedUrls(std::vector<corvella::FileUrl> urls) const override;
    void handleUrls(const std::vector<corvella::FileUrl>& urls) override;
    void refreshLook() override { updateText(); }

  private:
    void updateText();

    Options options_;
    OnDrag onDrag_;
    std::optional<corvella::FileUrl> url_;
    QLabel* icon_;
    QLabel* text_;
};

}  // namespace vistrel
