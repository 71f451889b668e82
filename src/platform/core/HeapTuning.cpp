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

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DAUB_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DAUB_SANITIZED_HEAP 1
#endif

void ReturnFreedMemory() {
    // Under the address sanitizer its allocator holds the heap: glibc's would be walked for nothing (a
    // fuzzer loading a scene per input ran at half speed).
#if defined(__GLIBC__) && !defined(DAUB_SANITIZED_HEAP)
    malloc_trim(0);
#endif
}

}  // namespace daub
