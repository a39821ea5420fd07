/*
 * Pairs a label with a line edit and passes the user's edits on as signals. The setup decides
 * once, at construction, whether textEdited follows every keystroke or the end of editing. Return
 * goes to the callback first, then to committed.
 */
#include "vistrel/kz_text_field_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace vistrel {

KZTextFieldView::KZTextFieldView(Setup setup, Commit onCommit, QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(setup.label, this)),
      field_(new QLineEdit(setup.text, this)) {
    // `this->` is needed: a plain font() here would name the variable being declared.
    QFont font = this->font();
    font.setPixelSize(setup.fontSize + 1);
    setFont(font);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    label_->setAlignment(Qt::AlignVCenter | (setup.alignTrailing ? Qt::AlignRight : Qt::AlignLeft));
    label_->setVisible(!setup.label.isEmpty());
    if (setup.labelWidth) {
        label_->setFixedWidth(*setup.labelWidth);
    }
    if (setup.valueWidth) {
        field_->setFixedWidth(*setup.valueWidth);
    }
    field_->setEchoMode(setup.password ? QLineEdit::Password : QLineEdit::Normal);
    layout->addWidget(label_);
    // A field of fixed width gets no stretch; otherwise it takes the space the label leaves.
    layout->addWidget(field_, setup.valueWidth ? 0 : 1);

    if (setup.immediate) {
        // QLineEdit's textEdited ignores changes made by setText(), which keeps the setter below
        // silent.
        connect(field_, &QLineEdit::textEdited, this, &KZTextFieldView::textEdited);
    } else {
        connect(field_, &QLineEdit::editingFinished, this,
                [this] { emit textEdited(field_->text()); });
    }
    connect(field_, &QLineEdit::returnPressed, this, [this, onCommit = std::move(onCommit)] {
        if (onCommit) {
            onCommit(field_->text());
        }
        emit committed(field_->text());
    });
}

QString KZTextFieldView::text() const {
    return field_->text();
}

void KZTextFieldView::setText(const QString& text) {
    // QLineEdit::setText() moves the cursor to the end even for equal text, hence the check.
    if (field_->text() != text) {
        field_->setText(text);
    }
}

}  // namespace vistrel
