#pragma once
// Small POSIX file operations with error texts that name the file; for writes that must survive a crash.
#include <filesystem>
#include <string>
#include <string_view>

namespace daub::Files {

enum class ReadResult { Ok, Missing, Failed };

// The whole file into `bytes`. Missing: the file does not exist (error is set too).
ReadResult ReadAll(const std::filesystem::path& file, std::string& bytes, std::string& error);
// Creates or truncates `file`, writes `bytes` and fsyncs it. On failure a partly written file is removed.
bool WriteSynced(const std::filesystem::path& file, std::string_view bytes, std::string& error);
// rename(2): atomically replaces `to`.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
// fsync of the folder, so that renames in it are durable.
bool SyncFolder(const std::filesystem::path& folder, std::string& error);
// Removes `file` if it is a regular file (never a folder someone put in its place).
void RemoveIfFile(const std::filesystem::path& file);

}  // namespace daub::Files
