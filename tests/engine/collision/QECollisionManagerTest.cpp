// The least of the collision managers that level chunks need: the grid size
// over a box and the collision file names of a chunk's ground models.
#include "engine/collision/QECollisionManager.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "engine/collision/QECollision.h"

namespace {

TEST(QECollisionManager, TheGridOverABoxFollowsItsLongerSideOnXAndZ) {
    struct Case {
        QEVector3 min, max;
        int cells;
    };
    const float nan = NAN;
    const Case cases[] = {
        {{0, 0, 0, 0}, {1000, 10, 50000, 0}, 31},
        {{0, 0, 0, 0}, {1000, 99999, 1000, 0}, 3}, // y plays no part
        {{0, 0, 0, 0}, {1599, 0, 10, 0}, 3},
        {{-2000, 0, 0, 0}, {2000, 0, 100, 0}, 9},
        {{0, 0, 0, 0}, {12800, 0, 0, 0}, 31},
        {{-500000, -500000, -500000, 0}, {500000, 500000, 500000, 0}, 31},
        // Inverted or broken bounds give the fewest cells, not an undefined
        // conversion.
        {{100, 0, 100, 0}, {-5000, 0, -5000, 0}, 3},
        {{nan, 0, 0, 0}, {nan, 0, 0, 0}, 3},
        {{-INFINITY, 0, 0, 0}, {INFINITY, 0, 0, 0}, 31},
    };
    for (const Case& c : cases) {
        QECollisionManager m;
        m.Init(c.min, c.max, 1024, nullptr);
        EXPECT_EQ(m.cellsPerSide, c.cells) << c.max.x - c.min.x << " x " << c.max.z - c.min.z;
        EXPECT_TRUE(m.IsInitialised());
        EXPECT_TRUE(m.IsEnabled());
        EXPECT_EQ(m.GetModelCount(), 0);
    }
    QECollisionManager m;
    m.Init(QEVector3{0, 0, -300, 0}, QEVector3{4000, 90, 300, 0}, 1024, nullptr);
    EXPECT_FLOAT_EQ(m.cellSize.x, 4000.0f / 9);
    EXPECT_FLOAT_EQ(m.cellSize.z, 600.0f / 9);
    EXPECT_FLOAT_EQ(m.invCellSize[0], 9.0f / 4000);
    EXPECT_TRUE(m.Enable(false));
    EXPECT_FALSE(m.IsEnabled());
    m.Deinit();
    EXPECT_FALSE(m.IsInitialised());
}

TEST(QECollisionManager, CollisionFileNamesCarryTheIndexOrAll) {
    EXPECT_STREQ(QECollision_MangleName("crate", 3), "crate_03");
    EXPECT_STREQ(QECollision_MangleName("crate", -1), "crate_all");
    EXPECT_STREQ(QECollision_MangleName("crate", 3, true), "crate_03b");
    EXPECT_STREQ(QECollision_MangleName("crate", -1, true), "crate_allb");
    EXPECT_STREQ(QECollision_MangleName("crate", -1, false), "crate_alls");
    const std::string thirty(30, 'n');
    EXPECT_EQ(std::string(QECollision_MangleName(thirty.c_str(), 12)), std::string(24, 'n') + "_12");
    EXPECT_EQ(std::string(QECollision_MangleName(thirty.c_str(), -1)), std::string(23, 'n') + "_all");
}

} // namespace
