/*
 * Wraps the POSIX file calls so that failures come back as a result and a message naming the path
 * and the reason. Writing synced, renaming and flushing the folder are separate steps which,
 * called in that order on a temporary name, replace a file so that the change lasts through a
 * power loss. A process-wide hook can make chosen calls fail, and such failures take the same
 * paths as real ones.
 */
#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace daub::Files {

namespace {

FaultHook& Hook() {
    // Built on first use, so it also works during the start-up of other static objects.
    static FaultHook hook;
    return hook;
}

// Zero, or the errno the seam wants this call to fail with (errno is set to it too).
int Injected(Call call, const std::filesystem::path& path) {
    const FaultHook& hook = Hook();
    if (!hook)
        return 0;
    const int err = hook(call, path);
    if (err != 0)
        errno = err;
    return err;
}

// An injected failure looks like one of ::open: -1 with errno set. The mode matters only together
// with O_CREAT.
int Open(const std::filesystem::path& file, int flags, mode_t mode = 0) {
    if (Injected(Call::Open, file))
        return -1;
    return ::open(file.c_str(), flags, mode);
}

// The error number is passed in, so it is read before building the text can change errno.
std::string Failure(std::string_view what, const std::filesystem::path& file, int err) {
    return std::string(what) + " " + file.string() + ": " + std::strerror(err);
}

// Closes on scope exit unless released.
class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0)
            ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return _fd; }
    // Leaves -1 behind, so the destructor does not close the descriptor again; by then its number
    // could belong to another file.
    int Release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

// 16777216 gives "16 MiB", while 16777217 is written out in bytes.
std::string Size(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

// On every result but Ok, bytes is left empty, so a partly read file is never passed on.
ReadResult ReadAll(const std::filesystem::path& file, std::string& bytes, std::string& error,
                   std::size_t maxBytes) {
    bytes.clear();
    // Non-blocking, so that opening a FIFO without a writer returns at once and is refused below.
    Fd fd(Open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        // Saved because errno is needed again after the message is built.
        const int err = errno;
        error = Failure("cannot open", file, err);
        // Only ENOENT is "not there"; a path through a regular file (ENOTDIR) may hide a file that exists.
        return err == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd.Get(), &st) != 0) {
        error = Failure("cannot read", file, errno);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot read " + file.string() + ": " +
                (S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
        return ReadResult::Refused;
    }
    auto tooLarge = [&] {
        error = "cannot read " + file.string() + ": larger than " + Size(maxBytes);
        bytes.clear();
        return ReadResult::Refused;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return tooLarge();
    // The size was checked above, so this reserves at most maxBytes.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        if (Injected(Call::Read, file)) {
            error = Failure("cannot read", file, errno);
            bytes.clear();
            return ReadResult::Failed;
        }
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal interrupted the call before any data came; that is no error, so it is tried
            // again.
            if (errno == EINTR)
                continue;
            error = Failure("cannot read", file, errno);
            bytes.clear();
            return ReadResult::Failed;
        }
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            return tooLarge();
        // The sum is at most maxBytes here, so a file of exactly that size is accepted.
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return ReadResult::Ok;
}

// Existing content is gone as soon as the file is opened. To keep the old version until the new
// one is complete, write under another name and then call Rename.
bool WriteSynced(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    Fd fd(Open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644));
    if (fd.Get() < 0) {
        error = Failure("cannot create", file, errno);
        return false;
    }
    // For failures before the final close: it builds the message first, then closes and removes
    // the file, so no half-written one stays behind.
    auto fail = [&](std::string_view what, int err) {
        error = Failure(what, file, err);
        ::close(fd.Release());
        ::unlink(file.c_str());
        return false;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (Injected(Call::Write, file))
            return fail("cannot write", errno);
        // One call may take only a part. If 4096 of 10000 bytes are taken, the next round starts
        // at offset 4096 with 5904 left.
        const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // Closing a file does not force its data to the disk, so this must succeed before the write
    // counts as done.
    if (Injected(Call::Fsync, file) || ::fsync(fd.Get()) != 0)
        return fail("cannot flush", errno);
    // Some file systems report a write error only on closing. The descriptor is released first,
    // since it must not be closed twice even if this fails.
    if (::close(fd.Release()) != 0) {
        error = Failure("cannot close", file, errno);
        ::unlink(file.c_str());
        return false;
    }
    return true;
}

// An existing target is replaced in one step. Both paths must be on the same file system, or the
// call fails.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
    if (!Injected(Call::Rename, to) && ::rename(from.c_str(), to.c_str()) == 0)
        return true;
    error = "cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
    return false;
}

// A new or renamed entry is stored in the folder, not in the file, so flushing the file alone does
// not make it last.
bool SyncFolder(const std::filesystem::path& folder, std::string& error) {
    if (Injected(Call::SyncFolder, folder)) {
        error = Failure("cannot flush the folder", folder, errno);
        return false;
    }
    // Calls ::open directly, so that a fault set for Call::Open neither hits nor counts this one.
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0 || ::fsync(fd.Get()) != 0) {
        error = Failure("cannot flush the folder", folder, errno);
        return false;
    }
    return true;
}

void RemoveIfFile(const std::filesystem::path& file) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link stays, even one that leads to a regular
    // file.
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(file.c_str());
}

// Missing folders are created on the way and stay there afterwards.
bool CheckWritableFolder(const std::filesystem::path& folder, std::string& error) {
    if (folder.empty()) {
        error = "an empty folder name";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The outcome is judged by what is there now, not by ec, which serves only to explain a
    // failure.
    if (!std::filesystem::is_directory(folder)) {
        error = "cannot make the folder " + folder.string() + ": " +
                (ec ? ec.message() : std::string("something else is in its place"));
        return false;
    }
    // Permissions, read-only mounts and pseudo file systems all show in an attempt to create a file.
    const std::filesystem::path probe = folder / (".daub-probe-" + std::to_string(::getpid()));
    // The process id keeps two running processes apart, and O_EXCL fails rather than opening
    // something that already has this name.
    Fd fd(Open(probe, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
    if (fd.Get() < 0) {
        error = Failure("cannot write in the folder", folder, errno);
        return false;
    }
    ::close(fd.Release());
    ::unlink(probe.c_str());
    return true;
}

bool CheckWritableFile(const std::filesystem::path& file, std::string& error) {
    if (file.empty() || !file.has_filename()) {
        error = "cannot write '" + file.string() + "': not a file name";
        return false;
    }
    struct stat st {};
    // stat follows links, so a link counts as what it leads to. A missing file passes, as it can
    // still be created.
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "cannot write " + file.string() + ": " +
                (S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
        return false;
    }
    const bool exists = ::stat(file.c_str(), &st) == 0;
    // A bare name such as a.txt has no parent and belongs to the current folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (!CheckWritableFolder(folder, error)) {
        error = "cannot write " + file.string() + ": " + error;
        return false;
    }
    if (exists) {
        // Opened without truncating: what is there stays until the run writes it.
        Fd fd(Open(file, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (fd.Get() < 0) {
            error = Failure("cannot write", file, errno);
            return false;
        }
    }
    return true;
}

void SetFaultHook(FaultHook hook) {
    // An empty function switches the injection off.
    Hook() = std::move(hook);
}

ScopedFault::ScopedFault(Call call, int errnum, int nth, std::string pathEnd)
    : _nth(nth), _seen(std::make_shared<int>(0)) {
    // The counter is shared by pointer, so copies of the hook go on with one count. With nth 2,
    // the first matching call goes through, the second fails with errnum and the third goes
    // through again.
    SetFaultHook([call, errnum, nth, pathEnd = std::move(pathEnd), seen = _seen](
                     Call c, const std::filesystem::path& path) {
        if (c != call || !path.string().ends_with(pathEnd))
            return 0;
        return ++*seen == nth ? errnum : 0;
    });
}

ScopedFault::~ScopedFault() {
    // Clears the hook instead of restoring an earlier one, so only one ScopedFault should live at
    // a time.
    SetFaultHook({});
}

}  // namespace daub::Files
