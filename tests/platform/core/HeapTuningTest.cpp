// Freed memory stays with the process once a drawing process has set the allocator up: the next
// frame's allocations reuse it instead of faulting fresh pages in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/core/HeapTuning.h"

namespace daub {
namespace {

#if defined(__GLIBC__)
TEST(HeapTuningTest, FreeingTheTopOfTheHeapKeepsItMapped) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's; the release preset runs this";
#endif
    KeepFreedMemoryForReuse();
    KeepFreedMemoryForReuse();  // a second call changes nothing
    // 16 MiB in blocks below the size glibc maps on their own: they come from the heap's top.
    std::vector<void*> blocks;
    for (int i = 0; i < 256; ++i)
        blocks.push_back(std::malloc(64 * 1024));
    const char* top = static_cast<const char*>(sbrk(0));
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    // glibc's default would have given everything above 128 KiB of free top back to the kernel.
    EXPECT_EQ(static_cast<const char*>(sbrk(0)), top);
}
#endif

}  // namespace
}  // namespace daub
