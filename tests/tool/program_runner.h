#pragma once
// Runs a program as a child process and collects what it printed.

#include <string>
#include <vector>

namespace tenviktest {

struct ProgramResult {
    int exitStatus = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
    long peakResidentKiB = 0;  // the program's largest resident size
};

// Runs `program` with `arguments` in `workingDirectory` and waits for it; its standard output and
// error go through files in `scratchDirectory`; its peak resident size is its own, as wait4 gives.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, const std::string& scratchDirectory);

}  // namespace tenviktest
