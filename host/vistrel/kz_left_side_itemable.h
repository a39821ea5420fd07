#pragma once

#include <optional>
#include <string>

#include "corvella/file_url.h"
#include "corvella/share_app.h"
#include "vistrel/kz_color.h"

namespace vistrel {

// The picture of a list item in the picture store: the store's configuration and the picture's
// identifier.
struct KZLeftSideItemableShareAppData {
    corvella::KZShareApp shareApp;
    std::string imageId;

    friend bool operator==(const KZLeftSideItemableShareAppData&,
                           const KZLeftSideItemableShareAppData&) = default;
};

// An item the kit's workflow list can show. Records that are listed keep their data in plain
// fields named `id`, `name`, `favorite`...; so that those fields and this interface can live in
// one type, every accessor that mirrors such a field carries the prefix `item` (itemId(),
// setItemId(), itemName()...). The remaining members keep their own names.
class KZLeftSideItemable {
  public:
    virtual ~KZLeftSideItemable() = default;

    virtual std::string itemId() const = 0;
    virtual void setItemId(const std::string& id) = 0;
    virtual std::string itemName() const = 0;
    virtual void setItemName(const std::string& name) = 0;
    virtual bool itemFavorite() const = 0;
    virtual void setItemFavorite(bool favorite) = 0;
    virtual bool itemHidden() const = 0;
    virtual void setItemHidden(bool hidden) = 0;
    virtual bool itemShouldBeDeleted() const = 0;
    virtual void setItemShouldBeDeleted(bool shouldBeDeleted) = 0;

    virtual KZColor itemColor() const = 0;
    // The icon as a file path or an icon theme name; none shows no icon.
    virtual std::optional<std::string> itemIcon() const = 0;
    virtual std::optional<corvella::FileUrl> itemIconUrl() const = 0;
    // True when the row shows only the item's picture, without its name.
    virtual bool imageOnly() const = 0;
    // The item's picture in the picture store; none when it has no picture.
    virtual std::optional<KZLeftSideItemableShareAppData> shareAppData() const = 0;

    // Kit defaults, which an item may replace. A second line under the name: none.
    virtual std::optional<std::string> kzDescription() const;
    // The text the list's search field matches: the item's name.
    virtual std::string kzSearchString() const;
    // A short text shown at the row's trailing edge: none.
    virtual std::optional<std::string> sub() const;
    // The folder the item acts on (its path's bytes, as the file system names it), told in the
    // row's tooltip under the name: none.
    virtual std::optional<std::string> kzFolderPath() const;

  protected:
    KZLeftSideItemable() = default;
    KZLeftSideItemable(const KZLeftSideItemable&) = default;
    KZLeftSideItemable& operator=(const KZLeftSideItemable&) = default;
    KZLeftSideItemable(KZLeftSideItemable&&) = default;
    KZLeftSideItemable& operator=(KZLeftSideItemable&&) = default;
};

}  // namespace vistrel
