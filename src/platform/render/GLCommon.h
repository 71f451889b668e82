#pragma once
// GL headers and small helpers for the GL device's own files; nothing else includes this.
#include <GLES3/gl3.h>

#include <string>

namespace daub::gl {

// Logs GL errors raised since the last check, naming the operation; true when there were none.
bool CheckErrors(const char* operation);
bool HasExtension(const char* name);

}  // namespace daub::gl
