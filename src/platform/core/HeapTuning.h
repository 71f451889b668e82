#pragma once
// Start-up setting of the C allocator for a process that draws frames. The GL driver (Mesa's
// software rasterizer in particular) allocates and frees a few megabytes per draw; with glibc's
// default trim threshold the freed top of the heap goes back to the kernel at the end of every
// frame and is faulted in again on the next, which made headless frames cost three times a
// windowed one. Called once, before the first GL context is made; harmless to call again.
namespace daub {

void KeepFreedMemoryForReuse();

// Gives the heap's free pages back to the kernel, wherever they lie. For a scene change, not a frame: the
// level before has just been freed, and without this the process would hold its peak until the end.
void ReturnFreedMemory();

}  // namespace daub
