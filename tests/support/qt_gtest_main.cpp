// GoogleTest entry point for tests that need a Qt event loop: a QCoreApplication lives for the
// whole run. Each test process gets a home folder of its own, removed at the end, and standard
// paths in test mode, so tests that run side by side never share preferences, pictures or a
// trash, and no setting of the user's is touched.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// A fresh home folder for this process, removed when the process ends.
class ProcessHome {
  public:
    ProcessHome() {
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
    }
    ~ProcessHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProcessHome(const ProcessHome&) = delete;
    ProcessHome& operator=(const ProcessHome&) = delete;

  private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    const ProcessHome home;
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
