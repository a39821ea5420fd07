#pragma once

#include <string>

#include "engine/kz_brevand.h"

// How a finished batch ends a brevand-cli command.

// The line printed last, without its line break:
//   closingLine(batch) == "replaced 2 files (8 bytes) for 1 dropped files"
std::string closingLine(const KZBrevand& batch);

// The command's exit status: 0 when every file operation succeeded, 1 when one failed.
int exitStatusOf(const KZBrevand& batch);
