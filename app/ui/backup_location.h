#pragma once

#include <string>

#include <QUrl>

// The folder the file manager shows for a batch's backup `backup` (BatchResult::backup): the
// backup folder itself, or the folder holding the zip it became; a name that is not UTF-8 keeps
// its bytes (percent-encoded).
//   backupFolderUrl("/s/Backup Files 20261216-140102") == file:///s/Backup Files 20261216-140102
//   backupFolderUrl("/s/Backup Files_20261216-140102.zip") == file:///s
//   backupFolderUrl("/Latéin/Backup Files_1.zip").toEncoded() == "file:///Lat%E9in"
QUrl backupFolderUrl(const std::string& backup);
