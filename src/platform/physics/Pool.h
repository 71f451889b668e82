#pragma once
// Private to the physics folder (and the tests that build Bullet worlds beside the engine's).
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace daub::detail {

// Objects of one type made in blocks and reused through a free list, so that those made one after
// another lie side by side rather than among whatever else was allocated between them: the step
// walks every awake body's record and Bullet body, and a world of hundreds does not stay in cache.
template <class T, std::size_t kBlock = 64>
class Pool {
public:
    struct Release {
        Pool* pool = nullptr;
        void operator()(T* object) const {
            object->~T();
            pool->_free.push_back(reinterpret_cast<Slot*>(object));
        }
    };
    using Ptr = std::unique_ptr<T, Release>;

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    template <class... Args>
    Ptr Make(Args&&... args) {
        if (_free.empty())
            Grow();
        Slot* slot = _free.back();
        T* object = new (slot->bytes) T(std::forward<Args>(args)...);
        _free.pop_back();
        return Ptr(object, Release{this});
    }

private:
    struct alignas(T) Slot {
        std::byte bytes[sizeof(T)];
    };
    void Grow() {
        _blocks.push_back(std::make_unique<Slot[]>(kBlock));
        // Handed out from the block's start: made in a row, they lie in a row.
        for (std::size_t i = kBlock; i-- > 0;)
            _free.push_back(&_blocks.back()[i]);
    }
    std::vector<std::unique_ptr<Slot[]>> _blocks;
    std::vector<Slot*> _free;
};

}  // namespace daub::detail
