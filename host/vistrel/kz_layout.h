#pragma once

#include <optional>

#include <QWidget>

namespace vistrel {

// A fixed vertical gap of `height` pixels in a layout.
class KZVSpacer : public QWidget {
    Q_OBJECT
  public:
    explicit KZVSpacer(int height, QWidget* parent = nullptr);
};

// A fixed horizontal gap of `width` pixels in a layout.
class KZHSpacer : public QWidget {
    Q_OBJECT
  public:
    explicit KZHSpacer(int width, QWidget* parent = nullptr);
};

struct KZCenter {
    enum class Direction { horizontal, vertical, both };
};

// The helpers below wrap `content` in a new widget (which takes ownership of it) and return the
// wrapper, to be put in a layout in its place.

// Centres `content` with flexible space on both sides in the given directions.
QWidget* kzCenter(QWidget* content, KZCenter::Direction direction);
// Centres `content` horizontally.
QWidget* kzCentered(QWidget* content);
// Puts `content` at the leading edge: in a column of `width` pixels when given, else followed
// by flexible space.
QWidget* leftObject(QWidget* content, std::optional<int> width = std::nullopt);
// Puts `content` at the trailing edge: in a column of `width` pixels when given, else after
// flexible space.
QWidget* rightObject(QWidget* content, std::optional<int> width = std::nullopt);

// Size helpers acting on the widget itself. Inside a QWidget subclass call them qualified
// (vistrel::width(...)): QWidget's own members of these names hide them.
void width(QWidget* widget, int width);
void height(QWidget* widget, int height);
void rect(QWidget* widget, int width, int height);
// A fixed width and a minimum height.
void rectMin(QWidget* widget, int width, int minHeight);
// A square of `side` pixels.
void side(QWidget* widget, int side);

}  // namespace vistrel
