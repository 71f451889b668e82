/*
 * Streams raw RGBA frames into a child encoder process through a pipe and reports how that process
 * ended. Open starts the child with the pipe's read end as its standard input and keeps the write
 * end; Write then sends one frame per call, and Close ends the input and collects the exit status.
 * The kept descriptor is also the open flag: while it is negative, Write refuses and Close
 * succeeds at once.
 */
#include "app/daub/VideoPipe.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace daub::app {

// Closing here also reaps the child, so destruction can block until the encoder has finished. Its
// error has nobody to go to and is dropped.
VideoPipe::~VideoPipe() {
    std::string ignored;
    Close(ignored);
}

std::filesystem::path VideoPipe::FindProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        // With "/usr/bin:/bin" the first pass takes "/usr/bin" and leaves "/bin"; the second finds
        // no colon, takes the whole rest and empties it, which ends the loop.
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty())
            continue;
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        // Directories pass the X_OK test when they can be searched, so they are ruled out
        // separately.
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
            return candidate;
    }
    return {};
}

bool VideoPipe::Open(const std::filesystem::path& ffmpeg, const std::filesystem::path& file, int width,
                     int height, float framesPerSecond, std::string& error) {
    int fds[2];
    if (::pipe(fds) != 0) {
        error = std::string("no pipe for the video: ") + std::strerror(errno);
        return false;
    }
    // Raw video has no header, so the encoder must be told the exact frame size. The filter then
    // rounds down: 541x961 is encoded as 540x960.
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(framesPerSecond);
    const std::string program = ffmpeg.string(), output = file.string();
    // Encoders of the common formats need even sizes.
    std::vector<std::string> args = {program,    "-loglevel", "error",    "-y",
                                     "-f",       "rawvideo",  "-pix_fmt", "rgba",
                                     "-s",       size,        "-r",       rate,
                                     "-i",       "-",         "-vf",      "scale=trunc(iw/2)*2:trunc(ih/2)*2",
                                     "-pix_fmt", "yuv420p",   output};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // If the child kept its copy of the write end, it would never see the end of its input and
    // Close would wait forever.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    // posix_spawn returns the error number, hence no errno here.
    if (spawned != 0) {
        ::close(fds[1]);
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }
    // A dead encoder must end the video, not the game.
    std::signal(SIGPIPE, SIG_IGN);
    _fd = fds[1];
    _pid = pid;
    _width = width;
    _height = height;
    _frames = 0;
    return true;
}

bool VideoPipe::Write(const std::vector<ColorRGBA8>& pixels, int width, int height, std::string& error) {
    if (_fd < 0) {
        error = "the video is not open";
        return false;
    }
    if (width != _width || height != _height) {
        error = "the frame is " + std::to_string(width) + "x" + std::to_string(height) + ", the video " +
                std::to_string(_width) + "x" + std::to_string(_height);
        return false;
    }
    const auto* bytes = reinterpret_cast<const char*>(pixels.data());
    std::size_t left = pixels.size() * sizeof(ColorRGBA8);
    // A write may take only part of the frame, so the loop goes on from where it stopped.
    while (left > 0) {
        const ssize_t n = ::write(_fd, bytes, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = std::string("the encoder stopped reading: ") + std::strerror(errno);
            return false;
        }
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
    ++_frames;
    return true;
}

bool VideoPipe::Close(std::string& error) {
    if (_fd < 0)
        return true;
    ::close(_fd);
    // The write end is closed before the wait because the encoder finishes only at the end of its
    // input.
    _fd = -1;
    int status = 0;
    while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    _pid = -1;
    // An encoder killed by a signal has no exit code and is reported as -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the encoder failed (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                ")";
        return false;
    }
    return true;
}

}  // namespace daub::app
