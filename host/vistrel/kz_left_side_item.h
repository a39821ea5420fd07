#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vistrel/kz_left_side_itemable.h"

namespace vistrel {

// What the workflow list shows of one KZLeftSideItemable, copied when the list is given its
// items: the list never keeps a reference to the caller's records, so the caller hands it a new
// list whenever its records change.
struct KZLeftSideItem {
    std::string id;
    std::string name;
    bool favorite = false;
    bool hidden = false;
    KZColor color;
    std::optional<std::string> icon;
    std::optional<corvella::FileUrl> iconUrl;
    bool imageOnly = false;
    std::optional<KZLeftSideItemableShareAppData> shareAppData;
    std::optional<std::string> description;
    std::string searchString;
    std::optional<std::string> sub;
    std::optional<std::string> folderPath;
    // How far the item's running work is, from 0 to 1, drawn as a bar along the row; none when
    // nothing runs.
    std::optional<double> progress;

    // Field by field: a list given equal items shows the same rows.
    friend bool operator==(const KZLeftSideItem&, const KZLeftSideItem&) = default;

    static KZLeftSideItem from(const KZLeftSideItemable& item);
    // Snapshots of a range of items (objects or pointers deriving from KZLeftSideItemable).
    template <class Range>
    static std::vector<KZLeftSideItem> fromRange(const Range& items) {
        std::vector<KZLeftSideItem> list;
        for (const auto& item : items) {
            if constexpr (requires { item->itemId(); }) {
                list.push_back(from(*item));
            } else {
                list.push_back(from(item));
            }
        }
        return list;
    }
};

}  // namespace vistrel
