#pragma once

#include <string>
#include <vector>

#include "cli/internal/option_reader.h"

// The usage texts of brevand-cli, made from the option table, so they name every option a command
// takes and no other.

// What `brevand-cli CMD --help` and `brevand-cli help CMD` print: the command's synopsis, what it
// does, and each of its options:
//   commandUsage(OptionsOf::watch).starts_with("Usage: brevand-cli watch\n")
[[nodiscard]] std::string commandUsage(OptionsOf command);

// What `brevand-cli --help` prints: every command's synopsis and what it does, the options of
// the commands that run and store workflows, and the exit statuses.
[[nodiscard]] std::string programUsage();

// The options `command` takes, one a line, each long name and then each short one, for the bash
// completion (`brevand-cli __options CMD`):
//   optionWords(OptionsOf::show) == "--json\n--help\n-h\n"
[[nodiscard]] std::string optionWords(OptionsOf command);

// Whether `arguments` ask `command` for its usage ("--help" or "-h" among its options).
[[nodiscard]] bool asksForHelp(const std::vector<std::string>& arguments, OptionsOf command);
