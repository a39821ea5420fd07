#include "tool/ogg_pages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include "tool/checksums.h"

namespace tenvik {
namespace {

constexpr std::size_t pageHeaderSize = 27;
constexpr std::size_t crcOffset = 22;
// The largest page: its header, 255 lacing values and 255 segments of 255 bytes.
constexpr std::size_t largestPage = pageHeaderSize + 255 + 255 * 255;
constexpr std::size_t readSize = std::size_t{1} << 20;

// The bytes of a file read in large pieces, with the unread rest of the last piece kept.
class PageReader {
  public:
    explicit PageReader(const std::filesystem::path& path) : file_(path, std::ios::binary) {}

    bool opened() const { return file_.is_open(); }

    // Makes at least `count` unread bytes available (fewer only at the end of the file) and
    // returns how many are.
    std::size_t fill(std::size_t count) {
        if (end_ - begin_ >= count) {
            return end_ - begin_;
        }
        buffer_.resize(std::max(buffer_.size(), std::max(count, readSize)));
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        while (end_ < count && file_) {
            file_.read(reinterpret_cast<char*>(buffer_.data() + end_),
                       static_cast<std::streamsize>(buffer_.size() - end_));
            end_ += static_cast<std::size_t>(file_.gcount());
        }
        return end_ - begin_;
    }

    const std::uint8_t* data() const { return buffer_.data() + begin_; }
    void consume(std::size_t count) { begin_ += count; }
    // Whether the file ended without a read error.
    bool endedCleanly() const { return file_.eof() && !file_.bad(); }

  private:
    std::ifstream file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// The CRC-32 of a page as Ogg defines it: the CRC field taken as zero.
std::uint32_t pageCrc(const std::uint8_t* page, std::size_t size) {
    constexpr std::array<std::uint8_t, 4> zeros{};
    std::uint32_t crc = extendOggCrc32(0, {page, crcOffset});
    crc = extendOggCrc32(crc, zeros);
    return extendOggCrc32(crc, {page + crcOffset + 4, size - crcOffset - 4});
}

}  // namespace

bool oggPagesIntact(const std::filesystem::path& path) {
    PageReader reader(path);
    if (!reader.opened()) {
        return false;
    }
    std::optional<std::uint32_t> serial;
    for (;;) {
        const std::size_t available = reader.fill(pageHeaderSize);
        if (available == 0) {
            return serial.has_value() && reader.endedCleanly();
        }
        const std::uint8_t* header = reader.data();
        if (available < pageHeaderSize || std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) {
            return false;
        }
        const std::size_t segments = header[26];
        if (reader.fill(pageHeaderSize + segments) < pageHeaderSize + segments) {
            return false;
        }
        std::size_t size = pageHeaderSize + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            size += reader.data()[pageHeaderSize + i];
        }
        static_assert(largestPage < readSize);
        if (reader.fill(size) < size) {
            return false;
        }
        const std::uint8_t* page = reader.data();
        const std::uint32_t pageSerial = AV_RL32(page + 14);
        if ((serial && *serial != pageSerial) || pageCrc(page, size) != AV_RL32(page + crcOffset)) {
            return false;
        }
        serial = pageSerial;
        reader.consume(size);
    }
}

}  // namespace tenvik
