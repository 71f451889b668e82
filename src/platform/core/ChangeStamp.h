#pragma once
// A process-wide count of changes to transforms and layers. A service that mirrors them (the
// physics world) tells from an unchanged stamp that nothing moved since it last looked, without
// visiting every object it mirrors.
#include <cstdint>

namespace daub::ChangeStamp {

std::uint64_t Current();
void Bump();

}  // namespace daub::ChangeStamp
