#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vistrel/kz_drop_area.h"

class QLabel;

namespace vistrel {

// A drop zone for many files and folders at once.
// Example: KZMultipleFilesDragAreaView({.promptString = "Drop Here"}, onDrop).
class KZMultipleFilesDragAreaView : public KZDropArea {
    Q_OBJECT
  public:
    struct Options {
        // Files pass when none or when their extension is listed; folders always pass.
        std::optional<QStringList> acceptedExtensions{};
        double strokeWidth = 0.67;
        // Kept for callers: folders are taken either way.
        bool acceptFolders = false;
        // Shown centred at rest, when given.
        std::optional<QString> promptString{};
        // The prompt stays while a drag hovers.
        bool alwaysPrompt = false;
    };
    using OnDrop = std::function<void(const std::vector<corvella::FileUrl>&)>;

    KZMultipleFilesDragAreaView(Options options, OnDrop onDrop, QWidget* parent = nullptr);

  signals:
    // The accepted URLs of one drop, in drag order; `onDrop` runs just before.
    void dropped(const std::vector<corvella::FileUrl>& urls);

  protected:
    std::vector<corvella::FileUrl> acceptedUrls(std::vector<corvella::FileUrl> urls) const override;
    void handleUrls(const std::vector<corvella::FileUrl>& urls) override;
    void refreshLook() override;

  private:
    Options options_;
    OnDrop onDrop_;
    QLabel* prompt_ = nullptr;
};

}  // namespace vistrel
