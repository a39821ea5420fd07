#pragma once

#include <string_view>

namespace corvella {

// Every backup folder and backup zip the batch makes holds an entry of this name, written before
// the first copy goes in. A listing never enters a folder that holds a regular file of this name,
// and a zip holding an entry of this name is never matched, whatever the backup folder is called,
// so a later batch can never overwrite a kept original.
inline constexpr std::string_view kBackupMarkName = ".brevand-backup";

}  // namespace corvella
