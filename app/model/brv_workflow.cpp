/*
 * Turns a workflow and its preferences into JSON and back, and answers the questions asked before
 * files are dropped on it: whether the drop must be refused and whether the search folder is
 * alarmingly wide. Reading is lenient, key by key, so one bad value costs only that setting; the
 * stats are the exception and are taken whole or not at all. Duplicating a workflow goes through
 * the same JSON, so what toJson leaves out is not carried into the copy. Folder comparisons look
 * at paths both as written and with links resolved.
 */
#include "model/brv_workflow.h"

#include <algorithm>
#include <filesystem>

#include <QJsonArray>
#include <QJsonObject>

#include "corvella/exclude_patterns.h"
#include "corvella/fu_files.h"
#include "corvella/fu_list.h"
#include "corvella/fu_safety.h"
#include "corvella/json.h"
#include "corvella/kz_id.h"
#include "corvella/paths.h"
#include "corvella/watch_folder_json.h"
#include "model/folder_name.h"

namespace {

using corvella::boolFromJson;
using corvella::stringFromJson;

// These texts are what is stored, so changing one makes workflows saved with it fall back to the
// default policy. rawValue picks a text by the numeric value of the case, so the order here has to
// follow the enumeration.
constexpr std::array<std::string_view, 4> kPolicyRawValues = {"Ignore", "Move to Trash", "Delete",
                                                              "Put in Subfolder"};

// The keys of the stored preferences that name a folder a batch makes.
constexpr std::array<const char*, 2> kFolderNameKeys = {"backupFolderName", "usedFileSubfolder"};

// The folder name stored under `key` in `object`, when it is a text and a single path component.
std::optional<std::string> storedFolderName(const QJsonObject& object, const char* key) {
    // A name such as "a/b" is treated like a missing one, so the caller's default takes its place
    // and the batch cannot be led into another folder by it.
    std::optional<std::string> name = stringFromJson(object.value(key));
    if (name && !isSinglePathComponent(*name)) {
        return std::nullopt;
    }
    return name;
}

// Where one folder stands to another.
enum class Placement { apart, same, holding };

// `folder` to `other`, both as written (in normal form, without trailing slashes) and, when both
// exist, once resolved: the same folder, a folder holding the other, or neither.
//   placementOf("/srv/", "/srv/./site") == Placement::holding
Placement placementOf(const std::string& folder, const std::string& other) {
    // Works on the text alone, without the disk: "/srv/./site" becomes "/srv/site". Normalizing
    // "/srv/" keeps its last slash, so it is stripped afterwards to equal "/srv".
    const auto normal = [](const std::string& path) {
        return std::string(corvella::withoutTrailingSlashes(
            std::filesystem::path(path).lexically_normal().string()));
    };
    // canonical needs an existing path; the overload with an error code turns a missing or
    // unreadable one into none instead of an exception.
    const auto resolved = [](const std::string& path) -> std::optional<std::string> {
        std::error_code error;
        std::string real = std::filesystem::canonical(path, error).string();
        return error ? std::nullopt : std::optional(std::move(real));
    };
    std::vector<std::pair<std::string, std::string>> forms = {{normal(folder), normal(other)}};
    // Resolved forms are compared only with each other, never with a written one. They find what
    // links hide: if /data links to /home, "/data" and "/home/u" look apart as written, but
    // "/home" holds "/home/u".
    if (auto realFolder = resolved(folder), realOther = resolved(other); realFolder && realOther) {
        forms.emplace_back(std::move(*realFolder), std::move(*realOther));
    }
    Placement placement = Placement::apart;
    for (const auto& [folderForm, otherForm] : forms) {
        if (folderForm == otherForm) {
            // Being the same in either form outranks holding, so it ends the search, while holding
            // is only noted. With /a/b a link to /a, the written forms "/a" and "/a/b" give
            // holding, then the resolved ones give same.
            return Placement::same;
        }
        if (corvella::relativePathIn(folderForm, otherForm)) {
            placement = Placement::holding;
        }
    }
    return placement;
}

corvella::OrderedJson patternsJson(const std::vector<std::string>& patterns) {
    corvella::OrderedJson array = corvella::OrderedJson::array();
    for (const std::string& pattern : patterns) {
        array.append(pattern);
    }
    return array;
}

// The usable texts of a stored array of patterns, in order; none from anything else.
std::vector<std::string> patternsFromJson(const QJsonValue& json) {
    std::vector<std::string> patterns;
    // toArray gives an empty array for a value that is no array, so a missing key ends in an empty
    // list.
    for (const QJsonValue& element : json.toArray()) {
        // A faulty pattern is dropped alone and the others keep their order, so the list read can
        // be shorter than the one stored.
        if (auto pattern = stringFromJson(element);
            pattern && !corvella::exclusionPatternFault(*pattern)) {
            patterns.push_back(std::move(*pattern));
        }
    }
    return patterns;
}

}  // namespace

std::string_view BRVWorkflow::UsedFilePolicy::rawValue() const {
    return kPolicyRawValues[static_cast<std::size_t>(case_)];
}

std::optional<BRVWorkflow::UsedFilePolicy> BRVWorkflow::UsedFilePolicy::fromRaw(
    std::string_view raw) {
    const auto found = std::find(kPolicyRawValues.begin(), kPolicyRawValues.end(), raw);
    if (found == kPolicyRawValues.end()) {
        return std::nullopt;
    }
    // The position among the texts is used as the position among the cases: "Delete" is found at
    // 2, and entry 2 of allCases is deleteFile.
    return allCases()[static_cast<std::size_t>(found - kPolicyRawValues.begin())];
}

// Must keep the order of kPolicyRawValues, because fromRaw carries an index from one array to the
// other.
const std::array<BRVWorkflow::UsedFilePolicy, 4>& BRVWorkflow::UsedFilePolicy::allCases() {
    static constexpr std::array<UsedFilePolicy, 4> kAll = {ignore, moveToThrash, deleteFile,
                                                           putInSubfolder};
    return kAll;
}

// The backup retention is split over two keys. The count is written under every rule, even one
// that does not use it, so it is still there when the rule is changed back.
corvella::OrderedJson BRVWorkflow::Preferences::toJson() const {
    return corvella::OrderedJson::object()
        .set("backupOriginalFiles", backupOriginalFiles)
        .set("zipBackup", zipBackup)
        .set("backupFolderName", backupFolderName)
        .set("usedFilePolicy", std::string(usedFilePolicy.rawValue()))
        .set("usedFileSubfolder", usedFileSubfolder)
        .set("startReplacingImmediatelyAtDrop", startReplacingImmediatelyAtDrop)
        .set("searchInHiddenFolders", searchInHiddenFolders)
        .set("replaceReadOnlyFiles", replaceReadOnlyFiles)
        .set("skipIdentical", skipIdentical)
        .set("onlyOlder", onlyOlder)
        .set("excludePatterns", patternsJson(excludePatterns))
        .set("ignoreNameCase", ignoreNameCase)
        .set("keepBackups", std::string(BackupRetention::rawValue(keepBackups.rule)))
        .set("keepBackupsCount", static_cast<std::int64_t>(keepBackups.count));
}

// None is given only for a value that is no object. Each key is read by itself and falls back to
// its default when missing, mistyped or unusable.
std::optional<BRVWorkflow::Preferences> BRVWorkflow::Preferences::fromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    const Preferences defaults;
    Preferences prefs;
    prefs.backupOriginalFiles =
        boolFromJson(object.value("backupOriginalFiles")).value_or(defaults.backupOriginalFiles);
    prefs.zipBackup = boolFromJson(object.value("zipBackup")).value_or(defaults.zipBackup);
    // An unusable folder name is replaced by the default without a word here;
    // storedFolderNameRefusal is the method that reports it.
    prefs.backupFolderName =
        storedFolderName(object, "backupFolderName").value_or(defaults.backupFolderName);
    // An unknown policy text gives the default policy; a missing one leaves the value prefs was
    // built with, which is the same.
    if (const auto raw = stringFromJson(object.value("usedFilePolicy"))) {
        prefs.usedFilePolicy = UsedFilePolicy::fromRaw(*raw).value_or(defaults.usedFilePolicy);
    }
    prefs.usedFileSubfolder =
        storedFolderName(object, "usedFileSubfolder").value_or(defaults.usedFileSubfolder);
    prefs.startReplacingImmediatelyAtDrop =
        boolFromJson(object.value("startReplacingImmediatelyAtDrop"))
            .value_or(defaults.startReplacingImmediatelyAtDrop);
    prefs.searchInHiddenFolders = boolFromJson(object.value("searchInHiddenFolders"))
                                      .value_or(defaults.searchInHiddenFolders);
    prefs.replaceReadOnlyFiles =
        boolFromJson(object.value("replaceReadOnlyFiles")).value_or(defaults.replaceReadOnlyFiles);
    prefs.skipIdentical =
        boolFromJson(object.value("skipIdentical")).value_or(defaults.skipIdentical);
    prefs.onlyOlder = boolFromJson(object.value("onlyOlder")).value_or(defaults.onlyOlder);
    // Unlike the keys around it, this one does not look at the defaults: without a stored array
    // the list is empty.
    prefs.excludePatterns = patternsFromJson(object.value("excludePatterns"));
    prefs.ignoreNameCase =
        boolFromJson(object.value("ignoreNameCase")).value_or(defaults.ignoreNameCase);
    if (const auto raw = stringFromJson(object.value("keepBackups"))) {
        prefs.keepBackups.rule =
            BackupRetention::ruleFromRaw(*raw).value_or(defaults.keepBackups.rule);
    }
    // A count below one would keep no backup at all, not even the one just made.
    if (const auto count = corvella::int64FromJson(object.value("keepBackupsCount"));
        count && *count >= 1 && *count <= 100000) {
        prefs.keepBackups.count = static_cast<int>(*count);
    }
    return prefs;
}

// Looks at the stored texts before fromJson would swap them for defaults, and stops at the first
// refusal, the backup folder's name coming before the subfolder's. Missing names, names that are
// no text and JSON that is no object raise no refusal.
std::optional<std::string> BRVWorkflow::Preferences::storedFolderNameRefusal(
    const QJsonValue& json) {
    const QJsonObject object = json.toObject();
    for (const char* key : kFolderNameKeys) {
        if (const auto name = stringFromJson(object.value(key))) {
            if (auto refusal = folderNameRefusal(key, *name)) {
                return refusal;
            }
        }
    }
    return std::nullopt;
}

corvella::OrderedJson BRVWorkflow::Stats::toJson() const {
    return corvella::OrderedJson::object()
        .set("filesCount", filesCount)
        .set("totalSize", totalSize);
}

std::optional<BRVWorkflow::Stats> BRVWorkflow::Stats::fromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    const auto files = corvella::int64FromJson(object.value("filesCount"));
    const auto size = corvella::int64FromJson(object.value("totalSize"));
    // A count without its size, or the reverse, would be a misleading pair, so one missing number
    // discards both.
    if (!files || !size) {
        return std::nullopt;
    }
    return Stats{*files, *size};
}

QDateTime BRVWorkflow::systemDateClock() {
    return QDateTime::currentDateTimeUtc();
}

// The clock is read once, so a new workflow has equal dates. creationDate copies lastUseDate,
// which must therefore stay declared before it: members are initialized in order of declaration.
BRVWorkflow::BRVWorkflow(std::string workflowName, const DateClock& clock)
    : id(corvella::KZId::newId()),
      name(std::move(workflowName)),
      lastUseDate(clock()),
      creationDate(lastUseDate) {}

// Takes over every field of `stored` and then puts back the five that toJson does not write, since
// a workflow read from JSON has nothing of use in them. A new field that is not saved needs a line
// here too, or it is lost at each call. `stored` must be another object, because this one is moved
// from before the copy.
void BRVWorkflow::takeStoredValues(const BRVWorkflow& stored) {
    BRVWorkflow kept = std::move(*this);
    *this = stored;
    icon = std::move(kept.icon);
    iconUrl = std::move(kept.iconUrl);
    shouldBeDeleted = kept.shouldBeDeleted;
    enabled = kept.enabled;
    performing = std::move(kept.performing);
}

BRVWorkflow BRVWorkflow::duplicate(const std::string& copyName, const DateClock& clock) const {
    // Passing through the JSON text gives an independent copy made of just the saved fields, so
    // the icon and the running state stay with the original.
    QJsonObject stored = corvella::JU::parse(toJson().toText()).value_or(QJsonValue()).toObject();
    // toObject returns a copy, so the changed object has to be inserted again. The duplicate
    // starts with watching off but keeps the rest of the watch settings.
    QJsonObject watching = stored.value("watchFolder").toObject();
    watching.insert("active", false);
    stored.insert("watchFolder", watching);
    // With these keys gone, fromJson fills in a new id, default stats and the clock's time for
    // both dates.
    for (const char* fresh : {"id", "stats", "lastUseDate", "creationDate"}) {
        stored.remove(fresh);
    }
    stored.insert("name", QString::fromStdString(copyName));
    // Decoding an object never fails.
    return *fromJson(stored, clock);
}

// True also for a workflow without destination folders, as there is none that could be missing.
bool BRVWorkflow::destFoldersValid() const {
    return std::all_of(destFolderList.begin(), destFolderList.end(),
                       [](const BRVDestFolder& folder) { return folder.folderExists(); });
}

bool BRVWorkflow::searchFolderExists() const {
    return !searchFolder.empty() && corvella::fu_fileExists(searchFolder);
}

// The rules run from the workflow to the files, so the paths are compared only once the search
// folder is known to be a folder. The first rule broken, or the first offending path, is the one
// reported; an empty drop can fail only on the search folder.
std::optional<BRVWorkflow::DropRefusal> BRVWorkflow::dropRefusal(
    const std::vector<std::string>& droppedPaths) const {
    using Rule = DropRefusal::Rule;
    if (searchFolder.empty()) {
        return DropRefusal{
            Rule::noSearchFolder,
            "The workflow \"" + name + "\" has no search folder yet: choose one first"};
    }
    if (!searchFolderIsFolder()) {
        return DropRefusal{
            Rule::searchFolderMissing,
            "The search folder " + searchFolder + " of \"" + name + "\" is not a folder here"};
    }
    for (const std::string& dropped : droppedPaths) {
        // The order of the arguments matters: with the search folder /srv/site, dropping /srv is
        // refused, while dropping /srv/site/a is not.
        if (corvella::fu_liesWithin(searchFolder, dropped)) {
            return DropRefusal{
                Rule::droppedFolderHoldsSearchFolder,
                "The dropped folder " + dropped + " is the search folder or holds it"};
        }
    }
    return std::nullopt;
}

std::optional<std::string> BRVWorkflow::wideSearchWarning(const std::string& homeFolder) const {
    if (searchFolder.empty()) {
        return std::nullopt;
    }
    const std::string consequence = ": files named like the dropped ones are overwritten ";
    // Comes before the home folder because the root holds that as well: "/" would otherwise be
    // reported only as holding "/home/u". It also needs no home folder, so it works when
    // `homeFolder` is empty.
    if (placementOf(searchFolder, "/") == Placement::same) {
        return "The search folder " + searchFolder + " is the root folder" + consequence +
               "anywhere on this computer";
    }
    if (homeFolder.empty()) {
        return std::nullopt;
    }
    // Placement is asked in one direction only, so a search folder inside the home folder, such as
    // /home/u/site, counts as apart and gives no warning.
    switch (placementOf(searchFolder, homeFolder)) {
        case Placement::same:
            return "The search folder " + searchFolder + " is your home folder" + consequence +
                   "anywhere in it";
        case Placement::holding:
            return "The search folder " + searchFolder + " holds your home folder" + consequence +
                   "anywhere in it";
        case Placement::apart:
            break;
    }
    return std::nullopt;
}

bool BRVWorkflow::searchFolderIsFolder() const {
    return !searchFolder.empty() && corvella::FUList::isFolder(searchFolder);
}

// Built at the first call and kept until the program ends, so every caller gets the same object.
// Its id and dates are made anew in each run and must not be relied on across runs.
const corvella::KZShareApp& BRVWorkflow::shareApp() {
    static const corvella::KZShareApp kShareApp = [] {
        const QDateTime now = systemDateClock();
        return corvella::KZShareApp{
            .id = corvella::KZId::newId(),
            .displayName = "Brevand 2",
            .codeName = "brevand",
            .idPrefix = "BRV",
            .localFolderName = "WorkflowPictures",
            .customUrl = std::nullopt,
            .bucket = {.id = "brevand-workflow-pictures", .name = "Brevand Workflow Pictures"},
            .creationDate = now,
            .modificationDate = now,
        };
    }();
    return kShareApp;
}

// Every key written here has its reader in fromJson, and the two have to change together: a key
// known to only one side is lost at the next load. Paths, dates and the watch folder go through
// paired converters.
corvella::OrderedJson BRVWorkflow::toJson() const {
    corvella::OrderedJson json = corvella::OrderedJson::object();
    json.set("id", id)
        .set("name", name)
        .set("favorite", favorite)
        .set("hidden", hidden)
        .set("description", description)
        .set("searchFolder", corvella::jsonFromPath(searchFolder))
        .set("preferences", preferences.toJson())
        .set("watchFolder", corvella::jsonFromWatchFolderSetup(watchFolder))
        .set("settingsDisclosured", settingsDisclosured)
        .set("lastUseDate", corvella::jsonFromDate(lastUseDate))
        .set("creationDate", corvella::jsonFromDate(creationDate))
        .set("color", color.toJson())
        .set("stats", stats.toJson())
        .set("destFolderList", corvella::jsonFromList(destFolderList));
    // Left out when there is no image, which fromJson reads back as none.
    if (shareAppImageId) {
        json.set("shareAppImageId", *shareAppImageId);
    }
    json.set("imageOnlyInDisplay", imageOnlyInDisplay);
    return json;
}

// The constructor first supplies a fresh id and the clock's dates, then the stored values replace
// them one by one. An empty object therefore still gives a usable workflow, named "Settings"; only
// a value that is no object gives none.
std::optional<BRVWorkflow> BRVWorkflow::fromJson(const QJsonValue& json, const DateClock& clock) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    BRVWorkflow workflow(stringFromJson(object.value("name")).value_or("Settings"), clock);
    if (auto storedId = stringFromJson(object.value("id"))) {
        workflow.id = std::move(*storedId);
    }
    workflow.watchFolder = corvella::watchFolderSetupFromJson(object.value("watchFolder"))
                               .value_or(corvella::KZWatchFolder::Setup{});
    workflow.shareAppImageId = stringFromJson(object.value("shareAppImageId"));
    workflow.description = stringFromJson(object.value("description")).value_or("");
    workflow.favorite = boolFromJson(object.value("favorite")).value_or(false);
    workflow.hidden = boolFromJson(object.value("hidden")).value_or(false);
    workflow.searchFolder = corvella::pathFromJson(object.value("searchFolder")).value_or("");
    workflow.preferences =
        Preferences::fromJson(object.value("preferences")).value_or(Preferences{});
    // Defaults to true when missing, while the other flags read here default to false.
    workflow.settingsDisclosured = boolFromJson(object.value("settingsDisclosured")).value_or(true);
    // The fallback is the value the constructor just set, so a missing or unreadable date becomes
    // the present time of `clock`.
    workflow.lastUseDate =
        corvella::dateFromJson(object.value("lastUseDate")).value_or(workflow.lastUseDate);
    workflow.creationDate =
        corvella::dateFromJson(object.value("creationDate")).value_or(workflow.creationDate);
    workflow.stats = Stats::fromJson(object.value("stats")).value_or(Stats{});
    workflow.color =
        WorkflowColor::fromJson(object.value("color")).value_or(WorkflowColor::orange());
    // When no list can be read, the workflow is kept and simply has no destination folders.
    workflow.destFolderList = corvella::listFromJson<BRVDestFolder>(object.value("destFolderList"))
                                  .value_or(std::vector<BRVDestFolder>{});
    workflow.imageOnlyInDisplay = boolFromJson(object.value("imageOnlyInDisplay")).value_or(false);
    return workflow;
}
