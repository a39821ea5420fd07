#pragma once

#include <string>
#include <vector>

// brevand-cli replace: builds a workflow from the options (defaults as a new workflow), expands
// the dropped folders, runs one batch on the calling thread and prints its reports and a closing
// line; a search folder that is the root or the home folder needs --yes. With --interactive it
// plans the batch first, asks on the terminal about each file it would replace
// (askAboutMatches), then runs one batch on the files chosen; without a terminal on standard
// input it refuses at once, changing nothing. Returns the exit status: 0 done, 1 some file
// operation failed, 2 a usage error or a refused batch.
int runReplaceCommand(const std::vector<std::string>& arguments);
