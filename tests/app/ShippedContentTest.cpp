#include <gtest/gtest.h>

#include "app/daub/ContentTypes.h"
#include "platform/io/Paths.h"
#include "platform/scene/ContentValidator.h"

namespace daub::app {
namespace {

// Everything under assets/ loads with the types the game registers: `daub validate` agrees.
TEST(ShippedContentTest, EveryContentFileLoadsWithTheGamesTypes) {
    ComponentRegistry registry;
    RegisterContentTypes(registry);
    Paths::SetContentRoot({});
    const ContentReport report = ContentValidator::CheckAll(registry);
    EXPECT_GE(report.files, 3u);
    EXPECT_EQ(report.errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace daub::app
