/*
 * Builds the about dialog as one vertical column and opens it without blocking. The dialog's
 * constructor does all the layout, leaving out the picture when there is none; KZAboutView::show
 * adds the lifetime rule, so a dialog constructed directly does not delete itself on closing.
 */
#include "vistrel/kz_about_view.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "vistrel/kz_style.h"

namespace vistrel {

namespace {

constexpr int kImageSide = 96;

// The label starts without a parent; adding it to the dialog's layout gives it one, which then
// deletes it.
QLabel* centredLabel(const QString& text, KZFontStyle style) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    kzSetFont(label, style);
    return label;
}

}  // namespace

KZAboutDialog::KZAboutDialog(const QString& appName, const QPixmap& image,
                             const QStringList& textList, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("About %1").arg(appName));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    if (!image.isNull()) {
        auto* picture = new QLabel;
        // Fits the picture in the square without distortion: 200x100 becomes 96x48, and smaller
        // pictures are enlarged.
        picture->setPixmap(
            image.scaled(kImageSide, kImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture->setAlignment(Qt::AlignCenter);
        layout->addWidget(picture);
    }
    layout->addWidget(centredLabel(appName, KZFontStyle::title));
    for (const QString& line : textList) {
        layout->addWidget(centredLabel(line, KZFontStyle::caption));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so the box emits rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &KZAboutDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

KZAboutDialog* KZAboutView::show(const QString& appName, const QPixmap& image,
                                 const QStringList& textList, QWidget* parent) {
    auto* dialog = new KZAboutDialog(appName, image, textList, parent);
    // The returned pointer dangles once the user closes the dialog; a caller that keeps it needs a
    // QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

}  // namespace vistrel
