#pragma once

#include <memory>
#include <string>

namespace corvella {

// Persistent key/value preferences of the application: an INI file under the user's XDG config
// location (QStandardPaths::AppConfigLocation), written atomically (a crash while writing leaves
// the old file or the new one). Values are never encrypted: asking for encryption is refused
// with std::invalid_argument.
class KZPrefsStorage {
  public:
    KZPrefsStorage();
    ~KZPrefsStorage();
    KZPrefsStorage(const KZPrefsStorage&) = delete;
    KZPrefsStorage& operator=(const KZPrefsStorage&) = delete;

    // Whether a value is stored under `key`.
    bool contains(const std::string& key) const;
    std::string getValueString(const std::string& key, const std::string& defaultValue,
                               bool isEncrypted = false) const;
    void setValueString(const std::string& key, const std::string& value, bool encrypt = false);
    bool getValueBool(const std::string& key, bool defaultValue) const;
    void setValueBool(const std::string& key, bool value);
    // What a sync did with the file.
    enum class Synced {
        written,
        // Written, leaving out the lines of the file that were no setting (a stray line before
        // the first section, say): those could not be read, and are gone.
        writtenWithoutUnreadableLines,
        notWritten,
    };
    // Writes every change to disk now, and reads what other processes wrote meanwhile (keys
    // changed here keep the values given here).
    [[nodiscard]] Synced sync();
    // Reads what other processes wrote since this object last read or wrote the file; false when
    // the file cannot be read.
    [[nodiscard]] bool reload();
    // The folder that holds the preferences file, and the file.
    std::string folderPath() const;
    std::string filePath() const;

  private:
    struct Settings;
    std::unique_ptr<Settings> settings_;
};

}  // namespace corvella
