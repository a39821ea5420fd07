#pragma once

#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "store/app_identity.h"
#include "store/brv_store.h"
#include "support/qt_test_home.h"

class QWidget;

namespace uitest {

// Clears the stored workflow list, selection and show-hidden and keep-watching switches, so each
// test starts from an empty store.
void clearStoredState();

// Adds a workflow named `name` searching `searchFolder`, with its settings sheet closed; its id.
std::string addWorkflow(BRVStore& store, const std::string& name,
                        const std::string& searchFolder = {});

// The workflow `id` as a newly made store reads it from the preferences (what was saved).
BRVWorkflow storedWorkflow(const std::string& id);

// Drops `paths` on the centre of `target` as a file manager does (text/uri-list, each path's
// bytes percent-encoded).
void dropPaths(QWidget* target, const std::vector<std::string>& paths);

// The widgets the keyboard focus stands on while Tab is pressed `presses` times, from the focused
// one on; fails the test, and stops, where no widget has the focus:
//   QCOMPARE(tabStops(3), (std::vector<QWidget*>{field, button, field}));
std::vector<QWidget*> tabStops(std::size_t presses);

// Collects the alerts raised while it lives, each its message and its informative text.
class AlertRecorder {
  public:
    AlertRecorder();
    ~AlertRecorder();
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    // Each alert as one line: "No Such Workflow: No workflow is named \"Nothing\"...".
    std::vector<std::string> lines() const;

    std::vector<std::pair<std::string, std::string>> alerts;
};

}  // namespace uitest

// A Qt Test main: a home folder of its own, then the application named as Brevand.
#define BREVAND_UI_TEST_MAIN(TestClass)         \
    int main(int argc, char** argv) {           \
        const testsupport::QtTestHome home;     \
        QApplication application(argc, argv);   \
        useBrevandIdentity();                   \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
