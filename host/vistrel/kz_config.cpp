/*
 * Keeps numbers in an INI file, opening QSettings on it anew for each read or write. The object
 * itself holds only the path and the reporting choice, so a number stored through another KZConfig
 * on the same file is seen by the next read.
 */
#include "vistrel/kz_config.h"

#include <cstdio>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace vistrel {

namespace {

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
    const QVariant stored = settings.value(settingsKey(section, key));
    bool isNumber = false;
    const double value = stored.toDouble(&isNumber);
    // An INI file may hand a number back as text, so the conversion decides, not the stored type.
    if (isNumber) {
        return value;
    }
    // A value not stored yet (a first start) is the default's to give, and no fault.
    if (stored.isValid() && missingNumbers_ == MissingNumbers::reported) {
        std::fprintf(stderr, "KZConfig: no number under %s/%s in %s\n", qPrintable(section),
                     qPrintable(key), qPrintable(filePath_));
    }
    return def;
}

void KZConfig::setDouble(const QString& section, const QString& key, double value) {
    {
        // The block ends the settings object before the signal goes out: its destructor writes
        // pending changes, so a slot finds the new number in the file.
        QSettings settings(filePath_, QSettings::IniFormat);
        settings.setValue(settingsKey(section, key), value);
    }
    emit changed();
}

}  // namespace vistrel
