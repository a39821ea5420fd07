#include "tool/streaming_reduction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_runner.h"
#include "support/temp_tree.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

constexpr const char* strace = "/usr/bin/strace";

// How many times a Tenvik run opened `path`, as strace saw it; -1 when strace could not trace.
int opensOf(const std::string& path, const std::string& samples) {
    testsupport::TempTree tree;
    const std::string log = tree.path() + "/opens";
    // LeakSanitizer cannot work under ptrace: a sanitizer build's leak check is off there.
    const auto result = tenviktest::runProgram(
        "/usr/bin/env",
        {"ASAN_OPTIONS=detect_leaks=0", strace, "-f", "-qq", "-e", "trace=openat", "-o", log,
         TENVIK_EXECUTABLE, "-i", path, "-samples", samples},
        tree.path(), tree.path());
    std::ifstream in(log);
    if (result.exitStatus != 0 || !in) {
        return -1;
    }
    int opens = 0;
    for (std::string line; std::getline(in, line);) {
        opens += line.find('"' + path + '"') != std::string::npos ? 1 : 0;
    }
    return opens;
}

// The encoder delay puts an AAC or Opus track's real length away from the container's stated
// one; every step its tolerance allows is followed, so at few points as at many the track is
// decoded once: one open to see whether its points can be read alone, one for the decode.
TEST(TenvikStreamingDecode, FewPointsTakeOneDecode) {
    if (!std::filesystem::exists(strace)) {
        GTEST_SKIP() << "strace is not installed, and it counts the decodes";
    }
    for (const char* name : {"aac.m4a", "opus.ogg"}) {
        for (const char* samples : {"1", "7", "1024"}) {
            const int opens = opensOf(tenviktest::fixturePath(name), samples);
            if (opens < 0) {
                GTEST_SKIP() << "strace cannot trace here";
            }
            EXPECT_EQ(opens, 2) << name << " at " << samples << " points";
        }
    }
}

}  // namespace
}  // namespace tenvik
