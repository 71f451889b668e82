// Freed memory stays with the process once a drawing process has set the allocator up: the next
// frame's allocations reuse it instead of faulting fresh pages in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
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

// What /proc says this process holds in memory, in KiB.
long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(HeapTuningTest, ReturningFreedMemoryGivesBackPagesBelowABlockStillInUse) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for glibc's; the release preset runs this";
#endif
    KeepFreedMemoryForReuse();
    // 32 MiB touched, then freed below one block that stays: the top cannot shrink past it, so only pages
    // in the middle of the heap can go back.
    std::vector<char*> blocks;
    for (int i = 0; i < 512; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(64 * 1024)));
        for (int k = 0; k < 64 * 1024; k += 4096)
            blocks.back()[k] = 1;
    }
    char* kept = static_cast<char*>(std::malloc(64 * 1024));
    kept[0] = 1;
    for (char* b : blocks)
        std::free(b);
    const long before = ResidentKiB();
    ReturnFreedMemory();
    const long after = ResidentKiB();
    EXPECT_LT(after, before - 24 * 1024) << before << " KiB before, " << after << " after";
    std::free(kept);
}
#endif

}  // namespace
}  // namespace daub
