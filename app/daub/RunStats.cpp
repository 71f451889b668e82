/*
 * Measures frame times and memory for a run and hashes the scene so that two runs can be compared.
 * BeginFrame stamps a start that EndFrame measures against, and TakeLevelLine reports the slowest
 * frames together with the memory figures NoteLevelLoad kept. The hash functions share one running
 * Hasher per call, so the order in which objects and fields are fed in is part of the result.
 */
#include "app/daub/RunStats.h"

#include <cstddef>  // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "paint/Paintable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Graphics.h"

namespace daub::app {

void RunStats::EndFrame(long frame) {
    // The first frame carries the start-up (the first level's load, shader builds) and is not counted.
    if (frame <= 1)
        return;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count();
    // The strict comparison keeps the earliest frame when two are equally slow.
    if (ms > _levelSlowest) {
        _levelSlowest = ms;
        _levelSlowestFrame = frame;
    }
    if (ms > _runSlowest)
        _runSlowest = ms;
}

void RunStats::NoteLevelLoad() {
    _loadResidentKiB = ResidentKiB();
    _loadHeapKiB = HeapInUseKiB();
}

std::string RunStats::TakeLevelLine(int level) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "stats: level %d, slowest frame %.1f ms (frame %ld), resident %.1f MiB, slowest of the run "
                  "%.1f ms, heap in use %.1f MiB, at load resident %.1f MiB, heap in use %.1f MiB",
                  level, _levelSlowest, _levelSlowestFrame, static_cast<double>(ResidentKiB()) / 1024.0,
                  _runSlowest, static_cast<double>(HeapInUseKiB()) / 1024.0,
                  static_cast<double>(_loadResidentKiB) / 1024.0, static_cast<double>(_loadHeapKiB) / 1024.0);
    // Only the level's figures start over. The run's slowest frame carries on, and the load
    // figures stay until the next NoteLevelLoad.
    _levelSlowest = 0.0;
    _levelSlowestFrame = 0;
    return line;
}

long HeapInUseKiB() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out blocks that malloc serves through mmap, so hblkhd is added; without it
    // large buffers would be missing from the figure.
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#else
    return 0;
#endif
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    // The number follows the six characters of the prefix; atol skips the blanks before it and
    // stops at the unit. Where the file cannot be opened the loop body is not entered and the
    // result is 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

namespace {

// FNV-1a over the bytes of each value.
struct Hasher {
    std::uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void Text(std::string_view text) { Bytes(text.data(), text.size()); }
    void Vector(const Vector3& v) {
        // The bit patterns are hashed, not the numeric values, so 0.0 and -0.0 give different
        // hashes and the smallest drift between two runs shows.
        const float xyz[3] = {v.x, v.y, v.z};
        Bytes(xyz, sizeof xyz);
    }
    void Rotation(const Quaternion& q) {
        const float xyzw[4] = {q.x, q.y, q.z, q.w};
        Bytes(xyzw, sizeof xyzw);
    }
};

}  // namespace

std::uint64_t WorldStateHash() {
    Hasher hash;
    for (const Transform* transform : FindObjectsOfType<Transform>(true)) {
        hash.Text(transform->GetGameObject().Name());
        hash.Vector(transform->Position());
        hash.Rotation(transform->Rotation());
    }
    for (const Rigidbody* body : FindObjectsOfType<Rigidbody>(true)) {
        hash.Vector(body->Velocity());
        hash.Vector(body->AngularVelocity());
    }
    return hash.value;
}

PaintChecksum PaintTexturesChecksum() {
    Hasher hash;
    PaintChecksum result;
    std::vector<Color> texels;
    for (const Paintable* paintable : FindObjectsOfType<Paintable>(true)) {
        for (int i = 0; i < paintable->MaterialsAmount(); ++i) {
            const std::shared_ptr<RenderTexture> mask = paintable->GetMask(i);
            // A material never hit has no mask yet: its name and index still enter the hash, so that a
            // mask made in one run and not in another differs.
            hash.Text(paintable->GetGameObject().Name());
            // With the index in the hash, the same mask on another material of the object changes
            // the result.
            hash.Bytes(&i, sizeof i);
            // A mask that cannot be read back is passed over like one not made yet, so the count
            // covers just the masks whose texels went into the hash.
            if (!mask || !Graphics::ReadPixels(*mask, {0, 0, mask->Width(), mask->Height()}, texels))
                continue;
            hash.Bytes(texels.data(), texels.size() * sizeof(Color));
            ++result.textures;
        }
    }
    result.value = hash.value;
    return result;
}

std::string StateHashLine(const std::string& when) {
    const std::uint64_t world = WorldStateHash();
    const PaintChecksum paint = PaintTexturesChecksum();
    // A plain XOR would cancel to 0 whenever the two hashes were equal. Multiplying by an odd
    // constant modulo 2^64 maps different paint hashes to different products, so no paint
    // difference is lost here.
    const std::uint64_t both = world ^ (paint.value * 0x9e3779b97f4a7c15ull);
    char head[32], tail[96];
    std::snprintf(head, sizeof head, "%016llx", static_cast<unsigned long long>(both));
    std::snprintf(tail, sizeof tail, "(world %016llx, paint %016llx over %d masks)",
                  static_cast<unsigned long long>(world), static_cast<unsigned long long>(paint.value),
                  paint.textures);
    return std::string("state hash: ") + head + " " + when + " " + tail;
}

}  // namespace daub::app
