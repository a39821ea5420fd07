#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "corvella/file_url.h"

class QMimeData;
class QUrl;
class QVBoxLayout;

namespace vistrel {

// The file URL of a local file `url`, the bytes of its path kept as corvella::pathOfUrl reads
// them (a name that is not UTF-8 keeps them); none for any other URL.
//   localFileUrl(QUrl("file:///S/Lat%E9in"))->path() == "/S/Lat\xe9in"
[[nodiscard]] std::optional<corvella::FileUrl> localFileUrl(const QUrl& url);
// The local file URLs a drag carries (its `text/uri-list`), in order, each as localFileUrl reads
// it; entries that are not local files are left out.
std::vector<corvella::FileUrl> localFileUrls(const QMimeData* mime);
// The URLs whose path is a folder or whose extension is one of `extensions` (without the dot,
// compared without regard to case), in order; all of them when `extensions` is none.
// Example: with {"png"}, [a.PNG, notes.txt, photos/] gives [a.PNG, photos/].
std::vector<corvella::FileUrl> urlsWithExtension(std::vector<corvella::FileUrl> urls,
                                                 const std::optional<QStringList>& extensions);

// Base of the kit's drop zones. It accepts drags carrying local file URLs that the zone takes
// (see acceptedUrls), draws a dashed rounded border `strokeWidth` wide, lit while a drag hovers,
// and on a click opens its chooser when it has one. A zone with a chooser takes keyboard focus
// (Tab), shows it with a solid border, and opens the chooser on Enter or Space. The URLs are
// copied out of the drag before anything is reported, so a handler may open dialogs.
class KZDropArea : public QWidget {
    Q_OBJECT
  public:
    // Asks the user for files or folders; none when cancelled.
    using Chooser = std::function<std::vector<corvella::FileUrl>(QWidget* parent)>;
    // A folder dialog: one folder.
    static Chooser folderChooser();
    // A file dialog, limited to `extensions` when given: one file.
    static Chooser fileChooser(const std::optional<QStringList>& extensions);
    // A file dialog in which several files can be chosen.
    static Chooser filesChooser();

    // What a click opens; an empty chooser makes clicks do nothing. Tests put their own here.
    void setChooser(Chooser chooser);
    bool isDragHovering() const { return hovering_; }
    // Puts `content` inside the zone, centred; it lets mouse events through to the zone.
    void setContent(QWidget* content);
    // Opens the chooser, as a click does, and handles what it answers.
    void choose();

  signals:
    // A drag the zone takes entered it.
    void dragEntered();
    // A drag entered that the zone does not take (nothing it accepts in it).
    void dragUnsupported();

  protected:
    KZDropArea(double strokeWidth, QWidget* parent);

    // The URLs of a drag the zone takes; an empty result refuses the drag. Default: all.
    virtual std::vector<corvella::FileUrl> acceptedUrls(std::vector<corvella::FileUrl> urls) const;
    // Called with the accepted URLs of a drop or the chooser's answer.
    virtual void handleUrls(const std::vector<corvella::FileUrl>& urls) = 0;
    // Called when the hover state or the palette changes, for subclasses that show them.
    virtual void refreshLook() {}

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    QVBoxLayout* contentLayout() const { return layout_; }

  private:
    void setHovering(bool hovering);

    double strokeWidth_;
    bool hovering_ = false;
    Chooser chooser_;
    QVBoxLayout* layout_;
};

}  // namespace vistrel
