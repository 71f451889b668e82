// Every loader meets a document of a million nested arrays (and one of a million nested objects): each
// refuses it with a message, none runs out of stack on the way in or while freeing what it read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../platform/io/FileHelpers.h"
#include "content_types/ContentTypes.h"
#include "platform/animation/AnimationAssets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "platform/io/SettingsStore.h"
#include "platform/render/MaterialFile.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ContentValidator.h"
#include "platform/scene/DataAssets.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/SpriteFile.h"
#include "ragdoll/SavedBonesData.h"
#include "testing/TempDir.h"

namespace daub {
namespace {

// At this depth the array text is 2,000,000 characters long and the object text 6,000,001.
constexpr int kDepth = 1000000;
// The settings file is refused above 1 MiB before it is parsed; nesting is met below that size.
constexpr int kSettingsDepth = 150000;

// All the opening brackets come first, so a reader is at full depth before it meets the first
// closing one; depth 2 gives [[]].
std::string NestedArrays(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Each level costs six characters, five to open the object with its key and one for the closing
// brace, and the single 1 at the centre is the last. Depth 2 gives {"a":{"a":1}}, 13 characters,
// which is what the reserve asks for.
std::string NestedObjects(int depth) {
    std::string text;
    text.reserve(static_cast<std::size_t>(depth) * 6 + 1);
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += "1";
    text += std::string(depth, '}');
    return text;
}

// Each loader's whole answer to `text`: empty when it accepted the text, else what it said.
struct Loader {
    // Becomes the suffix of the test's name, so it must be unique and, apart from spaces, hold
    // only characters that GoogleTest allows there.
    const char* name;
    // An empty answer means the text was accepted, which fails the test, since the test searches
    // the answer for the nesting message.
    std::function<std::string(const std::string& text)> load;
    // Only the settings entry overrides this: 150000 levels of objects make 900,001 bytes, still
    // under the 1,048,576 of 1 MiB, so the size check does not answer before the nesting check
    // can.
    int depth = kDepth;
};

class NestingTest : public ::testing::TestWithParam<Loader> {};

// The first call builds and fills the registry; later calls return the same one, so the loaders
// that need component types share it.
const ComponentRegistry& Registry() {
    static ComponentRegistry* registry = [] {
        auto* r = new ComponentRegistry;  // lives for the whole test run
        RegisterContentTypes(*r);
        return r;
    }();
    return *registry;
}

// An empty list gives an empty string, which a loader's answer uses for "accepted". Loaders with a
// verdict of their own therefore append "refused", so that a refusal without any message is not
// mistaken for acceptance.
std::string Joined(const std::vector<std::string>& errors) {
    std::string all;
    for (const std::string& e : errors)
        all += e + "\n";
    return all;
}

const Loader kLoaders[] = {
    {"validator",
     [](const std::string& text) {
         // The errors are the validator's whole verdict here, so no "refused" is added: no errors
         // means accepted.
         return Joined(ContentValidator::CheckText(text, "scenes/Deep.json", Registry()));
     }},
    {"scene",
     [](const std::string& text) {
         // Engine and scene are new for each text, and the engine is declared first because the
         // scene refers to it and has to be destroyed before it.
         Engine engine;
         Scene scene(engine, "Deep", -1);
         std::vector<std::string> errors;
         return SceneFile::LoadText(text, "scenes/Deep.json", scene, nullptr, Registry(), errors)
                    ? std::string()
                    : Joined(errors) + "refused";
     }},
    {"build list",
     [](const std::string& text) {
         std::vector<SceneEntry> entries;
         std::vector<std::string> errors;
         return BuildList::LoadText(text, "build.json", &Registry(), entries, errors)
                    ? std::string()
                    : Joined(errors) + "refused";
     }},
    {"clip",
     [](const std::string& text) {
         std::string error;
         return AnimationAssets::ParseClip(text, "animation/Deep.clip.json", error) ? std::string()
                                                                                    : error + " refused";
     }},
    {"controller",
     [](const std::string& text) {
         std::string error;
         return AnimationAssets::ParseController(text, "animation/Deep.controller.json", error)
                    ? std::string()
                    : error + " refused";
     }},
    {"material",
     [](const std::string& text) {
         std::string error;
         return MaterialFile::Parse(text, "materials/Deep.material.json", error) ? std::string()
                                                                                 : error + " refused";
     }},
    {"sprite",
     [](const std::string& text) {
         std::string error;
         return SpriteFile::Parse(text, "ui/Deep.sprite.json", error) ? std::string() : error + " refused";
     }},
    {"scripted input",
     [](const std::string& text) {
         std::vector<PointerAction> actions;
         std::string error;
         return ScriptedInput::Parse(text, "deep.json", actions, error) ? std::string() : error + " refused";
     }},
    {"settings",
     [](const std::string& text) {
         // The store reads its file while it is constructed, so the file must be written and the
         // log capture must be listening before the store is made.
         testing::TempDir folder;
         testing::WriteText(folder.Path() / "settings.json", text);
         LogCapture log;
         SettingsStore store(folder.Path());
         // A constructor returns no verdict, so refusal is pieced together: something was logged
         // as a warning or error, and the key "a", the outermost one of the object text, did not
         // get into the store.
         return log.Count(LogLevel::Warning) + log.Count(LogLevel::Error) > 0 && !store.Has("a")
                    ? Joined(log.Texts(LogLevel::Warning)) + Joined(log.Texts(LogLevel::Error)) + "refused"
                    : std::string();
     },
     kSettingsDepth},
    {"pose asset",
     [](const std::string& text) {
         // The loader takes a path relative to the content root, so the root is pointed at a
         // temporary folder that holds just this pose.
         testing::TempDir root;
         testing::WriteText(root.Path() / "poses" / "Deep.json", text);
         Paths::SetContentRoot(root.Path());
         std::vector<std::string> errors;
         const auto asset = DataAssets::Load<SavedBonesData>("poses/Deep.json", Registry(), errors);
         // The content root is shared by the whole process, so it is reset before the temporary
         // folder goes away and before another test can use it.
         Paths::SetContentRoot({});
         return asset ? std::string() : Joined(errors) + "refused";
     }},
};

TEST_P(NestingTest, AMillionNestedArraysOrObjectsAreRefused) {
    const int depth = GetParam().depth;
    // Both texts are built before the first pass and stay alive until the loop ends, about 8 MB
    // together at the full depth.
    for (const std::string& text : {NestedArrays(depth), NestedObjects(depth)}) {
        const std::string answer = GetParam().load(text);
        // Looking for the nesting message, not just any refusal, keeps a loader from passing
        // because it turned the text down for another reason, such as a missing field. The output
        // is cut to 400 characters to keep a failure readable.
        EXPECT_NE(answer.find("nests deeper than"), std::string::npos) << answer.substr(0, 400);
    }
}

// Scripts are flat: eight levels are enough and allowed, brackets inside strings do not count.
TEST(ScriptNestingTest, TheCapHoldsAtItsBound) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // The outer object counts as a level: seven arrays inside it make eight and pass, eight make
    // nine and fail. The last case also has an escaped quote, after which the brackets still
    // belong to the string.
    const Case cases[] = {
        {R"({"actions": [], "note": [[[[[[[]]]]]]]})", true},
        {R"({"actions": [], "note": [[[[[[[[]]]]]]]]})", false},
        {R"({"actions": [], "note": "[[[[[[[[[[[[{{{{{{\"[[[["})", true},
    };
    for (const Case& c : cases) {
        std::vector<PointerAction> actions;
        std::string error;
        EXPECT_EQ(ScriptedInput::Parse(c.text, "s.json", actions, error), c.accepted)
            << c.text << ": " << error;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so spaces are replaced:
// "build list" runs as build_list.
INSTANTIATE_TEST_SUITE_P(EveryLoader, NestingTest, ::testing::ValuesIn(kLoaders),
                         [](const ::testing::TestParamInfo<Loader>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace daub
