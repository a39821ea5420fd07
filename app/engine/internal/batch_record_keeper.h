#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

#include "corvella/file_result.h"
#include "corvella/ordered_json.h"
#include "journal/batch_journal.h"
#include "journal/batch_record.h"

// The batch's record in the journal while the batch runs: lines noted before the record starts
// are kept and written first, in order, once it does; lines noted after a record could not be
// started (or once it ended) go nowhere. Without a journal folder nothing is recorded.
class BatchRecordKeeper {
  public:
    // `journalFolder` empty: the batch keeps no record.
    explicit BatchRecordKeeper(std::string journalFolder);

    // Closes the records of batches that stopped without ending (stamped `now`), then starts this
    // batch's record with `header` and the lines noted so far. Success without a journal folder;
    // a failure is why no record is kept (the batch then cannot be undone).
    [[nodiscard]] corvella::FileResult start(BatchHeader header, const QDateTime& now);
    // Adds one line (kept until the record starts); a line that cannot be written is told by
    // end's write failure.
    void record(const corvella::OrderedJson& line);
    // Adds the line telling a change about to be made; the change is made only on success, which
    // is also the answer while the batch keeps no record.
    //   failure: "it could not be noted in the batch's record first, so it was not done (…)"
    [[nodiscard]] corvella::FileResult recordFirst(const corvella::OrderedJson& line);

    // Whether a record is open (started and not yet ended).
    [[nodiscard]] bool isOpen() const { return journal_ != nullptr; }
    // The first line of the open record that could not be written, if any.
    [[nodiscard]] std::optional<corvella::FileResult> writeFailure() const;
    // Writes `totals` and closes the record; nothing more goes into it. Success without one.
    [[nodiscard]] corvella::FileResult end(const BatchTotals& totals);
    // The id of the record, once started; empty without one.
    const std::string& id() const { return id_; }

  private:
    std::string journalFolder_;
    std::unique_ptr<BatchJournal> journal_;
    std::vector<corvella::OrderedJson> unrecordedLines_;
    bool started_ = false;
    std::string id_;
};
