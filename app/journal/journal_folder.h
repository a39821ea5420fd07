#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDateTime>

#include "journal/batch_record.h"

// The journal: a folder holding one record per batch (batch_journal.h), by default
// "$XDG_DATA_HOME/brevand/journal" ("~/.local/share/brevand/journal").

// The journal folder of this user.
std::string defaultJournalFolder();

// The record of the batch `id` in the journal `folder`: "<folder>/<id>.jsonl" once it ended,
// "<folder>/running/<id>.jsonl" while it runs.
std::string endedRecordPath(const std::string& folder, const std::string& id);
std::string runningRecordPath(const std::string& folder, const std::string& id);

// Closes each record in "running" that nobody holds (its batch stopped, whatever its last line):
// one without its end line gets the lines that settle what it intended (record_settling.h) and
// is marked interrupted, noticed at `now`; then it moves into the folder with the others. A
// record that cannot be closed (a full disk) stays, and is read as interrupted meanwhile.
void closeInterruptedRecords(const std::string& folder, const QDateTime& now);

// How much of each record to read: all of it, or only its header (the first line), which is
// all that tells which batch it is and which batch it undid.
enum class RecordParts { whole, headerOnly };

// Every record of the journal, running ones included (BatchRecord::running), newest first; files
// that are no record (a FIFO of a record's name among them) are passed over.
std::vector<BatchRecord> readBatchRecords(const std::string& folder,
                                          RecordParts parts = RecordParts::whole);
// The records of the batches running now (in any program).
std::vector<BatchRecord> readRunningRecords(const std::string& folder);
// The record of the batch `id`, running or ended; none when there is none.
std::optional<BatchRecord> readBatchRecord(const std::string& folder, const std::string& id);
