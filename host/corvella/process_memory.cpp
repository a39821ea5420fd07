#include "corvella/process_memory.h"

#include <malloc.h>

namespace corvella {

void returnFreedMemoryPromptly() {
    // Setting the trim threshold, here to glibc's own starting value, stops both it and the size
    // from which blocks get a mapping of their own from moving.
    constexpr int kTrimThreshold = 128 * 1024;
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

void returnFreedMemoryNow() {
    malloc_trim(0);
}

}  // namespace corvella
