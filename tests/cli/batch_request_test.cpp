#include <string>

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_shell.h"

namespace {

using clitest::ShellResult;

// How replace and run end with --json, with a home folder of their own.
class BatchJsonTest : public clitest::CliShellTest {
  protected:
    // The element of `history --json` for the batch `id`, as its text.
    std::string historyOf(const std::string& id) {
        const ShellResult history = shell("\"$0\" history --json");
        EXPECT_EQ(history.status, 0) << history.err;
        const QJsonArray batches =
            QJsonDocument::fromJson(QByteArray::fromStdString(history.out)).array();
        for (const QJsonValue& batch : batches) {
            if (batch.toObject().value("id").toString().toStdString() == id) {
                return QJsonDocument(batch.toObject()).toJson(QJsonDocument::Compact).toStdString();
            }
        }
        return {};
    }
    static QJsonObject objectOf(const std::string& text) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    }
};

// A batch carried out with --json prints the one object history --json gives for it, and
// nothing else on standard output; its failures on standard error, its status as without.
TEST_F(BatchJsonTest, TheResultIsTheBatchOfTheHistory) {
    tree.write("search/a/x.png", "old");
    tree.write("search/b/x.png", "older");
    tree.write("drop/x.png", "new");
    const struct {
        std::string script;
        int status;
        std::string err;
    } cases[] = {
        {"\"$0\" replace --json --search search drop/x.png", 0, ""},
        {"\"$0\" add Site --search search >/dev/null && \"$0\" run --json Site drop/x.png", 0, ""},
        {"chmod a-w search/b/x.png && \"$0\" replace --json --search search drop/x.png", 1,
         "Could not replace " + tree.path("search/b/x.png") +
             ": it is read-only (the workflow's \"Replace Read-Only Files\" is off)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const ShellResult result = shell(c.script);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        ASSERT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
        const QJsonObject batch = objectOf(result.out);
        const std::string id = batch.value("id").toString().toStdString();
        ASSERT_FALSE(id.empty()) << result.out;
        const std::string line = result.out.substr(0, result.out.size() - 1);
        EXPECT_EQ(QJsonDocument(objectOf(line)).toJson(QJsonDocument::Compact).toStdString(),
                  historyOf(id));
        EXPECT_EQ(batch.value("replaced").toInt(), c.status == 0 ? 2 : 1);
    }
}

// A folder whose name is not UTF-8 is its bytes in Base64 in every JSON document of a batch: the
// plan, the result and the history.
TEST_F(BatchJsonTest, APathThatIsNotUtf8IsItsBytes) {
    const ShellResult made = shell(
        "mkdir -p \"$(printf 'Lat\\351in')/a\" drop && echo old > \"$(printf "
        "'Lat\\351in')/a/x.png\" && echo new > drop/x.png && printf '%s/Lat\\351in' \"$(pwd)\" | "
        "base64 -w0");
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string folder = made.out;
    const std::string search = "\"$(printf 'Lat\\351in')\"";
    const ShellResult plan =
        shell("\"$0\" replace -n --json --no-backup --search " + search + " drop/x.png");
    EXPECT_EQ(plan.status, 0) << plan.err;
    const QJsonObject planned = objectOf(plan.out);
    EXPECT_EQ(planned.value("searchFolder").toObject().value("bytes").toString().toStdString(),
              folder);
    const QJsonObject replacement = planned.value("replacements").toArray().at(0).toObject();
    EXPECT_EQ(replacement.value("dropped").toString().toStdString(), tree.path("drop/x.png"));
    EXPECT_EQ(QByteArray::fromBase64(
                  replacement.value("target").toObject().value("bytes").toString().toLatin1())
                  .toStdString(),
              tree.path() + "/Lat\xe9in/a/x.png");

    const ShellResult done = shell("\"$0\" replace --json --search " + search + " drop/x.png");
    EXPECT_EQ(done.status, 0) << done.err;
    const QJsonObject batch = objectOf(done.out);
    const std::string backup =
        QByteArray::fromBase64(
            batch.value("backup").toObject().value("bytes").toString().toLatin1())
            .toStdString();
    EXPECT_TRUE(backup.starts_with(tree.path() + "/Lat\xe9in/Backup Files ")) << backup;
    EXPECT_EQ(historyOf(batch.value("id").toString().toStdString()),
              QJsonDocument(batch).toJson(QJsonDocument::Compact).toStdString());
}

}  // namespace
