// The generic laser over the movers' room (floor y = 0 for x in -100..100,
// z in -500..100; a wall at x = 100 facing -X; open toward -Z): the rays in
// segments, hurting the target, knocking and damaging a prop it cuts, the
// draw-only and waypoint modes, a vertical beam, the ribbon's vertex
// counts and the flash.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "TraversalWorld.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/System_GC.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/props/base/PropMessages.h"
#include "game/traversal/GenericLaser.h"

namespace {

const char* const kTypes = "[Beam]\nalias = CLS_GenericLaser\n"
                           "[HeroBeam]\nalias = CLS_GenericLaser\nbDoHeroCollide = true\n"
                           "[Drawn]\nalias = CLS_GenericLaser\nbUsedForDrawOnly = true\n"
                           "[Extending]\nalias = CLS_GenericLaser\nbExtendLaser = true\n"
                           "[Sweep]\nalias = CLS_GenericLaser\nbLoadWayPoints = true\n"
                           "[Tapered]\nalias = CLS_GenericLaser\nscaleUpDistance = 50\nscaleUpAccuracy = 0\n"
                           "[SparkPS]\nalias = CLS_SparkPS\n"
                           "[OUPLaserMarkList]\nalias = CLS_OUPLaserMarkList\n";

const char* const kPlacements = "[Beam] {\n pos = 0 0 0\n}\n[HeroBeam] {\n pos = 0 0 0\n}\n[Drawn] {\n pos = 0 0 0\n}\n"
                                "[Extending] {\n pos = 0 0 0\n}\n[Tapered] {\n pos = 0 0 0\n}\n"
                                "[Sweep] {\n pos = 0 50 0\n MoveSpeed = 500\n waypoints {\n"
                                "  waypoint = 0 50 -200\n  waypoint = 0 50 -400\n }\n}\n";

// A prop the beam can cut: a collision sphere, and a record of what it was
// sent; it answers 170 as destroyed when told to.
class Target : public QEProp {
public:
    Target() {
        pDescriptor = nullptr;
        QEProp::Init();
        chunkIndex = -1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Place(QEVector3 at, float radius) {
        matrix.SetTranslation(at);
        info.prop = this;
        QECollisionManager* manager = QECollision_GetManager(0);
        manager->AddSphere(matrix.Translation3(), radius, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, &info, 0);
        manager->Update();
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_KNOCK) {
            knocks.push_back(((KnockMessage*)m)->velocity);
            knockFlags = {((KnockMessage*)m)->bFlagA, ((KnockMessage*)m)->bFlagB, ((KnockMessage*)m)->bFlagC};
        } else if (m->id == MSG_HIT_BY_PROJECTILE) {
            HitByProjectileMessage* h = (HitByProjectileMessage*)m;
            hits.push_back(*h);
            h->bFlag = bDestroyed;
        } else if (m->id == HurtMessage::ID) {
            hurts.push_back(*(HurtMessage*)m);
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }
    Matrix matrix;
    QECollisionInfo info;
    std::vector<int> ids;
    std::vector<QEVector3> knocks;
    std::vector<u8> knockFlags;
    std::vector<HitByProjectileMessage> hits;
    std::vector<HurtMessage> hurts;
    u8 bDestroyed = 0;
};

class LaserWorld : public TraversalWorld {
protected:
    void SetUp() override {
        TraversalWorld::SetUp();
        StartScene(kTypes);
        LoadChunk(kPlacements);
    }
    GenericLaser* Laser(const char* type, QEVector3 from, QEVector3 to) {
        GenericLaser* l = Get<GenericLaser>(type);
        start = from;
        end = to;
        l->SetPosPtr(&start, &end);
        return l;
    }
    // The target reports itself to the laser as the attack manager would.
    static void Report(GenericLaser* l, QEProp* target, QEVector3 at, float radius, bool bInvincible) {
        AttackRequestMsg m;
        m.Init(target, at, radius, bInvincible, QEVector(0, 0, 1), 2, false, false, false, false, false);
        l->Message(&m);
    }
    int RaysOf(GenericLaser* l) {
        const int before = GenericLaser::rayCount;
        l->UpdateCollisionAndScale(nullptr);
        return GenericLaser::rayCount - before;
    }
    QEVector3 start = {}, end = {};
};

TEST_F(LaserWorld, TheBeamIsTestedInSegmentsOfAtMostAThousandAndStopsAtTheFirstSurface) {
    struct Case {
        const char* type;
        float length; // along -Z out of the open side of the room
        float extension;
        int rays;
    } cases[] = {
        {"Beam", 2500, 0, 3}, {"Beam", 1000, 0, 1}, {"Beam", 1500, 0, 2}, {"Beam", 10, 0, 1},
        {"Beam", 9, 0, 0},    {"Extending", 2500, 1500, 2}, {"Extending", 2500, 0, 0},
    };
    for (const Case& c : cases) {
        GenericLaser* l = Laser(c.type, QEVector(0, 50, 0), QEVector(0, 50, -c.length));
        l->extension = c.extension;
        EXPECT_EQ(RaysOf(l), c.rays) << c.type << " " << c.length;
        EXPECT_FALSE(l->bHit);
    }
    // Toward the wall at x = 100: the first ray stops there.
    GenericLaser* l = Laser("Beam", QEVector(0, 50, 0), QEVector(2500, 50, 0));
    EXPECT_EQ(RaysOf(l), 1);
    EXPECT_TRUE(l->bHit);
    EXPECT_NEAR(l->impactPoint.x, 100.0f, 0.5f);
    EXPECT_NEAR(l->beamMatrix.Translation3()->x, 100.0f, 0.5f);
    // A 9-unit beam tests nothing and keeps the hit it had.
    end = QEVector(9, 50, 0);
    EXPECT_EQ(RaysOf(l), 0);
    EXPECT_TRUE(l->bHit);
    EXPECT_NEAR(l->impactPoint.x, 100.0f, 0.5f);
}

TEST_F(LaserWorld, TheTargetIsHurtOnlyWhereTheRulesTestItWithAHorizontalKnockOf250) {
    Target hero;
    hero.matrix.SetTranslation(QEVector(0, 50, 0));
    struct Case {
        const char* type;
        QEVector3 heroAt;
        bool bInvincible;
        size_t hurts;
    } cases[] = {
        {"Beam", QEVector(0, 50, 0), false, 1},       // in the segment that hits the wall
        {"HeroBeam", QEVector(0, 50, 0), false, 2},   // and the capsule test of that segment
        {"Beam", QEVector(0, 50, 0), true, 0},        // invincible: never tested
        {"HeroBeam", QEVector(0, 50, 0), true, 0},
        {"Beam", QEVector(0, 50, -300), false, 0},    // on a beam that hits nothing
        {"HeroBeam", QEVector(0, 50, -300), false, 1},
    };
    for (const Case& c : cases) {
        hero.hurts.clear();
        const bool bWall = c.heroAt.z == 0.0f;
        GenericLaser* l = bWall ? Laser(c.type, QEVector(-50, 50, 0), QEVector(500, 50, 0))
                                : Laser(c.type, QEVector(0, 50, 0), QEVector(0, 50, -1500));
        Report(l, &hero, c.heroAt, 20.0f, c.bInvincible);
        l->Update();
        ASSERT_EQ(hero.hurts.size(), c.hurts) << c.type << " invincible " << c.bInvincible << " z " << c.heroAt.z;
        EXPECT_FALSE(l->bTargetReported);
        for (const HurtMessage& h : hero.hurts) {
            EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_BACK);
            EXPECT_FLOAT_EQ(h.amount, 1.0f);
            EXPECT_EQ(h.rumble, HurtMessage::RUMBLE_STRONG);
            EXPECT_FALSE(h.bForce);
            EXPECT_FALSE(h.bIgnoreInvincible);
            EXPECT_TRUE(h.bBlockable);
            EXPECT_EQ(h.pSource, l);
            // Measured from the beam start (no model, no path).
            EXPECT_NEAR(h.knockBack.y, 0.0f, 1e-4f);
            EXPECT_NEAR(h.knockBack.Magnitude(), GenericLaser::kHurtKnock, 0.01f);
        }
        if (c.hurts && bWall) {
            EXPECT_GT(hero.hurts[0].knockBack.x, 249.0f);
        }
    }
}

TEST_F(LaserWorld, ACutPropIsKnockedUpAt63DegreesAndDamagedByTheRulesOfTheOwnerAndTeam) {
    Target prop, owner;
    prop.Place(QEVector(0, 50, -200), 30.0f);
    owner.matrix.SetTranslation(QEVector(0, 0, 500));
    GenericLaser* l = Laser("Beam", QEVector(0, 50, 0), QEVector(0, 50, -1000));
    // No owner: knocked, not damaged.
    l->Update();
    ASSERT_EQ(prop.knocks.size(), 1u);
    const QEVector3 v = prop.knocks[0];
    EXPECT_NEAR(v.Magnitude(), GenericLaser::kPropKnock, 0.5f);
    EXPECT_NEAR(atan2f(v.y, sqrtf(v.x * v.x + v.z * v.z)) * 57.29578f, 63.43f, 0.05f);
    EXPECT_LT(v.z, 0.0f); // away from the beam start
    EXPECT_EQ(prop.knockFlags, (std::vector<u8>{0, 0, 1}));
    EXPECT_EQ(prop.Count(MSG_HIT_BY_PROJECTILE), 0);
    EXPECT_EQ(l->pPropHit, &prop);
    EXPECT_NEAR(l->impactPoint.z, -170.0f, 1.0f);

    struct Case {
        int team;
        bool bPlayer;
        bool bOnce;
        u8 bDestroyed;
        int hits;        // over two frames
        int expectTeam;
        int owner218;
    } cases[] = {
        {-1, false, false, 0, 2, 1, 0}, {-1, true, false, 0, 2, 0, 0}, {3, true, false, 0, 2, 3, 0},
        {-1, false, true, 0, 1, 1, 0},  {-1, false, false, 1, 2, 1, 2},
    };
    for (const Case& c : cases) {
        prop.hits.clear();
        prop.bDestroyed = c.bDestroyed;
        owner.ids.clear();
        l->GetDescriptor()->bDamagesProps = true;
        l->GetDescriptor()->bDamagesOnce = c.bOnce;
        l->pOwner = &owner;
        l->bOwnerIsPlayer = c.bPlayer;
        l->team = c.team;
        l->Start();
        prop.hits.clear(); // Start's own test counts as the first frame
        owner.ids.clear();
        l->Update();
        l->Update();
        const int expected = c.bOnce ? 0 : c.hits;
        ASSERT_EQ((int)prop.hits.size(), expected) << c.team << c.bPlayer << c.bOnce;
        for (const HitByProjectileMessage& h : prop.hits) {
            EXPECT_EQ(h.pProjectile, &owner);
            EXPECT_FLOAT_EQ(h.value, 2.0f);
            EXPECT_EQ(h.trailing, c.expectTeam);
            EXPECT_EQ(h.bOwnedByHero, c.bPlayer ? 1 : 0);
        }
        EXPECT_EQ(owner.Count(218), c.owner218);
        EXPECT_EQ(prop.Count(MSG_COLLECT_REQUEST) > 0, c.bPlayer);
        prop.ids.clear();
    }
    // Damages-once: the one hit of a Start came with Start's own test.
    l->GetDescriptor()->bDamagesOnce = true;
    prop.hits.clear();
    l->Start();
    for (int i = 0; i < 5; i++) {
        l->Update();
    }
    EXPECT_EQ(prop.hits.size(), 1u);
}

TEST_F(LaserWorld, DrawOnlyWaypointAndVerticalBeams) {
    Target hero;
    // Draw-only: no attack requests, no rays (so no sparks), no marks; its matrix sits at the end.
    GenericLaser* drawn = Laser("Drawn", QEVector(0, 50, 0), QEVector(500, 50, 0));
    Report(drawn, &hero, QEVector(0, 50, 0), 20, false);
    EXPECT_FALSE(drawn->bTargetReported);
    const int before = GenericLaser::rayCount;
    drawn->Update();
    EXPECT_EQ(GenericLaser::rayCount, before);
    EXPECT_FALSE(drawn->bHit);
    EXPECT_EQ(drawn->pMarks, nullptr);
    EXPECT_NEAR(drawn->beamMatrix.Translation3()->x, 500.0f, 1e-3f);
    GenericLaser* beam = Get<GenericLaser>("Beam");
    EXPECT_NE(beam->pSparks, nullptr);
    EXPECT_NE(beam->pMarks, nullptr);

    // The sweep: its end reaches 10 % past the path and turns at both ends.
    GenericLaser* sweep = Get<GenericLaser>("Sweep");
    ASSERT_NE(sweep->pEnd, nullptr);
    float minZ = 0, maxZ = -1000;
    int turns = 0;
    float lastSpeed = sweep->moveSpeed;
    for (int i = 0; i < 120; i++) {
        sweep->Update();
        minZ = fminf(minZ, sweep->pEnd->z);
        maxZ = fmaxf(maxZ, sweep->pEnd->z);
        turns += (sweep->moveSpeed > 0) != (lastSpeed > 0);
        lastSpeed = sweep->moveSpeed;
    }
    EXPECT_NEAR(minZ, -440.0f, 0.5f);
    EXPECT_NEAR(maxZ, -220.0f, 0.5f);
    EXPECT_GE(turns, 2);

    // Straight up: the old rotation stays, and the side is (-dir.y, 0, dir.y).
    GenericLaser* l = Laser("Beam", QEVector(0, 50, 0), QEVector(0, 50, -500));
    l->UpdateCollisionAndScale(nullptr);
    const Matrix before2 = l->beamMatrix;
    end = QEVector(0, 2000, 0);
    l->UpdateCollisionAndScale(nullptr);
    for (int i = 0; i < 12; i++) {
        EXPECT_FLOAT_EQ(l->beamMatrix.m[i], before2.m[i]) << i;
    }
    const QEVector3 side = GenericLaser::SideVector(QEVector(0, 1, 0));
    EXPECT_NEAR(side.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(side.z, 0.7071f, 1e-3f);
    // Nearly vertical: the same side, never a vanishing one.
    const QEVector3 near = GenericLaser::SideVector(Normalise(QEVector(0.0001f, 1, 0)));
    EXPECT_NEAR(near.Magnitude(), 1.0f, 1e-3f);
}

TEST_F(LaserWorld, RibbonHalvesAnnounceTheirVertexCounts) {
    struct Case {
        float taper, segment;
        int steps, count;
    } cases[] = {
        {0, 100, 1, 20},   {30, 100, 3, 23},   {100, 100, 3, 21}, {250, 100, 3, 19},
        {30, 100, 1, 19},  {900, 100, 1, 1},   {850, 100, 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GenericLaser::RibbonHalfVertexCount(c.taper, c.segment, c.steps), c.count)
            << c.taper << " " << c.steps;
    }
    // A taper of no steps is read as one.
    EXPECT_EQ(Get<GenericLaser>("Tapered")->GetDescriptor()->scaleUpAccuracy, 1);
}

TEST_F(LaserWorld, TheImpactFlashShowsEverySecondFrameWithANewSizeAndRoll) {
    GenericLaser* l = Laser("Beam", QEVector(0, 50, 0), QEVector(500, 50, 0));
    l->Start();
    EXPECT_GE(l->flashSize, 30.0f);
    EXPECT_LT(l->flashSize, 40.0f);
    l->Update();
    ASSERT_TRUE(l->bHit);
    std::vector<int> states;
    std::vector<float> sizes;
    for (int i = 0; i < 4; i++) {
        l->Draw();
        states.push_back(l->flashState);
        sizes.push_back(l->flashSize);
    }
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_GE(sizes[1], 100.0f);
    EXPECT_LT(sizes[1], 120.0f);
    EXPECT_EQ(sizes[1], sizes[2]);
    EXPECT_NE(sizes[1], sizes[3]);
}

} // namespace
