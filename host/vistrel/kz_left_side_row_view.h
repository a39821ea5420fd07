#pragma once

#include <vector>

#include <QColor>
#include <QWidget>

#include "vistrel/kz_left_side_item.h"

namespace vistrel {

// One row of KZLeftSideListView: a colour dot or the item's picture, its name (unless the
// picture stands alone), a favourite star and a trailing note. It takes drops of files.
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
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isDropHovering() const { return dropHovering_; }

    QSize sizeHint() const override;

  signals:
    void clicked(const std::string& id);
    void filesDropped(const std::string& id, const std::vector<corvella::FileUrl>& urls);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QPixmap picture(int side) const;

    KZLeftSideItem item_;
    Look look_;
    bool selected_ = false;
    bool dropHovering_ = false;
};

}  // namespace vistrel
