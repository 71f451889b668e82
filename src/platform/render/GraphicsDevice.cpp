/*
 * Holds the one current-device pointer, numbers each device as it is constructed, and estimates
 * texture memory. Construction alone does not make a device current: Register does that, and the
 * destructor undoes it.
 */
#include "platform/render/GraphicsDevice.h"

#include <atomic>

#include "platform/core/Log.h"
#include "platform/render/NullDevice.h"

namespace daub {

namespace {
GraphicsDevice* s_current = nullptr;
std::atomic<std::uint64_t> s_nextSerial{1};

int BytesPerTexel(GpuFormat format) {
    switch (format) {
        case GpuFormat::RGBA8:
        case GpuFormat::R32F:
        case GpuFormat::Depth24:  // stored in 32 bits
        case GpuFormat::RG16F:
            return 4;
        case GpuFormat::RGBA16F:
            return 8;
        case GpuFormat::RGBA32F:
            return 16;
        case GpuFormat::R16F:
            return 2;
    }
    return 4;
}
}  // namespace

// Serials start at 1, so the 0 of an empty GpuHandle matches no device.
GraphicsDevice::GraphicsDevice() : _serial(s_nextSerial++) {}

GraphicsDevice::~GraphicsDevice() {
    if (_registered && s_current == this)
        s_current = nullptr;
}

GraphicsDevice* GraphicsDevice::Current() {
    return s_current;
}

bool GraphicsDevice::Register() {
    if (s_current != nullptr) {
        Log::Error("GraphicsDevice: a device exists already; one device per process");
        return false;
    }
    s_current = this;
    _registered = true;
    return true;
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateNull(int width, int height) {
    auto device = std::make_unique<NullDevice>(width, height);
    if (!device->Activate())
        return nullptr;
    return device;
}

std::int64_t GpuTextureBytes(const GpuTextureDesc& desc) {
    // The cast comes first so that the product is computed in 64 bits. A full mip chain adds about
    // a third: 1024 by 1024 RGBA8 takes 4194304 bytes, or 5592405 with mipmaps.
    std::int64_t bytes = static_cast<std::int64_t>(desc.width) * desc.height * BytesPerTexel(desc.format);
    return desc.mipmaps ? bytes * 4 / 3 : bytes;
}

}  // namespace daub
