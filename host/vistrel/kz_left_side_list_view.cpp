/*
 * Turns a vector of items into a column of row widgets and keeps the two in step. Items enter
 * through setList(); the search text and the hidden switch decide which of them show, and
 * showRows() reconciles items, widgets and layout. Choosing and removing go through chooseRow()
 * and requestRemoval(), which signal the caller and leave the items alone. The selection is an id,
 * not a row, so it outlasts filtering and replaced items; updateSelection() must follow a change
 * to it, to the focus or to the shown rows.
 */
#include "vistrel/kz_left_side_list_view.h"

#include <algorithm>
#include <functional>
#include <map>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "vistrel/caption_gray_text.h"
#include "vistrel/kz_left_side_row_view.h"
#include "vistrel/kz_style.h"
#include "vistrel/kz_symbols.h"
#include "vistrel/kz_system_image_button.h"

namespace vistrel {

namespace {

// The rows' scroll area, the list's one keyboard stop: the keys that move the selection, remove
// a row or ask for its menu go on to the list instead of scrolling, and a change of focus is
// told, for the selected row to show it.
class RowsArea : public QScrollArea {
  public:
    RowsArea(std::function<void()> focusChanged, QWidget* parent)
        : QScrollArea(parent), focusChanged_(std::move(focusChanged)) {}

  protected:
    // An ignored key event travels to the parent widget, here the list, whose keyPressEvent() acts
    // on it. Page Up and Page Down are not named, so they still scroll.
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Delete:
            case Qt::Key_F10:
                event->ignore();
                return;
            default:
                QScrollArea::keyPressEvent(event);
        }
    }
    // In both focus events hasFocus() already gives the new state, which is what the callback
    // reads.
    void focusInEvent(QFocusEvent* event) override {
        QScrollArea::focusInEvent(event);
        focusChanged_();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QScrollArea::focusOutEvent(event);
        focusChanged_();
    }

  private:
    std::function<void()> focusChanged_;
};

}  // namespace

KZLeftSideListView::KZLeftSideListView(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setFixedWidth(static_cast<int>(options_.width.value_or(defaultWidth)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search"));
    search_->setClearButtonEnabled(true);
    search_->addAction(QIcon(kzSymbolPixmap("magnifyingglass", 24, secondaryText(palette()))),
                       QLineEdit::LeadingPosition);
    search_->setVisible(options_.showSearch);
    // Fires for typed text, for clear() and for setSearchText() alike, so no caller has to refresh
    // the rows itself.
    connect(search_, &QLineEdit::textChanged, this, [this] { showRows(); });
    column->addWidget(search_);

    scroll_ = new RowsArea([this] { updateSelection(); }, this);
    QScrollArea* scroll = scroll_;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows' one stop, after the search field; the selected row shows the focus.
    scroll->setFocusPolicy(Qt::StrongFocus);
    auto* rowsBox = new QWidget;
    rows_ = new QVBoxLayout(rowsBox);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(1);
    emptyHint_ = new CaptionGrayText(options_.emptyHint);
    emptyHint_->setWordWrap(true);
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setContentsMargins(8, 12, 8, 0);
    emptyHint_->setVisible(!options_.emptyHint.isEmpty());
    // showRows() inserts rows by index from 0, so the hint and the stretch stay behind them. The
    // stretch takes the spare height and keeps a short list at the top.
    rows_->addWidget(emptyHint_);
    rows_->addStretch();
    // The area takes ownership of rowsBox. Its layout is in place by now, which the area needs to
    // size it.
    scroll->setWidget(rowsBox);
    column->addWidget(scroll, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 0, 2, 0);
    bar->setSpacing(2);
    auto* add = new KZSystemImageButton("plus", std::nullopt, KZButton::Size::small,
                                        [this] { emit addItemRequested(); });
    add->setToolTip(options_.addString);
    add->setAccessibleName(options_.addString);
    add_ = add;
    auto* remove = new KZSystemImageButton("minus", std::nullopt, KZButton::Size::small,
                                           [this] { requestRemoval(); });
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setAccessibleName(QStringLiteral("Remove"));
    remove_ = remove;
    bar->addWidget(add_);
    bar->addWidget(remove_);
    bar->addStretch();
    for (const CustomButton& custom : options_.customButtonList) {
        auto* button = new KZSystemImageButton(
            custom.iconName, std::nullopt,
            custom.small ? KZButton::Size::small : KZButton::Size::normal, custom.action);
        if (!custom.text.isEmpty()) {
            button->setText(custom.text);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        button->setToolTip(custom.description);
        button->setAccessibleName(custom.description);
        // Pushed in the order of customButtonList, so an index into one is an index into the
        // other.
        customButtons_.push_back(button);
        bar->addWidget(button);
    }
    column->addLayout(bar);
    // Needs scroll_ and remove_, so it comes last; with no rows yet it starts the remove button
    // disabled.
    updateSelection();
}

void KZLeftSideListView::setList(std::vector<KZLeftSideItem> list) {
    list_ = std::move(list);
    emptyHint_->setVisible(list_.empty() && !options_.emptyHint.isEmpty());
    std::vector<const KZLeftSideItem*> shown;
    for (const KZLeftSideItem& item : list_) {
        if (passesFilters(item)) {
            shown.push_back(&item);
        }
    }
    // The four-iterator form also compares lengths. Equal ids in equal order mean no row has to be
    // made, moved or hidden, and the selection marks still hold. An item renamed so that it no
    // longer matches the search drops out of `shown` and takes the full path.
    const bool sameRows = std::equal(shown.begin(), shown.end(), rowViews_.begin(), rowViews_.end(),
                                     [](const KZLeftSideItem* item, const KZLeftSideRowView* row) {
                                         return item->id == row->item().id;
                                     });
    if (!sameRows) {
        showRows();
        return;
    }
    // Only visible rows are updated here. A filtered-out row keeps its old item until the next
    // showRows(), which updates it or discards it.
    for (std::size_t index = 0; index < shown.size(); ++index) {
        rowViews_[index]->setItem(*shown[index]);
    }
}

void KZLeftSideListView::setSelectedItemId(std::optional<std::string> id) {
    selectedItemId_ = std::move(id);
    updateSelection();
}

void KZLeftSideListView::setShowHidden(bool showHidden) {
    if (options_.showHidden != showHidden) {
        options_.showHidden = showHidden;
        showRows();
    }
}

QString KZLeftSideListView::searchText() const {
    return search_->text();
}

// Qt emits textChanged only when the text differs, so setting the same text again does not rebuild
// the rows.
void KZLeftSideListView::setSearchText(const QString& text) {
    search_->setText(text);
}

std::vector<std::string> KZLeftSideListView::shownItemIds() const {
    std::vector<std::string> ids;
    for (const KZLeftSideRowView* row : rowViews_) {
        ids.push_back(row->item().id);
    }
    return ids;
}

// Looks through the shown rows only, so other methods also use a null result to learn that a
// filter hides the item. If ids repeat, the topmost row wins.
KZLeftSideRowView* KZLeftSideListView::rowView(const std::string& id) const {
    const auto found =
        std::find_if(rowViews_.begin(), rowViews_.end(),
                     [&id](const KZLeftSideRowView* row) { return row->item().id == id; });
    return found == rowViews_.end() ? nullptr : *found;
}

KZSystemImageButton* KZLeftSideListView::customButton(std::size_t index) const {
    return index < customButtons_.size() ? customButtons_[index] : nullptr;
}

void KZLeftSideListView::setCustomButton(std::size_t index, const QString& iconName,
                                         const QString& description) {
    if (KZSystemImageButton* button = customButton(index)) {
        button->setSymbol(iconName);
        button->setToolTip(description);
        button->setAccessibleName(description);
    }
}

void KZLeftSideListView::keyPressEvent(QKeyEvent* event) {
    // Keys the search field does not use also arrive here; while it has the focus they must not
    // move the selection or remove a row.
    if (search_->hasFocus()) {
        if (event->key() == Qt::Key_Escape && !search_->text().isEmpty()) {
            // Returning without ignoring the event keeps this Escape from the window; a second
            // one, with the field now empty, passes on.
            search_->clear();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    // The modifiers must be Shift alone: plain F10 falls through to the default case and on to the
    // parent.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        requestSelectedRowMenu();
        return;
    }
    const int rows = static_cast<int>(rowViews_.size());
    switch (event->key()) {
        case Qt::Key_Delete:
            requestRemoval();
            return;
        case Qt::Key_Up:
            moveSelection(-1);
            return;
        case Qt::Key_Down:
            moveSelection(1);
            return;
        case Qt::Key_Home:
            // A step as long as the list reaches the end from anywhere once clamped: with 5 rows,
            // Home from index 4 gives -1, so 0, and End from index 0 gives 5, so 4.
            moveSelection(-rows);
            return;
        case Qt::Key_End:
            moveSelection(rows);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void KZLeftSideListView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    scroll_->setFocus(event->reason());
}

void KZLeftSideListView::contextMenuEvent(QContextMenuEvent* event) {
    // A right click on a row is the row's own; the Menu key comes here, to the focused list.
    if (event->reason() == QContextMenuEvent::Keyboard && !search_->hasFocus()) {
        requestSelectedRowMenu();
        return;
    }
    QWidget::contextMenuEvent(event);
}

void KZLeftSideListView::requestSelectedRowMenu() {
    KZLeftSideRowView* row = selectedItemId_ ? rowView(*selectedItemId_) : nullptr;
    if (row == nullptr) {
        return;
    }
    // Scrolling comes first, because it moves the row and the menu's position is taken from where
    // the row ends up. For a row 180 wide and 30 high that is 60 across, at its bottom edge.
    scroll_->ensureWidgetVisible(row);
    emit rowMenuRequested(row->item().id,
                          row->mapToGlobal(QPoint(row->width() / 3, row->height())));
}

void KZLeftSideListView::moveSelection(int step) {
    if (rowViews_.empty()) {
        return;
    }
    const auto selected =
        std::find_if(rowViews_.begin(), rowViews_.end(), [this](const KZLeftSideRowView* row) {
            return selectedItemId_ && row->item().id == *selectedItemId_;
        });
    const int last = static_cast<int>(rowViews_.size()) - 1;
    // With nothing selected, or the selected row filtered out, the start lies just outside the
    // list: -1 going down, so Down lands on 0, and last + 1 going up, so Up lands on the last row.
    const int from = selected != rowViews_.end() ? static_cast<int>(selected - rowViews_.begin())
                                                 : (step > 0 ? -1 : last + 1);
    KZLeftSideRowView* row = rowViews_[static_cast<std::size_t>(std::clamp(from + step, 0, last))];
    // At either end the clamped row is the one already selected; chooseRow() then sends no signal,
    // but the row is still scrolled into view.
    chooseRow(row->item().id);
    scroll_->ensureWidgetVisible(row);
}

bool KZLeftSideListView::passesFilters(const KZLeftSideItem& item) const {
    if (item.hidden && !options_.showHidden) {
        return false;
    }
    // Surrounding blanks are dropped, so a search of blanks alone filters nothing. The match is
    // against searchString, which need not be the name.
    const QString search = search_->text().trimmed();
    return search.isEmpty() ||
           QString::fromStdString(item.searchString).contains(search, Qt::CaseInsensitive);
}

void KZLeftSideListView::showRows() {
    // The rows made so far, by id; what is left of them at the end shows no item any more.
    std::multimap<std::string, KZLeftSideRowView*> gone;
    gone.swap(rowsById_);
    std::vector<KZLeftSideRowView*> shown;
    int position = 0;
    for (const KZLeftSideItem& item : list_) {
        const bool passes = passesFilters(item);
        // Takes one row out per item, so items sharing an id each get a row of their own, in their
        // earlier order. An item that has no row and fails the filters gets none until it passes.
        auto kept = gone.extract(item.id);
        if (kept.empty() && !passes) {
            continue;
        }
        // Noted before the node is moved back into rowsById_, which leaves `kept` empty.
        const bool made = kept.empty();
        KZLeftSideRowView* row = made ? makeRow(item) : kept.mapped();
        if (made) {
            rowsById_.emplace(item.id, row);
        } else {
            row->setItem(item);
            rowsById_.insert(std::move(kept));
        }
        // Positions before this one are settled, so a kept row sits here or further down, and only
        // a misplaced one moves. Going from A B C to C A B lifts C to 0 and finds A and B in
        // place.
        if (const QLayoutItem* at = rows_->itemAt(position); made || at->widget() != row) {
            if (!made) {
                rows_->removeWidget(row);
            }
            rows_->insertWidget(position, row);
        }
        ++position;
        // isHidden() tells the row's own state; isVisible() would also be false while the window
        // is not shown. A new row starts hidden and is shown here.
        if (row->isHidden() == passes) {
            row->setVisible(passes);
        }
        if (passes) {
            shown.push_back(row);
        }
    }
    for (const auto& [id, row] : gone) {
        rows_->removeWidget(row);
        row->hide();
        // A listener may call setList() while this very row is still sending its signal, so the
        // row is hidden now and destroyed once control is back in the event loop.
        row->deleteLater();
    }
    // Compares the widgets and their order: a reordering counts as a change, new contents in the
    // same rows do not. The signal goes out last, when rowViews_ and the remove button are up to
    // date.
    const bool changed = shown != rowViews_;
    rowViews_ = std::move(shown);
    updateSelection();
    if (changed) {
        emit shownItemsChanged();
    }
}

KZLeftSideRowView* KZLeftSideListView::makeRow(const KZLeftSideItem& item) {
    const KZLeftSideRowView::Look look{toQColor(options_.selectionColor),
                                       options_.cellOverridesColor, options_.useOverrideForIcon,
                                       options_.showIcon};
    // Made without a parent; showRows() puts it into the layout, which gives it one.
    auto* row = new KZLeftSideRowView(item, look);
    connect(row, &KZLeftSideRowView::clicked, this, &KZLeftSideListView::chooseRow);
    connect(row, &KZLeftSideRowView::filesDropped, this, &KZLeftSideListView::filesDropped);
    connect(row, &KZLeftSideRowView::menuRequested, this, &KZLeftSideListView::rowMenuRequested);
    return row;
}

// Touches only shown rows. A filtered-out row may keep an old mark, which is corrected when
// showRows() brings it back and ends here.
void KZLeftSideListView::updateSelection() {
    bool selectionShown = false;
    for (KZLeftSideRowView* row : rowViews_) {
        const bool selected = selectedItemId_ && row->item().id == *selectedItemId_;
        row->setSelected(selected);
        row->setFocusShown(selected && scroll_->hasFocus());
        selectionShown = selectionShown || selected;
    }
    remove_->setEnabled(selectionShown);
}

void KZLeftSideListView::chooseRow(const std::string& id) {
    // Comes before the early return, so a click on the row already selected still moves the
    // keyboard focus from the search field to the rows.
    if (!scroll_->hasFocus()) {
        scroll_->setFocus(Qt::MouseFocusReason);
    }
    if (selectedItemId_ == id) {
        return;
    }
    selectedItemId_ = id;
    updateSelection();
    emit selectedItemIdChanged(selectedItemId_);
}

void KZLeftSideListView::requestRemoval() {
    // The Delete key gets here even when the button is disabled, so the test is repeated. A
    // selected item that a filter hides is not offered for removal.
    if (selectedItemId_ && rowView(*selectedItemId_) != nullptr) {
        emit removeItemRequested(*selectedItemId_);
    }
}

}  // namespace vistrel
