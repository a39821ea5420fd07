/*
 * FFmpeg's free functions take the address of a pointer and null it, so each deleter passes the
 * address of its own by-value parameter; only that local copy is nulled.
 */
#include "tool/ffmpeg_handles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace tenvik {

void FormatContextCloser::operator()(AVFormatContext* context) const {
    avformat_close_input(&context);
}

void CodecContextFreer::operator()(AVCodecContext* context) const {
    avcodec_free_context(&context);
}

void PacketFreer::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}

void FrameFreer::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}

void ResamplerFreer::operator()(SwrContext* context) const {
    swr_free(&context);
}

}  // namespace tenvik
