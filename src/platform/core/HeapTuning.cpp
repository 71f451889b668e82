#include "platform/core/HeapTuning.h"

#include <cstddef>  // defines __GLIBC__ on glibc, which the check below needs

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace daub {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    static const bool done = [] {
        // Keep up to 1 GiB of freed heap instead of trimming it. Large blocks stay separate
        // mappings (glibc's 128 KiB threshold, no longer moved by glibc itself): calloc gets them
        // zeroed by the kernel, where a recycled heap block would have to be cleared.
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
        return true;
    }();
    (void)done;
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace daub
