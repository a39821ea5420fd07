#pragma once
// An MP3 file: one pass over its packets without decoding gives the exact length (their number,
// and the encoder delay and padding the demuxer tells the decoder to drop) and checks every
// frame's header and side information (mp3FrameDecodes); each point's packet is decoded after
// the packets its bit reservoir and overlap draw on, which gives exactly the values of a decode
// from the start. The last packet is decoded too, so that a file cut short is left to the whole
// decode, which fails on it. Absent for any other file, and for an MP3 file with a frame the
// decoder would refuse. The source is opened with Decoding::packetByPacket.
#include <optional>

#include "tool/audio_source.h"
#include "tool/internal/point_plan.h"
#include "tool/internal/segmented_track.h"

namespace tenvik {

std::optional<PointPlan> mp3Plan(AudioSource& source);

// The same stream decoded in parts, each part's first packet after the packets it draws on: from
// the same pass over the packets, for the same files.
std::optional<SegmentedTrack> mp3Segments(AudioSource& source);

}  // namespace tenvik
