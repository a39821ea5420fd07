#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "vistrel/kz_style.h"

class QVariantAnimation;

namespace vistrel {

// A titled on/off switch drawn by the kit: a rounded track with a knob, the title beside it.
// KZSwitch and KZSmallSwitch are its sizes. A click or the space key flips it; setOn() sets it
// from the program (a view showing its model) without any signal. Off, its track is offTrack():
// seen against the window and against cells in the light and the dark look alike.
class KZToggle : public QWidget {
    Q_OBJECT
  public:
    using Callback = std::function<void(bool)>;

    // A switch's title, its state at first, and whether the knob slides (else it jumps) when the
    // user flips it. Example: KZSmallSwitch({.title = "And Zip", .isOn = true}, onFlip).
    struct Setup {
        QString title{};
        bool isOn = false;
        bool animate = true;
    };

    bool isOn() const { return on_; }
    // Sets the state silently (no toggled(), no callback).
    void setOn(bool on);
    QString title() const { return title_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  signals:
    // The user flipped the switch; the callback given at construction runs just before.
    void toggled(bool on);

  public:
    // Track size in pixels and the title's text style of one switch size.
    struct Metrics {
        int trackWidth;
        int trackHeight;
        KZFontStyle font;
    };

  protected:
    KZToggle(Setup setup, Metrics metrics, Callback callback, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    // A title cut to the width is told whole in the tooltip.
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void flip();
    void moveKnob(bool animated);
    QRect trackRect() const;
    // Where the title goes, beside the track, and the title as it fits there.
    QRect titleRect() const;
    QString shownTitle() const;

    QString title_;
    bool on_;
    Metrics metrics_;
    bool animate_;
    Callback callback_;
    double knobPosition_;  // 0 off, 1 on; between while animating
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace vistrel
