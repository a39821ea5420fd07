#pragma once
// Tenvik's batch form: the waveforms of many files in one run, several files at a time.

#include <cstdint>
#include <ostream>

#include "tool/batch_lines.h"
#include "tool/extract_waveform.h"
#include "tool/name_list.h"

namespace tenvik {

// How a batch runs.
struct BatchSetup {
    std::int64_t sampleCount = 0;           // points a waveform, positive
    int jobs = 1;                           // files read at once, at least 1
    Envelope envelope = Envelope::samples;  // what each point stands for
    InfoFields info = InfoFields::omitted;  // whether each waveform's line tells its track
};

// Writes batchLine of every name of `names` to `out`, in the list's order whatever the number of
// jobs, holding at most a few lines a job (never the whole list). Returns 0 when every file gave
// its waveform, 1 otherwise: a file failed, or the list could not be read to its end (then
// "Tenvik: --files-from: <why>" on `err` after the lines of the names read before).
[[nodiscard]] int runBatch(NameList& names, const BatchSetup& setup, std::ostream& out,
                           std::ostream& err);

}  // namespace tenvik
