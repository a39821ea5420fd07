#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vistrel/kz_drop_area.h"

class QLabel;

namespace vistrel {

// A drop zone for many files and folders at once. Folders always pass, whatever
// `acceptFolders` says (the flag is kept for callers); files pass when `acceptedExtensions` is
// none or names their extension. `promptString`, when given, is shown centred at rest, and also
// while a drag hovers when `alwaysPrompt`.
class KZMultipleFilesDragAreaView : public KZDropArea {
    Q_OBJECT
  public:
    using OnDrop = std::function<void(const std::vector<corvella::FileUrl>&)>;

    KZMultipleFilesDragAreaView(std::optional<QStringList> acceptedExtensions, double strokeWidth,
                                bool acceptFolders, std::optional<QString> promptString,
                                bool alwaysPrompt, OnDrop onDrop, QWidget* parent = nullptr);

  signals:
    // The accepted URLs of one drop, in drag order; `onDrop` runs just before.
    void dropped(const std::vector<corvella::FileUrl>& urls);

  protected:
    std::vector<corvella::FileUrl> acceptedUrls(std::vector<corvella::FileUrl> urls) const override;
    void handleUrls(const std::vector<corvella::FileUrl>& urls) override;
    void refreshLook() override;

  private:
    std::optional<QStringList> acceptedExtensions_;
    bool alwaysPrompt_;
    OnDrop onDrop_;
    QLabel* prompt_ = nullptr;
};

}  // namespace vistrel
