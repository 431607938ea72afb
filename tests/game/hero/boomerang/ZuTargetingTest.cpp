// The hero's side of targeted throws: the throw's own sight ray and the
// under-water cone, the hand-off to close combat, the spin and sideways
// throws against a lock-on, the selection wheel's conditions and the
// hero's answer to 221.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BoomerangRig.h"
#include "engine/collision/QECollisionManager.h"
#include "framework/input/InputRegistry.h"
#include "framework/input/PXInput.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroRig.h"
#include "game/hero/boomerang/BoomerangWeapon.h"

namespace {

// A prop standing at a point, with a type and a collision sphere when
// asked.
struct Target {
    Target(u32 mask, const QEVector3& at) {
        desc.Init();
        desc.searchMask = mask;
        prop.pDescriptor = &desc;
        prop.pModel = nullptr; // close combat's announcement reaches QEProp::Message
        prop.groupMask = 1;
        prop.flags = 0;
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        prop.pLocalToWorld = &matrix;
        sphere = at;
    }
    QEPropDescriptor desc;
    QEProp prop;
    Matrix matrix;
    QEVector3 sphere;
    QECollisionInfo info;
};

class ZuTargetingTest : public BoomerangWorld {
protected:
    void SetUp() override {
        AddFile("zuthrow.bad.bni",
                CompileIniText("mesh hero\nskeleton hero\nanim leftThrow\n0-1\nanim rightThrow\n0-1\n"
                               "anim leftThrowRang01\n0-1\nanim rightThrowRang01\n0-1\n"));
        BoomerangWorld::SetUp();
        savedHud = gHudServices;
        savedMode = gb.closeCombat.mode;
        gb.closeCombat.mode = false;
        gHudServices.CollectionScreenActive = nullptr;
    }
    void TearDown() override {
        gb.closeCombat.mode = savedMode;
        gHudServices = savedHud;
        BoomerangWorld::TearDown();
    }
    // A hero holding the kinds, standing at the origin facing -Z; its hands
    // on the rig skeleton's "tip" (left) and "head" (right). With the
    // throw clips the hands play them (and throw on no event); without,
    // they throw at once.
    Zu* Hero(const std::string& rangNames, bool bClips = false) {
        Zu* z = PlaceZu(ZuType((bClips ? "BadFile = zuthrow\n" : "") + std::string("rangNames = ") + rangNames + "\n"));
        z->nodeIndex[Zu::NODE_RANG_L] = 2;
        z->nodeIndex[Zu::NODE_RANG_R] = 1;
        z->abilities |= ZU_ABILITY_THROW | ZU_ABILITY_RANG_SELECT;
        z->bMovementEnabled = 1;
        z->pInput = &pad;
        z->pCamera = &camera;
        z->GetAutoTarget()->Reset(false);
        // As in the hero's frame, its own sphere is out of its queries.
        z->collisionInfo.enabled = 0;
        return z;
    }
    Target* Add(u32 mask, const QEVector3& at, float radius = 0.0f) {
        targets.push_back(std::make_unique<Target>(mask, at));
        Target* t = targets.back().get();
        if (radius > 0.0f) {
            t->info.prop = &t->prop;
            EXPECT_NE(QECollision_GetManager(0)->AddSphere(&t->sphere, radius, 0.0f, QEVector(1, 1, 1, 1),
                                                           QECOLLISION_MODE_STATIC, &t->info, 0),
                      nullptr);
        }
        return t;
    }
    // The auto-target's boomerang target of this frame.
    static void Aim(Zu* z, Target* t) {
        AutoTarget* at = z->GetAutoTarget();
        at->rangCandidates[0].pProp = &t->prop;
        at->rangTargetPos = t->prop.GetPos();
    }
    void Press(int control) {
        pad.prevControls[control] = 0.0f;
        pad.controls[control] = 1.0f;
    }
    void Release(int control) { pad.prevControls[control] = pad.controls[control] = 0.0f; }

    PXInput pad;
    RigCamera camera;
    HudServices savedHud = {};
    bool savedMode = false;
    std::vector<std::unique_ptr<Target>> targets;
};

TEST_F(ZuTargetingTest, TheThrowKeepsOnlyATargetItsHandCanSee) {
    Kinds({{"Rang_Basic", "Model = rang\n"}});
    struct Case {
        const char* what;
        QEVector3 at;
        float radius;
        bool bBlocker; // another prop's sphere on the way
        bool bKept;
    } cases[] = {
        {"in the open, the ray hits it", QEVector(-60, 20, -400), 15.0f, false, true},
        {"the ray reaches it without a hit", QEVector(-90, 20, -100), 0.0f, false, true},
        {"behind the rock", QEVector(40, 15, -400), 15.0f, false, false},
        {"another prop in between", QEVector(-60, 20, -400), 15.0f, true, false},
    };
    for (const Case& c : cases) {
        Zu* z = Hero("Rang_Basic");
        // The hero stands off the rock's line, then the rock hides its
        // target.
        if (c.at.x > 0.0f) {
            z->SetPos(QEVector(40, 0, 0));
        }
        z->GetAutoTarget()->Reset(false);
        Target* t = Add(PROP_Enemy, c.at, c.radius);
        if (c.bBlocker) {
            Add(PROP_Prop, QEVector(-30, 15, -200), 30.0f);
        }
        Aim(z, t);
        Press(ZU_THROW);
        z->UpdateBoomerangs(true);
        BoomerangWeapon* right = z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT);
        EXPECT_EQ(right->GetRang(0)->GetState(), Boomerang::STATE_FIRED) << c.what;
        EXPECT_EQ(right->bHasTarget != 0, c.bKept) << c.what;
        if (c.bKept) {
            EXPECT_FLOAT_EQ(right->targetPos.z, c.at.z) << c.what;
        }
        z->Deinit();
        zus.clear();
    }
}

TEST_F(ZuTargetingTest, UnderWaterATargetFarOffTheFacingIsDropped) {
    Stones({{"RANG_AQUA", RANG_UNDER_WATER | 1}});
    Kinds({{"Rang_Aqua", "Model = rang\n"}});
    Zu* z = Hero("Rang_Aqua");
    // Swimming idle, where throws are allowed (not in the dive).
    QEMessage idle;
    idle.id = ZUSTATE_MSG_UNDER_WATER_IDLE;
    z->stateMachine.Reset(Zu::STATE_UNDER_WATER, &idle);
    BoomerangWeapon* right = z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    const QEVector3 hand = z->pModel->GetNodeWorldPosition(1);
    // 80 degrees off the facing from the hand (dot 0.17): kept; 82 (0.14):
    // dropped. (Near enough for the ray to reach it before the wall.)
    for (float degrees : {80.0f, 82.0f}) {
        const float r = degrees * 3.1415927f / 180.0f;
        Target* t = Add(PROP_Enemy, hand + QEVector(std::sin(r), 0.0f, -std::cos(r)) * 90.0f);
        Aim(z, t);
        Press(ZU_THROW);
        right->bHasTarget = 0;
        z->UpdateBoomerangs(true);
        EXPECT_EQ(right->bHasTarget != 0, degrees < 81.0f) << degrees;
        right->Reset();
        z->rangManager.Reset();
    }
}

TEST_F(ZuTargetingTest, APressByACloseCombatTargetAsksForCloseCombatAndThrowsNothing) {
    Kinds({{"Rang_Basic", "Model = rang\n"}});
    Zu* z = Hero("Rang_Basic");
    ASSERT_TRUE(z->GetDesc()->HasGauntlet()) << "no gauntlet item named";
    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    Target* enemy = Add(PROP_Enemy | 0x800000, QEVector(0, 0, -100));
    BoomerangWeapon* right = z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    // Refused (the hero is in a cutscene): the press is lost.
    z->GetAutoTarget()->pBiteTarget = &enemy->prop;
    z->bInCutscene = 1;
    Press(ZU_THROW);
    z->UpdateBoomerangs(true);
    EXPECT_FALSE(gb.closeCombat.mode);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    EXPECT_EQ(right->GetRang(0)->GetState(), Boomerang::STATE_LOADED) << "the press is lost";
    // Accepted: the CloseCombat state.
    z->bInCutscene = 0;
    z->UpdateBoomerangs(true);
    EXPECT_TRUE(gb.closeCombat.mode);
    EXPECT_EQ(z->GetState(), Zu::STATE_CLOSE_COMBAT);
    EXPECT_EQ(right->GetRang(0)->GetState(), Boomerang::STATE_LOADED);
    // A bite target closed to close combat is thrown at.
    gb.closeCombat.mode = false;
    z->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
    enemy->desc.searchMask = PROP_Enemy;
    z->UpdateBoomerangs(true);
    EXPECT_EQ(right->GetRang(0)->GetState(), Boomerang::STATE_FIRED);
}

TEST_F(ZuTargetingTest, CloseCombatIsRefusedInItsStatesAndInCutscenes) {
    Kinds({{"Rang_Basic", ""}});
    Zu* z = Hero("Rang_Basic");
    struct Case {
        int state;
        bool bCutscene;
        bool bReply;
    } cases[] = {{Zu::STATE_IDLE, false, true},         {Zu::STATE_DEATH, false, false},
                 {Zu::STATE_FIRST_PERSON, false, false}, {Zu::STATE_VEHICLE, false, false},
                 {Zu::STATE_CLIMB, false, false},        {Zu::STATE_LAUNCH, false, false},
                 {Zu::STATE_IDLE, true, false},          {Zu::STATE_JUMP, false, true}};
    for (const Case& c : cases) {
        z->stateMachine.Reset((u32)c.state, nullptr);
        z->bInCutscene = c.bCutscene ? 1 : 0;
        CanEnterCloseCombatMessage ask = {{MSG_CAN_ENTER_CLOSE_COMBAT}, 7};
        z->Message(&ask.base);
        EXPECT_EQ(ask.bReply, c.bReply ? 1 : 0) << c.state << " " << c.bCutscene;
    }
}

TEST_F(ZuTargetingTest, ALockedTargetBehindSpinsAndOneBesideThrowsSideways) {
    Kinds({{"Rang_Basic", ""}});
    Zu* z = Hero("Rang_Basic", true);
    AutoTarget* at = z->GetAutoTarget();
    const QEVector3 ref = at->refPos;
    Target* behind = Add(PROP_Enemy, ref + QEVector(0, 0, 300));
    Target* beside = Add(PROP_Enemy, ref + QEVector(-300, 0, -50));
    Target* ahead = Add(PROP_Enemy, ref + QEVector(0, 0, -300));
    Press(ZU_THROW);
    camera.pLockOn = &behind->prop;
    EXPECT_FALSE(z->CanSpinThrow()) << "the lock-on is not the boomerang target";
    Aim(z, behind);
    EXPECT_TRUE(z->CanSpinThrow());
    z->abilities |= ZU_ABILITY_RANGS_AWAY;
    EXPECT_FALSE(z->CanSpinThrow());
    z->abilities &= ~(u32)ZU_ABILITY_RANGS_AWAY;
    Release(ZU_THROW);
    EXPECT_FALSE(z->CanSpinThrow()) << "only on the press";

    // The right hand throws next; the target on the left (-X) takes its
    // sideways clip, on the right the plain one; ahead changes nothing.
    QEAnim* rightSide = z->GetQEAnim(44);
    QEAnim* rightPlain = z->GetQEAnim(31);
    ASSERT_NE(rightSide, nullptr);
    ASSERT_NE(rightPlain, nullptr);
    ASSERT_EQ(z->rangManager.GetNextSide(), RANG_SIDE_RIGHT);
    camera.pLockOn = &beside->prop;
    Aim(z, beside);
    z->DoDodgySidewaysThrowCode();
    EXPECT_EQ(z->rangManager.GetAnims().pThrowAnim[RANG_SIDE_RIGHT], rightSide);
    camera.pLockOn = &ahead->prop;
    Aim(z, ahead);
    z->DoDodgySidewaysThrowCode();
    EXPECT_EQ(z->rangManager.GetAnims().pThrowAnim[RANG_SIDE_RIGHT], rightSide) << "kept outside the band";
    beside->matrix.SetTranslation(ref + QEVector(300, 0, -50));
    camera.pLockOn = &beside->prop;
    Aim(z, beside);
    z->DoDodgySidewaysThrowCode();
    EXPECT_EQ(z->rangManager.GetAnims().pThrowAnim[RANG_SIDE_RIGHT], rightPlain);
    // The left hand next: its sideways clip for a target on the right.
    z->rangManager.lastSide = RANG_SIDE_RIGHT;
    z->DoDodgySidewaysThrowCode();
    EXPECT_EQ(z->rangManager.GetAnims().pThrowAnim[RANG_SIDE_LEFT], z->GetQEAnim(43));
}

TEST_F(ZuTargetingTest, TheWheelOpensOnThePressWithThreeKindsAndNotWhileSteering) {
    Stones({{"RANG_CONTROL", RANG_CONTROL | 1}});
    Kinds({{"Rang_Basic", ""}, {"Rang_Fire", ""}, {"Rang_Control", ""}});
    InputController controller;
    controller.input = &pad;
    {
        Zu* two = Hero("Rang_Basic Rang_Fire");
        Press(ZU_ACTION);
        EXPECT_TRUE(two->HandleInput(&controller));
        EXPECT_FALSE(two->CanUseBoomerangSelectionScreen()) << "two kinds: no wheel";
        two->Deinit();
        zus.clear();
    }
    Zu* z = Hero("Rang_Basic Rang_Fire Rang_Control");
    Press(ZU_ACTION);
    EXPECT_TRUE(z->HandleInput(&controller));
    EXPECT_TRUE(z->CanUseBoomerangSelectionScreen());
    // Each condition in turn closes it.
    z->bRangSelectBlocked = 1;
    EXPECT_FALSE(z->CanUseBoomerangSelectionScreen());
    z->bRangSelectBlocked = 0;
    z->abilities &= ~(u32)ZU_ABILITY_RANG_SELECT;
    EXPECT_FALSE(z->CanUseBoomerangSelectionScreen());
    z->abilities |= ZU_ABILITY_RANG_SELECT | ZU_ABILITY_RANGS_AWAY;
    EXPECT_FALSE(z->CanUseBoomerangSelectionScreen());
    z->abilities &= ~(u32)ZU_ABILITY_RANGS_AWAY;
    z->bMovementEnabled = 0;
    EXPECT_FALSE(z->CanUseBoomerangSelectionScreen());
    z->bMovementEnabled = 1;
    gHudServices.CollectionScreenActive = [] { return true; };
    EXPECT_FALSE(z->CanUseBoomerangSelectionScreen());
    gHudServices.CollectionScreenActive = nullptr;
    EXPECT_TRUE(z->CanUseBoomerangSelectionScreen());

    // Held: only the frame of the press counts.
    pad.prevControls[ZU_ACTION] = 1.0f;
    EXPECT_FALSE(z->HandleInput(&controller));
    EXPECT_FALSE(z->CanUseBoomerangSelectionScreen());
    // Dying, or a fired "control" kind, leaves the press unread.
    Press(ZU_ACTION);
    z->bDieing = 1;
    EXPECT_FALSE(z->HandleInput(&controller));
    z->bDieing = 0;
    z->rangManager.SetType(2);
    z->UpdateBoomerangs(true);
    ASSERT_EQ(z->rangManager.GetType(), 2u);
    EXPECT_TRUE(z->HandleInput(&controller)) << "a steerable kind in hand";
    z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT)->DoFire();
    z->bRangSelectPressed = 0;
    EXPECT_FALSE(z->HandleInput(&controller)) << "a steerable kind out";
    EXPECT_FALSE(z->bRangSelectPressed);
}

} // namespace

namespace {

TEST_F(ZuTargetingTest, TheHeroAnswersOtherAskersAtItsHead) {
    Kinds({{"Rang_Basic", ""}});
    Zu* z = Hero("Rang_Basic");
    z->nodeIndex[Zu::NODE_HEAD] = 1;
    const QEVector3 head = z->GetHeadPos();
    AutoTarget other;
    for (s32 id : {MSG_TARGET_REQUEST_BITE, MSG_TARGET_REQUEST_RANG}) {
        TargetRequestMsg ask;
        ask.InitRang(&other, nullptr, false);
        ask.id = id;
        z->Message(&ask);
        ASSERT_EQ(ask.answers.GetCount(), 1u) << id;
        EXPECT_EQ(ask.answers.GetItem(0).pProp, z);
        EXPECT_FLOAT_EQ(ask.answers.GetItem(0).pos.y, head.y);
        EXPECT_FLOAT_EQ(ask.answers.GetItem(0).pos2.y, head.y);
        EXPECT_EQ(ask.answers.GetItem(0).flags[2], 0) << "answered as no enemy";
        ask.InitBite(z->GetAutoTarget(), false);
        ask.id = id;
        z->Message(&ask);
        EXPECT_EQ(ask.answers.GetCount(), 0u) << "not to its own auto-target";
    }
    LookRequestMsg look;
    look.Init(&other, true);
    z->Message(&look);
    ASSERT_EQ(look.answers.GetCount(), 1u);
    EXPECT_FLOAT_EQ(look.answers.GetItem(0).pos.x, head.x);
    look.Init(z->GetAutoTarget(), false);
    z->Message(&look);
    EXPECT_EQ(look.answers.GetCount(), 0u);

    // 1195: no marker on a near close-combat target while close combat is on.
    Target* enemy = Add(PROP_Enemy | 0x800000, QEVector(0, 0, -100));
    struct Case {
        bool bMode;
        u32 mask;
        float dist;
        bool bMay;
    } cases[] = {{true, PROP_Enemy | 0x800000, 100.0f, false}, {false, PROP_Enemy | 0x800000, 100.0f, true},
                 {true, PROP_Enemy, 100.0f, true}, {true, PROP_Enemy | 0x800000, 5000.0f, true}};
    for (const Case& c : cases) {
        gb.closeCombat.mode = c.bMode;
        enemy->desc.searchMask = c.mask;
        CanDrawLockOnTargetMessage draw;
        draw.Init(&enemy->prop, QEVector(0, 0, -c.dist));
        z->Message(&draw);
        EXPECT_EQ(draw.bMayDraw != 0, c.bMay) << c.bMode << " " << c.mask << " " << c.dist;
    }
    gb.closeCombat.mode = false;
}

} // namespace

namespace {

TEST_F(ZuTargetingTest, ASteeredThrowTakesTheHerosControlsAndCameraUntilItsCatch) {
    table[0] = {"CLS_Boomerang", Boomerang_CreateDescriptor, Boomerang_Create};
    Stones({{"RANG_CONTROL", RANG_CONTROL | 1}});
    Kinds({{"Rang_Control", "Model = rang\ndeathTime = 0\n"}});
    Zu* z = Hero("Rang_Control");
    gb.pHero = z;
    z->bWaitForStickRest = 0;
    BoomerangWeapon* right = z->rangManager.GetCurrentWeapon(RANG_SIDE_RIGHT);
    Boomerang* b = right->GetLoaded(0);
    b->pInput = &pad;
    // Clear of the floor: the camera's clearance sphere touches nothing.
    *right->handMatrix.Translation3() = QEVector(0.0f, 100.0f, 0.0f, 1.0f);
    QEVector3 d = QEVector(0.0f, 0.3f, -1.0f);
    ASSERT_TRUE(b->Fire(&d, nullptr));
    EXPECT_EQ(b->dir.y, 0.0f) << "it never starts climbing";
    // 71 takes the view: the hero's enemy camera ends first (1101).
    EXPECT_EQ(camera.ids, (std::vector<int>{MSG_GC2_LOCK_ON_EXIT, MSG_GC2_HELPER_DOOMERANG_ON}));
    EXPECT_FALSE(z->bCameraFollow) << "71";
    EXPECT_TRUE(z->bWaitForStickRest);
    camera.ids.clear();
    camera.data.clear();
    // deathTime 0: the first frame stops it; half a second later its catch
    // gives everything back.
    for (int i = 0; i < 60 && b->GetState() == Boomerang::STATE_FIRED; i++) {
        b->Update();
    }
    EXPECT_NE(b->GetState(), Boomerang::STATE_FIRED);
    EXPECT_TRUE(z->bCameraFollow) << "70";
    // In flight the camera rides behind it (1034 about the boomerang).
    std::vector<int> others;
    int data = 0;
    for (int id : camera.ids) {
        if (id == MSG_CAMERA_HERO_DATA) {
            data++;
        } else {
            others.push_back(id);
        }
    }
    EXPECT_GE(data, 1);
    bool bFromRang = false;
    for (const HeroDataMessage& m : camera.data) {
        if (m.pHeroProp == b) {
            bFromRang = true;
            EXPECT_NEAR(m.matrix.ZAxis3()->z, 1.0f, 1e-4f) << "minus its level direction";
            EXPECT_NEAR(m.GetPos().y, 100.0f, 1e-3f);
        }
    }
    EXPECT_TRUE(bFromRang);
    const std::vector<int> back = {MSG_GC2_HELPER_DOOMERANG_OFF, MSG_GC2_FORCE_BEHIND};
    ASSERT_GE(others.size(), 2u);
    EXPECT_EQ(std::vector<int>(others.begin(), others.begin() + 2), back);
    gb.pHero = nullptr;
}

} // namespace
