#pragma once
// brevand-cli started as a user would, with a home folder of the test's: directly, or from a shell
// command line, so a test can pipe into it and pass bytes that are no UTF-8 (which QProcess,
// taking its arguments as text, cannot).

#include <string>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "support/strace_probe.h"
#include "support/temp_tree.h"

namespace clitest {

struct ShellResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Makes `process` start in `folder` with HOME `home` and none of the user's XDG folders, so that
// what it stores lands in the test's tree.
inline void runInTestHome(QProcess& process, const std::string& folder, const std::string& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home));
    environment.remove("XDG_CONFIG_HOME");
    environment.remove("XDG_DATA_HOME");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder));
}

// Whether a script runs brevand-cli under strace (then without the sanitizers' leak check,
// which cannot work under it).
enum class Traced { no, yes };

// Runs `script` with /bin/sh in `folder`, "$0" being brevand-cli, HOME `home` and no XDG folders
// of the user's, and waits for its end:
//   runCliShell("printf 'a\\n' | \"$0\" replace --files-from - --search s", dir, home)
inline ShellResult runCliShell(const std::string& script, const std::string& folder,
                               const std::string& home, Traced traced = Traced::no) {
    QProcess process;
    runInTestHome(process, folder, home);
    if (traced == Traced::yes) {
        QProcessEnvironment environment = process.processEnvironment();
        testsupport::leaveLeakCheckOff(environment);
        process.setProcessEnvironment(environment);
    }
    process.start("/bin/sh", {"-c", QString::fromStdString(script), BREVAND_CLI_PATH});
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// The arguments with which /bin/bash asks `function` of the completion `script` as bash asks it
// (COMP_WORDS holding `words`, the program's name first, COMP_CWORD the index of the last) and
// prints each word offered on a line:
//   start("/bin/bash", completionArguments(BREVAND_COMPLETION_PATH, "_brevand_cli", words))
inline QStringList completionArguments(const QString& script, const QString& function,
                                       const QStringList& words) {
    return QStringList{"-c",
                       QString("source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); %1; "
                               "printf '%s\\n' \"${COMPREPLY[@]}\"")
                           .arg(function),
                       script} +
           words;
}

// A test with a tree of its own, in which shell() runs brevand-cli with the home folder "home".
class CliShellTest : public ::testing::Test {
  protected:
    // runCliShell in the tree: shell("\"$0\" list --names").out
    ShellResult shell(const std::string& script) {
        return runCliShell(script, tree.path(), tree.mkdir("home"));
    }

    testsupport::TempTree tree;
};

}  // namespace clitest
