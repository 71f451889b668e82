/*
 * Makes a folder of its own with mkdtemp, which overwrites the six X's in pattern, and deletes it
 * when the object dies.
 */
#include "testing/TempDir.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace daub::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "daub-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data()))
        _path = made;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!_path.empty())
        std::filesystem::remove_all(_path, ignored);
}

}  // namespace daub::testing
