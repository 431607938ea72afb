// The crab boss: the eyes as its only targets (their shares of
// "MaxHealth", the last hit's death in the same message), hits off the
// eyes and during a retreat, the eyes' timing, the lock point, no answers
// in Death, the attack choice over both halves and the claw strike.
#include "game/bosses/crab/CrabArena.h"

#include "engine/core/math/QERand.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"

namespace {

typedef HermitCrabDescriptor D;

class HermitCrabTest : public CrabArena {
protected:
    // Hits the eye and lets both eyes settle in the head (the other follows
    // after 0.12 s and an eye takes 0.1 s to go in).
    bool HitAndSettle(HermitCrab* c, int eye) {
        const bool bPassed = Eye(c, eye);
        Frames(c, 10);
        return bPassed;
    }
    // A seed whose first roll of 0..99 lies below 25 (bLow) or not.
    static int SeedFor(bool bLow) {
        for (int s = 1;; s++) {
            QERand_SetSeed(s);
            if ((QERand_Int(0, 100) < 25) == bLow) {
                return s;
            }
        }
    }
};

} // namespace

TEST_F(HermitCrabTest, EachEyeTakesItsShareAndTheLastHitKillsInTheSameMessage) {
    struct Case {
        int maxHealth, left, right;
    };
    for (const Case& k : {Case{10, 5, 5}, Case{9, 5, 4}}) {
        HermitCrab* c = Crab("MaxHealth = " + std::to_string(k.maxHealth) + "\nHUDMaterialName = face\n");
        ASSERT_EQ(c->eyeHealth[0], k.left);
        ASSERT_EQ(c->eyeHealth[1], k.right);
        for (int i = 0; i < k.left; i++) {
            ASSERT_TRUE(HitAndSettle(c, HermitCrab::EYE_LEFT)) << k.maxHealth << " hit " << i;
        }
        EXPECT_EQ(c->health, k.maxHealth - k.left);
        EXPECT_EQ(c->eyeInfos[0].enabled, 0) << "the destroyed eye's sphere is off";
        EXPECT_FALSE(c->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, c->GetDesc()->eyeSubObjects[0]));
        EXPECT_FALSE(c->eyeProps[0]->groupMask & QEPROP_DISABLED) << "the eye flies off";
        EXPECT_TRUE(c->eyeProps[1]->groupMask & QEPROP_DISABLED);
        EXPECT_FALSE(Eye(c, HermitCrab::EYE_LEFT)) << "a gone eye takes nothing";
        EXPECT_EQ(c->health, k.maxHealth - k.left);
        for (int i = 0; i < k.right - 1; i++) {
            ASSERT_TRUE(HitAndSettle(c, HermitCrab::EYE_RIGHT));
        }
        ASSERT_EQ(c->health, 1);
        ASSERT_EQ(listener.Count(BOSS_MSG_FUNCTION_ON), 0);
        const size_t mark = recorder.ids.size();
        gb.gameTime = 50.0f;
        EXPECT_TRUE(Eye(c, HermitCrab::EYE_RIGHT));
        EXPECT_EQ(c->health, 0);
        EXPECT_EQ(c->GetState(), HermitCrab::STATE_DEATH) << "dead in the same message";
        EXPECT_EQ(listener.Count(BOSS_MSG_FUNCTION_ON), 1) << "OnDeath";
        const int next = recorder.IndexOf(MSG_GC2_LOCK_ON_NEXT_PROP, mark);
        ASSERT_GE(next, 0);
        EXPECT_EQ(recorder.nextProp, c);
        EXPECT_GT(recorder.IndexOf(1178, mark), next) << "1103, then 1178";
        EXPECT_FALSE(c->healthBar.bVisible) << "the bar is hidden";
        EXPECT_FLOAT_EQ(zu->drownTimer.endTime, 50.0f + 22.5f) << "22.5 s of air from now";
        listener.ids.clear();
    }
}

TEST_F(HermitCrabTest, HitsOffTheEyesAreIgnoredAndNotPassedOn) {
    HermitCrab* c = Crab();
    QECollisionInfo stranger;
    for (QECollisionInfo* info : {&c->collisionInfo, &stranger, (QECollisionInfo*)nullptr}) {
        EXPECT_FALSE(Rang(c, info));
    }
    BoomerangMessage noResult;
    c->Message(&noResult);
    EXPECT_EQ(noResult.hitSound, HIT_SOUND_DEFAULT);
    EXPECT_EQ(c->health, 10);
    EXPECT_EQ(c->eyeHealth[0] + c->eyeHealth[1], 10);
}

TEST_F(HermitCrabTest, AHitWhileALivingEyeShrinksIsIgnoredEvenOnTheOtherEye) {
    HermitCrab* c = Crab();
    ASSERT_TRUE(Eye(c, HermitCrab::EYE_LEFT));
    ASSERT_TRUE(Plays(c, 0, D::ANIM_EYE_SHRINK));
    EXPECT_FALSE(Eye(c, HermitCrab::EYE_RIGHT)) << "the other eye, still out";
    EXPECT_FALSE(Eye(c, HermitCrab::EYE_LEFT));
    EXPECT_EQ(c->health, 9);
    // Once the left is in the head, the right on its way in still shields both.
    Frames(c, 4);
    ASSERT_TRUE(Plays(c, 1, D::ANIM_EYE_SHRINK));
    ASSERT_FALSE(Plays(c, 0, D::ANIM_EYE_SHRINK));
    EXPECT_FALSE(Eye(c, HermitCrab::EYE_LEFT));
    EXPECT_EQ(c->health, 9);
    // In the head, out of its retreat, an eye is hit again.
    Frames(c, 6);
    EXPECT_TRUE(Eye(c, HermitCrab::EYE_LEFT));
    EXPECT_EQ(c->health, 8);
}

TEST_F(HermitCrabTest, TheOtherEyeFollowsAfterAFewFramesAndTheEyesStayInForEachHitTaken) {
    HermitCrab* c = Crab();
    ASSERT_TRUE(Eye(c, HermitCrab::EYE_LEFT));
    Frames(c, 3); // 0.1 s
    EXPECT_FALSE(Plays(c, 1, D::ANIM_EYE_SHRINK));
    c->Update(); // 0.133 s: past 0.12
    EXPECT_TRUE(Plays(c, 1, D::ANIM_EYE_SHRINK));
    EXPECT_EQ(c->hitEye, -1);
    Frames(c, 60);
    // Two more hits; after the third both stay in for 3 s once both are in.
    HitAndSettle(c, HermitCrab::EYE_RIGHT);
    Frames(c, 60);
    ASSERT_TRUE(Eye(c, HermitCrab::EYE_LEFT));
    int frames = 0;
    while (!(Plays(c, 0, D::ANIM_EYES_IN_HEAD) && Plays(c, 1, D::ANIM_EYES_IN_HEAD)) && frames < 30) {
        c->Update();
        frames++;
    }
    ASSERT_LT(frames, 30);
    EXPECT_NEAR(c->eyesHiddenTimer, 3.0f, 0.05f) << "maxHealth - health";
    int inHead = 0;
    while (Plays(c, 0, D::ANIM_EYES_IN_HEAD) && inHead < 200) {
        c->Update();
        inHead++;
    }
    EXPECT_NEAR(inHead, 90, 1) << "3 s at 30 frames a second";
    EXPECT_TRUE(Plays(c, 0, D::ANIM_EYE_GROW));
    EXPECT_TRUE(Plays(c, 1, D::ANIM_EYE_GROW));
}

TEST_F(HermitCrabTest, WithTheLeftEyeGoneTheLockPointIsTheRightEyeWhateverTheTargetFaces) {
    HermitCrab* c = Crab();
    for (int i = 0; i < 5; i++) {
        HitAndSettle(c, HermitCrab::EYE_LEFT);
    }
    ASSERT_EQ(c->eyeHealth[0], 0);
    for (float yaw : {0.0f, 1.5f, 3.14f, -1.0f}) {
        target.matrix.SetRotationYaw(yaw);
        Offer(c, QEVector(-800.0f, 0.0f, -1500.0f));
        c->Update();
        const QEVector3 right = c->RefPos(HermitCrab::REF_EYE_R);
        EXPECT_NEAR(recorder.lockPos.x, right.x, 0.01f) << yaw;
        EXPECT_EQ(recorder.lockProp, c);
        TargetPositionRequest r;
        r.Init();
        c->Message(&r);
        EXPECT_TRUE(r.bAnswered);
        EXPECT_NEAR(r.position.x, right.x, 0.01f);
    }
}

TEST_F(HermitCrabTest, TargetAndLookRequestsAreAnsweredUntilDeath) {
    HermitCrab* c = Crab();
    for (bool bDead : {false, true}) {
        if (bDead) {
            c->SetState(HermitCrab::STATE_DEATH);
        }
        TargetRequestMsg t;
        t.Init(TargetRequestMsg::kIdAlt);
        c->Message(&t);
        LookRequestMsg l;
        c->Message(&l);
        EXPECT_EQ(t.answers.GetCount(), bDead ? 0u : 1u);
        EXPECT_EQ(l.answers.GetCount(), bDead ? 0u : 1u);
    }
    // Nor does a dead crab take up a target.
    Offer(c, QEVector(0.0f, 0.0f, -500.0f));
    EXPECT_EQ(c->GetState(), HermitCrab::STATE_DEATH);
}

TEST_F(HermitCrabTest, TheAttackChoiceByHalfDistanceTimeAndRoll) {
    const int low = SeedFor(true), high = SeedFor(false);
    struct Case {
        int health;      // of 10: 6 and above the first half
        float distance;  // ahead of the crab
        float idleTime;  // the state timer when the request comes
        int seed;
        int expect;
    };
    const int I = HermitCrab::STATE_IDLE, CL = HermitCrab::STATE_CLAW_ATTACK, CA = HermitCrab::STATE_CANNON_ATTACK;
    const Case cases[] = {
        // First half: claws inside 1100, the jet 25 in 100 up to 1.5 x 1100².
        {10, 1000, 0.0f, high, CL}, {10, 1099, 0.0f, low, CL},   {10, 1200, 0.0f, low, CA},
        {10, 1200, 0.0f, high, I},  {10, 1340, 0.0f, low, CA},   {10, 1350, 0.0f, low, I},
        {6, 1200, 0.0f, high, I},
        // Second half: nothing before 1 s; the claws only 25 in 100 close up.
        {5, 1000, 0.9f, low, I},    {5, 1000, 1.1f, low, CL},    {5, 1000, 1.1f, high, CA},
        {5, 1200, 1.1f, low, CA},   {1, 1340, 1.1f, high, CA},   {5, 1350, 1.1f, low, I},
    };
    HermitCrab* c = Crab();
    for (const Case& k : cases) {
        c->health = k.health;
        c->SetState(I);
        c->stateTimer = k.idleTime;
        QERand_SetSeed(k.seed);
        Offer(c, QEVector(0.0f, 0.0f, -k.distance));
        EXPECT_EQ(c->GetState(), k.expect) << k.health << " at " << k.distance << " after " << k.idleTime;
        EXPECT_EQ(c->targetProp, &target);
    }
}

TEST_F(HermitCrabTest, AClawStrikesOncePerAttackAndNeverATargetRecentlyHit) {
    HermitCrab* c = Crab();
    // Just ahead of the left claw, inside its reach.
    const QEVector3 at = c->RefPos(HermitCrab::REF_CLAW_L) + QEVector(0.0f, 0.0f, -60.0f);
    for (bool bRecent : {false, true}) {
        target.hurts.clear();
        c->attackSide = 0;
        c->SetState(HermitCrab::STATE_IDLE);
        Offer(c, at, bRecent);
        ASSERT_EQ(c->GetState(), HermitCrab::STATE_CLAW_ATTACK);
        c->turnRateSmooth = 0.0f; // held still, the claw stays where the target is
        int frames = 0;
        while (c->GetState() == HermitCrab::STATE_CLAW_ATTACK && frames < 60) {
            c->Update();
            frames++;
        }
        EXPECT_EQ(c->GetState(), HermitCrab::STATE_IDLE);
        EXPECT_EQ(c->attackSide, 1) << "the claws take turns";
        ASSERT_EQ(target.hurts.size(), bRecent ? 0u : 1u);
        if (!bRecent) {
            const HurtMessage& h = target.hurts[0];
            EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_BACK);
            EXPECT_FLOAT_EQ(h.amount, 1.0f);
            EXPECT_EQ(h.pSource, c);
            EXPECT_NEAR(sqrtf(h.knockBack.Dot()), 220.0f, 0.01f);
            EXPECT_FLOAT_EQ(h.knockBack.y, 0.0f);
        }
    }
}

// The jet leaves along the mouth's -Z, and the mouth rides on the neck:
// as the neck pitches toward a hero above or below, the jet turns with it.
TEST_F(HermitCrabTest, TheInkJetFollowsTheNecksPitchTowardAHeroAboveOrBelow) {
    for (float height : {900.0f, -700.0f}) {
        // "bTempraLookAt" gives the nodes the matrices the pitch turns.
        HermitCrab* c = Crab("MaxHealth = 10\n", true, "pos = 0 0 0\nbTempraLookAt = true\n");
        const QEVector3 hero = QEVector(0.0f, height, -1200.0f);
        Offer(c, hero);
        c->SetState(HermitCrab::STATE_CANNON_ATTACK);
        const float aim = PXMath_GetPitch(hero - c->RefPos(HermitCrab::REF_MOUTH));
        ASSERT_GT(fabsf(aim), 0.4f) << height;
        int frames = 0;
        while (c->GetState() == HermitCrab::STATE_CANNON_ATTACK && frames < 60) {
            const float neck = c->nodePitch[HermitCrab::NODE_NECK];
            c->Update();
            frames++;
            // The jet takes the mouth as the last frame left it, pitch and all.
            EXPECT_NEAR(PXMath_GetPitch(c->inkAttack->direction), neck, 0.01f) << height << " frame " << frames;
        }
        ASSERT_LT(frames, 60);
        const QEVector3 jet = c->inkAttack->direction;
        EXPECT_GT(jet.y * height, 0.0f) << "toward the hero's side of the mouth";
        EXPECT_GT(PXMath_GetPitch(jet) / aim, 0.6f) << height << ": most of the way there in half a second";
    }
}

TEST_F(HermitCrabTest, ADestroyedEyeFliesOffFallingAndGoesAfterItsLife) {
    HermitCrab* c = Crab();
    for (int i = 0; i < 5; i++) {
        HitAndSettle(c, HermitCrab::EYE_RIGHT);
    }
    EyeProp* e = c->eyeProps[1];
    ASSERT_FALSE(e->groupMask & QEPROP_DISABLED);
    EXPECT_GT(e->velocity.y, 0.0f) << "thrown up and out of the head";
    const float vy = e->velocity.y;
    e->Update();
    EXPECT_NEAR(e->velocity.y, vy - 400.0f / 30.0f, 0.01f);
    Frames(e, 73); // 2.47 s
    EXPECT_FALSE(e->groupMask & QEPROP_DISABLED);
    Frames(e, 2);
    EXPECT_TRUE(e->groupMask & QEPROP_DISABLED);
}

TEST_F(HermitCrabTest, APlacedCrabHoldsStillUntilFunctionOnEvenThroughAReset) {
    HermitCrab* c = Crab("MaxHealth = 10\n", false);
    EXPECT_FALSE(c->IsUpdating());
    c->Reset();
    EXPECT_FALSE(c->IsUpdating()) << "the character's Reset puts the placement's flags back";
    Offer(c, QEVector(0.0f, 0.0f, -500.0f));
    c->stateTimer = 0.0f;
    Frames(c, 30);
    EXPECT_FLOAT_EQ(c->stateTimer, 0.0f) << "no frame runs";
    EventMessage::SendTo(c, BOSS_MSG_FUNCTION_ON, nullptr);
    EXPECT_TRUE(c->IsUpdating());
    EventMessage::SendTo(c, BOSS_MSG_FUNCTION_OFF, nullptr);
    EXPECT_FALSE(c->IsUpdating());
    EXPECT_EQ(c->targetProp, nullptr);
    c->SetState(HermitCrab::STATE_DEATH);
    EventMessage::SendTo(c, BOSS_MSG_FUNCTION_ON, nullptr);
    EXPECT_FALSE(c->IsUpdating()) << "a dead crab is not started again";
}
