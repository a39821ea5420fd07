#pragma once
// How the points of a track are read alone, one plan for each kind of file that allows it; the
// sparse reduction takes the first plan a file has.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tenvik {

// Where the points of a waveform lie in a track of any length.
struct PointGrid {
    std::int64_t sampleCount = 0;  // points asked for; positive
    int channels = 0;
    // Points fewer packets apart than this are read by one sequential decode instead.
    std::int64_t minimumPacketGap = 0;

    // Whether frames [first, first + count) of a track of `trackFrames` frames hold a point.
    // With 2 channels and 1 point in 1000 frames: holdsPoint(1000, 0, 10) is true,
    // holdsPoint(1000, 10, 990) false.
    bool holdsPoint(std::int64_t trackFrames, std::int64_t first, std::int64_t count) const;
    // The first and last of frames [first, first + count) that hold a point; absent when none
    // does. With 1 channel and 1 point in 100 frames: pointFrames(1000, 150, 200) == {200, 300}.
    std::optional<std::pair<std::int64_t, std::int64_t>> pointFrames(std::int64_t trackFrames,
                                                                     std::int64_t first,
                                                                     std::int64_t count) const;
    // Whether the points of a track of `trackFrames` frames lie so close together that decoding
    // a block of `blockFrames` for each costs more than decoding them all in order.
    bool dense(std::int64_t trackFrames, std::int64_t blockFrames) const;
};

// The decoded values of the block (a packet or frame) holding a frame of the track.
struct Block {
    // The track frame its first values belong to; negative when it begins with values the
    // decoder drops before the track starts.
    std::int64_t first = 0;
    std::vector<float> values;  // channels interleaved
};

// Fills `block` with the values of the block holding track frame `frame`; false when it
// cannot, and the whole track is then decoded instead.
using BlockReader = std::function<bool(std::int64_t frame, Block& block)>;

// What reading a track's points alone needs.
struct PointPlan {
    std::int64_t frames = 0;       // the track's exact length, in frames
    std::int64_t blockFrames = 0;  // the most frames decoded to read one point
    BlockReader read;
};

}  // namespace tenvik
