#include "cli/match_questions.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A plan of three files to replace, the second of them by two dropped files of one name.
BatchRecord planOfThree() {
    return {.header = {.dropped = {"/d/1/x.png", "/d/2/x.png"}},
            .replacements = {{.dropped = "/d/1/x.png", .target = "/s/a/x.png"},
                             {.dropped = "/d/1/x.png", .target = "/s/b/x.png"},
                             {.dropped = "/d/1/x.png", .target = "/s/c/x.png"},
                             {.dropped = "/d/2/x.png", .target = "/s/a/x.png"},
                             {.dropped = "/d/2/x.png", .target = "/s/b/x.png"},
                             {.dropped = "/d/2/x.png", .target = "/s/c/x.png"}}};
}

struct Case {
    const char* name;
    std::string answers;
    ChosenMatches chosen;
    int questions;  // how many were asked
};

// Each file is asked about once, in the plan's order, until an answer ends the questions.
TEST(MatchQuestions, EachAnswerChoosesAsItSays) {
    const std::vector<Case> cases = {
        {"yes, no, yes", "y\nn\ny\n", {"/s/a/x.png", "/s/c/x.png"}, 3},
        {"no to all", "n\nn\nn\n", {}, 3},
        {"all from the second", "n\na\n", {"/s/b/x.png", "/s/c/x.png"}, 2},
        {"quit keeps the yes before", "y\nq\n", {"/s/a/x.png"}, 2},
        {"quit at once", "q\n", {}, 1},
        {"the end of the answers quits", "y\n", {"/s/a/x.png"}, 2},
        {"words and capitals", "yes\nN\nA\n", {"/s/a/x.png", "/s/c/x.png"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream answers(c.answers);
        std::string written;
        const ChosenMatches chosen = askAboutMatches(
            planOfThree(),
            {.answers = answers, .write = [&](std::string_view text) { written += text; }});
        EXPECT_EQ(chosen, c.chosen);
        std::size_t asked = 0;
        for (std::size_t at = written.find("? [y,n,a,q] "); at != std::string::npos;
             at = written.find("? [y,n,a,q] ", at + 1)) {
            ++asked;
        }
        EXPECT_EQ(asked, static_cast<std::size_t>(c.questions)) << written;
        EXPECT_TRUE(written.starts_with("Replace /s/a/x.png? [y,n,a,q] ")) << written;
    }
}

// An answer that is none of the four is asked again, after a line telling them; a name with a
// control character is asked about escaped, on one line.
TEST(MatchQuestions, AnotherAnswerIsAskedAgain) {
    BatchRecord plan;
    plan.replacements = {{.dropped = "/d/x\n.png", .target = "/s/x\n.png"}};
    std::istringstream answers("maybe\ny\n");
    std::string written;
    const ChosenMatches chosen = askAboutMatches(
        plan, {.answers = answers, .write = [&](std::string_view text) { written += text; }});
    EXPECT_EQ(chosen, ChosenMatches{"/s/x\n.png"});
    EXPECT_EQ(written,
              "Replace /s/x\\n.png? [y,n,a,q] "
              "y: replace it, n: leave it, a: replace it and all the rest, q: leave it and all the "
              "rest\n"
              "Replace /s/x\\n.png? [y,n,a,q] ");
}

// A plan that replaces nothing asks nothing.
TEST(MatchQuestions, NothingToReplaceAsksNothing) {
    std::istringstream answers("y\n");
    std::string written;
    EXPECT_TRUE(askAboutMatches(
                    BatchRecord{},
                    {.answers = answers, .write = [&](std::string_view text) { written += text; }})
                    .empty());
    EXPECT_TRUE(written.empty());
}

}  // namespace
