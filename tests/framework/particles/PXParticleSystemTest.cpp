// Framework particle systems and emitters: lifetime, damping per second at
// two frame rates, drift and acceleration, the angle wrap, envelopes (their
// loading, interpolation, the last row held, rows of equal time), emission
// rate, the cone, inherited velocity, an empty pool, and the line and
// directed-line emitters (sweeps, in-between points, radial offsets).
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "framework/particles/PXParticleEmitter.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/PXPath.h"

namespace {

// Shared base of these tests. It owns one plain and one envelope descriptor and system, and
// `system` points at whichever Start() used last. Tests either step particles added by hand with
// Frame(), or point an emitter at `system` and call its Burst() or Update(). The three flags tell
// TearDown() what is still alive, so a test that deinitialises by hand and does not start again
// must clear them.
class PXParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDelta = gUpdateTimeDelta;
        // A quarter second is exact in binary, so sums of frame times can be compared with
        // EXPECT_EQ: four frames give exactly 1.0.
        gUpdateTimeDelta = 0.25f;
        // A fixed seed makes the random emitters give the same particles on each run, so the
        // checks on spread cannot fail by chance.
        QERand_SetSeed(1234);
        QEParticleSystem_InitModule(2400);
    }
    void TearDown() override {
        // Teardown runs from user to provider: the system before its descriptor, and the particle
        // module last, because the system's particles come from its pool.
        if (bStarted) {
            system->Deinit();
        }
        if (bPlainLoaded) {
            plain.Deinit();
        }
        if (bEnvLoaded) {
            env.Deinit();
        }
        for (PXPathSegment& s : lines) {
            s.Deinit();
        }
        QEParticleSystem_DeinitModule();
        // The frame time is a global, so it is put back for tests outside this fixture.
        gUpdateTimeDelta = savedDelta;
    }

    // Loads the descriptor from text and starts a system of it.
    PXParticleSystem* Start(const std::string& text, bool bEnvelope = false) {
        // The flag for the chosen descriptor is raised before loading begins, so TearDown() also
        // cleans up when a later step fails.
        PXParticleSystemDescriptor* d = bEnvelope ? &env : &plain;
        (bEnvelope ? bEnvLoaded : bPlainLoaded) = true;
        d->name = nullptr;
        d->Init();
        {
            // Empty text is replaced by a lone comment line, which sets no key and so leaves the
            // descriptor at its defaults.
            CompiledIni ini(text.empty() ? std::string("//\n") : text);
            for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
                d->LoadLine(l);
            }
        }
        // The descriptor must be complete before the system sees it: LoadDone() derives values
        // such as recipNumSubTextures, and system->Init() runs with pDescriptor already set.
        d->LoadDone();
        system = bEnvelope ? (PXParticleSystem*)&envSystem : &plainSystem;
        system->pDescriptor = d;
        system->Init();
        system->SimpleMessage(QEPROP_MSG_UPDATE_ON);
        bStarted = true;
        return system;
    }
    // One frame: the descriptor's damping for this frame time, then motion.
    void Frame() {
        // The order matters: Update() prepares the damping factor for the current
        // gUpdateTimeDelta, and UpdateParticles() then applies it. Skipping it would leave a
        // factor from another frame time.
        system->GetDescriptor()->Update();
        system->UpdateParticles();
    }
    // A particle made by hand, as an emitter makes it.
    QEParticle* Add(const QEVector3& velocity, f32 spin = 0.0f, f32 startScale = 1.0f) {
        QEParticle* p = system->AllocateParticle();
        EXPECT_NE(p, nullptr);
        p->position = QEVector(0.0f, 0.0f, 0.0f);
        p->rotation = 0.0f;
        PXParticleData* d = PXParticle_Data(p);
        d->velocity = velocity;
        d->spin = spin;
        // Age is measured against the system's clock, so a particle added after some frames still
        // starts at age 0.
        d->birthTime = system->clock;
        d->startScale = startScale;
        // Runs last, once the data fields are filled. It sets the starting look, which for an
        // envelope system is the table's first row.
        system->configure(system, p);
        return p;
    }
    QEParticle* First() {
        QEBaseParticleSystem::ParticleRec rec;
        return system->GetFirstParticle(&rec);
    }
    // Collects the pointers in one pass. They are good only until the particles die or are
    // destroyed.
    std::vector<QEParticle*> All() {
        std::vector<QEParticle*> out;
        QEBaseParticleSystem::ParticleRec rec;
        for (QEParticle* p = system->GetFirstParticle(&rec); p; p = system->GetNextParticle(&rec)) {
            out.push_back(p);
        }
        return out;
    }
    // Builds a straight two-point segment without a file. The fixture keeps ownership and
    // TearDown() deinitialises it, so emitters may hold the returned pointer for the whole test.
    PXPathSegment* Line(const QEVector3& a, const QEVector3& b) {
        PXPathSegment& s = lines.emplace_back();
        s.Init();
        s.numPoints = 2;
        s.points = (PXPathPoint*)QE_NEW u8[sizeof(PXPathPoint) * 2];
        s.points[0] = {a.x, a.y, a.z, 0.0f};
        s.points[1] = {b.x, b.y, b.z, 0.0f};
        // Called only after both points are filled in, as the last step of building the segment.
        s.LoadDone();
        return &s;
    }
    // A template so that LoadLine() and LoadDone() are called on the emitter's own class, which
    // lets one helper serve the plain, line and directed-line emitters.
    template <class E>
    void Load(E* e, const std::string& text) {
        CompiledIni ini(text);
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            e->LoadLine(l);
        }
        e->LoadDone();
    }

    f32 savedDelta = 0.0f;
    PXParticleSystemDescriptor plain;
    PXEnvParticleSystemDescriptor env;
    PXParticleSystem plainSystem;
    PXEnvParticleSystem envSystem;
    PXParticleSystem* system = nullptr;
    bool bStarted = false;
    bool bPlainLoaded = false, bEnvLoaded = false;
    // A deque, because emplace_back() on it leaves earlier elements where they are. A vector could
    // move them and break the pointers that Line() has handed out.
    std::deque<PXPathSegment> lines;
};

TEST_F(PXParticleTest, DescriptorDefaultsAndKeys) {
    Start("");
    EXPECT_EQ(plain.halfWidth, 10.0f);
    EXPECT_EQ(plain.lifetime, 1.0f);
    EXPECT_EQ(plain.damping, 1.0f);
    EXPECT_STREQ(system->GetName(), "PXParticles");
    // The system goes before its descriptor here too. The flags may stay set, because the next
    // Start() reuses the same two objects.
    plainSystem.Deinit();
    plain.Deinit();
    Start("numSubTextures = 4\nhalfWidth = 3\nhalfHeight = 5\ndrift = 1 2 3\naccel = 0 -9 0\ndamping = 0.5\n"
          "lifetime = 2\ntextureAnimSpeed = 7\n");
    EXPECT_EQ(plain.recipNumSubTextures, 0.25f);
    EXPECT_EQ(system->halfWidth, 3.0f);
    EXPECT_EQ(system->halfHeight, 5.0f);
    EXPECT_EQ(plain.drift.z, 3.0f);
    EXPECT_EQ(plain.accel.y, -9.0f);
    EXPECT_EQ(plain.lifetime, 2.0f);
    EXPECT_EQ(plain.textureAnimSpeed, 7.0f);
    plainSystem.Deinit();
    plain.Deinit();
    // A sub-texture count below 1 would divide by zero when drawn.
    Start("numSubTextures = 0\n");
    EXPECT_EQ(plain.numSubTextures, 1);
}

// Four frames of 0.25 s bring the age to exactly 1, which does not exceed the lifetime of 1. The
// fifth makes it 1.25 and the particle dies.
TEST_F(PXParticleTest, ParticleLivesUntilItsAgeExceedsTheLifetime) {
    Start("lifetime = 1\n");
    Add(QEVector(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 4; i++) {
        Frame();
    }
    EXPECT_EQ(system->clock, 1.0f);
    EXPECT_EQ(system->particleCount, 1) << "an age of exactly 1 s still lives";
    Frame();
    EXPECT_EQ(system->particleCount, 0);
}

// Damping 0.5 means half the speed is left after one second, so 10 becomes 5 after 30 frames at 30
// Hz and after 60 at 60 Hz. A factor applied unscaled on each frame would leave almost nothing and
// differ between the rates.
TEST_F(PXParticleTest, DampingIsPerSecondAtEveryFrameRate) {
    for (int hz : {30, 60}) {
        SCOPED_TRACE(hz);
        gUpdateTimeDelta = 1.0f / (f32)hz;
        Start("damping = 0.5\nlifetime = 10\n");
        QEParticle* p = Add(QEVector(10.0f, 0.0f, 0.0f));
        for (int i = 0; i < hz; i++) {
            Frame();
        }
        EXPECT_NEAR(PXParticle_Data(p)->velocity.x, 5.0f, 1e-4f);
        plainSystem.Deinit();
        plain.Deinit();
        // Both objects are already deinitialised, so the flags are cleared to keep TearDown() from
        // doing it again after the last pass.
        bStarted = bPlainLoaded = false;
    }
}

// Drift moves the position without entering the velocity: 2 units per second for one second gives
// x = 2. Default damping of 1 leaves the velocity alone, so z is simply -4 * 1 s.
TEST_F(PXParticleTest, DriftAndAccelerationIntegrate) {
    Start("drift = 2 0 0\naccel = 0 -10 0\nlifetime = 10\n");
    QEParticle* p = Add(QEVector(0.0f, 0.0f, -4.0f));
    for (int i = 0; i < 4; i++) {
        Frame();
    }
    // Position moves by the old velocity before the acceleration adds to it:
    // y = -10 * 0.25^2 * (0 + 1 + 2 + 3).
    EXPECT_FLOAT_EQ(p->position.x, 2.0f);
    // Adding the acceleration first would sum 1 + 2 + 3 + 4 instead and give -6.25.
    EXPECT_FLOAT_EQ(p->position.y, -3.75f);
    EXPECT_FLOAT_EQ(p->position.z, -4.0f);
    EXPECT_FLOAT_EQ(PXParticle_Data(p)->velocity.y, -10.0f);
}

// Spin is in radians per second: 10 turns the particle 2.5 per frame and 100 in 40 frames, and -7
// gives -70. The wrapped angle keeps the sign of the spin, as fmodf does, so the results are about
// 5.75 and -0.88.
TEST_F(PXParticleTest, AngleWrapsIntoOneTurnEitherWay) {
    Start("lifetime = 100\n");
    QEParticle* fwd = Add(QEVector(0.0f, 0.0f, 0.0f), 10.0f);
    QEParticle* back = Add(QEVector(0.0f, 0.0f, 0.0f), -7.0f);
    for (int i = 1; i <= 40; i++) {
        Frame();
        for (QEParticle* p : {fwd, back}) {
            EXPECT_GT(p->rotation, -QE_TWO_PI);
            EXPECT_LT(p->rotation, QE_TWO_PI);
        }
    }
    // The tolerance allows for rounding that builds up over 40 additions and wraps.
    EXPECT_NEAR(fwd->rotation, fmodf(100.0f, QE_TWO_PI), 1e-3f);
    EXPECT_NEAR(back->rotation, fmodf(-70.0f, QE_TWO_PI), 1e-3f);
}

TEST_F(PXParticleTest, DefaultEnvelopeKeepsAlphaAndStartScale) {
    Start("lifetime = 2\n", true);
    EXPECT_STREQ(system->GetName(), "PXEnvParticles");
    QEParticle* p = Add(QEVector(0.0f, 0.0f, 0.0f), 0.0f, 3.0f);
    // Six frames reach 1.5 s of a 2 s life, so the particle is alive at each check.
    for (int i = 0; i < 6; i++) {
        Frame();
        EXPECT_EQ(p->colour.w, 1.0f);
        EXPECT_EQ(p->scale, 3.0f);
    }
}

TEST_F(PXParticleTest, EnvelopeInterpolatesAndHoldsItsLastRow) {
    struct Case {
        const char* text;
        // f is the fraction of life passed. In the first case 0.25 lies halfway between the rows
        // at 0 and 0.5, so alpha is 0.5 and scale 1 + (3 - 1) * 0.5 = 2. In both cases with equal
        // times the middle row is expected: it ends the first span that reaches f, even when that
        // span has no length.
        f32 f, alpha, scale;
    } cases[] = {
        {"Envelope = 3 {\n Time = 0 0.5 1\n Alpha = 0 1 0\n Scale = 1 3 2\n}\n", 0.25f, 0.5f, 2.0f},
        {"Envelope = 3 {\n Time = 0 0.5 1\n Alpha = 0 1 0\n Scale = 1 3 2\n}\n", 0.75f, 0.5f, 2.5f},
        // A table that ends before the end of life holds its last row.
        {"Envelope = 2 {\n Time = 0 0.5\n Alpha = 1 0.2\n Scale = 1 4\n}\n", 0.9f, 0.2f, 4.0f},
        // Rows of equal time: the later row, no division by zero.
        {"Envelope = 3 {\n Time = 0 0.5 0.5\n Alpha = 1 0.2 0.6\n Scale = 1 2 5\n}\n", 0.5f, 0.2f, 2.0f},
        {"Envelope = 3 {\n Time = 0 0 1\n Alpha = 1 0.4 0.4\n Scale = 1 2 2\n}\n", 0.0f, 0.4f, 2.0f},
        // One row holds everywhere.
        {"Envelope = 1 {\n Time = 0\n Alpha = 0.3\n Scale = 6\n}\n", 0.6f, 0.3f, 6.0f},
        // A count out of range keeps the default table.
        {"Envelope = 0\n", 0.6f, 1.0f, 1.0f},
        {"Envelope = 100000\n", 0.6f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Start(c.text, true);
        // No case expects -1, so an output that Evaluate() failed to write would show up.
        f32 alpha = -1, scale = -1;
        env.Evaluate(c.f, &alpha, &scale);
        EXPECT_NEAR(alpha, c.alpha, 1e-6f);
        EXPECT_NEAR(scale, c.scale, 1e-6f);
        envSystem.Deinit();
        env.Deinit();
        bStarted = bEnvLoaded = false;
    }
}

TEST_F(PXParticleTest, EnvelopeDrivesParticlesFromRowZero) {
    Start("lifetime = 1\nEnvelope = 3 {\n Time = 0 0.5 1\n Alpha = 0 1 0\n Scale = 1 3 2\n}\n", true);
    QEParticle* p = Add(QEVector(0.0f, 0.0f, 0.0f), 0.0f, 2.0f);
    EXPECT_EQ(p->colour.w, 0.0f);
    // At birth the scale is the bare row value 1, not yet multiplied by the start scale of 2. The
    // multiplication shows from the first update on.
    EXPECT_EQ(p->scale, 1.0f);
    Frame(); // f 0.25
    EXPECT_FLOAT_EQ(p->colour.w, 0.5f);
    EXPECT_FLOAT_EQ(p->scale, 2.0f * 2.0f);
    Frame(); // f 0.5
    EXPECT_FLOAT_EQ(p->colour.w, 1.0f);
    EXPECT_FLOAT_EQ(p->scale, 2.0f * 3.0f);
}

// The rate is per second, so 2.5 at 60 Hz adds 1/24 of a particle per frame. The carry reaches a
// whole particle at frame 24 and then every 24 frames, which makes 5 by frame 120.
TEST_F(PXParticleTest, RateAccumulatesAcrossFrames) {
    gUpdateTimeDelta = 1.0f / 60.0f;
    Start("lifetime = 100\n");
    PXParticleEmitter e;
    e.Init();
    Load(&e, "rate = 2.5\n");
    e.pSystem = system;
    int first = 0;
    for (int i = 1; i <= 120; i++) {
        e.Update();
        if (!first && system->particleCount > 0) {
            first = i;
        }
    }
    EXPECT_EQ(system->particleCount, 5);
    EXPECT_EQ(first, 24);
    // Inactive or without a system: nothing, and the carry is dropped.
    e.accumulator = 0.9f;
    // A carry of 0.9 that survived the pause would release a particle about three frames after
    // resuming instead of 24.
    e.bActive = false;
    e.Update();
    EXPECT_EQ(e.accumulator, 0.0f);
    e.bActive = true;
    e.pSystem = nullptr;
    e.accumulator = 0.9f;
    e.Update();
    EXPECT_EQ(e.accumulator, 0.0f);
    EXPECT_EQ(system->particleCount, 5);
}

// Burst() emits `rate` particles at once, without regard to frame time. Equal minimum and maximum
// values take the randomness out of speed and scale, so each particle can be checked exactly.
TEST_F(PXParticleTest, StraightJetTurnsWithTheMatrix) {
    Start("lifetime = 100\n");
    PXParticleEmitter e;
    e.Init();
    Load(&e, "rate = 3\nminVel = 10\nmaxVel = 10\nminScale = 2\nmaxScale = 2\n");
    e.pSystem = system;
    Matrix m;
    m.SetIdentity();
    m.SetRotateAroundAxis(QEVector(0.0f, 1.0f, 0.0f), QE_HALF_PI);
    m.SetTranslation(QEVector(100.0f, 0.0f, 0.0f));
    e.pMatrix = &m;
    e.SetPosition(m.Translation3());
    e.Burst();
    ASSERT_EQ(system->particleCount, 3);
    // The unturned jet points along -z. Only the rotation is applied to it, so the translation of
    // 100 must show in the position and not in the velocity.
    const QEVector3 want = ApplyRotMatrix(QEVector(0.0f, 0.0f, -10.0f), &m);
    for (QEParticle* p : All()) {
        const QEVector3 v = PXParticle_Data(p)->velocity;
        EXPECT_NEAR(v.x, want.x, 1e-5f);
        EXPECT_NEAR(v.y, want.y, 1e-5f);
        EXPECT_NEAR(v.z, want.z, 1e-5f);
        EXPECT_EQ(p->position.x, 100.0f);
        EXPECT_EQ(PXParticle_Data(p)->startScale, 2.0f);
        // The random start scale is kept apart in startScale, and the drawn scale stays 1 until
        // the first update combines them.
        EXPECT_EQ(p->scale, 1.0f);
    }
}

// The angle is measured from the -z axis to the edge of the cone. Dividing by the speed of 5 gives
// a unit vector, whose -z part is the cosine of its angle to the axis, so a smaller cosine means a
// wider direction.
TEST_F(PXParticleTest, ConeVelocitiesStayWithinTheAngle) {
    Start("lifetime = 100\n");
    PXParticleEmitter e;
    e.Init();
    Load(&e, "rate = 1000\nangle = 0.4\nminVel = 5\nmaxVel = 5\n");
    e.pSystem = system;
    e.Burst();
    ASSERT_EQ(system->particleCount, 1000);
    f32 widest = 1.0f;
    for (QEParticle* p : All()) {
        const QEVector3 v = PXParticle_Data(p)->velocity * (1.0f / 5.0f);
        EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-4f);
        const f32 c = -v.z;
        EXPECT_GE(c, cosf(0.4f) - 1e-4f);
        widest = std::fmin(widest, c);
    }
    // At least one of the 1000 directions must lie beyond 0.35 of the allowed 0.4 radians.
    EXPECT_LT(widest, cosf(0.35f)) << "the cone is filled, not a jet";
}

// At 0.5 s per frame and a rate of 2, each update emits one particle. Its own velocity has no x
// part, so the x seen here is all inherited.
TEST_F(PXParticleTest, MovingEmitterAddsItsVelocity) {
    gUpdateTimeDelta = 0.5f;
    Start("lifetime = 100\n");
    PXParticleEmitter e;
    e.Init();
    Load(&e, "rate = 2\n");
    e.pSystem = system;
    QEVector3 pos = QEVector(0.0f, 0.0f, 0.0f);
    e.SetPosition(&pos);
    e.Update(); // the first update has no previous frame
    ASSERT_EQ(system->particleCount, 1);
    EXPECT_EQ(PXParticle_Data(First())->velocity.x, 0.0f);
    // Clearing the old particles makes First() return the one from the next update.
    system->DestroyAllParticles();
    // The emitter keeps the pointer given to SetPosition() and reads it on each update, so
    // changing `pos` is enough to move it. Moving 3 units in 0.5 s gives the expected 6.
    pos.x = 3.0f;
    e.Update();
    ASSERT_EQ(system->particleCount, 1);
    EXPECT_FLOAT_EQ(PXParticle_Data(First())->velocity.x, 6.0f);
    EXPECT_EQ(First()->position.x, 3.0f);
    // As after Activate: lastDt 0 inherits nothing.
    system->DestroyAllParticles();
    e.lastDt = 0.0f;
    // Were the move from 3 to 10 inherited, x would be 7 / 0.5 = 14.
    pos.x = 10.0f;
    e.Update();
    EXPECT_EQ(PXParticle_Data(First())->velocity.x, 0.0f);
}

TEST_F(PXParticleTest, EmptyPoolStopsEmission) {
    // Replaces the fixture's pool with one of a single chunk. This has to happen before Start(),
    // while no system uses the pool, and TearDown() then releases the new one.
    QEParticleSystem_DeinitModule();
    QEParticleSystem_InitModule(QEPARTICLE_CHUNK_SIZE);
    Start("lifetime = 100\n");
    PXParticleEmitter e;
    e.Init();
    // The rate must exceed QEPARTICLE_CHUNK_SIZE, or the burst would end before the pool runs out.
    Load(&e, "rate = 100\n");
    e.pSystem = system;
    e.Burst();
    EXPECT_EQ(system->particleCount, QEPARTICLE_CHUNK_SIZE);
}

TEST_F(PXParticleTest, LineEmitterStartsOnItsLine) {
    Start("lifetime = 100\n");
    PXParticleLineEmitter e;
    e.Init();
    Load(&e, "rate = 50\n");
    e.pSystem = system;
    e.Burst();
    EXPECT_EQ(system->particleCount, 0) << "no line, no particles";
    e.pLine = Line(QEVector(0.0f, 0.0f, 0.0f), QEVector(0.0f, 0.0f, 40.0f));
    e.Burst();
    ASSERT_EQ(system->particleCount, 50);
    // Each bound starts at the opposite end of the line, so the first particle replaces both. The
    // later checks want particles in the first and the last quarter, not bunched in one place.
    f32 lo = 40.0f, hi = 0.0f;
    for (QEParticle* p : All()) {
        EXPECT_EQ(p->position.x, 0.0f);
        EXPECT_GE(p->position.z, 0.0f);
        EXPECT_LE(p->position.z, 40.0f);
        lo = std::fmin(lo, p->position.z);
        hi = std::fmax(hi, p->position.z);
    }
    EXPECT_LT(lo, 10.0f);
    EXPECT_GT(hi, 30.0f);
}

// Adds a directed-line emitter between two parallel lines, both 100 long in x and 50 apart in y. A
// particle's x therefore shows where along the lines it started, and its y how far it lies toward
// the second line.
class DirectedLineTest : public PXParticleTest {
protected:
    void Begin(const std::string& text) {
        gUpdateTimeDelta = 1.0f / 60.0f;
        Start("lifetime = 100\n");
        e.Init();
        // A rate of 1 makes each Burst() emit a single particle, which One() relies on.
        Load(&e, "rate = 1\n" + text);
        e.pSystem = system;
        e.pSourceLine = Line(QEVector(0.0f, 0.0f, 0.0f), QEVector(100.0f, 0.0f, 0.0f));
        e.pDestLine = Line(QEVector(0.0f, 50.0f, 0.0f), QEVector(100.0f, 50.0f, 0.0f));
    }
    // Only the particles are cleared between calls. The emitter keeps its state, so repeated calls
    // continue the same sweep.
    QEParticle* One() {
        system->DestroyAllParticles();
        e.Burst();
        EXPECT_EQ(system->particleCount, 1);
        return First();
    }
    PXParticleDirectedLineEmitter e;
};

// Type 6 is bits 2 and 4, the sweep and its ping-pong. A step of 1/60 from 0.99 would overshoot to
// about 1.007, so t is held at 1 and linearDirection becomes 1. The next burst steps back by 1/60.
TEST_F(DirectedLineTest, PingPongSweepTurnsAtTheEnd) {
    Begin("EmissionType = 6\n");
    e.t = 0.99f;
    One();
    EXPECT_EQ(e.t, 1.0f);
    EXPECT_EQ(e.linearDirection, 1);
    QEParticle* p = One();
    EXPECT_FLOAT_EQ(e.t, 1.0f - 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(p->position.x, 100.0f * e.t);
    // Directed toward the second line.
    EXPECT_EQ(PXParticle_Data(p)->velocity.x, 0.0f);
}

// Passing an end jumps exactly to the other one and drops the overshoot: 0.99 goes to 0, not
// 0.007, and backwards 0.005 goes to 1. The direction stays as it was.
TEST_F(DirectedLineTest, SweepWithoutPingPongWraps) {
    Begin("EmissionType = 2\n");
    e.t = 0.99f;
    QEParticle* p = One();
    EXPECT_EQ(e.t, 0.0f);
    EXPECT_EQ(e.linearDirection, 0);
    EXPECT_EQ(p->position.x, 0.0f);
    e.linearDirection = 1;
    e.t = 0.005f;
    One();
    EXPECT_EQ(e.t, 1.0f);
}

TEST_F(DirectedLineTest, InBetweenPointsStayBetweenTheLines) {
    // Each pass pairs bit 0x01 with one of the two in-between modes. The setting is read as a
    // decimal number, so the bits are written as 9 and 17.
    for (int bits : {0x01 | 0x08, 0x01 | 0x10}) {
        SCOPED_TRACE(bits);
        Begin("EmissionType = " + std::to_string(bits) + "\nminVel = 3\nmaxVel = 3\n");
        for (int i = 0; i < 200; i++) {
            QEParticle* p = One();
            EXPECT_NEAR(p->position.x, 100.0f * e.t, 1e-3f);
            EXPECT_GE(p->position.y, 0.0f);
            EXPECT_LE(p->position.y, 50.0f);
            // With bit 0x10 the height is no longer random but a sine of t around the middle: t =
            // 0 would give y = 25.
            if (bits & 0x10) {
                EXPECT_NEAR(p->position.y, 50.0f * (0.5f + 0.5f * sinf(100.0f * e.t)), 1e-3f);
            }
            // The speed toward the second line is the full 3 wherever between the lines the
            // particle starts.
            EXPECT_NEAR(PXParticle_Data(p)->velocity.y, 3.0f, 1e-5f);
        }
        plainSystem.Deinit();
        plain.Deinit();
        bStarted = bPlainLoaded = false;
    }
}

// The maximum of 20 bounds each axis by itself and not the distance from the line. Type 33 is
// 0x21, so bit 0x20 turns the offset on, and the random direction must still have the set speed of
// 2.
TEST_F(DirectedLineTest, RadialOffsetStaysWithinRangePerAxis) {
    Begin("EmissionType = 33\nMinRadialOffs = 5\nMaxRadialOffs = 20\nDirectionType = 1\nminVel = 2\nmaxVel = 2\n");
    ASSERT_EQ(e.emissionType, 0x21);
    bool bOff = false;
    for (int i = 0; i < 200; i++) {
        QEParticle* p = One();
        const f32 dx = p->position.x - 100.0f * e.t;
        EXPECT_LE(std::fabs(dx), 20.0f);
        EXPECT_LE(std::fabs(p->position.y), 20.0f);
        EXPECT_LE(std::fabs(p->position.z), 20.0f);
        // Particles left on the line would also pass the bounds above, so at least one must be
        // clearly off it.
        bOff = bOff || std::fabs(p->position.y) > 1.0f;
        const QEVector3 v = PXParticle_Data(p)->velocity;
        EXPECT_NEAR(sqrtf(v.x * v.x + v.y * v.y + v.z * v.z), 2.0f, 1e-4f);
    }
    EXPECT_TRUE(bOff);
}

// The second line is needed only where the position or the direction reads
// it; the first line always.
TEST_F(DirectedLineTest, EmitsWithoutTheSecondLineWhereNothingReadsIt) {
    const struct {
        const char* settings;
        bool bSource, bDest;
        // In the settings, 10 is 2 + 8 and 18 is 2 + 16. These read the second line for the
        // position, so they emit nothing without it even when the direction does not need it.
        int particles;
    } cases[] = {
        {"EmissionType = 2\n", true, false, 0},                      // toward the second line
        {"EmissionType = 2\nDirectionType = 1\n", true, false, 1},  // random direction
        {"EmissionType = 1\nDirectionType = 2\n", true, false, 1},  // no velocity
        {"EmissionType = 10\nDirectionType = 1\n", true, false, 0}, // a point toward the second line
        {"EmissionType = 18\nDirectionType = 2\n", true, false, 0}, // oscillating toward it
        {"EmissionType = 2\nDirectionType = 1\n", false, true, 0},
        {"EmissionType = 2\n", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Begin(c.settings);
        if (!c.bSource) {
            e.pSourceLine = nullptr;
        }
        if (!c.bDest) {
            e.pDestLine = nullptr;
        }
        // Starting in the middle keeps the 1/60 step of the sweep away from either end.
        e.t = 0.5f;
        e.Burst();
        // A failed assertion leaves the test here with the flags still set, so TearDown() does the
        // cleanup that the end of the loop would have done.
        ASSERT_EQ(system->particleCount, c.particles);
        if (c.particles) {
            EXPECT_EQ(First()->position.y, 0.0f) << "on the first line";
        }
        plainSystem.Deinit();
        plain.Deinit();
        bStarted = bPlainLoaded = false;
    }
}

} // namespace
