/*
 * Ties a file descriptor to a scope. Moving passes it on through release(), which leaves -1
 * behind, so the two objects do not both close it. Any negative value counts as holding nothing,
 * so a failed open() can be stored and then tested with valid().
 */
#pragma once
// Owns one open file descriptor and closes it when it goes away.

#include <unistd.h>

namespace tenvik {

class UniqueDescriptor {
  public:
    UniqueDescriptor() = default;
    explicit UniqueDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~UniqueDescriptor() { reset(); }
    UniqueDescriptor(UniqueDescriptor&& other) noexcept : descriptor_(other.release()) {}
    UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept {
        // Without this check, moving an object onto itself would close the descriptor it should
        // keep.
        if (this != &other) {
            reset();
            descriptor_ = other.release();
        }
        return *this;
    }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    // Gives up ownership without closing.
    int release() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }

  private:
    void reset() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = -1;
    }

    int descriptor_ = -1;
};

}  // namespace tenvik
