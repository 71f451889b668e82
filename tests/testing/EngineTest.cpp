/*
 * Looks up journal entries by exact string match, for assertions on call order and repetition.
 */
#include "testing/EngineTest.h"

#include <algorithm>

namespace daub::testing {

int Journal::IndexOf(const std::string& entry) const {
    auto it = std::find(_entries.begin(), _entries.end(), entry);
    // A missing entry sorts before any real index, so order checks should rule out -1 first.
    return it == _entries.end() ? -1 : static_cast<int>(it - _entries.begin());
}

int Journal::Count(const std::string& entry) const {
    return static_cast<int>(std::count(_entries.begin(), _entries.end(), entry));
}

}  // namespace daub::testing
