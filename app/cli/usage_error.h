#pragma once

#include <string>

// Tells a brevand-cli usage error on standard error, control characters escaped, and gives the
// exit status for it, 2:
//   return usageError("run", "give a WORKFLOW (name or id) and at least one PATH");
//   prints "brevand-cli run: give a WORKFLOW (name or id) and at least one PATH"
[[nodiscard]] int usageError(const std::string& command, const std::string& message);
