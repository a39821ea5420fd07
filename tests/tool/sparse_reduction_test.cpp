#include "tool/sparse_reduction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "program_runner.h"
#include "support/temp_tree.h"
#include "tool/extract_waveform.h"
#include "tool/waveform_json.h"
#include "tool_test_files.h"

namespace tenvik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using tenviktest::fixturePath;

// Point counts from one point to more points than values.
constexpr std::int64_t pointCounts[] = {1, 7, 1024, 5000, 1'000'000};

// The points read alone, with no preference for a sequential decode unless `gap` is given.
std::optional<Bytes> sparse(const std::string& path, std::int64_t sampleCount,
                            std::int64_t gap = 0) {
    auto opened = AudioSource::open(path, Decoding::packetByPacket);
    auto waveform = sparseWaveform(std::get<AudioSource>(opened), sampleCount, gap);
    if (!waveform) {
        return std::nullopt;
    }
    return std::move(waveform->bytes);
}

// What the whole decode gives: the waveform of every value, or the message of its failure.
struct Outcome {
    std::optional<Bytes> bytes;
    std::string messages;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << (outcome.bytes ? std::to_string(outcome.bytes->size()) + " bytes" : "no bytes")
         << ", messages \"" << outcome.messages << '"';
}

Outcome wholeDecode(const std::string& path, std::int64_t sampleCount) {
    const auto values = tenviktest::decodedValues(path);
    if (!values) {
        return {std::nullopt, "Failed to read audio data: 3\n"};
    }
    return {reduceWaveform(*values, sampleCount), ""};
}

Outcome extracted(const std::string& path, std::int64_t sampleCount) {
    std::ostringstream messages;
    auto bytes = extractWaveform(path, sampleCount, messages).bytes;
    return {std::move(bytes), messages.str()};
}

class SparseReading : public testing::TestWithParam<const char*> {};

TEST_P(SparseReading, PointsAloneEqualTheWholeDecode) {
    const auto reference = tenviktest::fixtureReference(GetParam());
    for (const std::int64_t sampleCount : pointCounts) {
        EXPECT_EQ(sparse(fixturePath(GetParam()), sampleCount),
                  reduceWaveform(reference, sampleCount))
            << sampleCount << " points";
    }
}

// The value count a point-by-point read gives is the one the whole decode gives.
TEST_P(SparseReading, CountsTheValuesOfTheWholeDecode) {
    auto opened = AudioSource::open(fixturePath(GetParam()), Decoding::packetByPacket);
    const auto waveform = sparseWaveform(std::get<AudioSource>(opened), 7, 0);
    ASSERT_TRUE(waveform.has_value());
    EXPECT_EQ(waveform->valueCount, std::ssize(tenviktest::fixtureReference(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SparseReading,
                         testing::Values("pcm_u8.wav", "pcm_s16.wav", "pcm_s24.wav", "pcm_f32.wav",
                                         "silence.wav", "aiff_s16.aiff", "caf_s24.caf",
                                         "w64_s16.w64", "au_mulaw.au", "stereo.flac", "mono24.flac",
                                         "vbr.mp3", "no_xing.mp3", "lowrate.mp3", "vorbis.ogg",
                                         "vorbis_clicks.ogg"),
                         [](const testing::TestParamInfo<const char*>& testCase) {
                             std::string name = testCase.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// lame's MP3 at 22,050 and 8,000 Hz: each point's frame is decoded after every frame its main data
// and its overlap draw on, however far back the bit reservoir reaches at these rates.
TEST(SparseReading, LameMp3AtLowRatesEqualsTheWholeDecode) {
    const struct {
        const char* name;
        int sampleRate;
    } fixtures[] = {
        {"lame22k_tone.mp3", 22050}, {"lame22k_noise.mp3", 22050}, {"lame22k_sweep.mp3", 22050},
        {"lame8k_tone.mp3", 8000},   {"lame8k_clicks.mp3", 8000},  {"lame8k_sweep.mp3", 8000},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        auto opened = AudioSource::open(fixturePath(fixture.name), Decoding::packetByPacket);
        ASSERT_TRUE(std::holds_alternative<AudioSource>(opened));
        EXPECT_EQ(std::get<AudioSource>(opened).sampleRate(), fixture.sampleRate);
        const auto reference = tenviktest::fixtureReference(fixture.name);
        for (const std::int64_t sampleCount : {7, 100, 1024, 5000, 1'000'000}) {
            EXPECT_EQ(sparse(fixturePath(fixture.name), sampleCount),
                      reduceWaveform(reference, sampleCount))
                << sampleCount << " points";
        }
    }
}

TEST(SparseReading, CompressedOrUnseekableTracksAreDecodedWhole) {
    for (const char* name :
         {"aac.m4a", "opus.ogg", "mka_s16.mka", "two_tracks.mka", "video_first.mkv"}) {
        EXPECT_EQ(sparse(fixturePath(name), 7), std::nullopt) << name;
    }
}

// With the default gap the points are read alone only when they lie several packets apart;
// closer together, samples that lie in the file as they are are read from it whole.
TEST(SparseReading, DensePointsAreReadWhole) {
    testsupport::TempTree tree;
    const auto values = tenviktest::randomValues(4'000'000, 8);
    const auto path = tree.write("long.wav", tenviktest::floatWav(values, 2));
    EXPECT_EQ(sparse(path, 100, defaultMinimumPacketGap), reduceWaveform(values, 100));
    EXPECT_EQ(sparse(path, 100'000, defaultMinimumPacketGap), reduceWaveform(values, 100'000));
    EXPECT_EQ(extracted(path, 100'000), (Outcome{reduceWaveform(values, 100'000), ""}));
}

struct DamageCase {
    std::string name;
    std::function<std::string()> file;  // the file's bytes
    bool readAlone;                     // whether its points may be read alone
    std::string extension = ".wav";
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class SparseDamage : public testing::TestWithParam<DamageCase> {};

// Whatever the file holds, Tenvik gives what the whole decode gives: the same bytes, or the same
// failure even when the fault lies between the points.
TEST_P(SparseDamage, GivesWhatTheWholeDecodeGives) {
    testsupport::TempTree tree;
    const auto path = tree.write("damaged" + GetParam().extension, GetParam().file());
    for (const std::int64_t sampleCount : pointCounts) {
        EXPECT_EQ(extracted(path, sampleCount), wholeDecode(path, sampleCount))
            << sampleCount << " points";
        EXPECT_EQ(sparse(path, sampleCount).has_value(), GetParam().readAlone)
            << sampleCount << " points";
    }
}

constexpr tenviktest::WavFormat stereo16{.formatTag = 1, .channels = 2, .bitsPerSample = 16};

// `frames` stereo 16-bit frames of a rising ramp, and `extra` bytes after them.
std::string ramp(std::size_t frames, std::size_t extra = 0) {
    std::string data;
    for (std::size_t i = 0; i < frames * 2 + extra / 2; ++i) {
        const auto value = static_cast<std::uint16_t>(i * 37);
        data += static_cast<char>(value & 0xFF);
        data += static_cast<char>(value >> 8);
    }
    return data.substr(0, frames * 4 + extra);
}

// The fixture `name` with one bit of its middle byte changed.
std::string withMiddleByteChanged(const char* name) {
    auto bytes = tenviktest::fixtureBytes(name);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
    return bytes;
}

// The first 70 % of the fixture `name`.
std::string cutShort(const char* name) {
    const auto bytes = tenviktest::fixtureBytes(name);
    return bytes.substr(0, bytes.size() * 7 / 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SparseDamage,
    testing::Values(
        DamageCase{"Whole", [] { return tenviktest::wavFile(stereo16, ramp(30000)); }, true},
        // Reading stops at the stated end of the data, even with more bytes after it.
        DamageCase{"BytesAfterTheData",
                   [] { return tenviktest::wavFile(stereo16, ramp(30000), 4 * 20000); }, true},
        // Less than a frame left over after whole frames fails the whole decode.
        DamageCase{"PartFrameAtTheEnd", [] { return tenviktest::wavFile(stereo16, ramp(4095, 2)); },
                   false},
        DamageCase{"PartFrameAloneInTheLastPacket",
                   [] { return tenviktest::wavFile(stereo16, ramp(4096, 2)); }, false},
        // The data is cut short of its stated size: it is read to the end of the file.
        DamageCase{"CutShort", [] { return tenviktest::wavFile(stereo16, ramp(30000), 4 * 50000); },
                   true},
        DamageCase{"CutShortInAFrame",
                   [] { return tenviktest::wavFile(stereo16, ramp(30000, 2), 4 * 50000); }, false},
        // A byte rate that is not a frame's bytes per frame: the demuxer's seeking would miss.
        DamageCase{"WrongByteRate",
                   [] {
                       auto format = stereo16;
                       format.byteRate = 30000;
                       return tenviktest::wavFile(format, ramp(30000));
                   },
                   false},
        DamageCase{"NoData", [] { return tenviktest::wavFile(stereo16, ""); }, false},
        DamageCase{"Flac", [] { return tenviktest::fixtureBytes("stereo.flac"); }, true, ".flac"},
        // The frames, not STREAMINFO, give the length.
        DamageCase{"FlacStatedTwiceTooLong",
                   [] {
                       return tenviktest::withStatedFlacLength(
                           tenviktest::fixtureBytes("stereo.flac"), 2 * 66150);
                   },
                   true, ".flac"},
        // A changed byte fails a frame's CRC-16, wherever it lies.
        DamageCase{"FlacByteChangedInAFrame", [] { return withMiddleByteChanged("stereo.flac"); },
                   false, ".flac"},
        DamageCase{"FlacCutShort", [] { return cutShort("stereo.flac"); }, false, ".flac"},
        DamageCase{
            "FlacBytesAfterTheLastFrame",
            [] { return tenviktest::fixtureBytes("stereo.flac") + "TAG" + std::string(125, 'x'); },
            false, ".flac"},
        DamageCase{"Mp3", [] { return tenviktest::fixtureBytes("vbr.mp3"); }, true, ".mp3"},
        DamageCase{"Mp3ByteChangedInAFrame",
                   [] {
                       auto mp3 = tenviktest::fixtureBytes("vbr.mp3");
                       for (std::size_t at = mp3.size() / 3; at < mp3.size() / 2; at += 997) {
                           mp3[at] = static_cast<char>(mp3[at] ^ 0x5A);
                       }
                       return mp3;
                   },
                   true, ".mp3"},
        DamageCase{"Mp3CutShortInAFrame", [] { return cutShort("vbr.mp3"); }, false, ".mp3"},
        // Side information the decoder refuses (big values over 288) in one frame between the
        // points fails the whole decode.
        DamageCase{"Mp3FrameTheDecoderRefuses",
                   [] {
                       auto mp3 = tenviktest::fixtureBytes("vbr.mp3");
                       const auto frame = mp3.find("\xFF\xFB", mp3.size() / 2);
                       mp3.replace(frame + 4, 32, std::string(32, '\xFF'));
                       return mp3;
                   },
                   false, ".mp3"},
        DamageCase{"Vorbis", [] { return tenviktest::fixtureBytes("vorbis_clicks.ogg"); }, true,
                   ".ogg"},
        // A changed byte fails its page's CRC-32, wherever it lies.
        DamageCase{"VorbisByteChangedInAPage",
                   [] { return withMiddleByteChanged("vorbis_clicks.ogg"); }, false, ".ogg"},
        DamageCase{"VorbisCutInAPage", [] { return cutShort("vorbis_clicks.ogg"); }, false, ".ogg"},
        // Whole pages without the last: no end of stream, nothing dropped at the end.
        DamageCase{"VorbisCutBetweenPages",
                   [] {
                       const auto ogg = tenviktest::fixtureBytes("vorbis_clicks.ogg");
                       return ogg.substr(0, ogg.rfind("OggS", ogg.size() * 7 / 10));
                   },
                   true, ".ogg"},
        DamageCase{"VorbisBytesAfterTheLastPage",
                   [] { return tenviktest::fixtureBytes("vorbis_clicks.ogg") + "junk"; }, false,
                   ".ogg"},
        // Frames that do not continue the stream: each CRC-16 is right, but the frame after a
        // gap or a repeat, or with other parameters than STREAMINFO's, ends the sparse reading.
        DamageCase{"FlacFrameMissing",
                   [] { return tenviktest::fixtureBytes("flac_frame_missing.flac"); }, false,
                   ".flac"},
        DamageCase{"FlacFrameWrittenTwice",
                   [] { return tenviktest::fixtureBytes("flac_frame_twice.flac"); }, false,
                   ".flac"},
        DamageCase{"FlacSampleRateChanges",
                   [] { return tenviktest::fixtureBytes("flac_rate_changes.flac"); }, false,
                   ".flac"},
        DamageCase{"FlacBitDepthChanges",
                   [] { return tenviktest::fixtureBytes("flac_depth_changes.flac"); }, false,
                   ".flac"},
        DamageCase{"FlacChannelCountChanges",
                   [] { return tenviktest::fixtureBytes("flac_channels_change.flac"); }, false,
                   ".flac"},
        DamageCase{"FlacAfterAnId3Tag",
                   [] {
                       return std::string("ID3\x03\0\0\0\0\0\x0A", 10) + std::string(10, '\0') +
                              tenviktest::fixtureBytes("stereo.flac");
                   },
                   false, ".flac"}),
    [](const testing::TestParamInfo<DamageCase>& testCase) { return testCase.param.name; });

// A long FLAC file with a frame left out is decoded whole in the memory one frame at a time
// takes, and gives what the whole decode gives.
TEST(SparseDamage, LongFlacWithAFrameMissingStaysSmall) {
    const auto path = fixturePath("flac_long_frame_missing.flac");
    testsupport::TempTree tree;
    const auto result = tenviktest::runProgram(TENVIK_EXECUTABLE, {"-i", path, "-samples", "7"},
                                               tree.path(), tree.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const Outcome whole = wholeDecode(path, 7);
    ASSERT_TRUE(whole.bytes.has_value());
    EXPECT_EQ(result.out, waveformJson(*whole.bytes) + "\n");
    // Against a run on a short file by the same program (FFmpeg's shared objects alone take some
    // 30 MiB, and a sanitizer build more): the file holds 10 MB of frames after the gap, and
    // decoding them glued together took 80 MiB more.
    const auto small = tenviktest::runProgram(TENVIK_EXECUTABLE,
                                              {"-i", fixturePath("stereo.flac"), "-samples", "7"},
                                              tree.path(), tree.path());
    ASSERT_EQ(small.exitStatus, 0) << small.err;
    constexpr long mostMoreKiB = 40 * 1024;
    EXPECT_LT(result.peakResidentKiB, small.peakResidentKiB + mostMoreKiB);
}

}  // namespace
}  // namespace tenvik
