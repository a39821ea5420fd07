#include "tool/command_line.h"

#include <new>

#include "tool/extract_waveform.h"
#include "tool/waveform_json.h"

extern "C" {
#include <libavutil/log.h>
}

namespace tenvik {

int runTenvik(const textutil::ArgumentList& arguments, std::ostream& out, std::ostream& err) {
    const auto input = arguments.getArgumentValue("-i");
    if (!input) {
        return 1;
    }
    const auto samples = arguments.getArgumentInt("-samples", defaultSampleCount);
    if (!samples) {
        err << "Tenvik: -samples needs a whole number of points, not \""
            << arguments.getArgumentValue("-samples", "") << "\"\n";
        return 1;
    }
    // The tool's only output is its own: FFmpeg's diagnostics stay silent.
    av_log_set_level(AV_LOG_QUIET);
    try {
        const auto bytes = extractWaveform(*input, *samples, out);
        if (!bytes) {
            return 1;
        }
        writeWaveformJson(*bytes, out);
        out << '\n';
        return 0;
    } catch (const std::bad_alloc&) {
        err << "Tenvik: not enough memory for " << *samples << " points\n";
        return 1;
    }
}

}  // namespace tenvik
