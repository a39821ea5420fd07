#pragma once

#include <string>
#include <vector>

// brevand-cli commands that show, remove, export and import stored workflows (the ones the
// desktop application shows, saved through the same store, safe beside other processes). Each
// returns the exit status: 0 done, 2 a usage error, an unknown workflow or an unreadable file,
// nothing saved; 1 when the stored list cannot be read (show, export) or the save wrote nothing
// (edit, remove, import): standard error says why, and nothing is claimed done.

// show WORKFLOW [--json]: every setting of the workflow (a name or an id), one "Label: value"
// line each; with --json the workflow's stored JSON object.
int runShowCommand(const std::vector<std::string>& arguments);
// edit WORKFLOW [OPTIONS]: changes the workflow as parseEditArguments reads the options and
// saves it. A search or watch folder that does not exist is refused unless --create is given
// (then it is made), and so is a --dest-remove folder that is not among the destinations.
int runEditCommand(const std::vector<std::string>& arguments);
// remove WORKFLOW [--yes]: removes the workflow after asking on the terminal ("Remove the
// workflow "Site" (ID)? [y/N] " on standard error, answered on standard input); --yes removes
// it without asking, and without a terminal nothing is removed unless --yes is given.
int runRemoveCommand(const std::vector<std::string>& arguments);
// export [WORKFLOW...] [--output FILE]: the workflows named (all when none is) as a settings-list
// text, the stored JSON array, on standard output or as FILE, written whole or not at all
// (writeWholeFile); 1 when FILE could not be written, after one line on standard error saying why.
int runExportCommand(const std::vector<std::string>& arguments);
// import FILE: appends the workflows of a settings-list text (as export writes it) under new ids,
// their names kept, statistics cleared and watch folders switched off, and prints each new id. A
// list in which a backup folder name or a used-file subfolder is no single path component is
// refused whole.
int runImportCommand(const std::vector<std::string>& arguments);
