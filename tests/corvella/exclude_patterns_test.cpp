/*
 * Checks which folder entries a set of exclusion patterns rules out, which patterns are refused
 * and why, and how a block of text becomes a list of patterns. The first two tests walk tables and
 * go on after a bad row, naming it in the message. Fault texts are compared whole, so rewording
 * one means changing it here too; the last test expects one of them again behind a line number and
 * the quoted pattern.
 */
#include "corvella/exclude_patterns.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvella {
namespace {

// One row of the table: whether the entry `name` lying in `relativeFolder` is excluded. The folder
// is relative to the search folder and empty for an entry at its top.
struct ExcludeCase {
    std::vector<std::string> patterns;
    std::string relativeFolder;
    std::string name;
    bool excluded;
    PatternCase patternCase = PatternCase::significant;
};

TEST(ExcludePatterns, NamesMatchAtAnyDepthPathsInsideTheSearchFolder) {
    const std::vector<ExcludeCase> cases = {
        {{"node_modules"}, "", "node_modules", true},
        {{"node_modules"}, "web/app", "node_modules", true},
        {{"node_modules"}, "", "node_modules2", false},
        {{"*.bak"}, "a/b", "x.bak", true},
        {{"*.bak"}, "", ".x.bak", true},
        {{"*.bak"}, "", "x.bak.png", false},
        {{".git"}, "sub", ".git", true},
        {{"build/*"}, "build", "out", true},
        {{"build/*"}, "", "build", false},
        {{"build/*"}, "src/build", "out", false},
        {{"build/*"}, "build/out", "x.png", false},
        {{"src/*/cache"}, "src/a", "cache", true},
        {{"src/*/cache"}, "src/a/b", "cache", false},
        {{"a?c"}, "", "abc", true},
        {{"[ab]*.png"}, "", "b1.png", true},
        {{"[!ab]*.png"}, "", "b1.png", false},
        {{"\\*.png"}, "", "*.png", true},
        {{"\\*.png"}, "", "x.png", false},
        {{}, "", "x.png", false},
        {{"tmp", "*.log"}, "a", "run.log", true},
        // Letters match as written unless case is ignored, in names, paths and sets alike.
        {{"*.PNG"}, "", "x.png", false},
        {{"*.PNG"}, "", "x.png", true, PatternCase::ignored},
        {{"Build/*"}, "build", "out", false},
        {{"Build/*"}, "build", "out", true, PatternCase::ignored},
        {{"[A-C]*.png"}, "", "b.png", true, PatternCase::ignored},
    };
    for (const ExcludeCase& c : cases) {
        EXPECT_EQ(excludes(c.patterns, c.relativeFolder, c.name, c.patternCase), c.excluded)
            << c.patterns.size() << " " << c.relativeFolder << " " << c.name;
    }
}

TEST(ExcludePatterns, RefusesPatternsThatCannotMatchAsMeant) {
    // No value means the pattern is accepted. A "]" straight after "[" or "[!" is a member of the
    // set, so "[]]x" is closed by its second "]" while "[!]" is never closed. The NUL row gives
    // its length, 3, or the string would stop at "a".
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"node_modules", std::nullopt},
        {"build/*", std::nullopt},
        {"[]]x", std::nullopt},
        {"\\[x", std::nullopt},
        {"", "it is empty"},
        {std::string("a\0b", 3), "it holds a NUL character"},
        {"/build", "it begins with \"/\": a pattern with a path is read inside the search folder"},
        {"build/", "it ends with \"/\": name the folder without it"},
        {"a//b", "it holds an empty folder name (\"//\")"},
        {"x\\", "it ends with a lone \"\\\""},
        {"a[b", "its \"[\" has no closing \"]\""},
        {"[!]", "its \"[\" has no closing \"]\""},
    };
    for (const auto& [pattern, fault] : cases) {
        EXPECT_EQ(exclusionPatternFault(pattern), fault) << pattern;
    }
}

TEST(ExcludePatterns, LinesGiveThePatternsOrTheFirstFault) {
    const ExclusionLines read = exclusionLines("node_modules\r\n\n  \n*.bak\nbuild/*\n");
    EXPECT_EQ(read.patterns, (std::vector<std::string>{"node_modules", "*.bak", "build/*"}));
    EXPECT_EQ(read.fault, std::nullopt);
    EXPECT_TRUE(exclusionLines("").patterns.empty());
    const ExclusionLines refused = exclusionLines("tmp\nbuild/\na[b");
    EXPECT_TRUE(refused.patterns.empty());
    EXPECT_EQ(refused.fault, "line 2, \"build/\": it ends with \"/\": name the folder without it");
}

}  // namespace
}  // namespace corvella
