#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "corvella/watch_folder.h"

class QDoubleSpinBox;
class QLabel;

namespace vistrel {

class KZFolderDragAreaView;
class KZSmallSwitch;
class KZTextFieldView;

// Edits a watch folder's settings: its folder (dropped or chosen), polling interval, settle
// interval, subfolders, hidden folders, ignoring files present at launch, and its conditions
// (extensions, text in the name). Each edit is told at once, with the settings it makes; the
// settings the view does not edit (whether the folder is switched on) are kept as given.
class KZWatchFolderView : public QWidget {
    Q_OBJECT
  public:
    explicit KZWatchFolderView(corvella::KZWatchFolder::Setup initial, QWidget* parent = nullptr);

    // The settings shown, every edit made in the view included.
    const corvella::KZWatchFolder::Setup& setup() const { return setup_; }
    // Shows `setup` instead; tells no edit.
    void setSetup(corvella::KZWatchFolder::Setup setup);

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
    // An edit was made: `setup` is what the view shows now.
    void edited(const corvella::KZWatchFolder::Setup& setup);

  private:
    // Shows setup_ in every editor.
    void refresh();
    // Applies `change` to the settings and tells the edit.
    void edit(const std::function<void(corvella::KZWatchFolder::Setup&)>& change);
    void writeConditions();

    corvella::KZWatchFolder::Setup setup_;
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
