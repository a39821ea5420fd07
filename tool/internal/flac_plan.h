#pragma once
// A FLAC file: every frame found and checked by its CRC-16 without decoding (scanFlacFrames),
// the exact length from their headers, the frames holding the points of `grid` kept (those of
// the length STREAMINFO states; a second scan when it is wrong) and each decoded on its own, on
// several threads when there are many, keeping only the values from its first point to its last.
// Absent for any other file, for a FLAC file whose frames do not all check out, and when the
// points are dense. The source is opened with Decoding::packetByPacket.
#include <optional>

#include "tool/audio_source.h"
#include "tool/internal/point_plan.h"
#include "tool/internal/segmented_track.h"

namespace tenvik {

std::optional<PointPlan> flacPlan(AudioSource& source, const PointGrid& grid);

// The same file's frames, every one found and checked as above, as packets decoded in parts:
// each frame decodes on its own. Keeps each frame's place (32 bytes a frame, about 1.2 MB an
// hour of CD audio). Absent for the same files.
std::optional<SegmentedTrack> flacSegments(AudioSource& source);

}  // namespace tenvik
