/*
 * Builds a dialog that asks for a name and hands the confirmed text to a callback. The constructor
 * ties the OK button to the trimmed field text; accept() checks that state again, closes the
 * dialog and then runs the callback. selectName() puts such a dialog on the heap, shows it and
 * returns without waiting for an answer.
 */
#include "vistrel/kz_add_name.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "vistrel/kz_style.h"

namespace vistrel {

KZNamePrompt::KZNamePrompt(const QString& message, const QString& informativeText,
                           const QString& defaultName, Callback newNameCallback, QWidget* parent)
    : QDialog(parent), callback_(std::move(newNameCallback)), field_(new QLineEdit(defaultName)) {
    setWindowTitle(message);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(message);
    kzSetFont(title, KZFontStyle::headline);
    layout->addWidget(title);
    if (!informativeText.isEmpty()) {
        auto* info = new QLabel(informativeText);
        kzSetFont(info, KZFontStyle::caption);
        info->setWordWrap(true);
        layout->addWidget(info);
    }
    field_->selectAll();
    field_->setMinimumWidth(260);
    layout->addWidget(field_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &KZNamePrompt::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &KZNamePrompt::reject);
    // Called once by hand below, since textChanged does not report the text the field already
    // holds: a default name of two spaces trims to nothing and leaves OK off from the start.
    const auto updateOk = [this] { ok_->setEnabled(!name().isEmpty()); };
    connect(field_, &QLineEdit::textChanged, this, updateOk);
    updateOk();
}

QString KZNamePrompt::name() const {
    return field_->text().trimmed();
}

void KZNamePrompt::setName(const QString& name) {
    field_->setText(name);
}

void KZNamePrompt::accept() {
    if (!ok_->isEnabled()) {
        return;
    }
    // The name is read before closing, and the callback runs after it, so the callback may open
    // another window without this modal one in its way.
    const std::string confirmed = name().toStdString();
    QDialog::accept();
    if (callback_) {
        callback_(confirmed);
    }
}

KZNamePrompt* KZAddName::selectName(const QString& message, const QString& informativeText,
                                    const QString& defaultName,
                                    KZNamePrompt::Callback newNameCallback, QWidget* parent) {
    auto* prompt =
        new KZNamePrompt(message, informativeText, defaultName, std::move(newNameCallback), parent);
    // Closing the dialog, by OK or Cancel, also schedules its deletion, so a caller must not keep
    // using the returned pointer after that.
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt->setWindowModality(Qt::ApplicationModal);
    prompt->show();
    return prompt;
}

}  // namespace vistrel
