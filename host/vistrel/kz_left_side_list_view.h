#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "vistrel/kz_left_side_item.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace vistrel {

class KZLeftSideRowView;
class KZSystemImageButton;

// The list on the left of a window: a search field, rows of items in the given order, and a
// bottom bar with the add and remove buttons and any custom buttons. Clicking a row selects it
// and reports its id; the remove button asks to remove the selected row; files dropped on a row
// are reported with that row's id. The list only shows: the caller changes its records on these
// signals and hands the list its new items.
class KZLeftSideListView : public QWidget {
    Q_OBJECT
  public:
    // An extra button of the bottom bar: a symbol, an optional title, what it does in words (its
    // tooltip and accessible name), and its action.
    struct CustomButton {
        QString iconName{};
        QString description{};
        QString text{};
        bool small = false;
        std::function<void()> action{};
    };
    struct Options {
        KZColor selectionColor = KZColor::orange();
        // A selected row is lit in its item's colour instead of selectionColor.
        bool cellOverridesColor = false;
        // Symbol icons are drawn in their item's colour.
        bool useOverrideForIcon = false;
        // The list's width in pixels; none gives defaultWidth.
        std::optional<double> width;
        bool showSearch = true;
        // Hidden items are shown (dimmed); otherwise they are left out.
        bool showHidden = false;
        // Tooltip and accessible name of the add button.
        QString addString = QStringLiteral("Add");
        bool showIcon = true;
        std::vector<CustomButton> customButtonList;
        // Shown in place of the rows while the list holds no item at all (saying how to add
        // one); none when empty.
        QString emptyHint{};
    };
    static constexpr int defaultWidth = 200;

    explicit KZLeftSideListView(Options options, QWidget* parent = nullptr);

    // Replaces the items; the selection and search text stay. The row of an item already listed
    // is kept and updated in place, whatever moved around it (a row's progress moving or another
    // item renamed, added or removed rebuilds nothing); searching and the hidden switch only show
    // and hide rows.
    void setList(std::vector<KZLeftSideItem> list);
    const std::vector<KZLeftSideItem>& list() const { return list_; }

    std::optional<std::string> selectedItemId() const { return selectedItemId_; }
    // Selects a row from the program, silently; an id not listed selects no visible row.
    void setSelectedItemId(std::optional<std::string> id);

    bool showHidden() const { return options_.showHidden; }
    void setShowHidden(bool showHidden);

    QString searchText() const;
    void setSearchText(const QString& text);

    // The ids of the rows shown, top to bottom (after the hidden and search filters).
    std::vector<std::string> shownItemIds() const;
    // The row showing `id`; null when it is not shown.
    KZLeftSideRowView* rowView(const std::string& id) const;

    // The custom button at `index` of customButtonList; null past the end.
    KZSystemImageButton* customButton(std::size_t index) const;
    // Changes the symbol and the words of a custom button (a switch showing its state).
    void setCustomButton(std::size_t index, const QString& iconName, const QString& description);

    QLineEdit* searchField() const { return search_; }
    // The rows' scroll area: the list's keyboard stop after the search field.
    QScrollArea* rowsArea() const { return scroll_; }
    // The emptyHint's label; shown only while the list holds no item.
    QLabel* emptyHintLabel() const { return emptyHint_; }
    QAbstractButton* addButton() const { return add_; }
    QAbstractButton* removeButton() const { return remove_; }

  signals:
    // The user chose a row: a click, or Up, Down, Home or End while the list has focus.
    void selectedItemIdChanged(const std::optional<std::string>& id);
    // The add button was clicked.
    void addItemRequested();
    // The remove button was clicked with a row selected (or Delete pressed in the list; Backspace,
    // pressed by habit to edit text, never asks).
    void removeItemRequested(const std::string& id);
    // The context menu of the row showing `id` was asked for, at `globalPosition`: a right
    // click on it, or the Menu key or Shift+F10 while the list has the focus (the selected row).
    void rowMenuRequested(const std::string& id, const QPoint& globalPosition);
    // The rows shown changed (the search text, the hidden switch or the items).
    void shownItemsChanged();
    // Files or folders were dropped on a row.
    void filesDropped(const std::string& id, const std::vector<corvella::FileUrl>& urls);

  protected:
    // Escape in the search field clears it (and, with nothing typed, goes on to the window).
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The list is no stop of its own (Tab goes from the search field to the rows); focused from
    // the program, it hands the focus to its rows.
    void focusInEvent(QFocusEvent* event) override;

  private:
    // Shows the rows of the items that pass the filters, in order: the row of an item already
    // shown or filtered out is kept (its item updated), a row is made only for an item new to the
    // list, and the rows of items gone from it go.
    void showRows();
    KZLeftSideRowView* makeRow(const KZLeftSideItem& item);
    void updateSelection();
    void chooseRow(const std::string& id);
    // Chooses the shown row `step` rows from the selected one (the first or last row when
    // none is selected), staying within the list.
    void moveSelection(int step);
    void requestRemoval();
    // Asks for the selected row's context menu, beside the row; nothing when it is not shown.
    void requestSelectedRowMenu();
    bool passesFilters(const KZLeftSideItem& item) const;

    Options options_;
    std::vector<KZLeftSideItem> list_;
    std::optional<std::string> selectedItemId_;
    QLineEdit* search_;
    QScrollArea* scroll_;
    QLabel* emptyHint_;
    QVBoxLayout* rows_;
    QAbstractButton* add_;
    QAbstractButton* remove_;
    std::vector<KZSystemImageButton*> customButtons_;
    // The rows shown, top to bottom.
    std::vector<KZLeftSideRowView*> rowViews_;
    // Every row made for an item of the list, shown or filtered out, by the item's id.
    std::multimap<std::string, KZLeftSideRowView*> rowsById_;
};

}  // namespace vistrel
