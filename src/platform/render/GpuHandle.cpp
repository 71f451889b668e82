/*
 * Pairs a GPU id with the serial of the device that was current at Reset; Get and Release compare
 * that serial with the current device's before they use the id.
 */
#include "platform/render/GpuHandle.h"

namespace daub {

GpuId GpuHandle::Get() const {
    const GraphicsDevice* device = GraphicsDevice::Current();
    return (device && _id != 0 && device->Serial() == _serial) ? _id : 0;
}

void GpuHandle::Reset(GpuId id) {
    Release();
    if (GraphicsDevice* device = GraphicsDevice::Current()) {
        _id = id;
        _serial = device->Serial();
    }
}

void GpuHandle::Release() {
    GraphicsDevice* device = GraphicsDevice::Current();
    // An id from an earlier device is dropped without a destroy call, because the same number may
    // now name another object.
    if (_id != 0 && device && device->Serial() == _serial) {
        switch (_kind) {
            case GpuKind::Texture:
                device->DestroyTexture(_id);
                break;
            case GpuKind::Framebuffer:
                device->DestroyFramebuffer(_id);
                break;
            case GpuKind::Buffer:
                device->DestroyBuffer(_id);
                break;
            case GpuKind::Program:
                device->DestroyProgram(_id);
                break;
        }
    }
    _id = 0;
    _serial = 0;
}

}  // namespace daub
