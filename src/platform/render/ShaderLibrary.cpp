// Finding shaders by name under <content>/shaders, and compiling them all up front.
#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderLibrary.h"

namespace daub {

namespace {

// Maps shader names to files and keeps the shaders loaded from them, for one content root at a
// time. `loaded` holds strong references, so a shader found by name stays alive until a scan under
// another root clears the map.
struct Library {
    std::filesystem::path root;
    bool scanned = false;
    std::map<std::string, std::filesystem::path> files;
    std::unordered_map<std::string, std::shared_ptr<Shader>> loaded;
};

// Every shader made from source, files or not (built-in ones, the UI's), for the up-front compile.
std::vector<std::weak_ptr<Shader>>& Made() {
    static std::vector<std::weak_ptr<Shader>> made;
    return made;
}
// Serial of the device PrewarmAll last finished on; EnsurePrewarmed compares it with the current
// one.
std::uint64_t s_prewarmedSerial = 0;

Library& Lib() {
    static Library library;
    return library;
}

// Gives the path relative to the content root with forward slashes, such as `shaders/ui/a.shader`.
// A file outside the root, whose relative path starts with `..`, keeps the path it came with.
std::string DisplayName(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path relative = std::filesystem::relative(file, Paths::ContentRoot(), ec);
    if (ec || relative.empty() || *relative.begin() == "..")
        return file.string();
    return relative.generic_string();
}

// In name order, so that which of two files declaring one name wins does not depend on the disk.
std::vector<std::filesystem::path> ShaderFiles(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error_code overloads, a missing or unreadable folder ends the walk instead of
    // throwing, and the files found so far are returned.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".shader")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// Builds the index on the first call and again when the content root has changed. Otherwise it
// returns at once, so files added under the same root later are not picked up.
void Scan() {
    Library& lib = Lib();
    const std::filesystem::path root = Paths::ContentRoot() / "shaders";
    if (lib.scanned && lib.root == root)
        return;
    lib.root = root;
    lib.files.clear();
    // Shaders cached for the old root go too, or Find would return them for names that now belong
    // to other files.
    lib.loaded.clear();
    lib.scanned = true;
    for (const auto& file : ShaderFiles(root)) {
        std::string text, error;
        if (Files::ReadAll(file, text, error) != Files::ReadResult::Ok)
            continue;
        const std::string name = PeekShaderName(text);
        if (name.empty())
            continue;
        // emplace leaves an existing entry alone, so the first file in sorted order keeps the name
        // and `pos` leads to it for the warning.
        auto [pos, added] = lib.files.emplace(name, file);
        if (!added)
            Log::Warning("Shader: '" + name + "' is declared by both " + DisplayName(pos->second) + " and " +
                         DisplayName(file) + "; using the first");
    }
}

}  // namespace

// Built from the embedded source on the first call and then kept by the static, so it works
// without content files.
std::shared_ptr<Shader> BlitCopyShader() {
    static const std::shared_ptr<Shader> shader = Shader::FromSource(R"(@shader Hidden/BlitCopy
@pass Copy
@zwrite Off
@ztest Always
@cull Off
@vertex
out vec2 v_UV;
void main() { v_UV = a_UV0; gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
)",
                                                                     "<built-in blit shader>");
    return shader;
}

// The built-in names are answered before the scan, so a file that declares one of them cannot
// replace it.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    if (name == "Hidden/Error")
        return ErrorShader();
    if (name == "Hidden/BlitCopy")
        return BlitCopyShader();
    Scan();
    Library& lib = Lib();
    if (auto it = lib.loaded.find(std::string(name)); it != lib.loaded.end())
        return it->second;
    auto file = lib.files.find(std::string(name));
    // A miss is not cached, so each request for an unknown name logs again.
    if (file == lib.files.end()) {
        Log::Error("Shader::Find: no shader named '" + std::string(name) + "' under " + lib.root.string());
        return nullptr;
    }
    // A file that does not parse is reported once.
    std::shared_ptr<Shader> shader = LoadFile(file->second);
    // A null result is stored as well: the lookup above tests whether an entry exists, not whether
    // it holds a shader.
    Lib().loaded[std::string(name)] = shader;
    return shader;
}

// Reads the file on each call and leaves the cache alone; Find is what stores the result.
std::shared_ptr<Shader> Shader::LoadFile(const std::filesystem::path& file) {
    std::string text, error;
    if (Files::ReadAll(file, text, error) != Files::ReadResult::Ok) {
        Log::Error("Shader: " + error);
        return nullptr;
    }
    return FromSource(text, DisplayName(file));
}

// Parses the files without creating shaders or touching the library. Each file adds at most one
// message: a read error, its first parse error or a name already taken.
std::vector<std::string> Shader::CheckFiles() {
    std::vector<std::string> errors;
    const std::vector<std::filesystem::path> files = ShaderFiles(Paths::ContentRoot() / "shaders");
    std::map<std::string, std::string> names;
    for (const auto& file : files) {
        std::string text, error;
        ShaderDecl decl;
        if (Files::ReadAll(file, text, error) != Files::ReadResult::Ok) {
            errors.push_back(error);
        } else if (!ParseShader(text, DisplayName(file), decl, error)) {
            errors.push_back(error);
        } else if (auto [at, added] = names.emplace(decl.name, DisplayName(file)); !added) {
            errors.push_back(DisplayName(file) + ": the shader name '" + decl.name + "' is taken by " +
                             at->second);
        }
    }
    return errors;
}

// Returns the number of failed passes, not shaders: one shader with two broken passes adds 2.
int Shader::PrewarmAll() {
    Scan();
    int failed = 0;
    auto count = [&failed](const std::shared_ptr<Shader>& s) {
        if (!s)
            return;
        s->Prewarm();
        for (int i = 0; i < s->PassCount(); ++i)
            failed += s->Pass(i).program->Failed() ? 1 : 0;
    };
    count(ErrorShader());
    count(BlitCopyShader());
    const auto files = Lib().files;  // loading may rescan
    // Find is called only to load the files. Their passes are counted through the Made list below,
    // so counting them here too would double the result.
    for (const auto& [name, path] : files)
        Find(name);
    auto& made = Made();
    std::erase_if(made, [](const std::weak_ptr<Shader>& w) { return w.expired(); });
    // Walks a copy, because a shader made during the loop would be appended to the list and could
    // invalidate its iterators. The built-in shaders were counted above.
    for (const auto& weak : std::vector<std::weak_ptr<Shader>>(made))
        if (auto s = weak.lock(); s && s != ErrorShader() && s != BlitCopyShader())
            count(s);
    // Without a device the old serial stays, so EnsurePrewarmed still sees a difference once a
    // device exists.
    if (const GraphicsDevice* device = GraphicsDevice::Current())
        s_prewarmedSerial = device->Serial();
    return failed;
}

void Shader::EnsurePrewarmed() {
    const GraphicsDevice* device = GraphicsDevice::Current();
    if (device && !device->IsNull() && device->Serial() != s_prewarmedSerial)
        PrewarmAll();
}

// Call this once per shader: the list does not check for duplicates, and PrewarmAll would count
// the passes of a repeated entry twice.
void RememberMadeShader(const std::shared_ptr<Shader>& shader) {
    Made().push_back(shader);
}

}  // namespace daub
