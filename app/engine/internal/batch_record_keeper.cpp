/*
 * Puts journal lines either into a waiting list or straight into an open BatchJournal, depending
 * on how far the batch has come. Until start runs, record collects lines in memory; start opens
 * the journal and replays them through record. Once end has dropped the journal, record discards
 * lines and recordFirst answers success without writing.
 */
#include "engine/internal/batch_record_keeper.h"

#include <utility>

#include "journal/journal_folder.h"

BatchRecordKeeper::BatchRecordKeeper(std::string journalFolder)
    : journalFolder_(std::move(journalFolder)) {}

corvella::FileResult BatchRecordKeeper::start(BatchHeader header, const QDateTime& now) {
    // Set before the attempt to open, so that after a failed start record drops lines instead of
    // collecting ones nobody would replay.
    started_ = true;
    std::vector<corvella::OrderedJson> noted = std::exchange(unrecordedLines_, {});
    if (journalFolder_.empty()) {
        return corvella::FileResult::success();
    }
    closeInterruptedRecords(journalFolder_, now);
    BatchJournal::Started opened = BatchJournal::start(journalFolder_, header);
    journal_ = std::move(opened.journal);
    if (!journal_) {
        return opened.result;
    }
    id_ = journal_->id();
    // journal_ is set by now, so record writes these lines rather than queueing them again.
    for (const corvella::OrderedJson& line : noted) {
        record(line);
    }
    return corvella::FileResult::success();
}

void BatchRecordKeeper::record(const corvella::OrderedJson& line) {
    if (journal_) {
        // A line that cannot be written is told once the batch ends (writeFailure).
        static_cast<void>(journal_->add(line));
    } else if (!started_) {
        unrecordedLines_.push_back(line);
    }
}

corvella::FileResult BatchRecordKeeper::recordFirst(const corvella::OrderedJson& line) {
    if (!journal_) {
        return corvella::FileResult::success();
    }
    if (const corvella::FileResult written = journal_->add(line); !written) {
        return corvella::FileResult::failure(
            "it could not be noted in the batch's record first, so it was not done (" +
            written.error() + ")");
    }
    return corvella::FileResult::success();
}

std::optional<corvella::FileResult> BatchRecordKeeper::writeFailure() const {
    return journal_ ? journal_->writeFailure() : std::nullopt;
}

corvella::FileResult BatchRecordKeeper::end(const BatchTotals& totals) {
    if (!journal_) {
        return corvella::FileResult::success();
    }
    const corvella::FileResult ended = journal_->end(totals);
    // Dropped even when the closing write failed; writeFailure then answers nothing, so it has to
    // be asked before end.
    journal_.reset();
    return ended;
}
