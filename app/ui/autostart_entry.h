#pragma once

#include <string>

#include "corvella/file_result.h"

// The XDG autostart entry that starts Brevand at login with its window closed, its watch
// folders running. `configHome` is the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config).
//   autostartEntryPath("/home/ann/.config") == "/home/ann/.config/autostart/brevand.desktop"
std::string autostartEntryPath(const std::string& configHome);
// The entry's text, starting `executable` with --background.
std::string autostartEntryText(const std::string& executable);
// Whether the entry is there.
bool hasAutostartEntry(const std::string& configHome);
// Writes the entry (making the autostart folder when missing), replacing an older one.
[[nodiscard]] corvella::FileResult writeAutostartEntry(const std::string& configHome,
                                                       const std::string& executable);
// Removes the entry; success when there was none.
[[nodiscard]] corvella::FileResult removeAutostartEntry(const std::string& configHome);
