/*
 * Asks about the files of a plan one by one and gathers those to replace. The plan is first
 * reduced to its distinct targets, then each is put to the terminal until a valid answer comes.
 * The plan itself is left unchanged; the returned set carries the choice.
 */
#include "cli/match_questions.h"

#include <set>
#include <string>
#include <vector>

#include "engine/batch_texts.h"

namespace {

enum class Answer { yes, no, all, quit };

// The answer `terminal` gives to the question about `target`, asked until it is one of the four.
Answer answerAbout(const std::string& target, const MatchQuestionTerminal& terminal) {
    for (;;) {
        terminal.write("Replace " + batch_texts::printable(target) + "? [y,n,a,q] ");
        std::string line;
        if (!std::getline(terminal.answers, line)) {
            // The end of the answers leaves the cursor behind the question, so the line is ended
            // before quitting.
            terminal.write("\n");
            return Answer::quit;
        }
        if (line == "y" || line == "Y" || line == "yes") {
            return Answer::yes;
        }
        if (line == "n" || line == "N" || line == "no") {
            return Answer::no;
        }
        if (line == "a" || line == "A") {
            return Answer::all;
        }
        if (line == "q" || line == "Q") {
            return Answer::quit;
        }
        terminal.write(
            "y: replace it, n: leave it, a: replace it and all the rest, q: leave it and all the "
            "rest\n");
    }
}

}  // namespace

ChosenMatches askAboutMatches(const BatchRecord& plan, const MatchQuestionTerminal& terminal) {
    // Dropped files of one name replace the same files: each is asked about once.
    std::vector<std::string> targets;
    // The set only spots repeats; the vector keeps the plan's order, in which the questions are
    // asked.
    std::set<std::string> seen;
    for (const ReplacementEntry& entry : plan.replacements) {
        if (seen.insert(entry.target).second) {
            targets.push_back(entry.target);
        }
    }
    ChosenMatches chosen;
    for (std::size_t index = 0; index < targets.size(); ++index) {
        switch (answerAbout(targets[index], terminal)) {
            case Answer::yes:
                chosen.insert(targets[index]);
                break;
            case Answer::no:
                break;
            case Answer::all:
                // The range starts at the current file, so it is chosen too: for files A, B and C,
                // the answers n and a give B and C.
                chosen.insert(targets.begin() + static_cast<std::ptrdiff_t>(index), targets.end());
                return chosen;
            case Answer::quit:
                return chosen;
        }
    }
    return chosen;
}
