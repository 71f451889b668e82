#pragma once
// Data assets: plain objects of a type registered with AddData, stored as
//     {"kind": "data", "type": "<registered name>", "fields": {...}}
// under the content root and referred to by content path from std::shared_ptr fields. A path loaded once is
// shared while anything holds it.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/scene/ComponentRegistry.h"

namespace daub {

class DataAssets {
public:
    // The asset at a content path; `type` may be typeid(void) to accept any registered data type. Null,
    // with every error appended, when the file is missing or has errors.
    static std::shared_ptr<void> Load(std::string_view path, std::type_index type,
                                      const ComponentRegistry& registry, std::vector<std::string>& errors);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path, const ComponentRegistry& registry,
                                   std::vector<std::string>& errors) {
        return std::static_pointer_cast<T>(Load(path, typeid(T), registry, errors));
    }

    // The file text of an asset of a registered data type; errors name what could not be written.
    static std::string Write(const void* asset, std::type_index type, const ComponentRegistry& registry,
                             std::vector<std::string>& errors);
    template <class T>
    static std::string Write(const T& asset, const ComponentRegistry& registry,
                             std::vector<std::string>& errors) {
        return Write(&asset, typeid(T), registry, errors);
    }
};

}  // namespace daub
