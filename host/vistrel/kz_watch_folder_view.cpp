/*
 * Shows one watch folder's settings in a column of editors and keeps setup_ in step with them. A
 * user's change goes from an editor's handler through edit(), which alters setup_ and then emits
 * edited() with the result. The other way, setSetup() replaces setup_ and refresh() writes it into
 * the editors without telling an edit. The constructor creates the editors, fills them with
 * refresh() and connects the spin boxes and text fields last, so that showing the first settings
 * is not taken for a change.
 */
#include "vistrel/kz_watch_folder_view.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "corvella/qt_paths.h"
#include "vistrel/caption_gray_text.h"
#include "vistrel/kz_folder_drag_area_view.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_text_field_view.h"

namespace vistrel {

namespace {

constexpr double kMinPolling = 0.05;
constexpr double kMaxSeconds = 1e6;

// The box is made without a parent; the form layout it is added to gives it one once that layout
// belongs to the view.
QDoubleSpinBox* secondsBox(double minimum) {
    auto* box = new QDoubleSpinBox;
    box->setRange(minimum, kMaxSeconds);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" s"));
    // Without this, typing 12.5 would tell edits for 1 and 12 on the way. Now the value is told
    // when the typing is finished, by Enter or by leaving the box.
    box->setKeyboardTracking(false);
    box->setFixedWidth(120);
    return box;
}

QString pathText(const std::optional<corvella::FileUrl>& url) {
    return url ? corvella::displayTextOfPath(url->path()) : QStringLiteral("No folder");
}

}  // namespace

std::vector<std::string> KZWatchFolderView::parseExtensions(const QString& text) {
    std::vector<std::string> extensions;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (QString part : text.split(separators, Qt::SkipEmptyParts)) {
        // All leading dots go, while inner ones stay: ".jpg, ..png tar.gz ." gives jpg, png and
        // tar.gz. The last part is nothing but a dot, becomes empty and is left out below.
        while (part.startsWith('.')) {
            part.remove(0, 1);
        }
        if (!part.isEmpty()) {
            extensions.push_back(part.toStdString());
        }
    }
    return extensions;
}

KZWatchFolderView::KZWatchFolderView(corvella::KZWatchFolder::Setup initial, QWidget* parent)
    : QWidget(parent), setup_(std::move(initial)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    // The callback uses folderPath_, which is created further down, so nothing may set it off
    // before that.
    folderArea_ = new KZFolderDragAreaView(
        {.callToAction = QStringLiteral("Drop or Choose the Watched Folder"), .url = setup_.url},
        [this](const corvella::FileUrl& url) {
            folderPath_->setText(pathText(url));
            // Capturing url by reference is enough because edit() runs the change before it
            // returns.
            edit([&url](corvella::KZWatchFolder::Setup& setup) { setup.url = url; });
        });
    folderArea_->setFixedHeight(48);
    layout->addWidget(folderArea_);
    folderPath_ = new CaptionGrayText(QString());
    folderPath_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(folderPath_);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    polling_ = secondsBox(kMinPolling);
    settle_ = secondsBox(0);
    form->addRow(QStringLiteral("Check every:"), polling_);
    form->addRow(QStringLiteral("Unchanged for:"), settle_);
    layout->addLayout(form);

    // Builds a switch bound to one bool of the settings through a pointer to member. It starts
    // off, and refresh() gives it the real state; setOn() doesn't run the callback, so that makes
    // no edit.
    const auto flagSwitch = [this, layout](const QString& title,
                                           bool corvella::KZWatchFolder::Setup::*flag) {
        auto* toggle = new KZSmallSwitch({.title = title}, [this, flag](bool on) {
            edit([flag, on](corvella::KZWatchFolder::Setup& setup) { setup.*flag = on; });
        });
        layout->addWidget(toggle);
        return toggle;
    };
    subfolders_ = flagSwitch(QStringLiteral("Search in Subfolders"),
                             &corvella::KZWatchFolder::Setup::searchInSubfolders);
    hidden_ = flagSwitch(QStringLiteral("Search in Hidden Folders"),
                         &corvella::KZWatchFolder::Setup::searchInHiddenFolders);
    ignoreAtLaunch_ = flagSwitch(QStringLiteral("Ignore Files Present at Launch"),
                                 &corvella::KZWatchFolder::Setup::ignoreFilesAtLaunch);

    layout->addWidget(new QLabel(QStringLiteral("Conditions")));
    extensions_ = new KZTextFieldView(
        {.label = QStringLiteral("Extensions:"), .labelWidth = 120, .alignTrailing = true});
    extensions_->lineEdit()->setPlaceholderText(QStringLiteral("any (e.g. jpg, png)"));
    nameContains_ = new KZTextFieldView(
        {.label = QStringLiteral("Name Contains:"), .labelWidth = 120, .alignTrailing = true});
    nameContains_->lineEdit()->setPlaceholderText(QStringLiteral("any text"));
    layout->addWidget(extensions_);
    layout->addWidget(nameContains_);
    layout->addStretch();

    // Must come after every editor exists and before the connections below.
    refresh();

    connect(polling_, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        edit([seconds](corvella::KZWatchFolder::Setup& setup) { setup.pollingInterval = seconds; });
    });
    connect(settle_, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        edit([seconds](corvella::KZWatchFolder::Setup& setup) {
            setup.modificationDateInterval = seconds;
        });
    });
    connect(extensions_, &KZTextFieldView::textEdited, this, &KZWatchFolderView::writeConditions);
    connect(nameContains_, &KZTextFieldView::textEdited, this, &KZWatchFolderView::writeConditions);
}

void KZWatchFolderView::setSetup(corvella::KZWatchFolder::Setup setup) {
    setup_ = std::move(setup);
    refresh();
}

void KZWatchFolderView::refresh() {
    folderArea_->setUrl(setup_.url);
    folderPath_->setText(pathText(setup_.url));
    // setValue() emits valueChanged, which would come back through edit(). Blocking it also keeps
    // setup_ exact where a box can't show the value: an interval of 0.01 is shown as 0.05, the
    // box's minimum, but stays 0.01 in setup_ until the user changes it.
    const QSignalBlocker blockPolling(polling_);
    const QSignalBlocker blockSettle(settle_);
    polling_->setValue(setup_.pollingInterval);
    settle_->setValue(setup_.modificationDateInterval);
    subfolders_->setOn(setup_.searchInSubfolders);
    hidden_->setOn(setup_.searchInHiddenFolders);
    ignoreAtLaunch_->setOn(setup_.ignoreFilesAtLaunch);
    const corvella::KZWatchFolder::Conditions& conditions = setup_.conditions;
    QStringList extensions;
    for (const std::string& extension : conditions.extensions) {
        extensions.append(QString::fromStdString(extension));
    }
    extensions_->setText(extensions.join(QStringLiteral(", ")));
    nameContains_->setText(QString::fromStdString(conditions.nameContains));
}

void KZWatchFolderView::edit(const std::function<void(corvella::KZWatchFolder::Setup&)>& change) {
    // The change is made before the signal, so a slot that calls setup() sees the same settings as
    // the signal's argument.
    change(setup_);
    emit edited(setup_);
}

void KZWatchFolderView::writeConditions() {
    edit([this](corvella::KZWatchFolder::Setup& setup) {
        // Both conditions are read anew whichever field was edited. The fields' own text is not
        // rewritten, so a space typed at the end of a name stays visible while " logo " is stored
        // as "logo".
        setup.conditions = {.extensions = parseExtensions(extensions_->text()),
                            .nameContains = nameContains_->text().trimmed().toStdString()};
    });
}

}  // namespace vistrel
