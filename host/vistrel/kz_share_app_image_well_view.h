#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "corvella/share_app.h"

namespace vistrel {

class KZSharedCachedImage;

// A picture well: shows the picture of its identifier; a picture file dropped on it, or chosen
// in the dialog a click opens, is copied into the picture store and its new identifier reported.
// Tab reaches it; Enter or Space opens the dialog, Delete or Backspace clears it.
// `somethingDragged` (may be empty) runs when a drag enters. Example:
// KZShareAppImageWellView({.shareApp = store, .id = "ab12"}).
class KZShareAppImageWellView : public QWidget {
    Q_OBJECT
  public:
    // Asks the user for a picture file's path; none when cancelled.
    using Chooser = std::function<std::optional<std::string>(QWidget* parent)>;

    struct Setup {
        // The picture store.
        corvella::KZShareApp shareApp{};
        // The picture shown at first; none for an empty well.
        std::optional<std::string> id{};
        // Kept for callers: pictures stay on this machine.
        bool upload = false;
    };

    explicit KZShareAppImageWellView(Setup setup, std::function<void()> somethingDragged = {},
                                     QWidget* parent = nullptr);

    std::optional<std::string> imageId() const { return id_; }
    // Shows another picture, silently.
    void setImageId(std::optional<std::string> id);
    // Stores the picture file at `path` and shows it, as a drop does; false (nothing changes)
    // when the store refuses it (not a readable picture).
    bool choosePicture(const std::string& path);
    // Removes the picture: the identifier becomes none.
    void clear();
    // What a click opens; tests put their own here.
    void setChooser(Chooser chooser);

    QSize sizeHint() const override;

  signals:
    // The user put in or removed a picture.
    void imageIdChanged(const std::optional<std::string>& id);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void choose();
    void changeId(std::optional<std::string> id);

    corvella::KZShareApp shareApp_;
    std::optional<std::string> id_;
    std::function<void()> somethingDragged_;
    Chooser chooser_;
    KZSharedCachedImage* image_;
    bool hovering_ = false;
};

}  // namespace vistrel
