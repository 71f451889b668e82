#pragma once
// Internal to platform_scene: field values to and from JSON by their FieldType.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ContentJson.h"

namespace daub::content {

// A reference read from a file, set once every object of the load exists.
struct PendingRef {
    void* target;
    const FieldType* type;
    std::string id;       // with the namespace of its file ("enemy/body" inside an instance "enemy")
    std::string written;  // the id as the file gives it
    std::string prefab;   // a content path when it refers to a prefab asset instead
    std::string file;
    std::string path;
    std::string context;
    // The top-level field it belongs to: an override of that field drops it.
    const void* owner;
    const FieldInfo* field;
};

struct ReadContext {
    const ComponentRegistry& registry;
    Issues& issues;
    std::string file;
    std::string prefix;                   // namespace of the ids written in `file`
    std::vector<PendingRef>* refs;        // null where objects cannot be referred to (data assets)
    std::vector<std::string>* dataStack;  // data assets being read, to refuse cycles
    const void* owner = nullptr;
    const FieldInfo* field = nullptr;
};

bool ReadValue(const Json& value, const FieldType& type, const FieldRange& range, void* target,
               const std::string& path, ReadContext& ctx);
// An object of field values for a type; fields it does not name keep their values. `topLevel` marks the
// fields of a component or data asset (as opposed to those of a struct inside one).
bool ReadFields(const Json& fields, const TypeInfo& info, void* self, const std::string& path,
                ReadContext& ctx, bool topLevel);

// The data asset at a content path, shared while it is held; `expected` null accepts any data type. Null
// after reporting its errors.
std::shared_ptr<void> LoadDataAsset(const std::string& key, const DataType* expected,
                                    const std::string& fromFile, const std::string& fromPath,
                                    ReadContext& ctx);

// The same for a document already read, which `key` names; it is not kept for later loads.
std::shared_ptr<void> ReadDataDocument(const Json& doc, const std::string& key, const DataType* expected,
                                       const std::string& fromFile, const std::string& fromPath,
                                       ReadContext& ctx, const DataType** type = nullptr);

struct WriteContext {
    const ComponentRegistry& registry;
    std::vector<std::string>& errors;
    // Pass one collects the objects referred to; pass two writes with their ids.
    std::unordered_set<const Object*>* collect = nullptr;
    const std::unordered_map<const Object*, std::string>* ids = nullptr;
    std::string where{};  // for messages: the object and field being written
};

Json WriteValue(const FieldType& type, const void* value, WriteContext& ctx);
// Euler degrees that read back (normalised on reading, as a Transform does, or not) as a rotation that
// writes the same degrees again.
Json RotationJson(const Quaternion& rotation, bool normalizedOnRead);
Json WriteFields(const TypeInfo& info, const void* self, WriteContext& ctx);

}  // namespace daub::content
