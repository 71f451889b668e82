/*
 * Goes through a table of the output options, each with its path and whether it names a file or a
 * folder, and stops at the first that cannot be written.
 */
#include "app/daub/OutputChecks.h"

#include "platform/io/Files.h"

namespace daub::app {

bool CheckOutputs(const RunnerOptions& options, std::string& error) {
    struct Output {
        const char* option;
        const std::string& path;
        bool file;
    } outputs[] = {{"--data-dir", options.dataDir, false},
                   {"--screenshots", options.screenshotsDir, false},
                   {"--record", options.recordPath, true},
                   {"--video", options.videoPath, true}};
    // Table order decides which problem is reported when several outputs fail. An empty path means
    // the option is unused and passes.
    for (const Output& output : outputs) {
        if (output.path.empty())
            continue;
        std::string why;
        const bool ok = output.file ? Files::CheckWritableFile(output.path, why)
                                    : Files::CheckWritableFolder(output.path, why);
        if (!ok) {
            error = std::string(output.option) + " " + output.path + ": " + why;
            return false;
        }
    }
    return true;
}

}  // namespace daub::app
