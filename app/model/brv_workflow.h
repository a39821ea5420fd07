#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDateTime>
#include <QJsonValue>

#include "corvella/file_url.h"
#include "corvella/ordered_json.h"
#include "corvella/share_app.h"
#include "corvella/watch_folder.h"
#include "model/backup_retention.h"
#include "model/brv_dest_folder.h"
#include "model/workflow_color.h"

// One workflow: a named preset of the replace operation (the folder to search, the backup and
// used-file preferences, destination folders, the settings of a watch folder that runs it by
// itself, a colour and picture for the list, running statistics). A plain value: copying copies
// every field and starts nothing (the store polls the watch folders of the workflows it holds).
class BRVWorkflow {
  public:
    // What happens to the dropped files after a batch. The raw value is both stored and shown.
    class UsedFilePolicy {
      public:
        enum Case { ignore, moveToThrash, deleteFile, putInSubfolder };

        constexpr UsedFilePolicy(Case value) : case_(value) {}  // NOLINT: a case is a policy
        constexpr operator Case() const { return case_; }       // NOLINT: for switch and ==

        // "Ignore", "Move to Trash", "Delete", "Put in Subfolder".
        std::string_view rawValue() const;
        // The policy whose raw value is exactly `raw` (case and spaces included); none otherwise.
        static std::optional<UsedFilePolicy> fromRaw(std::string_view raw);
        // Every policy, in the order the settings view offers them.
        static const std::array<UsedFilePolicy, 4>& allCases();

      private:
        Case case_;
    };

    // Batch preferences; stored with the keys equal to the field names, in this order.
    struct Preferences {
        bool backupOriginalFiles = true;
        bool zipBackup = false;
        // The two folder names are single path components (isSinglePathComponent): the backup
        // folder is made right inside the search folder, the subfolder right beside each used
        // file. Whatever builds a workflow takes no other name.
        std::string backupFolderName = "Backup Files";
        UsedFilePolicy usedFilePolicy = UsedFilePolicy::ignore;
        std::string usedFileSubfolder = "Replaced Files";
        bool startReplacingImmediatelyAtDrop = true;
        bool searchInHiddenFolders = false;
        // Whether a match its owner may not write (mode 0444 in a writable folder) is replaced.
        bool replaceReadOnlyFiles = false;
        // Whether a match that already holds the dropped file's bytes is left alone (neither
        // rewritten nor backed up), and whether only matches older than the dropped file (by
        // modification time) are replaced.
        bool skipIdentical = false;
        bool onlyOlder = false;
        // Glob patterns of the folders and files the search leaves out (exclude_patterns.h):
        // {"node_modules", "*.bak", "build/*"}. Stored as an array of texts; a stored pattern
        // that is no text or cannot be used (exclusionPatternFault) is passed over.
        std::vector<std::string> excludePatterns{};
        // Whether names that differ only in letter case match: a dropped "Logo.PNG" replaces
        // "logo.png" and "LOGO.png" (full Unicode case folding; names that are not UTF-8 still
        // match only byte for byte).
        bool ignoreNameCase = false;
        // How long the backups of this workflow's batches are kept; stored as the keys
        // "keepBackups" (its rule's raw value) and "keepBackupsCount".
        BackupRetention keepBackups{};

        friend bool operator==(const Preferences&, const Preferences&) = default;
        corvella::OrderedJson toJson() const;
        // Lenient, key by key: a missing or mistyped value (or a text that is no policy's raw
        // value, or a folder name that is no single path component) takes its default. None
        // only when the JSON is not an object.
        static std::optional<Preferences> fromJson(const QJsonValue& json);
        // Why the stored preferences `json` cannot be taken as they are written: the text of
        // "backupFolderName" or "usedFileSubfolder" is no single path component (which fromJson
        // reads as the default). None when both are, or are no text, or `json` is no object.
        //   storedFolderNameRefusal({"backupFolderName": "../x"}) ==
        //       "backupFolderName needs a single folder name, not \"../x\" (it holds \"/\")"
        [[nodiscard]] static std::optional<std::string> storedFolderNameRefusal(
            const QJsonValue& json);
    };

    // Running totals of replaced files over all batches.
    struct Stats {
        std::int64_t filesCount = 0;
        std::int64_t totalSize = 0;

        friend bool operator==(const Stats&, const Stats&) = default;
        corvella::OrderedJson toJson() const;
        // Strict: none unless both keys hold 64-bit integers.
        static std::optional<Stats> fromJson(const QJsonValue& json);
    };

    // Live state of a running batch; never stored.
    struct Performing {
        bool performing = false;
        std::string phase{};
        std::string subPhase{};
        double percentage = 0;
        // What the bars show: the highest `percentage` of this batch or undo, so a phase that
        // counts again from 0 (zipping after the copies) never moves a bar back.
        double progressShown = 0;

        friend bool operator==(const Performing&, const Performing&) = default;
    };

    std::string id;
    std::string name;
    std::optional<std::string> shareAppImageId;
    bool favorite = false;
    bool hidden = false;
    std::string description;
    // The folder searched, as the file system's bytes (a name need not be UTF-8); stored as its
    // text, or as its file URL when it is not UTF-8 (corvella::jsonFromPath).
    std::string searchFolder;
    Preferences preferences;
    bool settingsDisclosured = true;
    WorkflowColor color = WorkflowColor::orange();
    Stats stats;
    QDateTime lastUseDate;
    QDateTime creationDate;
    std::vector<BRVDestFolder> destFolderList;
    // What the watch folder of this workflow watches; a new workflow's is switched off and has no
    // folder yet.
    corvella::KZWatchFolder::Setup watchFolder{};
    std::optional<std::string> icon;
    std::optional<corvella::FileUrl> iconUrl;
    bool shouldBeDeleted = false;
    bool imageOnlyInDisplay = false;
    bool enabled = true;
    Performing performing;

    // The clock a new workflow's dates are read from, in UTC; tests pass a fixed one.
    using DateClock = std::function<QDateTime()>;
    // The system's clock in UTC.
    static QDateTime systemDateClock();

    // A new workflow: a new id, `name`, every other field at its creation value (its dates
    // `clock`'s present time; its watch folder switched off, without a folder, 60 s polling and
    // settling, ignoring the files present at launch).
    explicit BRVWorkflow(std::string name, const DateClock& clock = systemDateClock);

    // Takes every stored value of `stored` (this workflow as another process stored it): the
    // fields toJson writes, the watch folder's settings among them; keeps the values that are
    // never stored (icon, iconUrl, shouldBeDeleted, enabled, performing).
    void takeStoredValues(const BRVWorkflow& stored);

    // A new workflow made from this one: a new id, `copyName`, every stored setting of this one
    // except its statistics (none) and dates (`clock`'s present time), its watch folder switched
    // off so that two workflows never take the same folder's files.
    [[nodiscard]] BRVWorkflow duplicate(const std::string& copyName,
                                        const DateClock& clock = systemDateClock) const;

    // True when every destination folder has a URL at which an existing folder is found (true
    // for an empty list).
    bool destFoldersValid() const;
    // True when a search folder is set and something is at its path: the rule for `enabled` and
    // for taking a drop. An empty search folder names none (never the working folder).
    bool searchFolderExists() const;
    // True when a search folder is set and a folder is at its path: the rule for the warning
    // mark of the workflow and of its search folder.
    bool searchFolderIsFolder() const;
    // Why a drop is refused: the rule, and its text.
    struct DropRefusal {
        enum class Rule { noSearchFolder, searchFolderMissing, droppedFolderHoldsSearchFolder };
        Rule rule;
        std::string text;

        friend bool operator==(const DropRefusal&, const DropRefusal&) = default;
    };
    // Why a drop of `droppedPaths` on this workflow is refused before anything changes, when it
    // is: no search folder is set, or no folder is at its path (a batch would have nowhere to
    // search, and nowhere to put its backup), or a dropped folder is the search folder or holds
    // it (its files would overwrite each other, and the used-file policy could take them all).
    // None when the drop may go ahead.
    //   dropRefusal({"/srv"}) for a search folder "/srv/site" ==
    //       {Rule::droppedFolderHoldsSearchFolder,
    //        "The dropped folder /srv is the search folder or holds it"}
    //   dropRefusal({"/d/x.png"}) for no search folder ==
    //       {Rule::noSearchFolder, "The workflow \"Site\" has no search folder yet: choose one
    //       first"}
    std::optional<DropRefusal> dropRefusal(const std::vector<std::string>& droppedPaths) const;
    // Why a batch of this workflow needs the user's explicit go-ahead, when it does: its search
    // folder is the root folder, `homeFolder` itself or a folder holding it, so the batch could
    // overwrite files anywhere there. Paths are compared as written (trailing slashes and "."
    // and ".." forms aside) and, where both exist, once links are resolved. None for an empty
    // search folder or any folder inside the home folder; an empty `homeFolder` leaves only "/".
    //   wideSearchWarning("/home/ann") for a search folder "/home/ann/" ==
    //       "The search folder /home/ann/ is your home folder: files named like the dropped ones
    //        are overwritten anywhere in it"
    [[nodiscard]] std::optional<std::string> wideSearchWarning(const std::string& homeFolder) const;
    // True when the workflow shows its warning mark: a destination folder is missing, or the
    // search folder is not a folder.
    bool needsAttention() const { return !destFoldersValid() || !searchFolderIsFolder(); }

    // The picture store configuration of the product, built once on first use.
    static const corvella::KZShareApp& shareApp();

    // The settings-list object: keys in stored order, "shareAppImageId" only when present.
    corvella::OrderedJson toJson() const;
    // Lenient, key by key, with the creation values as fallbacks ("Settings" for the name, a new
    // id, `clock`'s present time for dates, a new workflow's watch folder). None only when the
    // JSON is not an object.
    static std::optional<BRVWorkflow> fromJson(const QJsonValue& json,
                                               const DateClock& clock = systemDateClock);
};
