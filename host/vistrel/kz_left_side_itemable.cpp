/*
 * Supplies the fallbacks for an item's optional texts: three are absent, and the search text is
 * whatever itemName() returns at that moment.
 */
#include "vistrel/kz_left_side_itemable.h"

namespace vistrel {

std::optional<std::string> KZLeftSideItemable::kzDescription() const {
    return std::nullopt;
}

std::string KZLeftSideItemable::kzSearchString() const {
    return itemName();
}

std::optional<std::string> KZLeftSideItemable::sub() const {
    return std::nullopt;
}

std::optional<std::string> KZLeftSideItemable::kzFolderPath() const {
    return std::nullopt;
}

}  // namespace vistrel
