// The dragon's weapons and moves: the fireball levelling at the shared
// height from below, above and level, passing the dragon's own spheres,
// its pitch settling at any frame rate; the laser's width limits, its strip
// sizes, its scroll and its sweep onto the plane; UpdatePitch; and the
// state cases of the fight.
#include "game/bosses/dragon/DragonWorld.h"

#include <cmath>
#include <vector>

#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"

using namespace dragonworld;

namespace {

class FireballTest : public DragonTest {
protected:
    RuzideDereProjectile* Fireball() {
        ProjectileDescriptor* t = maker.Type<ProjectileDescriptor, RuzideDereProjectile>(
            "maxLifeTime = 100\ncollideRadius = 50\nexplosionScale = 1\n");
        return maker.Make<ProjectileDescriptor, RuzideDereProjectile>(t, "pos = 0 0 0\n");
    }
    // Fired from height y0 at a target at height y1, 20000 ahead.
    void Fire(RuzideDereProjectile* p, float y0, float y1, float up = 0.3f) {
        QEVector3 dir = QEVector(0.0f, up, -1.0f);
        dir = dir * (1.0f / sqrtf(dir.Dot()));
        p->Fire(QEVector(0.0f, y0, 0.0f), dir, QEVector(0.0f, y1, -20000.0f), 2000.0f);
    }
};

TEST_F(FireballTest, AFireballClimbsOrDescendsToTheTargetsHeightAndFliesOnLevel) {
    struct Case {
        float from, to;
        bool fromAbove;
    };
    const Case cases[] = {{2000.0f, 3000.0f, false}, {4500.0f, 3000.0f, true}, {3000.0f, 3000.0f, false}};
    for (const Case& c : cases) {
        RuzideDereProjectile* p = Fireball();
        Fire(p, c.from, c.to);
        EXPECT_EQ((p->fireFlags & RuzideDereProjectile::FLAG_FROM_ABOVE) != 0, c.fromAbove) << c.from;
        if (c.from == c.to) {
            EXPECT_EQ(p->velocity.y, 0.0f) << "level from the start";
        } else {
            EXPECT_EQ(p->velocity.y > 0.0f, c.from < c.to) << c.from;
        }
        for (int i = 0; i < 90; i++) {
            p->Update();
            ASSERT_EQ(p->state, PROJECTILE_FIRE) << c.from << " frame " << i;
            // Never past the height on its way there.
            if (c.from < c.to) {
                EXPECT_LE(p->GetPos().y, c.to + 1e-2f);
            } else {
                EXPECT_GE(p->GetPos().y, c.to - 1e-2f);
            }
        }
        EXPECT_NEAR(p->GetPos().y, c.to, 1e-2f) << c.from;
        EXPECT_EQ(p->velocity.y, 0.0f) << c.from;
        EXPECT_LT(p->GetPos().z, -3000.0f) << "it flew on";
    }
}

TEST_F(FireballTest, TwoFireballsLevelAtTheLaterTargetsHeight) {
    RuzideDereProjectile* a = Fireball();
    RuzideDereProjectile* b = Fireball();
    Fire(a, 2000.0f, 2600.0f);
    Fire(b, 2000.0f, 3000.0f);
    EXPECT_FLOAT_EQ(RuzideDereProjectile::fHeight, 3000.0f);
    for (int i = 0; i < 120; i++) {
        a->Update();
        b->Update();
    }
    EXPECT_NEAR(a->GetPos().y, 3000.0f, 1e-2f);
    EXPECT_NEAR(b->GetPos().y, 3000.0f, 1e-2f);
}

TEST_F(FireballTest, ThePitchSettlesAtAnyFrameRateAndTheDragonsSpheresLetTheFireballThrough) {
    // 28.5 per second of the pitch, at most all of it: at 60 Hz 0.475 a
    // frame, at 30 Hz 0.95; at and below 28.5 fps the pitch stays (it
    // used to grow).
    struct Case {
        float dt, factor;
    };
    const Case cases[] = {{1.0f / 60.0f, 0.475f}, {1.0f / 30.0f, 0.95f}, {1.0f / 28.5f, 1.0f},
                          {1.0f / 15.0f, 1.0f},   {0.1f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(RuzideDereProjectile::PitchLevelFactor(c.dt), c.factor, 1e-5f) << c.dt;
        RuzideDereProjectile* p = Fireball();
        gUpdateTimeDelta = c.dt;
        Fire(p, 3000.0f, 3000.0f);
        p->rotation.x = 0.4f;
        for (int i = 0; i < 10; i++) {
            p->Update();
            ASSERT_LE(fabsf(p->rotation.x), 0.4f + 1e-6f) << c.dt;
        }
    }
    gUpdateTimeDelta = 1.0f / 30.0f;
    // A dragon's spheres straight ahead: the fireball passes them.
    Ruzidedere* r = Dragon();
    for (int i = 0; i < Ruzidedere::SPHERES; i++) {
        (i < Ruzidedere::BODY ? r->bodyCentres[i] : r->tailCentres[i - Ruzidedere::BODY]) =
            QEVector(0.0f, 3000.0f, -400.0f - 50.0f * (float)i);
    }
    r->OnPropSwapIn();
    RuzideDereProjectile* p = Fireball();
    p->SetIgnoreList(r->projectileIgnore, Ruzidedere::SPHERES);
    Fire(p, 3000.0f, 3000.0f);
    for (int i = 0; i < 30; i++) {
        p->Update();
    }
    EXPECT_EQ(p->state, PROJECTILE_FIRE);
    EXPECT_LT(p->GetPos().z, -1500.0f);
    for (QECollisionInfo* info : r->projectileIgnore) {
        EXPECT_TRUE(info->enabled) << "the records are back on";
    }
}

TEST_F(DragonTest, TheLaserWidthKeepsToItsLimitsAndItsStripsToTheirSizes) {
    RuzidedereLaser laser;
    laser.sideWidth = 1.0f;
    for (int i = 0; i < 300; i++) {
        laser.AddSideWidth(20.0f / 30.0f, 70.0f);
        ASSERT_LE(laser.sideWidth, 70.0f);
    }
    EXPECT_FLOAT_EQ(laser.sideWidth, 70.0f);
    for (int i = 0; i < 300; i++) {
        laser.AddSideWidth(-25.0f / 30.0f, 0.1f);
        ASSERT_GE(laser.sideWidth, 0.1f);
    }
    EXPECT_FLOAT_EQ(laser.sideWidth, 0.1f);
    struct Case {
        float taper, seg;
        int steps, count, start;
    };
    const Case cases[] = {
        {0.0f, 1000.0f, 4, 20, 0},    // no taper: ten pairs
        {500.0f, 1000.0f, 1, 19, 1},  // one step: no inner steps
        {500.0f, 1000.0f, 4, 25, 1},  // three inner steps of two
        {2500.0f, 1000.0f, 4, 21, 3}, // two whole segments of taper taken off
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RuzidedereLaser::StripVertexCount(c.taper, c.seg, c.steps), c.count) << c.taper << " " << c.steps;
        EXPECT_EQ(RuzidedereLaser::StraightStart(c.taper, c.seg), c.start) << c.taper;
    }
}

// The beam as the GX pipeline receives it: the two strips of a laser with
// half width 10, steps steps of a taper of taper along -Z from the origin.
std::vector<gxtest::SeenVertex> Beam(float taper, int steps) {
    GenericLaserDescriptor desc;
    desc.Init();
    desc.colour = QEVector4{1.0f, 0.5f, 0.0f, 1.0f};
    desc.vScalingPerQuad = 1.0f;
    desc.textureWrapDistance = 0.0f;
    desc.scaleUpAccuracy = steps;
    RuzidedereLaser laser;
    laser.pDescriptor = &desc;
    laser.sideWidth = 10.0f;
    laser.scroll = 0.25f;
    gxtest::SeenVertices().clear();
    plat::GX_SetVertexTap(gxtest::RecordVertices);
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_TRIANGLESTRIP, 0);
    QEVector3 start = QEVector(0.0f, 0.0f, 0.0f), side = QEVector(1.0f, 0.0f, 0.0f), dir = QEVector(0.0f, 0.0f, -1.0f);
    laser.DrawBeam(start, side, dir, 1000.0f, taper, 1.0f);
    QEEndPrimitive();
    GXDrawDone();
    plat::GX_SetVertexTap(nullptr);
    laser.pDescriptor = nullptr;
    return gxtest::SeenVertices();
}

TEST_F(DragonTest, TheBeamIsTwoStripsWideningAlongAQuarterSineAndFadingAtItsEnd) {
    struct Case {
        float taper;
        int steps, count;
    };
    const Case cases[] = {{500.0f, 4, 25}, {500.0f, 1, 19}, {0.0f, 4, 20}};
    for (const Case& c : cases) {
        const std::vector<gxtest::SeenVertex> v = Beam(c.taper, c.steps);
        ASSERT_EQ(v.size(), 2u * c.count) << c.taper << " " << c.steps;
        for (int pass = 0; pass < 2; pass++) {
            const gxtest::SeenVertex* s = &v[pass * c.count];
            const float sign = pass == 0 ? 1.0f : -1.0f;
            if (c.taper > 0.0f) {
                EXPECT_EQ(s[0].v.pos[0], 0.0f) << "the tip on the centre line";
                EXPECT_EQ(s[0].v.pos[2], 0.0f);
                EXPECT_FLOAT_EQ(s[0].v.tex[0][0], 0.5f);
                EXPECT_FLOAT_EQ(s[0].v.tex[0][1], 0.25f) << "V starts at the scroll";
            }
            for (int k = 1; c.taper > 0.0f && k < c.steps; k++) {
                // Outer vertices of the taper: a quarter sine of the width.
                const gxtest::SeenVertex& outer = s[2 * k - 1];
                EXPECT_NEAR(outer.v.pos[0], sign * 10.0f * sinf(1.5707963f * k / c.steps), 1e-3f) << k;
                EXPECT_NEAR(outer.v.pos[2], -c.taper / c.steps * k, 1e-2f) << k;
                EXPECT_FLOAT_EQ(outer.v.tex[0][0], pass == 0 ? 0.0f : 1.0f);
            }
            // The straight part at full width, then the last pair faded.
            const int first = c.taper > 0.0f ? 2 * c.steps - 1 : 0;
            EXPECT_NEAR(s[first].v.pos[0], sign * 10.0f, 1e-3f);
            EXPECT_NEAR(s[first].v.pos[2], c.taper > 0.0f ? -1000.0f : 0.0f, 1e-2f);
            EXPECT_NEAR(s[first + 1].v.pos[0], 0.0f, 1e-4f);
            EXPECT_NEAR(s[c.count - 1].v.pos[2], -9000.0f, 1e-1f);
            EXPECT_NEAR(s[c.count - 3].v.clr[0][0], 255.0f, 1.0f);
            EXPECT_NEAR(s[c.count - 1].v.clr[0][0], 0.25f * 255.0f, 1.0f);
            EXPECT_NEAR(s[c.count - 2].v.clr[0][3], 0.1f * 255.0f, 1.0f);
        }
    }
}

// The beam in the 640 x 512 ortho space, across the picture from the left:
// a point widening over its taper, full width, then its faded end; the
// lower strip the mirror of the upper.
TEST_F(DragonTest, TheBeamPicture) {
    Golden_ClearEfb(GXColor{20, 24, 40, 255});
    View view;
    view.Init();
    view.Use();
    view.SetOrtho(true);
    GenericLaserDescriptor desc;
    desc.Init();
    desc.colour = QEVector4{1.0f, 0.45f, 0.1f, 1.0f};
    desc.scaleUpAccuracy = 6;
    RuzidedereLaser laser;
    laser.pDescriptor = &desc;
    laser.sideWidth = 60.0f;
    laser.scroll = 0.0f;
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0);
    // The two strips wind opposite ways: with culling left on by earlier
    // drawing only one of them would show.
    GXSetCullMode(GX_CULL_NONE);
    QEVector3 start = QEVector(40.0f, 256.0f, 0.0f), side = QEVector(0.0f, 1.0f, 0.0f), dir = QEVector(1.0f, 0.0f, 0.0f);
    laser.DrawBeam(start, side, dir, 60.0f, 150.0f, 1.0f);
    QEEndPrimitive();
    view.SetOrtho(false);
    laser.pDescriptor = nullptr;
    Golden_ExpectEfbPicture("dragon_laser_beam.png");
}

TEST_F(DragonTest, TheLaserFollowsTheHeadUntil3000LongThenBendsOntoThePlaneAndStops500PastIt) {
    Ruzidedere* r = Dragon();
    planeProp.matrix.SetTranslation(QEVector(6000.0f, 3000.0f, -6000.0f));
    r->SetState(Ruzidedere::STATE_ATTACK_FIRE_LASER, true);
    r->stateTimer = 100.0f;
    const float reach = sqrtf(2.0f) * 6000.0f + 500.0f;
    bool bent = false;
    for (int i = 0; i < 200; i++) {
        r->Update();
        ASSERT_LE(Ruzidedere::fDist, reach + 1.0f) << i;
        const QEVector3 head = r->HeadForward();
        const float off = (r->laserDir - head).Dot();
        if (Ruzidedere::fDist < 3000.0f) {
            EXPECT_LT(off, 1e-6f) << "along the head, frame " << i;
        } else {
            bent = bent || off > 1e-4f;
        }
    }
    EXPECT_TRUE(bent);
    EXPECT_NEAR(Ruzidedere::fDist, reach, 1.0f);
}

TEST_F(DragonTest, UpdatePitchNosesDownThenUpByAtMostThirtyDegreesLevelAtBothEnds) {
    const float b = 3000.0f, k = 3.14159265f / 6.0f;
    struct Case {
        bool up;
        float y, pitch;
    };
    const Case cases[] = {
        {true, b + 200.0f, 0.0f},   {true, b - 500.0f, -k},       {true, b - 1800.0f, 0.0f},
        {true, b - 500.01f, -k},    {false, b + 200.0f, 0.0f},    {false, b - 1000.0f, k},
        {false, b - 1800.0f, 0.0f}, {false, b - 1000.01f, k},     {true, b - 1150.0f, -k * 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Ruzidedere::PitchFor(c.up, c.y, b), c.pitch, 1e-4f) << c.up << " " << c.y - b;
    }
}

TEST_F(DragonTest, StageZeroWaitsForAHitThenFansTwoVolleysOfTenFromTheLastAngleToTheFirst) {
    Ruzidedere* r = Dragon();
    Arm(r);
    Frames(r, 150);
    EXPECT_EQ(r->GetState(), Ruzidedere::STATE_PATH_FLY);
    EXPECT_EQ(Flying(r), 0);
    TailHit(r, 0);
    ASSERT_EQ(r->health, 23);
    int frames = 0;
    while (r->GetState() != Ruzidedere::STATE_ATTACK_FIREBALL && frames++ < 200) {
        r->Update();
    }
    ASSERT_EQ(r->GetState(), Ruzidedere::STATE_ATTACK_FIREBALL);
    std::vector<float> yaws;
    while (r->GetState() == Ruzidedere::STATE_ATTACK_FIREBALL && frames++ < 600) {
        const int before = Flying(r);
        const int fan = r->fireballsLeft;
        r->Update();
        if (Flying(r) > before) {
            yaws.push_back((float)fan);
        }
    }
    ASSERT_EQ(yaws.size(), 20u) << "two volleys of iAttack1NumFireballs + 1";
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(yaws[i], 9.0f - (float)i) << "the fan's angles from the last to the first";
    }
    // Now the pool is all in flight: a third volley fires nothing.
    r->SetState(Ruzidedere::STATE_ATTACK_FIREBALL, true);
    r->volleysLeft = 1;
    Frames(r, 60);
    EXPECT_EQ(Flying(r), 20);
    EXPECT_EQ(r->nextProjectile, 0) << "skipped shots leave the next slot";
}

TEST_F(DragonTest, AHoveringHitCountsWithoutAFlinchAndStageOnesHoverSinksWithTheTail) {
    Ruzidedere* r = Dragon();
    r->stage = 1;
    r->SetState(Ruzidedere::STATE_FLY_ABOVE, true);
    r->invincibleTimer = 0.0f;
    TailHit(r, 0);
    EXPECT_EQ(r->health, 23);
    EXPECT_FALSE(r->bFlinching);
    EXPECT_EQ(r->GetState(), Ruzidedere::STATE_FLY_ABOVE);
    EXPECT_FLOAT_EQ(r->invincibleTimer, 2.0f);
    for (int tails : {8, 6}) {
        r->tailCount = tails;
        r->position.y = r->baseHeight;
        r->SetState(Ruzidedere::STATE_FLY_ABOVE, true);
        // It holds the hover until it is at exactly that height, then attacks.
        float hover = 0.0f;
        for (int i = 0; i < 150 && r->GetState() == Ruzidedere::STATE_FLY_ABOVE; i++) {
            hover = r->position.y;
            r->Update();
        }
        EXPECT_EQ(r->GetState(), Ruzidedere::STATE_ATTACK_FIRE_LASER);
        EXPECT_NEAR(hover - r->baseHeight, tails * 0.75f * 2500.0f * 0.125f, 1e-2f) << tails;
    }
}

TEST_F(DragonTest, ABlockedLineToThePlaneKeepsStageOnePathFlyingAfterItsFlyTime) {
    Path(0, {QEVector(0, 3000, 0), QEVector(20000, 3000, 0), QEVector(20000, 3000, -20000)});
    Ruzidedere* r = Dragon(DragonType("fAttack2FlyTime = 0.5\n"));
    r->stage = 1;
    r->SetState(Ruzidedere::STATE_PATH_FLY_AND_FIRE, true);
    MessageLog wall;
    wall.matrix.SetTranslation(r->position + (planeProp.GetPos() - r->position) * 0.5f);
    gBlockPropManager.AddToList(&wall, 7000.0f, 1600.0f, false, nullptr);
    Frames(r, 60);
    EXPECT_EQ(r->GetState(), Ruzidedere::STATE_PATH_FLY_AND_FIRE);
    EXPECT_LT(r->flyTimer, 0.0f);
    gBlockPropManager.RemoveFromList(&wall);
    r->Update();
    EXPECT_EQ(r->GetState(), Ruzidedere::STATE_FLY_ABOVE);
}

} // namespace
