#pragma once

#include <functional>
#include <optional>

#include <QWidget>

class QLabel;
class QLineEdit;

namespace vistrel {

// A labelled one-line text field. The label takes `labelWidth` pixels when given and the field
// `valueWidth` pixels when given (else it stretches). `immediate` reports every keystroke;
// otherwise edits are reported when editing ends. Return commits.
class KZTextFieldView : public QWidget {
    Q_OBJECT
  public:
    using Commit = std::function<void(const QString&)>;

    KZTextFieldView(const QString& label, int fontSize, const QString& text,
                    std::optional<int> labelWidth, std::optional<int> valueWidth,
                    bool alignTrailing, bool rounded, bool password, bool immediate,
                    Commit onCommit, QWidget* parent = nullptr);

    QString text() const;
    // Sets the text silently (no signal), keeping the cursor when the text is unchanged.
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return field_; }

  signals:
    // The user changed the text (each keystroke when immediate, else when editing ends).
    void textEdited(const QString& text);
    // The user pressed Return; `onCommit` runs just before.
    void committed(const QString& text);

  private:
    QLabel* label_;
    QLineEdit* field_;
};

}  // namespace vistrel
