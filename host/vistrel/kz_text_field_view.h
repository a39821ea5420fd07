#pragma once

#include <functional>
#include <optional>

#include <QWidget>

class QLabel;
class QLineEdit;

namespace vistrel {

// A labelled one-line text field; Return commits.
// Example: KZTextFieldView({.label = "Name:", .labelWidth = 84, .immediate = true}, onCommit).
class KZTextFieldView : public QWidget {
    Q_OBJECT
  public:
    using Commit = std::function<void(const QString&)>;

    struct Setup {
        // Hidden when empty.
        QString label{};
        // The text's pixel size, less one.
        int fontSize = 12;
        QString text{};
        // Fixed widths in pixels; a field without one stretches.
        std::optional<int> labelWidth{};
        std::optional<int> valueWidth{};
        // The label's text sits at its right edge, next to the field.
        bool alignTrailing = false;
        // The text shows as dots.
        bool password = false;
        // Every keystroke is reported; otherwise edits are reported when editing ends.
        bool immediate = false;
    };

    explicit KZTextFieldView(Setup setup, Commit onCommit = {}, QWidget* parent = nullptr);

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
