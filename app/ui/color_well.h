#pragma once

#include <QColor>
#include <QColorDialog>
#include <QPointer>
#include <QToolButton>

// A titled colour swatch: a click opens the colour dialog (opacity included) without blocking,
// and every colour the user picks there is reported at once.
class ColorWell : public QToolButton {
    Q_OBJECT
  public:
    explicit ColorWell(const QString& title, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    // Shows another colour, silently.
    void setColor(const QColor& color);
    // The open colour dialog; null when closed.
    QColorDialog* dialog() const { return dialog_; }

  signals:
    void colorPicked(const QColor& color);

  private:
    void openDialog();

    QColor color_;
    QPointer<QColorDialog> dialog_;
};
