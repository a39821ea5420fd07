/*
 * Turns decoded frames into one stream of interleaved floats in a fixed output format. The
 * resampler is built on the first frame and rebuilt when the input format changes; converting and
 * draining both go through run, which feeds the sink. After the last frame a drain is needed, or
 * samples still held inside the resampler are lost.
 */
#include "tool/float_converter.h"

#include <algorithm>
#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace tenvik {

bool FloatConverter::convert(const AVFrame& frame, const ValueSink& sink) {
    const InputFormat input{frame.format, frame.sample_rate, frame.ch_layout.nb_channels};
    if (!resampler_ || !(input == input_)) {
        // Drains first, since configure replaces the resampler together with the samples it holds.
        if (!drain(sink) || !configure(input)) {
            return false;
        }
    }
    // Zero values produced is still success, as the resampler may keep the input for later.
    return run(const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples, sink) >= 0;
}

bool FloatConverter::drain(const ValueSink& sink) {
    if (!resampler_) {
        return true;
    }
    int produced = 0;
    do {
        produced = run(nullptr, 0, sink);
    } while (produced > 0);
    return produced == 0;
}

bool FloatConverter::configure(const InputFormat& input) {
    // Set only while no resampler exists: after a 44100 Hz stereo frame, a 48000 Hz mono one still
    // comes out as 44100 Hz stereo.
    if (!resampler_) {
        outputRate_ = input.sampleRate;
        outputChannels_ = input.channels;
    }
    // Equal channel counts give equal layouts, so the channels pass through unmixed.
    AVChannelLayout inputLayout{};
    AVChannelLayout outputLayout{};
    av_channel_layout_default(&inputLayout, input.channels);
    av_channel_layout_default(&outputLayout, outputChannels_);
    SwrContext* context = nullptr;
    const int allocated = swr_alloc_set_opts2(
        &context, &outputLayout, AV_SAMPLE_FMT_FLT, outputRate_, &inputLayout,
        static_cast<AVSampleFormat>(input.sampleFormat), input.sampleRate, 0, nullptr);
    // Owned before the check, so a failed swr_init frees the context and leaves the previous
    // resampler in place.
    ResamplerHandle resampler(context);
    av_channel_layout_uninit(&inputLayout);
    av_channel_layout_uninit(&outputLayout);
    if (allocated < 0 || swr_init(resampler.get()) < 0) {
        return false;
    }
    resampler_ = std::move(resampler);
    input_ = input;
    return true;
}

int FloatConverter::run(const std::uint8_t** planes, int sampleCount, const ValueSink& sink) {
    const int capacity = swr_get_out_samples(resampler_.get(), sampleCount);
    if (capacity < 0) {
        return capacity;
    }
    // At least one sample per channel keeps the data pointer non-null at capacity 0; capacity 1024
    // with 2 channels gives 2048 floats.
    buffer_.resize(static_cast<std::size_t>(std::max(capacity, 1) * outputChannels_));
    auto* output = reinterpret_cast<std::uint8_t*>(buffer_.data());
    const int produced = swr_convert(resampler_.get(), &output, capacity, planes, sampleCount);
    if (produced > 0) {
        // The next run overwrites this buffer, so the span is valid only during the call.
        sink(std::span<const float>(buffer_.data(),
                                    static_cast<std::size_t>(produced * outputChannels_)));
    }
    return produced;
}

}  // namespace tenvik
