#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <QDateTime>

#include "corvella/file_result.h"
#include "corvella/ordered_json.h"
#include "corvella/unique_fd.h"
#include "journal/batch_record.h"

// The record of one running batch in the journal folder (journal_folder.h): a JSON Lines file
// written line by line, each line with one write, so a batch killed mid-way leaves every line
// it had written. While the batch runs, its record lies in the folder's "running" subfolder,
// locked; ended, it moves into the folder as "<id>.jsonl". A record left in "running" unlocked
// belongs to a batch that stopped without ending (closeInterruptedRecords).
class BatchJournal {
  public:
    // A started record, or why none could be started.
    struct Started {
        std::unique_ptr<BatchJournal> journal;
        corvella::FileResult result = corvella::FileResult::success();
    };

    // Starts the record of the batch `header` describes in `folder` (made when missing), under a
    // new id stamped with `header.started`, which it writes into `header.id` first:
    //   "20261217-093012-3fa9" for a batch started on 17 December 2026 at 09:30:12.
    [[nodiscard]] static Started start(const std::string& folder, BatchHeader& header);

    BatchJournal(const BatchJournal&) = delete;
    BatchJournal& operator=(const BatchJournal&) = delete;
    // A record never ended stays in "running", unlocked: interrupted.
    ~BatchJournal() = default;

    const std::string& id() const { return id_; }

    // Appends one line whole, or nothing of it; safe from any thread. A line that cannot be
    // written fails here and is told by writeFailure too; the following lines are still tried.
    [[nodiscard]] corvella::FileResult add(const corvella::OrderedJson& line);
    // Appends the totals and moves the record into the folder. A record whose end line is written
    // counts as ended even where it could not be moved (closeInterruptedRecords moves it later).
    [[nodiscard]] corvella::FileResult end(const BatchTotals& totals);
    // The first write that failed, if any: "cannot write \"/j/running/x.jsonl\": No space left".
    [[nodiscard]] std::optional<corvella::FileResult> writeFailure() const;

  private:
    BatchJournal(std::string folder, std::string id, corvella::UniqueFd fd);

    std::string folder_;
    std::string id_;
    corvella::UniqueFd fd_;
    mutable std::mutex mutex_;
    std::optional<corvella::FileResult> writeFailure_;
};

// A new batch id stamped with `started` (local time) and four random hex digits.
//   newBatchId(17 December 2026 09:30:12) == "20261217-093012-3fa9"
std::string newBatchId(const QDateTime& started);
