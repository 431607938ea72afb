// The hero base on the movers' collision fixture: its type's keys and the
// registry of two, the point lights, hiding with the shadow, the current
// hero with two heroes, the interface's answers, the mech hand-over, the
// message table, the developer fly control and the look target's drops.
#include "game/hero/Hero.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Input_GC.h"
#include "engine/render/material/Material.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroInterface.h"
#include "game/hero/HeroRig.h"
#include "platform/pad.h"
#include "support/TestPlatform.h"

namespace {

const float kCos45 = 0.70710677f;

class HeroTest : public HeroWorld {};

// Scopes are given as angles in radians and stored as cosines, so a wider scope is a smaller
// number: 0 gives 1, a quarter turn gives 0, and 1.2566371 (72 degrees) about 0.309.
TEST_F(HeroTest, TypeKeysDefaultsAndScopesAsCosines) {
    HeroDescriptor* plain = Type("", false);
    // Only the masked bits are checked; other default flags may change without failing this.
    EXPECT_EQ(plain->flags & 0x340, 0x340u);
    EXPECT_FLOAT_EQ(plain->collectionBroadcastRadius, 200.0f);
    EXPECT_NEAR(plain->biteScope, 0.0f, 1e-3f) << "cos(pi/2)";
    EXPECT_NEAR(plain->rangScope, kCos45, 1e-3f);
    EXPECT_NEAR(plain->lookScope, std::cos(1.2566371f), 1e-3f);
    EXPECT_EQ(plain->headNodeIndex, -1) << "no head named";
    HeroDescriptor* set = Type("CollectionHeight = 12\nrangScope = 0\nheadSubObjectName = head\nheadTurnSmooth = 9\n"
                               "CloseCombatRange = 99\n");
    EXPECT_FLOAT_EQ(set->collectionHeight, 12.0f);
    EXPECT_NEAR(set->rangScope, 1.0f, 1e-3f);
    // The skeleton's order is root 0, head 1, tip 2, so the name has been looked up in the model's
    // nodes.
    EXPECT_EQ(set->headNodeIndex, 1);
    EXPECT_FLOAT_EQ(set->headTurnSmooth, 9.0f) << "stored, though nothing reads it";
    EXPECT_FLOAT_EQ(set->closeCombatRange, 99.0f);
    EXPECT_EQ(Type("headSubObjectName = neck\n")->headNodeIndex, -1) << "a head the skeleton lacks";
}

TEST_F(HeroTest, OnlyTwoTypesAreRegisteredAndDrawn) {
    HeroDescriptor* a = Type();
    HeroDescriptor* b = Type();
    HeroDescriptor* c = Type();
    EXPECT_EQ(a->GetSlot(), 0);
    EXPECT_EQ(b->GetSlot(), 1);
    EXPECT_EQ(c->GetSlot(), -1) << "a third hero type is not registered";
    // The third type's hero is placed alone first, so that the empty draw below can only come from
    // its type having no slot.
    RigHero* third = Place(c);
    // Counting starts afresh with each Tap, so it must come right before the draw being measured.
    Tap();
    Hero_Draw();
    EXPECT_EQ(TappedVertexCount(), 0u) << "no hero of a registered type: nothing drawn";
    RigHero* first = Place(a);
    Tap();
    Hero_Draw();
    const size_t one = TappedVertexCount();
    EXPECT_GT(one, 0u);
    third->Hide();
    first->Hide();
    Tap();
    Hero_Draw();
    EXPECT_EQ(TappedVertexCount(), 0u) << "a hidden hero is not drawn";
    // A freed slot takes the next type.
    b->Deinit();
    // types[1] is b. Slot 0 is still a's, so b gets 1 back, and this Init also pairs with the
    // Deinit that TearDown will call on it.
    types[1]->Init();
    EXPECT_EQ(types[1]->GetSlot(), 1);
}

TEST_F(HeroTest, PointLightsStrictlyInsideTwoAtMostUsedByOneDraw) {
    RigHero* h = Place(Type(), "pos = 100 0 0\n");
    const QEVector4 orange = {1.0f, 0.5f, 0.0f, 1.0f};
    // Distance is taken from the hero's position (100, 0, 0), without adding the hero's own radius
    // of 40: here it is 300, not less than the light's 300. One unit nearer, at 399, it is 299 and
    // the light counts.
    h->lighting.ApplyPointLight(QEVector(400, 0, 0), 300.0f, orange);
    EXPECT_EQ(h->lighting.numLights, 0) << "a sphere that just touches the hero";
    h->lighting.ApplyPointLight(QEVector(399, 0, 0), 300.0f, orange);
    h->lighting.ApplyPointLight(QEVector(100, 50, 0), 100.0f, orange);
    h->lighting.ApplyPointLight(QEVector(100, 0, 0), 500.0f, orange);
    EXPECT_EQ(h->lighting.numLights, 2) << "the third light is dropped";
    // Slots fill in call order: index 1 holds the second accepted light (radius 100), so the later
    // one of radius 500 did not replace it, although it is larger.
    EXPECT_FLOAT_EQ(h->lighting.lightRadius[1], 100.0f);
    // SetLighting turns the collected lights into shared dynamic lights, and ResetLighting gives
    // those back and empties the hero's list. The two must stay paired around a draw, or the pool
    // of five would run short.
    h->SetLighting();
    EXPECT_NE(HeroLighting::pLight[0], nullptr);
    EXPECT_NE(HeroLighting::pLight[1], nullptr);
    h->ResetLighting();
    EXPECT_EQ(h->lighting.numLights, 0);
    EXPECT_EQ(HeroLighting::pLight[0], nullptr);
    EXPECT_EQ(HeroLighting::pLight[1], nullptr);
    // All five dynamic lights are free again (and no sixth): none was left
    // behind.
    GameLight* lights[6];
    // Taking six from a pool of five detects a leak: had the draw kept one light, the fifth
    // request (i = 4) would already return null.
    for (GameLight*& l : lights) {
        l = GameLightManager::AddDynamicLight(QEVector(0, 0, 0), 10.0f, orange, nullptr, false);
    }
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(lights[i] != nullptr, i < 5) << i;
    }
    for (GameLight* l : lights) {
        GameLightManager::RemoveDynamicLight(l);
    }
    // The light is tested against the hero it lights, and without one
    // nothing happens.
    HeroLighting loose;
    // At radius 1e6 the light would reach a hero anywhere in the level, so the count of zero comes
    // from there being no hero and not from distance.
    loose.ApplyPointLight(QEVector(0, 0, 0), 1e6f, orange);
    EXPECT_EQ(loose.numLights, 0);
}

TEST_F(HeroTest, HideShowAndTheirMessagesTakeTheShadowAlong) {
    RigHero* h = Place(Type());
    EXPECT_TRUE(h->shadow.IsEnabled());
    struct Step {
        int message; // 0: Hide(), 1: Show()
        bool wantVisible;
    } steps[] = {{0, false}, {1, true}, {263, false}, {264, true}};
    // The steps run on one hero and alternate, so every step has to change the state left by the
    // one before; a message that did nothing would fail its own step.
    for (const Step& s : steps) {
        if (s.message == 0) {
            h->Hide();
        } else if (s.message == 1) {
            h->Show();
        } else {
            h->SimpleMessage(s.message);
        }
        EXPECT_EQ(h->bVisible != 0, s.wantVisible) << s.message;
        EXPECT_EQ(h->shadow.IsEnabled(), s.wantVisible) << s.message;
    }
    // Disabling is a state apart from visibility: 278 sets it and 277 clears it, and the shadow
    // must follow it too.
    h->SimpleMessage(278);
    EXPECT_TRUE(h->IsDisabled());
    EXPECT_FALSE(h->shadow.IsEnabled());
    h->SimpleMessage(277);
    EXPECT_FALSE(h->IsDisabled());
    EXPECT_TRUE(h->shadow.IsEnabled());
}

TEST_F(HeroTest, TheFirstHeroIsCurrentAndEitherMayGoFirst) {
    HeroDescriptor* one = Type();
    HeroDescriptor* two = Type();
    // The first pass removes the current hero first, the second pass the other one. Both passes
    // reuse the same two types, so the first must leave no hero behind.
    for (int firstOut = 0; firstOut < 2; firstOut++) {
        RigHero* a = Place(one);
        // Taken before the second hero exists, as placing b runs its Reset, which changes
        // gb.pHeroInterface.
        BaseHeroInterface* first = gb.pHeroInterface;
        ASSERT_NE(first, nullptr);
        // The camera index makes this hero player two.
        RigHero* b = Place(two, "pos = 0 0 0\ncameraIndex = 1\n");
        // Each Reset hands gb this hero's interface (the mech hand-back);
        // only creation decides who is first.
        gb.SetHero(first);
        EXPECT_EQ(gb.pHeroInterface->GetProp(), a) << "player two does not take over at creation";
        // Both heroes made both meter materials (shared by name).
        Material* paw = HeroHealth::heathInfo[HERO_HEALTH].pMaterial;
        ASSERT_NE(paw, nullptr);
        // Only the difference is tested, because the material may have other holders than the two
        // heroes.
        const int refs = paw->refCount;
        RigHero* out = firstOut ? b : a;
        RigHero* kept = firstOut ? a : b;
        Remove(out);
        // Removing the current hero clears the global and does not promote the one that remains;
        // removing the other leaves the global alone.
        EXPECT_EQ(gb.pHeroInterface, firstOut ? first : nullptr);
        EXPECT_EQ(HeroHealth::heathInfo[HERO_HEALTH].pMaterial, paw) << "the other hero still shows it";
        EXPECT_EQ(paw->refCount, refs - 1) << "one reference dropped";
        Remove(kept);
        EXPECT_EQ(gb.pHeroInterface, nullptr);
        EXPECT_EQ(HeroHealth::heathInfo[HERO_HEALTH].pMaterial, nullptr) << "gone with the last hero";
    }
}

TEST_F(HeroTest, TheInterfaceAnswersForTheHeroOnFoot) {
    RigHero* h = Place(Type(), "pos = 10 0 -20\n");
    HeroInterface* i = h->GetInterface();
    EXPECT_EQ(i->GetHeroType(), 0);
    EXPECT_EQ(i->GetProp(), h);
    // The centre is the rig's own: the position (10, 0, -20) raised by 40.
    const QEVector3 c = i->GetCollisionCentre();
    EXPECT_EQ(c.x, i->GetCollideCentre().x);
    EXPECT_EQ(c.y, 40.0f);
    EXPECT_FLOAT_EQ(i->GetExclamationYOffset(), 120.0f);
    EXPECT_EQ(i->GetMaxHealth(), 4);
    h->health.Dec(1.0f);
    EXPECT_EQ(i->GetCurrentHealth(), 3);
    EXPECT_EQ(i->GetPos().z, -20.0f);
    EXPECT_EQ(i->GetPosPtr(), h->GetPosPtr());
    EXPECT_TRUE(i->IsInputActive());
    EXPECT_EQ(i->GetInput(), &pad);
    // 256 takes the controls away and 257 gives them back. In between callers get
    // gb.inputs.pLockedInput instead of null, so they can go on reading an input.
    h->SimpleMessage(256);
    EXPECT_FALSE(i->IsInputActive());
    EXPECT_EQ(i->GetInput(), &idle) << "no controls: the idle input";
    EXPECT_EQ(h->inputController.bActive, 0);
    h->SimpleMessage(257);
    EXPECT_EQ(i->GetInput(), &pad);
    // The hero's sphere has radius 40 round (10, 40, -20), so the limit is 40 + 20 = 60. At z 39
    // the distance is 59 and they collide; at z 40 it is 60, and the comparison is strict.
    EXPECT_TRUE(i->CollidingWithSphere(QEVector(10, 40, 39), 20.0f));
    EXPECT_FALSE(i->CollidingWithSphere(QEVector(10, 40, 40), 20.0f)) << "exactly touching";
}

// A mech the hero rides, as the hand-over sees it: a prop recording its
// messages, invincible, 200 in radius at a centre 500 up.
class MechProp : public QEProp {
public:
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
    QECollisionInfo info;
};
// The hooks set below are lambdas without captures, so they reach the test's mech through this
// global.
MechProp* gMech = nullptr;

// Whether the attack manager lets enemies go for prop.
bool Attackable(AttackManager& manager, QEProp* prop) {
    // pKeys and objects run in parallel, so the index of the matching key is also that of the
    // object. A prop that isn't found fails the test as well as returning false, so a missing
    // registration can't pass for "not attackable".
    for (int i = 0; i < AttackManager::MAX_SLOTS; i++) {
        if (manager.pKeys[i] == prop) {
            return manager.objects[i].bAttackable;
        }
    }
    ADD_FAILURE() << "not registered";
    return false;
}

TEST_F(HeroTest, RidingTheMechHandsTheAnswersOver) {
    MechProp mech;
    gMech = &mech;
    // The hook table is global; the copy is put back at the end, as the fixture's Saved doesn't
    // cover it.
    HeroMechNeighbour saved = gHeroMech;
    gHeroMech.GetProp = [](Radizu*) -> QEProp* { return gMech; };
    gHeroMech.IsInvincible = [](Radizu*) { return true; };
    gHeroMech.GetCollideCentre = [](Radizu*) { return QEVector(0, 500, 0); };
    gHeroMech.GetCollisionInfo = [](Radizu*) { return &gMech->info; };
    gHeroMech.GetCollideRadius = [](Radizu*) { return 200.0f; };
    // The five hooks ignore their argument, so this pointer matters only as the non-null value
    // that means "riding"; null means on foot.
    Radizu* ridden = reinterpret_cast<Radizu*>(&mech);

    RigHero* h = Place(Type());
    // Registered before mounting, because mounting changes the flag of the hero's existing entry,
    // which Attackable then reads.
    ASSERT_TRUE(attack.AddAttackObject(h, (AttackPriority)0, (AttackAreaType)0, nullptr, 0));
    // This leaves 2 of 4 units. On a full meter, a heal that wrongly reached the hero would be
    // hidden by the cap.
    h->health.Dec(2.0f);
    h->SetPowerRadizu(ridden);
    EXPECT_FALSE(Attackable(attack, h)) << "riding: not attackable";
    h->SimpleMessage(64);
    h->SimpleMessage(65);
    EXPECT_EQ(mech.ids, (std::vector<int>{64, 65})) << "the mech is healed";
    EXPECT_EQ(h->health.GetInfo()->current, 2) << "the hero's meter is unchanged";
    EXPECT_EQ(h->Hero_GetPropPtr(), &mech);
    EXPECT_EQ(h->Hero_GetCollideCentre().y, 500.0f);
    EXPECT_EQ(h->Hero_GetCollisionInfo(), &mech.info);
    EXPECT_TRUE(h->Hero_IsInvincible());
    EXPECT_FLOAT_EQ(h->Hero_GetCollideRadius(), 200.0f);
    h->Disable();
    EXPECT_FALSE(h->IsDisabled()) << "riding, the prop keeps its zone word";

    // Cleared first, so that the check below passes only if dismounting itself makes the hero's
    // interface current.
    gb.SetHero(nullptr); // the mech's interface would be current now
    h->SetPowerRadizu(nullptr);
    EXPECT_EQ(gb.pHeroInterface, h->GetInterface()) << "on foot again: the hero's interface";
    EXPECT_TRUE(Attackable(attack, h));
    EXPECT_EQ(h->Hero_GetPropPtr(), h);
    // On foot the same two messages act on the hero's meter, one unit each: 2 to 3, then 3 to 4.
    h->SimpleMessage(64);
    EXPECT_EQ(h->health.GetInfo()->current, 3);
    h->SimpleMessage(65);
    EXPECT_EQ(h->health.GetInfo()->current, 4);
    attack.RemoveAttackObject(h);
    gHeroMech = saved;
}

TEST_F(HeroTest, TheMessageTable) {
    RigHero* h = Place(Type(), "pos = 5 6 7\n");
    RigCamera camera;
    // The camera is a local and the hero lives on until TearDown, so the pointer has to be cleared
    // before the test returns.
    h->pCamera = &camera;

    TimeAttackFinishLinePassed finish;
    h->Message(&finish);
    EXPECT_EQ(finish.bReply, 1);

    // 71 stops the camera from following, which makes the explicit update below send nothing; the
    // single record after 70 is therefore the one that 70 sent.
    h->SimpleMessage(71);
    h->UpdateCameraInfo(h->GetPos());
    EXPECT_TRUE(camera.data.empty()) << "not following: no hero data";
    h->SimpleMessage(70);
    ASSERT_EQ(camera.data.size(), 1u) << "70 follows again and sends the data";
    const HeroDataMessage& d = camera.data[0];
    EXPECT_EQ(d.GetPos().y, 6.0f);
    EXPECT_EQ(d.collisionCentre.y, 46.0f) << "raised by the collide radius";
    EXPECT_EQ(d.collisionIgnoreMaterials, 0x220u);
    EXPECT_EQ(d.collisionMode, 7u);
    EXPECT_EQ(d.pHeroProp, h);
    EXPECT_EQ(d.values[0], 150.0f);
    EXPECT_EQ(d.values[1], 100.0f);

    h->info.enabled = 1;
    // Suspending writes the former state into the message and switches collision off; restoring
    // reads the state to set from its message. The sender has to carry the flag from one to the
    // other.
    CollisionMsg suspend;
    suspend.id = MSG_COLLISION_SUSPEND;
    h->Message(&suspend);
    EXPECT_EQ(suspend.bFlag, 1);
    EXPECT_EQ(h->info.enabled, 0);
    CollisionMsg restore;
    restore.id = MSG_COLLISION_RESTORE;
    restore.bFlag = 1;
    h->Message(&restore);
    EXPECT_EQ(h->info.enabled, 1);

    GetPosMsg where;
    where.Init();
    // The reply is the address of the hero's live position and not a copy, so a holder sees later
    // moves.
    h->Message(&where);
    EXPECT_EQ(where.pPos, h->GetPosPtr());

    // The message reports back whatever HandleInput returned, so both answers are tried.
    for (bool handles : {false, true}) {
        h->bHandles = handles;
        InputController controller;
        InputMessage input(&controller);
        h->Message(&input);
        EXPECT_EQ(input.bHandled, handles ? 1 : 0);
    }
    h->pCamera = nullptr;
}

// The developer button (R, id 11) of pad 0 over frames; the stick and the
// camera as given.
class HeroFlyTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        TestPlatform_Start();
        PADTest_Clear();
        // Pads 1 to 3 report no controller, which leaves pad 0 as the only source of the button.
        PADStatus absent = {};
        absent.err = PAD_ERR_NO_CONTROLLER;
        for (int i = 0; i < 4; i++) {
            PADTest_SetStatus(i, i == 0 ? PADStatus{} : absent);
        }
        Input_InitModule();
        // These frames run with the button up and the developer switch still off, so each test
        // starts from a released button.
        Input_Update(true);
        Input_Update(true);
        gb.bDevButton = true;
        // Saved here because HeroWorld restores bDevButton but not devButton.
        savedButton = gb.devButton;
        gb.devButton = 11;
    }
    void TearDown() override {
        gb.devButton = savedButton;
        HeroTest::TearDown();
    }
    int savedButton = 0;
    // The button travels through the pad layer as a raw trigger value, while tests write the
    // sticks straight into pad. ids is cleared just before Update and so holds one frame's
    // messages, but teleports keeps adding up. The clock moves on after each frame, by 1/30 s.
    void Frame(RigHero* h, bool bHeld) {
        PADStatus s = {};
        s.triggerR = bHeld ? 150 : 0;
        PADTest_SetStatus(0, s);
        Input_Update(true);
        h->ids.clear();
        h->Update();
        gb.gameTime += gUpdateTimeDelta;
    }
    // Order and repeats in ids are kept, so a message sent twice shows up twice. An id listed
    // twice in keep would be doubled as well.
    static std::vector<int> Only(const std::vector<int>& ids, std::initializer_list<int> keep) {
        std::vector<int> out;
        for (int id : ids) {
            for (int k : keep) {
                if (id == k) {
                    out.push_back(id);
                }
            }
        }
        return out;
    }
};

TEST_F(HeroFlyTest, HeldItFliesAlongTheCameraATapLifts) {
    RigHero* h = Place(Type(), "pos = 0 0 0\n");
    RigCamera camera;
    // The view is tilted down by about 27 degrees; flying along it unflattened would change y,
    // which the test checks stays 0.
    camera.Look(QEVector(0, 500, 1000), QEVector(0, 0, 0)); // looking down toward -Z
    h->pCamera = &camera;
    // 258, 256 and 143 are sent when flying starts, and 144, 259 and 257 when it ends; other
    // messages of the frame are filtered out.
    const std::initializer_list<int> fly = {143, 144, 256, 257, 258, 259};

    Frame(h, false);
    EXPECT_TRUE(h->teleports.empty()) << "nothing without the button";
    pad.leftStickY = 1.0f;
    pad.leftStickX = 0.5f;
    // The press frame already moves the hero, which is why one frame here and nine in the loop
    // make ten steps and ten teleports.
    Frame(h, true);
    EXPECT_EQ(Only(h->ids, fly), (std::vector<int>{258, 256, 143}));
    EXPECT_FALSE(h->bActive) << "controls off while flying";
    for (int i = 0; i < 9; i++) {
        Frame(h, true);
    }
    // Ten held frames: 3000 x stick x dt a frame, forward flattened.
    const float step = 3000.0f * gUpdateTimeDelta * 10.0f;
    EXPECT_NEAR(h->GetPos().z, -step, 0.5f);
    // Stick right: along the camera's X axis, its right on the screen
    // (-X while it looks toward -Z).
    EXPECT_NEAR(h->GetPos().x, -0.5f * step, 0.5f);
    EXPECT_NEAR(h->GetPos().y, 0.0f, 1e-3f);
    ASSERT_EQ(h->teleports.size(), 10u);
    EXPECT_FLOAT_EQ(h->teleports.back().position.z, h->GetPos().z);
    const float heldZ = h->GetPos().z;
    // The stick is still tilted here, so the unchanged z shows that the release frame itself
    // doesn't move the hero.
    Frame(h, false);
    EXPECT_EQ(Only(h->ids, fly), (std::vector<int>{144, 259, 257})) << "a long hold: no lift";
    EXPECT_NEAR(h->GetPos().z, heldZ, 1e-3f);
    EXPECT_TRUE(h->bActive);

    // With the stick centred, one held frame and a release leave the lift of 1000 as the only
    // movement.
    pad.leftStickX = pad.leftStickY = 0.0f;
    Frame(h, true);
    Frame(h, false);
    EXPECT_NEAR(h->GetPos().y, 1000.0f, 1e-3f) << "a tap lifts the hero";
    EXPECT_FLOAT_EQ(h->teleports.back().position.y, 1000.0f);

    // The same press and release as the tap above, so the switch is the only difference.
    gb.bDevButton = false;
    Frame(h, true);
    Frame(h, false);
    EXPECT_TRUE(Only(h->ids, fly).empty()) << "only with the developer switch";
    h->pCamera = nullptr;
}

TEST_F(HeroTest, LookTargetDropsAndTheLockOnFallback) {
    RigHero* h = Place(Type("headSubObjectName = head\n"), "pos = 0 0 0\n");
    RigCamera camera;
    h->pCamera = &camera;
    // This prop stands at the origin, away from the expected points, so a match with hero + offset
    // proves that the position came from currentTargetPos and not from the prop.
    RigProp target(QEVector(0, 0, 0));
    RigProp lockOn(QEVector(0, 300, 0));
    AutoTarget* at = h->GetAutoTarget();
    // Out in the open (x 1000) nothing is in the way; on the floor the
    // rock (x 20..60, z -320..-280) hides what lies behind it.
    const QEVector3 open = QEVector(1000, 0, 0), floor = QEVector(0, 0, 0);
    struct Case {
        const char* what;
        QEVector3 hero;
        // Steep cases are written as slope times distance: atan(0.81) is 39 degrees and atan(0.87)
        // is 41, so the limit lies between. For the rock, the line to (40, 20, -400) has x 28 to
        // 32 between z -280 and -320, inside its 20 to 60; with x mirrored it passes clear.
        QEVector3 offset; // the target from the hero
        bool bLockOn;
        bool bLookAtTargets;
        int want; // 0 none, 1 the target, 2 the lock-on prop
    } cases[] = {
        {"ahead and level", open, QEVector(0, 60, -300), false, true, 1},
        {"39 degrees down", open, QEVector(0, -0.81f * 300, -300), false, true, 1},
        {"41 degrees down", open, QEVector(0, -0.87f * 300, -300), false, true, 0},
        {"behind the rock", floor, QEVector(40, 20, -400), false, true, 0},
        {"beside the rock", floor, QEVector(-40, 20, -400), false, true, 1},
        {"at the hero's own position", open, QEVector(0, 0, 0), false, true, 1},
        {"dropped, the lock-on instead", open, QEVector(0, -0.87f * 300, -300), true, true, 2},
        {"not looking at targets: the lock-on", open, QEVector(50, 60, -300), true, false, 2},
        {"nothing at all", open, QEVector(50, 60, -300), false, false, 0},
    };
    for (const Case& c : cases) {
        h->SetPos(c.hero);
        // The target is set again for every case, so that one dropped in an earlier case can't
        // affect the next.
        at->pCurrentTarget = &target.prop;
        at->currentTargetPos = c.hero + c.offset;
        // 40 above the feet, the same height as the rig's collide centre.
        at->refPos = c.hero + QEVector(0, 40, 0);
        h->bLookAtTargets = c.bLookAtTargets;
        camera.pLockOn = c.bLockOn ? &lockOn.prop : nullptr;
        QEVector3 found;
        QEVector3* got = h->FindLookTarget(&found);
        if (c.want == 0) {
            EXPECT_EQ(got, nullptr) << c.what;
            // No target means a null pointer, so there is nothing to compare.
            continue;
        }
        ASSERT_NE(got, nullptr) << c.what;
        // A lock-on is looked at where its prop stands, (0, 300, 0), wherever the hero is.
        const QEVector3 want = c.want == 2 ? lockOn.prop.GetPos() : c.hero + c.offset;
        EXPECT_FLOAT_EQ(got->x, want.x) << c.what;
        EXPECT_FLOAT_EQ(got->y, want.y) << c.what;
    }
    // The frame turns the head toward it (the head node gets its matrix).
    h->SetPos(open);
    // Straight out to the side: the cases above have "ahead" along -Z, so reaching this target
    // takes a real turn of the head.
    at->currentTargetPos = open + QEVector(300, 60, 0);
    h->bLookAtTargets = true;
    h->headLookAt.bEnabled = true;
    // The head turns over several frames, and 30 of them make one second at the fixture's time
    // step.
    for (int i = 0; i < 30; i++) {
        h->Update();
        at->pCurrentTarget = &target.prop; // auto-targeting is not built yet: keep the target
        at->currentTargetPos = open + QEVector(300, 60, 0);
    }
    // Only the size of the turn is tested, in either direction, so the sign of yaw is left open.
    EXPECT_GT(std::fabs(h->headLookAt.yaw), 0.1f);
    h->pCamera = nullptr;
}

} // namespace
