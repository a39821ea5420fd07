#pragma once

#include <QLabel>
#include <QString>

namespace vistrel {

// A label that shows as much of each line of its text as fits its width, cut with "…" where a
// word would be cut, and tells the whole text in its tooltip while cut. Layouts may make it as
// narrow as they need: its text never sets the width of a window.
//   label.setFullText("Website Assets for the Spring Campaign"); at 120 px: "Website Assets f…"
class KZElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit KZElidedLabel(QWidget* parent = nullptr);

    // The text to show, whole when it fits.
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void elide();

    QString full_;
};

}  // namespace vistrel
