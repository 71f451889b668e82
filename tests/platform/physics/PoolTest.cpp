#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/Pool.h"

namespace daub::detail {
namespace {

// Counts the live objects, and is wider than a pointer so that neighbours are told apart.
struct Counted {
    explicit Counted(int& counter, int v) : live(counter), value(v) { ++live; }
    ~Counted() { --live; }
    int& live;
    int value;
    double pad[3] = {};
};

TEST(PoolTest, ObjectsMadeInARowLieInARowAndAFreedPlaceIsReused) {
    int live = 0;
    Pool<Counted, 4> pool;
    std::vector<Pool<Counted, 4>::Ptr> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(pool.Make(live, 10 + i));
    EXPECT_EQ(live, 4);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(made[static_cast<std::size_t>(i)].get(), made[static_cast<std::size_t>(i) - 1].get() + 1);
        EXPECT_EQ(made[static_cast<std::size_t>(i)]->value, 10 + i);
    }

    // A full block: the next one starts another, whose objects again follow each other.
    made.push_back(pool.Make(live, 14));
    made.push_back(pool.Make(live, 15));
    EXPECT_EQ(made[5].get(), made[4].get() + 1);
    EXPECT_EQ(live, 6);

    Counted* const freed = made[1].get();
    made[1].reset();
    EXPECT_EQ(live, 5);  // destroyed, not only given back
    auto again = pool.Make(live, 99);
    EXPECT_EQ(again.get(), freed);
    EXPECT_EQ(again->value, 99);
    EXPECT_EQ(made[0]->value, 10);
    EXPECT_EQ(made[2]->value, 12);
    made.clear();
    again.reset();
    EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace daub::detail
