#pragma once

#include <QLabel>

namespace vistrel {

// A line of secondary text: caption size, grey (readable on the window and on cells).
class CaptionGrayText : public QLabel {
    Q_OBJECT
  public:
    explicit CaptionGrayText(const QString& text, QWidget* parent = nullptr);
};

}  // namespace vistrel
