#pragma once

#include <string>

#include "corvella/command_quoting.h"
#include "corvella/file_result.h"

// The XDG autostart entry that starts Brevand at login with its window closed, its watch
// folders running. `configHome` is the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config).
//   autostartEntryPath("/home/ann/.config") == "/home/ann/.config/autostart/brevand.desktop"
std::string autostartEntryPath(const std::string& configHome);
// The entry's text, starting `executable` with --background, its path written as the Exec key
// reads it back (corvella::desktopExecProgram); refused, saying why, for a path no entry can name.
//   autostartEntryText("/opt/My Apps/brevand").text holds
//       "\nExec=\"/opt/My Apps/brevand\" --background\n"
corvella::FormattedText autostartEntryText(const std::string& executable);
// Whether the entry is there.
bool hasAutostartEntry(const std::string& configHome);
// Writes the entry (making the autostart folder when missing), replacing an older one; fails
// without writing for a path no entry can name.
[[nodiscard]] corvella::FileResult writeAutostartEntry(const std::string& configHome,
                                                       const std::string& executable);
// Removes the entry; success when there was none.
[[nodiscard]] corvella::FileResult removeAutostartEntry(const std::string& configHome);
