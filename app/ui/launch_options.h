#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QProcessEnvironment>
#include <QStringList>

// What the command line of `brevand` asks for:
//   brevand                                   opens the window
//   brevand FILE... --workflow NAME           runs the workflow NAME on the files
//   brevand FILE...                           asks which workflow runs on them
//   brevand --background                      starts with the window closed (login autostart)
//   brevand --help, brevand --version         print and exit
struct LaunchOptions {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    // The files to run `workflow` on, as given (made absolute by the one who runs them).
    std::vector<std::string> files{};
    std::optional<std::string> workflow{};
    bool background = false;
    // Why the command line is refused (Action::refuse).
    std::string error{};
};

// Reads `arguments` (the program's name first, as QCoreApplication::arguments gives them).
//   parseLaunchOptions({"brevand", "a.png", "--workflow", "Site"}).files == {"a.png"}
//   parseLaunchOptions({"brevand", "--workflow", "Site"}).error ==
//       "Give the files to run the workflow \"Site\" on: brevand FILE... --workflow NAME"
[[nodiscard]] LaunchOptions parseLaunchOptions(const QStringList& arguments);

// Why the window cannot start in `environment`: no display to show it on (neither
// WAYLAND_DISPLAY nor DISPLAY, nor a platform chosen with QT_QPA_PLATFORM); none when it can.
//   noDisplayRefusal({}) == "no display; use brevand-cli for the command line"
[[nodiscard]] std::optional<std::string> noDisplayRefusal(const QProcessEnvironment& environment);

// The text `brevand --help` prints.
std::string launchHelpText();
// The line `brevand --version` prints: "brevand 2.0.0" (the project's version).
std::string launchVersionText();
