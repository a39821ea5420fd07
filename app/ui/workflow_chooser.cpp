/*
 * Shows the workflows in a list and reports the picked one's id through the setup's callback. Run,
 * a double click, Cancel and closing the window all end in done, which is therefore the one place
 * that answers.
 */
#include "ui/workflow_chooser.h"

#include <utility>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/batch_result.h"
#include "engine/batch_texts.h"

WorkflowChooser::WorkflowChooser(Setup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), list_(new QListWidget), run_(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Run Which Workflow?"));
    auto* column = new QVBoxLayout(this);
    auto* prompt = new QLabel(
        QString::fromStdString("Choose the workflow that runs on the " +
                               filesText(static_cast<std::int64_t>(setup_.fileCount)) + ":"));
    prompt->setWordWrap(true);
    column->addWidget(prompt);
    for (const Choice& choice : setup_.workflows) {
        auto* item =
            new QListWidgetItem(QString::fromStdString(batch_texts::printable(choice.name)), list_);
        // The id travels with the row, so workflows of the same name stay distinct.
        item->setData(Qt::UserRole, QString::fromStdString(choice.id));
    }
    list_->setCurrentRow(0);
    column->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    run_ = buttons->addButton(QStringLiteral("Run"), QDialogButtonBox::AcceptRole);
    run_->setDefault(true);
    // With no workflows there is no current row to answer with, which leaves only cancelling.
    run_->setEnabled(!setup_.workflows.empty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    column->addWidget(buttons);
    resize(360, 320);
}

void WorkflowChooser::done(int result) {
    if (!answered_) {
        // Set before the callback runs, so that a callback which closes the dialog again cannot
        // cause a second answer.
        answered_ = true;
        const QListWidgetItem* current = list_->currentItem();
        std::optional<std::string> id;
        if (result == QDialog::Accepted && current != nullptr) {
            id = current->data(Qt::UserRole).toString().toStdString();
        }
        if (setup_.chosen) {
            setup_.chosen(std::move(id));
        }
    }
    // Comes last because it closes the dialog, and closing schedules its deletion.
    QDialog::done(result);
}
