#pragma once

#include <cstdint>

namespace testsupport {

// While it lives, the calling thread (and the threads it starts) goes without the powers that let
// root read and search any folder (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so that a folder's mode
// decides, as for any other user: a folder of mode 000 cannot be opened. The powers come back when
// it goes. Does nothing in a thread that does not hold them.
//   { WithoutFilePowers guard; EXPECT_FALSE(listing.unsearched.empty()); }
class WithoutFilePowers {
  public:
    WithoutFilePowers();
    ~WithoutFilePowers();
    WithoutFilePowers(const WithoutFilePowers&) = delete;
    WithoutFilePowers& operator=(const WithoutFilePowers&) = delete;

  private:
    // The powers this guard took away.
    std::uint32_t dropped_ = 0;
};

}  // namespace testsupport
