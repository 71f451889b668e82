// libFuzzer targets for the loaders that are not scenes: one binary per loader, chosen by DAUB_FUZZ_LOADER
// when it is built. Any input must be refused with a message or loaded; what loads and can be written must
// read back the same. A crash, a leak, a hang or a broken round trip is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "content_types/ContentTypes.h"
#include "platform/animation/AnimationAssets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "platform/io/SettingsStore.h"
#include "platform/render/MaterialFile.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/DataAssets.h"
#include "platform/ui/SpriteFile.h"
#include "ragdoll/SavedBonesData.h"

namespace {

using namespace daub;

constexpr std::string_view kLoader = DAUB_FUZZ_LOADER;

// Reports a broken rule and ends the process. The input is a view without a closing NUL, so its
// length is passed along with the pointer.
[[noreturn]] void Finding(const std::string& what, std::string_view input, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n--- input\n%.*s\n--- detail\n%s\n", std::string(kLoader).c_str(),
                 what.c_str(), static_cast<int>(input.size()), input.data(), detail.c_str());
    // libFuzzer takes the abort as a crash and saves the input that led to it.
    std::abort();
}

ComponentRegistry& Registry() {
    static ComponentRegistry registry;
    return registry;
}

// A private folder for the loaders that read files: memory-backed where the system has it.
const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        // Loader name and process id keep parallel runs apart: process 4711 of the pose binary
        // gets daub-fuzz-pose-4711.
        std::filesystem::path made =
            base / ("daub-fuzz-" + std::string(kLoader) + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// loader opens it. Truncation drops the tail of a longer earlier input.
void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares two written texts, never the input itself, since a valid script may differ from the
// writer's form in spacing alone.
void Input(std::string_view input) {
    std::vector<PointerAction> first, second;
    std::string error;
    if (!ScriptedInput::Parse(std::string(input), "fuzz.json", first, error)) {
        if (error.empty())
            Finding("a refused script gives no reason", input, "");
        return;
    }
    const std::string written = ScriptedInput::Write(first);
    if (!ScriptedInput::Parse(written, "written.json", second, error))
        Finding("a written script does not parse", input, written + "\n" + error);
    if (ScriptedInput::Write(second) != written)
        Finding("a written script reads back differently", input, written);
}

void Settings(std::string_view input) {
    const std::filesystem::path folder = Scratch() / "settings";
    // Each input starts in an empty folder, so nothing stored for an earlier one can affect the
    // result.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteFile(folder / SettingsStore::kFileName, input);
    {
        // The inner scope destroys this store before the second one opens the folder. The value
        // read from CurrentLevel is dropped, as fuzzed bytes may hold any number.
        SettingsStore store(folder);
        (void)store.GetInt("CurrentLevel");
        store.SetInt("FuzzKey", 7);
    }
    // The fallback of -1 differs from the stored 7, so a missing key cannot pass for a kept one.
    SettingsStore again(folder);
    // A file that was read (or found damaged and replaced) must take a write that then reads back.
    if (again.GetInt("FuzzKey", -1) != 7)
        Finding("a stored value was lost", input, "");
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".tmp")
            Finding("a temporary file was left", input, entry.path().string());
}

// Loads by bare file name, which works because LLVMFuzzerInitialize made the scratch folder the
// content root for this loader.
void Pose(std::string_view input) {
    WriteFile(Scratch() / "Pose.json", input);
    std::vector<std::string> errors;
    auto asset = DataAssets::Load<SavedBonesData>("Pose.json", Registry(), errors);
    if (!asset) {
        if (errors.empty())
            Finding("a refused pose gives no reason", input, "");
        return;
    }
    (void)asset->Problems(11);
    const std::string first = DataAssets::Write(*asset, Registry(), errors);
    // Gives up the first asset before its file is replaced, so the second load does not run beside
    // it.
    asset.reset();
    WriteFile(Scratch() / "Pose.json", first);
    auto reread = DataAssets::Load<SavedBonesData>("Pose.json", Registry(), errors);
    if (!reread)
        Finding("a written pose does not load", input, first);
    if (DataAssets::Write(*reread, Registry(), errors) != first)
        Finding("a written pose reads back differently", input, first);
}

}  // namespace

// Runs once, before the first input. The pose loader reads from the scratch folder; the others get
// the built-in assets folder unless DAUB_ASSETS is set and not empty.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (kLoader == "pose")
        Paths::SetContentRoot(Scratch());
    else if (const char* assets = std::getenv("DAUB_ASSETS"); !assets || !*assets)
        Paths::SetContentRoot(DAUB_FUZZ_ASSETS);
    RegisterContentTypes(Registry());
    // Loads report through their results; anything logged on the way is noise here.
    Log::AddSink([](LogLevel, std::string_view) {});
    return 0;
}

// kLoader is fixed at build time, so a binary takes the same branch for every input. Clip,
// controller, material and sprite are only parsed, and a refusal must fill the error; pose,
// settings and input go on to write and read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (kLoader == "clip") {
        if (!AnimationAssets::ParseClip(input, "animation/Fuzz.clip.json", error) && error.empty())
            Finding("a refused clip gives no reason", input, "");
    } else if (kLoader == "controller") {
        if (!AnimationAssets::ParseController(input, "animation/Fuzz.controller.json", error) &&
            error.empty())
            Finding("a refused controller gives no reason", input, "");
    } else if (kLoader == "material") {
        if (!MaterialFile::Parse(input, "materials/Fuzz.material.json", error) && error.empty())
            Finding("a refused material gives no reason", input, "");
    } else if (kLoader == "sprite") {
        if (!SpriteFile::Parse(input, "ui/Fuzz.sprite.json", error) && error.empty())
            Finding("a refused sprite gives no reason", input, "");
    } else if (kLoader == "pose") {
        Pose(input);
    } else if (kLoader == "settings") {
        Settings(input);
    } else if (kLoader == "input") {
        Input(input);
    }
    // A refused input is a normal outcome too; zero lets libFuzzer consider it for the corpus.
    return 0;
}
