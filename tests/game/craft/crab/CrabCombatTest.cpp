// The crab's pincers, missiles, ramming and damage: the shared right-first
// alternation and the requests that wait for their state, the missile
// slots, the ramming thresholds and the knock of every touch, the hit
// rules and the damaged parts shown for each health.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/craft/crab/CrabMersible.h"
#include "game/craft/crab/CrabRig.h"
#include "engine/collision/QECollisionManager.h"
#include "game/actors/CharacterMessages.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/hud/HudMeters.h"
#include "game/props/base/PropMessages.h"
#include "game/traversal/ZeveviMissile.h"

namespace {

using crabworld::V3;

// Puts a ridden crab into known states and checks its attacks, collisions and health by reading
// its public fields. The pincer tests tap controls and step frames, then compare pincerState: 0 is
// rest, 1 and 3 are the left and right swipes with exits 2 and 4, 5 and 6 the left and right
// launches. The missile, claw and ramming tests call the crab's methods directly, and RamTarget
// logs what a struck prop receives. The health tests mix direct damage calls with frames, because
// invulnerability and launches depend on elapsed time.
class CrabCombatTest : public crabworld::CrabRig {
protected:
    // Frames until the pincers rest (at most two seconds).
    void UntilPincersRest(CrabMersible* c) {
        for (int i = 0; i < 120 && c->pincerState != 0; i++) {
            Frames(c, 1);
        }
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // carries on with whatever state the pincers are in.
        ASSERT_EQ(c->pincerState, 0);
    }
    // The frame has to run between press and release so that an update sees the control held. On
    // return that frame is over, so callers can check the new state at once.
    void Tap(CrabMersible* c, int control) {
        Press(control);
        Frames(c, 1);
        Release(control);
    }
};

// The expected turns are right swipe 3, left launch 5, right swipe 3, left swipe 1. With a
// separate alternation for each kind, the first launch would have been the right one, 6.
TEST_F(CrabCombatTest, TheFirstAttackIsRightHandedAndSwipesAndMissilesShareTheAlternation) {
    CrabMersible* c = BonedRidden();
    Frames(c, 20);
    Tap(c, CrabMersible::CONTROL_BITE);
    EXPECT_EQ(c->pincerState, 3) << "right swipe first";
    UntilPincersRest(c);
    Tap(c, CrabMersible::CONTROL_THROW);
    EXPECT_EQ(c->pincerState, 5) << "then the left claw fires";
    UntilPincersRest(c);
    Tap(c, CrabMersible::CONTROL_BITE);
    EXPECT_EQ(c->pincerState, 3);
    UntilPincersRest(c);
    Tap(c, CrabMersible::CONTROL_BITE);
    EXPECT_EQ(c->pincerState, 1);
    // The left swipe is still under way here, so state 0 right afterwards means Reset ends it
    // without passing through exit state 2.
    c->Reset();
    EXPECT_EQ(c->pincerState, 0);
    Frames(c, 2);
    Tap(c, CrabMersible::CONTROL_THROW);
    EXPECT_EQ(c->pincerState, 6) << "Reset: the right claw again";
}

TEST_F(CrabCombatTest, RequestsWaitForTheirStateAndANewPressReplacesTheOtherKind) {
    CrabMersible* c = BonedRidden();
    Frames(c, 20);
    // A swipe asked for during a launch waits for the pincers to rest.
    c->SetPincerState(5);
    Tap(c, CrabMersible::CONTROL_BITE);
    EXPECT_EQ(c->pincerState, 5);
    EXPECT_TRUE(c->bMeleeRequest);
    // The loop stops after the first frame that ends in a state other than 5. Finding 3 there
    // means the waiting swipe began in the same frame the launch finished, with no frame ending at
    // rest.
    for (int i = 0; i < 120 && c->pincerState == 5; i++) {
        Frames(c, 1);
    }
    EXPECT_EQ(c->pincerState, 3) << "served once back at rest";
    // A launch asked for during a swipe waits through its entry and exit.
    std::vector<int> seen;
    Tap(c, CrabMersible::CONTROL_THROW);
    // Each state is noted before its frame runs, until the request is consumed. The list therefore
    // covers the swipe from entry 3 on, and must contain exit 4 before launch 5 begins.
    for (int i = 0; i < 120 && c->bMissileRequest; i++) {
        seen.push_back(c->pincerState);
        Frames(c, 1);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), 4), seen.end()) << "the swipe ran to its exit";
    EXPECT_EQ(c->pincerState, 5);
    // During the launch: a swipe, then a launch press: only the launch is
    // left.
    Tap(c, CrabMersible::CONTROL_BITE);
    Tap(c, CrabMersible::CONTROL_THROW);
    EXPECT_FALSE(c->bMeleeRequest);
    EXPECT_TRUE(c->bMissileRequest);
    for (int i = 0; i < 120 && c->pincerState == 5; i++) {
        Frames(c, 1);
    }
    EXPECT_EQ(c->pincerState, 6) << "served in the frame the launch ended";
    // A swipe may cut another swipe's exit short.
    UntilPincersRest(c);
    // The last attack was the right launch 6, so this swipe is the left one. Its exit is state 2,
    // from which the next tap goes straight to the right swipe 3.
    Tap(c, CrabMersible::CONTROL_BITE);
    ASSERT_EQ(c->pincerState, 1);
    for (int i = 0; i < 120 && c->pincerState == 1; i++) {
        Frames(c, 1);
    }
    ASSERT_EQ(c->pincerState, 2);
    Tap(c, CrabMersible::CONTROL_BITE);
    EXPECT_EQ(c->pincerState, 3);
}

TEST_F(CrabCombatTest, EachClawEventFiresOneIdleMissileAndNoneWhenAllSixFly) {
    ZeveviMissileDescriptor* type = maker.Type<ZeveviMissileDescriptor, ZeveviMissile>("");
    CrabMersible* c = BonedRidden();
    Frames(c, 20);
    // The loop variable is a reference to the pointer, so the assignment fills the crab's own slot
    // and not a copy.
    for (QEProp*& slot : c->pMissiles) {
        ZeveviMissile* m = maker.Make<ZeveviMissileDescriptor, ZeveviMissile>(type, "pos = 0 0 0\n");
        m->LoadDone((int)c->id, 355, c);
        slot = m;
    }
    const QEVector3 leftPoint = c->pModel->GetRefPointWorldPosition(c->missilePoints[0]);
    // No frame runs between shots, so earlier missiles are still out and shot n must take slot n.
    // The claw alternates as 0, 1, 0, 1, 0, 1.
    for (int shot = 0; shot < CrabMersible::MISSILES; shot++) {
        c->FirePincerMissile(shot % 2);
        ZeveviMissile* m = (ZeveviMissile*)c->pMissiles[shot];
        EXPECT_NE(m->GetState(), ZEVEVI_HIDDEN) << shot;
        // No locked target: the missile heads far along the crab's way.
        const QEVector3 far = c->GetPos() + c->GetDir() * 80000.0f;
        EXPECT_NEAR(c->missileTargets[shot].x, far.x, 1e-2f);
        EXPECT_NEAR(c->missileTargets[shot].z, far.z, 1e-2f);
        // The missile holds a pointer into the crab's array, one entry per slot. Sharing an entry
        // would redirect missiles already in flight, and the array must outlive their use of it.
        EXPECT_EQ(m->pTargetPoint, &c->missileTargets[shot]);
    }
    EXPECT_NEAR(((ZeveviMissile*)c->pMissiles[0])->launchPosition.x, leftPoint.x, 1e-2f) << "from the left point";
    std::vector<QEVector3> before;
    for (QEProp* m : c->pMissiles) {
        before.push_back(((ZeveviMissile*)m)->position);
    }
    c->FirePincerMissile(0);
    for (int i = 0; i < CrabMersible::MISSILES; i++) {
        EXPECT_EQ(((ZeveviMissile*)c->pMissiles[i])->position.x, before[i].x) << "nothing relaunched";
    }
    for (QEProp*& slot : c->pMissiles) {
        slot = nullptr;
    }
}

// Records what a rammed prop is sent.
class RamTarget : public QEProp {
public:
    // pLocalToWorld points at this object's own matrix, so a test places the prop through matrix.
    // A copied RamTarget would still point at the matrix of the original.
    explicit RamTarget(QEPropDescriptor* type) : QEProp() {
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
        pDescriptor = type;
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == JeepKillMessage::ID) {
            // The kill amount is carried in the message's sound field.
            killAmount = static_cast<JeepKillMessage*>(m)->sound;
        } else if (m->id == MSG_KNOCK) {
            knock = static_cast<KnockMessage*>(m)->velocity;
        } else if (m->id == MSG_RADIZU_PUNCH) {
            RadizuPunchMsg* punch = static_cast<RadizuPunchMsg*>(m);
            punchType = punch->hitType;
            punchRadius = punch->radius;
            puncher = punch->pPuncher;
        }
    }
    int Count(int id) const { return (int)std::count(ids.begin(), ids.end(), id); }
    Matrix matrix;
    std::vector<int> ids;
    // The value -1 stands for no kill message received, which keeps that case distinct from a kill
    // with amount 0.
    int killAmount = -1;
    QEVector3 knock = {};
    int punchType = -1;
    float punchRadius = 0.0f;
    QEProp* puncher = nullptr;
};

// A crate in the collision world: the manager keeps its position and
// record to the end of the test, so they are the fixture's.
class CrabClawTest : public CrabCombatTest {
protected:
    QEPropDescriptor crateType;
    std::unique_ptr<RamTarget> crate;
    QEVector3 crateAt = {};
    QECollisionInfo crateInfo;
};

TEST_F(CrabClawTest, AClawHitShattersAndPunchesWhatLiesAroundThatClawOnly) {
    CrabMersible* c = BonedRidden();
    Frames(c, 20);
    crateType.flags = 0;
    crate = std::make_unique<RamTarget>(&crateType);
    // The sphere's centre is 60 from the right claw's point and its radius is 30, so its near side
    // is 30 away, inside the punch radius of 80.
    crateAt = c->pModel->GetRefPointWorldPosition(c->clawPoints[1]) + V3(0.0f, 0.0f, -60.0f);
    crate->matrix.SetTranslation(crateAt);
    crateInfo.prop = crate.get();
    QECollisionManager* world = owned[0];
    ASSERT_NE(world->AddSphere(&crateAt, 30.0f, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f), QECOLLISION_MODE_DYNAMIC,
                               &crateInfo, 0),
              nullptr);
    world->Update();
    c->ApplyPincerCollision(0);
    EXPECT_TRUE(crate->ids.empty()) << "the left claw is far from it";
    c->ApplyPincerCollision(1);
    const std::vector<int> expected = {MSG_SHATTER, MSG_RADIZU_PUNCH};
    // Comparing the whole list checks the order, shatter before punch, and also that nothing else
    // was sent.
    EXPECT_EQ(crate->ids, expected);
    EXPECT_EQ(crate->punchType, 67);
    EXPECT_FLOAT_EQ(crate->punchRadius, 80.0f);
    EXPECT_EQ(crate->puncher, c);
}

TEST_F(CrabCombatTest, RammingKillsAbove800TowardThePropShattersAbove600AndAlwaysKnocks) {
    CrabMersible* c = Ridden();
    Frames(c, 20);
    QEPropDescriptor plain, killable;
    plain.flags = 0;
    // This flag does not decide whether the kill is sent, as both types get one at 900. It changes
    // the amount: 1 with the flag, scaled by speed, and 10 without it.
    killable.flags = 0x20000;
    const struct {
        float vx;
        QEPropDescriptor* type;
        bool bKill;
        int amount;
        bool bShatter;
    } cases[] = {
        {900.0f, &killable, true, 1, true}, // (int)(3.2 x 900 / 1800)
        {900.0f, &plain, true, 10, true},   {-900.0f, &plain, false, -1, true}, // moving away
        {700.0f, &plain, false, -1, true},  {300.0f, &plain, false, -1, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.vx);
        RamTarget prop(k.type);
        prop.matrix.SetTranslation(c->GetPos() + V3(400.0f, 0.0f, 0.0f));
        c->body.velocity = V3(k.vx, 0.0f, 0.0f);
        QECollisionResult touch;
        touch.Init();
        // The normal points from the prop back to the crab, so the knock is along +x in every row.
        // At vx = -900 it is still +900, because only the speed counts.
        touch.normal = V3(-1.0f, 0.0f, 0.0f);
        touch.pos = c->GetPos() + V3(100.0f, 0.0f, 0.0f);
        c->HitProp(&prop, &touch);
        EXPECT_EQ(prop.Count(JeepKillMessage::ID), k.bKill ? 1 : 0);
        EXPECT_EQ(prop.killAmount, k.amount);
        EXPECT_EQ(prop.Count(MSG_SHATTER_EXTENDED), k.bShatter ? 1 : 0);
        EXPECT_EQ(prop.Count(MSG_SHATTER), k.bShatter ? 1 : 0);
        EXPECT_EQ(prop.Count(MSG_KNOCK), 1);
        EXPECT_NEAR(prop.knock.x, std::fabs(k.vx), 1e-2f) << "along minus the contact normal at the speed";
        EXPECT_EQ(prop.Count(CSReactionMSG::kId), 1);
        // A touch reported without a contact: the knock goes from the crab
        // to the prop, and there is no reaction.
        RamTarget bare(k.type);
        bare.matrix.SetTranslation(c->GetPos() + V3(400.0f, 0.0f, 0.0f));
        c->HitProp(&bare, nullptr);
        EXPECT_EQ(bare.Count(MSG_KNOCK), 1);
        EXPECT_NEAR(bare.knock.x, std::fabs(k.vx), 1e-2f);
        EXPECT_EQ(bare.Count(CSReactionMSG::kId), 0);
    }
}

TEST_F(CrabCombatTest, AHitCostsAtLeastOnePointAndGrantsThreeSecondsInWhichKnockBacksStillLaunch) {
    CrabMersible* c = Ridden();
    Frames(c, 20);
    c->TakeDamage(0, nullptr);
    EXPECT_EQ(c->health, 7) << "amount 0 still costs one point";
    // Full health is 8, so one point lost shows as 7 / 8 = 0.875.
    EXPECT_FLOAT_EQ(c->pHealthMeter ? c->pHealthMeter->value : 0.875f, 0.875f);
    EXPECT_FLOAT_EQ(c->invulnerabilityTime, 3.0f);
    EXPECT_FLOAT_EQ(c->smokeTime, 5.0f);
    Frames(c, 60);
    const QEVector3 knock = V3(0.0f, 600.0f, 300.0f);
    c->TakeDamage(3, &knock);
    EXPECT_EQ(c->health, 7) << "within 3 s: ignored";
    EXPECT_TRUE(c->bLaunchRequest);
    Frames(c, 1);
    EXPECT_GT(c->body.velocity.y, 0.0f) << "but thrown all the same";
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_IN_AIR);
    // By now 60 + 1 + 130 = 191 frames have passed since the first hit, more than the 180 in three
    // seconds. Only 131 have passed since the ignored hit, so that one must not have restarted the
    // time.
    Frames(c, 130);
    c->TakeDamage(3, nullptr);
    EXPECT_EQ(c->health, 4) << "after 3 s the hit lands";
    // The last point: the screen closes and the crab respawns.
    c->invulnerabilityTime = 0.0f;
    // Health is 4 here, and 4 - 9 must stop at 0 instead of going negative.
    c->TakeDamage(9, nullptr);
    EXPECT_EQ(c->health, 0);
    EXPECT_EQ(c->GetState(), CrabMersible::STATE_RESPAWNING);
    ASSERT_FALSE(mask.log.empty());
    EXPECT_EQ(mask.log.back(), 1);
    c->TakeDamage(1, &knock);
    EXPECT_EQ(c->health, 0);
}

TEST_F(CrabCombatTest, HealthShowsItsDamagedPartsAndAModelWithoutThemShowsNone) {
    CrabMersible* c = BonedRidden();
    Frames(c, 5);
    // The entries equal (8 - health) / 2 in whole numbers: health 5 gives 3 / 2 = 1 part, and
    // health 0 gives 4.
    const int expected[9] = {4, 3, 3, 2, 2, 1, 1, 0, 0};
    for (int health = 0; health <= 8; health++) {
        SCOPED_TRACE(health);
        c->health = health;
        c->damagePointCount = 0;
        // The count starts from zero for each health, and 400 steps let it settle. A count that
        // kept growing past its limit would show up here too.
        for (int i = 0; i < 400; i++) {
            c->UpdateDamageEffects(kDt);
        }
        EXPECT_EQ(c->damagePointCount, expected[health]);
        for (int a = 0; a < c->damagePointCount; a++) {
            EXPECT_GE(c->damagePoints[a].node, 0);
            for (int b = 0; b < a; b++) {
                EXPECT_NE(c->damagePoints[a].node, c->damagePoints[b].node) << "one point per part";
            }
        }
    }
    CrabMersible* plain = Ridden(2000.0f);
    EXPECT_EQ(plain->damageNodeCount, 0);
    // Health 0 would call for four parts, so a count of zero below can only come from the model
    // having none.
    plain->health = 0;
    for (int i = 0; i < 60; i++) {
        plain->UpdateDamageEffects(kDt);
    }
    EXPECT_EQ(plain->damagePointCount, 0) << "missing parts are not used";
    EXPECT_EQ(plain->SelectRandomDamageNode(), -1);
}

} // namespace
