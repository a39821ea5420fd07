/*
 * Builds small layout aids: fixed gaps, wrappers that centre content or push it to one edge, and
 * size setters. The wrappers share one pattern, a box with a bare horizontal row in which
 * stretches take up the spare space around the content.
 */
#include "vistrel/kz_layout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vistrel {

KZVSpacer::KZVSpacer(int height, QWidget* parent) : QWidget(parent) {
    setFixedHeight(height);
    // Only the height is fixed; the width may grow with the layout.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

KZHSpacer::KZHSpacer(int width, QWidget* parent) : QWidget(parent) {
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}

namespace {

// A wrapper whose layout has no margins and no spacing.
template <class Layout>
QWidget* wrapper(Layout*& layout) {
    auto* box = new QWidget;
    layout = new Layout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return box;
}

}  // namespace

QWidget* kzCenter(QWidget* content, KZCenter::Direction direction) {
    QHBoxLayout* row = nullptr;
    QWidget* box = wrapper(row);
    // Each flag is ruled out only by the opposite direction, so `both` sets the two of them.
    const bool horizontal = direction != KZCenter::Direction::vertical;
    const bool vertical = direction != KZCenter::Direction::horizontal;
    if (horizontal) {
        row->addStretch();
    }
    if (vertical) {
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch();
        column->addWidget(content);
        column->addStretch();
        // A widget in a layout that has no parent yet is not reparented; adding the column to the
        // row is what makes `content` a child of the box.
        row->addLayout(column);
    } else {
        row->addWidget(content);
    }
    if (horizontal) {
        row->addStretch();
    }
    return box;
}

QWidget* kzCentered(QWidget* content) {
    return kzCenter(content, KZCenter::Direction::horizontal);
}

namespace {

QWidget* edgeObject(QWidget* content, std::optional<int> columnWidth, bool leading) {
    QHBoxLayout* row = nullptr;
    QWidget* box = wrapper(row);
    // A row follows the layout direction, so in a right-to-left interface the leading edge is on
    // the right.
    if (!leading) {
        row->addStretch();
    }
    row->addWidget(content);
    if (leading) {
        row->addStretch();
    }
    if (columnWidth) {
        // The width is fixed on the box, not on the content: content that keeps to 60 pixels in a
        // column of 100 leaves 40 for the stretch.
        box->setFixedWidth(*columnWidth);
    }
    return box;
}

}  // namespace

QWidget* leftObject(QWidget* content, std::optional<int> width) {
    return edgeObject(content, width, true);
}

QWidget* rightObject(QWidget* content, std::optional<int> width) {
    return edgeObject(content, width, false);
}

void width(QWidget* widget, int width) {
    widget->setFixedWidth(width);
}

void height(QWidget* widget, int height) {
    widget->setFixedHeight(height);
}

void rect(QWidget* widget, int width, int height) {
    widget->setFixedSize(width, height);
}

void rectMin(QWidget* widget, int width, int minHeight) {
    widget->setFixedWidth(width);
    widget->setMinimumHeight(minHeight);
}

void side(QWidget* widget, int side) {
    widget->setFixedSize(side, side);
}

}  // namespace vistrel
