// Renders the kit's components on the dark look to PNG files, to see them without a desktop:
//   QT_QPA_PLATFORM=offscreen vistrel_gallery <folder>
#include <cstdio>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "support/qt_test_home.h"
#include "support/temp_tree.h"
#include "vistrel/caption_gray_text.h"
#include "vistrel/kz_borderless_small_button.h"
#include "vistrel/kz_file_drag_area_view.h"
#include "vistrel/kz_folder_drag_area_view.h"
#include "vistrel/kz_layout.h"
#include "vistrel/kz_left_side_list_view.h"
#include "vistrel/kz_multiple_files_drag_area_view.h"
#include "vistrel/kz_ok_button.h"
#include "vistrel/kz_percentage_horizontal_bar.h"
#include "vistrel/kz_rounded_box.h"
#include "vistrel/kz_settings_button.h"
#include "vistrel/kz_share_app_image_well_view.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_switch.h"
#include "vistrel/kz_symbols.h"
#include "vistrel/kz_system_image_button.h"
#include "vistrel/kz_text_field_view.h"
#include "vistrel/kz_watch_folder_view.h"

using namespace vistrel;

namespace {

// The name doubles as the search string, so an entry is found by the text it shows.
KZLeftSideItem item(const char* id, const char* name, KZColor color, bool favorite,
                    bool hidden = false) {
    KZLeftSideItem entry;
    entry.id = id;
    entry.name = name;
    entry.searchString = name;
    entry.color = color;
    entry.favorite = favorite;
    entry.hidden = hidden;
    return entry;
}

// Shows an entry in each state: a favourite that is also selected, a plain one and a hidden one,
// for which showHidden is set. Like the other page makers it returns a widget without a parent,
// which render deletes.
QWidget* listPage() {
    KZLeftSideListView::Options options;
    options.cellOverridesColor = true;
    options.showHidden = true;
    options.addString = "Add Preset";
    options.customButtonList.push_back({.iconName = "eye", .description = "Show Hidden"});
    auto* list = new KZLeftSideListView(options);
    list->setList({item("1", "Photos", KZColor::orange(), true),
                   item("2", "Website assets", KZColor(0x30, 0x9F, 0xFF), false),
                   item("3", "Old drafts", KZColor(0xAF, 0x52, 0xDE), false, true)});
    // Names an id from the list set just above, so the list has to come first.
    list->setSelectedItemId("1");
    list->setFixedHeight(220);
    return list;
}

QWidget* controlsPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* symbols = new QHBoxLayout;
    // Goes through the kit's own list of names, so a symbol added there appears in the picture
    // with no change here.
    for (const QString& symbol : kzSymbolNames()) {
        symbols->addWidget(new KZSystemImageButton(symbol, kzYellow(), KZButton::Size::normal, {}));
    }
    // The column takes over the inner layout, and the buttons in it become children of the page.
    // Deleting the page therefore frees everything built here.
    column->addLayout(symbols);
    column->addWidget(new KZTextFieldView(
        {.label = "Name:", .text = "BRV Settings", .labelWidth = 84, .immediate = true}));
    column->addWidget(new KZSwitch({.title = "Image Only", .isOn = true}, KZSwitch::Size::mini));
    auto* switches = new QHBoxLayout;
    switches->addWidget(new KZSmallSwitch({.title = "Backup Original Files", .isOn = true}));
    switches->addWidget(new KZSmallSwitch({.title = "And Zip"}));
    column->addLayout(switches);
    column->addWidget(
        new KZPercentageHorizontalBar({.color = toQColor(KZColor::orange()), .percentage = 0.42}));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new KZBorderlessSmallButton(
        "Watch Folder", "gear", KZBorderlessButton::Orientation::horizontal, {}));
    buttons->addWidget(new KZBorderlessSmallButton("Destination Folders", "folder.fill.badge.plus",
                                                   KZBorderlessButton::Orientation::horizontal,
                                                   {}));
    buttons->addWidget(new KZSettingsButton({}, {}));
    column->addLayout(buttons);
    auto* stats = new QLabel("12 files brevanded (3.4 MB) in 5 days");
    column->addWidget(new KZRoundedBox(leftObject(stats), {.padding = 4, .borderWidth = 1}));
    column->addWidget(kzCentered(new KZOkButton({}, {})));
    return page;
}

// The tree only lends its path, an existing folder for the filled zone. The empty zone stands
// beside it at the same size, so that both looks can be compared.
QWidget* dropPage(const testsupport::TempTree& tree) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* files =
        new KZMultipleFilesDragAreaView({.promptString = "Drag Here Files and Folders"}, {});
    files->setFixedHeight(90);
    column->addWidget(new KZRoundedBox(files, {}));
    KZFileDragAreaView::Options options;
    options.promptString = "Drag here Destination Folder";
    auto* file = new KZFileDragAreaView(options, {});
    file->setFixedHeight(48);
    column->addWidget(file);
    auto* row = new QHBoxLayout;
    auto* folder = new KZFolderDragAreaView({.url = corvella::url(tree.path())}, {});
    rect(folder, 192, 48);
    row->addWidget(folder);
    auto* empty = new KZFolderDragAreaView({.callToAction = "Drop a Folder"}, {});
    rect(empty, 192, 48);
    row->addWidget(empty);
    column->addLayout(row);
    auto* well = new KZShareAppImageWellView({});
    rect(well, 96, 64);
    column->addWidget(well);
    column->addWidget(new CaptionGrayText("Destination folder not found"));
    return page;
}

// The folder shown is the real temporary one, which main keeps until all pages are rendered.
QWidget* watchPage(const testsupport::TempTree& tree) {
    return new KZWatchFolderView({.url = corvella::url(tree.path()),
                                  .pollingInterval = 5,
                                  .searchInSubfolders = true,
                                  .conditions = {{"jpg", "png"}, ""},
                                  .modificationDateInterval = 2});
}

// Takes ownership of the page and deletes it whether or not the picture could be saved. The caller
// must not use the pointer afterwards.
bool render(QWidget* page, const QString& path) {
    page->setAutoFillBackground(true);
    page->setContentsMargins(8, 8, 8, 8);
    // At least 480 pixels wide, with the height the page asks for: a hint of 300 by 200 becomes
    // 480 by 200, while one of 600 by 200 is left alone.
    page->resize(page->sizeHint().expandedTo(QSize(480, 0)));
    page->show();
    // Lets the events queued by showing the page run, so that the layout is settled before the
    // grab.
    QApplication::processEvents();
    // The format follows from the .png suffix. Saving fails when the folder does not exist, as
    // nothing here creates it.
    const bool saved = page->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    delete page;
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Made before the application, so it is in place when Qt starts and goes away only after the
    // application has been destroyed.
    const testsupport::QtTestHome home;
    QApplication app(argc, argv);
    const testsupport::TempTree tree;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The chain stops at the first picture that cannot be written, and the pages after it are not
    // even built. The exit code is then 1; 2 is kept for wrong arguments.
    const bool ok = render(listPage(), folder + "/list.png") &&
                    render(controlsPage(), folder + "/controls.png") &&
                    render(dropPage(tree), folder + "/drop_areas.png") &&
                    render(watchPage(tree), folder + "/watch_folder.png");
    return ok ? 0 : 1;
}
