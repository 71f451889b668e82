#pragma once
// Small POSIX file operations with error texts that name the file; for writes that must survive a crash.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace daub::Files {

// Missing: the file does not exist. Failed: it exists but could not be read (permissions, I/O): what it
// holds is unknown and may be intact. Refused: not a regular file, or larger than the cap: never usable.
// `error` is set for all but Ok.
enum class ReadResult { Ok, Missing, Failed, Refused };

// The default cap of ReadAll: far above any content file, far below what exhausts memory.
inline constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;

// The whole regular file into `bytes`, at most `maxBytes` of it. Never blocks on a FIFO or a device.
ReadResult ReadAll(const std::filesystem::path& file, std::string& bytes, std::string& error,
                   std::size_t maxBytes = kMaxReadBytes);
// Creates or truncates `file`, writes `bytes` and fsyncs it. On failure a partly written file is removed.
bool WriteSynced(const std::filesystem::path& file, std::string_view bytes, std::string& error);
// rename(2): atomically replaces `to`.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
// fsync of the folder, so that renames in it are durable.
bool SyncFolder(const std::filesystem::path& folder, std::string& error);
// Removes `file` if it is a regular file (never a folder someone put in its place).
void RemoveIfFile(const std::filesystem::path& file);

// Checks at start-up that outputs can land: the folder exists or can be made, is a folder, and a file can
// be created in it (a probe, removed at once). For a file, its folder is checked and the file must not be
// something else than a regular file. False with the reason in `error`.
bool CheckWritableFolder(const std::filesystem::path& folder, std::string& error);
bool CheckWritableFile(const std::filesystem::path& file, std::string& error);

// The fault seam, for tests: each system call the layer makes is announced to the hook first, and a
// non-zero result fails that call with that errno, as if the system had. Open covers every open for reading
// or writing (also the probe of CheckWritableFolder); SyncFolder is the whole folder flush. One process-wide
// hook, main thread only.
enum class Call { Open, Read, Write, Fsync, Rename, SyncFolder };
using FaultHook = std::function<int(Call call, const std::filesystem::path& path)>;
// An empty hook removes it.
void SetFaultHook(FaultHook hook);

// The common case while it lives: the `nth` (counted from 1) `call` whose path ends with `pathEnd` (any
// path when empty) fails with `errnum`; the others go through. It takes the hook's place and removes the
// hook when it ends, so one fault is armed at a time. For example, a folder flush that fails:
//     Files::ScopedFault fault(Files::Call::SyncFolder, EIO);
//     store.SetInt("a", 1);  // the value lands; the flush is reported
//     EXPECT_TRUE(fault.Fired());
class ScopedFault {
public:
    ScopedFault(Call call, int errnum, int nth = 1, std::string pathEnd = {});
    ~ScopedFault();
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;

    // How many matching calls were seen; the fault fired when this reached nth.
    int Seen() const { return *_seen; }
    bool Fired() const { return *_seen >= _nth; }

private:
    int _nth;
    std::shared_ptr<int> _seen;
};

}  // namespace daub::Files
