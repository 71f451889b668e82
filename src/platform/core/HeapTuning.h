#pragma once
// Start-up setting of the C allocator for a process that draws frames. The GL driver (Mesa's
// software rasterizer in particular) allocates and frees a few megabytes per draw; with glibc's
// default trim threshold the freed top of the heap goes back to the kernel at the end of every
// frame and is faulted in again on the next, which made headless frames cost three times a
// windowed one. Called once, before the first GL context is made; harmless to call again.
namespace daub {

void KeepFreedMemoryForReuse();

}  // namespace daub
