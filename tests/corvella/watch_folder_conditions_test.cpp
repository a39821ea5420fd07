/*
 * Runs a table of conditions and file names through accepts() and compares the answers.
 */
#include "corvella/watch_folder_conditions.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using corvella::WatchFolderConditions;

// An empty extension list or text restricts nothing, and where both are set both must hold.
// Extensions match without regard to case or a leading dot, on the last one: "a.png.txt" fails
// "png", and so does ".png".
TEST(WatchFolderConditions, Accepts) {
    const struct {
        WatchFolderConditions conditions;
        std::string name;
        bool accepted;
    } cases[] = {
        {{}, "anything", true},
        {{}, ".hidden", true},
        {{{"png"}, ""}, "a.png", true},
        {{{"png"}, ""}, "a.PnG", true},
        {{{"PNG"}, ""}, "a.png", true},
        {{{".png"}, ""}, "a.png", true},
        {{{"png"}, ""}, "a.png.txt", false},
        {{{"png"}, ""}, "png", false},
        {{{"png"}, ""}, ".png", false},
        {{{"png", "jpg"}, ""}, "a.jpg", true},
        {{{}, "Cat"}, "my_cAT.png", true},
        {{{}, "cat"}, "dog.png", false},
        {{{"png"}, "cat"}, "cat.jpg", false},
        {{{}, "é"}, "CAFÉ.txt", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.conditions.accepts(c.name), c.accepted) << c.name;
    }
}

}  // namespace
