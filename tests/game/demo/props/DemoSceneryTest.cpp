// The meadow's scenery props in the running demo level: the hero stands
// north-east of its start looking north between the two palms; the palms
// sway out of step, the spinners turn under their controller, the far hill
// has its near version, the spark box feeds its system, the post gated by
// m1 follows the mission, and the picture matches its golden one.
#include <gtest/gtest.h>

#include <cmath>

#include "DemoLevelRun.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "game/flow/records/MissionData.h"
#include "game/props/base/ControllerProp.h"
#include "game/props/base/LODFadeProp.h"
#include "game/props/base/ParticleEmitter.h"
#include "game/props/base/StaticFXProp.h"
#include "support/Golden.h"

namespace {

class DemoScenery : public DemoHeroRun {};

QEProp* Find(const char* name) { return QESceneManager::GetInstance()->FindProp(name); }

TEST_F(DemoScenery, TheMeadowsSceneryMovesOnTheLevelClockAndMatchesItsGoldenPicture) {
    ASSERT_TRUE(RunUntilReady());
    TeleportHero(QEVector(-2450.0f, 150.0f, 250.0f), 3.1415927f, 120);
    StaticFXProp* palm = (StaticFXProp*)Find("prop_palm");
    ASSERT_NE(palm, nullptr);
    StaticFXProp* other = (StaticFXProp*)palm->pNextInstance;
    ASSERT_NE(other, nullptr);
    EXPECT_NEAR(std::fabs(other->placePos.x - palm->placePos.x), 100.0f, 1e-3f) << "two palms 100 apart in x";
    EXPECT_NE(palm->pLocalToWorld->m[0], other->pLocalToWorld->m[0]) << "swaying out of step";

    ControllerProp* controller = (ControllerProp*)Find("prop_controller");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->registeredCount, 3);
    StaticFXProp* spinner = (StaticFXProp*)Find("prop_spinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->flags & GameProp::FLAG_CONTROLLED);
    EXPECT_GT(spinner->rotation.y, 0.0f) << "turned by its controller";

    LODFadeProp* hill = (LODFadeProp*)Find("prop_farhill");
    ASSERT_NE(hill, nullptr);
    EXPECT_NE(hill->pLinked, nullptr) << "its near version was made at load";

    ParticleEmitter* sparks = (ParticleEmitter*)Find("prop_sparkbox");
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(sparks->pSystem, nullptr);
    EXPECT_GT(((QEBaseParticleSystem*)sparks->pSystem)->particleCount, 10) << "sparks drift in their box";

    // Gated "beforeMissionID m1": shown exactly while m1 is unavailable;
    // this run reads no mission records, and a mission that is not there
    // matches no role, so gating at load took the post down.
    GameProp* post = (GameProp*)Find("prop_gatedpost");
    ASSERT_NE(post, nullptr);
    Mission* m1 = GetMissionData()->FindMission(('m' << 24) | 1);
    EXPECT_EQ(post->IsDisabled(), !m1 || m1->GetStatus() != 0);

    Frame(true);
    Golden_ExpectEfbPicture("demo_meadow_scenery.png");
}

} // namespace
