#pragma once
// Base of everything a scene owns. Each object has a handle that outlives it, so weak
// references can tell that their target is gone (see Ref.h).
#include <cstdint>
#include <memory>

namespace daub {

class Object;

struct ObjectHandle {
    Object* object;
};

class Object {
public:
    virtual ~Object();

    std::uint64_t InstanceId() const { return _instanceId; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return _handle; }

protected:
    Object();
    // A copy is a new object with its own identity.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }

private:
    std::shared_ptr<ObjectHandle> _handle;
    std::uint64_t _instanceId;
};

}  // namespace daub
