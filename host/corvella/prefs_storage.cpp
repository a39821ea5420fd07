#include "corvella/prefs_storage.h"

#include <stdexcept>

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace corvella {

namespace {

constexpr const char* fileName = "brevand.ini";

void refuseEncryption(bool encrypted) {
    if (encrypted) {
        throw std::invalid_argument(
            "encrypted preferences are not supported: values are always stored as plain text");
    }
}

QString configFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

}  // namespace

struct KZPrefsStorage::Settings {
    // Atomic sync: QSettings writes a temporary file beside the INI file and renames it over.
    Settings() : ini(configFolder() + "/" + fileName, QSettings::IniFormat) {
        ini.setAtomicSyncRequired(true);
    }
    QSettings ini;
};

KZPrefsStorage::KZPrefsStorage() : settings_(std::make_unique<Settings>()) {}

KZPrefsStorage::~KZPrefsStorage() {
    settings_->ini.sync();
}

bool KZPrefsStorage::contains(const std::string& key) const {
    return settings_->ini.contains(QString::fromStdString(key));
}

std::string KZPrefsStorage::getValueString(const std::string& key, const std::string& defaultValue,
                                           bool isEncrypted) const {
    refuseEncryption(isEncrypted);
    const QVariant value = settings_->ini.value(QString::fromStdString(key));
    if (!value.isValid()) {
        return defaultValue;
    }
    // An INI line edited by hand with unquoted commas reads back as a list.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(',').toStdString();
    }
    return value.toString().toStdString();
}

void KZPrefsStorage::setValueString(const std::string& key, const std::string& value,
                                    bool encrypt) {
    refuseEncryption(encrypt);
    settings_->ini.setValue(QString::fromStdString(key), QString::fromStdString(value));
}

bool KZPrefsStorage::getValueBool(const std::string& key, bool defaultValue) const {
    const QString text = settings_->ini.value(QString::fromStdString(key)).toString();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        return false;
    }
    return defaultValue;
}

void KZPrefsStorage::setValueBool(const std::string& key, bool value) {
    settings_->ini.setValue(QString::fromStdString(key), value);
}

KZPrefsStorage::Synced KZPrefsStorage::sync() {
    settings_->ini.sync();
    switch (settings_->ini.status()) {
        case QSettings::NoError:
            return Synced::written;
        case QSettings::AccessError:
            return Synced::notWritten;
        case QSettings::FormatError:
            break;
    }
    // A reader keeps the first error it met for good, and the file held lines that are no
    // setting: the file was written without them unless writing failed too, which a fresh
    // reader of the file tells (and it starts without the old error).
    settings_ = std::make_unique<Settings>();
    return settings_->ini.status() == QSettings::NoError ? Synced::writtenWithoutUnreadableLines
                                                         : Synced::notWritten;
}

bool KZPrefsStorage::reload() {
    settings_->ini.sync();
    return settings_->ini.status() != QSettings::AccessError;
}

std::string KZPrefsStorage::folderPath() const {
    return configFolder().toStdString();
}

std::string KZPrefsStorage::filePath() const {
    return (configFolder() + "/" + fileName).toStdString();
}

}  // namespace corvella
