#pragma once
// Uncompressed samples in WAV, W64, AIFF, CAF or AU: every value at its own position, reached by
// FFmpeg's seeking, which is byte arithmetic there. The exact length comes from the last packets,
// read and decoded to the end, which meets any fault there (a last frame cut in two). Absent for
// any other track, and when the packets do not line up as a sequential read meets them.
#include <optional>

#include "tool/audio_source.h"
#include "tool/internal/point_plan.h"

namespace tenvik {

std::optional<PointPlan> pcmPlan(AudioSource& source);

}  // namespace tenvik
