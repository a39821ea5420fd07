#pragma once

// A home folder of its own for a Qt test program: make one at the start of main(), before the
// QApplication and before anything asks QStandardPaths, and keep it for the whole run. Sets HOME,
// clears the XDG variables and turns on the standard paths' test mode, so tests never share
// preferences, pictures or a trash with each other or with the user. Removed at the end.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <QStandardPaths>

#include <stdlib.h>

namespace testsupport {

class QtTestHome {
  public:
    QtTestHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brevand-home-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            setenv("HOME", path_.c_str(), 1);
            for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                         "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
                unsetenv(variable);
            }
        }
        QStandardPaths::setTestModeEnabled(true);
    }
    ~QtTestHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    QtTestHome(const QtTestHome&) = delete;
    QtTestHome& operator=(const QtTestHome&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace testsupport
