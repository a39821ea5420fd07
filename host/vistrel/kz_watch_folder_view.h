#pragma once

#include <memory>

#include <QWidget>

#include "corvella/watch_folder.h"

class QDoubleSpinBox;
class QLabel;

namespace vistrel {

class KZFolderDragAreaView;
class KZSmallSwitch;
class KZTextFieldView;

// Edits a watch folder in place: its folder (dropped or chosen), polling interval, settle
// interval, subfolders, hidden folders, ignoring files present at launch, and its conditions
// (extensions, text in the name). Each edit is written into the shared object at once.
class KZWatchFolderView : public QWidget {
    Q_OBJECT
  public:
    explicit KZWatchFolderView(std::shared_ptr<corvella::KZWatchFolder> watchFolder,
                               QWidget* parent = nullptr);

    // Shows the watch folder's present values again.
    void refresh();

    // The editors, for tests and for views that style them.
    KZFolderDragAreaView* folderArea() const { return folderArea_; }
    QDoubleSpinBox* pollingIntervalBox() const { return polling_; }
    QDoubleSpinBox* settleIntervalBox() const { return settle_; }
    KZSmallSwitch* subfoldersSwitch() const { return subfolders_; }
    KZSmallSwitch* hiddenFoldersSwitch() const { return hidden_; }
    KZSmallSwitch* ignoreAtLaunchSwitch() const { return ignoreAtLaunch_; }
    // Extensions as a list separated by commas or spaces ("jpg, png"); dots are dropped.
    KZTextFieldView* extensionsField() const { return extensions_; }
    KZTextFieldView* nameContainsField() const { return nameContains_; }

    // The extensions a text names: split at commas and spaces, leading dots dropped, empty parts
    // left out.
    static std::vector<std::string> parseExtensions(const QString& text);

  signals:
    // An edit was written into the watch folder.
    void edited();

  private:
    void writeConditions();

    std::shared_ptr<corvella::KZWatchFolder> watchFolder_;
    KZFolderDragAreaView* folderArea_;
    QLabel* folderPath_;
    QDoubleSpinBox* polling_;
    QDoubleSpinBox* settle_;
    KZSmallSwitch* subfolders_;
    KZSmallSwitch* hidden_;
    KZSmallSwitch* ignoreAtLaunch_;
    KZTextFieldView* extensions_;
    KZTextFieldView* nameContains_;
};

}  // namespace vistrel
