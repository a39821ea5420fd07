#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

#include "corvella/file_copy.h"
#include "corvella/file_result.h"
#include "corvella/folder_beneath.h"
#include "corvella/ordered_json.h"
#include "engine/batch_environment.h"
#include "engine/record_lines.h"
#include "model/backup_retention.h"

// The backup folder of one batch, directly in its search folder, from its name to its zip:
//   "<search>/<backup name> <date>-<time>" (or "...-2" for the second of that second), made with
//   its mark (corvella::kBackupMarkName) before it has its name, so no walk ever takes a kept
//   original for a match; each original kept at its path inside the search folder; zipped on
//   request into "<search>/<backup name>_<date>-<time>.zip", which is checked, flushed and named in
//   the batch's record before the folder goes, its mark last. Also the removal of the backups
//   "Keep Backups" no longer keeps, and of what zips cut short left in backup folders.
class BackupFolder {
  public:
    // How the folder tells the batch of what it does.
    struct Reports {
        // A failed step: what could not be done, and why.
        std::function<void(const std::string& what, const corvella::FileResult& result)> failure;
        // The lines for the batch's record.
        RecordLines record;
        // How far the zip is written, 0 to 1.
        std::function<void(double fraction)> progress;
    };
    struct Setup {
        // The search folder, open, and its path without a trailing slash.
        const corvella::FolderBeneath* searchRoot = nullptr;
        // The workflow's backup folder name ("Backup Files").
        std::string backupName{};
        Reports reports{};
    };

    explicit BackupFolder(Setup setup);

    // The path the folder would take if made at `now`: the first free one.
    //   plannedPath(16 December 2026 14:01:02) == "/s/Backup Files 20261216-140102"
    [[nodiscard]] std::string plannedPath(const QDateTime& now) const;
    // Makes the folder at `now`, marked; tells the record its path when another took `planned`
    // first, or that there is none when it cannot be made (a failure).
    void make(const QDateTime& now, const std::string& planned);

    // Whether the folder was made and is open.
    bool ready() const { return root_.has_value(); }
    const std::string& path() const { return path_; }
    int fd() const { return root_->fd(); }
    // Where the original of the match at `relative` (inside the search folder) is kept.
    std::string keptPath(const std::string& relative) const { return path_ + "/" + relative; }
    // Keeps `target` at `relative` in the folder (a link, or a copy with its times), making the
    // folders on its way.
    [[nodiscard]] corvella::FileResult keep(const corvella::EntryAt& target,
                                            const std::string& relative,
                                            const corvella::CopyProgress& progress) const;
    // The kept original at `relative`.
    [[nodiscard]] corvella::OpenedEntry keptAt(const std::string& relative) const;
    // Notes that an original was kept here at `path` (each goes into the zip).
    void noteKept(const std::string& path) { kept_.push_back(path); }
    // One path per original kept here.
    const std::vector<std::string>& kept() const { return kept_; }

    // Zips the folder with `zipper` and removes it; one that holds no original is removed
    // instead. A zip that fails leaves the folder as it is, and says so.
    void zip(const BatchEnvironment::Zipper& zipper);
    // Removes the folder when it holds nothing of the batch's but its mark.
    void removeIfUnused();
    // Where the originals are now: the zip, the folder, or nowhere ("").
    std::string originals() const;

    // Removes the backups of this workflow's earlier batches in the search folder that `keep` no
    // longer keeps at `now`: only marked folders and zips, never this one, nor one of a batch
    // still running (per the records running in `journalFolder`).
    void applyRetention(const BackupRetention& keep, const QDateTime& now,
                        const std::string& journalFolder) const;

    // Removes, from the backup folders directly in the search folder open as `searchRoot`, the
    // work files of zips cut short an hour or more before `now`.
    static void removeAbandonedZipWork(const corvella::FolderBeneath& searchRoot,
                                       const QDateTime& now);
    // Removes, directly in the search folder open as `searchRoot`, the hidden folders of backup
    // folders never named: a batch killed while it made one leaves it holding nothing, or its
    // mark alone. Only those last changed an hour or more before `now`, which nothing is still
    // making.
    static void removeUnnamedFolders(const corvella::FolderBeneath& searchRoot,
                                     const QDateTime& now);

  private:
    // Moves the checked zip `workName` from the folder into the search folder under a name of its
    // own: "Backup Files 20261216-140102-2" is zipped as "Backup Files_20261216-140102-2.zip".
    [[nodiscard]] corvella::MadePath placeZip(const std::string& workName) const;
    [[nodiscard]] corvella::FileResult flushZip(const std::string& zipPath) const;

    const corvella::FolderBeneath& searchRoot_;
    std::string backupName_;
    Reports reports_;
    std::string path_;
    std::optional<corvella::FolderBeneath> root_;
    bool made_ = false;
    std::vector<std::string> kept_;
    std::string zipPath_;
};
