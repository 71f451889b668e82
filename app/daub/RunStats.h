#pragma once
// Figures of a run for the soak and determinism scripts: the wall time of each frame (the slowest since the
// last outcome and over the run, the start-up frame aside), the resident memory, and a hash of the world's
// state.
#include <chrono>
#include <cstdint>
#include <string>

namespace daub::app {

class RunStats {
public:
    void BeginFrame() { _start = std::chrono::steady_clock::now(); }
    void EndFrame(long frame);
    // Memory as a level's first frame leaves it: the previous level is gone and this one's paint is not
    // made yet, so the same level gives the same figures on every play unless something leaks.
    void NoteLevelLoad();
    // "stats: level N, slowest frame X ms (frame F), resident R MiB, slowest of the run X ms, heap
    // in use H MiB, at load resident R0 MiB, heap in use H0 MiB"; starts the next level's slowest frame
    // afresh.
    std::string TakeLevelLine(int level);

private:
    std::chrono::steady_clock::time_point _start;
    double _levelSlowest = 0.0, _runSlowest = 0.0;
    long _levelSlowestFrame = 0;
    long _loadResidentKiB = 0, _loadHeapKiB = 0;
};

// Resident memory of this process in KiB, 0 where it cannot be read.
long ResidentKiB();
// What the C heap holds allocated now (small blocks and separate mappings), 0 where it cannot be read.
long HeapInUseKiB();

// A hash of every transform (name, world position and rotation) and every rigidbody (velocities), in the
// engine's object order. The same input must give the same hash on every run.
std::uint64_t WorldStateHash();

// A hash of the paint masks of every paintable (their texels read back), and how many masks there were.
struct PaintChecksum {
    std::uint64_t value = 0;
    int textures = 0;
};
PaintChecksum PaintTexturesChecksum();

// "state hash: H <when> (world W, paint P over N masks)", H combining the world's and the paint's hashes.
std::string StateHashLine(const std::string& when);

}  // namespace daub::app
