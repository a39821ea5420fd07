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

    std::string getValueString(const std::string& key, const std::string& defaultValue,
                               bool isEncrypted = false) const;
    void setValueString(const std::string& key, const std::string& value, bool encrypt = false);
    bool getValueBool(const std::string& key, bool defaultValue) const;
    void setValueBool(const std::string& key, bool value);
    // Writes every change to disk now; false when the file could not be written.
    bool sync();
    // The folder that holds the preferences file.
    std::string folderPath() const;

  private:
    struct Settings;
    std::unique_ptr<Settings> settings_;
};

}  // namespace corvella
