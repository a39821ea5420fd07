#include "corvella/prefs_storage.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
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

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "something";
}

}  // namespace

std::optional<std::string> irregularFileProblem(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return path + " is " + kindOf(info.st_mode) + ", not a regular file";
}

std::string writeProblem(const std::string& path, const std::string& fallback) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && access(path.c_str(), W_OK) != 0) {
        return std::strerror(errno);
    }
    if (access(folder.c_str(), W_OK) != 0) {
        return std::strerror(errno);
    }
    struct statvfs space {};
    if (statvfs(folder.c_str(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0)) {
        return std::strerror(ENOSPC);
    }
    return fallback;
}

std::string readProblem(const std::string& path) {
    if (access(path.c_str(), R_OK) != 0) {
        return std::strerror(errno);
    }
    return "the file system refused it";
}

// The file, and the lock QSettings takes beside it to write it, are looked at before every read
// and write: QSettings opens both without O_NONBLOCK, and would wait for ever on a FIFO. Changes
// wait here, not in the QSettings, which would write them when it goes away, whatever is at the
// path by then.
struct KZPrefsStorage::Settings {
    Settings() : path(configFolder() + "/" + fileName) { usable(); }

    // Looks at the file, and reads it on the first look that finds it usable. Whether it is.
    bool usable() {
        problem = irregularFileProblem(path.toStdString());
        if (!problem) {
            problem = irregularFileProblem(path.toStdString() + ".lock");
        }
        if (problem) {
            return false;
        }
        if (!ini) {
            open();
        }
        return true;
    }
    // A fresh reader of the file. Atomic sync: QSettings writes a temporary file beside the INI
    // file and renames it over.
    void open() {
        ini.reset();
        ini.emplace(path, QSettings::IniFormat);
        ini->setAtomicSyncRequired(true);
    }
    QVariant value(const QString& key) const {
        if (const auto found = pending.find(key); found != pending.end()) {
            return found->second;
        }
        return ini ? ini->value(key) : QVariant();
    }

    QString path;
    std::optional<QSettings> ini;
    std::map<QString, QVariant> pending;
    std::optional<std::string> problem;
};

KZPrefsStorage::KZPrefsStorage() : settings_(std::make_unique<Settings>()) {}

KZPrefsStorage::~KZPrefsStorage() {
    // Whatever was set and not synced yet is written now; nobody is left to tell of a failure.
    if (!settings_->pending.empty()) {
        [[maybe_unused]] const Synced synced = sync();
    }
}

bool KZPrefsStorage::contains(const std::string& key) const {
    return settings_->value(QString::fromStdString(key)).isValid();
}

std::string KZPrefsStorage::getValueString(const std::string& key, const std::string& defaultValue,
                                           bool isEncrypted) const {
    refuseEncryption(isEncrypted);
    const QVariant value = settings_->value(QString::fromStdString(key));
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
    settings_->pending[QString::fromStdString(key)] = QString::fromStdString(value);
}

bool KZPrefsStorage::getValueBool(const std::string& key, bool defaultValue) const {
    const QString text = settings_->value(QString::fromStdString(key)).toString();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        return false;
    }
    return defaultValue;
}

void KZPrefsStorage::setValueBool(const std::string& key, bool value) {
    settings_->pending[QString::fromStdString(key)] = value;
}

KZPrefsStorage::Synced KZPrefsStorage::sync() {
    if (!settings_->usable()) {
        return Synced::notWritten;
    }
    QSettings& ini = *settings_->ini;
    for (const auto& [key, value] : settings_->pending) {
        ini.setValue(key, value);
    }
    settings_->pending.clear();
    ini.sync();
    switch (ini.status()) {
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
    settings_->open();
    return settings_->ini->status() == QSettings::NoError ? Synced::writtenWithoutUnreadableLines
                                                          : Synced::notWritten;
}

bool KZPrefsStorage::reload() {
    if (!settings_->usable()) {
        return false;
    }
    settings_->ini->sync();
    return settings_->ini->status() != QSettings::AccessError;
}

const std::optional<std::string>& KZPrefsStorage::problem() const {
    return settings_->problem;
}

std::string KZPrefsStorage::folderPath() const {
    return configFolder().toStdString();
}

std::string KZPrefsStorage::filePath() const {
    return (configFolder() + "/" + fileName).toStdString();
}

}  // namespace corvella
