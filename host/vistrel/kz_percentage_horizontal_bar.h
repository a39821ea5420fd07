#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace vistrel {

// A horizontal progress bar `height` pixels high: the fraction filled in `color`, over a faint
// trail of the whole length when `showTrail`, with the percentage text at its right when
// `showPercentage`.
class KZPercentageHorizontalBar : public QWidget {
    Q_OBJECT
  public:
    KZPercentageHorizontalBar(const QColor& color, double percentage, int height, bool showTrail,
                              bool showPercentage, QWidget* parent = nullptr);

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
