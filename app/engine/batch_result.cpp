/*
 * Words a finished batch or undo for display, with the singular for exactly one and the plural
 * otherwise, zero included; an undo's headline omits the size, which BatchUndo leaves at zero.
 */
#include "engine/batch_result.h"

#include "corvella/fu_files.h"

std::string filesText(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

std::string summaryOf(const BatchResult& result) {
    if (result.kind == BatchResult::Kind::undo) {
        return "Took back " + filesText(result.files);
    }
    return "Replaced " + filesText(result.files) + " (" +
           corvella::fu_getReadableFileSizeBySize(result.size) + ")";
}

std::string failuresText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " failure" : " failures");
}
