// The kit's drop zones, picture well and watch-folder editor, with real files and folders.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "drop_events.h"
#include "support/qt_widget_test_main.h"
#include "support/temp_tree.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_file_drag_area_view.h"
#include "vistrel/kz_folder_drag_area_view.h"
#include "vistrel/kz_multiple_files_drag_area_view.h"
#include "vistrel/kz_share_app_image_well_view.h"
#include "vistrel/kz_shared_cached_image.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_text_field_view.h"
#include "vistrel/kz_watch_folder_view.h"

using namespace vistrel;
using corvella::FileUrl;

namespace {

using Paths = std::vector<std::string>;

// Keeps the order and any duplicates, so comparing the result with a Paths literal checks how many
// URLs came and in what order, not just which ones.
Paths pathsOf(const std::vector<FileUrl>& urls) {
    Paths paths;
    for (const FileUrl& url : urls) {
        paths.push_back(url.path());
    }
    return paths;
}

// Decodes the bytes as UTF-8, so it suits only paths that are valid UTF-8. The tests with a lone
// byte such as E9 in a name pass the std::string to fileUrlOf instead.
QString qpath(const std::string& path) {
    return QString::fromStdString(path);
}

// A small real picture file.
std::string writePicture(testsupport::TempTree& tree, const std::string& relative) {
    // The path only names the file; image.save below writes it, with PNG given outright so that
    // the encoding does not hang on the file's extension. The size of 8 by 6 is relied on by
    // cachedImageShowsOnlyStoredPictures, which expects exactly that back.
    const std::string path = tree.path(relative);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(qpath(path), "PNG");
    return path;
}

// Each call makes a fresh store value with the same folder name. The tests count on this: a
// picture stored through one value is looked up through another, which shows that it is held in
// the folder and not in the object.
corvella::KZShareApp pictureStore() {
    corvella::KZShareApp store;
    store.localFolderName = "kit-pictures";
    return store;
}

// A real temporary tree with a file, a text file and a folder.
struct Dropped {
    // Must stay the first member: members are initialised in the order of their declaration, and
    // the three paths below are made by calling into the tree. It is also destroyed last.
    testsupport::TempTree tree;
    // No picture data is given, as the drop zones tested with it need only a real file with this
    // extension. The picture well needs contents that can be decoded, so its tests use
    // writePicture.
    std::string picture = tree.write("drop/a.png");
    std::string text = tree.write("drop/b.txt");
    std::string folder = tree.mkdir("drop/folder");
};

}  // namespace

// Lets a Paths value travel in a QVariant, which addColumn and QFETCH need for the data-driven
// tests below. The macro specialises a Qt template, so it has to stand at global scope, outside
// the unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(Paths)

class DropAreasTest : public QObject {
    Q_OBJECT
  private slots:
    void localFileUrlsKeepOnlyLocalFilesInOrder() {
        // The web address in the middle must be left out without upsetting the order of its
        // neighbours. The third name holds a space and a hash sign: it has to come back whole,
        // decoded from its escapes, and not cut at the hash as if a fragment began there.
        const std::unique_ptr<QMimeData> mime(
            vistrel_test::uriList({QUrl::fromLocalFile("/tmp/one"), QUrl("https://example.org/two"),
                                   QUrl::fromLocalFile("/tmp/a b#c")}));
        QVERIFY(mime->hasFormat("text/uri-list"));
        QCOMPARE(pathsOf(localFileUrls(mime.get())), (Paths{"/tmp/one", "/tmp/a b#c"}));
        // Missing mime data gives an empty list. So does plain text, even where it reads like a
        // path, because only a list of URLs counts as files.
        QVERIFY(localFileUrls(nullptr).empty());
        QMimeData plain;
        plain.setText("/tmp/one");
        QVERIFY(localFileUrls(&plain).empty());
    }

    void localFileUrlsKeepTheBytesOfNamesThatAreNotUtf8() {
        QMimeData mime;
        // The raw payload is set by hand so that the escapes arrive exactly as written. %E9 alone
        // and %80 are not valid UTF-8, the second one in a folder's name, while %C3%A9 is; all
        // three must decode to the same bytes, with no replacement character.
        mime.setData("text/uri-list",
                     "file:///tmp/Lat%E9in\r\nfile:///tmp/%80/x\r\nfile:///tmp/caf%C3%A9\r\n");
        // A hex escape in a C++ literal runs on to the first character that is not a hex digit.
        // Here the letter i, the slash and the backslash end them; a name going on with a letter
        // from a to f would need the literal split.
        QCOMPARE(pathsOf(localFileUrls(&mime)),
                 (Paths{"/tmp/Lat\xE9in", "/tmp/\x80/x", "/tmp/caf\xC3\xA9"}));
    }

    void multipleFilesAreaReportsEveryAcceptedItem() {
        Dropped dropped;
        std::vector<Paths> callbacks;
        std::vector<Paths> signals_;
        // The callback and the signal are recorded apart, as a drop has to reach both, once each
        // and with the same URLs.
        KZMultipleFilesDragAreaView area({}, [&callbacks](const std::vector<FileUrl>& urls) {
            callbacks.push_back(pathsOf(urls));
        });
        connect(
            &area, &KZMultipleFilesDragAreaView::dropped,
            [&signals_](const std::vector<FileUrl>& urls) { signals_.push_back(pathsOf(urls)); });
        area.resize(200, 100);
        QVERIFY(vistrel_test::drop(
            &area, vistrel_test::fileUrls({qpath(dropped.folder), qpath(dropped.picture)})));
        // One outer entry holding two paths: a drop of two items is a single report, not one for
        // each item, and the folder stays first as it was dropped.
        const std::vector<Paths> expected{{dropped.folder, dropped.picture}};
        QCOMPARE(callbacks, expected);
        QCOMPARE(signals_, expected);
        // The helper sends a drag enter before the drop, so this checks that the drop itself ends
        // the hovering state, with no drag leave sent.
        QVERIFY(!area.isDragHovering());
    }

    void extensionsFilterFilesButNeverFolders_data() {
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<Paths>("reported");
        // This tree lives only while the rows are built, and the test makes another one of its
        // own. The rows therefore hold paths whose root is no longer right when they are used;
        // relocate in the test mends that.
        Dropped names;
        // The upper-case PNG has to match a.png, so extensions are compared without regard to
        // case. In the second row no file matches, yet the drop is still accepted because the
        // folder passes.
        QTest::newRow("png only") << QStringList{"PNG"} << true
                                  << Paths{names.tree.path("drop/folder"),
                                           names.tree.path("drop/a.png")};
        QTest::newRow("none matching")
            << QStringList{"wav"} << true << Paths{names.tree.path("drop/folder")};
    }
    void extensionsFilterFilesButNeverFolders() {
        QFETCH(QStringList, extensions);
        QFETCH(Paths, reported);
        Dropped dropped;
        // Cuts the path at the first "drop/" and puts the rest under this test's tree: a row's
        // root/drop/a.png becomes drop/a.png and then the same file below the new root. The rows'
        // paths must therefore contain that part.
        const auto relocate = [&dropped](const std::string& path) {
            return dropped.tree.path(path.substr(path.find("drop/")));
        };
        Paths expected;
        for (const std::string& path : reported) {
            expected.push_back(relocate(path));
        }
        std::vector<Paths> drops;
        KZMultipleFilesDragAreaView area(
            {.acceptedExtensions = extensions, .strokeWidth = 1, .promptString = "Drop"},
            [&drops](const std::vector<FileUrl>& urls) { drops.push_back(pathsOf(urls)); });
        // Three items are dropped in both rows. The text file is filtered out each time, leaving
        // the folder and the picture for PNG and the folder alone for wav, without the whole drop
        // being refused.
        QVERIFY(vistrel_test::drop(
            &area, vistrel_test::fileUrls(
                       {qpath(dropped.folder), qpath(dropped.picture), qpath(dropped.text)})));
        QCOMPARE(drops, std::vector<Paths>{expected});
    }

    void dragsWithNothingAcceptedAreRefused() {
        Dropped dropped;
        int unsupported = 0;
        int entered = 0;
        bool droppedAny = false;
        KZMultipleFilesDragAreaView area(
            {.acceptedExtensions = QStringList{"png"}, .strokeWidth = 1},
            [&droppedAny](const std::vector<FileUrl>&) { droppedAny = true; });
        connect(&area, &KZDropArea::dragUnsupported, [&unsupported] { ++unsupported; });
        connect(&area, &KZDropArea::dragEntered, [&entered] { ++entered; });
        // Two refusals for different reasons: a local file with the wrong extension, then a URL
        // with the right extension that is not local. Each counts once as unsupported and neither
        // as entered.
        QVERIFY(!vistrel_test::drop(&area, vistrel_test::fileUrls({qpath(dropped.text)})));
        QVERIFY(!vistrel_test::drop(&area, {QUrl("https://example.org/a.png")}));
        // Only a drag enter is sent here, with no drop after it. That makes the one entered
        // signal, while droppedAny has to stay false to the end.
        QVERIFY(vistrel_test::dragEnter(&area, vistrel_test::fileUrls({qpath(dropped.picture)})));
        QCOMPARE(unsupported, 2);
        QCOMPARE(entered, 1);
        QVERIFY(!droppedAny);
    }

    void fileAreaReportsTheFirstOrEachUrl_data() {
        QTest::addColumn<bool>("onlyFirst");
        QTest::addColumn<int>("reports");
        QTest::newRow("only first") << true << 1;
        QTest::newRow("each") << false << 2;
    }
    void fileAreaReportsTheFirstOrEachUrl() {
        QFETCH(bool, onlyFirst);
        QFETCH(int, reports);
        Dropped dropped;
        KZFileDragAreaView::Options options;
        options.onlyFirst = onlyFirst;
        options.displayFileName = true;
        Paths seen;
        KZFileDragAreaView area(options,
                                [&seen](const FileUrl& url) { seen.push_back(url.path()); });
        // The same two items are dropped in both rows, so the option alone decides between one
        // report and two.
        QVERIFY(vistrel_test::drop(
            &area, vistrel_test::fileUrls({qpath(dropped.folder), qpath(dropped.text)})));
        QCOMPARE(static_cast<int>(seen.size()), reports);
        QCOMPARE(seen.front(), dropped.folder);
        // The area keeps the URL it reported last: the folder when only the first is taken, the
        // text file when each is reported in turn.
        QCOMPARE(area.url()->path(), seen.back());
    }

    void fileAreaClickOpensItsChooserWhenAsked() {
        Dropped dropped;
        KZFileDragAreaView::Options options;
        options.tapToShowOpenDialog = true;
        options.chooseFolder = true;
        Paths seen;
        KZFileDragAreaView area(options,
                                [&seen](const FileUrl& url) { seen.push_back(url.path()); });
        std::vector<FileUrl> answer = {corvella::url(dropped.folder)};
        // The chooser answers in place of a dialog, so the click returns at once. It captures the
        // answer by reference, which lets the test change what the next click gets without setting
        // a new chooser.
        area.setChooser([&answer](QWidget*) { return answer; });
        area.resize(100, 48);
        area.show();
        QTest::mouseClick(&area, Qt::LeftButton);
        // An empty answer is what a cancelled dialog amounts to. The second click must report
        // nothing, so the folder is seen once and not twice.
        answer.clear();
        QTest::mouseClick(&area, Qt::LeftButton);
        QCOMPARE(seen, Paths{dropped.folder});
    }

    void folderAreaTakesOneFolderByDropOrChooser() {
        Dropped dropped;
        Paths seen;
        KZFolderDragAreaView area({}, [&seen](const FileUrl& url) { seen.push_back(url.path()); });
        area.resize(192, 48);
        area.show();
        QVERIFY(!area.url());
        // The picture dropped along with the folder is passed over, and the drop is still accepted
        // for the folder's sake.
        QVERIFY(vistrel_test::drop(
            &area, vistrel_test::fileUrls({qpath(dropped.folder), qpath(dropped.picture)})));
        QCOMPARE(seen, Paths{dropped.folder});
        QCOMPARE(area.url()->path(), dropped.folder);
        const std::string other = dropped.tree.mkdir("other");
        area.setChooser([&other](QWidget*) { return std::vector<FileUrl>{corvella::url(other)}; });
        // Unlike the file area, this one needs no option to open its chooser at a click. The
        // chosen folder replaces the dropped one and is reported through the same callback.
        QTest::mouseClick(&area, Qt::LeftButton);
        QCOMPARE(seen, (Paths{dropped.folder, other}));
        area.setUrl(std::nullopt);
        QVERIFY(!area.url());
    }

    // Keyboard users reach a zone with Tab and choose with Enter or Space; an empty zone's
    // tooltip says what it takes, a chosen folder's tells its whole path, its name elided in the
    // middle.
    void folderAreaIsReachedByKeyboardAndExplainsItself() {
        Dropped dropped;
        const std::string folder =
            dropped.tree.mkdir("A Very Long Folder Name For Campaign Assets");
        Paths seen;
        // Declared after the folder and the list of seen paths, which the child's callbacks
        // capture by reference, so the window and its children are destroyed before them.
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* area = new KZFolderDragAreaView(
            {}, [&seen](const FileUrl& url) { seen.push_back(url.path()); }, &window);
        area->setGeometry(0, 30, 120, 40);
        area->setChooser(
            [&folder](QWidget*) { return std::vector<FileUrl>{corvella::url(folder)}; });
        window.show();
        // Keyboard focus is given only inside an active window; without this wait the Tab step
        // below could fail for reasons unrelated to the area.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(area->toolTip(), QString::fromUtf8(KZFolderDragAreaView::emptyToolTip));

        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(area->hasFocus());
        // Three keys but two reports expected: Return and Space each open the chooser, which
        // answers with the same folder, and Escape does nothing.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
            QTest::keyClick(area, key);
        }
        QCOMPARE(seen, (Paths{folder, folder}));
        QCOMPARE(area->toolTip(), qpath(folder));
        const auto* name = area->findChild<vistrel::KZElidedLabel*>();
        QVERIFY(name != nullptr);
        // Tried again for a while, since the label may shorten its text only once the layout has
        // given it a width. The zone is 120 pixels wide, too narrow for the long name.
        QTRY_VERIFY(name->text().contains(QStringLiteral("…")));

        // With no chooser the keys would have nothing to open, so the area also leaves the Tab
        // order.
        area->setChooser({});
        QCOMPARE(area->focusPolicy(), Qt::NoFocus);
    }

    void folderAreaForApplicationsTakesOnlyDesktopEntries() {
        Dropped dropped;
        const std::string app = dropped.tree.write("apps/viewer.desktop", "[Desktop Entry]\n");
        Paths seen;
        KZFolderDragAreaView area({.callToAction = "Drop an application",
                                   .strokeWidth = 1,
                                   .appsOnly = true,
                                   .showImage = false},
                                  [&seen](const FileUrl& url) { seen.push_back(url.path()); });
        // With appsOnly set, a plain folder is refused although this is a folder area, and the
        // .desktop file is taken.
        QVERIFY(!vistrel_test::drop(&area, vistrel_test::fileUrls({qpath(dropped.folder)})));
        QVERIFY(vistrel_test::drop(&area, vistrel_test::fileUrls({qpath(app)})));
        // Also in a folder whose name is not UTF-8.
        const std::string latin =
            dropped.tree.write("Lat\xe9in/viewer.desktop", "[Desktop Entry]\n");
        QVERIFY(vistrel_test::drop(&area, {vistrel_test::fileUrlOf(latin)}));
        QCOMPARE(seen, (Paths{app, latin}));
    }

    void pictureWellStoresPicturesAndReportsTheirId() {
        testsupport::TempTree tree;
        const std::string picture = writePicture(tree, "photo.png");
        // Text under a picture's extension: the well must judge by the contents. It is refused
        // both when chosen and when dropped, and neither try may report an id.
        const std::string notPicture = tree.write("notes.png", "plain text");
        std::vector<std::optional<std::string>> ids;
        KZShareAppImageWellView well({.shareApp = pictureStore()});
        connect(&well, &KZShareAppImageWellView::imageIdChanged,
                [&ids](const std::optional<std::string>& id) { ids.push_back(id); });
        well.resize(64, 48);
        well.show();

        QVERIFY(!well.choosePicture(notPicture));
        QVERIFY(!vistrel_test::drop(&well, vistrel_test::fileUrls({qpath(notPicture)})));
        QVERIFY(ids.empty());

        QVERIFY(vistrel_test::drop(&well, vistrel_test::fileUrls({qpath(picture)})));
        // The count is checked before the element is read. QCOMPARE leaves the test on failure, so
        // a missing report cannot turn into a read past the end of the list; the later steps keep
        // this order too.
        QCOMPARE(ids.size(), 1u);
        QVERIFY(ids[0].has_value());
        QCOMPARE(well.imageId(), ids[0]);
        QVERIFY(pictureStore().imagePath(*ids[0]).has_value());

        well.setChooser([&picture](QWidget*) { return std::optional<std::string>(picture); });
        QTest::mouseClick(&well, Qt::LeftButton);
        QCOMPARE(ids.size(), 2u);
        // The same file is stored a second time and gets a new id, so an id stands for one act of
        // storing and cannot be used to tell equal pictures.
        QVERIFY(ids[1] != ids[0]);

        well.setFocus();
        // Delete empties the well and reports it as a change to no id, so listeners must expect an
        // empty optional. The chooser set above stays in place for the Return key below.
        QTest::keyClick(&well, Qt::Key_Delete);
        QCOMPARE(ids.size(), 3u);
        QVERIFY(!ids[2].has_value());
        QVERIFY(!well.imageId());

        // Tab reaches the well; Enter opens its chooser as a click does.
        QCOMPARE(well.focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(&well, Qt::Key_Return);
        QCOMPARE(ids.size(), 4u);
        QVERIFY(ids[3].has_value());
    }

    void cachedImageShowsOnlyStoredPictures() {
        testsupport::TempTree tree;
        const std::optional<std::string> id =
            pictureStore().storeImage(writePicture(tree, "p.png"));
        QVERIFY(id.has_value());
        KZSharedCachedImage image(id, pictureStore(), 4, KZSharedCachedImage::AspectRatio::fit);
        QVERIFY(image.hasImage());
        // The cached picture keeps the size of the file, 8 by 6, whatever the view does to show
        // it. An unknown id and no id at all then both leave the view without an image.
        QCOMPARE(KZSharedCachedImage::cachedPicture(pictureStore(), *id).size(), QSize(8, 6));
        image.setImageId("no-such-picture");
        QVERIFY(!image.hasImage());
        image.setImageId(std::nullopt);
        QVERIFY(!image.hasImage());
    }

    void watchFolderEditorWritesEachEditAtOnce() {
        testsupport::TempTree tree;
        const std::string watched = tree.mkdir("watched");
        KZWatchFolderView view({.url = corvella::url(watched),
                                .pollingInterval = 2.0,
                                .searchInSubfolders = true,
                                .conditions = {{"jpg"}, "cat"},
                                .modificationDateInterval = 1.0});
        int edits = 0;
        corvella::KZWatchFolder::Setup told;
        connect(&view, &KZWatchFolderView::edited,
                [&edits, &told](const corvella::KZWatchFolder::Setup& setup) {
                    ++edits;
                    told = setup;
                });
        view.show();

        QCOMPARE(view.folderArea()->url()->path(), watched);
        QCOMPARE(view.pollingIntervalBox()->value(), 2.0);
        QCOMPARE(view.settleIntervalBox()->value(), 1.0);
        QVERIFY(view.subfoldersSwitch()->isOn());
        // Hidden folders and ignoring at launch are not given in the setup above, so these two
        // lines pin their defaults: off and on.
        QVERIFY(!view.hiddenFoldersSwitch()->isOn());
        QVERIFY(view.ignoreAtLaunchSwitch()->isOn());
        QCOMPARE(view.extensionsField()->text(), QStringLiteral("jpg"));
        QCOMPARE(view.nameContainsField()->text(), QStringLiteral("cat"));
        QCOMPARE(edits, 0);

        QTest::mouseClick(view.subfoldersSwitch(), Qt::LeftButton);
        QVERIFY(!view.setup().searchInSubfolders);
        QTest::mouseClick(view.hiddenFoldersSwitch(), Qt::LeftButton);
        QVERIFY(view.setup().searchInHiddenFolders);
        QTest::mouseClick(view.ignoreAtLaunchSwitch(), Qt::LeftButton);
        QVERIFY(!view.setup().ignoreFilesAtLaunch);
        view.pollingIntervalBox()->setValue(7.5);
        QCOMPARE(view.setup().pollingInterval, 7.5);
        // Zero is a valid settle interval and must be kept as such, not taken for a missing value.
        view.settleIntervalBox()->setValue(0);
        QCOMPARE(view.setup().modificationDateInterval, 0.0);

        QLineEdit* extensions = view.extensionsField()->lineEdit();
        extensions->clear();
        // The dot, the comma and the doubled space are all cleared away, giving png, tiff and raw.
        // Clearing and typing are not edits yet; Return commits the text.
        QTest::keyClicks(extensions, ".png, tiff  raw");
        QTest::keyClick(extensions, Qt::Key_Return);
        QLineEdit* name = view.nameContainsField()->lineEdit();
        name->clear();
        QTest::keyClicks(name, "dog");
        QTest::keyClick(name, Qt::Key_Return);
        const corvella::KZWatchFolder::Conditions conditions = view.setup().conditions;
        QCOMPARE(conditions.extensions, (std::vector<std::string>{"png", "tiff", "raw"}));
        QCOMPARE(conditions.nameContains, "dog");

        const std::string other = tree.mkdir("other");
        QVERIFY(vistrel_test::drop(view.folderArea(), vistrel_test::fileUrls({qpath(other)})));
        QCOMPARE(view.setup().url->path(), other);
        QVERIFY(!view.setup().active);
        // Three switches, two number boxes, two text fields and one folder make eight. A count of
        // more would mean that some edit was told twice or that typing was told key by key.
        QCOMPARE(edits, 8);
        QVERIFY(told == view.setup());
        // A folder whose name is not UTF-8 is watched by its own bytes.
        const std::string latin1 = tree.mkdir("Lat\xE9in");
        QVERIFY(vistrel_test::drop(view.folderArea(), {vistrel_test::fileUrlOf(latin1)}));
        QCOMPARE(view.setup().url->path(), latin1);
        QCOMPARE(told.url->path(), latin1);
        QCOMPARE(edits, 9);

        corvella::KZWatchFolder::Setup shown = view.setup();
        shown.pollingInterval = 3;
        // A setup given by code updates the boxes but is not an edit, so the count stays at nine.
        // Otherwise an owner that answers an edit by setting the setup could set off another one.
        view.setSetup(shown);
        QCOMPARE(view.pollingIntervalBox()->value(), 3.0);
        QCOMPARE(edits, 9);
    }

    void extensionTextsSplitAtCommasAndSpaces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Paths>("extensions");
        QTest::newRow("empty") << QString() << Paths{};
        QTest::newRow("one") << "jpg" << Paths{"jpg"};
        // Splitting gives .jpg, an empty piece, .PNG and ..raw. Empty pieces are dropped, all
        // leading dots are removed and the case is kept. In the last row a lone dot leaves
        // nothing, so it adds no extension.
        QTest::newRow("dots and commas") << " .jpg,,.PNG , ..raw" << Paths{"jpg", "PNG", "raw"};
        QTest::newRow("only separators") << " , . " << Paths{};
    }
    void extensionTextsSplitAtCommasAndSpaces() {
        QFETCH(QString, text);
        QFETCH(Paths, extensions);
        QCOMPARE(KZWatchFolderView::parseExtensions(text), extensions);
    }
};

// The class is declared in a source file, so the moc output has to be included here, after it, for
// its signals and slots machinery to be built.
BREVAND_QTEST_MAIN(DropAreasTest)
#include "drop_areas_test.moc"
