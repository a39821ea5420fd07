#pragma once

#include <string>
#include <vector>

#include <QDateTime>

#include "corvella/folder_beneath.h"

// Removes the temporary files among `leftovers` (paths in the search folder `searchFolder`, open
// as `root`) that copies cut short left behind, where the file system has no unnamed files: those
// last written more than an hour before `now`, which nothing is still making. A link, a file
// outside the search folder and a newer file stay.
void removeAbandonedCopies(const corvella::FolderBeneath& root, const std::string& searchFolder,
                           const std::vector<std::string>& leftovers, const QDateTime& now);
