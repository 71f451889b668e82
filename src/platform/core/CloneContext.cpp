/*
 * Contexts nest through s_active: each remembers the one before it and restores it when destroyed,
 * so they must end in reverse order of their creation.
 */
#include "platform/core/CloneContext.h"

namespace daub::detail {

CloneContext::CloneContext() : _previous(s_active) {
    s_active = this;
}

CloneContext::~CloneContext() {
    s_active = _previous;
}

Object* CloneContext::CopyOf(const Object* original) const {
    auto it = _copies.find(original);
    return it == _copies.end() ? nullptr : it->second;
}

void CloneContext::Moved(void* from, void* to) {
    auto it = _refs.find(from);
    if (it == _refs.end())
        return;
    // Copied out first, because erasing the entry invalidates the iterator.
    TrackedRef tracked = it->second;
    _refs.erase(it);
    _refs[to] = tracked;
}

void CloneContext::Retarget() {
    // Retargeting copies nothing, so the map is stable while we walk it; stop tracking first.
    auto refs = std::move(_refs);
    _refs.clear();
    CloneContext* self = s_active;
    s_active = nullptr;
    // References whose source has no copy are left as they are, still pointing outside the copied
    // tree.
    for (auto& [ref, tracked] : refs)
        if (Object* copy = CopyOf(tracked.source))
            tracked.fn(ref, copy);
    s_active = self;
}

}  // namespace daub::detail
