// Boarding and leaving with the real hero: the hero rig's course, a hero
// standing on it and a plain mech parked 150 north of him.
#include "game/hero/ZuBodyRig.h"

#include <algorithm>

#include "engine/core/scene/SceneFixture.h"
#include "game/actors/CharacterPlacement.h"
#include "game/hero/HeroInterface.h"
#include "game/hero/HeroNeighbours.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/messages/GameMessages.h"
#include "game/mech/Radizu.h"

namespace {

typedef PXPropExCreationRow<RadizuDescriptor, Radizu> MechRow;

// A global, because SetHero is a plain function pointer: the lambda put there cannot capture
// anything.
QEProp* gCritterHero = nullptr;

class RadizuBoarding : public ZuBodyWorld {
protected:
    void SetUp() override {
        // A wall across the course at z = 30, between the hero's two spots.
        std::vector<SoupTri> tris;
        // The wall faces the hero's side and is only stored here. It stands between hero and mech
        // just in the test that loads it with ManagerOf.
        Quad(&tris, V(2850, 0, 30), V(3150, 0, 30), V(3150, 500, 30), V(2850, 500, 30), V(0, 0, -1), COURSE_PLAIN);
        AddCgr("wall_all", tris, 100);
        ZuBodyWorld::SetUp();
        savedFrame = gb.savedFrameTime;
        gb.savedFrameTime = gUpdateTimeDelta;
        mechIni.Load("[mech]\n");
        type = (RadizuDescriptor*)CharacterType_Load(&mechIni, MechRow::CreateDescriptor, "[mech]\n");
        mech = (Radizu*)MechRow::CreateProp(type);
        // This is also the spot a respawning mech returns to, so the respawn test expects z = 100
        // again.
        CharacterPlacement_Load(mech, type, "pos = 3000 0 100\n");
        mech->flags |= PROPFLAG_UPDATING | PROPFLAG_ENABLED;
        savedCritters = gHeroCritters;
        gCritterHero = nullptr;
        gHeroCritters.SetHero = [](QEProp* hero) { gCritterHero = hero; };
    }
    void TearDown() override {
        // Null when a test has already deleted the mech. Otherwise it goes before its type, which
        // it was created from.
        if (mech) {
            mech->Deinit();
            mech->~Radizu();
            ::operator delete((void*)mech);
        }
        type->Deinit();
        delete type;
        gHeroCritters = savedCritters;
        gb.savedFrameTime = savedFrame;
        ZuBodyWorld::TearDown();
    }
    // A hero on foot standing at the spot, the game's current hero.
    Zu* HeroAt(const QEVector3& at) {
        Zu* z = Stand(at);
        z->bSpawning = 0; // standing, not coming into the level
        gb.pHero = z;
        gb.pHeroInterface = z->GetInterface();
        controller.prop = z;
        controller.input = &pad;
        return z;
    }
    bool PressAction() {
        // Action counts as a press through the change from 0 in the last frame to 1 in this one.
        // Call mech->Update() first, since that is what notes whether the hero is near.
        pad.prevControls[ZU_ACTION] = 0.0f;
        pad.controls[ZU_ACTION] = 1.0f;
        return mech->HandleInputMessage(&controller);
    }

    float savedFrame = 0.0f;
    HeroCritterNeighbour savedCritters = {};
    CompiledIni mechIni;
    RadizuDescriptor* type = nullptr;
    Radizu* mech = nullptr;
    InputController controller;
};

} // namespace

TEST_F(RadizuBoarding, TheEntryMarkerShowsWithin200AndGoesAt200) {
    Zu* z = HeroAt(V(3000, 0, -99));
    mech->Update();
    EXPECT_TRUE(mech->bHeroNear); // 199 away
    z->SetPos(V(3000, 0, -100));
    mech->Update();
    EXPECT_FALSE(mech->bHeroNear); // 200 away
}

TEST_F(RadizuBoarding, ActionThroughTheWallDoesNotBoard) {
    ManagerOf({"wall"});
    // At 150 from the mech the hero is well within the 200, so the wall alone refuses him.
    HeroAt(V(3000, 0, -50));
    mech->Update();
    ASSERT_TRUE(mech->bHeroNear);
    EXPECT_FALSE(PressAction());
    EXPECT_EQ(mech->GetState(), Radizu::STATE_SLEEP);
    EXPECT_EQ(mech->GetDriver(), nullptr);
}

TEST_F(RadizuBoarding, ActionWithAClearLineBoardsAndFunctionOffPutsTheHeroBack) {
    Zu* z = HeroAt(V(3000, 0, -50));
    z->SetLastSafePos(V(2900, 0, -100));
    mech->Update();
    ASSERT_TRUE(PressAction());
    EXPECT_EQ(mech->GetState(), Radizu::STATE_START);
    EXPECT_EQ(mech->GetDriver(), z);
    EXPECT_TRUE(mech->IsBoarded());
    ASSERT_NE(gb.pHeroInterface, nullptr);
    EXPECT_EQ(gb.pHeroInterface->GetHeroType(), 1);
    EXPECT_EQ((void*)z->GetPowerRadizu(), (void*)mech); // the hero heard 226
    // This points into the mech itself, so it is valid only as long as the mech lives.
    EXPECT_EQ(gb.pZuBodyPos, &mech->collideCentre);
    EXPECT_EQ(gCritterHero, mech);
    // Control changes hands as a pair: one controller goes active as the other goes quiet, and the
    // mech reads the hero's own input. Leaving swaps them back.
    EXPECT_EQ(mech->inputController.bActive, 1);
    EXPECT_EQ(z->inputController.bActive, 0);
    EXPECT_EQ(mech->GetInput(), z->GetInput());

    QEMessage off;
    off.id = PROPFLAG_MSG_FUNCTION_OFF;
    // Switching off lets the rider out at once, without passing through Finish. The mech ends
    // disabled in Idle, whereas leaving through Finish ends in Sleep.
    mech->Message(&off);
    EXPECT_FALSE(mech->IsBoarded());
    EXPECT_EQ(mech->GetDriver(), nullptr);
    EXPECT_EQ(mech->GetState(), Radizu::STATE_IDLE);
    EXPECT_TRUE(mech->groupMask & QEPROP_DISABLED); // the mech is switched off
    EXPECT_EQ(z->GetPowerRadizu(), nullptr);      // the hero heard 227
    EXPECT_EQ(gCritterHero, z);
    ASSERT_NE(gb.pHeroInterface, nullptr);
    EXPECT_EQ(gb.pHeroInterface->GetHeroType(), 0);
    EXPECT_EQ(z->inputController.bActive, 1);
    EXPECT_EQ(mech->inputController.bActive, 0);
}

TEST_F(RadizuBoarding, AMechDeletedWhileBoardedHandsTheHeroBack) {
    Zu* z = HeroAt(V(3000, 0, -50));
    mech->Update();
    ASSERT_TRUE(PressAction());
    // The game's hero pointer now leads into the mech, so Deinit has to hand it back to the hero
    // before the memory goes.
    ASSERT_EQ(gb.pHeroInterface, mech->GetHeroInterface());
    mech->Deinit();
    mech->~Radizu();
    ::operator delete((void*)mech);
    // Tells TearDown that the mech is gone already.
    mech = nullptr;
    ASSERT_NE(gb.pHeroInterface, nullptr);
    EXPECT_EQ(gb.pHeroInterface->GetProp(), z);
    EXPECT_EQ(z->GetPowerRadizu(), nullptr);
}

TEST_F(RadizuBoarding, LeavingThroughFinishThrowsTheHeroUpOutOfTheSeat) {
    Zu* z = HeroAt(V(3000, 0, -50));
    mech->Update();
    ASSERT_TRUE(PressAction());
    // Start may take a few updates to reach Idle. The limit keeps a mech stuck in Start from
    // looping forever, and the check below then reports it.
    for (int i = 0; i < 3 && mech->GetState() != Radizu::STATE_IDLE; i++) {
        mech->Update();
    }
    ASSERT_EQ(mech->GetState(), Radizu::STATE_IDLE);
    mech->health = 0.0f; // "bCanExitFromRadizu" is on by default
    mech->Update();
    EXPECT_EQ(mech->GetState(), Radizu::STATE_FINISH);
    mech->Update(); // the plain mech has no leaving clip: finished at once
    EXPECT_EQ(mech->GetState(), Radizu::STATE_SLEEP);
    EXPECT_FALSE(mech->IsBoarded());
    EXPECT_EQ(z->GetPowerRadizu(), nullptr);
    ASSERT_NE(gb.pHeroInterface, nullptr);
    EXPECT_EQ(gb.pHeroInterface->GetHeroType(), 0);
    EXPECT_EQ(z->GetMedium(), (int)Zu::MEDIUM_AIR);
}

TEST_F(RadizuBoarding, TheHerosSafePlaceFollowsTheMechIn40And90UnitSteps) {
    Zu* z = HeroAt(V(3000, 0, -50));
    z->SetLastSafePos(V(3000, 0, 100));
    mech->Update();
    ASSERT_TRUE(PressAction());
    mech->SetState(Radizu::STATE_IDLE, true);
    struct Step {
        float z;
        bool bCandidate;
        float safeZ;
    };
    // From the last safe place at z = 100: a candidate once past 40, kept
    // until the mech is 90 past it.
    const Step steps[] = {{130.0f, false, 100.0f}, {150.0f, true, 100.0f}, {230.0f, true, 100.0f},
                          {235.0f, true, 100.0f}, {241.0f, false, 150.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.z);
        mech->TeleportPos(V(3000, 0, s.z), nullptr);
        // UpdateMovement finds the floor that UpdateZuPosition then judges, so the order matters.
        mech->UpdateMovement();
        ASSERT_TRUE(mech->collision.HasHitFloor());
        mech->UpdateZuPosition();
        EXPECT_EQ(mech->bSafeCandidate, s.bCandidate);
        EXPECT_NEAR(z->GetLastSafePos().z, s.safeZ, 1.0f);
    }
    // A floor of any of the flags 0x10000103 gives no candidate.
    mech->TeleportPos(V(3000, 0, 50), nullptr);
    mech->UpdateMovement();
    // The flag goes onto the last floor result after the movement has filled it in. The mech is
    // 100 from the safe place at 150, far enough for a candidate, so only the floor can rule it
    // out.
    mech->collision.floor.results[mech->collision.floor.count - 1].collisionFlags |= 0x100;
    mech->UpdateZuPosition();
    EXPECT_FALSE(mech->bSafeCandidate);
}

TEST_F(RadizuBoarding, AMechThatCannotBeLeftDiesAndRespawnsWithItsRiderInside) {
    struct OpenMask : ScreenMask {
        void Update() override {}
        void Draw() override {}
        void SetState(int s, bool) override { asked.push_back(s); }
        // Always idle, so the respawn does not wait for a closing animation and each update below
        // moves the mech one state on.
        int GetState() override { return NONE; }
        std::vector<int> asked;
    } mask;
    // What the rider tells the level.
    struct Heard : TestScene {
        void SendMessage(QEMessage* m, u32, bool, QEVector3*, float, bool) override { ids.push_back(m->id); }
        ~Heard() { Deinit(); } // also when an assertion ends the test early
        std::vector<int> ids;
    } scene;
    QESceneManagerInit init = {};
    scene.Init(&init);
    ScreenMask* savedMask = gb.pScreenMask;
    gb.pScreenMask = &mask;
    Zu* z = HeroAt(V(3000, 0, -50));
    mech->Update();
    ASSERT_TRUE(PressAction());
    mech->SetState(Radizu::STATE_IDLE, true);
    // With leaving forbidden, zero health leads to Death and not to Finish.
    mech->bCanExitFromRadizu = false;
    // Away from the placement in x and z, so that the return to it can be seen.
    mech->TeleportPos(V(3100, 0, 200), nullptr);
    mech->health = 0.0f;
    mech->Update(); // Idle's transition: Death
    EXPECT_EQ(mech->GetState(), Radizu::STATE_DEATH);
    mech->Update(); // Respawn, the mask asked to close
    EXPECT_EQ(mech->GetState(), Radizu::STATE_RESPAWN);
    mech->Update(); // the mask is idle: back at the placement, started afresh
    EXPECT_EQ(mech->GetState(), Radizu::STATE_START);
    EXPECT_TRUE(mech->bQuickStart);
    EXPECT_NEAR(mech->GetPos().z, 100.0f, 1.0f);
    EXPECT_EQ(mech->health, 1.0f);
    EXPECT_TRUE(mech->IsBoarded());
    EXPECT_EQ(mech->GetDriver(), z);
    EXPECT_EQ((void*)z->GetPowerRadizu(), (void*)mech);
    EXPECT_EQ(mask.asked, (std::vector<int>{ScreenMask::CLOSING, ScreenMask::OPENING}));
    const int kRespawned = 84; // the rider's word that it is back
    EXPECT_EQ(std::count(scene.ids.begin(), scene.ids.end(), (int)MSG_HERO_DEATH), 1);
    EXPECT_EQ(std::count(scene.ids.begin(), scene.ids.end(), kRespawned), 1);
    const auto died = std::find(scene.ids.begin(), scene.ids.end(), (int)MSG_HERO_DEATH);
    // Both ids were counted once above, so both searches find something and the comparison really
    // is death before respawn.
    EXPECT_LT(died - scene.ids.begin(),
              std::find(scene.ids.begin(), scene.ids.end(), kRespawned) - scene.ids.begin());
    gb.pScreenMask = savedMask;
}
