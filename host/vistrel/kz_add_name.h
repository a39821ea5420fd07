#pragma once

#include <functional>
#include <string>

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vistrel {

// The name prompt's dialog: a message, an informative line, a name field and Cancel / OK. OK is
// enabled only while the name holds more than spaces.
class KZNamePrompt : public QDialog {
    Q_OBJECT
  public:
    using Callback = std::function<void(const std::string&)>;

    KZNamePrompt(const QString& message, const QString& informativeText, const QString& defaultName,
                 Callback newNameCallback, QWidget* parent = nullptr);

    QString name() const;
    void setName(const QString& name);
    QLineEdit* nameField() const { return field_; }
    QPushButton* okButton() const { return ok_; }

    // Confirms: the callback gets the name without surrounding spaces. Ignored while OK is off.
    void accept() override;

  private:
    Callback callback_;
    QLineEdit* field_;
    QPushButton* ok_;
};

struct KZAddName {
    // Opens the prompt, modal to the application, and returns at once with it; the callback
    // runs when the user confirms a name. The dialog deletes itself when closed.
    static KZNamePrompt* selectName(const QString& message, const QString& informativeText,
                                    const QString& defaultName,
                                    KZNamePrompt::Callback newNameCallback,
                                    QWidget* parent = nullptr);
};

}  // namespace vistrel
