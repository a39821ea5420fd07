#pragma once

#include <string>
#include <vector>

namespace corvella {

// Which files a watch folder reports: a file counts only when its name passes every condition.
struct WatchFolderConditions {
    // Extensions without the dot (a leading dot is ignored), compared without regard to case;
    // empty means any.
    std::vector<std::string> extensions;
    // Text the name must contain, compared without regard to case; empty means any.
    std::string nameContains;

    friend bool operator==(const WatchFolderConditions&, const WatchFolderConditions&) = default;
    // True when a file of this name passes: {{"png"}, "shot"} accepts "Screenshot.PNG" but
    // neither "shot.jpg" nor ".png" (a name that is all extension has none).
    bool accepts(const std::string& fileName) const;
};

}  // namespace corvella
