/*
 * Stateless deleter types let a unique_ptr release each FFmpeg object when it leaves scope or is
 * reassigned, early returns included.
 */
#pragma once
// Owning handles for the FFmpeg objects of one decoding, each freed by FFmpeg's own function.

#include <memory>

// Declarations are enough here, because the deleter bodies are defined where the FFmpeg headers
// are included.
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace tenvik {

// Closes the opened input as well as freeing the context.
struct FormatContextCloser {
    void operator()(AVFormatContext* context) const;
};
struct CodecContextFreer {
    void operator()(AVCodecContext* context) const;
};
struct PacketFreer {
    void operator()(AVPacket* packet) const;
};
struct FrameFreer {
    void operator()(AVFrame* frame) const;
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const;
};

using FormatContextHandle = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContextHandle = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using PacketHandle = std::unique_ptr<AVPacket, PacketFreer>;
using FrameHandle = std::unique_ptr<AVFrame, FrameFreer>;
using ResamplerHandle = std::unique_ptr<SwrContext, ResamplerFreer>;

}  // namespace tenvik
