#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

class QListWidget;
class QPushButton;

// Asks which workflow runs on files that came without one (files opened with Brevand from a file
// manager): the workflows listed by name, the first selected; "Run" (or a double click) answers
// with the chosen workflow's id, "Cancel" (or closing) with none. It answers once, then deletes
// itself.
//   (new WorkflowChooser({.workflows = {{"id1", "Site"}}, .fileCount = 2, .chosen = run}))->open();
class WorkflowChooser : public QDialog {
    Q_OBJECT
  public:
    struct Choice {
        std::string id;
        std::string name;
    };
    struct Setup {
        std::vector<Choice> workflows{};
        std::size_t fileCount = 0;
        // Told the chosen workflow's id, or none when the person cancelled.
        std::function<void(std::optional<std::string> id)> chosen{};
    };

    explicit WorkflowChooser(Setup setup, QWidget* parent = nullptr);

    // The parts, for tests.
    QListWidget* list() const { return list_; }
    QPushButton* runButton() const { return run_; }

    void done(int result) override;

  private:
    Setup setup_;
    QListWidget* list_;
    QPushButton* run_;
    bool answered_ = false;
};
