// The particle-system family: every member's settings and envelope after
// Init, GenericPS from its data (no envelope, seven lines, four frames, the
// centred box), the spawn operations and the members' own updates.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/effects/EffectsWorld.h"
#include "game/effects/particles/FireParticles.h"
#include "game/effects/particles/FootParticles.h"

namespace {

// One expected envelope row. t is the fraction of the particle's life, not seconds: with a maximum
// age of 4 s, t 0.5 is reached at 2 s. The fields are compared with time, alpha and scale of the
// system's own rows.
struct Row {
    float t, alpha, scale;
};
typedef std::vector<Row> Env;

// Alpha and scale stay at 1 for the whole life. It is expected both for the table's members
// without a curve of their own and for a GenericPS whose data has no envelope line.
const Env kDefault = {{0, 1, 1}, {1, 1, 1}};
const Env kSmoke = {{0, 0, 0}, {0.1f, 0.5f, 0.4f}, {0.5f, 0.4f, 1.0f}, {1.0f, 0, 1.7f}};
const Env kSteam = {{0, 0, 0.6f}, {0.1f, 0.1f, 0.8f}, {0.5f, 0.1f, 1.0f}, {1.0f, 0, 1.0f}};
const Env kFade = {{0, 0.6f, 1.0f}, {1.0f, 0.3f, 0.1f}};
const Env kFire = {{0, 0, 2.0f}, {0.15f, 0.94f, 2.0f}, {0.5f, 0.8f, 1.0f}, {0.75f, 0.2f, 0.3f}, {1.0f, 0, 0}};
const Env kFlame = {{0, 0, 0}, {0.35f, 0.94f, 1.4f}, {0.7f, 0.7f, 0.3f}, {1.0f, 0, 0.1f}};

// Expected state of one member after Init. cls only labels failures, while name is what GetName
// must return; the two differ for several rows, such as UltraWallDustPS, which answers
// "QEParticleSystem". halfSize is checked against both half width and half height, so a member
// that isn't square doesn't fit this table.
struct MemberCase {
    const char* cls;
    std::function<QEBaseParticleSystem*()> make;
    const char* name;
    float halfSize, maxAge;
    Env envelope;
    QEVector3 drift, accel;
    float damping;
};

// Returns a factory instead of an object, so building the table creates no particle systems. The
// caller of the factory owns what it returns.
template <class S> std::function<QEBaseParticleSystem*()> Of() {
    return [] { return new S(); };
}
// Counterpart of Of for members that are built from their enumerator through FamilyParticleSystem.
// The enumerator is captured by value because the factory runs after this function has returned.
std::function<QEBaseParticleSystem*()> Row_(ParticleMember m) {
    return [m] { return new FamilyParticleSystem(m); };
}

const QEVector3 k0 = {0, 0, 0, 0};
QEVector3 Y(float y) { return QEVector(0, y, 0); }
const QEVector3 kGravity = QEVector(0, -4000, 0); // the engine's
const float kDamp = 0.99999f, kAge = 10.0f;       // the engine's

// Each call builds a new table and returns it by value. A range-for directly over the call keeps
// the temporary alive until the loop ends, but a reference to one of its rows must not be kept
// beyond that.
std::vector<MemberCase> Members() {
    return {
        {"BlackSmokePS", Of<BlackSmokePS>(), "BlackSmokePS", 60, 1.65f, kSmoke, Y(30), k0, 0.95f},
        {"ExhaustSmokePS", Of<ExhaustSmokePS>(), "ExhaustSmokePS", 60, 1.0f, kSmoke, Y(30), k0, 0.95f},
        {"SteamPS", Of<SteamPS>(), "SteamPS", 60, 1.65f, kSteam, Y(30), k0, 0.95f},
        {"SprayPaintPS", Of<SprayPaintPS>(), "SprayPaintPS", 60, 1.65f, kSteam, Y(30), k0, 0.95f},
        {"CloudPS", Of<CloudPS>(), "CloudPS", 60, 1.5f, {{0, 1, 0.1f}, {0.9f, 0.8f, 1}, {1, 0, 0.5f}}, Y(1500), k0,
         0.99f},
        {"MistPS", Of<MistPS>(), "MistPS", 45, 0.6f, {{0, 1, 0.1f}, {0.1f, 0.7f, 1}, {0.8f, 0.2f, 2.4f}, {1, 0, 4}},
         Y(-100), k0, 0.95f},
        {"SnowFlakePS", Of<SnowFlakePS>(), "SnowFlakePS", 5, 1.5f, {{0, 1, 1}, {1, 0, 1}}, Y(-25), k0, 0.95f},
        {"SparkPS", Of<SparkPS>(), "SparkPS", 5, 1.5f, {{0, 1, 1}, {0.5f, 0.94f, 1}, {1, 0.5f, 0.1f}}, k0, Y(-200),
         0.98f},
        {"GeneralParticles", Of<GeneralParticles>(), "GeneralParticles", 10, 1.5f, kFade, k0, k0, kDamp},
        {"MusicalNoteParticles", Of<MusicalNoteParticles>(), "MusicalNoteParticles", 10, 1.5f, kFade, k0, k0, kDamp},
        {"SpecialPickupPS", Of<SpecialPickupPS>(), "SpecialPickupPS", 20, 1.5f, kFade, k0, k0, kDamp},
        {"NuvexLetterPS", Of<NuvexLetterPS>(), "NuvexLetterPS", 45, 0.6f,
         {{0, 0, 0.1f}, {0.1f, 1, 0.5f}, {0.2f, 1, 1}, {1, 0, 0}}, k0, k0, 1.0f},
        {"CollectableParticleSystem", Of<CollectableParticleSystem>(), "CollectableParticleSystem", 20.5f, 1.0f,
         {{0, 0.8f, 2}, {0.5f, 0.6f, 1}, {1, 0.3f, 0.3f}}, k0, k0, 0.99f},
        {"UltraWallDustPS", Of<UltraWallDustPS>(), "QEParticleSystem", 50, 0.5f,
         {{0, 1, 1}, {0.5f, 0.5f, 2}, {1, 0, 2.5f}}, k0, k0, kDamp},
        {"TeleportPS", Of<TeleportPS>(), "TeleportParticleSystem", 3, 1.0f,
         {{0, 0.6f, 5}, {0.2f, 0.6f, 5}, {0.4f, 0.6f, 4}, {0.6f, 0.6f, 3}, {0.8f, 0.6f, 2}, {1, 0, 0.5f}}, Y(125), k0,
         0.94f},
        {"SplashParticleSystem", Of<SplashParticleSystem>(), "SplashParticleSystem", 1, kAge, kDefault, k0, k0, kDamp},
        {"LeechExplosionPS", Of<LeechExplosionPS>(), "LeechExplosionPS", 12, kAge, kDefault, k0, kGravity, kDamp},
        {"FireParticleSystem", Of<FireParticleSystem>(), "FireParticleSystem", 10.5f, 1.0f, kFire, k0, k0, kDamp},
        {"FlamePS", Of<FlamePS>(), "FlamePS", 10.5f, 1.0f, kFlame, k0, k0, 0.98f},
        {"FlamePSC", Of<FlamePSC>(), "FlamePS", 10.5f, 1.0f, kFlame, k0, k0, 0.98f},
        {"PropFlamePS", Of<PropFlamePS>(), "PropFlamePS", 10.5f, 0.4f, kFire, k0, k0, kDamp},
        {"ExhaustFirePS", Of<ExhaustFirePS>(), "ExhaustFirePS", 10.5f, 0.5f, kFire, k0, k0, 0.98f},
        {"BoostFirePS", Of<BoostFirePS>(), "BoostFirePS", 15, kAge, kDefault, k0, kGravity, kDamp},
        {"JetFirePS", Of<JetFirePS>(), "JetFirePS", 12, kAge, kDefault, k0, kGravity, kDamp},
        // Rows whose classes come with the liquid, rainbow and time effects.
        {"BubblePS", Row_(PM_BubblePS), "BubblePS", 3, 0, kDefault, Y(-25), k0, 0.95f},
        {"LiquidFirePS", Row_(PM_LiquidFirePS), "QEParticleSystem", 20, 0.5f,
         {{0, 0, 0.5f}, {0.25f, 0.5f, 3}, {0.5f, 1, 3}, {0.75f, 0.5f, 1.5f}, {1, 0, 0.5f}}, k0, k0, kDamp},
        {"DistortionPS", Row_(PM_DistortionPS), "DistortionPS", 50, 1.0f, {{0, 1, 0.2f}, {0.5f, 0.5f, 1}, {1, 0, 2}},
         k0, k0, kDamp},
        {"LavaBlobsPS", Row_(PM_LavaBlobsPS), "QEParticleSystem", 60, 2.5f,
         {{0, 1, 0.2f}, {0.1f, 1, 1}, {0.6f, 1, 1}, {0.8f, 0.5f, 1}, {1, 0, 0}}, k0, k0, kDamp},
        {"RainbowEffect", Row_(PM_RainbowEffect), "QEParticleSystem", 25, 1.5f,
         {{0, 0, 1}, {0.10687f, 0, 1}, {0.324427f, 1, 1}, {0.833f, 1, 1}, {1, 0, 0}}, k0, k0, 0.008f},
        {"ChronoRangPS", Row_(PM_ChronoRangPS), "ChronoRangPS", 3, 4.0f, kDefault, k0, k0, kDamp},
        {"TimeDistortionPS", Row_(PM_TimeDistortionPS), "TimeDistortionPS", 4, kAge, kDefault, k0, k0, kDamp},
        {"FootDustPS", Of<FootDustPS>(), "FootDustPS", 40, 0.8f, {{0, 1, 0.5f}, {1, 0, 1.5f}}, Y(10), k0, kDamp},
        {"FootMudPS", Of<FootMudPS>(), "FootMudPS", 40, 0.8f, {{0, 1, 0.5f}, {1, 1, 2.0f}}, k0, Y(-980), kDamp},
    };
}

// Compares x, y and z and ignores the fourth component. The checks are EXPECTs, so a wrong x
// doesn't hide a wrong z, and cls and what tell which member and which vector failed.
void ExpectVector(const QEVector3& got, const QEVector3& want, const char* what, const char* cls) {
    EXPECT_FLOAT_EQ(got.x, want.x) << cls << " " << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << cls << " " << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << cls << " " << what;
}

// Checks the row count first, because the loop indexes pEnvelope by the wanted size and would
// otherwise read rows that the system doesn't have. A failed ASSERT leaves only this helper; the
// calling test goes on with its next check.
void ExpectEnvelope(QEParticleSystem* ps, const Env& want, const char* cls) {
    ASSERT_EQ(ps->envelopeRows, (int)want.size()) << cls;
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_FLOAT_EQ(ps->pEnvelope[i].time, want[i].t) << cls << " row " << i;
        EXPECT_FLOAT_EQ(ps->pEnvelope[i].alpha, want[i].alpha) << cls << " row " << i;
        EXPECT_FLOAT_EQ(ps->pEnvelope[i].scale, want[i].scale) << cls << " row " << i;
    }
}

class ParticleFamilyTest : public EffectsWorld {};

// One descriptor serves every member in turn, so what differs between the rows has to come from
// the members themselves. pDescriptor is set before Init, and Deinit runs before the unique_ptr
// deletes the system at the end of the pass.
TEST_F(ParticleFamilyTest, EveryMemberTakesItsSettingsAndEnvelope) {
    QEBaseParticleSystemDescriptor* d = Descriptor(1);
    for (const MemberCase& c : Members()) {
        std::unique_ptr<QEBaseParticleSystem> s(c.make());
        s->pDescriptor = d;
        s->Init();
        EXPECT_STREQ(s->GetName(), c.name) << c.cls;
        EXPECT_FLOAT_EQ(s->halfWidth, c.halfSize) << c.cls;
        EXPECT_FLOAT_EQ(s->halfHeight, c.halfSize) << c.cls;
        // An unchecked downcast, valid only while each row of Members() makes a QEParticleSystem.
        // The age, drift, acceleration, damping and envelope are read through it, which is why the
        // members built on the base system alone go in the separate list below and not in the
        // table.
        QEParticleSystem* ps = (QEParticleSystem*)s.get();
        EXPECT_FLOAT_EQ(ps->maxParticleAge, c.maxAge) << c.cls;
        ExpectVector(ps->drift, c.drift, "drift", c.cls);
        ExpectVector(ps->acceleration, c.accel, "accel", c.cls);
        EXPECT_FLOAT_EQ(ps->damping, c.damping) << c.cls;
        ExpectEnvelope(ps, c.envelope, c.cls);
        s->Deinit();
    }
    // The base-system members: their half size only, and their own names.
    const std::pair<QEBaseParticleSystem*, std::pair<const char*, float>> bases[] = {
        {new ZeveviMissileSmoke(), {"ZeveviMissileSmoke", 10}},
        {new ZeveviMissileFlash(), {"ZeveviMissileFlash", 30}},
        {new ChompParticleSystem(), {"ChompParticleSystem", 50}},
    };
    // The three systems already exist when the loop starts, and each is owned only once its pass
    // wraps it in the unique_ptr. The checks in the body must therefore stay EXPECTs: an ASSERT
    // that left early would leak the systems not yet reached.
    for (const auto& b : bases) {
        std::unique_ptr<QEBaseParticleSystem> s(b.first);
        s->pDescriptor = d;
        s->Init();
        EXPECT_STREQ(s->GetName(), b.second.first);
        EXPECT_FLOAT_EQ(s->halfWidth, b.second.second) << b.second.first;
    }
}

// ------------------------------------------------------------- GenericPS

class GenericPSTest : public EffectsWorld {
protected:
    // Builds a running GenericPS from ini lines, each of which must end in a newline. The lines go
    // under one section header, the descriptor takes them through Init, ParseGMSection and
    // LoadDone in that order, and only then is the system made from it. It can be called more than
    // once in a test; earlier descriptors stay valid.
    GenericPS* Make(const std::string& lines) {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load("[FountainPS]\n" + lines);
        types.emplace_back(new GenericPSDescriptor());
        // This raw pointer survives later calls because the vector holds unique_ptrs: when it
        // grows, the owners move but the descriptors stay where they are. A vector of plain
        // descriptors would leave the earlier systems pointing at freed memory.
        GenericPSDescriptor* d = types.back().get();
        d->Init();
        d->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
        d->LoadDone();
        GenericPS* s = new GenericPS();
        s->pDescriptor = d;
        // Init takes its settings from the descriptor, so pDescriptor has to be set and fully
        // loaded by now.
        s->Init();
        s->SimpleMessage(QEPROP_MSG_UPDATE_ON);
        systems.emplace_back(s);
        return s;
    }
    // The base class tears down first, while the descriptors are still initialised, because the
    // systems point at them. Deinit only ends their use; the objects are freed later with the
    // fixture, types before inis since members are destroyed in reverse order of declaration.
    void TearDown() override {
        EffectsWorld::TearDown();
        for (auto& d : types) {
            d->Deinit();
        }
    }
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<std::unique_ptr<GenericPSDescriptor>> types;
};

// Only halfWidth is given, so the other values are the defaults for data that is silent about
// them. Thirty frames are 0.5 s of a 2 s life, t 0.25, which is inside the curve and not at its
// first row.
TEST_F(GenericPSTest, DefaultsAndNoEnvelopeKeepTheEnginesTwoRows) {
    GenericPS* s = Make("halfWidth = 7\n");
    EXPECT_FLOAT_EQ(s->halfWidth, 7.0f);
    EXPECT_FLOAT_EQ(s->halfHeight, 5.0f);
    ExpectVector(s->acceleration, QEVector(0, -100, 0), "accel", "GenericPS");
    EXPECT_FLOAT_EQ(s->maxParticleAge, 2.0f);
    EXPECT_FLOAT_EQ(s->damping, 0.99f);
    EXPECT_STREQ(s->GetName(), "QEParticleSystem");
    ExpectEnvelope(s, kDefault, "GenericPS");
    QEParticle* p = s->CreateParticle();
    ASSERT_NE(p, nullptr);
    Frames(s, 30);
    EXPECT_FLOAT_EQ(p->colour.w, 1.0f);
    EXPECT_FLOAT_EQ(p->scale, 1.0f);
}

TEST_F(GenericPSTest, SevenEnvelopeLinesUseTheFirstFiveAndLeaveTheRest) {
    std::string lines = "maxParticleAge = 4\n";
    // Times run 0, 0.25, 0.5, 0.75, 1, 1.25, 1.5 and alphas 1.0 down to 0.4 in steps of 0.1. The
    // fifth line lands exactly on time 1, so the five rows that are kept cover the whole life.
    for (int i = 0; i < 7; i++) {
        lines += "envelope = " + std::to_string(i / 4.0f) + " " + std::to_string(1.0f - i * 0.1f) + " 2\n";
    }
    GenericPS* s = Make(lines);
    ASSERT_EQ(s->envelopeRows, 5);
    EXPECT_FLOAT_EQ(s->pEnvelope[4].time, 1.0f);
    EXPECT_FLOAT_EQ(s->pEnvelope[4].alpha, 0.6f);
    // The delta is the plain difference to the next row, 0.9 - 1.0 = -0.1. It isn't divided by the
    // time step of 0.25, which would give -0.4.
    EXPECT_FLOAT_EQ(s->pEnvelope[0].alphaDelta, -0.1f) << "slopes are written";
    // The sixth line is offered back: the descriptor does not consume it.
    GenericPSDescriptor* d = s->GetGenericDescriptor();
    CompiledIni extra("envelope = 1 0 0\n");
    EXPECT_FALSE(d->LoadLine(extra.ini.GetFirstLine()));
    // At age 2 s of 4 (t 0.5, between rows 2 and 3) alpha is 0.8.
    QEParticle* p = s->CreateParticle();
    Frames(s, 120);
    // One frame moves t by 1/240 and alpha by about 0.0017, so the tolerance of 0.01 allows a few
    // frames of drift but not a neighbouring row, which is 0.1 away.
    EXPECT_NEAR(p->colour.w, 0.8f, 0.01f);
}

TEST_F(GenericPSTest, FourSubTexturesCycleAtTheAnimationSpeed) {
    GenericPS* s = Make("numSubTextures = 4\ntextureAnimSpeed = 6\naccel = 0 0 0\n");
    GenericPSDescriptor* d = s->GetGenericDescriptor();
    EXPECT_EQ(d->numSubTextures, 4);
    EXPECT_FLOAT_EQ(d->recipNumSubTextures, 0.25f);
    QEParticle* p = s->CreateParticle();
    std::vector<int> seen;
    // Sampling in the middle keeps rounding from deciding the result: the frame value is near 0.5,
    // 1.5, 2.5 and 3.5, then wraps to 0.5 and 1.5, and the cast cuts off the fraction. The 65
    // frames in all stay below the default life of 2 s, so p remains a live particle.
    Frames(s, 5); // half a sub-texture in: the middle of each frame
    for (int i = 0; i < 6; i++) {
        seen.push_back((int)p->frame);
        Frames(s, 10); // 10 frames at 6 a second: one sub-texture
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1}));
}

// The box is stored as a corner and a full size, not as two corners. Each corner component is
// minus half the extent: width 100 gives -50, height 60 gives -30, depth 40 gives -20.
TEST_F(GenericPSTest, TheCullingBoxIsCentredOnTheProp) {
    GenericPS* s = Make("systemWidth = 100\nsystemHeight = 60\nsystemDepth = 40\n");
    BoundingVolume* box = s->pDescriptor->pBoundingVolume;
    ASSERT_NE(box, nullptr);
    ExpectVector(box->min, QEVector(-50, -30, -20), "corner", "GenericPS");
    ExpectVector(box->size, QEVector(100, 60, 40), "size", "GenericPS");
    EXPECT_FALSE(box->IsUnbounded());
}

// A count of 0 has to be raised to 1 before its reciprocal is taken, or recipNumSubTextures would
// not be finite. The count of 3 shows that nothing is rounded to 2 or 4.
TEST_F(GenericPSTest, SubTextureCountsThatAreNotPowersOfTwoAreKeptAndBelowOneMadeOne) {
    EXPECT_EQ(Make("numSubTextures = 3\n")->GetDescriptor()->numSubTextures, 3);
    QEBaseParticleSystemDescriptor* zero = Make("numSubTextures = 0\n")->GetDescriptor();
    EXPECT_EQ(zero->numSubTextures, 1);
    EXPECT_FLOAT_EQ(zero->recipNumSubTextures, 1.0f);
}

// ------------------------------------------------------------ spawn table

class SpawnTest : public EffectsWorld {};

TEST_F(SpawnTest, SmokeFollowsThePatternAndNothingWhenInactive) {
    BlackSmokePS* s = Start<BlackSmokePS>();
    QEParticle* p = s->SpawnParticle(QEVector(1, 2, 3), QEVector(0, 10, 0), 2.0f);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->position.y, 2.0f);
    EXPECT_FLOAT_EQ(QEParticleSystem::Data(p)->velocity.y, 10.0f);
    EXPECT_FLOAT_EQ(QEParticleSystem::Data(p)->scaleMultiplier, 2.0f);
    EXPECT_GE(p->rotation, -3.1416f);
    EXPECT_LT(p->rotation, 3.1416f);
    EXPECT_FLOAT_EQ(p->colour.w, 0.0f) << "the first smoke row's alpha";
    // Switching updates off also removes the particle spawned above, as the count of 0 at the end
    // shows, so p must not be read after this.
    s->SimpleMessage(QEPROP_MSG_UPDATE_OFF);
    EXPECT_EQ(s->SpawnParticle(QEVector(0, 0, 0), QEVector(0, 0, 0), 1.0f), nullptr);
    EXPECT_EQ(s->particleCount, 0);
}

TEST_F(SpawnTest, PickupSparklesFillADiscAndFlyOutAndUp) {
    SpecialPickupPS* s = Start<SpecialPickupPS>();
    // Moves the system away from the origin to show that the spawn position is given in world
    // space and stored relative to the system. Without that conversion r would be about 538
    // instead of at most 50.
    s->matrix.m[12] = 500.0f; // the system stands at (500, 0, -200)
    s->matrix.m[14] = -200.0f;
    for (int i = 0; i < 200; i++) {
        QEParticle* p = s->Spawn(QEVector(500, 0, -200), QEVector(0.2f, 0.4f, 0.6f, 0.0f), 1.5f, true);
        ASSERT_NE(p, nullptr);
        const float r = sqrtf(p->position.x * p->position.x + p->position.z * p->position.z);
        EXPECT_LE(r, 50.0f);
        EXPECT_GE(p->position.y, 0.0f);
        EXPECT_LT(p->position.y, 5.0f);
        const QEVector3 v = QEParticleSystem::Data(p)->velocity;
        const float out = sqrtf(v.x * v.x + v.z * v.z);
        // The speed of 15 points along the offset from the centre, height included. At r 40 and
        // height 5 the horizontal part is still about 14.9, inside the tolerance; at r 10 it would
        // be about 13.4 and fail.
        if (r > 40.0f) { // nearer the axis the small lift tilts the direction
            EXPECT_NEAR(out, 15.0f, 0.5f);
            EXPECT_GT(v.x * p->position.x + v.z * p->position.z, 0.0f) << "outward";
        }
        EXPECT_GE(v.y, 30.0f);
        EXPECT_LT(v.y, 44.0f);
        EXPECT_FLOAT_EQ(p->colour.y, 0.4f);
        EXPECT_FLOAT_EQ(QEParticleSystem::Data(p)->scaleMultiplier, 1.5f);
    }
}

TEST_F(SpawnTest, GeneralParticlesColoursAndSparkVelocities) {
    GeneralParticles* g = Start<GeneralParticles>();
    const struct {
        int preset;
        float r, g, b;
    } presets[] = {{0, 0.8f, 0.8f, 0.4f}, {1, 1, 1, 1}, {7, 1, 1, 1}, {-1, 1, 1, 1}};
    // The values 7 and -1 expect the same white as preset 1, so a number without a colour of its
    // own must fall back to white. The null velocity makes Spawn choose one itself, within 150
    // either way in x.
    for (const auto& c : presets) {
        g->SetColour((GeneralParticlesPresetColour)c.preset);
        QEParticle* p = g->Spawn(QEVector(0, 100, 0), nullptr, 1.0f);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->colour.x, c.r) << c.preset;
        EXPECT_FLOAT_EQ(p->colour.z, c.b) << c.preset;
        EXPECT_LE(fabsf(p->position.y - 100.0f), 15.0f);
        EXPECT_LE(fabsf(QEParticleSystem::Data(p)->velocity.x), 150.0f);
    }

    SparkPS* s = Start<SparkPS>();
    s->strength = 2.0f;
    for (int i = 0; i < 100; i++) {
        QEParticle* p = s->Spawn(QEVector(0, 0, 0), nullptr);
        ASSERT_NE(p, nullptr);
        const QEVector3 v = QEParticleSystem::Data(p)->velocity;
        // Taking the lift of 240 away leaves a vector whose direction is random but whose length
        // is fixed, 80 x 2 = 160. That makes an exact check possible on a random velocity.
        EXPECT_NEAR((v - QEVector(0, 240, 0)).Magnitude(), 160.0f, 0.01f) << "80 x strength about the lift";
        EXPECT_FLOAT_EQ(p->rotation, 0.0f);
        EXPECT_GE(QEParticleSystem::Data(p)->scaleMultiplier, 2.0f);
        EXPECT_LT(QEParticleSystem::Data(p)->scaleMultiplier, 3.0f);
    }
    QEVector3 given = QEVector(5, 6, 7);
    // A velocity passed by pointer replaces the random one and isn't scaled by strength: z stays
    // 7, not 14.
    EXPECT_FLOAT_EQ(QEParticleSystem::Data(s->Spawn(QEVector(0, 0, 0), &given))->velocity.z, 7.0f);
}

TEST_F(SpawnTest, MistIsFaintAndSlightlyLarger) {
    MistPS* s = Start<MistPS>();
    QEVector3 pos = QEVector(0, 0, 0), vel = QEVector(0, 0, 0);
    for (int i = 0; i < 50; i++) {
        QEParticle* p = s->SpawnParticle(&pos, &vel, 3.0f);
        ASSERT_NE(p, nullptr);
        // The first envelope row of MistPS has alpha 1, so the 0.25 seen at birth is not that
        // row's value.
        EXPECT_FLOAT_EQ(p->colour.w, 0.25f);
        EXPECT_FLOAT_EQ(QEParticleSystem::Data(p)->spin, 0.0f);
        EXPECT_GE(QEParticleSystem::Data(p)->scaleMultiplier, 3.0f);
        EXPECT_LT(QEParticleSystem::Data(p)->scaleMultiplier, 3.6f);
    }
    // This overload takes pointers, and a null position yields no particle instead of one at the
    // origin.
    EXPECT_EQ(s->SpawnParticle(nullptr, &vel, 1.0f), nullptr);
}

// ------------------------------------------------------------ own updates

TEST_F(SpawnTest, ALeechBurstLargerThanTheRoomShowsWhatFits) {
    // Replaces the fixture's particle store with one of 24, so that the burst runs out of room. It
    // has to happen before Start, so that no system exists while the store is swapped. Emit must
    // then return the number it really made.
    QEParticleSystem_DeinitModule();
    QEParticleSystem_InitModule(24); // one chunk
    LeechExplosionPS* s = Start<LeechExplosionPS>();
    EXPECT_EQ(s->Emit(QEVector(0, 0, 0)), 24);
    EXPECT_EQ(s->particleCount, 24);
    QEBaseParticleSystem::ParticleRec cursor;
    for (QEParticle* p = s->GetFirstParticle(&cursor); p; p = s->GetNextParticle(&cursor)) {
        EXPECT_GE(QEParticleSystem::Data(p)->velocity.y, 0.0f) << "never downward at birth";
        // Speeds lie between 400 and 600; the extra 0.01 only absorbs rounding.
        EXPECT_NEAR(QEParticleSystem::Data(p)->velocity.Magnitude(), 500.0f, 100.01f);
    }
    // Alpha 1 until half of 1.2 s, then 2 (1 - t); gone at 1.2 s.
    QEParticle* p = s->GetFirstParticle(&cursor);
    // The ages straddle the limits instead of hitting them. 30 frames are t 0.42, before the fade;
    // 54 frames are t 0.75, alpha 2 x 0.25 = 0.5; 71 frames are 1.183 s and 73 are 1.217 s, on
    // either side of 1.2 s, where rounding could go either way.
    Frames(s, 30); // 0.5 s
    EXPECT_FLOAT_EQ(p->colour.w, 1.0f);
    Frames(s, 24); // 0.9 s: t 0.75
    EXPECT_NEAR(p->colour.w, 0.5f, 0.01f);
    Frames(s, 17); // 71 frames
    EXPECT_EQ(s->particleCount, 24);
    Frames(s, 2); // past 1.2 s
    EXPECT_EQ(s->particleCount, 0);
}

TEST_F(SpawnTest, AgeCurvesOfTheMissileSmokeFlashAndChomp) {
    ZeveviMissileFlash* flash = Start<ZeveviMissileFlash>();
    QEParticle* f = flash->Emit(QEVector(0, 0, 0), 2.0f);
    ZeveviMissileSmoke* smoke = Start<ZeveviMissileSmoke>();
    QEParticle* s = smoke->Emit(QEVector(0, 0, 0));
    ChompParticleSystem* chomp = Start<ChompParticleSystem>();
    QEParticle* c = chomp->CreateParticle();
    ASSERT_TRUE(f && s && c);
    // Frames ages only the system it is given, so each of the three needs its own call and they
    // can later be run on by different amounts.
    Frames(flash, 9);
    Frames(smoke, 9);
    Frames(chomp, 9); // 0.15 s
    EXPECT_NEAR(f->colour.w, 0.75f, 1e-4f) << "1 - t^2 at t 0.5";
    EXPECT_NEAR(f->scale, 2.0f * 6.0f * 0.75f, 1e-3f);
    // After 0.15 s of 2.5 s t is 0.06, so alpha is 0.94 and the scale on the next line about
    // 1.113. The chomp lives 0.25 s, so its t is already 0.6 and its alpha 0.4.
    EXPECT_NEAR(s->colour.w, 1.0f - 0.15f / 2.5f, 1e-4f);
    EXPECT_NEAR(s->scale, 1.0f + 1.2f * sinf(0.5f * 3.14159265f * 0.06f), 1e-4f);
    EXPECT_NEAR(c->colour.w, 1.0f - 0.15f / 0.25f, 1e-4f);
    EXPECT_LT(c->scale, 1.0f);
    Frames(flash, 9);
    Frames(chomp, 6);
    EXPECT_EQ(flash->particleCount, 0) << "gone at 0.3 s";
    EXPECT_EQ(chomp->particleCount, 0) << "gone at 0.25 s";
    EXPECT_EQ(smoke->particleCount, 1);
    // 9 + 139 = 148 frames are 2.467 s, and three more make 2.517 s, so the end at 2.5 s falls
    // between the two checks.
    Frames(smoke, 139);
    EXPECT_EQ(smoke->particleCount, 1) << "148 frames";
    Frames(smoke, 3);
    EXPECT_EQ(smoke->particleCount, 0) << "gone at 2.5 s";
}

TEST_F(SpawnTest, SplashDropletsEndTenBelowTheirSpawnHeight) {
    SplashParticleSystem* s = Start<SplashParticleSystem>();
    QEParticle* p = s->Spawn(QEVector(0, 50, 0), QEVector(0, 120, 0), 3.0f);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->scale, 3.0f);
    float lowest = 1e9f;
    int frames = 0;
    // p is read only at the top of a pass, when a count above 0 means the droplet is still alive;
    // after the last Frames call it is gone. The limit of 600 frames ends the test if it never
    // dies.
    while (s->particleCount > 0 && frames < 600) {
        lowest = fminf(lowest, p->position.y);
        EXPECT_FLOAT_EQ(p->colour.w, 1.0f) << "no fading";
        Frames(s, 1);
        frames++;
    }
    EXPECT_EQ(s->particleCount, 0);
    EXPECT_GE(lowest, 40.0f) << "alive only down to 10 below";
    // Up and down under 720: about 2 x 120 / 720 s, then the 10 units.
    EXPECT_NEAR(frames / 60.0f, 0.4f, 0.1f);
}

TEST_F(SpawnTest, ExhaustSmokePassesTheFloor) {
    ExhaustSmokePS* s = Start<ExhaustSmokePS>();
    BlackSmokePS* plain = Start<BlackSmokePS>();
    s->floorHeight = plain->floorHeight = 0.0f;
    QEVector3 pos = QEVector(0, 5, 0), vel = QEVector(0, -600, 0);
    QEParticle* e = s->SpawnParticle(&pos, &vel, 1.0f);
    QEParticle* b = plain->SpawnParticle(pos, vel, 1.0f);
    // 600 a second is 10 a frame, so without damping five frames would take a particle from 5 to
    // -45. The limit of -10 leaves room for damping and is still clearly under the floor at 0,
    // where the plain smoke has to stop.
    Frames(s, 5);
    Frames(plain, 5);
    EXPECT_LT(e->position.y, -10.0f);
    EXPECT_GE(b->position.y, 0.0f);
}

TEST_F(SpawnTest, TeleportMotesFollowTheLevelClock) {
    TeleportPS* s = Start<TeleportPS>();
    std::vector<int> made;
    // CreatePart is asked on every frame and returns null until a mote is due, so made holds the
    // frame numbers at which one appeared. Two frames are 0.0333 s, just short of 0.036667 s,
    // hence the gap of three and 60 / 3 = 20 motes.
    for (int i = 0; i < 60; i++) {
        if (s->CreatePart()) {
            made.push_back(i);
        }
        Frames(s, 1);
    }
    // The next mote is due 0.036667 s after the last: on the third frame
    // at 60 Hz (the second at 30), 20 in a second.
    EXPECT_EQ(made.size(), 20u);
    for (size_t i = 1; i < made.size(); i++) {
        EXPECT_EQ(made[i] - made[i - 1], 3) << i;
    }
    // A held level clock: at most the one due, then no more motes.
    s->CreatePart();
    // The unchecked call above uses up a mote that may be due. From then on Update runs without
    // moving the level clock, so a spawn timer counted in updates instead of level time would fail
    // here.
    for (int i = 0; i < 30; i++) {
        EXPECT_EQ(s->CreatePart(), nullptr);
        s->Update(); // the clock stands
    }
    // The comma operator moves the clock on by a second before CreatePart runs, so a mote is
    // certainly due. In the other order the call would still see the held clock and return null.
    QEParticle* p = (gb.gameTime += 1.0f, s->CreatePart());
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->colour.y, 0.85f);
    // The sideways velocity is -3 times the offset: a mote born at x 10 starts at -30, one at x
    // -10 at +30, and one on the axis has none.
    EXPECT_FLOAT_EQ(QEParticleSystem::Data(p)->velocity.x, -3.0f * p->position.x) << "toward the axis";
}

} // namespace
