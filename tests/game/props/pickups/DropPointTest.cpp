// Drop points and their groups: a point keeps its placement as its matrix;
// a group takes the first point of its type's instance list that names its
// id, none when no point does, and never a prop of the type that is not a
// drop point.
#include "game/props/pickups/DropPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/files/IniFixture.h"

namespace {

class DropPointTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& p : points) {
            p->Deinit();
        }
        EXPECT_EQ(DropPoint::pFirstDropPoint, nullptr);
    }
    // A point of the type, at the head of its instance list as the chunk
    // links them.
    DropPoint* Point(int group, float x) {
        auto p = std::make_unique<DropPoint>();
        p->pDescriptor = &type;
        p->Init();
        CompiledIni ini;
        ini.Load("dropPointGroupID = " + std::to_string(group) + "\npos = " + std::to_string(x) +
                 " 10 20\nrot = 0 0.5 0\n");
        QEProp::loadInfo.Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        p->pNextInstance = type.pFirstInstance;
        type.pFirstInstance = p.get();
        points.push_back(std::move(p));
        return points.back().get();
    }
    QEPropDescriptor type;
    std::vector<std::unique_ptr<DropPoint>> points;
};

TEST_F(DropPointTest, TheGroupTakesTheFirstPointOfTheTypeNamingItsId) {
    type.Init();
    DropPoint* other = Point(8, 1.0f);
    DropPoint* older = Point(7, 2.0f);
    DropPoint* newer = Point(7, 3.0f);
    EXPECT_EQ(newer->GetPos().x, 3.0f);
    EXPECT_NE(newer->pLocalToWorld, &QEProp::loadInfo.matrix) << "a matrix of its own";
    EXPECT_NEAR(std::fabs(newer->GetDir().x), std::sin(0.5f), 1e-5f) << "the placed facing";
    DropPointGroup group;
    group.pDescriptor = nullptr; // a placement of no type: Init reads the type's flags
    group.Init();
    group.id = 7;
    group.ResolveFrom(&type);
    EXPECT_EQ(group.pDropPoint, newer) << "first in the type's list";
    (void)older;
    group.id = 9;
    group.ResolveFrom(&type);
    EXPECT_EQ(group.pDropPoint, nullptr) << "no point names it";
    group.ResolveFrom(nullptr);
    EXPECT_EQ(group.pDropPoint, nullptr) << "no such type";
    // A prop of the type that is not a drop point is never taken.
    QEProp stranger;
    stranger.pDescriptor = nullptr;
    stranger.Init();
    stranger.id = 8;
    stranger.pNextInstance = type.pFirstInstance;
    type.pFirstInstance = &stranger;
    group.id = 8;
    group.ResolveFrom(&type);
    EXPECT_EQ(group.pDropPoint, other);
}

} // namespace
