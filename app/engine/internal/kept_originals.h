#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "corvella/file_facts.h"
#include "corvella/file_result.h"
#include "corvella/folder_beneath.h"
#include "corvella/pakkon.h"
#include "journal/batch_record.h"

// How an attempt to put an original back over its target ended, as far as an undo acts on it.
enum class PutBackOutcome {
    // The original is over its target again.
    putBack,
    // The target was the original already: nothing was done.
    alreadyBack,
    // The target changed after the batch: it is left as it is, for good.
    changedSince,
    // What the backup holds is not the original: trying again changes nothing.
    notTheOriginal,
    // The batch kept no backup of it: trying again changes nothing.
    noBackup,
    // Anything else (a full disk, a folder out of reach): a later undo may mend it.
    retryLater,
};

// The outcome of putting one original back, and the text that tells a failure (empty for
// putBack and alreadyBack).
//   PutBack::of(FileResult::failure("cannot reach x")).outcome == PutBackOutcome::retryLater
struct [[nodiscard]] PutBack {
    PutBackOutcome outcome;
    corvella::FileResult result;

    // putBack on success, retryLater on a failure.
    static PutBack of(corvella::FileResult result);
    // A failure of `outcome`, told by `reason`.
    static PutBack failure(PutBackOutcome outcome, std::string reason);
    // Whether the original is over its target now.
    bool back() const {
        return outcome == PutBackOutcome::putBack || outcome == PutBackOutcome::alreadyBack;
    }
};

// Where a batch kept the originals it replaced: its backup folder, the zip that folder became, or
// both (a folder whose removal after zipping stopped part way); an original missing from the
// folder is looked for in the zip. Each original is checked against what the record says of it
// before it is put back, and put back in one step: the kept file linked back (the same file, so
// hard links of one file stay one), or its zip entry written beside the target with the
// original's modification time; either then renamed over the target.
class KeptOriginals {
  public:
    // The originals of the batch `record`; the zip is opened once, when one is recorded.
    explicit KeptOriginals(const BatchRecord& record);

    // Whether `entry`'s original is kept in the zip rather than the folder; those are put back in
    // the zip's order, one at a time (zipOrder).
    [[nodiscard]] bool inZip(const ReplacementEntry& entry) const;
    // Positions in `entries` in the order their originals lie in the zip.
    [[nodiscard]] std::vector<std::size_t> zipOrder(
        const std::vector<const ReplacementEntry*>& entries) const;

    // Called with the name an original is about to get beside its target before it is renamed
    // over it, and the facts of that file, so that it can be recorded first; a failure stops the
    // putting back.
    using BeforeNaming = std::function<corvella::FileResult(const corvella::PlacingCopy& placing)>;

    // Puts the original of `entry` over `target` (reached beneath the search folder), after
    // checking that what is kept is that original: its size and modification time (or identity)
    // as recorded, and for a zip entry its data whole. A kept file that is not the original is
    // notTheOriginal, its text starting with kNotTheOriginal; nothing is changed then. Any other
    // failure is retryLater. Safe on several threads for originals kept in the folder; those in
    // the zip one at a time.
    [[nodiscard]] PutBack putBack(const ReplacementEntry& entry,
                                  const corvella::OpenedEntry& target,
                                  const BeforeNaming& beforeNaming);

    // How a notTheOriginal failure of putBack begins.
    static constexpr const char* kNotTheOriginal = "what the backup holds is not the original";

  private:
    // The original's place in the backup folder, relative to it; none when `entry` lies outside.
    std::optional<std::string> relativeInBackup(const ReplacementEntry& entry) const;
    [[nodiscard]] PutBack linkBack(const ReplacementEntry& entry, const corvella::OpenedEntry& kept,
                                   const corvella::OpenedEntry& target,
                                   const BeforeNaming& beforeNaming) const;
    [[nodiscard]] PutBack extractBack(const ReplacementEntry& entry,
                                      const corvella::OpenedEntry& target,
                                      const BeforeNaming& beforeNaming);

    std::string backupFolder_;
    std::optional<corvella::FolderBeneath> backupRoot_;
    std::string zipPath_;
    std::optional<corvella::ZipReader> zip_;
    corvella::FileResult zipOpened_ = corvella::FileResult::success();
    // Originals already put back from the zip, by the identity they had: a second target that
    // was a hard link of the same file is linked to the first.
    std::map<std::pair<dev_t, ino_t>, std::string> putBackFromZip_;
    std::optional<corvella::FolderBeneath> searchRoot_;
};
