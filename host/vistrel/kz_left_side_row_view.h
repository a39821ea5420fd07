#pragma once

#include <vector>

#include <QColor>
#include <QWidget>

class QPainter;

#include "vistrel/kz_left_side_item.h"

namespace vistrel {

// One row of KZLeftSideListView: a colour dot or the item's picture, its name (unless the
// picture stands alone), a favourite star and a trailing note. It takes drops of files. Its
// tooltip tells the name, the item's folder (KZLeftSideItemable::kzFolderPath) and description,
// one a line: "Site\n/srv/www".
class KZLeftSideRowView : public QWidget {
    Q_OBJECT
  public:
    struct Look {
        QColor selectionColor;
        // A selected row is lit in the item's own colour instead of selectionColor.
        bool cellOverridesColor = false;
        // The item's symbol icon is drawn in the item's colour.
        bool useOverrideForIcon = false;
        bool showIcon = true;
    };

    KZLeftSideRowView(KZLeftSideItem item, Look look, QWidget* parent = nullptr);

    const KZLeftSideItem& item() const { return item_; }
    // Shows `item` in place of the one shown (same id or not); repaints only when it differs.
    void setItem(KZLeftSideItem item);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Whether the row shows the list's keyboard focus (a ring in the highlight colour).
    bool showsFocus() const { return focusShown_; }
    void setFocusShown(bool shown);
    bool isDropHovering() const { return dropHovering_; }

    // The item's picture fitting a square of `side` device-independent pixels, drawn at the
    // row's device pixel ratio (sharp on a 2× screen); null when the item has none.
    QPixmap picture(int side) const;

    QSize sizeHint() const override;

    // What the row's cell is filled with: the window, or the selection colour over it.
    QColor cellFill() const;
    // The colour the name is painted in: the text colour, greyed for a hidden item, made
    // readable (minimumTextContrast) on cellFill() whether the row is selected or not.
    QColor nameColor() const;

  signals:
    void clicked(const std::string& id);
    // The row's context menu was asked for (right click or the menu key), at `globalPosition`.
    void menuRequested(const std::string& id, const QPoint& globalPosition);
    void filesDropped(const std::string& id, const std::vector<corvella::FileUrl>& urls);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void setTexts();
    void paintProgress(QPainter& painter, const QRectF& cell) const;

    KZLeftSideItem item_;
    Look look_;
    bool selected_ = false;
    bool focusShown_ = false;
    bool dropHovering_ = false;
};

}  // namespace vistrel
