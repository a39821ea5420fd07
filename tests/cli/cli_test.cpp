/*
 * Runs brevand-cli as a separate process in a temporary tree and checks its exit status, its
 * output, the files it touched and the workflows it stored. CliTest gives each test a fresh tree
 * with the home folder inside it, so the commands of one test build on each other's stored state.
 * The stored list is also read and written directly through brevand.ini, as another program would
 * do it. Tests of `watch` leave the process running and poll for its output or its effects, while
 * the others wait for each command to end. The statuses expected are 0 for success, 1 when some
 * file could not be handled, and 2 for a refusal. CliWorkflowTest adds two stored workflows, Site
 * and Other, that its tests count on.
 */
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include "cli_shell.h"
#include "corvella/watch_folder.h"
#include "model/settings_list.h"
#include "project_version.h"
#include "store/brv_store.h"
#include "support/temp_tree.h"
#include "support/test_wait.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::TempTree;
using testsupport::waitUntil;

namespace {

// brevand-cli run as a user would, with a home folder of its own.
class CliTest : public ::testing::Test {
  protected:
    struct Result {
        int status;
        std::string out;
        std::string err;
    };

    // Starts `program` in `process` with the test's home folder, not waiting for it.
    void start(QProcess& process, const QString& program, const QStringList& arguments) {
        // Every command of a test gets the same home folder, so what `add` stores is there for a
        // later `run`. The tree is also the working directory: a relative argument such as
        // "search" means the tree's folder, while the messages checked hold the absolute path.
        clitest::runInTestHome(process, tree.path(), tree.mkdir("home"));
        process.start(program, arguments);
    }
    // For commands that run until they are stopped; the caller keeps the QProcess and ends it.
    void startCli(QProcess& process, const QStringList& arguments) {
        start(process, BREVAND_CLI_PATH, arguments);
    }

    Result run(const QString& program, const QStringList& arguments) {
        QProcess process;
        start(process, program, arguments);
        // Both streams are collected by QProcess during the wait, so a command that prints a lot
        // doesn't block on a full pipe. They are read out only after it.
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    Result cli(const QStringList& arguments) { return run(BREVAND_CLI_PATH, arguments); }

    // A `brevand-cli watch` (started with startCli) and all it has printed, on either stream.
    struct Watcher {
        QProcess process;
        std::string printed;

        // Each read takes just what came since the last one, so the pieces are added up. Within a
        // piece standard output goes before standard error, whatever order they were printed in:
        // look for text of one stream at a time.
        void takeOutput() {
            printed += process.readAllStandardOutput().toStdString() +
                       process.readAllStandardError().toStdString();
        }
        // Waits until it has printed `text`.
        bool says(const std::string& text) {
            // The whole of `printed` is searched, not just the new part, so text that appeared
            // earlier matches at once. To wait for a later event, ask for words that were not
            // printed before it.
            return waitUntil(
                [&] {
                    takeOutput();
                    return printed.find(text) != std::string::npos;
                },
                60s);
        }
    };

    // brevand-cli with arguments a shell command line gives it, for bytes that QProcess, which
    // takes its arguments as text, cannot pass: `$(printf 'Lat\351in')` is the Latin-1 "Latéin".
    Result cliFromShell(const QString& arguments) {
        // The word after the script becomes $0, and `exec` puts brevand-cli in the shell's place,
        // so the status is the program's own. The shell splits and expands `arguments`, so the
        // caller must quote what has to stay one word.
        return run("/bin/sh", {"-c", "exec \"$0\" " + arguments, BREVAND_CLI_PATH});
    }

    // runInTestHome() removes XDG_CONFIG_HOME, so the settings are found under .config in the
    // test's home folder.
    QString iniPath() const {
        return QString::fromStdString(tree.path("home/.config/brevand/brevand.ini"));
    }

    // Stores `workflows` as the list, as another program writing the preferences would: under
    // the lock every save of the list holds.
    void storeWorkflows(const std::vector<BRVWorkflow>& workflows) {
        // mkdir() comes first because the lock file needs its folder. The lock is held until the
        // function returns, and as `ini` is declared after it, `ini` is destroyed before the lock
        // is released.
        QLockFile lock(QString::fromStdString(tree.mkdir("home/.config/brevand") + "/" +
                                              BRVStore::saveLockName));
        ASSERT_TRUE(lock.lock());
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.setValue(BRVStore::settingsListKey,
                     QString::fromStdString(encodeSettingsList(workflows)));
        // Writes the file while the lock is still held, so another process that takes the lock
        // next reads the new list.
        ini.sync();
    }

    // The workflows brevand-cli has stored in its home folder.
    std::vector<BRVWorkflow> storedWorkflows() const {
        const QSettings ini(iniPath(), QSettings::IniFormat);
        // A list that can't be decoded comes back as an empty one, so callers check the size
        // before they use an index.
        return decodeSettingsList(ini.value(BRVStore::settingsListKey).toString().toStdString())
            .value_or(std::vector<BRVWorkflow>{});
    }

    // Runs `arguments`, which must be refused as a usage error: status 2, exactly `error` on
    // standard error, nothing on standard output, and the stored workflows still `stored`.
    void expectRefused(const QStringList& arguments, const std::string& error,
                       const std::string& stored) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result result = cli(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, error);
        EXPECT_EQ(result.out, "");
        // Comparing the encoded text of the whole list catches a change in any stored setting, not
        // just in the number of workflows.
        EXPECT_EQ(encodeSettingsList(storedWorkflows()), stored);
    }

    TempTree tree;
};

// The 8 bytes are the sizes of the originals replaced, 3 for "old" and 5 for "older"; counting the
// new contents would give 2 * 3 = 6. The progress line counts dropped files, 1 of 1, and gives the
// two copies beside it.
TEST_F(CliTest, ReplaceRunsOneBatchAndEndsWithItsTotals) {
    tree.write("search/a/x.png", "old");
    tree.write("search/b/x.png", "older");
    tree.write("drop/x.png", "new");
    const Result result = cli({"replace", "--search", "search", "--no-backup", "drop/x.png"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Replacing: x.png [1 of 1, 2 copies]\n"), std::string::npos);
    EXPECT_NE(result.out.find("replaced 2 files (8 bytes) for 1 dropped files\n"),
              std::string::npos);
    EXPECT_EQ(tree.read("search/b/x.png"), "new");
}

// A dry run of either command prints what the batch would do and changes nothing.
TEST_F(CliTest, DryRunPrintsEveryActionAndChangesNothing) {
    tree.write("search/a/x.png", "old");
    tree.write("drop/x.png", "new");
    ASSERT_EQ(cli({"add", "Site", "--search", "search", "--policy", "trash"}).status, 0);
    // The backup folder's name goes on after this prefix with a part the test can't foresee, so
    // the expected text stops here and is compared with starts_with().
    const std::string kept = tree.path("search/Backup Files ");
    const std::string expected = "replace " + tree.path("search/a/x.png") + " with " +
                                 tree.path("drop/x.png") + " (original kept in " + kept;
    // The same batch given twice, once by options and once by the stored workflow: both must print
    // the same plan. Nothing has changed after the first, so the second starts from the same
    // files.
    for (const QStringList& arguments : {QStringList{"replace", "--search", "search", "--policy",
                                                     "trash", "--dry-run", "drop/x.png"},
                                         QStringList{"run", "--dry-run", "Site", "drop/x.png"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result result = cli(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(result.out.starts_with(expected)) << result.out;
        EXPECT_NE(result.out.find("\nmove " + tree.path("drop/x.png") + " to the trash\n"),
                  std::string::npos)
            << result.out;
        EXPECT_TRUE(result.out.ends_with(
            "\ndry run: would replace 1 files (3 bytes) for 1 dropped files; nothing was "
            "changed\n"))
            << result.out;
        EXPECT_EQ(tree.read("search/a/x.png"), "old");
        EXPECT_EQ(tree.read("drop/x.png"), "new");
        // "a" being the one name left shows that not even an empty backup folder was made.
        EXPECT_EQ(testsupport::namesIn(tree.path("search")), std::vector<std::string>{"a"});
    }
    // The JSON form must hold the same plan as the text: one replacement, and the dropped file
    // bound for the trash.
    const Result json = cli({"run", "--dry-run", "--json", "Site", "drop/x.png"});
    const QJsonObject plan = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(plan["replacements"].toArray().size(), 1);
    EXPECT_EQ(plan["usedFiles"][0]["action"].toString(), "trash");
    EXPECT_EQ(plan["totals"]["replaced"].toInt(), 1);
}

// Each batch is in the history; undo takes the last one back and is refused a second time.
TEST_F(CliTest, HistoryListsBatchesAndUndoTakesThemBack) {
    tree.write("search/a/x.png", "old");
    tree.write("drop/x.png", "new");
    // With the subfolder policy the batch moves the dropped file as well, so the undo has two
    // files to put back.
    ASSERT_EQ(cli({"add", "Site", "--search", "search", "--policy", "subfolder"}).status, 0);
    ASSERT_EQ(cli({"run", "Site", "drop/x.png"}).status, 0);
    ASSERT_EQ(tree.read("search/a/x.png"), "new");

    const Result history = cli({"history", "Site"});
    EXPECT_EQ(history.status, 0) << history.err;
    // One line of seven fields separated by tabs, its newline trimmed off. The first field is the
    // batch's id, which the rest of the test passes to undo.
    const QStringList fields = QString::fromStdString(history.out).trimmed().split('\t');
    ASSERT_EQ(fields.size(), 7) << history.out;
    EXPECT_EQ(fields[2], "Site");
    EXPECT_EQ(fields[3], "replaced 1 files (3 bytes)");
    EXPECT_EQ(fields[6], "undo: possible");
    // A name that fits no batch gives an empty list rather than another workflow's batches.
    EXPECT_TRUE(cli({"history", "Other"}).out.empty());

    const Result undo = cli({"undo", "--last", "Site"});
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    // The two are the replaced match and the dropped file that had gone into the subfolder; both
    // are checked below.
    EXPECT_EQ(undo.out, "took back 2 files of " + fields[0].toStdString() + "\n");
    EXPECT_EQ(tree.read("search/a/x.png"), "old");
    EXPECT_EQ(tree.read("drop/x.png"), "new");

    // The id is given this time in place of --last, so the refusal is about this very batch.
    const Result again = cli({"undo", fields[0]});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("cannot be undone: it was undone already"), std::string::npos)
        << again.err;
    const QJsonArray listed =
        QJsonDocument::fromJson(QByteArray::fromStdString(cli({"history", "--json"}).out)).array();
    // The undo is listed as an entry of its own. It comes first, the newest at the top, and points
    // back to the batch through undoOf.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0]["undoOf"].toString(), fields[0]);
    EXPECT_FALSE(listed[1]["undoPossible"].toBool());
    EXPECT_EQ(cli({"undo", "no-such-batch"}).status, 2);
}

// A failed file operation is printed on standard error, counted in the closing line, and ends
// either command with 1.
TEST_F(CliTest, AFailedFileOperationEndsWithStatusOne) {
    // The search folder is empty, so the dropped file matches nothing and is to be copied to the
    // destination. A file of that name is there already, which makes the copy fail.
    tree.write("dest/unmatched.txt", "taken");
    const Result added = cli({"add", "Failing", "--search", tree.mkdir("search").c_str(),
                              "--no-backup", "--dest", "dest"});
    ASSERT_EQ(added.status, 0) << added.err;
    const QStringList commands[] = {
        {"replace", "--search", "search", "--no-backup", "--dest", "dest", "drop/unmatched.txt"},
        {"run", "Failing", "drop/unmatched.txt"},
    };
    for (const QStringList& arguments : commands) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // Written again for each command, so that both start from the same dropped file.
        tree.write("drop/unmatched.txt", "mine");
        const Result result = cli(arguments);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_TRUE(result.err.starts_with("Could not copy ")) << result.err;
        EXPECT_NE(result.err.find("unmatched.txt into a destination folder: "), std::string::npos)
            << result.err;
        // Standard output has just the count of failures, in its closing line; the reason is on
        // standard error.
        EXPECT_EQ(result.out.find("Could not"), std::string::npos) << result.out;
        EXPECT_TRUE(
            result.out.ends_with("\nreplaced 0 files (0 bytes) for 1 dropped files, 1 failure\n"))
            << result.out;
        // The failed copy must not have overwritten the file that was in its way.
        EXPECT_EQ(tree.read("dest/unmatched.txt"), "taken");
    }
}

// The delete policy makes this the costliest mistake: a batch that went ahead would remove the
// dropped folder, and the search folder with it.
TEST_F(CliTest, DroppingTheSearchFolderOrAFolderHoldingItIsRefused) {
    tree.write("search/a/x.png", "a");
    tree.write("search/b/x.png", "b");
    const Result added = cli({"add", "Site", "--search", "search", "--policy", "delete"});
    ASSERT_EQ(added.status, 0) << added.err;
    // The folder is given in several spellings: by name, as "." for the folder above it, and by
    // absolute path; one search folder ends in a slash. The messages show the absolute path
    // without that slash, so the check can't rest on comparing the words typed.
    const struct {
        QStringList arguments;
        std::string error;
    } cases[] = {
        {{"replace", "--search", "search", "--policy", "delete", "search"},
         "brevand-cli replace: The dropped folder " + tree.path("search") +
             " is the search folder or holds it\n"},
        {{"replace", "--search", "search/", "--policy", "delete", "."},
         "brevand-cli replace: The dropped folder " + tree.path() +
             " is the search folder or holds it\n"},
        {{"run", "Site", tree.path().c_str()},
         "brevand-cli run: The dropped folder " + tree.path() +
             " is the search folder or holds it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result result = cli(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.error);
        // Both files are read after each case, so a refusal that came after the first deletion
        // would show.
        EXPECT_EQ(tree.read("search/a/x.png"), "a");
        EXPECT_EQ(tree.read("search/b/x.png"), "b");
    }
}

TEST_F(CliTest, UsageErrorsEndWithStatusTwo) {
    tree.mkdir("search");
    // The workflow is added while its folder is there and the folder is removed afterwards, so
    // that `run` meets a stored path that has gone.
    ASSERT_EQ(cli({"add", "Vanished", "--search", tree.mkdir("vanished").c_str()}).status, 0);
    fs::remove(tree.path("vanished"));
    // A missing search folder, an unknown option, no search folder at all, an unknown command, an
    // unknown workflow and a stored folder that has vanished. Here any message will do; exact
    // texts are compared below.
    const QStringList cases[] = {
        {"replace", "--search", "missing", "x.png"},
        {"replace", "--search", "search", "--unknown", "x.png"},
        {"replace", "x.png"},
        {"frobnicate"},
        {"run", "no such workflow", "x.png"},
        {"run", "Vanished", "x.png"},
    };
    for (const QStringList& arguments : cases) {
        const Result result = cli(arguments);
        EXPECT_EQ(result.status, 2) << arguments.join(' ').toStdString();
        EXPECT_FALSE(result.err.empty());
    }
    EXPECT_EQ(cli({"run", "Vanished", "x.png"}).err, "brevand-cli run: The search folder " +
                                                         tree.path("vanished") +
                                                         " of \"Vanished\" is not a folder here\n");
    // A path's control characters are written escaped: the message stays one line.
    EXPECT_EQ(cli({"replace", "--search", "miss\ning", "x.png"}).err,
              "brevand-cli replace: The search folder " + tree.path() +
                  "/miss\\ning of \"brevand-cli\" is not a folder here\n");
    // Asking for help or the version is a success, with the text on standard output. The spaces in
    // the texts looked for pin each option to its own entry in the list, not to a mention in a
    // sentence.
    const Result help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage:"), std::string::npos);
    EXPECT_NE(help.out.find("  -y, --yes "), std::string::npos);
    EXPECT_NE(help.out.find("  --replace-read-only "), std::string::npos);
    const Result version = cli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("brevand-cli ") + projectVersion + "\n");
}

// A backup folder name or used-file subfolder that would lead out of its folder is refused by
// every command that takes one, with status 2: nothing is made, moved or saved.
TEST_F(CliTest, FolderNamesThatLeadOutAreRefused) {
    // The folders lie two levels deep so that an escape stays inside the tree and can be seen:
    // "../../escaped" taken from a/b/search or from a/b/drop is a/escaped.
    tree.write("a/b/search/x.png", "old");
    tree.write("a/b/drop/x.png", "new");
    ASSERT_EQ(cli({"add", "Site", "--search", "a/b/search"}).status, 0);
    // Taken after Site is added; each refused command must leave exactly this list.
    const std::string stored = encodeSettingsList(storedWorkflows());
    // The ending shared by the messages for "../../escaped"; the command and the option come
    // before it.
    const std::string leadsOut =
        " needs a single folder name, not \"../../escaped\" (it holds \"/\")\n";
    // The names cover each reason for a refusal: one that holds a slash, "..", "." and the empty
    // name. A dry run is refused too, although it would make no folder.
    const struct {
        QStringList arguments;
        std::string error;
    } cases[] = {
        {{"replace", "--search", "a/b/search", "--backup-name", "../../escaped", "a/b/drop/x.png"},
         "brevand-cli replace: --backup-name" + leadsOut},
        {{"replace", "--search", "a/b/search", "--policy", "subfolder", "--subfolder",
          "../../escaped", "a/b/drop/x.png"},
         "brevand-cli replace: --subfolder" + leadsOut},
        {{"replace", "--search", "a/b/search", "--dry-run", "--backup-name", "..",
          "a/b/drop/x.png"},
         "brevand-cli replace: --backup-name needs a single folder name, not \"..\" (\"..\" is "
         "the folder above)\n"},
        {{"add", "Escaping", "--search", "a/b/search", "--backup-name", "../../escaped"},
         "brevand-cli add: --backup-name" + leadsOut},
        {{"add", "Escaping", "--search", "a/b/search", "--subfolder", "."},
         "brevand-cli add: --subfolder needs a single folder name, not \".\" (\".\" is the "
         "folder itself)\n"},
        {{"edit", "Site", "--subfolder", "../../escaped"},
         "brevand-cli edit: --subfolder" + leadsOut},
        {{"edit", "Site", "--backup-name", ""},
         "brevand-cli edit: --backup-name needs a single folder name, not \"\" (it is empty)\n"},
    };
    for (const auto& c : cases) {
        expectRefused(c.arguments, c.error, stored);
        EXPECT_EQ(tree.read("a/b/search/x.png"), "old");
        // An escaped folder would appear beside b. The next two checks show that no backup folder
        // or subfolder was made in the usual places either.
        EXPECT_EQ(testsupport::namesIn(tree.path("a")), std::vector<std::string>{"b"});
        EXPECT_EQ(testsupport::namesIn(tree.path("a/b/search")), std::vector<std::string>{"x.png"});
        EXPECT_EQ(testsupport::namesIn(tree.path("a/b/drop")), std::vector<std::string>{"x.png"});
    }
}

// Exclusions given to add are stored, shown one a line, taken out by edit, and the dry run, the
// batch's JSON and history tell what they left out.
TEST_F(CliTest, ExclusionsAreStoredShownAndToldInTheDryRun) {
    // Three files bear the dropped name. One is excluded by its path b/x.png, one lies in a folder
    // that *.bak fits, and s/a/x.png is left to be replaced.
    tree.write("s/a/x.png", "old");
    tree.write("s/x.png.bak/x.png", "old");
    tree.write("s/b/x.png", "old");
    tree.write("d/x.png", "new");
    ASSERT_EQ(
        cli({"add", "Site", "--search", "s", "--exclude", "b/x.png", "--exclude", "*.bak"}).status,
        0);
    const Result shown = cli({"show", "Site"});
    // The patterns are shown in the order they were given, each on a line of its own.
    EXPECT_NE(shown.out.find("Exclude: b/x.png\nExclude: *.bak\n"), std::string::npos) << shown.out;
    const Result planned = cli({"run", "--dry-run", "Site", "d/x.png"});
    EXPECT_EQ(planned.status, 0) << planned.err;
    // The two patterns keep two files out, yet the count expected is 1, so don't read this total
    // as every matching file that was left out.
    EXPECT_NE(planned.out.find("\n1 file of the same name excluded\ndry run: would replace 1 "
                               "files (3 bytes)"),
              std::string::npos)
        << planned.out;
    const QJsonObject plan =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(cli({"run", "--dry-run", "--json", "Site", "d/x.png"}).out))
            .object();
    // The plan has the count under "totals", while the result of a batch and its history entry
    // have it at the top level.
    EXPECT_EQ(plan["totals"]["excluded"].toInt(), 1);
    const Result ran = cli({"run", "--json", "Site", "d/x.png"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(ran.out)).object();
    EXPECT_EQ(result["excluded"].toInt(), 1) << ran.out;
    const QJsonArray listed =
        QJsonDocument::fromJson(QByteArray::fromStdString(cli({"history", "--json"}).out)).array();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0]["excluded"].toInt(), 1);
    EXPECT_EQ(tree.read("s/a/x.png"), "new");
    EXPECT_EQ(tree.read("s/b/x.png"), "old");
    // A pattern is taken out by giving its text again. Afterwards `show` must not list it any
    // more.
    ASSERT_EQ(cli({"edit", "Site", "--exclude-remove", "b/x.png"}).status, 0);
    EXPECT_EQ(cli({"show", "Site"}).out.find("Exclude: b/x.png"), std::string::npos);
}

// --ignore-case given to add is stored and shown, a dry run says names are compared ignoring case
// and plans the case variants, a batch's closing line and history say so, and edit
// --no-ignore-case takes it back.
TEST_F(CliTest, IgnoreCaseIsStoredShownAndToldInTheDryRun) {
    // The dropped name Logo.PNG equals neither logo.png nor LOGO.png, so whatever is replaced here
    // is found by ignoring case.
    tree.write("s/a/logo.png", "old");
    tree.write("s/b/LOGO.png", "old");
    tree.write("d/Logo.PNG", "new");
    ASSERT_EQ(cli({"add", "Site", "--search", "s", "--ignore-case"}).status, 0);
    EXPECT_NE(cli({"show", "Site"}).out.find("Ignore case in names: yes\n"), std::string::npos);
    const Result planned = cli({"run", "--dry-run", "Site", "d/Logo.PNG"});
    EXPECT_EQ(planned.status, 0) << planned.err;
    EXPECT_NE(planned.out.find("\nnames compared ignoring case\ndry run: would replace 2 files"),
              std::string::npos)
        << planned.out;
    const Result ran = cli({"run", "Site", "d/Logo.PNG"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    // The 6 bytes are the two originals of 3 bytes each. The note about case ends the same line as
    // the totals.
    EXPECT_NE(
        ran.out.find("replaced 2 files (6 bytes) for 1 dropped files, names compared ignoring "
                     "case\n"),
        std::string::npos)
        << ran.out;
    // The match keeps the spelling it had: the new content is read under LOGO.png, not under the
    // dropped file's name.
    EXPECT_EQ(tree.read("s/b/LOGO.png"), "new");
    EXPECT_NE(cli({"history", "Site"})
                  .out.find("\treplaced 2 files (6 bytes), names compared "
                            "ignoring case\t"),
              std::string::npos);
    ASSERT_EQ(cli({"edit", "Site", "--no-ignore-case"}).status, 0);
    EXPECT_NE(cli({"show", "Site"}).out.find("Ignore case in names: no\n"), std::string::npos);
    // The same dropped file after the option is taken back: the plan falls from 2 files to 0, and
    // the note about case is gone.
    const Result exact = cli({"run", "--dry-run", "Site", "d/Logo.PNG"});
    EXPECT_EQ(exact.out.find("names compared ignoring case"), std::string::npos) << exact.out;
    EXPECT_NE(exact.out.find("dry run: would replace 0 files"), std::string::npos) << exact.out;
}

// A stored workflow whose folder names would lead out (written by another program) runs with
// the default names: its backup is made inside the search folder, its used file goes into the
// subfolder beside it, and nothing is made above either.
TEST_F(CliTest, StoredFolderNamesThatLeadOutRunAsTheDefaults) {
    tree.write("a/b/search/x.png", "old");
    tree.write("a/b/drop/x.png", "new");
    // The workflow is built here and written straight to the settings, because `add` refuses these
    // names, as FolderNamesThatLeadOutAreRefused checks.
    BRVWorkflow escaping("Site");
    escaping.searchFolder = tree.path("a/b/search");
    escaping.preferences.backupFolderName = "../../escaped";
    escaping.preferences.usedFilePolicy = BRVWorkflow::UsedFilePolicy::putInSubfolder;
    escaping.preferences.usedFileSubfolder = "../../usedout";
    storeWorkflows({escaping});

    // `show` tells the names a batch will use, not the ones stored.
    const Result shown = cli({"show", "Site"});
    EXPECT_NE(shown.out.find("Backup folder name: Backup Files\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Used-file subfolder: Replaced Files\n"), std::string::npos)
        << shown.out;
    const Result ran = cli({"run", "Site", "a/b/drop/x.png"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(tree.read("a/b/search/x.png"), "new");
    // Followed as written, the backup would be a/escaped and the used file would go to a/usedout.
    // Both would be seen beside b.
    EXPECT_EQ(testsupport::namesIn(tree.path("a")), std::vector<std::string>{"b"});
    EXPECT_EQ(testsupport::namesIn(tree.path("a/b")), (std::vector<std::string>{"drop", "search"}));
    const std::vector<std::string> inSearch = testsupport::namesIn(tree.path("a/b/search"));
    // The backup folder and x.png. Taking the first as the backup folder relies on namesIn()
    // giving the names sorted, with "B" before "x".
    ASSERT_EQ(inSearch.size(), 2u) << testing::PrintToString(inSearch);
    EXPECT_TRUE(inSearch[0].starts_with("Backup Files ")) << inSearch[0];
    // The dropped file itself is gone from here: it has moved into the subfolder.
    EXPECT_EQ(testsupport::namesIn(tree.path("a/b/drop")),
              std::vector<std::string>{"Replaced Files"});
}

// The setting is off unless it is asked for. The list keeps the order of adding, so index 0 is
// Kept and index 1 is Forced.
TEST_F(CliTest, AddStoresWhetherReadOnlyFilesAreReplaced) {
    tree.mkdir("search");
    ASSERT_EQ(cli({"add", "Kept", "--search", "search"}).status, 0);
    ASSERT_EQ(cli({"add", "Forced", "--search", "search", "--replace-read-only"}).status, 0);
    const std::vector<BRVWorkflow> stored = storedWorkflows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_FALSE(stored[0].preferences.replaceReadOnlyFiles);
    EXPECT_TRUE(stored[1].preferences.replaceReadOnlyFiles);
}

// --skip-identical and --only-older leave the identical and the newer match as they are: the dry
// run, the closing line, the batch's JSON and history count them, and only the older one is
// replaced; add stores both choices.
TEST_F(CliTest, MatchesLeftAsTheyAreAreToldEverywhere) {
    const auto setModified = [this](const std::string& relative, std::time_t seconds) {
        // The first entry is the access time, which UTIME_OMIT leaves as it is; the second is the
        // modification time.
        const timespec times[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT},
                                   {.tv_sec = seconds, .tv_nsec = 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, tree.path(relative).c_str(), times, 0), 0);
    };
    // Each match stands for one outcome. The one in a has the dropped file's content; the one in b
    // differs and was written just now, so it is newer than the dropped file's set time; the one
    // in c differs and is set older, 1.5 against 1.6 billion seconds.
    tree.write("search/a/x.png", "new");
    tree.write("search/b/x.png", "mine");
    tree.write("search/c/x.png", "old");
    tree.write("drop/x.png", "new");
    setModified("search/c/x.png", 1'500'000'000);
    setModified("drop/x.png", 1'600'000'000);
    const QStringList batch = {"replace",          "--search",     "search",    "--no-backup",
                               "--skip-identical", "--only-older", "drop/x.png"};
    // The option is added to a copy, so `batch` stays the same for the runs below.
    const Result planned = cli(QStringList(batch) << "--dry-run");
    EXPECT_NE(planned.out.find("\n1 already up to date\n1 newer, left\ndry run: would replace 1 "
                               "files (3 bytes)"),
              std::string::npos)
        << planned.out;
    const Result done = cli(batch);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.out.find("replaced 1 files (3 bytes) for 1 dropped files, 1 already up to "
                            "date, 1 newer, left\n"),
              std::string::npos)
        << done.out;
    EXPECT_EQ(tree.read("search/b/x.png"), "mine");
    EXPECT_EQ(tree.read("search/c/x.png"), "new");
    // The same batch a second time. The file in c now holds the dropped content too, so a and c
    // count as up to date, which makes 2, and b is still the newer one.
    const Result json = cli(QStringList(batch) << "--json");
    const QJsonObject ran = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(ran["upToDate"].toInt(), 2) << json.out;
    EXPECT_EQ(ran["newer"].toInt(), 1) << json.out;
    EXPECT_NE(cli({"history"})
                  .out.find("replaced 1 files (3 bytes), 1 already up to date, 1 "
                            "newer, left"),
              std::string::npos);
    const QJsonArray listed =
        QJsonDocument::fromJson(QByteArray::fromStdString(cli({"history", "--json"}).out)).array();
    ASSERT_EQ(listed.size(), 2);
    // The first batch left 1 up to date and the second 2. Their sum doesn't depend on which of
    // them is listed first.
    EXPECT_EQ(listed[0]["upToDate"].toInt() + listed[1]["upToDate"].toInt(), 3);

    // The same options given to `add` must be stored with the workflow, not just obeyed by a
    // single batch.
    ASSERT_EQ(cli({"add", "Site", "--search", "search", "--skip-identical", "--only-older"}).status,
              0);
    const std::vector<BRVWorkflow> stored = storedWorkflows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].preferences.skipIdentical);
    EXPECT_TRUE(stored[0].preferences.onlyOlder);
    EXPECT_NE(cli({"show", "Site"})
                  .out.find("Leave identical files: yes\nOnly replace older "
                            "files: yes\n"),
              std::string::npos);
}

// A search of the root or of the whole home folder is refused before anything changes, naming
// the folder, unless --yes comes with it.
TEST_F(CliTest, WideSearchFolderRunsOnlyWithYes) {
    // runInTestHome() sets HOME to this folder, so the check for the whole home folder is tried on
    // the tree's own and not on the user's.
    const std::string home = tree.mkdir("home");
    tree.write("home/a/x.png", "old");
    tree.write("drop/x.png", "new");
    // A name found nowhere else, should the root ever be searched by mistake.
    tree.write("drop/brevand-root-guard-5d1c.png", "new");
    // Storing a workflow with such a wide search is accepted without --yes; it is running it that
    // needs the option.
    ASSERT_EQ(cli({"add", "Home", "--search", "home", "--no-backup"}).status, 0);
    const std::string homeRefusal =
        "The search folder " + home +
        " is your home folder: files named like the dropped ones are overwritten anywhere in it; "
        "add --yes to go ahead\n";
    const struct {
        QStringList arguments;
        std::string error;
    } refused[] = {
        {{"replace", "--search", "home", "--no-backup", "drop/x.png"},
         "brevand-cli replace: " + homeRefusal},
        {{"replace", "--search", "/", "--no-backup", "drop/brevand-root-guard-5d1c.png"},
         "brevand-cli replace: The search folder / is the root folder: files named like the "
         "dropped ones are overwritten anywhere on this computer; add --yes to go ahead\n"},
        {{"run", "Home", "drop/x.png"}, "brevand-cli run: " + homeRefusal},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result result = cli(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.error);
        // No progress line was printed either, so the refusal came before the batch began.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(tree.read("home/a/x.png"), "old");
    }
    // The refused `run` must not have been counted in the workflow's statistics.
    EXPECT_EQ(storedWorkflows().at(0).stats.filesCount, 0);

    const QStringList confirmed[] = {
        {"replace", "--search", "home", "--no-backup", "--yes", "drop/x.png"},
        {"run", "--yes", "Home", "drop/x.png"},
    };
    for (const QStringList& arguments : confirmed) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // The first confirmed command turns this file into "new", so it is put back to "old" for
        // the second to prove anything.
        tree.write("home/a/x.png", "old");
        const Result result = cli(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(tree.read("home/a/x.png"), "new");
    }
    // Two batches replaced a file each, but `replace` works without a stored workflow: only the
    // one by `run` is counted for Home.
    EXPECT_EQ(storedWorkflows().at(0).stats.filesCount, 1);
}

// A folder name need not be UTF-8: the stored workflow keeps the name's bytes, so it is listed as
// enabled (the byte written as an escape) and runs on that folder.
TEST_F(CliTest, SearchFolderThatIsNotUtf8KeepsItsBytes) {
    // The hexadecimal escape ends at the "i", which is not a hexadecimal digit, so the name holds
    // the single byte E9 between "Lat" and "in". On its own before "i" that byte is not valid
    // UTF-8.
    const std::string search = tree.mkdir("Lat\xE9in");
    tree.write("Lat\xE9in/a/x.png", "old");
    tree.write("drop/x.png", "new");
    // Octal 351 is 3 * 64 + 5 * 8 + 1 = 233, which is E9 in hexadecimal: the shell's printf makes
    // the same byte as the folder's name above.
    const Result added = cliFromShell("add Latin --search \"$(printf 'Lat\\351in')\" --no-backup");
    ASSERT_EQ(added.status, 0) << added.err;
    // The first line that `add` prints is the new workflow's id.
    const std::string id = added.out.substr(0, added.out.find('\n'));
    ASSERT_EQ(storedWorkflows().size(), 1u);
    EXPECT_EQ(storedWorkflows().front().searchFolder, search);

    // The expected text has a backslash, an x and e9 as four plain characters, so the output stays
    // readable text. "enabled" shows that the folder was found by its real bytes.
    EXPECT_EQ(cli({"list"}).out,
              "Latin\t" + id + "\t" + tree.path() + "/Lat\\xe9in\tenabled\t0 files, 0 bytes\n");
    const Result ran = cli({"run", "Latin", "drop/x.png"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(tree.read("Lat\xE9in/a/x.png"), "new");
    // Running saves the list again with new statistics, so the name must also survive being read
    // and written back.
    EXPECT_EQ(storedWorkflows().front().searchFolder, search);
}

// Follows one workflow from `add` through `run` to `list`. With the delete policy the dropped file
// must be gone after the batch, and the listed totals must be those of that one batch: 1 file of 3
// bytes.
TEST_F(CliTest, StoredWorkflowAddListAndRun) {
    tree.write("search/a/x.png", "old");
    tree.write("drop/x.png", "new");
    const Result added =
        cli({"add", "Site images", "--search", "search", "--no-backup", "--policy", "delete"});
    ASSERT_EQ(added.status, 0) << added.err;
    const std::string id = added.out.substr(0, added.out.find('\n'));

    const Result ran = cli({"run", "Site images", "drop/x.png"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.out.find("replaced 1 files (3 bytes) for 1 dropped files"), std::string::npos);
    EXPECT_EQ(tree.read("search/a/x.png"), "new");
    EXPECT_FALSE(tree.exists("drop/x.png"));

    const Result listed = cli({"list"});
    EXPECT_EQ(listed.out,
              "Site images\t" + id + "\t" + tree.path("search") + "\tenabled\t1 files, 3 bytes\n");
}

// A workflow searching `search` whose watch folder `watch` is polled every 50 ms and takes a
// file once it is there (nothing present counts as old).
BRVWorkflow watchingWorkflow(const std::string& name, const std::string& search,
                             const std::string& watch) {
    BRVWorkflow workflow(name);
    workflow.searchFolder = search;
    // Without backups the search folder holds nothing but the matches. A test that wants backups
    // turns them on again.
    workflow.preferences.backupOriginalFiles = false;
    workflow.watchFolder = {.url = corvella::url(watch),
                            .pollingInterval = 0.05,
                            .modificationDateInterval = 0,
                            .active = true,
                            .ignoreFilesAtLaunch = false};
    return workflow;
}

// `watch` beside other processes: a workflow added meanwhile survives the watcher's saves, a
// workflow stored meanwhile is watched without a restart, and each failure is printed.
TEST_F(CliTest, WatchWorksBesideOtherProcesses) {
    tree.write("search/a/x.png", "old");
    tree.write("dest/unmatched.txt", "taken");
    BRVWorkflow site = watchingWorkflow("Site", tree.path("search"), tree.mkdir("watch"));
    // The destination is built from its JSON form, with the folder given as a URL.
    site.destFolderList.push_back(*BRVDestFolder::fromJson(
        QJsonObject{{"destinationFolderUrl",
                     QString::fromStdString(corvella::url(tree.mkdir("dest")).toString())}}));
    storeWorkflows({site});

    Watcher watch;
    startCli(watch.process, {"watch"});
    // Waiting for this line makes sure the watcher has read its list before another process
    // changes it. Otherwise the watcher might simply load the finished list, and nothing would be
    // shown about working side by side.
    ASSERT_TRUE(watch.says("Watching 1 active watch folders")) << watch.printed;

    const Result added = cli({"add", "Other", "--search", "search"});
    ASSERT_EQ(added.status, 0) << added.err;
    // Two files with different fates: x.png has a match in the search folder, while unmatched.txt
    // has none and can't be copied, since dest already holds that name.
    tree.write("watch/x.png", "new");
    tree.write("watch/unmatched.txt", "mine");
    EXPECT_TRUE(watch.says("unmatched.txt into a destination folder: ")) << watch.printed;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The statistics are saved by the watcher, so a count of 1 shows that it has written
            // the list after Other was added. The list is tested for being empty first, as
            // storedWorkflows() gives an empty one when there is nothing to decode.
            const std::vector<BRVWorkflow> list = storedWorkflows();
            return !list.empty() && list[0].stats.filesCount == 1;
        },
        20s));
    std::vector<BRVWorkflow> list = storedWorkflows();
    ASSERT_EQ(list.size(), 2u);
    // Had the watcher written back the list it started with, Other would be lost here.
    EXPECT_EQ(list[1].name, "Other");
    EXPECT_EQ(tree.read("search/a/x.png"), "new");

    // The new workflow is added to the list just read, so Site's statistics and Other are stored
    // again with it.
    list.push_back(watchingWorkflow("Later", tree.mkdir("search2"), tree.mkdir("watch2")));
    storeWorkflows(list);
    tree.write("watch2/y.png", "y");
    // Nothing in search2 matches y.png. The line printed for the new file is enough to show that
    // the folder is watched.
    EXPECT_TRUE(watch.says("watchFolderNewFile: y.png")) << watch.printed;

    // On Unix this sends SIGTERM, so the watcher ends by its own handling of the signal and not by
    // being killed.
    watch.process.terminate();
    EXPECT_TRUE(watch.process.waitForFinished(20000));
}

// SIGTERM (as systemd stops the service) ends `watch` only once the batch in progress has ended:
// every match is replaced and the totals are saved.
TEST_F(CliTest, WatchStopsAfterTheBatchInProgress) {
    // Enough matches for the signal to arrive while most of the work is still to be done.
    constexpr int matches = 600;
    for (int i = 0; i < matches; ++i) {
        tree.write("search/d" + std::to_string(i) + "/x.png", "old");
    }
    BRVWorkflow site = watchingWorkflow("Site", tree.path("search"), tree.mkdir("watch"));
    site.preferences.backupOriginalFiles = true;
    storeWorkflows({site});
    Watcher watch;
    startCli(watch.process, {"watch"});
    ASSERT_TRUE(watch.says("Watching 1 active watch folders")) << watch.printed;
    tree.write("watch/x.png", "new");
    // Stopped once the batch has replaced its first file.
    ASSERT_TRUE(waitUntil(
        [&] {
            // The order in which the folders are handled isn't known here, so every match is
            // looked at until one with the new content is found.
            for (int i = 0; i < matches; ++i) {
                if (tree.read("search/d" + std::to_string(i) + "/x.png") == "new") {
                    return true;
                }
            }
            return false;
        },
        60s));
    watch.process.terminate();
    ASSERT_TRUE(watch.process.waitForFinished(60000));
    // Collects what was printed between the last read and the end, which is where the closing
    // lines are.
    watch.takeOutput();
    // A process that the signal itself had ended would be reported as crashed. A normal exit with
    // 0 means that the signal was caught and the shutdown finished.
    EXPECT_EQ(watch.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watch.process.exitCode(), 0);
    EXPECT_NE(watch.printed.find("Stopped watching.\n"), std::string::npos) << watch.printed;
    // The service's log holds one line for the batch.
    EXPECT_NE(watch.printed.find("Site: Replaced 600 files (1.8 KB)\n"), std::string::npos)
        << watch.printed;
    int replaced = 0;
    for (int i = 0; i < matches; ++i) {
        // Counting the files themselves keeps the check independent of the totals the program
        // reports.
        replaced += tree.read("search/d" + std::to_string(i) + "/x.png") == "new" ? 1 : 0;
    }
    EXPECT_EQ(replaced, matches);
    EXPECT_EQ(storedWorkflows().front().stats.filesCount, matches);
}

// The user service's unit file, as systemd reads it: no warning, and it runs `brevand-cli watch`.
TEST(WatchService, UnitFileVerifies) {
    // The tool is not on every system, so the test is skipped without it rather than failed.
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty()) {
        GTEST_SKIP() << "systemd-analyze is not installed: the unit file is not verified";
    }
    QFile unit(BREVAND_WATCH_SERVICE_PATH);
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    // The newlines on both sides demand a whole line: a commented-out entry or one with further
    // arguments doesn't count.
    EXPECT_TRUE(unit.readAll().contains("\nExecStart=" BREVAND_CLI_PATH " watch\n"));
    QProcess verify;
    verify.start(analyze, {"verify", "--man=no", BREVAND_WATCH_SERVICE_PATH});
    ASSERT_TRUE(verify.waitForFinished(60000));
    EXPECT_EQ(verify.exitCode(), 0);
    // The status alone is not enough: warnings go to standard error, so it has to be empty as
    // well.
    EXPECT_EQ(verify.readAllStandardError().toStdString(), "");
}

// A watch folder set by `edit --watch` while `watch` runs is watched at once, and `watch` says so.
TEST_F(CliTest, WatchTakesAWatchFolderSetByEdit) {
    // Site starts without a watch folder, so the watcher begins with nothing active and has to
    // notice the edit while it runs.
    tree.write("search/a/x.png", "old");
    ASSERT_EQ(cli({"add", "Site", "--search", "search", "--no-backup"}).status, 0);
    Watcher watch;
    startCli(watch.process, {"watch"});
    ASSERT_TRUE(watch.says("Watching 0 active watch folders of 1 workflows")) << watch.printed;
    // --create makes the folder "incoming", which isn't there yet. The short interval and the
    // settle time of 0 let the file be taken at once.
    const Result edited = cli({"edit", "Site", "--watch", "incoming", "--create",
                               "--watch-interval", "0.05", "--watch-settle", "0"});
    ASSERT_EQ(edited.status, 0) << edited.err;
    // Wait for this before dropping the file, so that it arrives in a folder that is already
    // watched. The text differs from the first report in its count, 1 against 0, so the earlier
    // line can't satisfy it.
    ASSERT_TRUE(watch.says("Watching 1 active watch folders of 1 workflows.")) << watch.printed;
    tree.write("incoming/x.png", "new");
    // The result is looked for in the file itself, as `watch` prints nothing this test could wait
    // for with certainty.
    EXPECT_TRUE(waitUntil([&] { return tree.read("search/a/x.png") == "new"; }, 20s))
        << watch.printed;
    watch.process.terminate();
    EXPECT_TRUE(watch.process.waitForFinished(20000));
}

}  // namespace

namespace {

// The stored workflows seen the way the three workflow commands show them.
class CliWorkflowTest : public CliTest {
  protected:
    // Stores Site first and Other second, and the tests use that order as indexes 0 and 1. A
    // failed ASSERT here keeps the test's body from running, so it doesn't go on with half a list.
    void SetUp() override {
        tree.mkdir("search");
        ASSERT_EQ(cli({"add", "Site", "--search", "search", "--zip", "--dest", "search"}).status,
                  0);
        // Every choice of which files a batch touches, so that export and import carry them.
        ASSERT_EQ(cli({"add", "Other", "--search", "search", "--skip-identical", "--only-older",
                       "--ignore-case", "--exclude", "node_modules", "--exclude", "*.bak"})
                      .status,
                  0);
    }
};

// Both forms list the workflows in the order they were stored. The two refused calls have a
// surplus argument, and both output forms at once; neither may print anything on standard output.
TEST_F(CliWorkflowTest, ListGivesNamesOrJson) {
    EXPECT_EQ(cli({"list", "--names"}).out, "Site\nOther\n");
    const std::vector<BRVWorkflow> stored = storedWorkflows();
    ASSERT_EQ(stored.size(), 2u);
    const QJsonArray list =
        QJsonDocument::fromJson(QByteArray::fromStdString(cli({"list", "--json"}).out)).array();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]["name"].toString(), "Site");
    EXPECT_EQ(list[1]["id"].toString().toStdString(), stored[1].id);
    EXPECT_EQ(list[0]["searchFolder"].toString().toStdString(), tree.path("search"));
    EXPECT_TRUE(list[0]["enabled"].toBool());
    for (const QStringList& refused :
         {QStringList{"list", "x"}, QStringList{"list", "--json", "--names"}}) {
        const Result result = cli(refused);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
    }
}

// The text form is checked line by line, and the JSON form must be exactly the stored workflow's
// own text.
TEST_F(CliWorkflowTest, ShowTellsEverySettingOrTheStoredJson) {
    const Result shown = cli({"show", "Site"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    // Each text ends with its newline, so the value must end there too: "Zip backup: yes" with
    // anything after it would not pass.
    for (const std::string& line : std::vector<std::string>{
             "Name: Site\n", "Search folder: " + tree.path("search") + "\n", "Zip backup: yes\n",
             "Keep backups: Forever\n", "Destination: " + tree.path("search") + "\n",
             "Watching: no\n", "Statistics: 0 files, 0 bytes\n"}) {
        EXPECT_NE(shown.out.find(line), std::string::npos) << line << " in\n" << shown.out;
    }
    const BRVWorkflow site = storedWorkflows().front();
    // The workflow is asked for by its id here and by its name above; both are accepted.
    EXPECT_EQ(cli({"show", "--json", QString::fromStdString(site.id)}).out,
              site.toJson().toText() + "\n");
    EXPECT_EQ(cli({"show", "Gone"}).err,
              "brevand-cli show: no workflow named or with the id \"Gone\"\n");
    // `show` takes one workflow, so a second name is a usage error although both exist.
    EXPECT_EQ(cli({"show", "Site", "Other"}).status, 2);
}

// An edit changes the stored workflow; a bad value is refused with status 2 and saves nothing.
TEST_F(CliWorkflowTest, EditChangesTheStoredWorkflowOrNothing) {
    // One call changes several settings, gives a new name and makes the watch folder. From here on
    // the workflow goes by the name Web.
    const Result edited = cli({"edit", "Site", "--name", "Web", "--color", "#112233", "--no-zip",
                               "--watch", "incoming", "--create", "--watch-interval", "5"});
    ASSERT_EQ(edited.status, 0) << edited.err;
    EXPECT_EQ(edited.out, "Saved \"Web\".\n");
    EXPECT_TRUE(fs::is_directory(tree.path("incoming")));
    BRVWorkflow web = storedWorkflows().front();
    EXPECT_EQ(web.name, "Web");
    // The colour was given without an alpha part and is stored as opaque, with FF added.
    EXPECT_EQ(web.color.toHex(), "#112233FF");
    EXPECT_FALSE(web.preferences.zipBackup);
    EXPECT_EQ(web.watchFolder.url->path(), tree.path("incoming"));
    // Nothing asked for this explicitly: giving a watch folder also switches it on.
    EXPECT_TRUE(web.watchFolder.active);
    EXPECT_EQ(web.watchFolder.pollingInterval, 5);

    // Taken after the good edit, to be compared once all the refused ones have run.
    const std::string stored = encodeSettingsList(storedWorkflows());
    // The third case joins a valid new name with a missing search folder. The name must not be
    // saved on its own: an edit is stored whole or not at all.
    for (const QStringList& refused :
         {QStringList{"edit", "Web", "--color", "red"},
          QStringList{"edit", "Web", "--watch-interval", "-1"},
          QStringList{"edit", "Web", "--name", "Site", "--search", "missing"},
          QStringList{"edit", "Web", "--dest-remove", "elsewhere"},
          QStringList{"edit", "Gone", "--favourite", "on"}}) {
        const Result result = cli(refused);
        EXPECT_EQ(result.status, 2) << refused.join(' ').toStdString();
        EXPECT_FALSE(result.err.empty());
    }
    EXPECT_EQ(cli({"edit", "Web", "--search", "missing"}).err,
              "brevand-cli edit: --search folder not found: " + tree.path("missing") +
                  " (add --create to make it)\n");
    EXPECT_EQ(encodeSettingsList(storedWorkflows()), stored);
    // The message offers --create, but without that option the folder must not have been made.
    EXPECT_FALSE(fs::exists(tree.path("missing")));
}

// The completion script answers as bash would ask it: COMP_WORDS holds the words typed, the last
// one being completed.
TEST_F(CliWorkflowTest, CompletionOffersCommandsOptionsAndWorkflowNames) {
    ASSERT_EQ(cli({"add", "My Site", "--search", "search"}).status, 0);
    // Runs the completion function in a real bash on `words` and gives what it offers, one word a
    // line. The program's path is put in front because COMP_WORDS starts with the command itself.
    const auto complete = [this](const QStringList& words) {
        return run("/bin/bash",
                   clitest::completionArguments(BREVAND_COMPLETION_PATH, "_brevand_cli",
                                                QStringList{BREVAND_CLI_PATH} + words))
            .out;
    };
    // An empty last word asks for everything that may come next. `show` takes a single name, so
    // after Site nothing is offered; the printf in completionArguments() still prints one newline
    // for an empty list. The last case offers a file name, "search", found in the tree that bash
    // was started in.
    const struct {
        QStringList words;
        std::string offered;
    } cases[] = {
        {{"ru"}, "run\n"},
        {{"--v"}, "--version\n"},
        {{"show", ""}, "Site\nOther\nMy\\ Site\n"},
        {{"remove", "M"}, "My\\ Site\n"},
        {{"run", "O"}, "Other\n"},
        {{"undo", "--last", ""}, "Site\nOther\nMy\\ Site\n"},
        {{"show", "Site", ""}, "\n"},
        {{"edit", "Site", "--watch-s"}, "--watch-settle\n--watch-subfolders\n"},
        {{"edit", "Site", "--favourite", ""}, "on\noff\n"},
        {{"add", "New", "--policy", "t"}, "trash\n"},
        {{"list", "--"}, "--names\n--json\n--help\n"},
        {{"run", "Site", "sea"}, "search\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(complete(c.words), c.offered) << c.words.join(' ').toStdString();
    }
}

// Without a terminal to ask on, only --yes removes; an unknown workflow is refused.
TEST_F(CliWorkflowTest, RemoveNeedsYesWithoutATerminal) {
    // QProcess connects standard input to a pipe, so there is no terminal and the question can't
    // be put.
    const Result unasked = cli({"remove", "Other"});
    EXPECT_EQ(unasked.status, 2);
    EXPECT_EQ(unasked.err,
              "brevand-cli remove: nothing removed: add --yes to remove without asking\n");
    EXPECT_EQ(storedWorkflows().size(), 2u);
    const Result removed = cli({"remove", "Other", "--yes"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "Removed \"Other\".\n");
    EXPECT_EQ(cli({"list", "--names"}).out, "Site\n");
    // Other is gone by now, so the same command is refused as naming an unknown workflow.
    EXPECT_EQ(cli({"remove", "Other", "--yes"}).status, 2);
}

// On a terminal (given by script(1)) remove asks, and removes only on a yes.
TEST_F(CliWorkflowTest, RemoveAsksOnATerminal) {
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty()) {
        GTEST_SKIP() << "script(1) is not installed: no terminal to ask on";
    }
    // Runs `remove Other` under script(1) with `typed` as what the user enters. Its options keep
    // it quiet, pass on the command's own status and give the command; the record of the session
    // goes to /dev/null. Closing the write channel tells script that no more input comes.
    const auto answer = [&](const char* typed) {
        QProcess process;
        start(process, script, {"-qec", BREVAND_CLI_PATH " remove Other", "/dev/null"});
        process.write(typed);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        // A terminal has one output, so the question and the error messages all arrive on script's
        // standard output. That is why the error text is left empty and the checks look in `out`.
        return Result{process.exitCode(), process.readAllStandardOutput().toStdString(), {}};
    };
    const Result kept = answer("n\n");
    // Answering no ends with 2, the same status as not being able to ask.
    EXPECT_EQ(kept.status, 2);
    EXPECT_NE(kept.out.find("Remove the workflow \"Other\" ("), std::string::npos) << kept.out;
    EXPECT_NE(kept.out.find("brevand-cli remove: nothing removed"), std::string::npos) << kept.out;
    EXPECT_EQ(storedWorkflows().size(), 2u);
    const Result removed = answer("y\n");
    EXPECT_EQ(removed.status, 0) << removed.out;
    EXPECT_EQ(cli({"list", "--names"}).out, "Site\n");
}

// Export then import gives the same workflows under new ids, their statistics cleared and their
// watch folders off; a file that is not a workflow list is refused and nothing is saved.
TEST_F(CliWorkflowTest, ExportThenImportGivesTheSameWorkflowsWithNewIds) {
    const Result exported = cli({"export"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    tree.write("presets.json", exported.out);
    // Naming a workflow exports a list of one, not a bare object, so that the file can be imported
    // like any other.
    EXPECT_EQ(cli({"export", "Site"}).out, encodeSettingsList({storedWorkflows().front()}) + "\n");
    const Result imported = cli({"import", "presets.json"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const std::vector<BRVWorkflow> stored = storedWorkflows();
    ASSERT_EQ(stored.size(), 4u);
    // The copies are added after the two originals, and their new ids are printed one a line in
    // that order.
    EXPECT_EQ(imported.out, stored[2].id + "\n" + stored[3].id + "\n");
    // Originals are at 0 and 1 and their copies at 2 and 3, so each is compared with the one two
    // places on. The preferences are compared as a whole, which covers the options and exclusions
    // that SetUp() gave Other.
    for (std::size_t i = 0; i < 2; ++i) {
        const BRVWorkflow& original = stored[i];
        const BRVWorkflow& copy = stored[i + 2];
        EXPECT_NE(copy.id, original.id);
        EXPECT_EQ(copy.name, original.name);
        EXPECT_EQ(copy.searchFolder, original.searchFolder);
        EXPECT_EQ(copy.preferences, original.preferences);
        EXPECT_EQ(copy.destFolderList.size(), original.destFolderList.size());
        EXPECT_FALSE(copy.watchFolder.active);
    }
    // Valid JSON, but a single object where a list is needed. The other file doesn't exist at all.
    tree.write("notes.json", "{\"name\": \"Site\"}");
    for (const char* file : {"notes.json", "missing.json"}) {
        const Result refused = cli({"import", file});
        EXPECT_EQ(refused.status, 2) << file;
        EXPECT_NE(refused.err.find("brevand-cli import: "), std::string::npos) << refused.err;
    }
    EXPECT_EQ(storedWorkflows().size(), 4u);
}

// A list in which a workflow names a folder that would lead out is refused whole, naming the
// workflow and the name; nothing is imported.
TEST_F(CliWorkflowTest, ImportRefusesFolderNamesThatLeadOut) {
    // `add` wouldn't store such names, so a good export is taken and one name in it is replaced
    // for each case.
    const QJsonArray exported =
        QJsonDocument::fromJson(QByteArray::fromStdString(cli({"export"}).out)).array();
    ASSERT_EQ(exported.size(), 2);
    const struct {
        qsizetype index;
        const char* key;
        const char* name;
        std::string error;
    } cases[] = {
        {0, "backupFolderName", "..",
         "brevand-cli import: presets.json: workflow 1 (\"Site\"): backupFolderName needs a "
         "single folder name, not \"..\" (\"..\" is the folder above); nothing was imported\n"},
        {1, "usedFileSubfolder", "../../usedout",
         "brevand-cli import: presets.json: workflow 2 (\"Other\"): usedFileSubfolder needs a "
         "single folder name, not \"../../usedout\" (it holds \"/\"); nothing was imported\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QJsonArray list = exported;
        // Qt's JSON values are copies, so a change has to be put back at each level: the
        // preferences into the workflow, and the workflow into the list.
        QJsonObject workflow = list[c.index].toObject();
        QJsonObject preferences = workflow["preferences"].toObject();
        preferences[c.key] = c.name;
        workflow["preferences"] = preferences;
        list[c.index] = workflow;
        tree.write("presets.json", QJsonDocument(list).toJson().toStdString());
        const Result refused = cli({"import", "presets.json"});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, c.error);
        EXPECT_EQ(refused.out, "");
        // Still the two from SetUp(): in each case the other workflow in the file was good, and it
        // was not imported either.
        EXPECT_EQ(storedWorkflows().size(), 2u);
    }
}

}  // namespace

namespace {

// A dry run whose plan refuses a match prints the refusal among the actions and ends with 1. A
// read-only match with "Replace Read-Only Files" off is refused by its mode, for root too.
TEST_F(CliTest, DryRunThatWouldRefuseAMatchEndsWithStatusOne) {
    tree.write("search/a/x.png", "old");
    tree.write("search/b/x.png", "older");
    // Takes the write permission from owner, group and others, which leaves the file read-only by
    // its mode.
    fs::permissions(tree.path("search/b/x.png"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    tree.write("drop/x.png", "new");
    ASSERT_EQ(cli({"add", "Site", "--search", "search", "--no-backup"}).status, 0);
    // The whole output is compared, so the order counts as well: the planned replacement, the
    // refusal, the note on undo, then the totals. Those have 1 file of 3 bytes, as the 5 bytes of
    // the refused match aren't included.
    const std::string expected =
        "replace " + tree.path("search/a/x.png") + " with " + tree.path("drop/x.png") +
        "\nCould not replace " + tree.path("search/b/x.png") +
        ": it is read-only (the workflow's \"Replace Read-Only Files\" is off)\n"
        "Undo needs backup\n"
        "dry run: would replace 1 files (3 bytes) for 1 dropped files; nothing was changed\n";
    for (const QStringList& arguments :
         {QStringList{"replace", "--search", "search", "--no-backup", "--dry-run", "drop/x.png"},
          QStringList{"run", "--dry-run", "Site", "drop/x.png"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result result = cli(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, expected);
        // In a dry run the refusal is a part of the plan and goes to standard output; nothing has
        // failed yet.
        EXPECT_EQ(result.err, "");
    }
    const Result json = cli({"run", "--dry-run", "--json", "Site", "drop/x.png"});
    // The JSON form ends with 1 as well, so a script can tell a plan with refusals by the status
    // alone.
    EXPECT_EQ(json.status, 1);
    const QJsonObject plan = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(plan["totals"]["refusals"].toInt(), 1);
    EXPECT_EQ(plan["refusals"][0]["what"].toString().toStdString(),
              "Could not replace " + tree.path("search/b/x.png"));
    EXPECT_EQ(tree.read("search/a/x.png"), "old");
    EXPECT_EQ(tree.read("search/b/x.png"), "older");
    EXPECT_EQ(tree.read("drop/x.png"), "new");
}

// An undo that must leave a replaced file as it is, the user having changed it after the batch,
// says so, puts back the others and ends with 1.
TEST_F(CliTest, UndoThatLeavesAChangedFileEndsWithStatusOne) {
    tree.write("search/a/x.png", "old");
    tree.write("search/b/x.png", "older");
    tree.write("drop/x.png", "new");
    // Backups are left on here, since an undo needs them.
    ASSERT_EQ(cli({"add", "Site", "--search", "search"}).status, 0);
    ASSERT_EQ(cli({"run", "Site", "drop/x.png"}).status, 0);
    ASSERT_EQ(tree.read("search/b/x.png"), "new");
    // Changes one of the two replaced files after the batch, so its content is no longer what the
    // batch put there.
    tree.write("search/b/x.png", "mine");
    const std::string history = cli({"history", "Site"}).out;
    // The batch's id is the text before the first tab of its history line.
    const std::string id = history.substr(0, history.find('\t'));

    const Result undo = cli({"undo", "--last", "Site"});
    EXPECT_EQ(undo.status, 1);
    // Just the file in a was put back. The one left alone is named on standard error and isn't
    // counted here.
    EXPECT_EQ(undo.out, "took back 1 files of " + id + "\n");
    EXPECT_EQ(undo.err,
              "Left " + tree.path("search/b/x.png") + " as it is: it changed after the batch\n");
    EXPECT_EQ(tree.read("search/a/x.png"), "old");
    // Putting "older" back would have destroyed the user's later change.
    EXPECT_EQ(tree.read("search/b/x.png"), "mine");
}

}  // namespace

// add and edit read an option sequence the same way: an option where a value belongs is refused
// by both with status 2, and nothing is stored.
TEST_F(CliWorkflowTest, AddAndEditRefuseAnOptionGivenAsAValue) {
    const std::string stored = encodeSettingsList(storedWorkflows());
    // Each option that needs a value is followed by a word that is itself a valid option. Taken as
    // the value, --zip would become the name of the backup folder and zipping would silently stay
    // off.
    const struct {
        QStringList arguments;
        std::string error;
    } cases[] = {
        {{"add", "Zipped", "--search", "search", "--backup-name", "--zip"},
         "brevand-cli add: --backup-name needs a value before --zip\n"},
        {{"edit", "Other", "--backup-name", "--zip"},
         "brevand-cli edit: --backup-name needs a value before --zip\n"},
        {{"add", "Zipped", "--search", "search", "--dest", "--hidden"},
         "brevand-cli add: --dest needs a value before --hidden\n"},
        {{"edit", "Other", "--dest", "--no-zip"},
         "brevand-cli edit: --dest needs a value before --no-zip\n"},
    };
    for (const auto& c : cases) {
        // expectRefused() also compares the stored list, so Zipped must not have been added and
        // Other must be as SetUp() left it.
        expectRefused(c.arguments, c.error, stored);
    }
}
