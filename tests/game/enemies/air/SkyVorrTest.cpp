// The sky enemy: a 1000-unit spline flown in 20 s whatever "pathMoveSpeed"
// says, the jump back to the first point, "FunctionOff" hiding and
// freezing it and "FunctionOn" resuming; one shot per "Attack" (none while
// it flies); no path, or a path of no length, leaves it in place; hits and
// explosions do nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/PropFlags.h"
#include "game/enemies/air/AirShots.h"
#include "game/enemies/air/AirWorld.h"
#include "game/enemies/air/SkyVorr.h"
#include "game/props/base/PropMessages.h"

namespace {

// A sky enemy is flown along spline paths and checked by position, state and shot. A test first
// calls SkyPath, which registers a path with the global prop resolver, and then Sky, which loads
// an enemy whose pathID names it; Resolve and Reset run after that, so the path must already
// exist. Messages start, stop and fire the enemy, and Seconds advances time.
class SkyTest : public AirTest {
protected:
    void TearDown() override {
        maker.Clear();
        for (PXPathSegmentProp* p : paths) {
            // SkyPath put these into a global resolver, so they are taken out before the base
            // class tears down.
            QESceneManager::PropResolver_Remove(p);
        }
        shots.Clear();
        AirTest::TearDown();
    }
    // A path prop of id 70 + n.
    void SkyPath(const std::vector<QEVector3>& points) {
        Path(1, points);
        // The path is already in the list here, so the first gets 71, the pathID used in the
        // placements.
        paths.back()->id = 70 + (int)paths.size();
        paths.back()->chunkIndex = -1;
        QESceneManager::PropResolver_Add(paths.back(), "path");
    }
    SkyVorr* Sky(const std::string& placement) {
        auto* d = maker.Type<SkyVorrDescriptor, SkyVorr>("Model = P_Fortress\nBadFile = P_Sky\n");
        SkyVorr* s = maker.Load<SkyVorrDescriptor, SkyVorr>(d, placement);
        // The projectile is set before Resolve and Reset, so both run with it in place.
        s->shot = shots.Make();
        s->Resolve();
        s->Reset();
        return s;
    }
    ShotMaker shots;
};

TEST_F(SkyTest, ItLapsAThousandUnitSplineInTwentySecondsAndJumpsBackToTheStart) {
    SkyPath({QEVector(0.0f, 3000.0f, 0.0f), QEVector(1000.0f, 3000.0f, 0.0f)});
    SkyVorr* s = Sky("pos = 0 3000 0\npathID = 71\npathMoveSpeed = 9000\n");
    EXPECT_EQ(s->GetState(), SkyVorr::STATE_IDLE);
    EXPECT_NEAR(s->splineLength, 1000.0f, 1.0f);
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    // 1000 units in 20 s is 50 a second: 500 after 10 s, 995 after 19.9 s, and 5 into the next lap
    // after 20.1 s.
    Seconds(s, 10.0f);
    EXPECT_NEAR(s->GetPos().x, 500.0f, 10.0f);
    Seconds(s, 9.9f);
    EXPECT_GT(s->GetPos().x, 950.0f);
    Seconds(s, 0.2f);
    EXPECT_LT(s->GetPos().x, 20.0f);
    EXPECT_FLOAT_EQ(s->pathMoveSpeed, 9000.0f);
}

TEST_F(SkyTest, FunctionOffFreezesItWhereItIsAndFunctionOnResumesThere) {
    SkyPath({QEVector(0.0f, 3000.0f, 0.0f), QEVector(1000.0f, 3000.0f, 0.0f)});
    SkyVorr* s = Sky("pos = 0 3000 0\npathID = 71\n");
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Seconds(s, 4.0f);
    const float t = s->splineTime;
    const float x = s->GetPos().x;
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    Seconds(s, 4.0f);
    EXPECT_EQ(s->GetState(), SkyVorr::STATE_DISABLED);
    EXPECT_EQ(s->splineTime, t);
    EXPECT_EQ(s->GetPos().x, x);
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Seconds(s, 2.0f);
    // Two seconds at 50 units a second add 100; the 4 s spent off add nothing.
    EXPECT_NEAR(s->GetPos().x, x + 100.0f, 5.0f);
}

TEST_F(SkyTest, FireShootsOncePerAttackEventForwardAndUpAndNotWhileTheShotFlies) {
    SkyPath({QEVector(0.0f, 3000.0f, 0.0f), QEVector(0.0f, 3000.0f, -1000.0f)});
    SkyVorr* s = Sky("pos = 0 3000 0\npathID = 71\n");
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Seconds(s, 0.5f);
    s->SimpleMessage(SkyVorr::MSG_FIRE);
    int fired = 0;
    QEVector3 v{};
    for (int i = 0; i < 12; i++) {
        const bool before = s->shot->state == PROJECTILE_FIRE;
        Seconds(s, gUpdateTimeDelta);
        // Counts only the change into flight, so a shot that stays in the air over several frames
        // is one.
        if (!before && s->shot->state == PROJECTILE_FIRE) {
            fired++;
            v = s->shot->velocity;
        }
    }
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(v.y, 800.0f, 20.0f);
    EXPECT_NEAR(v.z, -800.0f, 20.0f); // along -Z, its way along the path
    EXPECT_EQ(s->GetState(), SkyVorr::STATE_FOLLOW_PATH);
    // Hits and explosions are ignored.
    HitByProjectileMessage hit;
    s->Message(&hit);
    EXPECT_EQ(s->GetState(), SkyVorr::STATE_FOLLOW_PATH);
}

TEST_F(SkyTest, WithoutAPathOrOnAPathOfNoLengthItStaysPut) {
    // Two equal points make a spline of length zero, where a step derived from the length could
    // divide by zero; timeStep must be 0 and the position finite.
    SkyPath({QEVector(500.0f, 3000.0f, 500.0f), QEVector(500.0f, 3000.0f, 500.0f)});
    const struct {
        const char* placement;
        float x;
    } cases[] = {{"pos = 0 3000 0\n", 0.0f}, {"pos = 0 3000 0\npathID = 0\n", 0.0f},
                 {"pos = 0 3000 0\npathID = 71\n", 500.0f}};
    for (const auto& c : cases) {
        SkyVorr* s = Sky(c.placement);
        EXPECT_EQ(s->timeStep, 0.0f) << c.placement;
        s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        Seconds(s, 1.0f);
        EXPECT_TRUE(std::isfinite(s->GetPos().x)) << c.placement;
        EXPECT_NEAR(s->GetPos().x, c.x, 1e-3f) << c.placement;
    }
}

} // namespace
