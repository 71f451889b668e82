// libFuzzer target for content files: any input is checked as a content file of any kind, and an input
// that loads as a scene must write, read back and write the same text again. A crash, a leak, an abort
// or a broken round trip is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzComponents.h"
#include "app/daub/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"
#include "platform/scene/ContentValidator.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneWriter.h"

namespace {

using namespace daub;

ComponentRegistry& Registry() {
    static ComponentRegistry registry;
    return registry;
}

[[noreturn]] void Finding(const std::string& what, std::string_view input, const std::string& detail) {
    std::fprintf(stderr, "round trip broken: %s\n--- input\n%.*s\n--- detail\n%s\n", what.c_str(),
                 static_cast<int>(input.size()), input.data(), detail.c_str());
    std::abort();
}

// Loads `text` below an inactive holder and writes it back; false when it does not load.
bool LoadAndWrite(Engine& engine, std::string_view text, std::string& written,
                  std::vector<std::string>& errors) {
    Scene scene(engine, "Fuzz", -1);
    GameObject& holder = scene.CreateGameObject("Holder");
    holder.SetActive(false);
    if (!SceneFile::LoadText(text, "fuzz/Input.json", scene, &holder.GetTransform(), Registry(), errors))
        return false;
    std::vector<const GameObject*> roots;
    for (const Transform* child : holder.GetTransform().Children())
        roots.push_back(&child->GetGameObject());
    written = SceneWriter::WriteObjects(roots, Registry(), errors);
    return true;
}

void RoundTrip(std::string_view input) {
    Engine engine;
    std::string first, second;
    std::vector<std::string> errors;
    if (!LoadAndWrite(engine, input, first, errors))
        return;
    if (!errors.empty())
        Finding("a loaded scene could not be written", input, errors.front());
    if (!LoadAndWrite(engine, first, second, errors))
        Finding("the written scene does not load", input,
                first + "\n" + (errors.empty() ? "" : errors.front()));
    if (first != second)
        Finding("the written scene reads back differently", input, first + "\n---\n" + second);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* assets = std::getenv("DAUB_ASSETS"); !assets || !*assets)
        Paths::SetContentRoot(DAUB_FUZZ_ASSETS);
    // The same types the game registers, so that fuzzed files reach every field of every component.
    app::RegisterContentTypes(Registry());
    fuzz::RegisterFuzzComponents(Registry());
    // Loads report through their results; anything logged on the way is noise here.
    Log::AddSink([](LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ContentValidator::CheckText(input, "fuzz/Input.json", Registry());
    RoundTrip(input);
    return 0;
}
