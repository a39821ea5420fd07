#pragma once

#include <functional>
#include <string>

#include <QDBusConnection>
#include <QUrl>

// The folder the file manager shows for a batch's backup `backup` (BatchResult::backup): the
// backup folder itself, or the folder holding the zip it became; a name that is not UTF-8 keeps
// its bytes (percent-encoded).
//   backupFolderUrl("/s/Backup Files 20261216-140102") == file:///s/Backup Files 20261216-140102
//   backupFolderUrl("/s/Backup Files_20261216-140102.zip") == file:///s
//   backupFolderUrl("/Latéin/Backup Files_1.zip").toEncoded() == "file:///Lat%E9in"
QUrl backupFolderUrl(const std::string& backup);

// The file manager's service that opens a folder with some of its items selected.
inline constexpr const char* kFileManagerService = "org.freedesktop.FileManager1";
inline constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";

// Shows `backup` in the file manager. A zip is selected in its folder through the file
// manager's ShowItems on `bus` when a file manager offers it there (running or started on
// demand); a backup folder, a bus without that service or a call that fails opens
// backupFolderUrl(backup) with `openFolder` (xdg-open, through QDesktopServices).
//   showBackup("/s/B_1.zip", bus, open)   calls ShowItems(["file:///s/B_1.zip"], "")
//   showBackup("/s/B 1", bus, open)       calls open(file:///s/B%201)
void showBackup(const std::string& backup, const QDBusConnection& bus,
                const std::function<void(const QUrl&)>& openFolder);
