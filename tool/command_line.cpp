#include "tool/command_line.h"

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
    const auto bytes = extractWaveform(*input, *samples, out);
    if (!bytes) {
        return 1;
    }
    out << waveformJson(*bytes) << '\n';
    return 0;
}

}  // namespace tenvik
