/*
 * Reads and writes numbers in an INI file in the application's config folder. No values are cached
 * in the object: each read or write opens its own QSettings on filePath_, and a write then emits
 * changed().
 */
#include "vistrel/kz_config.h"

#include <cstdio>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace vistrel {

namespace {

// The slash makes the section an INI group: "window" and "width" are stored as width under
// [window].
QString settingsKey(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

}  // namespace

QString KZConfig::defaultFileName() {
    return QStringLiteral("vistrel.ini");
}

KZConfig::KZConfig(const QString& configFileName, MissingNumbers missingNumbers, QObject* parent)
    : QObject(parent),
      filePath_(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                    .filePath(configFileName)),
      missingNumbers_(missingNumbers) {}

std::optional<double> KZConfig::toDouble(const QString& section, const QString& key,
                                         std::optional<double> def) const {
    const QSettings settings(filePath_, QSettings::IniFormat);
    bool isNumber = false;
    // A missing key and a value that is not a number both leave isNumber false, so both end in the
    // default.
    const double value = settings.value(settingsKey(section, key)).toDouble(&isNumber);
    if (isNumber) {
        return value;
    }
    if (missingNumbers_ == MissingNumbers::reported) {
        std::fprintf(stderr, "KZConfig: no number under %s/%s in %s\n", qPrintable(section),
                     qPrintable(key), qPrintable(filePath_));
    }
    return def;
}

// The inner block destroys the QSettings object, which writes its pending change, before changed()
// is emitted. A handler that reads the file then finds the new number.
void KZConfig::setDouble(const QString& section, const QString& key, double value) {
    {
        QSettings settings(filePath_, QSettings::IniFormat);
        settings.setValue(settingsKey(section, key), value);
    }
    emit changed();
}

}  // namespace vistrel
