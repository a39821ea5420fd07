// Tenvik: prints the waveform of an audio file's first audio track as one line of JSON.
#include <csignal>
#include <iostream>

#include "textutil/kz_args.h"
#include "tool/command_line.h"
#include "tool/spooled_input.h"

int main() {
    // A reader that goes away makes the next write fail with EPIPE, reported like any failed
    // write, instead of ending Tenvik without a word.
    std::signal(SIGPIPE, SIG_IGN);
    textutil::CheckedOutput out(STDOUT_FILENO);
    const int status = tenvik::runTenvik(textutil::KZArgs::arguments(),
                                         {.out = out.stream(),
                                          .err = std::cerr,
                                          .input = STDIN_FILENO,
                                          .temporaryFolder = tenvik::temporaryFolder()});
    return tenvik::closeOutput(out, status, std::cerr);
}
