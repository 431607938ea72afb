// Knockables: what knocks them and how hard, their explosions and knock
// sound, the path flight, the simple, sphere and box motions on the
// field's floor and wall, breaking, leaving the home chunk, the zero step;
// destructables' hit points and states; rigid-body props' corner contacts
// and the drop.
#include <gtest/gtest.h>

#include <cmath>

#include "game/props/CrateWorld.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "framework/input/PXInput.h"
#include "framework/PXPath.h"
#include "framework/PropFlags.h"
#include "game/props/breakables/Destructable.h"
#include "game/props/breakables/Knockable.h"
#include "game/props/base/PropMessages.h"
#include "game/props/breakables/RigidBodyProp.h"

namespace {

// Ability bits passed to Rang. In these tests a type with rangAbility = earth answers to 0x40 and
// stays put for 0x8.
constexpr u32 kFire = 0x8, kEarth = 0x40;

// Looks at every element, so a NaN or infinity in the rotation part is caught too, which a check
// of the position alone would miss.
bool Finite(const Matrix* m) {
    for (float v : m->m) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Fixture for the knock tests. Type builds a type from key lines, Make places a prop of it,
// Explosion or Knock delivers a message straight to that prop, and Run then steps it on the level
// clock. Messages are handled inside the call, so tests read the new state right after it and need
// Run only for motion.
class KnockableTest : public CrateWorld {
protected:
    void AddModels() override {
        CrateWorld::AddModels();
        // A 40-unit barrel standing on its base (bounds y 0..40), and a pot
        // of eight pieces.
        AddModel("TestBarrel", CrateWorld_Boxes({"body"}, 40.0f));
        AddModel("TestPot", CrateWorld_Boxes({"f_0", "f_1", "f_2", "f_3", "f_4", "f_5", "f_6", "f_7"}, 10.0f));
    }
    void SetUp() override {
        CrateWorld::SetUp();
        PXShatter2::InitModule();
    }

    // The lines are joined on as plain text, so each key must end with its own newline or it runs
    // into the next one. The model line comes first.
    KnockableDescriptor* Type(const std::string& lines, const char* model = "TestBarrel") {
        return maker.Type<KnockableDescriptor, Knockable>(std::string("Model = ") + model + "\n" + lines);
    }
    Knockable* Make(KnockableDescriptor* type, const QEVector3& at, const std::string& lines = "") {
        // Room for the prefix and three %g numbers, which take at most about a dozen characters
        // each. %g keeps six significant digits, so a finer position is rounded before the prop
        // reads it.
        char pos[96];
        snprintf(pos, sizeof pos, "pos = %g %g %g\n", at.x, at.y, at.z);
        return maker.Make<KnockableDescriptor, Knockable>(type, pos + lines);
    }
    void Explosion(QEProp* at, Knockable* k) {
        ExplodeMsg m;
        m.pSource = at;
        k->Message(&m);
    }
    // Without a source the knock comes from no prop, and no test here passes one. noDamage matters
    // to destructables, which otherwise count the knock against their state.
    void Knock(Knockable* k, const QEVector3& v, bool noDamage = false, QEProp* source = nullptr) {
        KnockMessage m;
        m.Init(v, source, noDamage, false, true);
        k->Message(&m);
    }
    // Updates this one prop and nothing else in the world. The clock moves before each Update, so
    // the prop sees the time at the end of its step. Afterwards the step goes back to kDt, not to
    // the value it had before the call, so a test that set its own step must set it again.
    void Run(QEProp* p, int frames, float dt = kDt) {
        gUpdateTimeDelta = dt;
        for (int i = 0; i < frames; i++) {
            gb.gameTime += dt;
            p->Update();
        }
        gUpdateTimeDelta = kDt;
    }
    // An exploding prop at x (its matrix is its position).
    QEProp* Bomb(float x, float y, float z) {
        // One prop and one matrix serve every call, so a second bomb moves the first. Use the
        // result before asking for another.
        bombMatrix.SetIdentity();
        bombMatrix.SetTranslation(P3(x, y, z));
        bomb.pLocalToWorld = &bombMatrix;
        return &bomb;
    }
    QEProp bomb{};
    Matrix bombMatrix;
};

// The flight gives a direction, not a speed: (3, 0, 0) has length 3 yet yields 500 along X, with
// 200 added upward. The first case has no ability key, and even the earth boomerang leaves that
// prop at rest.
TEST_F(KnockableTest, BoomerangsKnockOnlyWithTheTypesAbilityAlongTheFlightAndUpward) {
    struct Case {
        const char* lines;
        u32 abilities;
        QEVector3 flight;
        bool bKnocked;
        QEVector3 expected;
    } cases[] = {
        {"", kEarth, P3(1, 0, 0), false, P3(0, 0, 0)},
        {"rangAbility = earth\n", kFire, P3(1, 0, 0), false, P3(0, 0, 0)},
        {"rangAbility = earth\n", kEarth, P3(3, 0, 0), true, P3(500, 200, 0)},
        // Straight down: 500 down plus 200 up points down; made upward.
        {"rangAbility = earth\n", kEarth, P3(0, -2, 0), true, P3(0, 300, 0)},
    };
    for (const Case& c : cases) {
        KnockableDescriptor* type = Type(c.lines + std::string("bUseSimplePhysics = true\n"));
        Knockable* k = Make(type, P3(0, 0, 0));
        // Rang takes no direction, so the flight has to be in place before the call.
        rangVelocity = c.flight;
        Rang(k, c.abilities);
        EXPECT_EQ(k->knockState == Knockable::STATE_MOVING, c.bKnocked) << c.lines;
        if (c.bKnocked) {
            EXPECT_NEAR(k->velocity.x, c.expected.x, 1e-3f);
            EXPECT_NEAR(k->velocity.y, c.expected.y, 1e-3f);
            EXPECT_NEAR(k->velocity.z, c.expected.z, 1e-3f);
        }
    }
}

TEST_F(KnockableTest, ExplosionsKnockAwayFromTheOriginAtABoundedSpeedButNotFromItself) {
    KnockableDescriptor* type = Type("bUseSimplePhysics = true\n");
    // The launch speed is checked as a range, 800 up to but not including 1800, rather than as one
    // value. Forty fresh props try that range many times, each starting at rest.
    for (int i = 0; i < 40; i++) {
        Knockable* k = Make(type, P3(100, 0, 0));
        Explosion(Bomb(0, 0, 0), k);
        ASSERT_EQ(k->knockState, Knockable::STATE_MOVING);
        EXPECT_GT(k->velocity.x, 0.0f);
        EXPECT_NEAR(k->velocity.y, 0.0f, 1e-3f);
        const float speed = k->velocity.Magnitude();
        EXPECT_GE(speed, 800.0f);
        EXPECT_LT(speed, 1800.0f);
    }
    // Its own blast reaches it: skipped. A blast at its very position
    // knocks it straight up.
    Knockable* self = Make(type, P3(100, 0, 0));
    // Built by hand because the Explosion helper is used with the bomb, while here the source must
    // be the receiving prop itself.
    ExplodeMsg own;
    own.pSource = self;
    self->Message(&own);
    EXPECT_EQ(self->knockState, Knockable::STATE_REST);
    Explosion(Bomb(100, 0, 0), self);
    EXPECT_EQ(self->knockState, Knockable::STATE_MOVING);
    // With source and prop at one point the offset has no length and so no direction. The exact
    // comparison also fails on a NaN, which a careless normalisation would leave here.
    EXPECT_EQ(self->velocity.x, 0.0f);
    EXPECT_GE(self->velocity.y, 800.0f);
}

TEST_F(KnockableTest, AnExplodingTypeExplodesOnEveryKnockAndFunctionOnAndBroadcastsRegardless) {
    // Knocking and broadcasting are both switched off, so the explosions counted below depend on
    // bDoExplosion alone.
    KnockableDescriptor* type = Type("bDoExplosion = true\nbDoKnock = false\nbBroadcastExplodeMessage = false\n");
    Knockable* k = Make(type, P3(0, 0, 0));
    Knock(k, P3(0, 0, 600));
    EXPECT_EQ(k->knockState, Knockable::STATE_REST); // not knockable, still explodes
    // Stops the test when nothing was recorded, since the next lines read element 0.
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0].sound, Knockable::SOUND_EXPLODE);
    EXPECT_FLOAT_EQ(explosions[0].scale, 0.3f);
    EXPECT_EQ(explosions[0].pCause, k);
    k->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(explosions.size(), 2u);
    // A plain type does neither.
    Knockable* plain = Make(Type(""), P3(0, 0, 0));
    plain->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(explosions.size(), 2u);
}

TEST_F(KnockableTest, TheKnockSoundPlaysOncePerTypeEveryThirdOfASecondAndOnlyAbove400) {
    // The sound is observed through the type's knockSoundTime, the earliest time the next one may
    // play. A knock at 10.0 sets it to 10.3, the one at 10.2 is too early and leaves it, and the
    // one at 10.31 moves it to 10.61. Because the time lives on the type, a sound from one prop
    // also holds back the other.
    KnockableDescriptor* type = Type("bUseSimplePhysics = true\n");
    type->sndKnock = 5;
    Knockable* a = Make(type, P3(0, 0, 0));
    Knockable* b = Make(type, P3(200, 0, 0));
    gb.gameTime = 10.0f;
    Knock(a, P3(300, 0, 0)); // below 400: no sound
    EXPECT_EQ(type->knockSoundTime, 0.0f);
    // Put back to rest by hand, so that the next knock starts from the same state as the first.
    a->knockState = Knockable::STATE_REST;
    Knock(a, P3(500, 0, 0));
    EXPECT_FLOAT_EQ(type->knockSoundTime, 10.3f);
    gb.gameTime = 10.2f;
    Knock(b, P3(500, 0, 0)); // the other prop of the type, too soon
    EXPECT_FLOAT_EQ(type->knockSoundTime, 10.3f);
    b->knockState = Knockable::STATE_REST;
    gb.gameTime = 10.31f;
    Knock(b, P3(500, 0, 0));
    EXPECT_FLOAT_EQ(type->knockSoundTime, 10.61f);
}

TEST_F(KnockableTest, TheSimpleModeStopsOnTheFloorAndBouncesOffTheWall) {
    KnockableDescriptor* type = Type("bUseSimplePhysics = true\n");
    // Dropped from 100: lands and stops dead on the floor.
    Knockable* drop = Make(type, P3(0, 100, 0));
    Knock(drop, P3(0, 0, 0));
    // The knock carries no velocity, so the state is set here directly and the fall comes from
    // gravity alone.
    drop->knockState = Knockable::STATE_MOVING;
    Run(drop, 60);
    EXPECT_EQ(drop->knockState, Knockable::STATE_REST);
    EXPECT_NEAR(drop->position.y, 1.0f, 2.0f);
    EXPECT_TRUE(drop->velocity.IsZero());
    // Thrown at the wall (x = 500): mirrored and slowed to 0.8.
    Knockable* wall = Make(type, P3(440, 200, 0));
    Knock(wall, P3(3000, 0, 0));
    // At 3000 a second a frame covers 50 units. The gap of 60 to the wall is therefore closed by
    // the second frame at the latest, and the third leaves the prop on its way back.
    Run(wall, 3);
    EXPECT_LT(wall->velocity.x, 0.0f);
    EXPECT_NEAR(wall->velocity.x, -0.8f * 3000.0f, 30.0f);
    EXPECT_LT(wall->position.x, 500.0f);
}

// Both cases send the same prop at the same sphere and differ in the blocker's search mask alone.
// Gravity is 0, so the flight stays level and any loss of speed along X comes from the contact.
TEST_F(KnockableTest, TheSimpleModePassesIgnoredPropsAndIsPushedOffOthersByHalfItsSpeed) {
    struct Case {
        u32 mask;
        bool bPasses;
    } cases[] = {{PROP_Prop | PROP_RaradarIgnore, true}, {PROP_Prop, false}};
    for (const Case& c : cases) {
        QEPropDescriptor blockerType{};
        blockerType.searchMask = c.mask;
        QEProp blocker{};
        blocker.pDescriptor = &blockerType;
        QECollisionInfo info;
        info.prop = &blocker;
        QEVector3 at = P3(100, 40, 0);
        owned[0]->AddSphere(&at, 30.0f, 0.0f, QEVector4{1, 1, 1, 1}, QECOLLISION_MODE_DYNAMIC, &info, 0);
        owned[0]->Update();
        Knockable* k = Make(Type("bUseSimplePhysics = true\nobjectRadius = 10\ngravity = 0\n"), P3(0, 30, 0));
        Knock(k, P3(600, 0, 0));
        int frames = 0;
        // Ends at the first frame that slows the prop. At 600 a second, twelve frames cover 120
        // units, past the sphere's centre at x = 100, so using up all twelve means that nothing
        // stopped it.
        for (; frames < 12 && k->velocity.x > 599.0f; frames++) {
            Run(k, 1);
        }
        if (c.bPasses) {
            EXPECT_EQ(frames, 12) << c.mask;
            EXPECT_GT(k->position.x, 100.0f) << c.mask;
        } else {
            // At the contact: pushed along its normal (about -X) by half its
            // speed, and put on the blocker's surface.
            EXPECT_LT(frames, 12) << c.mask;
            // Half of 600 is pushed back along a normal close to -X, leaving about 300. The
            // tolerance allows for a normal that is not exactly level.
            EXPECT_NEAR(k->velocity.x, 300.0f, 40.0f) << c.mask;
            // The sphere's near side is at 100 - 30 = 70, with one unit of slack.
            EXPECT_LT(k->position.x, 71.0f) << c.mask;
        }
        info.enabled = 0;
        owned[0]->Update();
    }
}

// Each mode has its own collision path, so the break on the first hit is checked in all three. The
// prop starts 30 above the floor with a modest sideways knock, and the landing is the hit.
TEST_F(KnockableTest, FragableTypesBreakOnTheirFirstHitInEveryPhysicalMode) {
    const char* modes[] = {"bUseSimplePhysics = true\n", "useSphere = true\n", "useSphere = false\n"};
    for (const char* m : modes) {
        KnockableDescriptor* type = Type(std::string(m) + "bFragable = true\nshatterUpVel = 300\n", "TestPot");
        Knockable* k = Make(type, P3(0, 30, 0));
        Knock(k, P3(200, 0, 0));
        // Stops as soon as the prop leaves the moving state. The limit of 60 frames turns a prop
        // that never breaks into a failed check instead of an endless loop.
        for (int i = 0; i < 60 && k->knockState == Knockable::STATE_MOVING; i++) {
            Run(k, 1);
        }
        EXPECT_EQ(k->knockState, Knockable::STATE_BROKEN) << m;
        EXPECT_NE(k->shatter.state, 0) << m;
        EXPECT_EQ(k->collisionInfo.enabled, 0) << m;
        // A broken prop no longer moves; Reset makes it whole at home.
        const QEVector3 at = k->position;
        Run(k, 5);
        EXPECT_EQ(k->position.x, at.x) << m;
        k->Reset();
        EXPECT_EQ(k->shatter.state, 0) << m;
        EXPECT_EQ(k->knockState, Knockable::STATE_REST) << m;
    }
    // "Shatter" throws the pieces straight up at the launch speed.
    KnockableDescriptor* type = Type("bFragable = true\nshatterUpVel = 300\n", "TestPot");
    Knockable* k = Make(type, P3(0, 0, 0));
    k->SimpleMessage(MSG_SHATTER);
    EXPECT_EQ(k->knockState, Knockable::STATE_BROKEN);
    EXPECT_EQ(k->shatter.baseVelocity.y, 300.0f);
    // The same message to a type without bFragable must leave the prop whole and at rest.
    Knockable* whole = Make(Type(""), P3(0, 0, 0));
    whole->SimpleMessage(MSG_SHATTER);
    EXPECT_EQ(whole->knockState, Knockable::STATE_REST);
}

// Total energy is followed frame by frame, because a contact spring that is too stiff for a long
// step would throw the box higher than it fell from.
TEST_F(KnockableTest, ABoxDroppedFrom50RestsWithin3sAtEveryStepWithoutGainingEnergy) {
    const float steps[] = {1.0f / 60.0f, 1.0f / 50.0f, 4.0f / 60.0f, 0.08f};
    for (float dt : steps) {
        KnockableDescriptor* type = Type("useSphere = false\n");
        Knockable* k = Make(type, P3(0, 50, 0));
        // Set moving without a knock, so it starts with no velocity and its whole energy is that
        // of its height.
        k->knockState = Knockable::STATE_MOVING;
        // The same three seconds at every step, rounded down: 150 frames at 1/50, but 37 at 0.08.
        const int frames = (int)(3.0f / dt);
        // Mass 100 times gravity 980 times height 50, which is 4,900,000.
        float energy = 100.0f * 980.0f * 50.0f;
        bool bGrew = false;
        for (int i = 0; i < frames && k->knockState == Knockable::STATE_MOVING; i++) {
            Run(k, 1, dt);
            const float v = k->body.velocity.ToVector3().Magnitude();
            const float e = 0.5f * 100.0f * v * v + 100.0f * 980.0f * k->position.y;
            // Compared with the lowest energy so far, not with the start, so a rebound that gains
            // is caught even when it stays below the drop height. The 1 absorbs rounding. Spin is
            // not part of the sum.
            bGrew = bGrew || e > energy + 1.0f;
            energy = fminf(energy, e);
            // Needed beside the energy check: a comparison with NaN is false and fminf drops a
            // NaN, so a broken body would otherwise pass as one that never gained.
            ASSERT_TRUE(Finite(k->pLocalToWorld)) << dt;
        }
        EXPECT_FALSE(bGrew) << dt;
        EXPECT_EQ(k->knockState, Knockable::STATE_REST) << dt;
        // It stops where the resistance first finds it slow in contact,
        // inside the springs' give, never through the floor.
        EXPECT_GT(k->position.y, -20.0f) << dt;
        EXPECT_LT(k->position.y, 1.0f) << dt;
    }
}

TEST_F(KnockableTest, AKnockedBoxMovesAwayAtTheKnocksSpeedAndComesToRest) {
    Knockable* k = Make(Type("useSphere = false\n"), P3(0, 0, 0));
    Knock(k, P3(600, 0, 0));
    Run(k, 1);
    // In box mode velocity is the movement of one frame, so it is divided by the step: 10 units a
    // frame is 600 a second. The simple mode tests read the same field directly as units a second.
    EXPECT_NEAR(k->velocity.x / kDt, 600.0f, 60.0f);
    Run(k, 9);
    // Ten frames at full speed would be 100 units; 40 leaves room for what the floor takes away.
    EXPECT_GT(k->position.x, 40.0f);
    // It slides and tumbles to rest short of the wall.
    for (int i = 0; i < 180 && k->knockState == Knockable::STATE_MOVING; i++) {
        Run(k, 1);
    }
    EXPECT_EQ(k->knockState, Knockable::STATE_REST);
    EXPECT_LT(k->position.x, 500.0f);
    EXPECT_TRUE(Finite(k->pLocalToWorld));
}

TEST_F(KnockableTest, ASphereSettlesOnTheFloorAndAnAlmostStillContactKeepsItsPlace) {
    KnockableDescriptor* type = Type("useSphere = true\n");
    Knockable* k = Make(type, P3(0, 60, 0));
    Knock(k, P3(300, 0, 0));
    Run(k, 300);
    EXPECT_EQ(k->knockState, Knockable::STATE_REST);
    EXPECT_NEAR(k->position.y, 0.0f, 3.0f);
    EXPECT_TRUE(Finite(k->pLocalToWorld));
    // Resting on the floor and nearly still: the contact leaves it where it
    // was.
    Knockable* still = Make(type, P3(0, 0, 0));
    // Calls the collision step directly, without Run, so nothing but the contact itself could move
    // the prop. The speed of 0.5 is small but not zero.
    still->velocity = P3(0.5f, 0, 0);
    int count = 0;
    QEVector3 n{};
    EXPECT_FALSE(still->UpdateSphereCollision(&count, &n, nullptr));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(still->position.x, 0.0f);
}

// The knock only gets the prop moving. Its velocity is then replaced by a fall of 20000 with 3000
// sideways, and contact is cleared so that the stop cannot be put down to touching something.
// Settle is called alone, with no frame run.
TEST_F(KnockableTest, AFallFasterThan10000SettlesWhateverItsHorizontalSpeed) {
    Knockable* k = Make(Type("bUseSimplePhysics = true\n"), P3(-1500, 500, 0));
    Knock(k, P3(3000, 0, 0));
    k->velocity = P3(3000, -20000, 0);
    k->bInContact = false;
    k->Settle();
    EXPECT_EQ(k->knockState, Knockable::STATE_REST);
}

TEST_F(KnockableTest, LeavingTheHomeChunksBoxExplodesAndDisablesButAPathPropIsNeverTested) {
    QEDistanceLevelChunk chunk;
    // The chunk borrows the fixture's collision manager for its box. The pointer is taken back at
    // the end, before the local chunk is destroyed, so the manager stays with the fixture.
    chunk.pCollisionManager = owned[0];
    Knockable* k = Make(Type("bUseSimplePhysics = true\n"), P3(-990, 10, 0));
    k->pHomeChunk = &chunk;
    Knock(k, P3(-3000, 0, 0));
    // A frame carries the prop 50 units, so it is soon far beyond its start at x = -990. The loop
    // ends once it is disabled.
    for (int i = 0; i < 20 && !k->IsDisabled(); i++) {
        Run(k, 1);
    }
    EXPECT_TRUE(k->IsDisabled());
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0].sound, Knockable::SOUND_LEFT_CHUNK);
    // Leaving the chunk explodes at full scale with its own sound, unlike the 0.3 of an explosion
    // set off by a knock.
    EXPECT_FLOAT_EQ(explosions[0].scale, 1.0f);
    chunk.pCollisionManager = nullptr;
}

TEST_F(KnockableTest, AStepOfNoTimeMovesNothingAndLeavesNoNaN) {
    const char* modes[] = {"bUseSimplePhysics = true\n", "useSphere = true\n", "useSphere = false\n"};
    for (const char* m : modes) {
        Knockable* k = Make(Type(m), P3(0, 50, 0));
        Knock(k, P3(400, 0, 0));
        // A step of 0 makes any division by the step infinite or NaN. The height must stay exactly
        // 50, and the two normal frames after it show that no bad value was kept for later.
        Run(k, 1, 0.0f);
        EXPECT_TRUE(Finite(k->pLocalToWorld)) << m;
        EXPECT_EQ(k->position.y, 50.0f) << m;
        Run(k, 2);
        EXPECT_TRUE(Finite(k->pLocalToWorld)) << m;
    }
}

// A type whose model is missing still moves in every mode: the box reads
// no bounds then, as the sphere does.
TEST_F(KnockableTest, APropWithoutItsModelMovesInEveryModeWithoutNaN) {
    const char* modes[] = {"bUseSimplePhysics = true\n", "useSphere = true\n", "useSphere = false\n"};
    for (const char* m : modes) {
        // The prop must still be made when its model is not found, with a null pModel that each
        // motion has to cope with. Finite values are not enough: the knock must also carry it
        // along +X.
        Knockable* k = Make(Type(m, "NoSuchModel"), P3(0, 50, 0));
        ASSERT_NE(k, nullptr) << m;
        EXPECT_EQ(k->pModel, nullptr) << m;
        Knock(k, P3(400, 0, 0));
        Run(k, 30);
        EXPECT_TRUE(Finite(k->pLocalToWorld)) << m;
        EXPECT_GT(k->position.x, 0.0f) << m;
    }
}

// Adds one path that placements can name by id 500. The props look it up through the scene
// manager's resolver, which this fixture sets up and shuts down itself.
class KnockablePathTest : public KnockableTest {
protected:
    // A straight 4000-unit path of id 500 (two nodes), resolvable by id.
    void SetUp() override {
        KnockableTest::SetUp();
        pathType.name = nullptr;
        pathType.Init();
        path.pDescriptor = &pathType;
        path.Init();
        path.segment.spline.Init(8, false);
        path.segment.spline.AddNode(P3(0, 0, 0));
        path.segment.spline.AddNode(P3(4000, 0, 0));
        // Matches the splinePath ids in the placements below and is set before the path is
        // registered with the resolver.
        path.id = 500;
        path.chunkIndex = -1;
        QESceneManager::PropResolver_Init();
        QESceneManager::PropResolver_Add(&path, "path");
    }
    void TearDown() override {
        // The props go first, while the path they name still exists. Then the resolver is shut
        // down, and only after that is the spline released.
        maker.Clear();
        QESceneManager::PropResolver_Deinit();
        path.segment.spline.Deinit();
        pathType.Deinit();
        KnockableTest::TearDown();
    }
    QEPropDescriptor pathType{};
    PXSplinePathSegmentProp path{};
};

// The path's timing, not the knock's speed, sets the pace: 4000 units in 2 s, whatever the 100 of
// the knock. After 60 frames the prop is halfway at x = 2000, and the tolerance of 40 is a little
// more than one frame's travel of 33.
TEST_F(KnockablePathTest, AKnockFliesThePathIn2sTurningAndRollingThenItIsIgnored) {
    Knockable* k = Make(Type(""), P3(0, 0, 0), "splinePath1ID = 500\n");
    ASSERT_EQ(k->mode, Knockable::MODE_PATH);
    Knock(k, P3(100, 0, 0));
    ASSERT_EQ(k->knockState, Knockable::STATE_MOVING);
    Run(k, 60);
    EXPECT_NEAR(k->follow.progress, 0.5f, 0.01f);
    EXPECT_NEAR(k->position.x, 2000.0f, 40.0f);
    EXPECT_NEAR(k->rotation.y, 1.0471976f, 1e-3f); // 60 degrees in a second
    EXPECT_GE(k->follow.rollTarget, 1.0f);
    // 121 frames in total, one more than the flight's 120, so that rounding in the summed steps
    // cannot leave it just short. Progress must then be exactly 1.
    Run(k, 61);
    EXPECT_EQ(k->follow.progress, 1.0f);
    EXPECT_EQ(k->knockState, Knockable::STATE_REST);
    EXPECT_NEAR(k->position.x, 4000.0f, 1.0f);
    EXPECT_NEAR(k->rotation.z, k->follow.rollTarget, 1e-3f);
    // Over: knocks are ignored, also after Reset.
    Knock(k, P3(100, 0, 0));
    EXPECT_EQ(k->knockState, Knockable::STATE_REST);
    k->Reset();
    // After Reset the prop is at home, x = 0. A knock that was still accepted would carry it along
    // the path in the next frame.
    Knock(k, P3(100, 0, 0));
    Run(k, 1);
    EXPECT_EQ(k->position.x, 0.0f);
}

// The props share the path through different keys, the first path id of one and the second of the
// other, so the search has to compare across both.
TEST_F(KnockablePathTest, TwoPropsOnOnePathThatRewritesItAreFound) {
    KnockableDescriptor* type = Type("");
    Knockable* a = maker.Load<KnockableDescriptor, Knockable>(type, "splinePath1ID = 500\nbModifyPathOnKnock = true\n");
    Knockable* b = maker.Load<KnockableDescriptor, Knockable>(type, "splinePath2ID = 500\n");
    Knockable* alone = maker.Load<KnockableDescriptor, Knockable>(Type(""), "splinePath1ID = 500\nbModifyPathOnKnock = true\n");
    // Links each loaded prop at the head of its type's instance list, which is where the sharing
    // test has to find the others. One list becomes b, then a; the third prop stands alone on a
    // type of its own.
    for (Knockable* k : {a, b, alone}) {
        k->pNextInstance = k->pDescriptor->pFirstInstance;
        k->pDescriptor->pFirstInstance = k;
    }
    EXPECT_TRUE(a->SharesModifiedPath());
    EXPECT_FALSE(b->SharesModifiedPath()); // it does not rewrite the path
    EXPECT_FALSE(alone->SharesModifiedPath()); // the only one of its type
    for (Knockable* k : {a, b, alone}) {
        // Unhooks the lists built by hand, so that the cleanup does not meet them.
        k->pDescriptor->pFirstInstance = nullptr;
    }
}

TEST_F(KnockablePathTest, APathOfOneNodeDoesNotStartTheFlight) {
    // Cuts the path down to one node. With no length to travel there is neither a direction nor a
    // progress to compute, so the knock must leave the prop at rest.
    path.segment.spline.numNodes = 1;
    Knockable* k = Make(Type(""), P3(0, 0, 0), "splinePath1ID = 500\n");
    Knock(k, P3(100, 0, 0));
    Run(k, 2);
    EXPECT_EQ(k->knockState, Knockable::STATE_REST);
    EXPECT_TRUE(Finite(k->pLocalToWorld));
}

// Runs the knockable tests' helpers on destructables. MakeD places the prop at x = 100, which
// gives a blast at the origin a clear direction.
class DestructableTest : public KnockableTest {
protected:
    Destructable* MakeD(const std::string& typeLines, const std::string& lines = "") {
        DestructableDescriptor* type =
            maker.Type<DestructableDescriptor, Destructable>("Model = TestPot\nbUseSimplePhysics = true\n" + typeLines);
        return maker.Make<DestructableDescriptor, Destructable>(type, "pos = 100 0 0\n" + lines);
    }
};

TEST_F(DestructableTest, HitPointsSwallowBlastsUntilTheLastWhichKnocksAndExplodes) {
    struct Case {
        int hitPoints;
        int blastsSwallowed;
    } cases[] = {{1, 0}, {3, 2}};
    // With 1 hit point the first blast already goes through; with 3, two are swallowed and the
    // third knocks and explodes.
    for (const Case& c : cases) {
        // Explosions of the previous case are still recorded, and the counts below start from
        // none.
        explosions.clear();
        Destructable* d = MakeD("bDoExplosion = true\nhitPoints = " + std::to_string(c.hitPoints) + "\n");
        for (int i = 0; i < c.blastsSwallowed; i++) {
            Explosion(Bomb(0, 0, 0), d);
            EXPECT_EQ(d->knockState, Knockable::STATE_REST);
            EXPECT_EQ(d->destructableState, Destructable::STATE_INTACT);
        }
        EXPECT_TRUE(explosions.empty());
        Explosion(Bomb(0, 0, 0), d);
        EXPECT_EQ(d->destructableState, Destructable::STATE_EXPLODING);
        EXPECT_EQ(d->knockState, Knockable::STATE_MOVING);
        EXPECT_EQ(explosions.size(), 1u);
        // Exploding: blasts, "FunctionOn" and damaging knocks are swallowed.
        d->knockState = Knockable::STATE_REST;
        Explosion(Bomb(0, 0, 0), d);
        d->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        Knock(d, P3(500, 0, 0));
        EXPECT_EQ(d->knockState, Knockable::STATE_REST);
        EXPECT_EQ(explosions.size(), 1u);
        TargetRequestMsg t;
        t.Init(Knockable::MSG_TARGET_REQUEST);
        d->Message(&t);
        // Once it is exploding the prop no longer offers itself as a target.
        EXPECT_EQ(t.answers.added, 0);
    }
}

TEST_F(DestructableTest, ANoDamageKnockKnocksWithoutDamageAndWrongBoomerangsDoNothing) {
    Destructable* d = MakeD("hitPoints = 2\nrangAbility = earth\n");
    Knock(d, P3(500, 0, 0), true);
    EXPECT_EQ(d->knockState, Knockable::STATE_MOVING);
    EXPECT_EQ(d->hitPoints, 2);
    d->knockState = Knockable::STATE_REST;
    rangVelocity = P3(1, 0, 0);
    Rang(d, kFire);
    EXPECT_EQ(d->hitPoints, 2);
    EXPECT_EQ(d->knockState, Knockable::STATE_REST);
    // The matching boomerang takes one point, 2 to 1, and knocks the prop although a point is
    // left, whereas a blast is swallowed until the last point.
    Rang(d, kEarth);
    EXPECT_EQ(d->hitPoints, 1);
    EXPECT_EQ(d->knockState, Knockable::STATE_MOVING);
}

// Out of range states are brought to the nearest valid one: 7 becomes destroyed, -3 intact. Reset
// makes an ordinary broken prop whole, but here it applies the placed state again, so the prop
// ends up broken once more.
TEST_F(DestructableTest, APlacedDestroyedStateBreaksAgainAtEveryResetAndIsClamped) {
    Destructable* d = MakeD("bFragable = true\n", "destructableState = 7\n");
    EXPECT_EQ(d->destructableState, Destructable::STATE_DESTROYED);
    EXPECT_EQ(d->knockState, Knockable::STATE_BROKEN);
    EXPECT_NE(d->shatter.state, 0);
    d->Reset();
    EXPECT_EQ(d->knockState, Knockable::STATE_BROKEN);
    EXPECT_NE(d->shatter.state, 0);
    Destructable* low = MakeD("", "destructableState = -3\n");
    EXPECT_EQ(low->destructableState, Destructable::STATE_INTACT);
}

class RigidBodyPropTest : public KnockableTest {
protected:
    // Places the prop by its position line alone; what differs between the tests is the type's
    // RigidBodyType key.
    RigidBodyProp* MakeR(const std::string& typeLines, const QEVector3& at) {
        RigidBodyPropDescriptor* type =
            maker.Type<RigidBodyPropDescriptor, RigidBodyProp>("Model = TestBarrel\n" + typeLines);
        char pos[96];
        snprintf(pos, sizeof pos, "pos = %g %g %g\n", at.x, at.y, at.z);
        return maker.Make<RigidBodyPropDescriptor, RigidBodyProp>(type, pos);
    }
};

// The three props stand 100 apart and fall side by side. An unknown word such as cube gives no
// body type, and the upper case BOX is accepted.
TEST_F(RigidBodyPropTest, ABoxLandsOnItsCornersWhereASphereOrNoTypeFallsThrough) {
    RigidBodyProp* box = MakeR("RigidBodyType = BOX\n", P3(0, 100, 0));
    RigidBodyProp* sphere = MakeR("RigidBodyType = sphere\n", P3(100, 100, 0));
    RigidBodyProp* none = MakeR("RigidBodyType = cube\n", P3(-100, 100, 0));
    EXPECT_EQ(none->GetDescriptor()->rigidBodyType, RigidBodyPropDescriptor::TYPE_NONE);
    // In the air no corner ray reaches the floor.
    PXRigidBody::CollisionPoint points[8];
    // Starts at -1, so a count of 0 proves that the call wrote it.
    int count = -1;
    Matrix m;
    box->body.GetMatrix(&m);
    box->DoBoxCollision(points, &count, &m);
    EXPECT_EQ(count, 0);
    for (int i = 0; i < 180; i++) {
        gb.gameTime += kDt;
        box->Update();
        sphere->Update();
        none->Update();
    }
    // The body's position is the centre of the box, so a barrel 40 tall rests with it at about 20.
    EXPECT_NEAR(box->body.pos.y, 20.0f, 4.0f);
    EXPECT_TRUE(Finite(box->pLocalToWorld));
    // Sunk 5 into the floor, level: the four lower corners touch, 5 deep.
    box->body.pos = P3(3.3f, 15, 7.1f); // off the floor triangles' diagonals
    box->body.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    // The matrix is a copy, so it has to be read again after the body was moved by hand. With the
    // centre at 15 and the base 20 below it, the lower corners lie at -5.
    box->body.GetMatrix(&m);
    box->DoBoxCollision(points, &count, &m);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < count; i++) {
        EXPECT_NEAR(points[i].depth, 5.0f, 1e-3f);
        EXPECT_EQ(points[i].normal.y, 1.0f);
        EXPECT_NEAR(points[i].point.y, -5.0f, 1e-3f);
    }
    // Far below the floor, so neither of them was stopped by it.
    EXPECT_LT(sphere->body.pos.y, -1000.0f);
    EXPECT_LT(none->body.pos.y, -1000.0f);
}

TEST_F(RigidBodyPropTest, ThePressOfInput16DropsEveryRigidBody400AboveTheHero) {
    RigidBodyProp* a = MakeR("RigidBodyType = box\n", P3(0, 0, 0));
    RigidBodyProp* b = MakeR("", P3(700, 300, 0));
    PXInput input;
    input.Init(INPUT_PAD0);
    gb.inputs.pGlobalInput = &input;
    HeroAt(50, 10, -30);
    // The previous value of this input is still 0, which makes this a fresh press. The drop height
    // is the hero's 10 plus 400, which is 410.
    input.controls[RigidBodyProp::DROP_INPUT] = 1.0f;
    // With no time passing gravity adds nothing, and the height can be checked closely.
    gUpdateTimeDelta = 0.0f; // the drop alone
    a->Update();
    b->Update();
    for (RigidBodyProp* p : {a, b}) {
        EXPECT_NEAR(p->body.pos.x, 50.0f, 1e-3f);
        EXPECT_NEAR(p->body.pos.y, 410.0f, 1e-3f);
        EXPECT_TRUE(Finite(p->pLocalToWorld));
    }
    // Held: no new drop.
    input.prevControls[RigidBodyProp::DROP_INPUT] = 1.0f;
    // The hero moves away, so a second drop would show as x = 0 instead of 50.
    HeroAt(0, 0, 0);
    a->Update();
    EXPECT_NEAR(a->body.pos.x, 50.0f, 1e-3f);
    // The input is a local variable, so the global pointer to it is cleared before it goes away.
    gb.inputs.pGlobalInput = nullptr;
    gUpdateTimeDelta = kDt;
}
