// The ice bomb (blows ignored, "FunctionOn" hiding and "Enable" starting,
// 114 frames of shrinking, the strict reach) and the ice wall (a short
// burst regrown in 6 s, flame and liquid fire adding up, type 7 by its
// type, satellite strikes, OnExtinguish once as the fade ends, fading in).
#include <gtest/gtest.h>

#include "IceWorld.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"
#include "game/traversal/ice/IceWall.h"

namespace {

const u32 kShown = PROPFLAG_UPDATING | PROPFLAG_VISIBLE | PROPFLAG_COLLIDE_ON;

class IceBombTest : public IceWorld {
protected:
    void SetUp() override {
        IceWorld::SetUp();
        StartScene();
        LoadChunk("[IceBomb] {\n pos = 0 0 -200\n}\n");
        bomb = Get<IceBomb>("IceBomb");
        ASSERT_NE(bomb, nullptr);
    }
    IceBomb* bomb = nullptr;
};

TEST_F(IceBombTest, HiddenUntilEnabledAndUnbrokenByBlows) {
    EXPECT_EQ(bomb->flags & kShown, 0u);
    bomb->SimpleMessage(268); // "FunctionOn"
    EXPECT_EQ(bomb->flags & kShown, 0u) << "FunctionOn hides";
    bomb->SimpleMessage(PROPFLAG_MSG_ENABLE);
    ASSERT_NE(bomb->flags & kShown, 0u) << "Enable starts it";
    for (int id : {2, 137, 157, 271}) {
        bomb->SimpleMessage(id);
        EXPECT_EQ(bomb->state, Shatterable::STATE_INTACT) << id;
        EXPECT_NE(bomb->flags & kShown, 0u) << id;
    }
    // A frame to start, then 114 of shrinking by 0.98 to a tenth.
    int frames = 0;
    while ((bomb->flags & kShown) && frames < 400) {
        Frames(bomb, 1);
        frames++;
    }
    EXPECT_EQ(frames, 1 + 114);
    EXPECT_EQ(bomb->bombState, IceBomb::STATE_IDLE);
}

TEST_F(IceBombTest, SignalsTargetsStrictlyWithinItsReach) {
    HostProp inside(PROP_RaceVehicle), edge(PROP_RaceVehicle);
    inside.matrix.SetTranslation(QEVector(49.9f, 0.0f, -200.0f));
    edge.matrix.SetTranslation(QEVector(50.0f, 0.0f, -200.0f));
    QEProp* list[] = {&inside, &edge};
    bomb->SetTargetList(list, 2);
    bomb->SimpleMessage(PROPFLAG_MSG_ENABLE);
    // Scaled so that the first shrink leaves exactly half size: a reach of 50.
    Matrix* m = bomb->pLocalToWorld;
    const QEVector3 at = *m->Translation3();
    m->SetIdentity();
    m->m[0] = m->m[5] = m->m[10] = 0.5102040767669678f;
    m->SetTranslation(at);
    Frames(bomb, 2);
    EXPECT_EQ(inside.Count(IceBomb::MSG_TARGET), 1);
    EXPECT_EQ(edge.Count(IceBomb::MSG_TARGET), 0) << "exactly at the reach";
    bomb->SetTargetList(nullptr, 5);
    Frames(bomb, 1); // no list: it only shrinks
    EXPECT_EQ(inside.Count(IceBomb::MSG_TARGET), 1);
}

class IceWallTest : public IceWorld {
protected:
    void SetUp() override {
        IceWorld::SetUp();
        StartScene("[GravWall]\nalias = CLS_IceWall\nModel = Wall\nRadizuPunchFlags = GravGrenade\n"
                   "[ColdWall]\nalias = CLS_IceWall\nModel = Wall\nbIgnoreExplosion = 1\n");
        LoadChunk("[IceWall] {\n pos = 0 0 -200\n}\n[GravWall] {\n pos = 0 0 -400\n}\n"
                  "[ColdWall] {\n pos = 0 0 -600\n}\n");
        wall = Get<IceWall>("IceWall");
        grav = Get<IceWall>("GravWall");
        cold = Get<IceWall>("ColdWall");
        ASSERT_TRUE(wall && grav && cold);
    }
    void Punch(IceWall* w, int type) {
        RadizuPunchMsg punch;
        punch.weaponType = type;
        w->Message(&punch);
    }
    // Frames of heat: a flame punch and/or liquid fire in each.
    void Heat(IceWall* w, int frames, bool bFlame, bool bFire) {
        for (int i = 0; i < frames; i++) {
            if (bFlame) {
                Punch(w, IceWall::PUNCH_FLAME);
            }
            if (bFire) {
                w->SimpleMessage(MSG_FIRE);
            }
            Frames(w, 1);
        }
    }
    IceWall* wall = nullptr;
    IceWall* grav = nullptr;
    IceWall* cold = nullptr; // a type that explosions leave alone
};

TEST_F(IceWallTest, AShortBurstDentsAndSixSecondsRegrow) {
    Heat(wall, 50, true, false);
    EXPECT_EQ(wall->meltState, IceWall::MELT_STANDING);
    EXPECT_LT(wall->strength, 0.5f);
    EXPECT_GT(wall->strength, 0.0f);
    Frames(wall, 6 * 60);
    EXPECT_FLOAT_EQ(wall->strength, 1.0f);
}

TEST_F(IceWallTest, FlameAndLiquidFireAddUp) {
    Heat(wall, 36, true, false);
    EXPECT_EQ(wall->meltState, IceWall::MELT_STANDING) << "flame alone: 0.6 s is not enough";
    Frames(wall, 6 * 60);
    Heat(wall, 36, true, true);
    EXPECT_EQ(wall->meltState, IceWall::MELT_CHANGING) << "both together";
}

TEST_F(IceWallTest, OnlyItsTypeLetsTheGravityWeaponShatterItAndSatelliteStrikesDo) {
    Punch(wall, IceWall::PUNCH_GRAVITY);
    EXPECT_EQ(wall->state, Shatterable::STATE_INTACT);
    Punch(grav, IceWall::PUNCH_GRAVITY);
    EXPECT_NE(grav->state, Shatterable::STATE_INTACT);
    // A satellite strike (explosion kind 2) shatters even a type that
    // explosions leave alone; another kind does not.
    ExplodeMsg blast;
    blast.value2 = 1;
    cold->Message(&blast);
    EXPECT_EQ(cold->state, Shatterable::STATE_INTACT);
    blast.value2 = IceWall::EXPLOSION_SATELLITE;
    cold->Message(&blast);
    EXPECT_NE(cold->state, Shatterable::STATE_INTACT);
}

TEST_F(IceWallTest, MeltsAwayOverASecondSendingOnExtinguishOnce) {
    HostProp door(PROP_Prop);
    door.id = 77;
    QESceneManager::PropResolver_Add(&door, "");
    wall->onExtinguish.word0 = 300;
    wall->onExtinguish.word1 = 77;
    wall->SimpleMessage(267); // "FunctionOff"
    int frames = 0;
    while (!wall->IsDisabled() && frames < 200) {
        EXPECT_EQ(door.Count(300), 0) << "frame " << frames;
        Frames(wall, 1);
        frames++;
    }
    EXPECT_NEAR(frames * kDt, 1.0f, 1.5f * kDt);
    EXPECT_EQ(door.Count(300), 1);
    // Activated again, it fades in over a second and stands.
    wall->Enable();
    wall->Activate();
    EXPECT_EQ(wall->meltState, IceWall::MELT_CHANGING);
    Frames(wall, 61);
    EXPECT_EQ(wall->meltState, IceWall::MELT_STANDING);
    EXPECT_FLOAT_EQ(wall->meltTimer, 1.0f);
    EXPECT_EQ(door.Count(300), 1);
}

} // namespace
