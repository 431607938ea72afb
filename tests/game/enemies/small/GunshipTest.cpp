// The gunship: only explosions hurt it, its burst rhythm (shots skipped,
// not delayed), its firing arc and turret, the cutscene pause, the damage
// table, the fall that ends over a void, and its unsent "OnDeath".
#include <gtest/gtest.h>

#include <vector>

#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/enemies/small/Gunship.h"
#include "game/enemies/small/SmallEnemyRig.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

class PlayingCutscene : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    bool IsPlaying() override { return bPlaying; }
    bool IsRunning() override { return bPlaying; }
    int GetState() override { return bPlaying ? 1 : 0; }
    bool bPlaying = false;
};

std::vector<int> gLaserCalls; // 1 start, 0 end
std::vector<int> gBlips;

class Gunships : public SmallEnemyRig {
protected:
    void SetUp() override {
        SmallEnemyRig::SetUp();
        savedEffects = gEffectServices;
        gLaserCalls.clear();
        gBlips.clear();
        gEffectServices.LaserStart = [](QEProp*) { gLaserCalls.push_back(1); };
        gEffectServices.LaserEnd = [](QEProp*) { gLaserCalls.push_back(0); };
        gHudServices.HudAddBlip = [](const QEVector3&, int type) { gBlips.push_back(type); };
    }
    void TearDown() override {
        gb.pCutsceneSystem = nullptr;
        gEffectServices = savedEffects;
        SmallEnemyRig::TearDown();
    }
    Gunship* Make(const std::string& placement = "pos = 0 3000 0\n", const std::string& lines = "") {
        Gunship* g = SmallPlace<Gunship>(SmallType("gunship", Gunship_CreateDescriptor,
                                                   "maxHealth = 5\nexplodeDamage = 2\n" + lines),
                                         Gunship_Create, placement);
        g->laser = &laserProp; // the beam the scene would have made
        return g;
    }
    // Switched on and patrolling (the approach skipped), the hero ahead.
    Gunship* Patrolling() {
        Gunship* g = Make();
        Send(g, PROPFLAG_MSG_FUNCTION_ON);
        g->SetSubState(Gunship::Patrol_Patrol, true);
        g->moveSpeed = 0.0f;
        return g;
    }
    void Frames(Gunship* g, const QEVector3& hero, float seconds) {
        victimMatrix.SetTranslation(hero);
        for (float t = 0.0f; t < seconds; t += gUpdateTimeDelta) {
            g->moveSpeed = 0.0f; // hold it still so that the hero stays in front
            g->Update();
        }
    }
    EffectServices savedEffects;
    Victim laserProp;
};

TEST_F(Gunships, WaitsSwitchedOffUntilFunctionOn) {
    Gunship* g = Make();
    EXPECT_FALSE(g->flags & PROPFLAG_UPDATING);
    Send(g, PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_TRUE(g->flags & PROPFLAG_UPDATING);
    EXPECT_EQ(g->GetState(), Enemy::STATE_PATROL);
    EXPECT_EQ(g->GetSubState(), Gunship::Patrol_Approach);
    g->Update();
    ASSERT_FALSE(gBlips.empty());
    EXPECT_EQ(gBlips.back(), Gunship::BLIP_TYPE);
}

TEST_F(Gunships, OnlyExplosionsHurtIt) {
    Gunship* g = Make();
    const int kills = Kills();
    Send(g, PROPFLAG_MSG_FUNCTION_ON);
    for (int id : {1, 4, 5, 9, 78}) {
        Send(g, id);
    }
    Throw(g, 3);
    EXPECT_EQ(g->health, 5);
    Send(g, 2);
    EXPECT_EQ(g->health, 3);
    Send(g, 2);
    Send(g, 2);
    EXPECT_EQ(g->health, -1);
    EXPECT_EQ(g->GetState(), Enemy::STATE_DEATH);
    Send(g, 2);
    EXPECT_EQ(g->health, -1) << "a falling wreck takes no more";
    EXPECT_EQ(Kills(), kills) << "no kill count";
}

TEST_F(Gunships, FiresBurstsOfFiveFromTenSecondsIntoThePatrol) {
    Gunship* g = Patrolling();
    const QEVector3 ahead = g->GetPos() + V(0, -500, -1500);
    // No bullet is free (none made here): shots are skipped, the rhythm
    // runs on.
    const struct {
        float until;
        int shots;
    } marks[] = {{9.9f, 0}, {0.2f, 1}, {3.2f, 5}, {9.5f, 5}, {0.6f, 6}};
    for (const auto& m : marks) {
        Frames(g, ahead, m.until);
        EXPECT_EQ(g->burstCounter, m.shots) << "after " << m.until << " s more";
    }
}

TEST_F(Gunships, HoldsFireBeyondItsArcAndSwingsTheTurretBack) {
    Gunship* g = Patrolling();
    const QEVector3 side = g->GetPos() + V(-1000, -300, -1000); // 45 degrees off
    Frames(g, side, 3.0f);
    const float turned = PXMath_GetSmallestAngle(0.0f, g->rudderYaw);
    EXPECT_LT(turned, -0.3f) << "turned toward the hero";
    Frames(g, g->GetPos() + V(0, -300, 1500), 12.0f); // behind
    EXPECT_EQ(g->burstCounter, 0);
    EXPECT_LE(g->bulletTimer, 0.0f);
    EXPECT_NEAR(PXMath_GetSmallestAngle(0.0f, g->rudderYaw), 0.0f, 1e-3f) << "back to straight ahead";
}

TEST_F(Gunships, NeverAimsAboveTheHull) {
    Gunship* g = Patrolling();
    Frames(g, g->GetPos() + V(0, 800, -1000), 3.0f);
    EXPECT_FLOAT_EQ(PXMath_GetSmallestAngle(0.0f, g->rudderPitch), 0.0f);
    Frames(g, g->GetPos() + V(0, -800, -1000), 3.0f);
    EXPECT_GT(PXMath_GetSmallestAngle(0.0f, g->rudderPitch), 0.3f) << "it does aim down";
}

TEST_F(Gunships, ACutscenePausesTheLaserTheShotsAndTheFire) {
    PlayingCutscene cutscene;
    gb.pCutsceneSystem = &cutscene;
    Gunship* g = Patrolling();
    g->bDrawDuringCutscenes = 1; // it updates through cutscenes
    gLaserCalls.clear();
    const QEVector3 ahead = g->GetPos() + V(0, -500, -1500);
    cutscene.bPlaying = true;
    Frames(g, ahead, 12.0f);
    EXPECT_TRUE(g->bLaserPaused);
    EXPECT_EQ(g->burstCounter, 0);
    ASSERT_EQ(gLaserCalls.size(), 1u);
    EXPECT_EQ(gLaserCalls[0], 0);
    cutscene.bPlaying = false;
    Frames(g, ahead, 0.1f);
    EXPECT_FALSE(g->bLaserPaused);
    EXPECT_EQ(gLaserCalls.back(), 1);
    // The burst clock stood still through the cutscene.
    Frames(g, ahead, 10.0f);
    EXPECT_EQ(g->burstCounter, 1);
}

TEST_F(Gunships, SmokesAndBurnsFromMorePointsAsHealthFalls) {
    const struct {
        int health;
        int smoke;
        int fire;
    } rows[] = {{6, 0, 0}, {5, 0, 0}, {4, 1, 0}, {3, 2, 0}, {2, 3, 1}, {1, 4, 2}, {0, 5, 3}, {-3, 5, 3}};
    for (const auto& r : rows) {
        EXPECT_EQ(Gunship::SmokePairs(r.health), r.smoke) << r.health;
        EXPECT_EQ(Gunship::FirePairs(r.health), r.fire) << r.health;
    }
}

TEST_F(Gunships, BanksFullyFromHalfADegreeOfHeadingError) {
    EXPECT_FLOAT_EQ(Gunship::BankTarget(0.0f), 0.0f);
    EXPECT_NEAR(Gunship::BankTarget(0.00436f), Gunship::MAX_ROLL_ANGLE * 0.7071f, 1e-3f);
    EXPECT_FLOAT_EQ(Gunship::BankTarget(0.1f), Gunship::MAX_ROLL_ANGLE);
    EXPECT_FLOAT_EQ(Gunship::BankTarget(-0.1f), -Gunship::MAX_ROLL_ANGLE);
}

std::vector<QEVector3> gBangs;

TEST_F(Gunships, AFallWithoutAContactStillEndsInItsExplosion) {
    gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit& init) {
        EXPECT_EQ(init.sound, Gunship::SND_EXPLOSION);
        gBangs.push_back(init.position);
    };
    QEPropDescriptor explosionType;
    QEPropDescriptor* savedExplosion = gb.pExplosionDesc;
    gb.pExplosionDesc = &explosionType;
    // Held up inside the room it touches nothing, as over a void.
    const struct {
        const char* what;
        const char* placement;
        bool bHeld;
        float seconds;
    } cases[] = {
        {"no contact", "pos = -50 150 -200\n", true, Gunship::FALL_TIMEOUT},
    };
    for (const auto& c : cases) {
        gBangs.clear();
        Gunship* g = Make(c.placement);
        Send(g, PROPFLAG_MSG_FUNCTION_ON);
        for (int i = 0; i < 3; i++) {
            Send(g, 2);
        }
        ASSERT_EQ(g->GetState(), Enemy::STATE_DEATH);
        if (c.bHeld) {
            g->movement.gravity = 0.0f;
        }
        const float t = Play(g, 12.0f, [&] { return !g->IsActive(); });
        EXPECT_NEAR(t, c.seconds, 0.1f) << c.what;
        EXPECT_EQ(gBangs.size(), 1u) << c.what;
    }
    gb.pExplosionDesc = savedExplosion;
}

TEST_F(Gunships, AFallEndsOnItsFirstContact) {
    Gunship* g = Make("pos = -50 150 -200\n");
    Send(g, PROPFLAG_MSG_FUNCTION_ON);
    for (int i = 0; i < 3; i++) {
        Send(g, 2);
    }
    const float t = Play(g, 12.0f, [&] { return !g->IsActive(); });
    EXPECT_LT(t, 3.0f) << "down on the floor";
    EXPECT_LT(PXMath_GetSmallestAngle(0.0f, g->movement.rotation.x), -0.2f) << "pitching as it fell";
}

TEST_F(Gunships, APlacementsOnDeathListIsReportedUnsent) {
    const struct {
        const char* placement;
        bool bWarned;
    } cases[] = {
        {"pos = 0 3000 0\n", false},
        {"pos = 0 3000 0\nOnDeath {\n event {\n  message = FunctionOn\n  targetID = 3\n }\n}\n", true},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        Make(c.placement);
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find("\"OnDeath\" is not sent") != std::string::npos, c.bWarned) << out;
    }
}

} // namespace
