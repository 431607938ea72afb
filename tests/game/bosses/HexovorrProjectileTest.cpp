// The burrowing shot: ready only once its furrows are down, the furrow
// ring of fifteen, the hurt of a rising furrow and of the shot, and a shot
// that travels, bursts out and comes back idle.
#include "game/bosses/HexovorrProjectile.h"

#include "game/bosses/BossTools.h"
#include "game/bosses/BossWorld.h"

namespace {

typedef BossRow<HexovorrProjectileDescriptor, HexovorrProjectile> ShotRow;

// An owner that counts the "StopMoving" it is sent.
class Owner : public QEProp {
public:
    Owner() {
        pDescriptor = nullptr;
        pModel = nullptr;
        pLocalToWorld = nullptr;
        flags = 0;
    }
    void Message(QEMessage* m) override { stops += m->id == BOSS_MSG_STOP_MOVING; }
    int stops = 0;
};

class ShotTest : public BossWorld {
protected:
    HexovorrProjectile* Shot() { return PlaceProp<ShotRow>(Type<ShotRow>(), ""); }
    // A shot fired straight along -Z from the origin, its ground at y = 0.
    void Fire(HexovorrProjectile* s, QEProp* by = nullptr) {
        s->FireProjectileForAttack1(by, V(0, -50, 0), V(0, 0, -1), V(0, 0, 0), V(0, 0, 0), 2);
    }
};

} // namespace

TEST_F(ShotTest, AShotIsNotReadyWhileAFurrowIsUpEvenWhenIdle) {
    HexovorrProjectile* s = Shot();
    EXPECT_TRUE(s->ReadyToFire());
    s->SetState(HexovorrProjectile::STATE_IDLE, true);
    s->CreateFurrow();
    EXPECT_FALSE(s->ReadyToFire());
    // It rises 40 units at 5 a frame, waits 1 s, sinks 50 at 2 a frame.
    int frames = 0;
    while (!s->ReadyToFire() && frames < 200) {
        s->Update();
        frames++;
    }
    EXPECT_TRUE(s->ReadyToFire());
    EXPECT_EQ(frames, 8 + 30 + 25);
}

TEST_F(ShotTest, TheSixteenthFurrowReusesTheOldest) {
    HexovorrProjectile* s = Shot();
    for (int i = 0; i < 15; i++) {
        s->CreateFurrow();
    }
    HexovorrProjectile::FurrowStruct* oldest = s->furrows.Get(0);
    Model* model = oldest->pModel;
    s->CreateFurrow();
    EXPECT_EQ(s->furrows.count, 15);
    EXPECT_EQ(s->furrows.Last(), oldest) << "the oldest slot is the newest now";
    EXPECT_EQ(s->furrows.Last()->pModel, model);
    EXPECT_EQ(s->furrows.Last()->state, HexovorrProjectile::FURROW_RISING);
}

TEST_F(ShotTest, ARisingFurrowHurtsTheHeroOnceWhenItReachesTheGround) {
    struct Case {
        bool bInvincible;
        int hurts, stops;
    };
    for (const Case& c : {Case{false, 1, 1}, Case{true, 0, 0}}) {
        HexovorrProjectile* s = Shot();
        Owner owner;
        s->owner = &owner;
        s->SetState(HexovorrProjectile::STATE_IDLE, true);
        hero.hurts.clear();
        hero.bInvincible = c.bInvincible;
        hero.Place(V(40, 0, 0));
        s->pLocalToWorld->SetTranslation(V(0, -400, 0)); // the shot itself far below
        s->CreateFurrow();
        for (int i = 0; i < 80; i++) {
            s->Update();
        }
        ASSERT_EQ((int)hero.hurts.size(), c.hurts);
        EXPECT_EQ(owner.stops, c.stops);
        if (c.hurts) {
            const HurtMessage& h = hero.hurts[0];
            EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_BACK);
            EXPECT_EQ(h.amount, 1.0f);
            EXPECT_NEAR(h.knockBack.x, 220.0f, 0.01f) << "away from the furrow, horizontally";
        }
    }
}

TEST_F(ShotTest, AnAttackOneShotTravelsTwoSecondsUnderGroundBurstsAndComesBackIdle) {
    HexovorrProjectile* s = Shot();
    Fire(s);
    EXPECT_EQ(s->GetState(), HexovorrProjectile::STATE_ATTACK1_FOLLOW_PATH);
    EXPECT_FALSE(s->ReadyToFire());
    int frames = 0;
    while (s->GetState() == HexovorrProjectile::STATE_ATTACK1_FOLLOW_PATH && frames < 200) {
        s->Update();
        frames++;
        EXPECT_EQ(s->GetPos().y, -50.0f);
    }
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_NEAR(s->GetPos().z, -1120.0f * 2.0f, 40.0f);
    EXPECT_GT(s->furrows.count, 10) << "a furrow every 0.07 s";
    EXPECT_EQ(s->GetState(), HexovorrProjectile::STATE_ATTACK1_DRILL_UP);
    while (s->GetState() != HexovorrProjectile::STATE_IDLE && frames < 400) {
        s->Update();
        frames++;
    }
    ASSERT_EQ(s->GetState(), HexovorrProjectile::STATE_IDLE);
    EXPECT_FALSE(s->bMoving);
    while (!s->ReadyToFire() && frames < 600) {
        s->Update();
        frames++;
    }
    EXPECT_TRUE(s->ReadyToFire());
}

TEST_F(ShotTest, AnAttackTwoShotBurrowsTowardWhereTheHeroStood) {
    HexovorrProjectile* s = Shot();
    hero.Place(V(800, 0, 0));
    s->FireProjectileForAttack2(V(0, 50, 0), Normalise(V(1, 0.95f, 0)), V(0, 0, 0));
    hero.Place(V(-800, 0, 0)); // the target was taken at the throw
    for (int i = 0; i < 15; i++) {
        s->Update();
    }
    EXPECT_GT(s->GetPos().x, 100.0f);
    EXPECT_EQ(s->GetPos().y, -50.0f);
}
