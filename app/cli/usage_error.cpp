/*
 * Prints command as given and only message escaped, then returns the fixed status.
 */
#include "cli/usage_error.h"

#include <cstdio>

#include "engine/batch_texts.h"

int usageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "brevand-cli %s: %s\n", command.c_str(),
                 batch_texts::printable(message).c_str());
    return 2;
}
