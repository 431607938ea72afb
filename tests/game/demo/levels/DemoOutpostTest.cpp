// The arena's outpost (level Demo02's outpost chunk, as "chunk=outpost"
// starts it) as the game runs it: the two groups of soldiers trade glowing
// shots and strafe between volleys, the buried zombie rises through the pot
// over it once the hero is away from it, and by the tree the drop bear
// drops onto the hero's head until the stick is turned round fast. Every
// frame's states are traced, and the fire fight is pictured as the player
// sees it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "game/enemies/base/Enemies.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "framework/input/PXInput.h"
#include "game/enemies/land/DropBear.h"
#include "game/enemies/troopers/WeaponShooter.h"
#include "game/enemies/troopers/ZombieFrill.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/breakables/Shatterable.h"
#include "support/Golden.h"
#include "support/TestLimits.h"

namespace {

class DemoOutpostRun : public DemoHeroRun {
protected:
    // The arena as "level=Demo02" starts it, with the enemies' services as
    // the game installs them at start-up (the attack manager's view of an
    // enemy, the shooters' hand-back and frame).
    void SetUp() override {
        savedLevelName = pStartLevelName;
        pStartLevelName = "Demo02";
        savedAttackers = gAttackerServices;
        savedEnemies = gEnemyServices;
        savedProps = gPropServices;
        Enemies_Install();
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        PXInput::pCurrentInput = savedInput;
        DemoHeroRun::TearDown();
        gPropServices = savedProps;
        gEnemyServices = savedEnemies;
        gAttackerServices = savedAttackers;
        pStartLevelName = savedLevelName;
    }
    bool RunUntilOutpostReady() {
        if (!StreamInBeside("traps", "outpost")) {
            return false;
        }
        TeleportHero(kStart, 3.14159f, 30);
        return true;
    }
    template <class T> std::vector<T*> All(const char* type) { return DemoChunkPropsAs<T>("outpost", type); }
    static int ShotsInFlight(WeaponShooterBox* box) {
        int n = 0;
        for (int i = 0; i < box->shooterCount; i++) {
            if (WeaponShooter* s = box->GetShooter(i)) {
                for (const WeaponShooterProjectile& p : s->projectiles) {
                    n += p.bActive;
                }
            }
        }
        return n;
    }
    static std::string States(WeaponShooterBox* box) {
        std::string s;
        for (int i = 0; i < box->shooterCount; i++) {
            WeaponShooter* w = box->GetShooter(i);
            s += w ? (char)('0' + w->GetState()) : '-';
        }
        return s;
    }

    const char* savedLevelName = nullptr;
    AttackerServices savedAttackers = {};
    EnemyServices savedEnemies = {};
    PropServices savedProps = {};
    PXInput* savedInput = PXInput::pCurrentInput;
    // The hero's start in the outpost's south, facing north between the groups.
    const QEVector3 kStart = QEVector(-2900.0f, 100.0f, -7300.0f);
};

TEST_F(DemoOutpostRun, TheGroupsTradeShotsTheZombieRisesThroughThePotAndTheBearDropsOnTheHero) {
    ASSERT_TRUE(RunUntilOutpostReady());
    std::vector<WeaponShooterBox*> west = All<WeaponShooterBox>("DemoShooterBoxZombies");
    std::vector<WeaponShooterBox*> east = All<WeaponShooterBox>("DemoShooterBox");
    std::vector<ZombieFrillPool*> pools = All<ZombieFrillPool>("ZombieFrillPool");
    std::vector<ZombieFrill*> buried = All<ZombieFrill>("ZombieFrill");
    std::vector<Shatterable*> pots = All<Shatterable>("DemoPot");
    std::vector<DropBear*> bears = All<DropBear>("DropBear");
    ASSERT_EQ(west.size(), 1u);
    ASSERT_EQ(east.size(), 1u);
    ASSERT_EQ(pools.size(), 1u);
    // The pool's two and the one under the pot.
    ASSERT_EQ(buried.size(), 3u);
    ASSERT_EQ(pots.size(), 1u);
    ASSERT_EQ(bears.size(), 1u);
    ZombieFrill* zombie = nullptr;
    for (ZombieFrill* z : buried) {
        zombie = z->id == 1704 ? z : zombie;
    }
    ASSERT_NE(zombie, nullptr);
    Shatterable* pot = pots[0];
    DropBear* bear = bears[0];
    // What the data gives them: four soldiers a box with the stun gun's
    // muzzle and the shooter's clips, the shot model, the pool's two
    // zombies, the bear's nine clips.
    for (WeaponShooterBox* b : {west[0], east[0]}) {
        ASSERT_EQ(b->shooterCount, 4);
        EXPECT_NE(b->GetDescriptor()->projectileModel, nullptr) << "DemoShot";
        for (int i = 0; i < 4; i++) {
            WeaponShooter* s = b->GetShooter(i);
            ASSERT_NE(s, nullptr);
            EXPECT_GE(s->GetDescriptor()->muzzle, 0) << "r_taser";
            for (QEAnim* a : s->GetDescriptor()->anims) {
                EXPECT_NE(a, nullptr);
            }
        }
    }
    EXPECT_EQ(west[0]->GetZombieFrillPool(), pools[0]);
    EXPECT_EQ(pools[0]->creator.GetPropCount(), 2);
    for (QEAnim* a : bear->GetDescriptor()->anims) {
        EXPECT_NE(a, nullptr);
    }
    // The buried one rises as soon as it senses the hero, before he is sent in.
    EXPECT_TRUE(zombie->bOutOfGround);
    EXPECT_EQ(bear->mode, DropBear::MODE_TREE);

    // The fire fight from the hero's start, 4 s (2 s under memcheck).
    DemoTrace trace;
    int mostShots = 0;
    bool bStrafed = false;
    const int fight = Test_UnderMemcheck() ? 60 : 120;
    for (int frame = 0; frame < fight; frame++) {
        Frame();
        const int shots = ShotsInFlight(west[0]) + ShotsInFlight(east[0]);
        mostShots = shots > mostShots ? shots : mostShots;
        const std::string w = States(west[0]), e = States(east[0]);
        bStrafed = bStrafed || (w + e).find('0' + WeaponShooter::Strafe) != std::string::npos;
        char line[160];
        std::snprintf(line, sizeof line, "shots %d west %s east %s zombie %d pot %d bear %d\n", shots, w.c_str(),
                      e.c_str(), zombie->stage, pot->state, bear->mode);
        trace.Add(frame, line);
        if (frame == 50) {
            Frame(true);
            Golden_ExpectEfbPicture("demo_outpost_fight.png");
        }
    }
    EXPECT_GE(mostShots, 2) << "both groups fire";
    EXPECT_TRUE(bStrafed) << "they strafe between volleys";
    // The zombie under its pot has risen (the hero within its alert range
    // but beyond 150) and broken the pot on its way out.
    EXPECT_EQ(zombie->stage, ZombieFrill::UP);
    EXPECT_NE(pot->state, Shatterable::STATE_INTACT);

    // By the tree: the bear drops on the hero's head; turning the stick
    // round frees him and it jumps off.
    TeleportHero(bear->movement.startPosition.ToVector3() + QEVector(0.0f, 100.0f, -200.0f), 0.0f, 0);
    int dropFrame = -1, cuddleFrame = -1, freeFrame = -1;
    PXInput::pCurrentInput = &pad;
    for (int frame = 0; frame < 240 && freeFrame < 0; frame++) {
        if (cuddleFrame >= 0 && frame > cuddleFrame + 15) {
            const float a = 2.0f * 3.14159265f * (float)frame / 6.0f; // 5 turns a second
            pad.leftStickX = std::sin(a);
            pad.leftStickY = std::cos(a);
        }
        Frame();
        if (dropFrame < 0 && bear->mode == DropBear::MODE_DROPPING) {
            dropFrame = frame;
        }
        if (cuddleFrame < 0 && bear->IsCuddling()) {
            cuddleFrame = frame;
        }
        if (cuddleFrame >= 0 && freeFrame < 0 && !bear->IsCuddling()) {
            freeFrame = frame;
        }
        char line[96];
        std::snprintf(line, sizeof line, "bear %d state %d sub %d rate %.2f\n", bear->mode, bear->GetState(),
                      bear->GetLandSubState(), bear->wiggleRate);
        trace.Add(fight + frame, line);
    }
    pad.leftStickX = pad.leftStickY = 0.0f;
    PXInput::pCurrentInput = savedInput;
    ASSERT_GE(dropFrame, 0) << "it dropped";
    ASSERT_GT(cuddleFrame, dropFrame) << "onto his head";
    ASSERT_GT(freeFrame, cuddleFrame + 15) << "the stick freed him";
    EXPECT_EQ(bear->GetLandSubState(), DropBear::Attack_JumpOff);
    if (!Test_UnderMemcheck()) {
        Golden_ExpectText("demo_outpost_play.txt", trace.text, "the outpost's states");
    }
}

} // namespace
