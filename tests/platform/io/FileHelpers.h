/*
 * Reads and writes test files as raw bytes and puts changed environment variables back. EnvGuard
 * copies the named variables when it is built and restores them in its destructor, so a test may
 * change those names freely in between.
 */
#pragma once
// Test helpers: whole-file text, and environment variables restored when the guard ends.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace daub::testing {

// A file that cannot be opened gives "", the same as an empty one.
inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The unnamed stream closes at the end of its statement, so the text can be read back at once.
inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class EnvGuard {
public:
    explicit EnvGuard(std::vector<std::string> names) {
        for (auto& name : names) {
            const char* value = std::getenv(name.c_str());
            // The value is copied because a later setenv may invalidate getenv's pointer; nullopt
            // keeps "not set" apart from "set to nothing".
            _saved.push_back({std::move(name), value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    ~EnvGuard() {
        for (const auto& [name, value] : _saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

    // Sets the variable, or removes it for nullopt.
    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

}  // namespace daub::testing
