#pragma once

#include <string>

#include "corvella/file_result.h"

// Writes one line to standard output for a file operation that failed: what was being done and
// the reason. Lines of batches running at the same time never mix.
void logFailure(const std::string& what, const corvella::FileResult& result);
