// What the running Brevand answers a later start that handed it files: its exit status and the
// line it prints, from how the batch request ended.
#include <QTest>

#include "ui/hand_over_answer.h"
#include "ui_test_support.h"

namespace {

using Rule = BRVStore::Refusal::Rule;

}  // namespace

// Feeds handOverAnswer one ended batch request per table row and checks the exit status and text
// it gives back. A refusal gives status 2 with its message, a batch with failures gives status 1
// with a summary, and a batch without failures gives a default Answer.
class HandOverAnswerTest : public QObject {
    Q_OBJECT

  private slots:
    void answersFollowHowTheRequestEnded() {
        // The row with a line break in the name expects a backslash and an n instead, so the
        // answer stays on one line. In the last row, 1 file, 3 bytes and one failure become
        // "Replaced 1 file (3 bytes); 1 failure: " followed by what failed and the reason.
        const struct {
            const char* name;
            BRVStore::BatchAnswer ended;
            SingleInstance::Answer answer;
        } cases[] = {
            {"no such workflow",
             {.refusal = BRVStore::Refusal{Rule::noSuchWorkflow,
                                           "No workflow is named \"No Such\": the files were "
                                           "left as they are."}},
             {.status = 2,
              .text = "No workflow is named \"No Such\": the files were left as they are."}},
            {"cancelled",
             {.refusal = BRVStore::Refusal{Rule::cancelled, "the plan was cancelled"}},
             {.status = 2, .text = "the plan was cancelled"}},
            {"a name that would end the line",
             {.refusal = BRVStore::Refusal{Rule::noSuchWorkflow, "No workflow is named \"a\nb\""}},
             {.status = 2, .text = "No workflow is named \"a\\nb\""}},
            {"done", {.result = BatchResult{.files = 2, .written = 12}}, {}},
            {"a failure",
             {.result = BatchResult{.files = 1,
                                    .written = 3,
                                    .failures = {{.what = "Could not replace /s/x.png",
                                                  .reason = "denied"}}}},
             {.status = 1,
              .text = "Replaced 1 file (3 bytes); 1 failure: Could not replace /s/x.png: "
                      "denied"}},
        };
        for (const auto& c : cases) {
            const SingleInstance::Answer answer = handOverAnswer(c.ended);
            // The row's name goes into the failure message here, since the loop alone would not
            // tell which case broke.
            QVERIFY2(answer.status == c.answer.status, c.name);
            QCOMPARE(answer.text, c.answer.text);
        }
    }
};

BREVAND_UI_TEST_MAIN(HandOverAnswerTest)
#include "hand_over_answer_test.moc"
