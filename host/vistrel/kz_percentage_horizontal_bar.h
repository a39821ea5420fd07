#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace vistrel {

// A horizontal progress bar: the fraction filled in its colour.
// Example: KZPercentageHorizontalBar({.color = Qt::red, .percentage = 0.42}) shows "42%".
class KZPercentageHorizontalBar : public QWidget {
    Q_OBJECT
  public:
    struct Setup {
        QColor color{};
        // The fraction shown at first, clamped as by setPercentage().
        double percentage = 0;
        // The bar's height in pixels.
        int height = 4;
        // A faint trail of the whole length under the filled part.
        bool showTrail = true;
        // The percentage as text at the bar's right.
        bool showPercentage = true;
    };

    explicit KZPercentageHorizontalBar(Setup setup, QWidget* parent = nullptr);

    // The fraction shown, within [0, 1].
    double percentage() const { return percentage_; }
    // Sets the fraction, clamped into [0, 1]; NaN counts as 0.
    void setPercentage(double percentage);
    void setColor(const QColor& color);
    // The fraction as whole percent, rounded down ("0%" to "100%").
    QString percentageText() const;

    // `value` clamped into [0, 1], NaN as 0.
    static double clampFraction(double value);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
    double percentage_;
    int barHeight_;
    bool showTrail_;
    bool showPercentage_;
};

}  // namespace vistrel
