// brevand_watch_unit: the watch-folder user unit for the place brevand-cli is installed at.
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "support/temp_tree.h"

namespace {

using testsupport::TempTree;

struct Written {
    int status;
    std::string err;
};

// Runs brevand_watch_unit on the project's template for `program`, writing `unit`.
Written writeUnit(const std::string& program, const std::string& unit) {
    QProcess process;
    process.start(BREVAND_WATCH_UNIT_PATH,
                  {BREVAND_WATCH_UNIT_TEMPLATE, QString::fromStdString(program),
                   QString::fromStdString(unit)});
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardError().toStdString()};
}

// The ExecStart line of the unit text `unit`; empty when it has none.
std::string execStartOf(const std::string& unit) {
    const std::size_t at = unit.find("\nExecStart=");
    if (at == std::string::npos) {
        return {};
    }
    return unit.substr(at + 1, unit.find('\n', at + 1) - at - 1);
}

// Each awkward prefix gives a unit that systemd takes, starting exactly the program installed
// there: systemd-analyze verify fails on a command line that names any other path, since only
// the program at the exact path exists.
TEST(WatchUnit, AnAwkwardPrefixGivesAUnitThatStartsExactlyItsProgram) {
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty()) {
        GTEST_SKIP() << "systemd-analyze is not installed: the units are not verified";
    }
    TempTree tree;
    const std::string runtime = tree.mkdir("runtime");
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
    struct Case {
        std::string prefix;
        // The ExecStart line, with ROOT for the tree's path.
        std::string execStart;
    };
    const std::vector<Case> cases = {
        {"plain", "ExecStart=ROOT/plain/bin/brevand-cli watch"},
        {"My Apps", "ExecStart=\"ROOT/My Apps/bin/brevand-cli\" watch"},
        {"100%", "ExecStart=ROOT/100%%/bin/brevand-cli watch"},
        {"%h %u", "ExecStart=\"ROOT/%%h %%u/bin/brevand-cli\" watch"},
        {"a$HOME", "ExecStart=:ROOT/a$HOME/bin/brevand-cli watch"},
        {"a ${HOME}", "ExecStart=:\"ROOT/a ${HOME}/bin/brevand-cli\" watch"},
        {"Lat\xc3\xa9in ;#&|<>*?()`~",
         "ExecStart=\"ROOT/Lat\xc3\xa9in ;#&|<>*?()`~/bin/brevand-cli\" watch"},
        // A prefix given with a trailing "/" (cmake --install --prefix /opt/x/).
        {"slash/", "ExecStart=ROOT/slash/bin/brevand-cli watch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const std::string program = tree.write(c.prefix + "/bin/brevand-cli", "#!/bin/sh\n");
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        const std::string unit = tree.path("units/brevand-watch.service");
        const Written written = writeUnit(tree.path(c.prefix) + "/bin/brevand-cli", unit);
        ASSERT_EQ(written.status, 0) << written.err;
        std::string execStart = c.execStart;
        execStart.replace(execStart.find("ROOT"), 4, tree.path());
        EXPECT_EQ(execStartOf(tree.read("units/brevand-watch.service")), execStart);

        QProcess verify;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
        verify.setProcessEnvironment(environment);
        verify.start(analyze, {"verify", "--user", "--man=no", QString::fromStdString(unit)});
        ASSERT_TRUE(verify.waitForFinished(60000));
        EXPECT_EQ(verify.exitCode(), 0);
        EXPECT_EQ(verify.readAllStandardError().toStdString(), "");
        EXPECT_TRUE(std::filesystem::remove(program));
    }
}

// A path systemd cannot run (or that would break the unit's lines) is refused with a message, and
// no unit is written.
TEST(WatchUnit, APathSystemdCannotRunIsRefused) {
    TempTree tree;
    const struct {
        std::string program;
        std::string message;
    } cases[] = {
        {"/opt/it's/bin/brevand-cli",
         "brevand_watch_unit: the user unit cannot start /opt/it's/bin/brevand-cli: systemd runs "
         "no program whose path holds a quote or a backslash; install to another prefix\n"},
        {"/opt/a\\b/bin/brevand-cli",
         "brevand_watch_unit: the user unit cannot start /opt/a\\b/bin/brevand-cli: systemd runs "
         "no program whose path holds a quote or a backslash; install to another prefix\n"},
        {"/opt/a\nExecStartPre=/bin/evil\n/bin/brevand-cli",
         "brevand_watch_unit: the user unit cannot start "
         "/opt/a\\nExecStartPre=/bin/evil\\n/bin/brevand-cli: a control character cannot be "
         "written in a systemd unit; install to another prefix\n"},
        {"opt/bin/brevand-cli",
         "brevand_watch_unit: the user unit cannot start opt/bin/brevand-cli: systemd runs only "
         "an absolute path without \"//\", \".\" or \"..\" parts or a trailing \"/\"; install to "
         "another prefix\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const Written written = writeUnit(c.program, tree.path("brevand-watch.service"));
        EXPECT_EQ(written.status, 1);
        EXPECT_EQ(written.err, c.message);
        EXPECT_FALSE(tree.exists("brevand-watch.service"));
    }
}

}  // namespace
