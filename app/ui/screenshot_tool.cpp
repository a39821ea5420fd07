// Renders the application's window and sheets to PNG files, for the README:
//   brevand-screenshots OUTPUT_FOLDER SCRATCH_FOLDER
// Run it under the offscreen platform with a home folder of its own (scripts/screenshots.sh):
// it fills the store with sample workflows whose folders it makes inside SCRATCH_FOLDER.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include "store/app_identity.h"
#include "store/brv_store.h"
#include "ui/brevand2_app.h"
#include "ui/brv_batch_result_view.h"
#include "ui/brv_dest_folders_sheet_view.h"
#include "ui/brv_history_sheet_view.h"
#include "ui/brv_main_vew.h"
#include "ui/brv_preview_sheet_view.h"
#include "ui/brv_s_watch_folder_view.h"
#include "ui/brv_settings_settings_sheet_view.h"
#include "ui/brv_workflow_detail_view.h"
#include "vistrel/kz_config.h"
#include "vistrel/kz_style.h"

namespace {

// Sample folders on disk: a search tree, a destination, a watch folder.
struct SampleFolders {
    std::string website;
    std::string photos;
    std::string exports;
    std::string incoming;
    std::string longNamed;

    // Members are initialised in the order they are declared, so the folders exist before the body
    // writes files into the website tree.
    explicit SampleFolders(const std::filesystem::path& root)
        : website(make(root / "Website")),
          photos(make(root / "Photo Library")),
          exports(make(root / "Exports")),
          incoming(make(root / "Incoming")),
          longNamed(make(root / "Campaign Deliverables Shared With the Northern Region Office")) {
        // logo.png appears twice, at the root and in img, so the batch that main runs with a file
        // of that name has two places to match.
        for (const char* file : {"logo.png", "css/site.css", "img/logo.png", "img/banner.jpg"}) {
            const std::filesystem::path path = std::filesystem::path(website) / file;
            std::filesystem::create_directories(path.parent_path());
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the next one is made.
            std::ofstream(path) << "sample";
        }
    }

    static std::string make(const std::filesystem::path& path) {
        // A folder that already exists is no error. A real failure throws, and nothing here
        // catches it, so the tool ends.
        std::filesystem::create_directories(path);
        return path.string();
    }
};

// Handling one event can queue others, such as a layout followed by a repaint, so the queue is
// worked through several times.
void settle() {
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

// Runs the event loop until `done` holds or 30 seconds have passed.
void waitUntil(const std::function<bool()>& done) {
    // Running out of time is not reported: a caller that depends on the outcome must test for it
    // again, as main does for the result view and the preview.
    const QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

// Settles first, so that pending layout and state changes are in the picture. The file format
// follows from the suffix of the name, and the output folder must already exist, since saving does
// not make it.
bool save(QWidget* widget, const QString& folder, const QString& name) {
    settle();
    const QString path = QDir(folder).filePath(name);
    // grab paints the widget into a pixmap instead of reading the screen, which is why this works
    // on the offscreen platform.
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "brevand-screenshots: could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

std::string addSample(BRVStore& store, const std::string& name, const std::string& searchFolder,
                      const WorkflowColor& color, int daysAgo,
                      const std::function<void(BRVWorkflow&)>& more) {
    const std::string id = store.addWorkflow(name).workflowId;
    store.updateWorkflow(id, [&](BRVWorkflow& workflow) {
        workflow.searchFolder = searchFolder;
        workflow.color = color;
        // Starts closed; main sets it to true just before it asks for the settings sheet.
        workflow.settingsDisclosured = false;
        workflow.lastUseDate = QDateTime::currentDateTime().addDays(-daysAgo);
        // Creation always lies 40 days before the last use: with daysAgo 2, the workflow was last
        // used 2 days ago and created 42 days ago.
        workflow.creationDate = QDateTime::currentDateTime().addDays(-daysAgo - 40);
        // Runs last and within the same update, so a sample can override any of the common values
        // set above.
        more(workflow);
    });
    return id;
}

// Four workflows, the third one disabled (its search folder is gone); the first is returned.
std::string fillStore(BRVStore& store, const SampleFolders& folders) {
    const std::string website = addSample(
        store, "Website Assets", folders.website,
        WorkflowColor{.red = 0x0A, .green = 0x84, .blue = 0xFF}, 0, [&](BRVWorkflow& workflow) {
            workflow.favorite = true;
            workflow.description = "Pushes new artwork into the site tree.";
            workflow.stats = {1284, 734003200};
            workflow.preferences.zipBackup = true;
            workflow.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::putInSubfolder;
            workflow.destFolderList.push_back(
                {.destinationFolderUrl = corvella::url(folders.exports)});
            workflow.destFolderList.push_back(
                {.destinationFolderUrl = corvella::url(folders.photos),
                 .isConditional = true,
                 .conditionsList = {{.seekText = "thumb"}}});
            // An entry with nothing set, beside a plain destination and a conditional one, so the
            // pictures cover all three cases.
            workflow.destFolderList.push_back({});
        });
    addSample(store, "Photo Library", folders.photos,
              WorkflowColor{.red = 0x30, .green = 0xD1, .blue = 0x58}, 2,
              [](BRVWorkflow& workflow) {
                  workflow.stats = {52, 91226112};
              });
    // No code here makes a "missing" folder inside the photo library, so this search folder does
    // not exist.
    addSample(store, "Old Archive", folders.photos + "/missing",
              WorkflowColor{.red = 0xBF, .green = 0x5A, .blue = 0xF2}, 5, [](BRVWorkflow&) {});
    addSample(store, "Print Jobs", folders.exports, WorkflowColor::orange(), 9,
              [](BRVWorkflow&) {});
    store.refreshEnabled();
    store.setSelectedSettingsId(website);
    // The samples are shown whether or not they could be stored.
    static_cast<void>(store.save());
    return website;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    useBrevandIdentity();
    // The light look on any machine; the dark one is rendered at the end.
    QApplication::setPalette(vistrel::kzLightPalette());
    QGuiApplication::setDesktopFileName(Brevand2App::desktopFileName);
    // Checked after QApplication is built, because that removes Qt's own options from argc and
    // argv: "-platform offscreen OUT SCRATCH" comes in as 5 arguments and leaves 3.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SCRATCH_FOLDER\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const SampleFolders folders{std::filesystem::path(argv[2])};

    vistrel::KZConfig config(vistrel::KZConfig::defaultFileName(),
                             vistrel::KZConfig::MissingNumbers::unreported);
    BRVStore store;
    const std::string website = fillStore(store, folders);

    // The store and the configuration are declared before the window, so they are destroyed after
    // it.
    BRVMainVew window(store, config);
    window.resize(700, 440);
    window.show();
    bool written = save(&window, output, "main_window.png");
    // The call to save stands left of written on purpose: the other way round, one failed picture
    // would short-circuit the rest and they would not be made.
    written = save(window.detailView(), output, "detail_rest.png") && written;

    // No batch runs here: the progress shown is filled in by hand for one picture and cleared
    // right after it, well before the real batch below.
    store.updateWorkflow(website, [](BRVWorkflow& workflow) {
        workflow.performing = {.performing = true,
                               .phase = "Replacing:\nlogo.png",
                               .subPhase = "[1 of 3, 2 copies]",
                               .percentage = 0.42};
    });
    written = save(&window, output, "detail_batch.png") && written;
    store.updateWorkflow(website, [](BRVWorkflow& workflow) { workflow.performing = {}; });

    store.updateWorkflow(website,
                         [](BRVWorkflow& workflow) { workflow.settingsDisclosured = true; });
    // Gives the window a chance to react to the changed flag before the sheet is asked for.
    settle();
    if (BRVSettingsSettingsSheetView* sheet = window.detailView()->settingsSheet()) {
        written = save(sheet, output, "settings_sheet.png") && written;
        sheet->accept();
    }

    // The sheets delete themselves when closed.
    auto* destFolders = new BRVDestFoldersSheetView(store, website);
    destFolders->show();
    written = save(destFolders, output, "dest_folders_sheet.png") && written;
    destFolders->accept();

    // Done before the sheet is built, so it opens on a folder that is already chosen and active.
    store.updateWorkflow(website, [&folders](BRVWorkflow& workflow) {
        workflow.watchFolder.url = corvella::url(folders.incoming);
        workflow.watchFolder.active = true;
    });
    auto* watchFolder = new BRVSWatchFolderView(store, website);
    watchFolder->show();
    written = save(watchFolder, output, "watch_folder_sheet.png") && written;
    watchFolder->accept();
    settle();

    // A real batch on the sample tree, one of its matches read-only: its result, then the history.
    const std::filesystem::path drop = std::filesystem::path(argv[2]) / "Drop";
    std::filesystem::create_directories(drop);
    // Has the name of two sample files but other content than their "sample".
    std::ofstream(drop / "logo.png") << "new artwork";
    // Without a further option this call replaces the whole set of permissions, so only the
    // owner's right to read remains.
    std::filesystem::permissions(std::filesystem::path(folders.website) / "img/logo.png",
                                 std::filesystem::perms::owner_read);
    window.detailView()->dropUrls({corvella::url((drop / "logo.png").string())});
    // The batch ends while events are being processed, so its result has to be waited for.
    waitUntil([&] { return store.result(website) != nullptr; });
    if (BRVBatchResultView* result = window.detailView()->resultView()) {
        // Clicked before the picture is taken; save settles first, so what the click changes is
        // drawn too.
        result->failuresButton()->click();
        written = save(&window, output, "detail_result.png") && written;
    } else {
        std::fprintf(stderr, "brevand-screenshots: the sample batch showed no result\n");
        // A missing result fails the run, but the remaining pictures are still made.
        written = false;
    }
    window.detailView()->historyButton()->click();
    settle();
    if (BRVHistorySheetView* history = window.detailView()->historySheet()) {
        // The sheet may still be filling after it opens, and expandAll only reaches items already
        // in the tree, so expanding sooner could leave batches folded.
        waitUntil([&] { return history->isFilled(); });
        history->batchTree()->expandAll();
        written = save(history, output, "history_sheet.png") && written;
        history->reject();
    }
    settle();

    // A workflow that shows what a batch will do before it starts: the preview sheet.
    store.updateWorkflow(website, [](BRVWorkflow& workflow) {
        // With this off, a drop leads to the preview sheet instead of starting the batch at once.
        workflow.preferences.startReplacingImmediatelyAtDrop = false;
    });
    // The store still holds the result of the first batch; it is cleared before the second drop.
    store.dismissResult(website);
    window.detailView()->dropUrls({corvella::url((drop / "logo.png").string())});
    waitUntil([&] { return window.detailView()->previewSheet() != nullptr; });
    if (BRVPreviewSheetView* preview = window.detailView()->previewSheet()) {
        preview->actionTree()->expandAll();
        written = save(preview, output, "preview_sheet.png") && written;
        // Only the picture of the plan is wanted, so the sheet is left through its cancel button.
        preview->cancelButton()->click();
    } else {
        std::fprintf(stderr, "brevand-screenshots: the sample drop showed no preview\n");
        written = false;
    }
    settle();

    // Long names at the smallest size, and the window maximised on a large screen.
    const std::string longName = addSample(
        store, "Spring Campaign Website Assets for the Northern Region", folders.longNamed,
        WorkflowColor{.red = 0xFF, .green = 0x9F, .blue = 0x0A}, 0, [](BRVWorkflow& workflow) {
            workflow.description = "Every banner, logo and thumbnail of the spring campaign.";
            workflow.stats = {73, 5242880};
        });
    store.setSelectedSettingsId(longName);
    window.resize(BRVMainVew::minimumContentSize);
    written = save(&window, output, "main_window_small.png") && written;
    store.updateWorkflow(longName,
                         [](BRVWorkflow& workflow) { workflow.settingsDisclosured = true; });
    settle();
    if (BRVSettingsSettingsSheetView* sheet = window.detailView()->settingsSheet()) {
        written = save(sheet, output, "settings_sheet_long.png") && written;
        sheet->accept();
    }
    // Back to the first sample, so the large and the dark pictures do not show the long-named one.
    store.setSelectedSettingsId(website);
    // Lifts any upper limit on the window's size, since resize is held to the maximum. The window
    // is not really maximised, only given the size of a large screen.
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.resize(1280, 800);
    written = save(&window, output, "main_window_maximised.png") && written;
    window.hide();

    // The dark look, as a desktop with a dark theme gives it.
    QApplication::setPalette(vistrel::kzDarkPalette());
    // A second window, built after the palette change, so it is dark from the start. It shares the
    // store and the configuration with the first, which is hidden but still exists.
    BRVMainVew dark(store, config);
    dark.resize(700, 440);
    dark.show();
    written = save(&dark, output, "main_window_dark.png") && written;
    store.updateWorkflow(website,
                         [](BRVWorkflow& workflow) { workflow.settingsDisclosured = true; });
    settle();
    if (BRVSettingsSettingsSheetView* sheet = dark.detailView()->settingsSheet()) {
        written = save(sheet, output, "settings_sheet_dark.png") && written;
        sheet->accept();
    }
    settle();
    // Zero only if each attempted picture was written and both the sample result and the preview
    // appeared.
    return written ? 0 : 1;
}
