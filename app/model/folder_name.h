#pragma once

#include <optional>
#include <string>
#include <string_view>

// The rule for the names of the folders a batch makes: the dated backup folder inside the search
// folder and the used-file subfolder beside each dropped file. Each name is a single path
// component, so the folder is made right inside the folder it belongs to and nowhere else.

// True when `name` is a single path component: not empty, neither "." nor "..", and holding
// neither "/" nor a NUL byte.
//   isSinglePathComponent("Backup") == true, isSinglePathComponent("a/b") == false,
//   isSinglePathComponent("..") == false, isSinglePathComponent("") == false
[[nodiscard]] bool isSinglePathComponent(std::string_view name);

// Why `name` is refused as the folder name `what` stands for (an option, a key, a field), when it
// is no single path component; none when it is one.
//   folderNameRefusal("--subfolder", "../up") ==
//       "--subfolder needs a single folder name, not \"../up\" (it holds \"/\")"
//   folderNameRefusal("--backup-name", "..") ==
//       "--backup-name needs a single folder name, not \"..\" (\"..\" is the folder above)"
[[nodiscard]] std::optional<std::string> folderNameRefusal(std::string_view what,
                                                           std::string_view name);
