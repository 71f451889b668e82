#include <gtest/gtest.h>

#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/io/Paths.h"
#include "platform/scene/ContentValidator.h"

namespace daub::app {
namespace {

// Everything under assets/ loads with the types the game registers: `daub validate` agrees.
TEST(ShippedContentTest, EveryContentFileLoadsWithTheGamesTypes) {
    Engine engine;
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    RegisterContentTypes(registry);
    Paths::SetContentRoot({});
    const ContentReport report = ContentValidator::CheckAll(registry);
    EXPECT_GE(report.files, 3u);
    EXPECT_EQ(report.errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace daub::app
