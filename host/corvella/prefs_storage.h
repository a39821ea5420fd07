#pragma once

#include <memory>
#include <optional>
#include <string>

namespace corvella {

// Persistent key/value preferences of the application: an INI file under the user's XDG config
// location (QStandardPaths::AppConfigLocation), written atomically (a crash while writing leaves
// the old file or the new one). Values are never encrypted: asking for encryption is refused
// with std::invalid_argument.
//
// Only a regular file (or a link to one) is read or written. While something else is at the
// file's path, or at the path of the lock taken to write it (the file's path with ".lock"), be
// it a FIFO, a folder, a socket or a device, nothing is read from it or written through it, so
// that nothing waits on it: values read are the defaults, changes stay pending, and problem()
// says why. Changes set are held here until a sync writes them.
class KZPrefsStorage {
  public:
    KZPrefsStorage();
    ~KZPrefsStorage();
    KZPrefsStorage(const KZPrefsStorage&) = delete;
    KZPrefsStorage& operator=(const KZPrefsStorage&) = delete;

    // Whether a value is stored under `key`, or set here and not yet written.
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
        // Not written: the file could not be written, or is no regular file (problem()).
        notWritten,
    };
    // Writes every change to disk now, and reads what other processes wrote meanwhile (keys
    // changed here keep the values given here).
    [[nodiscard]] Synced sync();
    // Reads what other processes wrote since this object last read or wrote the file; false when
    // the file cannot be read, or is no regular file (problem()).
    [[nodiscard]] bool reload();
    // Why the file was found unusable at the last look (construction, sync or reload): something
    // other than a regular file is at its path or its lock's. None while each is a regular file
    // or missing.
    //   "/home/ann/.config/brevand/brevand.ini is a FIFO, not a regular file"
    [[nodiscard]] const std::optional<std::string>& problem() const;
    // The folder that holds the preferences file, and the file.
    std::string folderPath() const;
    std::string filePath() const;

  private:
    struct Settings;
    std::unique_ptr<Settings> settings_;
};

// Why the file at `path` cannot be read or written as a file of preferences (or as their lock):
// something other than a regular file is there, a link to one followed. None when a regular
// file or nothing is there.
//   irregularFileProblem("/c/brevand.ini") == "/c/brevand.ini is a FIFO, not a regular file"
[[nodiscard]] std::optional<std::string> irregularFileProblem(const std::string& path);

// Why a file could not be written at `path`, as the file system tells it: the file or its
// folder may not be written, or the folder's file system is full; `fallback` when none of these
// shows.
//   writeProblem("/full/brevand.ini", "refused") == "No space left on device"
[[nodiscard]] std::string writeProblem(const std::string& path, const std::string& fallback);
// Why the file at `path` could not be read, as the file system tells it.
//   readProblem("/c/brevand.ini") == "Permission denied"
[[nodiscard]] std::string readProblem(const std::string& path);

}  // namespace corvella
