#pragma once

#include <functional>

#include "corvella/file_result.h"
#include "corvella/ordered_json.h"

// How a step of a batch writes to the batch's record: `add` a line telling
// what was done; `addFirst` the line telling a change about to be made, which is made only when
// that line could be written (or when the batch keeps no record).
struct RecordLines {
    std::function<void(const corvella::OrderedJson& line)> add;
    std::function<corvella::FileResult(const corvella::OrderedJson& line)> addFirst;
};
