#pragma once
// A GPU object owned by a renderer resource. It belongs to the device that made it: under any
// other device (or none) it reads as zero and is never freed there. Copies start empty, so a
// component or mesh copied by Instantiate makes its own GPU objects.
#include "platform/render/GraphicsDevice.h"

namespace daub {

enum class GpuKind { Texture, Framebuffer, Buffer, Program };

class GpuHandle {
public:
    explicit GpuHandle(GpuKind kind) : _kind(kind) {}
    GpuHandle(const GpuHandle& other) : _kind(other._kind) {}
    GpuHandle& operator=(const GpuHandle&) {
        Release();
        return *this;
    }
    ~GpuHandle() { Release(); }

    // The id under the current device, or zero.
    GpuId Get() const;
    // Takes ownership of `id`, made by the current device; frees what it held before.
    void Reset(GpuId id);
    void Release();

private:
    GpuKind _kind;
    GpuId _id = 0;
    std::uint64_t _serial = 0;
};

}  // namespace daub
