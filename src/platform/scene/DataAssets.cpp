/*
 * Loads data assets from JSON files and writes them back as text. DataAssets::Load sets up a fresh
 * issue list and reading stack, then calls LoadDataAsset, which looks in the registry's cache,
 * refuses cycles and reads the file; ReadDataDocument then creates the object and fills its
 * fields. A field that refers to another data asset leads back into LoadDataAsset with the same
 * stack and issue list, so cycles and errors are seen across the whole chain. An asset is
 * remembered only after it was read without a new issue.
 */
#include "platform/scene/DataAssets.h"

#include <algorithm>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/ObjectBuilder.h"

namespace daub {

namespace content {

std::shared_ptr<void> LoadDataAsset(const std::string& key, const DataType* expected,
                                    const std::string& fromFile, const std::string& fromPath,
                                    ReadContext& ctx) {
    // The normalised path is the key for both the cache and the stack, so two spellings of one
    // path meet in the same entry.
    const std::string normal = NormalPath(key);
    // The cache is looked up by C++ type and path. Without an expected type there is no key to ask
    // with, and the file is read again.
    if (expected)
        if (auto cached = ctx.registry.CachedAsset(expected->cppType, normal))
            return cached;
    auto& stack = *ctx.dataStack;
    // The stack holds the assets whose fields are being read right now. If a refers to b and b
    // back to a, the stack is [a, b] when a comes up again, and the message reads "a -> b -> a".
    // Without this test the two would load each other without end.
    if (std::find(stack.begin(), stack.end(), normal) != stack.end()) {
        std::string chain;
        for (const std::string& p : stack)
            chain += p + " -> ";
        ctx.issues.Add(fromFile, fromPath,
                       "data asset cycle " + chain + normal + " (expected assets that do not refer back)");
        return nullptr;
    }
    std::optional<Json> doc = ReadContentJson(key, "data asset", fromFile, fromPath, ctx.issues);
    if (!doc)
        return nullptr;
    const DataType* type = nullptr;
    std::shared_ptr<void> asset = ReadDataDocument(*doc, key, expected, fromFile, fromPath, ctx, &type);
    // type is filled in exactly when an asset comes back, so it is not null here.
    if (asset)
        ctx.registry.RememberAsset(type->cppType, normal, asset);
    return asset;
}

std::shared_ptr<void> ReadDataDocument(const Json& file, const std::string& key, const DataType* expected,
                                       const std::string& fromFile, const std::string& fromPath,
                                       ReadContext& ctx, const DataType** typeOut) {
    const std::string normal = NormalPath(key);
    const Json* doc = &file;
    auto& stack = *ctx.dataStack;
    // The issue list is shared by the whole load and may already hold errors of other files. Only
    // growth past this count tells that this document, or an asset it refers to, failed.
    const std::size_t before = ctx.issues.Count();
    if (!CheckObject(*doc, key, kRoot, "a data file {\"kind\": \"data\", \"type\", \"fields\"}",
                     {"kind", "type", "fields"}, ctx.issues))
        return nullptr;
    // A wrong "kind" is noted without stopping, so that errors in the type and fields show up in
    // the same run. The count at the end still refuses the asset.
    if (!doc->contains("kind") || !(*doc)["kind"].is_string() || (*doc)["kind"].get<std::string>() != "data")
        ctx.issues.Add(
            key, Key(kRoot, "kind"),
            "expected \"data\", got " + (doc->contains("kind") ? Describe((*doc)["kind"]) : "nothing"));
    const DataType* type = nullptr;
    if (doc->contains("type") && (*doc)["type"].is_string())
        type = ctx.registry.FindData((*doc)["type"].get<std::string>());
    if (!type) {
        ctx.issues.Add(key, Key(kRoot, "type"),
                       "expected the name of a registered data type, got " +
                           (doc->contains("type") ? Describe((*doc)["type"]) : "nothing"));
        return nullptr;
    }
    // A type mismatch is the fault of the place that refers to the asset, so it is reported there.
    // Without a referring file it falls on the document's own "type".
    if (expected && type != expected) {
        ctx.issues.Add(fromFile.empty() ? key : fromFile, fromFile.empty() ? Key(kRoot, "type") : fromPath,
                       "'" + key + "' holds a " + type->name + " (expected a " + expected->name + ")");
        return nullptr;
    }
    std::shared_ptr<void> asset = type->create();
    // The entry covers just the reading of the fields, the time in which nested assets are loaded;
    // it has to be on the stack before ReadFields for a reference back to this asset to be found.
    stack.push_back(normal);
    // Errors inside the asset are reported under its own name, not that of the file referring to
    // it. The null refs forbid references to scene objects, and the stack is handed on for the
    // cycle test.
    ReadContext inner{ctx.registry, ctx.issues, key, "", nullptr, ctx.dataStack};
    if (doc->contains("fields"))
        ReadFields((*doc)["fields"], *type, asset.get(), Key(kRoot, "fields"), inner, true);
    stack.pop_back();
    if (ctx.issues.Count() != before)
        return nullptr;
    if (typeOut)
        *typeOut = type;
    return asset;
}

}  // namespace content

// typeid(void) turns into a null expected type, which accepts any registered data type. Any other
// type has to be registered, or the call ends before the file is opened.
std::shared_ptr<void> DataAssets::Load(std::string_view path, std::type_index type,
                                       const ComponentRegistry& registry, std::vector<std::string>& errors) {
    content::Issues issues;
    std::vector<std::string> stack;
    content::ReadContext ctx{registry, issues, "", "", nullptr, &stack};
    const DataType* expected = type == typeid(void) ? nullptr : registry.FindData(type);
    if (type != typeid(void) && !expected) {
        errors.push_back(std::string(path) + ": " + registry.NameOf(type) + " is not a registered data type");
        return nullptr;
    }
    std::shared_ptr<void> asset;
    try {
        asset = content::LoadDataAsset(std::string(path), expected, "", "", ctx);
    } catch (const std::exception& e) {
        issues.Add(path, "", std::string("could not be read: ") + e.what());
        asset.reset();
    }
    // Issues are appended, so errors the caller already had stay in place. A single issue is
    // enough to return null.
    errors.insert(errors.end(), issues.List().begin(), issues.List().end());
    return issues.Empty() ? asset : nullptr;
}

// Returns an empty string for an unregistered type. Errors met by WriteFields do not stop the
// writing: text is still returned, so a caller has to look at errors before using it.
std::string DataAssets::Write(const void* asset, std::type_index type, const ComponentRegistry& registry,
                              std::vector<std::string>& errors) {
    const DataType* info = registry.FindData(type);
    if (!info) {
        errors.push_back(registry.NameOf(type) + " is not a registered data type");
        return {};
    }
    content::WriteContext ctx{registry, errors};
    ctx.where = info->name;
    content::Json doc = {
        {"kind", "data"}, {"type", info->name}, {"fields", content::WriteFields(*info, asset, ctx)}};
    // Text that is not valid UTF-8 would make dump throw by default; with replace the bad bytes
    // become the replacement character.
    return doc.dump(2, ' ', false, content::Json::error_handler_t::replace) + "\n";
}

}  // namespace daub
