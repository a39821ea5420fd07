// The desktop application's entry point: `brevand --help` tells its command line.
#include <cstdio>

#include <QProcessEnvironment>
#include <QStringList>

#include "corvella/process_memory.h"
#include "ui/brevand2_app.h"
#include "ui/launch_options.h"

int main(int argc, char** argv) {
    corvella::returnFreedMemoryPromptly();
    QStringList arguments;
    for (int index = 0; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    // Told before any window system is needed: these work on a console without a display.
    const LaunchOptions options = parseLaunchOptions(arguments);
    switch (options.action) {
        case LaunchOptions::Action::help:
            std::fputs(launchHelpText().c_str(), stdout);
            return 0;
        case LaunchOptions::Action::version:
            std::printf("%s\n", launchVersionText().c_str());
            return 0;
        case LaunchOptions::Action::refuse:
            std::fprintf(stderr, "brevand: %s\nTry \"brevand --help\".\n", options.error.c_str());
            return 2;
        case LaunchOptions::Action::run:
            break;
    }
    // Without a display Qt would abort with advice about reinstalling.
    if (const std::optional<std::string> refusal =
            noDisplayRefusal(QProcessEnvironment::systemEnvironment())) {
        std::fprintf(stderr, "brevand: %s\n", refusal->c_str());
        return 1;
    }
    Brevand2App app(argc, argv);
    return app.run(options);
}
