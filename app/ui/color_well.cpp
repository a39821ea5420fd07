/*
 * Paints a colour as a small swatch icon on a tool button and lets the user change it in a colour
 * dialog. The button and the dialog both go through setColor, but colorPicked is emitted just for
 * changes made in the dialog, so code that sets the colour does not hear it back.
 */
#include "ui/color_well.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int swatchWidth = 28;
constexpr int swatchHeight = 14;

QIcon swatch(const QColor& color) {
    QPixmap pixmap(swatchWidth, swatchHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 110), 1));
    painter.setBrush(color);
    // The half-pixel inset keeps the 1-pixel outline inside the pixmap: 28 wide gives 0.5 to 27.5.
    painter.drawRoundedRect(QRectF(0.5, 0.5, swatchWidth - 1, swatchHeight - 1), 3, 3);
    return QIcon(pixmap);
}

}  // namespace

ColorWell::ColorWell(const QString& title, QWidget* parent) : QToolButton(parent) {
    setText(title);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setLayoutDirection(Qt::RightToLeft);
    setAutoRaise(true);
    setIconSize(QSize(swatchWidth, swatchHeight));
    // The default QColor is invalid and so differs from white; this call passes the equality check
    // and draws the first icon.
    setColor(Qt::white);
    connect(this, &QToolButton::clicked, this, [this] { openDialog(); });
}

void ColorWell::setColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    setIcon(swatch(color));
}

void ColorWell::openDialog() {
    if (dialog_ != nullptr) {
        dialog_->raise();
        return;
    }
    auto* dialog = new QColorDialog(color_, this);
    dialog_ = dialog;
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& picked) {
        setColor(picked);
        emit colorPicked(picked);
    });
    // Cancel takes back the colours tried in the dialog.
    connect(dialog, &QDialog::rejected, this, [this, original = color_] {
        // `original` was copied when the dialog opened, so an untouched dialog reports nothing on
        // Cancel.
        if (color_ != original) {
            setColor(original);
            emit colorPicked(original);
        }
    });
    dialog->open();
}
