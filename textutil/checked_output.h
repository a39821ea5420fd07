#pragma once
// Output to a file descriptor (standard output, or a file) through a std::ostream whose every
// write is checked: the first write that fails is remembered, and nothing is written after it.

#include <ostream>
#include <streambuf>
#include <system_error>
#include <vector>

namespace textutil {

class CheckedOutput {
  public:
    // Writes to `descriptor`, which stays open until close() (or until the object goes away).
    explicit CheckedOutput(int descriptor);
    ~CheckedOutput();
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    // The stream to write to; it fails from the first write the descriptor refuses on.
    std::ostream& stream() { return stream_; }

    // Whether close() waits until the bytes are on the disk (fsync), as a file about to be
    // renamed into place needs.
    enum class Durability { written, onDisk };

    // Writes what is still buffered and closes the descriptor. The error of the first write, flush,
    // fsync or close that failed (ENOSPC for /dev/full, EPIPE for a pipe nobody reads); none when
    // every byte was written. Closing again gives the same answer.
    [[nodiscard]] std::error_code close(Durability durability = Durability::written);

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(int descriptor);
        // Writes the buffered bytes; false once any write has failed.
        bool writeOut();
        int descriptor() const { return descriptor_; }
        std::error_code error() const { return error_; }
        void fail(int error) { error_ = std::error_code(error, std::generic_category()); }

      protected:
        int_type overflow(int_type c) override;
        int sync() override;

      private:
        int descriptor_;
        std::vector<char> bytes_;
        std::error_code error_;
    };

    Buffer buffer_;
    std::ostream stream_;
    bool closed_ = false;
};

}  // namespace textutil
