#pragma once

#include <string>

#include <QUrl>

// The folder the file manager shows for a batch's backup `backup` (BatchResult::backup): the
// backup folder itself, or the folder holding the zip it became.
//   backupFolderUrl("/s/Backup Files 20261216-140102") == file:///s/Backup Files 20261216-140102
//   backupFolderUrl("/s/Backup Files_20261216-140102.zip") == file:///s
QUrl backupFolderUrl(const std::string& backup);
