/*
 * Collects stream output in a fixed buffer and hands it to a descriptor, keeping the first error
 * for close() to return. A full buffer arrives through overflow() and a flush through sync(); both
 * drain it with writeOut(). Once an error is stored, later bytes are discarded.
 */
#include "textutil/checked_output.h"

#include <unistd.h>

#include <cerrno>

namespace textutil {
namespace {

constexpr std::size_t bufferBytes = 64 * 1024;

}  // namespace

CheckedOutput::Buffer::Buffer(int descriptor) : descriptor_(descriptor), bytes_(bufferBytes) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

bool CheckedOutput::Buffer::writeOut() {
    const char* next = pbase();
    const char* const end = pptr();
    while (!error_ && next < end) {
        const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(end - next));
        if (written >= 0) {
            // A write may be partial: if 4096 of 65536 bytes go out, the next pass sends the
            // remaining 61440.
            next += written;
        } else if (errno != EINTR) {
            fail(errno);
        }
    }
    // Empties the buffer even after a failure, dropping the unsent bytes.
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return !error_;
}

CheckedOutput::Buffer::int_type CheckedOutput::Buffer::overflow(int_type c) {
    if (!writeOut()) {
        return traits_type::eof();
    }
    // The drained buffer has room for c; eof means there is no character to store.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int CheckedOutput::Buffer::sync() {
    return writeOut() ? 0 : -1;
}

CheckedOutput::CheckedOutput(int descriptor) : buffer_(descriptor), stream_(&buffer_) {}

CheckedOutput::~CheckedOutput() {
    if (!closed_) {
        // The error is lost here, so callers who need it must call close() themselves.
        static_cast<void>(close());
    }
}

std::error_code CheckedOutput::close(Durability durability) {
    if (closed_) {
        return buffer_.error();
    }
    stream_.flush();
    closed_ = true;
    if (durability == Durability::onDisk && !buffer_.error() &&
        ::fsync(buffer_.descriptor()) != 0) {
        buffer_.fail(errno);
    }
    // A file system may report a failed write only when the file is closed (NFS, a full quota).
    if (::close(buffer_.descriptor()) != 0 && !buffer_.error() && errno != EINTR) {
        buffer_.fail(errno);
    }
    return buffer_.error();
}

}  // namespace textutil
