#pragma once

#include <optional>

#include <QObject>
#include <QString>

namespace vistrel {

// The kit's small settings object: numbers under a section and a key, kept in an INI file of
// its own in the application's XDG config folder (QStandardPaths::AppConfigLocation).
class KZConfig : public QObject {
    Q_OBJECT
  public:
    // The file name used when the application names none: "vistrel.ini".
    static QString defaultFileName();

    // Whether a read that finds something other than a number under its key says so on standard
    // error (a key with nothing stored yet is told by no line).
    enum class MissingNumbers { unreported, reported };

    // Settings in `configFileName` inside the config folder.
    // Example: KZConfig(KZConfig::defaultFileName(), KZConfig::MissingNumbers::reported).
    KZConfig(const QString& configFileName, MissingNumbers missingNumbers,
             QObject* parent = nullptr);

    // The number under `section`/`key`; `def` when there is none or it is not a number:
    //   toDouble("mainWindow", "leftSideW", 200.0) == 200.0 on a first start, silently.
    std::optional<double> toDouble(const QString& section, const QString& key,
                                   std::optional<double> def = std::nullopt) const;
    // Stores a number and announces the change.
    void setDouble(const QString& section, const QString& key, double value);
    // The settings file's absolute path.
    QString filePath() const { return filePath_; }

  signals:
    void changed();

  private:
    QString filePath_;
    MissingNumbers missingNumbers_;
};

}  // namespace vistrel
