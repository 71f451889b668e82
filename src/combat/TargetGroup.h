#pragma once
// Group lists: one list object shared by reference by a waypoint, the targets waiting there and the
// player's combat controller. Dying enemies remove themselves from it.
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace daub {

class Target;

using TargetList = std::vector<Ref<Target>>;
using TargetGroup = std::shared_ptr<TargetList>;

// A component's group-list field; never null. Copying the component (as Instantiate does) gives the
// copy a list of its own, so a copy never joins the original's group: with the same entries when
// `KeepEntries` (a list set in the editor), else empty (a list made at run time).
template <bool KeepEntries>
class GroupField {
public:
    GroupField() : _list(std::make_shared<TargetList>()) {}
    GroupField(const GroupField& other) : _list(Fresh(other)) {}
    GroupField& operator=(const GroupField& other) {
        if (this != &other)
            _list = Fresh(other);
        return *this;
    }
    GroupField& operator=(TargetGroup group) {
        _list = group ? std::move(group) : std::make_shared<TargetList>();
        return *this;
    }

    const TargetGroup& Get() const { return _list; }
    TargetList& operator*() const { return *_list; }
    TargetList* operator->() const { return _list.get(); }

private:
    static TargetGroup Fresh(const GroupField& other) {
        if constexpr (KeepEntries)
            return std::make_shared<TargetList>(*other._list);
        else
            return std::make_shared<TargetList>();
    }

    TargetGroup _list;
};

using EditorGroupField = GroupField<true>;
using RuntimeGroupField = GroupField<false>;

}  // namespace daub
