#include <gtest/gtest.h>

#include <sstream>

#include "app/daub/ContentTypes.h"
#include "platform/io/Paths.h"
#include "platform/scene/ContentValidator.h"
#include "ragdoll/Authoring.h"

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

// The enemy's stored ragdoll bone list is what `daub bake-bones` would write now.
TEST(ShippedContentTest, TheEnemysBoneListIsCurrent) {
    ComponentRegistry registry;
    RegisterContentTypes(registry);
    Paths::SetContentRoot({});
    std::ostringstream out, err;
    EXPECT_TRUE(BakeBones("prefabs/Enemy.json", registry, true, out, err)) << err.str();
}

}  // namespace
}  // namespace daub::app
