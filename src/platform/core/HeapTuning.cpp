#include "platform/core/HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace daub {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    static const bool done = [] {
        // Keep up to 512 MiB of freed heap instead of trimming it, and serve blocks up to 32 MiB
        // from the heap instead of fresh mappings that are unmapped again when freed. Setting
        // either also stops glibc from moving the thresholds by itself.
        mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        return true;
    }();
    (void)done;
#endif
}

}  // namespace daub
