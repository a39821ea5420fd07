// The kit's controls: switches, progress bar, text field, buttons, symbols, settings file, name
// prompt, about panel, alert presenter and rounded boxes.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "corvella/execution.h"
#include "support/qt_widget_test_main.h"
#include "vistrel/caption_gray_text.h"
#include "vistrel/kz_about_view.h"
#include "vistrel/kz_add_name.h"
#include "vistrel/kz_alert_presenter.h"
#include "vistrel/kz_config.h"
#include "vistrel/kz_elided_label.h"
#include "vistrel/kz_percentage_horizontal_bar.h"
#include "vistrel/kz_rounded_box.h"
#include "vistrel/kz_small_switch.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_switch.h"
#include "vistrel/kz_symbols.h"
#include "vistrel/kz_system_image_button.h"
#include "vistrel/kz_text_field_view.h"

using namespace vistrel;

namespace {

// The open message boxes of the application.
std::vector<QMessageBox*> openMessageBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A closed box can remain among the top-level widgets until it is deleted, so only visible
        // ones count as open.
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

void closeMessageBoxes() {
    for (QMessageBox* box : openMessageBoxes()) {
        box->close();
    }
    // A widget that deletes itself on closing does so through a DeferredDelete event. Sending
    // these now ends such boxes here instead of at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Drives the kit's controls as a user would, with clicks and keys, and compares what they show
// with what they report. Reports are collected in vectors or counters local to a test, so their
// number and order are checked along with their values. Controls that delete themselves are
// watched through a QPointer while deferred deletions are sent by hand. The application palette
// and the alert presenters outlast a single test, so tests that change them set them back at their
// end.
class ControlsTest : public QObject {
    Q_OBJECT
  private slots:
    void switchesFlipOnClickAndSpaceOnly_data() {
        QTest::addColumn<bool>("small");
        QTest::newRow("KZSwitch mini") << false;
        QTest::newRow("KZSmallSwitch") << true;
    }
    void switchesFlipOnClickAndSpaceOnly() {
        QFETCH(bool, small);
        std::vector<bool> callbacks;
        // The trailing underscore is needed because Qt defines "signals" as a macro.
        std::vector<bool> signals_;
        const auto callback = [&callbacks](bool on) { callbacks.push_back(on); };
        std::unique_ptr<KZToggle> toggle;
        if (small) {
            toggle = std::make_unique<KZSmallSwitch>(KZToggle::Setup{.title = "And Zip"}, callback);
        } else {
            toggle = std::make_unique<KZSwitch>(KZToggle::Setup{.title = "Image Only"},
                                                KZSwitch::Size::mini, callback);
        }
        connect(toggle.get(), &KZToggle::toggled, [&signals_](bool on) { signals_.push_back(on); });
        toggle->show();
        QTest::mouseClick(toggle.get(), Qt::LeftButton);
        QVERIFY(toggle->isOn());
        QTest::keyClick(toggle.get(), Qt::Key_Space);
        QVERIFY(!toggle->isOn());
        // Setting the state from code must change it without a report. The click reports true, the
        // space key reports false, and this call adds nothing, so both lists below stay at two
        // entries.
        toggle->setOn(true);
        QVERIFY(toggle->isOn());
        QCOMPARE(callbacks, (std::vector<bool>{true, false}));
        QCOMPARE(signals_, (std::vector<bool>{true, false}));
        QVERIFY(toggle->sizeHint().width() > toggle->sizeHint().height());
    }

    // Cut text ends in "…" and the tooltip tells it whole; text that fits is shown as it is.
    void elidedLabelCutsWithAnEllipsisAndTellsTheWhole() {
        KZElidedLabel label;
        const QString full = QStringLiteral("Website Assets for the Spring Campaign");
        label.setFullText(full);
        // The width is measured in the label's own font, so the text is too long for it whatever
        // font the machine has.
        label.resize(label.fontMetrics().horizontalAdvance(QStringLiteral("Website Assets")), 20);
        label.show();
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        // The ellipsis is a single character, so chopping one off leaves the part of the text that
        // is shown, which must be an unchanged beginning of the whole.
        QVERIFY(full.startsWith(label.text().chopped(1)));
        QCOMPARE(label.toolTip(), full);
        // A minimum width of zero lets a layout squeeze the label below its text; otherwise the
        // text would hold the layout open and never be cut.
        QCOMPARE(label.minimumSizeHint().width(), 0);
        // The size hint must still be that of the whole text while the label shows a cut one, or
        // the label could not grow back to it.
        label.resize(label.sizeHint().width() + 10, 20);
        QCOMPARE(label.text(), full);
        QCOMPARE(label.toolTip(), QString());

        // Each line is cut on its own: a phase over a long file name keeps its first line.
        label.setFullText(QStringLiteral("Replacing:\n") + full);
        label.resize(label.fontMetrics().horizontalAdvance(QStringLiteral("Website Assets")), 40);
        QVERIFY(label.text().startsWith(QStringLiteral("Replacing:\nWebsite")));
        QVERIFY(label.text().endsWith(QChar(0x2026)));
    }

    void aCutSwitchTitleIsToldWholeInTheTooltip() {
        const QString title = QStringLiteral("Keep watch folders running in the background");
        KZSwitch toggle({.title = title}, KZSwitch::Size::mini);
        toggle.show();
        // The title does not fit into 120 pixels, so the tooltip has to tell it. At the size hint
        // it fits again, and the tooltip must go away.
        toggle.resize(120, 20);
        QCOMPARE(toggle.toolTip(), title);
        toggle.resize(toggle.sizeHint());
        QCOMPARE(toggle.toolTip(), QString());
    }

    void contrastRatiosFollowTheGuidelines() {
        // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, here 1.05 / 0.05
        // = 21. The order of the two colours must not matter, and equal colours give 1.
        QCOMPARE(vistrel::contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(vistrel::contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(vistrel::contrastRatio(Qt::red, Qt::red), 1.0);
        // #767676 on white is the lightest grey the guidelines allow for text.
        QVERIFY(std::abs(vistrel::contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) - 4.54) <
                0.01);
    }

    // Derived colours stay readable in the light and in the dark look: secondary text and the
    // warning yellow on the window and on cells, a workflow colour made readable on a cell.
    void derivedColoursAreReadableInBothLooks_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << vistrel::kzLightPalette();
        QTest::newRow("dark") << vistrel::kzDarkPalette();
    }
    void derivedColoursAreReadableInBothLooks() {
        QFETCH(QPalette, palette);
        const QColor window = palette.color(QPalette::Window);
        const QColor cell = vistrel::cellBackground(palette);
        // With equal backgrounds the two contrast checks below would be one and the same.
        QVERIFY(cell != window);
        for (const QColor& text :
             {vistrel::secondaryText(palette), vistrel::warningText(palette)}) {
            QVERIFY(vistrel::contrastRatio(text, cell) >= vistrel::minimumTextContrast);
            QVERIFY(vistrel::contrastRatio(text, window) >= vistrel::minimumTextContrast);
        }
        // Plain window text would pass the contrast checks too, so secondary text must also be
        // seen to differ from it.
        QVERIFY(vistrel::secondaryText(palette) != palette.color(QPalette::WindowText));
        // One light and one dark colour, so that in either look one of them is close to the cell
        // and has to be changed to be readable.
        for (const QColor& workflowColour : {QColor(0xFF, 0xCC, 0x00), QColor(0x20, 0x20, 0x60)}) {
            const QColor readable =
                vistrel::readableOn(workflowColour, cell, palette.color(QPalette::WindowText));
            QVERIFY(vistrel::contrastRatio(readable, cell) >= vistrel::minimumTextContrast);
        }
        // A colour readable already stays as it is.
        QCOMPARE(vistrel::readableOn(Qt::black, Qt::white, Qt::black), QColor(Qt::black));
    }

    // Secondary text follows the desktop from light to dark while it is shown.
    void secondaryTextFollowsAPaletteChange() {
        // The palette belongs to the whole application, so it is kept here and put back at the end
        // for the tests that follow.
        const QPalette before = QApplication::palette();
        QApplication::setPalette(vistrel::kzLightPalette());
        vistrel::CaptionGrayText caption(QStringLiteral("Destination folder not found"));
        caption.show();
        QCOMPARE(caption.palette().color(QPalette::WindowText),
                 vistrel::secondaryText(vistrel::kzLightPalette()));
        QApplication::setPalette(vistrel::kzDarkPalette());
        // The check is repeated while events are handled, as the caption may take up the new
        // palette only when the event loop runs.
        QTRY_COMPARE(caption.palette().color(QPalette::WindowText),
                     vistrel::secondaryText(vistrel::kzDarkPalette()));
        QApplication::setPalette(before);
    }

    void captionsAreSmallButReadable() {
        const double body = vistrel::kzFont(vistrel::KZFontStyle::body).pointSizeF();
        const double smallest =
            QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF();
        const double caption = vistrel::kzFont(vistrel::KZFontStyle::caption).pointSizeF();
        QVERIFY(caption <= body);
        // The body font can itself be smaller than the system's smallest readable one, hence the
        // minimum. With a body of 8 and a smallest of 9 points the bound is 8, and together with
        // the check above the caption must then be exactly 8.
        QVERIFY(caption >= std::min(smallest, body));
    }

    void percentageBarClampsAndWritesWholePercent_data() {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("below zero") << -0.5 << 0.0 << "0%";
        QTest::newRow("zero") << 0.0 << 0.0 << "0%";
        QTest::newRow("inside") << 0.42 << 0.42 << "42%";
        // The text is cut to whole percent, not rounded: 99.9 becomes "99%", so "100%" does not
        // appear before the value has reached 1.
        QTest::newRow("rounded down") << 0.999 << 0.999 << "99%";
        QTest::newRow("one") << 1.0 << 1.0 << "100%";
        QTest::newRow("above one") << 1.7 << 1.0 << "100%";
        // Comparisons with NaN are false, so clamping by comparison alone would let it through. It
        // has to be shown as 0.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0 << "0%";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0 << "100%";
    }
    void percentageBarClampsAndWritesWholePercent() {
        QFETCH(double, given);
        QFETCH(double, shown);
        QFETCH(QString, text);
        KZPercentageHorizontalBar bar({.color = Qt::red, .percentage = given});
        QCOMPARE(bar.percentage(), shown);
        QCOMPARE(bar.percentageText(), text);
        // The constructor has clamped the value already; the setter must do the same. Going
        // through 0.5 first makes the second call a real change of value.
        bar.setPercentage(0.5);
        bar.setPercentage(given);
        QCOMPARE(bar.percentage(), shown);
        // Grabbing the bar paints it, so the drawing code runs with each of these values too.
        QVERIFY(!bar.grab().isNull());
    }

    void textFieldReportsEditsAsAsked() {
        std::vector<QString> commits;
        KZTextFieldView immediate(
            {.label = "Name:", .text = "BRV", .labelWidth = 84, .immediate = true},
            [&commits](const QString& text) { commits.push_back(text); });
        std::vector<QString> edits;
        connect(&immediate, &KZTextFieldView::textEdited,
                [&edits](const QString& text) { edits.push_back(text); });
        immediate.show();
        // Text set from code is not an edit by the user, so it must not be reported as one.
        immediate.setText("Flow");
        QVERIFY(edits.empty());
        immediate.lineEdit()->setFocus();
        // Moving to the end without marking drops a selection that the focus may have made. With
        // "Flow" selected, the typed letters would replace it instead of following it.
        immediate.lineEdit()->end(false);
        QTest::keyClicks(immediate.lineEdit(), "s!");
        QCOMPARE(edits, (std::vector<QString>{"Flows", "Flows!"}));
        QTest::keyClick(immediate.lineEdit(), Qt::Key_Return);
        // Typing reported two edits but no commit; only Return hands the text to the callback, and
        // just once.
        QCOMPARE(commits, (std::vector<QString>{"Flows!"}));

        // Without the immediate setting, typing stays unreported until editing ends, so Return
        // gives one report with the whole text instead of one for each letter.
        KZTextFieldView onEnd({.label = "Seek:", .valueWidth = 96});
        std::vector<QString> endEdits;
        connect(&onEnd, &KZTextFieldView::textEdited,
                [&endEdits](const QString& text) { endEdits.push_back(text); });
        onEnd.show();
        QTest::keyClicks(onEnd.lineEdit(), "abc");
        QVERIFY(endEdits.empty());
        QTest::keyClick(onEnd.lineEdit(), Qt::Key_Return);
        QCOMPARE(endEdits, (std::vector<QString>{"abc"}));
        QCOMPARE(onEnd.lineEdit()->width(), 96);
    }

    void systemImageButtonRunsItsActionAndChangesSymbol() {
        int clicks = 0;
        KZSystemImageButton button("star", QColor(Qt::yellow), KZButton::Size::normal,
                                   [&clicks] { ++clicks; });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        button.setSymbol("star.fill");
        QCOMPARE(button.symbol(), QStringLiteral("star.fill"));
        QCOMPARE(button.color(), QColor(Qt::yellow));
        QVERIFY(!button.icon().isNull());
    }

    void everySymbolHasAPictureOfOurOwn() {
        const QStringList needed = {"star.fill",
                                    "star",
                                    "eye.slash",
                                    "eye",
                                    "exclamationmark.triangle.fill",
                                    "square.and.arrow.down",
                                    "gear",
                                    "folder.fill.badge.plus",
                                    "plus"};
        // The loop after this one only sees symbols that exist, so a needed one that is missing
        // can be noticed only here.
        for (const QString& symbol : needed) {
            QVERIFY2(kzSymbolNames().contains(symbol), qPrintable(symbol));
        }
        // Each known name must have a readable picture of 64 by 64 pixels. The pixmap is asked for
        // at 32, so its size shows that it was scaled to the request.
        for (const QString& symbol : kzSymbolNames()) {
            const QImage picture(kzSymbolFallbackPath(symbol));
            QVERIFY2(!picture.isNull(), qPrintable(symbol));
            QCOMPARE(picture.size(), QSize(64, 64));
            QVERIFY(!kzSymbolIcon(symbol).isNull());
            const QImage tinted = kzSymbolPixmap(symbol, 32, Qt::red).toImage();
            QCOMPARE(tinted.size(), QSize(32, 32));
        }
        QVERIFY(kzSymbolIcon("no.such.symbol").isNull());
        QVERIFY(kzSymbolPixmap("no.such.symbol", 16, Qt::red).isNull());
    }

    void configReadsNumbersFromItsOwnFile() {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QVERIFY(QDir().mkpath(folder));
        {
            // QSettings writes its changes out when it is destroyed. The inner block ends its life
            // before the configuration below reads the file.
            QSettings file(folder + "/layout.ini", QSettings::IniFormat);
            file.setValue("mainWindow/leftSideW", 236.5);
            file.setValue("mainWindow/title", "wide");
        }
        const KZConfig config("layout.ini", KZConfig::MissingNumbers::unreported);
        QCOMPARE(config.filePath(), folder + "/layout.ini");
        QCOMPARE(config.toDouble("mainWindow", "leftSideW"), std::optional<double>(236.5));
        QCOMPARE(config.toDouble("mainWindow", "missing"), std::nullopt);
        QCOMPARE(config.toDouble("mainWindow", "missing", 12.0), std::optional<double>(12.0));
        // The title is there but holds "wide", which is no number, so it is treated like a missing
        // entry and the fallback of 3 is the answer.
        QCOMPARE(config.toDouble("mainWindow", "title", 3.0), std::optional<double>(3.0));
        QCOMPARE(KZConfig::defaultFileName(), QStringLiteral("vistrel.ini"));

        // This is another file than the one read above, so its left side width does not mix with
        // the 236.5 stored there.
        KZConfig writer(KZConfig::defaultFileName(), KZConfig::MissingNumbers::reported);
        int changes = 0;
        connect(&writer, &KZConfig::changed, [&changes] { ++changes; });
        writer.setDouble("mainWindow", "leftSideW", 180);
        QCOMPARE(changes, 1);
        // A second object reads the number back, so it cannot come from a field of the writer.
        QCOMPARE(KZConfig(KZConfig::defaultFileName(), KZConfig::MissingNumbers::unreported)
                     .toDouble("mainWindow", "leftSideW"),
                 std::optional<double>(180));
    }

    void namePromptHandsOverTheConfirmedName() {
        std::vector<std::string> names;
        // The call returns with the prompt open instead of waiting for an answer. The test can
        // therefore operate it, and the name arrives through the callback.
        KZNamePrompt* prompt =
            KZAddName::selectName("Add Settings", "Select Settings Name", "BRV Settings",
                                  [&names](const std::string& name) { names.push_back(name); });
        QVERIFY(prompt->isVisible());
        QVERIFY(prompt->isModal());
        QCOMPARE(prompt->name(), QStringLiteral("BRV Settings"));
        prompt->setName("   ");
        QVERIFY(!prompt->okButton()->isEnabled());
        // Disabling OK is not enough, since accept() can also be reached without the button. A
        // blank name must be refused here as well, and the prompt stays in use for the next steps.
        prompt->accept();
        QVERIFY(names.empty());
        prompt->nameField()->clear();
        QTest::keyClicks(prompt->nameField(), "  Photos  ");
        QTest::mouseClick(prompt->okButton(), Qt::LeftButton);
        // The spaces around the typed name are removed before it is handed over.
        QCOMPARE(names, (std::vector<std::string>{"Photos"}));
        // The closed prompt is only marked for deletion at this point, so the guard can still be
        // set. Sending the deferred deletions then has to clear it.
        const QPointer<KZNamePrompt> closed(prompt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
    }

    void cancelledPromptNamesNothing() {
        bool called = false;
        KZNamePrompt* prompt =
            KZAddName::selectName("Add", "", "x", [&called](const std::string&) { called = true; });
        // Rejecting must not call the callback at all, not even with the suggested name "x".
        prompt->reject();
        QVERIFY(!called);
    }

    void aboutPanelShowsNameAndLines() {
        KZAboutDialog* about = KZAboutView::show("Brevand 2", QPixmap(), {"Line one", "Line two"});
        QVERIFY(about->isVisible());
        QStringList texts;
        for (const QLabel* label : about->findChildren<QLabel*>()) {
            texts.append(label->text());
        }
        // The comparison is exact, so the empty picture must not leave a label of its own among
        // the texts, and the name has to come before the lines.
        QCOMPARE(texts, (QStringList{"Brevand 2", "Line one", "Line two"}));
        const QPointer<KZAboutDialog> closed(about);
        about->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
    }

    void alertsOpenAWarningBoxFromAnyThread() {
        installAlertPresenter();
        corvella::KZAlert::ok("Warning", "Destination folder not found");
        std::vector<QMessageBox*> boxes = openMessageBoxes();
        // An alert raised on the GUI thread opens its box within the call, so no waiting is needed
        // here.
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0]->text(), QStringLiteral("Warning"));
        QCOMPARE(boxes[0]->informativeText(), QStringLiteral("Destination folder not found"));
        closeMessageBoxes();

        // Widgets may be created only on the GUI thread, so the worker has to pass its alert on.
        // Its call returns without waiting for the box; otherwise join() would block the very
        // thread that has to open it.
        std::thread worker([] { corvella::KZAlert::ok("Later", "From a worker"); });
        worker.join();
        // The event loop has not run since the worker ended, so the box cannot be open yet. The
        // repeated check below handles events and lets it appear.
        QVERIFY(openMessageBoxes().empty());
        QTRY_COMPARE(openMessageBoxes().size(), 1u);
        QCOMPARE(openMessageBoxes()[0]->text(), QStringLiteral("Later"));
        closeMessageBoxes();
        // The presenter is shared by the whole process, so it is taken away again for the tests
        // that follow.
        corvella::KZAlert::setPresenter({});
    }

    // Only a click on the go button goes on; Escape, the default button and a question from a
    // worker thread all end in one answer each.
    void confirmationsAnswerOnceWithTheChoice() {
        installAlertPresenter();
        const corvella::KZAlert::Confirmation question{
            .message = "Search the Whole Folder?", .informativeText = "Why", .goButton = "Replace"};
        std::vector<corvella::KZAlert::Choice> choices;
        const auto record = [&](corvella::KZAlert::Choice choice) { choices.push_back(choice); };
        const auto buttonNamed = [](QMessageBox* box, const QString& text) -> QAbstractButton* {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == text) {
                    return button;
                }
            }
            return nullptr;
        };

        corvella::KZAlert::confirm(question, record);
        QCOMPARE(openMessageBoxes().size(), 1u);
        QMessageBox* box = openMessageBoxes()[0];
        QCOMPARE(box->text(), QStringLiteral("Search the Whole Folder?"));
        QCOMPARE(box->informativeText(), QStringLiteral("Why"));
        QCOMPARE(box->buttons().size(), 2);
        // Cancel is the default, so pressing Return without reading the question does not start
        // anything.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(buttonNamed(box, "Replace"), Qt::LeftButton);
        QTRY_VERIFY(openMessageBoxes().empty());
        QCOMPARE(choices, std::vector<corvella::KZAlert::Choice>{corvella::KZAlert::Choice::go});

        corvella::KZAlert::confirm(question, record);
        QTest::keyClick(openMessageBoxes()[0], Qt::Key_Escape);
        // The box has to be gone before the next question, because the steps below count on
        // exactly one open box.
        QTRY_VERIFY(openMessageBoxes().empty());

        // The answer comes long after the worker has ended, so what the recording callback refers
        // to has to outlive the thread. It lives in the test function, which waits for the box to
        // close.
        std::thread worker([&] { corvella::KZAlert::confirm(question, record); });
        worker.join();
        QTRY_COMPARE(openMessageBoxes().size(), 1u);
        QTest::keyClick(openMessageBoxes()[0], Qt::Key_Return);
        QTRY_VERIFY(openMessageBoxes().empty());
        // The three rounds in order: the click on "Replace" gives go, Escape gives cancel, and
        // Return on the default button gives cancel. A second answer from one box would make the
        // list longer.
        QCOMPARE(choices, (std::vector<corvella::KZAlert::Choice>{
                              corvella::KZAlert::Choice::go, corvella::KZAlert::Choice::cancel,
                              corvella::KZAlert::Choice::cancel}));
        corvella::KZAlert::setPresenter({});
        corvella::KZAlert::setConfirmationPresenter({});
    }

    void roundedBoxesPadAndSwapTheirContent() {
        auto* first = new QLabel("first");
        // The box takes the label over as its content, so the test deletes only the box.
        std::unique_ptr<KZRoundedBox> group(new KZRoundedBox(first, {}));
        QCOMPARE(group->layout()->contentsMargins().left(), KZRoundedBox::defaultPadding);
        QCOMPARE(group->content(), first);
        QPointer<QLabel> old(first);
        auto* second = new QLabel("second");
        group->setContent(second);
        QCOMPARE(group->content(), second);
        // The replaced label is deleted by the box, but only through a deferred event, so the
        // guard is checked after that event has been sent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        std::unique_ptr<KZRoundedBox> box(new KZRoundedBox(
            new QLabel("x"), {.padding = 4, .backgroundColor = Qt::darkGray, .borderWidth = 1}));
        // A padding given in the look takes the place of the default one checked above.
        QCOMPARE(box->layout()->contentsMargins().top(), 4);
        QCOMPARE(box->look().borderWidth, 1.0);
    }
};

BREVAND_QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
