// Typing in the Settings sheet with many workflows: the main window shows WORKFLOWS workflows,
// the first selected with its sheet open, and KEYS characters are typed into the sheet's name
// field, each key timed until the events it caused are handled. The same is measured with 3
// workflows in the same run, as the reference. Prints the milliseconds per key of both, their
// ratio, and how long after the first key the stored list held the whole name.
// Usage: bench_typing [WORKFLOWS] [KEYS]   (defaults 1000 and 40; offscreen, a home of its own)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "corvella/prefs_storage.h"
#include "store/app_identity.h"
#include "store/brv_store.h"
#include "ui/brv_main_vew.h"
#include "ui/brv_settings_settings_sheet_view.h"
#include "ui/brv_workflow_detail_view.h"
#include "ui/brv_workflow_settings_view.h"
#include "vistrel/kz_config.h"
#include "vistrel/kz_text_field_view.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Typing {
    // Milliseconds each key took, events handled.
    std::vector<double> keyMs;
    // Seconds from the first key until the stored list held the whole name.
    double storedAfterSeconds = 0;
    // Milliseconds one save of an edited list took (the one a burst of keys ends in).
    std::vector<double> saveMs;
};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void handleEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether the stored list, as the preferences file holds it now, has a workflow named `name`.
bool storedListHolds(const std::string& name) {
    const std::string text =
        corvella::KZPrefsStorage().getValueString(BRVStore::settingsListKey, "", false);
    return text.find('"' + name + '"') != std::string::npos;
}

Typing typeInto(int workflows, int keys) {
    vistrel::KZConfig config(vistrel::KZConfig::defaultFileName(),
                             vistrel::KZConfig::MissingNumbers::unreported);
    BRVStore store(BatchEnvironment{}, BRVStore::Watching::on);
    std::vector<BRVWorkflow> list;
    for (int index = 0; index < workflows; ++index) {
        BRVWorkflow workflow("Workflow " + std::to_string(index));
        workflow.description = "Replaces the pictures of site " + std::to_string(index);
        list.push_back(std::move(workflow));
    }
    const std::string id = list.front().id;
    store.setSettingsList(std::move(list));
    store.setSelectedSettingsId(id);
    if (!store.save()) {
        std::fprintf(stderr, "bench_typing: the list could not be saved\n");
        std::exit(1);
    }
    BRVMainVew window(store, config);
    window.show();
    store.updateWorkflow(id, [](BRVWorkflow& workflow) { workflow.settingsDisclosured = true; });
    handleEvents();
    BRVSettingsSettingsSheetView* sheet = window.detailView()->settingsSheet();
    if (sheet == nullptr) {
        std::fprintf(stderr, "bench_typing: the settings sheet did not open\n");
        std::exit(1);
    }
    QLineEdit* field = sheet->editor()->nameField()->lineEdit();
    field->setFocus();
    field->end(false);
    handleEvents();

    Typing typing;
    const std::string typed(static_cast<std::size_t>(keys), 'x');
    const std::string expected = store.workflow(id)->name + typed;
    const Clock::time_point first = Clock::now();
    for (int key = 0; key < keys; ++key) {
        const Clock::time_point start = Clock::now();
        QTest::keyClick(field, Qt::Key_X);
        handleEvents();
        typing.keyMs.push_back(msSince(start));
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    while (!storedListHolds(expected) && Clock::now() < deadline) {
        QTest::qWait(5);
    }
    typing.storedAfterSeconds = msSince(first) / 1000;
    for (int round = 0; round < 3; ++round) {
        QTest::keyClick(field, Qt::Key_X);
        const Clock::time_point start = Clock::now();
        if (!store.flushPendingSave()) {
            std::fprintf(stderr, "bench_typing: the list could not be saved\n");
            std::exit(1);
        }
        typing.saveMs.push_back(msSince(start));
    }
    sheet->done(QDialog::Accepted);
    handleEvents();
    return typing;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double value : values) {
        sum += value;
    }
    return sum / static_cast<double>(values.size());
}

}  // namespace

int main(int argc, char** argv) {
    constexpr double kGoalMsPerKey = 16;
    const int workflows = argc > 1 ? std::max(3, std::atoi(argv[1])) : 1000;
    const int keys = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
    QApplication application(argc, argv);
    useBrevandIdentity();

    const Typing reference = typeInto(3, keys);
    const Typing many = typeInto(workflows, keys);
    std::printf("%d keys typed into the Settings sheet's name field\n", keys);
    for (const auto& [count, typing] : {std::pair{3, &reference}, std::pair{workflows, &many}}) {
        std::printf(
            "  %5d workflows: %7.2f ms per key (median %.2f, slowest %.2f), stored %.2f s "
            "after the first key; the burst's one save %.1f ms\n",
            count, mean(typing->keyMs), median(typing->keyMs),
            *std::max_element(typing->keyMs.begin(), typing->keyMs.end()),
            typing->storedAfterSeconds, median(typing->saveMs));
    }
    const double perKey = mean(many.keyMs);
    std::printf("  ratio %.1f x the 3-workflow reference; goal at most %.0f ms per key: %s\n",
                perKey / mean(reference.keyMs), kGoalMsPerKey,
                perKey <= kGoalMsPerKey ? "met" : "NOT met");
    return perKey <= kGoalMsPerKey ? 0 : 1;
}
