#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// A file system of `bytes` (a tmpfs) mounted on a folder, to fill up for real; unmounted when the
// object goes away. Mounting needs CAP_SYS_ADMIN: without it, mounted() is false and a test
// skips, saying why.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::string& folder, std::size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    // Fills the file system with one file until at most `leftBytes` are free.
    void fillUntil(std::size_t leftBytes) const;

    static constexpr const char* kWhyNot = "mounting a small file system needs CAP_SYS_ADMIN";

  private:
    std::string folder_;
    bool mounted_;
};

}  // namespace testsupport
