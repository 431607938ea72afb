// The dogfight (level "DemoDogfight"): at the level start the minigame
// hides the hero and puts the player's plane and five drones on the six
// start points; a pad script then loops, rolls, banks right, boosts and
// flies straight out of the box, where the plane S-turns, turns back and
// flies in again. The plane's states are traced. Then the player fires,
// drops a bomb, shoots the shield pick-up and shoots down a drone head-on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "DemoLevelRun.h"
#include "game/craft/plane/FighterMinigame.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/menus/frontend/FrontEnd.h"
#include "framework/particles/PXParticleEffects.h"
#include "framework/particles/PXParticleSystem.h"
#include "game/props/base/PropMessages.h"
#include "game/camera/PXCamera.h"
#include "platform/gx.h"
#include "support/Golden.h"

namespace {

class DemoDogfightRun : public DemoHeroRun {
protected:
    void SetUp() override {
        savedLevelName = pStartLevelName;
        pStartLevelName = "DemoDogfight";
        DemoHeroRun::SetUp();
        stick.Init(INPUT_PAD0);
        gb.inputs.pPlaneInputs[0] = &stick;
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartLevelName = savedLevelName;
    }
    // Frames until the battle runs; null when it does not.
    FighterMinigame* Battle() {
        for (int i = 0; i < 120 && !(FighterMinigame_FromProp(gb.pMinigame) &&
                                     FighterMinigame_FromProp(gb.pMinigame)->IsActive());
             i++) {
            Frame();
        }
        FighterMinigame* m = FighterMinigame_FromProp(gb.pMinigame);
        return m && m->IsActive() ? m : nullptr;
    }
    // Frames with the plane's pad; each state entered is added to states.
    void Fly(FighterPlane* p, int frames) {
        for (int i = 0; i < frames; i++) {
            Frame();
            for (int c = 0; c < PXINPUT_CONTROLS; c++) {
                stick.prevControls[c] = stick.controls[c];
            }
            const char s = (char)('a' + p->GetState());
            if (states.empty() || states.back() != s) {
                states += s;
            }
        }
    }
    // The level up and its battle running: the player's plane, or null.
    FighterPlane* Player() {
        if (!RunUntilReady()) {
            return nullptr;
        }
        battle = Battle();
        return battle ? battle->GetPlane(0) : nullptr;
    }
    // A drone put head-on ahead of p, flying straight with one point of
    // health left, and p firing its guns (not a pick-up's lasers or
    // missiles) until the drone goes down or 60 frames pass; the drone.
    FighterPlane* ShootDownHeadOn(FighterPlane* p) {
        FighterPlane* drone = battle->GetPlane(1);
        if (!drone) {
            return nullptr;
        }
        p->Teleport(QEVector(0.0f, 2000.0f, 2000.0f), QEVector(0.0f, 0.0f, 0.0f), false);
        drone->Teleport(QEVector(0.0f, 2000.0f, -2000.0f), QEVector(0.0f, 3.14159265f, 0.0f), false);
        drone->health = 1.0f;
        drone->SetState(FighterPlane::STATE_NO_INPUT); // no evading
        p->pickup.turboTime = 0.0f;
        p->pickup.missileCount = 0;
        stick.controls[FighterPlane::CONTROL_FIRE] = 1.0f;
        for (int i = 0; i < 60 && drone->GetState() != FighterPlane::STATE_DIEING; i++) {
            Fly(p, 1);
        }
        stick.controls[FighterPlane::CONTROL_FIRE] = 0.0f;
        return drone;
    }
    void Tap(FighterPlane* p, int control) {
        stick.controls[control] = 1.0f;
        Fly(p, 1);
        stick.controls[control] = 0.0f;
    }

    const char* savedLevelName = nullptr;
    PXInput stick;
    FighterMinigame* battle = nullptr;
    std::string states; // 'a' + state, once per change
};

TEST_F(DemoDogfightRun, TheScriptBanksBoostsLoopsRollsAndTurnsBackAtTheBox) {
    FighterPlane* p = Player();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(battle->planeCount, 6);
    EXPECT_EQ(p->pInput, &stick);
    std::set<std::pair<int, int>> starts;
    for (int i = 0; i < 6; i++) {
        ASSERT_NE(battle->GetPlane(i), nullptr);
        EXPECT_EQ(battle->GetPlane(i)->GetState(), FighterPlane::STATE_ACTIVE) << i;
        const QEVector3 at = battle->GetPlane(i)->GetPos();
        starts.insert({(int)lroundf(at.x / 500.0f), (int)lroundf(at.z / 500.0f)});
    }
    EXPECT_EQ(starts.size(), 6u) << "one plane a start point";
    EXPECT_TRUE(battle->InPlayArea(p->GetPos()));
    const float height = p->cruiseHeight;

    // The stunt button with the stick centred loops; to a side it rolls.
    Tap(p, FighterPlane::CONTROL_STUNT);
    Fly(p, 90);
    stick.leftStickX = 0.8f;
    Tap(p, FighterPlane::CONTROL_STUNT);
    stick.leftStickX = 0.0f;
    Fly(p, 75);
    ASSERT_EQ(p->GetState(), FighterPlane::STATE_ACTIVE);

    // Stick right: the plane banks and turns to its right (its -X).
    const QEVector3 left = *p->pLocalToWorld->XAxis3();
    stick.leftStickX = 0.8f;
    Fly(p, 45);
    EXPECT_LT(p->roll, -0.5f);
    EXPECT_LT(p->GetDir().Dot(left), -0.3f) << "turned toward the plane's right";
    stick.leftStickX = 0.0f;
    Fly(p, 30);
    EXPECT_NEAR(p->GetPos().y, height, 100.0f) << "the height held through the turn";

    // Boost, held for a second and a half: faster, for power.
    const float power = p->power;
    stick.controls[FighterPlane::CONTROL_BOOST] = 1.0f;
    Fly(p, 45);
    EXPECT_EQ(p->GetState(), FighterPlane::STATE_BOOST);
    EXPECT_GT(p->speed, 1.5f * p->GetDescriptor()->maxSpeed);
    EXPECT_LT(p->power, power);
    stick.controls[FighterPlane::CONTROL_BOOST] = 0.0f;
    Fly(p, 15);
    EXPECT_TRUE(battle->InPlayArea(p->GetPos())) << "the stunts stay in the box";

    // Straight on out of the box: the turn about, the turn back, and in
    // again.
    bool outside = false;
    for (int i = 0; i < 1200 && !(outside && battle->InPlayArea(p->GetPos()) &&
                                  p->GetState() == FighterPlane::STATE_ACTIVE);
         i++) {
        Fly(p, 1);
        outside = outside || !battle->InPlayArea(p->GetPos());
    }
    EXPECT_TRUE(outside);
    EXPECT_TRUE(battle->InPlayArea(p->GetPos())) << "back in the box";
    Fly(p, 30);

    const std::string expect[] = {
        std::string(1, 'a' + FighterPlane::STATE_LTURN), std::string(1, 'a' + FighterPlane::STATE_ROLL),
        std::string(1, 'a' + FighterPlane::STATE_BOOST), std::string(1, 'a' + FighterPlane::STATE_STURN)};
    size_t at = 0;
    for (const std::string& s : expect) {
        at = states.find(s, at);
        EXPECT_NE(at, std::string::npos) << s << " in " << states;
    }
    Golden_ExpectText("demo_dogfight_states.txt", states + "\n", "the player plane's states, 'a' + state");
}

TEST_F(DemoDogfightRun, ThePlayerFiresDropsABombAndShootsAPickUp) {
    FighterPlane* p = Player();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->pBomb, nullptr) << "the type's bomb is made";

    // Fire held: tracers from the two guns in turn, each testing its ray,
    // and spent cases thrown out at each shot.
    const int rays = FighterBullet::rayCount;
    ASSERT_NE(p->pShellEmitter, nullptr) << "the type's shell-case emitter";
    PXParticleSystem* cases = p->pShellEmitter->GetSystem();
    ASSERT_NE(cases, nullptr);
    const int casesBefore = cases->particleCount;
    std::set<int> guns;
    stick.controls[FighterPlane::CONTROL_FIRE] = 1.0f;
    for (int i = 0; i < 20; i++) {
        Fly(p, 1);
        guns.insert(p->gunIndex);
    }
    stick.controls[FighterPlane::CONTROL_FIRE] = 0.0f;
    EXPECT_EQ(guns.size(), 2u);
    EXPECT_GT(FighterBullet::rayCount, rays);
    EXPECT_GE(cases->particleCount, casesBefore + 4) << "two cases a shot";

    // The bomb falls onto the reticule, goes off and re-arms the plane.
    Tap(p, FighterPlane::CONTROL_BOMB);
    EXPECT_FALSE(p->bBombArmed);
    for (int i = 0; i < 600 && !p->bBombArmed; i++) {
        Fly(p, 1);
    }
    EXPECT_TRUE(p->bBombArmed) << "the bomb went off";
    // The camera eases back from the bomb's view (it outlives the level).
    Fly(p, 240);

    // The shield pick-up shot: the player's bullet collects it.
    p->Teleport(QEVector(1650.0f, 2000.0f, 4598.0f), QEVector(0.0f, 0.0f, 0.0f), false);
    stick.controls[FighterPlane::CONTROL_FIRE] = 1.0f;
    for (int i = 0; i < 90 && !(p->pickup.shieldTime > 0.0f); i++) {
        Fly(p, 1);
    }
    stick.controls[FighterPlane::CONTROL_FIRE] = 0.0f;
    EXPECT_GT(p->pickup.shieldTime, 0.0f) << "the shield pick-up was collected";

    // Head-on: the player's tracers leave its own plane and the kill is the
    // player's.
    const int kills = p->GetKillCount();
    FighterPlane* drone = ShootDownHeadOn(p);
    ASSERT_NE(drone, nullptr);
    EXPECT_EQ(drone->GetState(), FighterPlane::STATE_DIEING);
    EXPECT_EQ(p->GetKillCount(), kills + 1);
}

// The tenth kill ends the battle: the score is kept, the screen closes, and
// the front end is asked for the battle's results.
TEST_F(DemoDogfightRun, TheTenthKillEndsTheBattleWithItsResults) {
    FighterPlane* p = Player();
    ASSERT_NE(p, nullptr);
    p->kills = battle->countGoal - 1;
    ASSERT_NE(ShootDownHeadOn(p), nullptr);
    ASSERT_EQ(p->GetKillCount(), 10);
    Fly(p, 1);
    EXPECT_EQ(gb.battleScore[0], 10);
    EXPECT_EQ(battle->pendingResult, FighterMinigame::RESULT_SUCCESS) << "behind the closing screen";
    for (int i = 0; i < 240 && battle->IsActive(); i++) {
        Fly(p, 1);
    }
    EXPECT_FALSE(battle->IsActive());
    EXPECT_EQ(FrontEnd_GetLoadingState(), FRONTEND_DADADA_RESULTS);
}

// Hit after hit the player's plane smokes thinly below three quarters of
// its health, thickly below half and burns below a quarter: its type's
// three emitters answer the six messages it sends itself.
TEST_F(DemoDogfightRun, AHurtPlaneSmokesThenBurns) {
    FighterPlane* p = Player();
    ASSERT_NE(p, nullptr);
    const char* const names[] = {"smokeThin", "smokeThick", "flames"};
    PXParticleEmitter* emitters[3] = {};
    for (int i = 0; i < 3; i++) {
        PXProperty* found = p->GetDescriptor()->propertySet.Find(names[i]);
        ASSERT_NE(found, nullptr) << names[i];
        PropertyContextHelper current(p);
        emitters[i] = ((PXParticleEmitterProperty*)found)->GetEmitter();
        EXPECT_FALSE(emitters[i]->bActive) << names[i] << " on a whole plane";
    }
    const struct {
        int hits; // of 12
        bool thin, thick, flames;
    } steps[] = {{2, false, false, false}, {3, true, false, false}, {6, true, true, false}, {9, true, true, true}};
    int taken = 0;
    for (const auto& step : steps) {
        for (; taken < step.hits; taken++) {
            p->pickup.shieldTime = 0.0f; // the short shield after a hit
            QECollisionResult at;
            at.Init();
            at.pos = p->GetPos();
            HitByProjectileMessage hit;
            hit.pProjectile = battle->GetPlane(1);
            hit.pResult = &at;
            hit.bOwnedByHero = 0;
            hit.bFlag = 0;
            hit.value = 1.0f;
            hit.trailing = 1; // a drone's
            p->Message(&hit);
        }
        Fly(p, 1);
        EXPECT_EQ(emitters[0]->bActive, step.thin) << taken << " hits";
        EXPECT_EQ(emitters[1]->bActive, step.thick) << taken << " hits";
        EXPECT_EQ(emitters[2]->bActive, step.flames) << taken << " hits";
    }
}

// As the player sees it from the plane's own camera: the two crosshair
// sprites ahead of the nose and the yellow bomb reticule on the ground.
TEST_F(DemoDogfightRun, ThePlayersViewShowsTheCrosshairsAndTheBombReticule) {
    FighterPlane* p = Player();
    ASSERT_NE(p, nullptr);
    Fly(p, 60);
    ASSERT_EQ(p->GetState(), FighterPlane::STATE_ACTIVE);
    DemoPicture_Clear();
    DemoGame_DrawLevel();
    GXDrawDone();
    int yellow = 0;
    for (int y = 0; y < 448; y++) {
        for (int x = 0; x < 512; x++) {
            u32 c = 0;
            GXPeekARGB((u16)x, (u16)y, &c);
            const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            yellow += r > 150 && g > 150 && b < 80;
        }
    }
    EXPECT_GT(yellow, 20) << "the reticule drawn";
    Golden_ExpectEfbPicture("demo_dogfight_reticule.png");
}

} // namespace
