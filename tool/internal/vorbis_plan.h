#pragma once
// A Vorbis stream in an Ogg file: every page's CRC is checked (oggPagesIntact), so damage
// anywhere leaves the file to the whole decode, which would meet it; one pass over the packets
// without decoding gives each one's output length (from its block sizes) and what the demuxer
// tells the decoder to drop at the end. Each point's packet is decoded after the one before it,
// whose second half it overlaps, which gives exactly the values of a decode from the start.
// Absent for any other file. The source is opened with Decoding::packetByPacket.
#include <optional>

#include "tool/audio_source.h"
#include "tool/internal/point_plan.h"
#include "tool/internal/segmented_track.h"

namespace tenvik {

std::optional<PointPlan> vorbisPlan(AudioSource& source);

// The same stream decoded in parts, each part's first packet after the one before it: from the
// same checks and pass over the packets, for the same files.
std::optional<SegmentedTrack> vorbisSegments(AudioSource& source);

}  // namespace tenvik
