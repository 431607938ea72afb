// The laser orb and its ground lasers: fragments and hurts 2 s apart, the
// fan of lasers (one end point in each sector, 300 to 2000 from the ground
// below), no ground below, two orbs sharing one type's lasers; the beam's
// end point speed and turn limits, the hero chase, the hurt cylinder, the
// silent miss, the full hurt record a struck prop gets, the alternating
// flash.
#include <gtest/gtest.h>

#include <cmath>

#include "PlasmaRig.h"
#include "framework/PXMath.h"
#include "game/enemies/plasma/OUP.h"
#include "game/enemies/plasma/OUPLaser.h"

namespace {

// Hurts an orb to make it fire its ground lasers, and steers single beams against the rig's hero
// and props. The lasers form one list headed by laserType.pFirstInstance: AddLasers puts them
// there disabled, Orb hands the head to a new orb, and a hurt enables the ones it fires. Lasers
// therefore have to be added before their orb is made. Beam works without an orb and spawns a
// laser directly. OrbModel supplies a box for each name in OUP::kPieceNames.
MdlModel OrbModel() {
    std::vector<std::pair<std::string, float>> parts;
    for (const char* name : OUP::kPieceNames) {
        parts.push_back({name, 0.0f});
    }
    return NamedBoxes(parts);
}

class OrbTest : public PlasmaRig {
protected:
    void AddModels() override {
        PlasmaRig::AddModels();
        AddModel("P_Orb", OrbModel());
    }
    void SetUp() override {
        PlasmaRig::SetUp();
        laserType.Init();
        laserType.LoadDone();
        gb.gameTime = 1.0f; // the orb takes hurts once the clock has passed 0
    }
    void TearDown() override {
        for (auto& l : lasers) {
            l->Deinit();
        }
        lasers.clear();
        // The lasers this list linked were destroyed by the clear above, so the head is nulled
        // before the type's Deinit can follow it.
        laserType.pFirstInstance = nullptr;
        laserType.Deinit();
        PlasmaRig::TearDown();
    }
    // n more lasers of the one laser type, made disabled as the orb makes
    // them.
    void AddLasers(int n) {
        for (int i = 0; i < n; i++) {
            lasers.push_back(std::make_unique<OUPLaser>());
            OUPLaser* l = lasers.back().get();
            l->pDescriptor = &laserType;
            l->Init();
            l->LoadDone();
            l->Reset();
            l->Disable();
            // Pushed on the front, so the list runs from the newest laser to the oldest, opposite
            // to the vector that owns them.
            l->pNextInstance = laserType.pFirstInstance;
            laserType.pFirstInstance = l;
        }
    }
    OUP* Orb(const QEVector3& at, const std::string& type = "") {
        auto* d = maker.Type<OUPDescriptor, OUP>("Model = P_Orb\n" + type);
        OUP* o = maker.Load<OUPDescriptor, OUP>(d, "pos = " + std::to_string(at.x) + " " + std::to_string(at.y) +
                                                        " " + std::to_string(at.z) + "\n");
        // Set before Resolve and Reset, so the orb goes through both with its lasers in place.
        // Lasers added later go in front of this head, out of this orb's reach.
        o->lasers = static_cast<OUPLaser*>(laserType.pFirstInstance);
        o->Resolve();
        o->Reset();
        return o;
    }
    static void Hurt(OUP* o) {
        HurtMessage hurt;
        hurt.Init(HurtMessage::TYPE_KNOCK_BACK, nullptr, QEVector(0.0f, 0.0f, 0.0f), false, HurtMessage::RUMBLE_NONE,
                  1.0f, false, true);
        o->Message(&hurt);
    }
    // Counts enabled lasers whoever fired them, so DisableAll has to run before a hurt whose shots
    // are to be counted.
    int Fired() const {
        int n = 0;
        for (const auto& l : lasers) {
            n += !l->IsDisabled();
        }
        return n;
    }
    void DisableAll() {
        for (auto& l : lasers) {
            l->Disable();
        }
    }
    // A laser spawned straight down from `from`, its end at `to`.
    OUPLaser* Beam(const QEVector3& from, const QEVector3& to, QECollisionMode mode = QECOLLISION_MODE_GROUND) {
        AddLasers(1);
        OUPLaser* l = lasers.back().get();
        // Spawn already runs one collision test, so a beam can have hurt something before its
        // first update.
        l->Spawn(from, to, nullptr, 10.0f, mode, true);
        return l;
    }

    OUPLaserDescriptor laserType;
    // The unique_ptrs keep the lasers at fixed addresses while the vector grows; the raw links in
    // the type's list depend on that.
    std::vector<std::unique_ptr<OUPLaser>> lasers;
};

// ------------------------------------------------------------------ the orb

TEST_F(OrbTest, EachHurtStripsAFragmentAndFansTheLasersTheLastFiresNone) {
    AddLasers(6);
    OUP* o = Orb(QEVector(130.0f, 1000.0f, -70.0f));
    ASSERT_EQ(o->health, 4);
    o->Draw();
    for (int i = 0; i < OUP::FRAGMENT_COUNT; i++) {
        EXPECT_TRUE(o->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, o->pieces[i].mesh)) << i;
    }
    // Lasers fired by each hurt in turn. The fourth takes the last of the health and fires none.
    const int expected[] = {6, 6, 6, 0};
    for (int hurt = 0; hurt < 4; hurt++) {
        DisableAll();
        Hurt(o);
        EXPECT_EQ(o->health, 3 - hurt);
        EXPECT_EQ(Fired(), expected[hurt]) << hurt;
        o->Draw();
        for (int i = 0; i < OUP::FRAGMENT_COUNT; i++) {
            // Fragments go from the highest index down: at health 2, pieces 0 and 1 still show.
            EXPECT_EQ(o->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, o->pieces[i].mesh), i < o->health) << i;
        }
        // Moves past the two-second wait. This also runs after the fourth hurt, so the extra one
        // below is refused because of the health, not the wait.
        gb.gameTime += 2.1f;
    }
    EXPECT_EQ(effects.explosions.size(), 4u);
    Hurt(o); // at health 0: nothing
    EXPECT_EQ(o->health, 0);
    EXPECT_EQ(effects.explosions.size(), 4u);
}

TEST_F(OrbTest, HurtsWithinTwoSecondsOfTheLastAreIgnored) {
    struct Case {
        float gap;
        int health;
    } cases[] = {{1.9f, 3}, {2.1f, 2}};
    // Starts from a health of 4: with a gap of 1.9 the second hurt is lost and 3 remain, with 2.1
    // both count and 2 remain.
    for (const Case& c : cases) {
        gb.gameTime = 10.0f;
        OUP* o = Orb(QEVector(130.0f, 1000.0f, -70.0f));
        Hurt(o);
        gb.gameTime += c.gap;
        Hurt(o);
        EXPECT_EQ(o->health, c.health) << c.gap;
    }
}

TEST_F(OrbTest, WithoutGroundBelowAHurtCostsAFragmentFiresNothingAndTheHumSitsAtTheOrb) {
    AddLasers(6);
    // Over the pit, and over the floor but more than 3000 above it.
    for (const QEVector3& at : {QEVector(-2000.0f, 500.0f, 0.0f), QEVector(0.0f, 3200.0f, 0.0f)}) {
        OUP* o = Orb(at);
        EXPECT_EQ(o->humPosition.x, at.x);
        EXPECT_EQ(o->humPosition.y, at.y);
        Hurt(o);
        EXPECT_EQ(o->health, 3);
        EXPECT_EQ(Fired(), 0);
    }
    // The counter-case: over ground the hum drops to a height of 100, though the orb hangs at
    // 1000.
    OUP* grounded = Orb(QEVector(130.0f, 1000.0f, -70.0f));
    EXPECT_NEAR(grounded->humPosition.y, 100.0f, 1e-3f);
}

TEST_F(OrbTest, TheEndPointsFallOneInEachSectorWithinRangeAndTwoOrbsFireTwelve) {
    AddLasers(12); // two orbs' worth: the type's one list
    const QEVector3 at = QEVector(130.0f, 1000.0f, -70.0f);
    OUP* first = Orb(at);
    // Made for its presence alone. It is never hurt, yet the first orb's hurt must fire the whole
    // shared list of twelve.
    Orb(QEVector(300.0f, 1000.0f, 0.0f));
    for (int round = 0; round < 20; round++) {
        DisableAll();
        // Health and wait are put back by hand, so each of the twenty rounds hurts a full orb
        // without moving the clock.
        first->health = 4;
        first->invulnerableUntil = 0.0f;
        Hurt(first);
        ASSERT_EQ(Fired(), 12);
        int k = 0;
        // Walks the list from its head, so k is a laser's place in the list. Laser k belongs to
        // sector k % 6, which gives two end points to a sector.
        for (QEProp* p = laserType.pFirstInstance; p; p = p->pNextInstance, k++) {
            OUPLaser* l = static_cast<OUPLaser*>(p);
            const QEVector3 centre = QEVector(at.x, -100.0f, at.z);
            const QEVector3 off = l->end - centre;
            EXPECT_NEAR(off.y, 0.0f, 1e-3f);
            const float d = off.Magnitude();
            EXPECT_GE(d, 300.0f - 1e-2f);
            EXPECT_LE(d, 2000.0f + 1e-2f);
            const float sector = 3.14159265f / 3.0f;
            const float angle = PXMath_NormaliseAngle(PXMath_GetYaw(off));
            // A sector is 60 degrees: an angle of 130 gives floor(2.17) = 2, right for lasers 2
            // and 8. The 1e-4 keeps an angle on a sector's lower edge from falling into the one
            // before, and % 6 folds a full turn back to 0.
            const int s = (int)std::floor(angle / sector + 1e-4f) % 6;
            EXPECT_EQ(s, k % 6) << "laser " << k << " angle " << angle;
            EXPECT_EQ(l->start.y, at.y);
        }
    }
}

// ------------------------------------------------------------------ the beam

TEST_F(OrbTest, TheEndPointNeverOutrunsItsSpeedOrItsTurnRate) {
    // With the hero not attackable, a reached target is followed by a random point and not by a
    // chase.
    hero.bAttackable = false;
    OUPLaser* l = Beam(QEVector(130.0f, 1000.0f, -70.0f), QEVector(0.0f, 0.0f, 0.0f));
    // Heading +X, the target behind it: the sharpest turn there is.
    l->direction = QEVector(1.0f, 0.0f, 0.0f);
    l->target = QEVector(-290.0f, 0.0f, 0.0f);
    const float dt = gUpdateTimeDelta;
    for (int i = 0; i < 600; i++) {
        const QEVector3 was = l->end;
        // Read before the update, which may turn the direction.
        const float yaw = PXMath_GetYaw(l->direction);
        l->UpdateEndPos();
        const QEVector3 moved = l->end - was;
        // The limits are 150 units and a quarter turn a second; at 60 frames a second that is 2.5
        // units and 1.5 degrees a frame.
        EXPECT_LE(moved.Magnitude(), 150.0f * dt + 1e-3f) << i;
        // An end point that has not moved has no heading to compare.
        if (moved.Dot() > 0.0f) {
            EXPECT_LE(std::fabs(PXMath_GetSmallestAngle(yaw, PXMath_GetYaw(moved))), 3.14159265f / 2.0f * dt + 1e-3f)
                << i;
        }
    }
}

// One call has to choose the next target, since the old one is already reached. The chase takes a
// hero 1000 away and refuses one at 1600, so its range ends between the two.
TEST_F(OrbTest, AReachedTargetChasesAnAttackableHeroNearItButNeverTheOneStandingOnIt) {
    struct Case {
        QEVector3 hero;
        bool bAttackable;
        bool bChased;
    } cases[] = {
        {QEVector(1000.0f, 0.0f, 0.0f), true, true},
        {QEVector(1000.0f, 0.0f, 0.0f), false, false},
        {QEVector(1600.0f, 0.0f, 0.0f), true, false},
        {QEVector(2.0f, 0.0f, 0.0f), true, false}, // standing on the point reached
    };
    for (const Case& c : cases) {
        hero.Place(c.hero);
        hero.bAttackable = c.bAttackable;
        OUPLaser* l = Beam(QEVector(130.0f, 1000.0f, -70.0f), QEVector(0.0f, 0.0f, 0.0f));
        l->target = l->end; // just reached
        l->UpdateEndPos();
        if (c.bChased) {
            EXPECT_EQ(l->target.x, c.hero.x);
        } else {
            // A random point 300 away.
            EXPECT_NEAR((l->target - QEVector(0.0f, 0.0f, 0.0f)).Magnitude(), 300.0f, 1.0f) << c.hero.x;
        }
    }
}

TEST_F(OrbTest, TheHeroInTheBeamsCylinderIsKnockedBackAndOneOutsideIsNot) {
    struct Case {
        float x; // the hero's distance from the beam (radius 30 + 5)
        bool bHurt;
    } cases[] = {{0.0f, true}, {34.0f, true}, {36.0f, false}};
    for (const Case& c : cases) {
        // Cleared before Beam, because the spawn's own collision test already counts towards the
        // two hurts expected.
        hero.hurts.clear();
        hero.Place(QEVector(130.0f + c.x, 500.0f, -70.0f));
        OUPLaser* l = Beam(QEVector(130.0f, 1000.0f, -70.0f), QEVector(130.0f, 0.0f, -70.0f));
        l->target = l->end;
        l->UpdateCollisionAndScale(false);
        ASSERT_TRUE(l->bHit);
        ASSERT_EQ(hero.hurts.size(), c.bHurt ? 2u : 0u) << c.x; // the spawn's test and this one
        if (c.bHurt) {
            const HurtMessage& h = hero.hurts.back();
            EXPECT_EQ(h.type, 2u);
            EXPECT_EQ(h.amount, 1.0f);
            EXPECT_EQ(h.pSource, l);
            // The push is 220 across the ground. A hero on the beam's axis has no side to be
            // pushed to, so its horizontal part is 0 there.
            EXPECT_NEAR(QEVector(h.knockBack.x, 0.0f, h.knockBack.z).Magnitude(), c.x > 0.0f ? 220.0f : 0.0f, 1e-2f);
        }
    }
}

TEST_F(OrbTest, ABeamThatHitsNothingAimsAtItsEndSilentlyAndHurtsNobody) {
    hero.Place(QEVector(-2000.0f, 500.0f, 0.0f)); // in the beam, over the pit
    OUPLaser* l = Beam(QEVector(-2000.0f, 1000.0f, 0.0f), QEVector(-2000.0f, 0.0f, 0.0f));
    // Three frames, so a sound or a hurt that starts later than the spawn would show as well.
    Frames(l, 3);
    EXPECT_FALSE(l->bHit);
    EXPECT_EQ(l->sound1.handle, 0);
    EXPECT_EQ(l->sound2.handle, 0);
    EXPECT_TRUE(hero.hurts.empty());
    // With nothing struck, the hit point falls back on the end point; only x and z are compared.
    EXPECT_NEAR(l->hitPoint.x, l->end.x, 1e-3f);
    EXPECT_NEAR(l->hitPoint.z, l->end.z, 1e-3f);
}

TEST_F(OrbTest, APropInTheBeamGetsAFullHurtRecordThatDoesNoHarm) {
    Recorder* r = Target(QEVector(130.0f, 300.0f, -70.0f), 50.0f);
    // Beam's default mode is the ground alone, so the mode for everything is passed to bring the
    // prop into the test.
    OUPLaser* l = Beam(QEVector(130.0f, 1000.0f, -70.0f), QEVector(130.0f, 0.0f, -70.0f), QECOLLISION_MODE_ALL);
    ASSERT_EQ(r->hurts.size(), 1u);
    const HurtMessage& h = r->hurts[0];
    EXPECT_EQ(h.id, HurtMessage::ID);
    EXPECT_EQ(h.type, 2u);
    EXPECT_EQ(h.pSource, l);
    // A zero amount and a zero push are what make the hurt harmless; the record still carries its
    // id, type and source.
    EXPECT_EQ(h.amount, 0.0f);
    EXPECT_EQ(h.knockBack.Dot(), 0.0f);
    EXPECT_EQ(h.rumble, HurtMessage::RUMBLE_NONE);
    // The sphere's centre is at 300 and its radius 50, so its top is at 350 and the raised hit
    // point at 360.
    EXPECT_NEAR(l->hitPoint.y, 360.0f, 1.0f); // the sphere's top, raised by 10
}

TEST_F(OrbTest, TheFlashShowsEveryOtherFrameAndTheLaserSwitchesOffAfterItsLife) {
    OUPLaser* l = Beam(QEVector(130.0f, 1000.0f, -70.0f), QEVector(130.0f, 0.0f, -70.0f));
    // One frame is run first so the vertices are there before anything is drawn.
    Frames(l, 1);
    ASSERT_EQ(l->vertices.Count(), OUPLaser::VERTEX_COUNT);
    int shown = 0;
    for (int i = 0; i < 6; i++) {
        const int before = l->flashPhase;
        l->Draw();
        // A draw counts as shown when the phase was 0 before it. The phase has to change with each
        // draw, so six draws show three.
        shown += before == 0;
        EXPECT_NE(l->flashPhase, before);
    }
    EXPECT_EQ(shown, 3);
    // The life of 10 given to Spawn is 600 frames at 60 a second; two more leave room for
    // rounding.
    Frames(l, 10 * 60 + 2);
    EXPECT_TRUE(l->IsDisabled());
    // Switching off also empties the vertices that the first frame had filled.
    EXPECT_EQ(l->vertices.Count(), 0);
}

} // namespace
