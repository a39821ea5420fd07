/*
 * Turns the command line into a LaunchOptions value and supplies the help, version and no-display
 * texts. Parsing checks for errors first, then help, then version, and only then collects files,
 * workflow and background. Nothing here prints or exits; the caller acts on the action it gets.
 */
#include "ui/launch_options.h"

#include <QCommandLineParser>
#include <QProcessEnvironment>

#include "project_version.h"

namespace {

// The value name NAME makes this option take a value; the options below have none and are plain
// flags.
const QCommandLineOption kWorkflow(QStringLiteral("workflow"),
                                   QStringLiteral("The workflow to run on the files."),
                                   QStringLiteral("NAME"));
const QCommandLineOption kBackground(QStringLiteral("background"),
                                     QStringLiteral("Start with the window closed."));
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Print this help."));
const QCommandLineOption kVersion({QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("Print the version."));

}  // namespace

LaunchOptions parseLaunchOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOptions({kWorkflow, kBackground, kHelp, kVersion});
    LaunchOptions options;
    // parse reports a bad option through its result, where process would print and exit. It comes
    // before the help test, so an unknown option is refused even beside --help.
    if (!parser.parse(arguments)) {
        options.action = LaunchOptions::Action::refuse;
        options.error = parser.errorText().toStdString();
        return options;
    }
    if (parser.isSet(kHelp)) {
        options.action = LaunchOptions::Action::help;
        return options;
    }
    if (parser.isSet(kVersion)) {
        options.action = LaunchOptions::Action::version;
        return options;
    }
    for (const QString& file : parser.positionalArguments()) {
        options.files.push_back(file.toStdString());
    }
    if (parser.isSet(kWorkflow)) {
        // The last value counts when the option is repeated. An empty name still sets the
        // optional, which differs from no --workflow at all.
        options.workflow = parser.value(kWorkflow).toStdString();
    }
    options.background = parser.isSet(kBackground);
    // Files without a workflow are allowed; a workflow without files is not.
    if (options.files.empty() && options.workflow) {
        options.action = LaunchOptions::Action::refuse;
        options.error = "Give the files to run the workflow \"" + *options.workflow +
                        "\" on: brevand FILE... --workflow NAME";
    }
    return options;
}

std::string launchHelpText() {
    return "Usage:\n"
           "  brevand                          Opens the window (or brings it forward).\n"
           "  brevand FILE... --workflow NAME  Runs the workflow NAME on the files, as a drop\n"
           "                                   on it does.\n"
           "  brevand FILE...                  Opens the window and asks which workflow runs\n"
           "                                   on the files (Open With in a file manager).\n"
           "  brevand --background             Starts with the window closed, its watch\n"
           "                                   folders running (the login autostart).\n"
           "  brevand --help | --version\n"
           "\n"
           "One Brevand runs per user: a second start hands its files to the running one.\n"
           "Without a window, see brevand-cli --help.\n";
}

std::string launchVersionText() {
    return std::string("brevand ") + projectVersion;
}

std::optional<std::string> noDisplayRefusal(const QProcessEnvironment& environment) {
    // One variable with text in it is enough: QT_QPA_PLATFORM=offscreen passes with no display
    // set. An empty variable counts as unset.
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!environment.value(QString::fromLatin1(name)).isEmpty()) {
            return std::nullopt;
        }
    }
    return "no display; use brevand-cli for the command line";
}
