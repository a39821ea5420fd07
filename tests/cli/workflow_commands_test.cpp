#include <string>

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_shell.h"

namespace {

using clitest::ShellResult;

// show and export of a workflow whose name and search folder hold what a terminal or a JSON
// string cannot take as they are.
class WorkflowCommandsTest : public clitest::CliShellTest {
  protected:
    void SetUp() override {
        const ShellResult added = shell(
            "mkdir \"$(printf 'Lat\\351in')\" && \"$0\" add \"$(printf 'Evil\\nname\\033[2J')\" "
            "--search \"$(printf 'Lat\\351in')\"");
        ASSERT_EQ(added.status, 0) << added.err;
        id = added.out.substr(0, added.out.find('\n'));
    }
    static QJsonObject objectOf(const std::string& text) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    }

    std::string id;
};

TEST_F(WorkflowCommandsTest, ShowWritesTheNameAndFolderEscaped) {
    const ShellResult shown = shell("\"$0\" show " + id);
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(shown.out.starts_with("Name: Evil\\nname\\x1b[2J\nId: " + id + "\n")) << shown.out;
    EXPECT_NE(shown.out.find("\nSearch folder: " + tree.path() + "/Lat\\xe9in\n"),
              std::string::npos)
        << shown.out;
}

// show --json writes the search folder as every JSON output does; export keeps the stored form,
// the file URL of its bytes, which every version reads back.
TEST_F(WorkflowCommandsTest, ShowWritesTheOutputFormExportTheStoredOne) {
    const ShellResult shown = shell("\"$0\" show --json " + id);
    EXPECT_EQ(shown.status, 0) << shown.err;
    const QJsonObject workflow = objectOf(shown.out);
    EXPECT_EQ(workflow.value("name").toString().toStdString(), "Evil\nname\x1b[2J");
    EXPECT_EQ(QByteArray::fromBase64(
                  workflow.value("searchFolder").toObject().value("bytes").toString().toLatin1())
                  .toStdString(),
              tree.path() + "/Lat\xe9in");

    const ShellResult exported = shell("\"$0\" export");
    EXPECT_EQ(exported.status, 0) << exported.err;
    const QJsonArray list =
        QJsonDocument::fromJson(QByteArray::fromStdString(exported.out)).array();
    EXPECT_EQ(list.at(0).toObject().value("searchFolder").toString().toStdString(),
              "file://" + tree.path() + "/Lat%E9in");
}

}  // namespace
