#pragma once

#include <functional>
#include <istream>
#include <string_view>

#include "engine/match_plan.h"
#include "journal/batch_record.h"

// brevand-cli replace --interactive: which of a plan's matches the person chooses, asked one
// file at a time before anything is changed.

// Where the questions are asked: the answers, one a line, and where each question is written.
struct MatchQuestionTerminal {
    std::istream& answers;
    std::function<void(std::string_view text)> write;
};

// The question of each file `plan` replaces, each file once in the plan's order:
//   "Replace /s/a/x.png? [y,n,a,q] "
// y replaces it, n leaves it, a replaces it and every file after it, q leaves it and every file
// after it (those already answered y are still replaced), as does the end of the answers. Any
// other answer is asked again after one line telling the four. The chosen files:
//   askAboutMatches(plan of /s/a/x.png and /s/b/x.png, answers "n\ny\n") == {"/s/b/x.png"}
[[nodiscard]] ChosenMatches askAboutMatches(const BatchRecord& plan,
                                            const MatchQuestionTerminal& terminal);
