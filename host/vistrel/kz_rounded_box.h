#pragma once

#include <optional>

#include <QColor>
#include <QWidget>

#include "vistrel/kz_style.h"

namespace vistrel {

// A container drawing a rounded rectangle behind one content widget, with an optional border.
// The default look is the kit's group: the content on cellBackground(), no border.
// Example: new KZRoundedBox(content, {.radius = 16}).
class KZRoundedBox : public QWidget {
    Q_OBJECT
  public:
    struct Look {
        double radius = 6;
        // Space between the border and the content; none gives the kit's default of 8.
        std::optional<int> padding{};
        // None: cellBackground() of the box's palette.
        std::optional<QColor> backgroundColor{};
        QColor borderColor = Qt::transparent;
        double borderWidth = 0;
    };
    static constexpr int defaultPadding = 8;

    // Takes ownership of `content` (may be null: an empty box).
    explicit KZRoundedBox(QWidget* content, Look look, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // Replaces the content; the previous one is deleted.
    void setContent(QWidget* content);
    const Look& look() const { return look_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Look look_;
    QWidget* content_ = nullptr;
};

}  // namespace vistrel
