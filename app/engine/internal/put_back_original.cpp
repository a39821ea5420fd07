/*
 * Restores a kept original with fu_copy, then registers the placed file's identity with OwnWrites.
 */
#include "engine/internal/put_back_original.h"

#include <optional>

#include "corvella/file_copy.h"
#include "corvella/file_facts.h"
#include "corvella/own_writes.h"

corvella::FileResult putBackOriginal(const corvella::EntryAt& original,
                                     const corvella::OpenedEntry& target) {
    std::optional<corvella::FileFacts> placed;
    const corvella::EntryAt at = target.at();
    // Replaces what stands at the target, so the caller checks beforehand that it is still the
    // batch's file, as takeBack does.
    corvella::FileResult copied = corvella::fu_copy({
        .source = original,
        .sourceLinks = corvella::Links::notFollowed,
        .target = at,
        .ifTargetExists = corvella::IfTargetExists::replace,
        .expectedSource = std::nullopt,
        .progress = {},
        .placed = &placed,
    });
    // If the copy succeeds without filling placed, nothing is noted and the caller still gets
    // success.
    if (copied && placed) {
        corvella::OwnWrites::process().noteAt(target.folder.get(), target.name, placed->identity);
    }
    return copied;
}
