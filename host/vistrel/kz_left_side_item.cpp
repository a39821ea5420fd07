/*
 * Copies an item's answers, each asked for once, into a snapshot that later changes to the item do
 * not reach.
 */
#include "vistrel/kz_left_side_item.h"

namespace vistrel {

KZLeftSideItem KZLeftSideItem::from(const KZLeftSideItemable& item) {
    // progress is not read from the item and stays none, so a caller wanting a bar sets it
    // afterwards.
    KZLeftSideItem snapshot;
    snapshot.id = item.itemId();
    snapshot.name = item.itemName();
    snapshot.favorite = item.itemFavorite();
    snapshot.hidden = item.itemHidden();
    snapshot.color = item.itemColor();
    snapshot.icon = item.itemIcon();
    snapshot.iconUrl = item.itemIconUrl();
    snapshot.imageOnly = item.imageOnly();
    snapshot.shareAppData = item.shareAppData();
    snapshot.description = item.kzDescription();
    snapshot.searchString = item.kzSearchString();
    snapshot.sub = item.sub();
    snapshot.folderPath = item.kzFolderPath();
    return snapshot;
}

}  // namespace vistrel
