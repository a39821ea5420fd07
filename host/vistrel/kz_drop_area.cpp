/*
 * Takes files from the user, either dragged onto a dashed frame or picked in a dialog opened by a
 * click or a key. Both ways meet in the same steps: URLs become local file URLs, acceptedUrls
 * narrows them, and handleUrls gets what is left, never an empty list. A drag is judged when it
 * enters, which sets the hover look, and once more when it is dropped. Without a chooser the area
 * takes drops only.
 */
#include "vistrel/kz_drop_area.h"

#include <string>
#include <string_view>

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

#include "corvella/fu_list.h"
#include "corvella/paths.h"
#include "corvella/qt_paths.h"

namespace vistrel {

std::optional<corvella::FileUrl> localFileUrl(const QUrl& url) {
    const std::optional<std::string> path = corvella::pathOfUrl(url);
    if (!path) {
        return std::nullopt;
    }
    return corvella::FileUrl::fromPath(*path);
}

std::vector<corvella::FileUrl> localFileUrls(const QMimeData* mime) {
    std::vector<corvella::FileUrl> urls;
    if (mime == nullptr || !mime->hasUrls()) {
        return urls;
    }
    // URLs that name no local file are dropped one by one, so a mixed drag still yields its local
    // files, in order.
    for (const QUrl& url : mime->urls()) {
        if (std::optional<corvella::FileUrl> local = localFileUrl(url)) {
            urls.push_back(std::move(*local));
        }
    }
    return urls;
}

// No list means no filtering, while an empty list leaves only folders. Folders stay whatever their
// name, and case does not count: with {"png"}, "a.PNG" stays and "a.txt" goes.
std::vector<corvella::FileUrl> urlsWithExtension(std::vector<corvella::FileUrl> urls,
                                                 const std::optional<QStringList>& extensions) {
    if (!extensions) {
        return urls;
    }
    std::erase_if(urls, [&extensions](const corvella::FileUrl& url) {
        if (corvella::FUList::isFolder(url)) {
            return false;
        }
        const std::string_view extension = corvella::extensionOf(url.path());
        return !extensions->contains(
            QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size())),
            Qt::CaseInsensitive);
    });
    return urls;
}

namespace {

// The local files among `urls`, in order.
std::vector<corvella::FileUrl> localFilesAmong(const QList<QUrl>& urls) {
    std::vector<corvella::FileUrl> files;
    for (const QUrl& url : urls) {
        if (std::optional<corvella::FileUrl> file = localFileUrl(url)) {
            files.push_back(std::move(*file));
        }
    }
    return files;
}

}  // namespace

// The choosers ask for URLs: a file chooser of the desktop that answers with a URL keeps the
// bytes of a name that is not UTF-8.
KZDropArea::Chooser KZDropArea::folderChooser() {
    return [](QWidget* parent) {
        return localFilesAmong({QFileDialog::getExistingDirectoryUrl(
            parent, {}, {}, QFileDialog::ShowDirsOnly, {QStringLiteral("file")})});
    };
}

// A cancelled dialog gives an empty list, which choose() passes over.
KZDropArea::Chooser KZDropArea::filesChooser() {
    return [](QWidget* parent) {
        return localFilesAmong(QFileDialog::getOpenFileUrls(parent, {}, {}, {}, nullptr, {},
                                                            {QStringLiteral("file")}));
    };
}

// The extensions come without a dot: {"png", "jpg"} becomes the filter "Files (*.png *.jpg)". With
// no list the filter stays empty and the dialog shows every file. The filter is built once and
// copied into the chooser, which may run long after this call.
KZDropArea::Chooser KZDropArea::fileChooser(const std::optional<QStringList>& extensions) {
    QString filter;
    if (extensions) {
        QStringList patterns;
        for (const QString& extension : *extensions) {
            patterns.append(QStringLiteral("*.") + extension);
        }
        filter = QStringLiteral("Files (%1)").arg(patterns.join(' '));
    }
    return [filter](QWidget* parent) {
        return localFilesAmong({QFileDialog::getOpenFileUrl(parent, {}, {}, filter, nullptr, {},
                                                            {QStringLiteral("file")})});
    };
}

KZDropArea::KZDropArea(double strokeWidth, QWidget* parent)
    : QWidget(parent), strokeWidth_(strokeWidth), layout_(new QVBoxLayout(this)) {
    setAcceptDrops(true);
    layout_->setContentsMargins(6, 4, 6, 4);
    layout_->setAlignment(Qt::AlignCenter);
}

// The chooser decides whether the area acts like a button: with one it shows a hand cursor and
// takes the keyboard focus, which keyPressEvent needs; an empty one takes both away.
void KZDropArea::setChooser(Chooser chooser) {
    chooser_ = std::move(chooser);
    setCursor(chooser_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(chooser_ ? Qt::StrongFocus : Qt::NoFocus);
}

void KZDropArea::choose() {
    if (!chooser_) {
        return;
    }
    // The dialog's answer is filtered like a drop, since a user may pick something the dialog's
    // own filter did not exclude.
    const std::vector<corvella::FileUrl> urls = acceptedUrls(chooser_(this));
    if (!urls.empty()) {
        handleUrls(urls);
    }
}

void KZDropArea::setContent(QWidget* content) {
    // Without this a label in the area would get the clicks meant for mouseReleaseEvent.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout_->addWidget(content, 0, Qt::AlignCenter);
}

// Lets everything through unchanged; entering drags, drops and choosers all ask it.
std::vector<corvella::FileUrl> KZDropArea::acceptedUrls(std::vector<corvella::FileUrl> urls) const {
    return urls;
}

void KZDropArea::setHovering(bool hovering) {
    // Only a real change refreshes, so dropEvent and dragLeaveEvent may clear the state without
    // checking it.
    if (hovering_ != hovering) {
        hovering_ = hovering;
        refreshLook();
        update();
    }
}

void KZDropArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The lower limit of 0.5 also keeps the dash pattern below from dividing by zero. Hovering
    // makes a stroke of 1 a stroke of 2.5.
    const double width = std::max(strokeWidth_, 0.5) * (hovering_ ? 2.5 : 1.0);
    // A pen draws half its width on either side of the path, so the frame is moved inwards to keep
    // its outer half inside the widget.
    const QRectF area = QRectF(rect()).adjusted(width, width, -width, -width);
    QPainterPath path;
    path.addRoundedRect(area, 6, 6);
    if (hovering_) {
        QColor glow = palette().color(QPalette::Highlight);
        glow.setAlphaF(0.18);
        painter.fillPath(path, glow);
    }
    QPen pen(
        hovering_ ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText),
        width, Qt::DashLine);
    // Dash lengths count in pen widths, so dividing keeps them at 6 and 4 pixels: at a width of
    // 2.5 they are 2.4 and 1.6 widths.
    pen.setDashPattern({6 / width, 4 / width});
    // Keyboard focus replaces the dashes with a solid line at least 2 wide, also while hovering.
    if (hasFocus()) {
        pen = QPen(palette().color(QPalette::Highlight), std::max(width, 2.0));
    }
    painter.setPen(pen);
    painter.drawPath(path);
}

void KZDropArea::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshLook();
    }
}

void KZDropArea::dragEnterEvent(QDragEnterEvent* event) {
    // An ignored enter event means Qt delivers no drop here for that drag, so the hover look is
    // set only past this check.
    if (acceptedUrls(localFileUrls(event->mimeData())).empty()) {
        event->ignore();
        emit dragUnsupported();
        return;
    }
    event->acceptProposedAction();
    setHovering(true);
    emit dragEntered();
}

void KZDropArea::dragLeaveEvent(QDragLeaveEvent*) {
    setHovering(false);
}

void KZDropArea::dropEvent(QDropEvent* event) {
    // No leave event follows a drop, so the hover look has to end here, before either outcome.
    setHovering(false);
    const std::vector<corvella::FileUrl> urls = acceptedUrls(localFileUrls(event->mimeData()));
    if (urls.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    handleUrls(urls);
}

void KZDropArea::mouseReleaseEvent(QMouseEvent* event) {
    // The widget where the button went down also gets the release, so letting go outside the area
    // calls the click off.
    if (!chooser_ || event->button() != Qt::LeftButton ||
        !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    choose();
}

void KZDropArea::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (chooser_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        choose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KZDropArea::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The outline depends on the focus, so gaining it, or losing it below, needs a repaint.
    update();
}

void KZDropArea::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace vistrel
