#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QJsonValue>

#include "corvella/file_url.h"
#include "corvella/kz_id.h"
#include "corvella/ordered_json.h"

// A destination folder of a workflow: a folder that receives copies of dropped files that
// replaced nothing, optionally only when the file's name meets its conditions.
struct BRVDestFolder {
    // One name condition: the file's name contains `seekText`.
    // `Condition{}` has a new identifier, an empty seek text, case ignored:
    //   Condition{.seekText = "thumb", .ignoreCase = false}
    struct Condition {
        std::string id = corvella::KZId::newId();
        std::string seekText{};
        bool ignoreCase = true;

        // Field-wise, in declaration order.
        friend bool operator==(const Condition&, const Condition&) = default;
        std::size_t hash() const;

        // {"id", "seekText", "ignoreCase"} in that order.
        corvella::OrderedJson toJson() const;
        // Strict: none unless all three keys are present with their types.
        static std::optional<Condition> fromJson(const QJsonValue& json);
    };

    // `BRVDestFolder{}` has a new identifier, no folder, is unconditional and has no conditions:
    //   BRVDestFolder{.destinationFolderUrl = corvella::url("/srv/exports")}
    std::string id = corvella::KZId::newId();
    std::optional<corvella::FileUrl> destinationFolderUrl{};
    bool isConditional = false;
    std::vector<Condition> conditionsList{};

    // True when the folder has a URL at which a folder is found: the rule for the warning mark.
    bool folderExists() const;
    // Whether a batch copies an unmatched dropped file named `fileName` here: an unconditional
    // folder takes every one; a conditional folder those whose name contains the seek text of
    // one of its conditions (case ignored when the condition says so), so none while it has no
    // condition with a text. Whether it has a URL is not asked.
    //   {.isConditional = true, .conditionsList = {{.seekText = "thumb"}}}
    //       .receives("Logo_THUMB.png") == true, .receives("logo.png") == false
    [[nodiscard]] bool receives(const std::string& fileName) const;

    // Field-wise, in declaration order (the URL as a URL, the conditions element by element).
    friend bool operator==(const BRVDestFolder&, const BRVDestFolder&) = default;
    // The fields in declaration order: an absent URL as a 0 marker, a present one as 1 and the
    // URL; the conditions as their count and then each one.
    std::size_t hash() const;

    // {"id", "destinationFolderUrl" (only when present), "isConditional", "conditionsList"}.
    corvella::OrderedJson toJson() const;
    // Lenient, key by key: a missing or mistyped value takes its default (a new id, no URL,
    // unconditional, no conditions; no conditions also when any condition cannot be read).
    // None only when the JSON is not an object.
    static std::optional<BRVDestFolder> fromJson(const QJsonValue& json);
};

template <>
struct std::hash<BRVDestFolder::Condition> {
    std::size_t operator()(const BRVDestFolder::Condition& condition) const {
        return condition.hash();
    }
};

template <>
struct std::hash<BRVDestFolder> {
    std::size_t operator()(const BRVDestFolder& folder) const { return folder.hash(); }
};
