// The placed player hero before its first state: what Init and ClearData
// leave, the placement key, and the queries other code asks it.
#include "game/hero/Zu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/flow/services/GameServices.h"
#include "game/hero/ZuRig.h"

namespace {

// Places heroes through the base rig's PlaceZu and reads and writes their fields directly. Placing
// a hero enters no state, so a test that needs one calls Reset, stateMachine.Reset or
// TryChangeState itself. Several tests change gb or the shared items first, and whatever placement
// reads has to be set before PlaceZu runs.
class ZuTest : public ZuWorld {
protected:
    // The hero's slot in the attack register, or null.
    AttackableObject* Slot(Zu* zu) {
        // The scan matches on the owner pointer alone and ignores bAttackable, so a disabled hero
        // is still found. Null means that no slot holds the hero.
        for (AttackableObject& o : attack.objects) {
            if (o.pProp == zu) {
                return &o;
            }
        }
        return nullptr;
    }
};

TEST_F(ZuTest, InitLeavesTheStartingValues) {
    Zu* zu = PlaceZu(ZuType());
    EXPECT_EQ(zu->GetState(), -1) << "no state before Reset";
    // The word leaves bits 0x8, 0x800, 0x2000 and 0x4000 clear. The reset test depends on that for
    // 0x4000, which it sets by hand and expects to vanish.
    EXPECT_EQ(zu->abilities, 0x197f7u);
    EXPECT_EQ(zu->gravity, 2700.0f);
    EXPECT_EQ(zu->terminalVelocity, 3800.0f);
    EXPECT_EQ(zu->closestPropsDist, 1500.0f);
    EXPECT_TRUE(zu->flags & 8) << "drawn through Hero_Draw only";
    EXPECT_TRUE(zu->IsSpawning());
    EXPECT_FALSE(zu->IsDieing() || zu->IsRespawning() || zu->IsWarping());
    EXPECT_EQ(zu->bFunctionOn, 1);
    EXPECT_EQ(zu->bMovementEnabled, 1);
    EXPECT_EQ(zu->bubbleRate, 10);
    EXPECT_EQ(zu->bubbleCount, 1);
    EXPECT_EQ(zu->shieldSoundVoice, -1);
    // This is 1500 squared, the same reach as closestPropsDist. The sonar compares squared
    // distances.
    EXPECT_EQ(zu->sonarMaxDistSq, 2250000.0f);
    // No squared distance can be negative, so -1 can mark that no prop has been chosen yet.
    EXPECT_EQ(zu->sonarBestDistSq, -1.0f);
    EXPECT_EQ(zu->shieldEnergy, 4.0f) << "the segment count";
    EXPECT_EQ(zu->alpha, 1.0f);
    EXPECT_EQ(zu->groundNormal.y, 1.0f);
    EXPECT_EQ(zu->GetMedium(), (int)Zu::MEDIUM_NONE);
    EXPECT_EQ(zu->bUseCollisionInfo, 0);
    EXPECT_EQ(zu->collisionInfo.prop, zu);
    EXPECT_EQ(zu->collisionInfo.enabled, 1);
    EXPECT_EQ(gb.pHero, zu);
}

TEST_F(ZuTest, ClearDataPutsThePerLifeValuesBack) {
    // Two paw items are named but only item 1 is marked as given, so the 8 segments expected below
    // come from paws gained and not from the length of the list. Without any paw the count is 4,
    // as in the Init test.
    ZuDescriptor* d = ZuType("healthPawItemIDs = i1 i2\n");
    FindItem(1)->numGiven = 1;
    d->Resolve();
    Zu* zu = PlaceZu(d);
    // Each field from here on gets a value unlike its starting one. The top bit is not part of
    // 0x197f7, so it would survive if ClearData merely added the starting bits instead of
    // assigning the word.
    zu->abilities = 0x80000001u;
    zu->velocity = QEVector(1.0f, 2.0f, 3.0f);
    zu->shockWaveHeight = 20.0f;
    zu->bFunctionOn = 0;
    zu->bMovementEnabled = 0;
    zu->bWet = 1;
    zu->closestPropsDist = 5.0f;
    zu->invincibleUntil.endTime = 9.0f;
    zu->shieldEnergy = 0.5f;
    zu->ClearData();
    EXPECT_EQ(zu->abilities, 0x197f7u) << "the whole word, top bit too";
    // One sum covers the three parts because all were set positive: any part left behind, say y =
    // 2, would make it differ from zero.
    EXPECT_EQ(zu->velocity.x + zu->velocity.y + zu->velocity.z, 0.0f);
    EXPECT_EQ(zu->shockWaveHeight, 0.0f);
    EXPECT_EQ(zu->bFunctionOn, 1);
    EXPECT_EQ(zu->bMovementEnabled, 1);
    EXPECT_EQ(zu->bWet, 0);
    EXPECT_EQ(zu->closestPropsDist, 1500.0f);
    EXPECT_EQ(zu->invincibleUntil.endTime, 0.0f);
    EXPECT_EQ(zu->shieldEnergy, 8.0f) << "one gained paw: 8 segments";
    EXPECT_EQ(HeroHealth::heathInfo[HERO_HEALTH].numSegments, 8);
}

TEST_F(ZuTest, PlacementKeyUseCollisionInfo) {
    // Init leaves 0 when the key is absent, so this line shows that the key is read at all. The
    // next one shows that its value counts and not its mere presence.
    EXPECT_EQ(PlaceZu(ZuType(), "pos = 0 0 0\nbUseCollisionInfo = true\n")->bUseCollisionInfo, 1);
    EXPECT_EQ(PlaceZu(ZuType(), "bUseCollisionInfo = false\n")->bUseCollisionInfo, 0);
}

TEST_F(ZuTest, Queries) {
    Zu* zu = PlaceZu(ZuType(), "pos = 100 0 -50\n");
    EXPECT_EQ(zu->GetCollideRadius(), 40.0f);
    EXPECT_EQ(zu->GetCollisionIgnoreMaterials(), 0x220u);
    EXPECT_EQ(zu->GetCollisionInfo(), &zu->collisionInfo);
    EXPECT_EQ(zu->GetBodyPosPtr(), &zu->bodyPos);
    const float baseY = zu->GetPos().y;
    // The centre sits one collide radius, 40, above the position, and the shock wave height is
    // added on top: 40 + 25 = 65 in the second check. Only y moves; x stays that of the position.
    EXPECT_EQ(zu->GetCollideCentre().y, baseY + 40.0f);
    zu->shockWaveHeight = 25.0f;
    EXPECT_EQ(zu->GetCollideCentre().y, baseY + 65.0f) << "a shock wave lifts the centre";
    EXPECT_EQ(zu->GetCollideCentre().x, zu->GetPos().x);
    EXPECT_EQ(zu->GetHeadPos().x, zu->GetPos().x) << "no HEAD node yet: the position";

    gb.gameTime = 3.0f;
    // Invincibility holds only while the game time is strictly below endTime: 3.0 against 3.5 is
    // invincible, 3.5 against 3.5 no longer is.
    zu->invincibleUntil.endTime = 3.5f;
    EXPECT_TRUE(zu->IsInvincible());
    gb.gameTime = 3.5f;
    EXPECT_FALSE(zu->IsInvincible());

    EXPECT_TRUE(zu->IsAttackable());
    zu->bInCutscene = 1;
    EXPECT_FALSE(zu->IsAttackable()) << "not in a cutscene";
    // The cutscene flag goes back to 0 before the ability bit is cleared, so each condition is
    // seen to block attacks by itself.
    zu->bInCutscene = 0;
    zu->abilities &= ~0x40u;
    EXPECT_FALSE(zu->IsAttackable());

    const struct {
        int state;
        bool firstPerson, biting, vehicle;
        int collectionType;
    } states[] = {
        {Zu::STATE_IDLE, false, false, false, 0},
        {Zu::STATE_FIRST_PERSON, true, false, false, 0},
        {Zu::STATE_BITE, false, true, false, 0},
        {Zu::STATE_VEHICLE, false, false, true, 5},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(Zu::stateCreators[s.state].name);
        // Resetting the machine enters the state directly, whatever state the previous row left,
        // so the rows do not depend on their order.
        zu->stateMachine.Reset(s.state, nullptr);
        // The stand-ins leave these states alone in their first frame.
        EXPECT_EQ(zu->IsInFirstPerson(), s.firstPerson);
        EXPECT_EQ(zu->IsBiting(), s.biting);
        EXPECT_EQ(zu->IsOnVehicle(), s.vehicle);
        EXPECT_EQ(zu->GetCollectionType(), s.collectionType);
    }
}

TEST_F(ZuTest, ActiveInTheVehicleEvenWithMovementOff) {
    Zu* zu = PlaceZu(ZuType());
    const struct {
        int state;
        u8 movement, active;
        bool want;
    } cases[] = {
        {Zu::STATE_IDLE, 1, 1, true},    {Zu::STATE_IDLE, 0, 1, false}, {Zu::STATE_IDLE, 1, 0, false},
        {Zu::STATE_VEHICLE, 0, 0, true}, {Zu::STATE_VEHICLE, 1, 1, true},
    };
    // The vehicle state is enough by itself; in idle both bMovementEnabled and bActive must be
    // set. So idle with 0 1 or 1 0 is inactive, while the vehicle with 0 0 is active.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.movement) + std::to_string(c.active));
        zu->stateMachine.Reset(c.state, nullptr);
        // Both flags are written after the state is entered, so nothing done on entry can replace
        // the values of the row.
        zu->bMovementEnabled = c.movement;
        zu->bActive = c.active;
        EXPECT_EQ(zu->IsActive(), c.want);
    }
}

TEST_F(ZuTest, MediumQueries) {
    Zu* zu = PlaceZu(ZuType());
    const struct {
        int medium;
        bool air, water;
    } cases[] = {
        {Zu::MEDIUM_NONE, false, false},         {Zu::MEDIUM_LAND, false, false},
        {Zu::MEDIUM_WATER_SURFACE, false, true}, {Zu::MEDIUM_UNDER_WATER, false, true},
        {Zu::MEDIUM_AIR, true, false},
    };
    // The surface and the depths both count as water, and only MEDIUM_AIR counts as air. Land and
    // no medium answer false to both queries, so two false answers do not prove that the hero
    // stands on land.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.medium);
        zu->SetMedium((u32)c.medium);
        EXPECT_EQ(zu->GetMedium(), c.medium);
        EXPECT_EQ(zu->InAir(), c.air);
        EXPECT_EQ(zu->IsInWater(), c.water);
    }
}

// The rig's skeleton is "root", "head", "tip": names match ignoring case,
// under the type's prefix.
TEST_F(ZuTest, NamesLookedUpUnderThePrefixes) {
    Zu* plain = PlaceZu(ZuType());
    EXPECT_EQ(plain->nodeIndex[Zu::NODE_ROOT], 0);
    EXPECT_EQ(plain->nodeIndex[Zu::NODE_HEAD], 1);
    EXPECT_EQ(plain->nodeIndex[Zu::NODE_WAIST], -1) << "a node the model lacks";
    EXPECT_EQ(plain->animScriptNodeIndex[Zu::ANIM_SCRIPT_WHOLE_BODY], -1) << "the whole model";
    // The upper-body script hangs on the waist node. Without one its index is -1, the same value
    // the whole-body script carries by design, so -1 here does not signal a failure.
    EXPECT_EQ(plain->animScriptNodeIndex[Zu::ANIM_SCRIPT_UPPER_BODY], -1) << "no WAIST";
    EXPECT_EQ(plain->subObjectIndex[Zu::SUBOBJECT_HEAD], -1);
    EXPECT_EQ(plain->refPointIndex[Zu::REFPT_NOSE], -1);
    EXPECT_EQ(plain->clothRefPointIndex, -1);
    const QEVector3 head = plain->GetHeadPos();
    EXPECT_NE(head.y, plain->GetPos().y) << "the HEAD node's place, above the root";
    Zu* prefixed = PlaceZu(ZuType("nodePrefix = zu_\n"));
    // With a prefix the lookup wants names such as "zu_root", which the rig's skeleton lacks. Even
    // the root is then -1: there is no second try without the prefix.
    for (int i = 0; i < Zu::NUM_NODES; i++) {
        EXPECT_EQ(prefixed->nodeIndex[i], -1) << Zu::pNodeNames[i];
    }
}

TEST_F(ZuTest, AnimationTableFromTheTypesScript) {
    Zu* zu = PlaceZu(ZuType("BadFile = zu\n"));
    // The assertion stops the test before the next line reads a name through a null clip.
    ASSERT_NE(zu->GetQEAnim(1), nullptr) << "relaxIdle";
    EXPECT_STREQ(zu->GetQEAnim(1)->name, "relaxIdle");
    // Two entries of the table may name one clip and then share the same object. Entry 30 is the
    // one handed to the boomerangs below.
    EXPECT_EQ(zu->GetQEAnim(29), zu->GetQEAnim(30)) << "both leftThrow";
    ASSERT_NE(zu->GetQEAnim(29), nullptr);
    EXPECT_NE(zu->GetQEAnim(33), nullptr) << "rightCatch";
    EXPECT_EQ(zu->GetQEAnim(0), nullptr) << "a clip the script lacks stays null";
    // An index outside the table gives null on both sides: -1 lies before the first entry and
    // NUM_ANIMS is one past the last.
    EXPECT_EQ(zu->GetQEAnim(-1), nullptr);
    EXPECT_EQ(zu->GetQEAnim(Zu::NUM_ANIMS), nullptr);
    // A change of state hands the boomerangs the script's throws.
    zu->TryChangeState(true, Zu::STATE_IDLE, nullptr, false);
    // Index 0 is the left hand. The clips are passed over during the change of state, so this
    // check has to follow TryChangeState. A clip the script lacks is passed on as null, as the
    // next line shows.
    EXPECT_EQ(zu->rangManager.GetAnims().pThrowAnim[0], zu->GetQEAnim(30));
    EXPECT_EQ(zu->rangManager.GetAnims().pCatchAnim[0], nullptr) << "no leftCatch";
    // Without a script every clip is null.
    Zu* bare = PlaceZu(ZuType());
    EXPECT_EQ(bare->GetQEAnim(1), nullptr);
}

TEST_F(ZuTest, HeadsAndGlove) {
    // The count is zeroed before any hero is placed, because the glove is already shown or hidden
    // when PlaceZu returns.
    FindItem(3)->numGiven = 0;
    const struct {
        const char* keys;
        bool wantGlove;
    } cases[] = {
        {"subObjectPrefix = zu_\n", true},                        // no gauntlet item: always shown
        {"subObjectPrefix = zu_\ngauntletItemID = i3\n", false}, // not gained yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Zu* zu = PlaceZu(ZuType(c.keys, "zuhero"));
        Model* m = zu->pModel;
        ASSERT_NE(m, nullptr);
        // The checks below address the meshes by number: 0 is the normal head, 1 the biting head
        // and 2 the glove. If the lookup gave other indices, they would test the wrong meshes, so
        // the test stops here.
        ASSERT_EQ(zu->subObjectIndex[Zu::SUBOBJECT_HEAD], 0);
        ASSERT_EQ(zu->subObjectIndex[Zu::SUBOBJECT_GLOVE], 2);
        EXPECT_TRUE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 0)) << "the normal head";
        EXPECT_FALSE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 1));
        EXPECT_EQ(m->IsSubObjectEnabled(SUBOBJECT_MESH, 2), c.wantGlove);
        // Choosing a head also hides the other, so one call is enough to swap them. Both
        // directions are tried, to show that the normal head comes back.
        zu->EnableHead(Zu::HEAD_BITE);
        EXPECT_FALSE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 0));
        EXPECT_TRUE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 1));
        zu->EnableHead(Zu::HEAD_NORMAL);
        EXPECT_TRUE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 0));
        EXPECT_FALSE(m->IsSubObjectEnabled(SUBOBJECT_MESH, 1));
    }
    // Without the prefix nothing is found and nothing is touched.
    Zu* plain = PlaceZu(ZuType("", "zuhero"));
    EXPECT_EQ(plain->subObjectIndex[Zu::SUBOBJECT_HEAD], -1);
    // Mesh 1 is the biting head, which a type with the prefix hides at placement. Here it stays
    // enabled because the head was not found.
    EXPECT_TRUE(plain->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, 1));
}

TEST(ZuNames, EventTable) {
    EXPECT_STREQ(Zu::animEvents[0], "BiteHeadOn");
    EXPECT_STREQ(Zu::animEvents[21], "LookAtOn");
    EXPECT_STREQ(Zu::animEvents[28], "RangZuRightSpecialIdle2On");
    EXPECT_STREQ(Zu::animEvents[35], "BeginMeleeTrail");
    // A null entry ends the table after 36 names, 0 to 35. The entries checked above pin positions
    // along the table, so a name inserted or removed before one of them shows up as a shift.
    EXPECT_EQ(Zu::animEvents[36], nullptr);
}

TEST(ZuNames, ClothRefPointName) {
    const struct {
        const char* prefix;
        const char* want;
    } cases[] = {
        {"r_zu_", "r_p_zu_Head"},
        {"r", "r_pHead"},
        {"", "r_pHead"}, // nothing to skip: no read past the end
        {nullptr, "r_pHead"},
    };
    for (const auto& c : cases) {
        char name[64];
        // The first character of the prefix is dropped and the rest goes between "r_p" and "Head":
        // "r_zu_" leaves "_zu_" and gives "r_p_zu_Head". A prefix of one character leaves nothing,
        // the same result as an empty or null one.
        Zu::ClothRefPointName(c.prefix, name, sizeof(name));
        EXPECT_STREQ(name, c.want) << (c.prefix ? c.prefix : "(null)");
    }
}

TEST_F(ZuTest, DeinitLeavesGameGlobalsAndTheAttackRegisterWithoutTheHero) {
    Zu* zu = PlaceZu(ZuType());
    ASSERT_EQ(gb.pHero, zu);
    ASSERT_NE(Slot(zu), nullptr) << "registered at LoadDone";
    zu->Deinit();
    EXPECT_EQ(gb.pHero, nullptr);
    EXPECT_EQ(Slot(zu), nullptr);
    // Deinit has already been run by hand, so the hero also leaves the rig's list of placed
    // heroes.
    zus.pop_back();
}

// The screen mask closes on the first player's hero: LoadDone gives it the
// hero's position, Deinit takes it back.
class RecordingMask : public ScreenMask {
public:
    void Update() override {}
    void Draw() override {}
    void SetState(int, bool) override {}
    void SetTarget(const QEVector4* t) override { target = t; }
    // Starting from a non-null address lets the test tell a SetTarget(nullptr) from no call at
    // all. The value is there for comparison and does not point to a vector.
    const QEVector4* target = reinterpret_cast<const QEVector4*>(this); // "never set"
};

TEST_F(ZuTest, TheScreenMaskClosesOnTheHero) {
    RecordingMask mask;
    ScreenMask* saved = gb.pScreenMask;
    // The mask has to be in place before the hero is placed, since loading hands over the target.
    // It is a local object, so the saved pointer goes back before the test ends.
    gb.pScreenMask = &mask;
    Zu* zu = PlaceZu(ZuType(), "pos = 10 20 30\n");
    ASSERT_NE(mask.target, nullptr);
    // The addresses are compared, not the coordinates: the mask holds a pointer into the hero's
    // matrix and so follows later moves without another call. This is also why Deinit must take
    // the pointer back.
    EXPECT_EQ((const void*)mask.target, (const void*)zu->pLocalToWorld->Translation3()) << "the hero's live position";
    EXPECT_FLOAT_EQ(mask.target->y, 20.0f);
    zu->Deinit();
    zus.pop_back();
    EXPECT_EQ(mask.target, nullptr) << "taken back";
    gb.pScreenMask = saved;
}

TEST_F(ZuTest, ResetStartsInDeathWithThePerLifeValues) {
    Zu* zu = PlaceZu(ZuType(), "");
    // The seeds all differ from the values expected after Reset, so a field that Reset skipped
    // would show. 0x4000 is outside the starting word and must be gone afterwards.
    zu->abilities = 0x4000;
    zu->gravity = 1.0f;
    zu->terminalVelocity = 2.0f;
    zu->closestPropsDist = 3.0f;
    zu->lastAnimateTime = 4.0f;
    zu->shieldSoundVoice = 5;
    zu->Reset();
    EXPECT_EQ(zu->GetState(), Zu::STATE_DEATH);
    // The death is entered as a fresh start and not as a change from another state, hence no
    // previous state.
    EXPECT_EQ(zu->GetPreviousState(), -1);
    EXPECT_EQ(zu->abilities, 0x197f7u & ~(u32)(ZU_ABILITY_ATTACKABLE | ZU_ABILITY_THROW | ZU_ABILITY_RANG_SELECT |
                                             ZU_ABILITY_CAMERA_BUTTONS))
        << "cleared before the change, so put-away is not kept; the death takes four abilities";
    EXPECT_EQ(zu->gravity, 2700.0f);
    EXPECT_EQ(zu->terminalVelocity, 3800.0f);
    EXPECT_EQ(zu->closestPropsDist, 1500.0f);
    EXPECT_EQ(zu->lastAnimateTime, -1.0f);
    EXPECT_EQ(zu->shieldSoundVoice, -1);
    // Without "pos" the start stays far below the level: the spawn brings
    // the hero in.
    EXPECT_EQ(zu->startPos.x, 87362.5f);
    EXPECT_EQ(zu->startPos.y, -1000000.0f);
    EXPECT_EQ(zu->lastSafePos.x, zu->GetPos().x) << "where the hero stands at the reset";
    // The spawn waits for a checkpoint; there is none here.
    zu->stateMachine.Update();
    EXPECT_EQ(zu->GetState(), Zu::STATE_DEATH);
    EXPECT_TRUE(zu->IsSpawning());
}

TEST_F(ZuTest, DisableAndEnable) {
    Zu* zu = PlaceZu(ZuType());
    zu->Reset();
    zu->stateMachine.Update();
    // A recording camera, once the reset has set the hero's own one up.
    RigCamera camera;
    PXCamera* placed = zu->pCamera;
    // The swap comes after Reset and one update, and the placed camera is kept for the end. The
    // recording one is a local object and must not stay attached to the hero.
    zu->pCamera = &camera;
    zu->TryChangeState(true, Zu::STATE_JUMP, nullptr, false);
    zu->bWet = 1;
    gb.gameTime = 12.0f;
    // With the time at 12 this leaves eight seconds of invincibility, so the check after Disable
    // cannot pass merely because the time ran out.
    zu->invincibleUntil.endTime = 20.0f;
    gb.closeCombat.mode = true;
    // Drops what the jump sent, so the list compared below holds only the messages caused by
    // Disable, in their order.
    camera.ids.clear();
    zu->Disable();
    EXPECT_EQ(zu->GetState(), Zu::STATE_IDLE);
    EXPECT_EQ(zu->GetPreviousState(), -1) << "a reset: no Exit seen as a change";
    EXPECT_EQ(zu->bWet, 0);
    EXPECT_FALSE(zu->IsInvincible()) << "invincibility ends now";
    EXPECT_FALSE(gb.closeCombat.mode);
    // A disabled hero keeps its slot in the attack register and only loses the attackable flag,
    // which Enable sets again. Deinit is what removes the slot.
    ASSERT_NE(Slot(zu), nullptr);
    EXPECT_FALSE(Slot(zu)->bAttackable);
    EXPECT_TRUE(zu->IsDisabled());
    // The change into Idle brings the camera overlay first, then the idle
    // stand-in's auto-centre.
    EXPECT_EQ(camera.ids, (std::vector<int>{1075, 1042, 1121, 1089, 1169}));
    EXPECT_EQ(gb.pZuBodyPos, nullptr) << "the body position no longer published";
    camera.ids.clear();
    zu->Enable();
    EXPECT_TRUE(Slot(zu)->bAttackable);
    EXPECT_FALSE(zu->IsDisabled());
    EXPECT_EQ(camera.ids, (std::vector<int>{1168}));
    EXPECT_EQ(gb.pZuBodyPos, zu->GetBodyPosPtr()) << "published while enabled";
    zu->pCamera = placed;
}

} // namespace
