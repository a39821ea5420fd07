#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>

namespace vistrel {

// The about panel: the picture, the application's name in large type, and the lines of text
// under it, with a Close button.
class KZAboutDialog : public QDialog {
    Q_OBJECT
  public:
    KZAboutDialog(const QString& appName, const QPixmap& image, const QStringList& textList,
                  QWidget* parent = nullptr);
};

struct KZAboutView {
    // Opens the about panel (not blocking) and returns it; it deletes itself when closed.
    static KZAboutDialog* show(const QString& appName, const QPixmap& image,
                               const QStringList& textList, QWidget* parent = nullptr);
};

}  // namespace vistrel
