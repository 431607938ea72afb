// The halves: heart hits (near enough, one per split, the third ending
// stage 1), the laser sweep's timing and its wait for an active hero, a
// hero death during the split, the disabling on a restart, and the laser's
// bands.
#include "game/bosses/HexovorrHalf.h"

#include "engine/collision/QECollision.h"
#include "engine/render/QEPrimitive.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/BossWorld.h"
#include "game/bosses/Hexovorr.h"
#include "game/effects/RibbonCapture.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/messages/HeroMessages.h"

namespace {

typedef BossRow<HexovorrDescriptor, Hexovorr> BodyRow;
typedef BossRow<HexovorrHalfDescriptor, HexovorrHalf> HalfRow;
typedef BossRow<HexovorrOtherHalfDescriptor, HexovorrOtherHalf> OtherRow;
// The laser's type is a plain laser type, as in the creation table.
struct LaserRow {
    typedef GenericLaserDescriptor Descriptor;
    typedef HexovorrHalfLaser Prop;
    static QEPropDescriptor* CreateDescriptor() { return DescriptorCreatorHelper<GenericLaserDescriptor>::Create(); }
    static QEProp* CreateProp(QEPropDescriptor* d) { return PropCreatorHelper<HexovorrHalfLaser>::Create(d); }
};

class HalfTest : public BossWorld {
protected:
    void SetUp() override {
        BossWorld::SetUp();
        body = Place<BodyRow>(Type<BodyRow>("MaxHealth = 9\n"), "pos = 0 0 0\n");
        half = Place<HalfRow>(Type<HalfRow>(), "pos = -200 0 0\n");
        other = Place<OtherRow>(Type<OtherRow>(), "pos = 200 0 0\n");
        // What Resolve does through the level's ids.
        body->half = half;
        half->hexovorr = body;
        half->otherHalf = other;
        other->InitialSetup(half, body);
    }
    bool Hit(HexovorrHalfBase* h, const QEVector3& at) {
        QECollisionResult result;
        result.pos = at;
        BoomerangMessage m;
        m.pResult = &result;
        h->Message(&m);
        return true;
    }
    // Frames until the half reaches state (at most limit).
    int Until(int state, int limit) {
        int n = 0;
        while (half->GetState() != state && n < limit) {
            half->Update();
            other->Update();
            body->Update();
            n++;
        }
        return n;
    }
    Hexovorr* body = nullptr;
    HexovorrHalf* half = nullptr;
    HexovorrOtherHalf* other = nullptr;
};

} // namespace

TEST_F(HalfTest, AHeartHitCountsOnlyNearTheHeartAndOncePerSplit) {
    body->stage = 1;
    body->health = 6;
    half->SetState(HexovorrHalf::STATE_REST, true);
    ASSERT_EQ(other->GetState(), HexovorrOtherHalf::STATE_REST) << "the other half rests with it";
    Hit(half, half->GetPos() + V(0, 0, 260));
    EXPECT_EQ(half->GetState(), HexovorrHalf::STATE_REST);
    EXPECT_EQ(body->health, 6) << "beyond 250 units only the deflection sound plays";
    Hit(half, half->GetPos() + V(0, 0, 200));
    EXPECT_EQ(half->GetState(), HexovorrHalf::STATE_FLINCH);
    EXPECT_EQ(body->health, 5);
    EXPECT_EQ(half->hits, 1);
    Hit(half, half->GetPos());
    Hit(other, other->GetPos());
    EXPECT_EQ(body->health, 5) << "one hit per split";
}

TEST_F(HalfTest, TheThirdHeartHitOfStageOneEndsItOnTheRejoin) {
    body->stage = 1;
    body->health = 4;
    body->SetState(Hexovorr::STATE_ATTACK2_SPLIT, true);
    half->hits = 2;
    half->SetState(HexovorrHalf::STATE_REST, true);
    Hit(other, other->GetPos()); // the other half's heart counts for the half
    EXPECT_EQ(body->health, 3);
    Until(HexovorrHalf::STATE_MOVE_TO_HEXOVORR, 10);
    EXPECT_TRUE(half->bAttack2Beaten);
    EXPECT_EQ(half->hits, 0);
    Until(HexovorrHalf::STATE_DISABLED, 200);
    ASSERT_EQ(half->GetState(), HexovorrHalf::STATE_DISABLED) << "the halves walked back together";
    EXPECT_TRUE(body->bAttack2Done);
    // The body joined in that frame (no rig: Join ends at once) and stage 2 began.
    EXPECT_EQ(body->stage, 2);
    EXPECT_EQ(body->GetState(), Hexovorr::STATE_TAUNT);
    EXPECT_EQ(body->health, 3);
}

TEST_F(HalfTest, TheSweepSpeedsUpRunsFourSecondsAndSlowsDownBeforeTheHeartsOpen) {
    body->stage = 1;
    half->SetState(HexovorrHalf::STATE_LASER_ATTACK, true);
    EXPECT_EQ(other->GetState(), HexovorrOtherHalf::STATE_LASER_ATTACK);
    const float startYaw = half->movement.rotation.y;
    half->Update();
    // The halves stand 1100 either side of the arena's centre.
    EXPECT_NEAR((half->GetPos() - HexovorrHalfBase::kCentre).Magnitude(), 1100.0f, 160.0f);
    hero.bActive = false;
    Until(HexovorrHalf::STATE_REST, 300);
    EXPECT_EQ(half->GetState(), HexovorrHalf::STATE_LASER_ATTACK) << "it waits for an active hero";
    EXPECT_EQ(half->rotationRate, 0.0f);
    hero.bActive = true;
    half->Update();
    EXPECT_EQ(half->GetState(), HexovorrHalf::STATE_REST);

    half->SetState(HexovorrHalf::STATE_LASER_ATTACK, true);
    const int frames = Until(HexovorrHalf::STATE_REST, 400);
    // Up to 3 for 4 s, then down by the frame time: a little over 7 s.
    EXPECT_NEAR(frames, 30 * 7, 4);
    EXPECT_NE(half->movement.rotation.y, startYaw);
}

TEST_F(HalfTest, AHeroDeathDuringTheSplitEndsTheSweepAndForgetsTheHits) {
    body->stage = 1;
    half->hits = 2;
    half->SetState(HexovorrHalf::STATE_LASER_ATTACK, true);
    Until(-2, 30);
    EventMessage::SendTo(half, BOSS_MSG_HERO_DIED, nullptr);
    EXPECT_EQ(half->hits, 0);
    EXPECT_TRUE(half->bLaserEnding);
    half->Update();
    EXPECT_EQ(half->GetState(), HexovorrHalf::STATE_REST);
}

TEST_F(HalfTest, ARestartDisablesBothHalvesAndTheirLockOn) {
    body->stage = 1;
    body->health = 4;
    half->SetState(HexovorrHalf::STATE_REST, true);
    camera.dead.clear();
    EventMessage::SendTo(body, BOSS_MSG_HERO_RESPAWNED, nullptr);
    EXPECT_EQ(body->health, 6);
    EXPECT_EQ(half->GetState(), HexovorrHalf::STATE_DISABLED);
    EXPECT_EQ(other->GetState(), HexovorrOtherHalf::STATE_DISABLED);
    EXPECT_FALSE(half->IsCollisionEnabled());
    bool bHalfOff = false;
    for (const BossCamera::Entry& e : camera.dead) {
        bHalfOff |= e.prop == half && e.bAdd;
    }
    EXPECT_TRUE(bHalfOff);
    GenericQuery q;
    half->Message(&q);
    EXPECT_FALSE(q.bAnswer);
}

TEST_F(HalfTest, TheLasersBandsFadeInToTheMiddleAndOutAlongTheBeamOnBothSides) {
    const float expect[10] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (int band = 0; band < 10; band++) {
        EXPECT_NEAR(HexovorrHalfLaser::BandAlpha(band), expect[band], 1e-6f) << band;
    }
    // One ribbon of a 900-long beam: two strips of ten rows, the last row on
    // the end point, each row in its band's alpha, one strip each side.
    HexovorrHalfLaser* laser = PlaceProp<LaserRow>(Type<LaserRow>("sideWidth = 12\n"), "pos = 0 0 0\n");
    RibbonView rv;
    rv.Start();
    QEVector3 start = QEVector(0.0f, 0.0f, 0.0f);
    QEVector3 side = QEVector(0.0f, 0.0f, 1.0f);
    QEVector3 dir = QEVector(1.0f, 0.0f, 0.0f);
    const RibbonDraw d = rv.Capture([&] {
        QEPrimitive(12, 16);
        laser->DrawBeam(start, side, dir, 100.0f, 0.0f, 1.0f);
        QEEndPrimitive();
    });
    rv.Stop();
    ASSERT_EQ(d.vertices.size(), 40u);
    const float width = laser->sideWidth;
    for (int strip = 0; strip < 2; strip++) {
        for (int row = 0; row < 10; row++) {
            const RibbonVertex& edge = d.vertices[strip * 20 + row * 2];
            const RibbonVertex& centre = d.vertices[strip * 20 + row * 2 + 1];
            EXPECT_NEAR(centre.pos.x, 100.0f * row, 1e-3f) << strip << " " << row;
            EXPECT_NEAR(edge.pos.z, strip == 0 ? width : -width, 1e-3f) << strip << " " << row;
            EXPECT_NEAR(centre.colour.w, expect[row], 1.5f / 255.0f) << strip << " " << row;
        }
    }
    EXPECT_EQ(side.z, 1.0f) << "the side comes back as it went in";
}

