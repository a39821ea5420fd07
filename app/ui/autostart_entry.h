#pragma once

#include <string>

#include "corvella/command_quoting.h"
#include "corvella/file_result.h"

// The XDG autostart entry that starts Brevand at login with its window closed, its watch
// folders running. `configHome` is the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config). Named by the application's id, as the desktop entry is; an entry under the name
// earlier versions wrote (brevand.desktop) still counts, and is replaced or removed with it.
//   autostartEntryPath("/home/ann/.config") ==
//       "/home/ann/.config/autostart/org.brevand.Brevand.desktop"
std::string autostartEntryPath(const std::string& configHome);
// The entry's text, starting `executable` with --background, its path written as the Exec key
// reads it back (corvella::desktopExecProgram); refused, saying why, for a path no entry can name.
//   autostartEntryText("/opt/My Apps/brevand").text holds
//       "\nExec=\"/opt/My Apps/brevand\" --background\n"
corvella::FormattedText autostartEntryText(const std::string& executable);
// Whether the entry is there, under either name.
bool hasAutostartEntry(const std::string& configHome);
// Writes the entry (making the autostart folder when missing), replacing an older one under
// either name; fails without writing for a path no entry can name.
[[nodiscard]] corvella::FileResult writeAutostartEntry(const std::string& configHome,
                                                       const std::string& executable);
// Removes the entry under either name; success when there was none.
[[nodiscard]] corvella::FileResult removeAutostartEntry(const std::string& configHome);
