#pragma once
// While an object tree is being copied, references copied along with it are remembered so that
// those pointing inside the copied tree can be pointed at the copies once all of them exist.
#include <unordered_map>

namespace daub {
class Object;
namespace detail {

class CloneContext {
public:
    using RetargetFn = void (*)(void* ref, Object* copy);

    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    static CloneContext* Active() { return s_active; }

    void Map(const Object* original, Object* copy) { _copies[original] = copy; }
    Object* CopyOf(const Object* original) const;
    void Track(void* ref, const Object* source, RetargetFn fn) { _refs[ref] = {source, fn}; }
    void Moved(void* from, void* to);
    void Forget(void* ref) { _refs.erase(ref); }
    // Points every tracked reference whose target was copied at the copy.
    void Retarget();

private:
    struct TrackedRef {
        const Object* source;
        RetargetFn fn;
    };
    static inline CloneContext* s_active = nullptr;
    CloneContext* _previous;
    std::unordered_map<const Object*, Object*> _copies;
    std::unordered_map<void*, TrackedRef> _refs;
};

}  // namespace detail
}  // namespace daub
