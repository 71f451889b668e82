#include "platform/core/ChangeStamp.h"

namespace daub::ChangeStamp {

namespace {
// Starts above 0 so that a mirror that has never looked (stamp 0) always looks.
std::uint64_t g_stamp = 1;
}  // namespace

std::uint64_t Current() {
    return g_stamp;
}

void Bump() {
    ++g_stamp;
}

}  // namespace daub::ChangeStamp
