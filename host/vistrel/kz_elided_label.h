#pragma once

#include <QLabel>
#include <QString>

namespace vistrel {

// A label that shows as much of each line of its text as fits its width, cut with "…" where a
// word would be cut (at the end, or in the middle where the end matters too, as in a folder's
// name), and tells the whole text in its tooltip while cut. A line is shown whole whenever its
// width, fractions of a pixel included, fits; its size hint is that whole width rounded up.
// Layouts may make it as narrow as they need: its text never sets the width of a window.
//   label.setFullText("Website Assets for the Spring Campaign"); at 120 px: "Website Assets f…"
//   with setElideMode(Qt::ElideMiddle):                             "Website…Campaign"
class KZElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit KZElidedLabel(QWidget* parent = nullptr);

    // The text to show, whole when it fits.
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    // Where a line too wide is cut: Qt::ElideRight (the default) or Qt::ElideMiddle.
    void setElideMode(Qt::TextElideMode mode);
    // Whether a line cut at its end keeps a trailing note in parentheses whole (elidedName): a
    // workflow's name, whose " (copy)" tells a copy from its original.
    enum class TrailingNote { cut, kept };
    void setTrailingNote(TrailingNote note);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void elide();

    QString full_;
    Qt::TextElideMode mode_ = Qt::ElideRight;
    TrailingNote note_ = TrailingNote::cut;
};

}  // namespace vistrel
