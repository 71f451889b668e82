#pragma once
// Target: anything the player can kill. Targets are handled in groups (see TargetGroup.h); the
// group list starts as a new empty list and is replaced by the waypoint's list or SetGroupList.
#include "combat/TargetGroup.h"
#include "platform/core/Component.h"

namespace daub {

class ComponentRegistry;

class Target : public Behaviour {
public:
    static void Register(ComponentRegistry& registry);

    // Before the first frame every target sets itself up.
    void Start() override { Init(); }

    void SetGroupList(TargetGroup group) { _targetsGroup = std::move(group); }
    const TargetGroup& TargetsGroup() const { return _targetsGroup.Get(); }
    bool IsDead() const { return _isDead; }

    virtual void Init() {}
    virtual void Die() { _isDead = true; }

protected:
    bool _isDead = false;

private:
    RuntimeGroupField _targetsGroup;
};

}  // namespace daub
