// The explosion: full or low detail by flags, players and range; the pool
// and its bangs (one per 0.05 s, the owned voice of flag 2); the camera
// shake's one registration and one removal; the two-second life; ResetAll;
// and the look at fixed ages from a seeded generator.
#include <gtest/gtest.h>

#include <cmath>

#include "game/effects/ImpactWorld.h"
#include "engine/core/math/QERand.h"
#include "engine/core/math/QETrig.h"
#include "engine/render/model/Model.h"
#include "game/effects/impacts/Explosion.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/Tools.h"
#include "support/Golden.h"

namespace {

// ExploLow is a recorder, so a test can read which messages and matrix the explosion gave it. The
// Explosion section leaves out lowDetailRange so that the default of 5000 can be checked, while
// NegativeRange sets one below 0.
const char* const kSections = "[Explosion]\nalias = CLS_Explosion\nlowDetailPropName = ExploLow\n"
                              "[PlainExplosion]\nalias = CLS_Explosion\n"
                              "[GlobalExplosion]\nalias = CLS_Explosion\nType = global\n"
                              "[NegativeRange]\nalias = CLS_Explosion\nlowDetailPropName = ExploLow\n"
                              "lowDetailRange = -5000\n"
                              "[ExploLow]\nalias = CLS_Recorder\n";

// Tests ask a descriptor, not an instance, for an explosion: the descriptor takes an instance from
// its pool, plays the bang and holds the voice. The helpers then walk its instance list to see
// what became of the request.
class ExplosionTest : public ImpactWorld {
protected:
    void SetUp() override {
        ImpactWorld::SetUp();
        StartScene(kSections);
        // The pool sizes matter: with three plain instances, ten requests run out, while the
        // global and negative types need only one each.
        LoadChunk("[Explosion] pool 3\n[PlainExplosion] pool 3\n[GlobalExplosion] pool 1\n[NegativeRange] pool 1\n");
        withLow = (ExplosionDescriptor*)scene.FindDescriptor("Explosion");
        plain = (ExplosionDescriptor*)scene.FindDescriptor("PlainExplosion");
        global = (ExplosionDescriptor*)scene.FindDescriptor("GlobalExplosion");
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(withLow, nullptr);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(global, nullptr);
        // The descriptors took the level clock at 0: bangs are heard once it
        // has moved on.
        gb.gameTime = 1.0f;
        // Taking the sounds also empties the record, so each test starts with a clean list.
        TakeSounds();
    }
    // Flags and scale are written after Init, so they hold whatever Init gives those fields. Sound
    // 49 is the bang, and bExtra adds 1112 to it.
    static ExplosionInit Request(const QEVector3& at, u32 flags, float scale = 1.0f, bool bExtra = true) {
        ExplosionInit r;
        r.Init(at, nullptr, 49, bExtra);
        r.flags = flags;
        r.scale = scale;
        return r;
    }
    // The instance list holds free and busy instances alike. A free one is disabled, so counting
    // those not disabled gives the explosions in play.
    static int Busy(ExplosionDescriptor* d) {
        int n = 0;
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            n += p->IsDisabled() ? 0 : 1;
        }
        return n;
    }
    // The head of the list, busy or free. It serves for what each instance owns from loading on,
    // such as its models and low-detail prop.
    static Explosion* First(ExplosionDescriptor* d) { return (Explosion*)d->pFirstInstance; }
    // The busy instance (the tests run one at a time).
    static Explosion* Playing(ExplosionDescriptor* d) {
        // Null when the whole pool is free, which the detail table takes as proof that a
        // low-detail request gave its instance back.
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            if (!p->IsDisabled()) {
                return (Explosion*)p;
            }
        }
        return nullptr;
    }
    RecorderProp* LowDetail() { return (RecorderProp*)First(withLow)->pLowDetail; }

    ExplosionDescriptor* withLow = nullptr;
    ExplosionDescriptor* plain = nullptr;
    ExplosionDescriptor* global = nullptr;
};

// Looks at an instance that was not spawned, so the models must already exist after loading and
// not be made at the first explosion.
TEST_F(ExplosionTest, LoadDoneMakesSeventeenModelsAndAsksForTheLowDetailProp) {
    Explosion* e = First(withLow);
    ASSERT_NE(e->pRing, nullptr);
    // The two pointers are the same, so placing or scaling the ring does the same to the prop.
    EXPECT_EQ(e->pLocalToWorld, e->pRing->GetLocalToWorld()) << "the prop's matrix is the ring's";
    for (const Explosion::Cloud& c : e->clouds) {
        ASSERT_NE(c.pModel, nullptr);
        EXPECT_EQ(c.pModel->renderTypeOverride, 3);
    }
    for (const Explosion::Tendril& t : e->tendrils) {
        ASSERT_NE(t.pModel, nullptr);
        EXPECT_EQ(t.pModel->renderTypeOverride, 3);
    }
    EXPECT_NE(e->pLowDetail, nullptr) << "filled at the next loading step";
    EXPECT_EQ(First(plain)->pLowDetail, nullptr);
    EXPECT_TRUE(e->bDrawRing);
    EXPECT_EQ(withLow->lowDetailRange, 5000.0f);
}

// One request and its expected outcome. The tendril limits are read only when bFull is set, so the
// low-detail rows leave them at 0.
struct DetailCase {
    const char* what;
    bool bLowDetailType;
    float distance; // from the camera at the origin, along X
    u32 flags;
    float scale;
    bool bSecondPlayer;
    bool bFull;
    int minTendrils, maxTendrils;
};

TEST_F(ExplosionTest, TheDetailTable) {
    // Flags 5 are 4 and 1 together. Flag 4 allows full detail inside the range, 16 gives it at any
    // distance, and 8 refuses it even when near. A second player outranks flag 8. Where a type has
    // no low-detail prop, a refused explosion shows nothing but is still heard.
    const DetailCase cases[] = {
        {"scale 0.5: no tendrils", false, 100, 5, 0.5f, false, true, 0, 0},
        {"scale 0.51: five to eight", false, 100, 5, 0.51f, false, true, 5, 8},
        {"4999 with a low-detail prop", true, 4999, 5, 1.0f, false, true, 5, 8},
        {"5001 with a low-detail prop", true, 5001, 5, 1.0f, false, false, 0, 0},
        {"flag 16 far away", true, 9000, 16 | 5, 1.0f, false, true, 5, 8},
        {"flag 8 near", true, 10, 8 | 5, 1.0f, false, false, 0, 0},
        {"without flag 4 the low-detail prop always", true, 10, 1, 2.0f, false, false, 0, 0},
        {"flag 8 without a low-detail prop", false, 10, 8, 1.0f, false, false, 0, 0},
        {"a second player: flag 8 full", true, 9000, 8, 1.0f, true, true, 5, 8},
    };
    // Only the address is used, to make the second player's pointer non-null. Nothing may read
    // through it as a prop.
    int secondVehicle = 0;
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExplosionDescriptor* d = c.bLowDetailType ? withLow : plain;
        // Written for every row, so that one row's second player does not carry over into the
        // next.
        gb.pPlayerVehicles[1] = c.bSecondPlayer ? (QEProp*)&secondVehicle : nullptr;
        LowDetail()->ids.clear();
        // A full second takes the clock past the 0.05 s limit on bangs. Without it the rows that
        // share a descriptor would be silent after the first.
        gb.gameTime += 1.0f;
        ExplosionInit r = Request(QEVector(c.distance, 0, 0), c.flags, c.scale);
        // Spawn returns true for low detail as well: the request was served, even though no
        // instance stays busy.
        ASSERT_TRUE(d->Spawn(&r));
        EXPECT_EQ(TakeSounds(), (std::vector<int>{49, 1112})) << "heard in every case";
        Explosion* e = Playing(d);
        if (c.bFull) {
            ASSERT_NE(e, nullptr);
            EXPECT_GE(e->tendrilCount, c.minTendrils);
            EXPECT_LE(e->tendrilCount, c.maxTendrils);
            EXPECT_TRUE(LowDetail()->ids.empty());
            // Frees the instance before the next row. Otherwise Playing could find this one again,
            // and three full rows would use up the pool.
            ExplosionDescriptor* owner = (ExplosionDescriptor*)e->pDescriptor;
            owner->ResetAll();
        } else {
            EXPECT_EQ(e, nullptr) << "free again in the same frame";
            if (c.bLowDetailType) {
                // Exactly one message 268 starts the prop, which must also have been moved to the
                // explosion and scaled with it.
                EXPECT_EQ(LowDetail()->ids, (std::vector<int>{268}));
                EXPECT_FLOAT_EQ(LowDetail()->GetPos().x, c.distance);
                EXPECT_FLOAT_EQ(LowDetail()->matrix.m[0], c.scale);
                EXPECT_FLOAT_EQ(LowDetail()->matrix.m[10], c.scale);
            }
        }
    }
    // Cleared because its target is a local of this test, and because a second player would turn
    // the negative range case below into full detail.
    gb.pPlayerVehicles[1] = nullptr;
    // A range of 0 or less has nothing closer than it: low detail even at
    // 10 units (its square would have passed for 5000).
    ExplosionDescriptor* negative = (ExplosionDescriptor*)scene.FindDescriptor("NegativeRange");
    ASSERT_NE(negative, nullptr);
    ExplosionInit r = Request(QEVector(10, 0, 0), 5);
    ASSERT_TRUE(negative->Spawn(&r));
    EXPECT_EQ(Busy(negative), 0);
    EXPECT_EQ(((RecorderProp*)First(negative)->pLowDetail)->ids, (std::vector<int>{268}));
}

TEST_F(ExplosionTest, TenRequestsForThreeInstancesShowThreeAndBangOnce) {
    // The clock stands still through the loop. Spawn returns false once the three instances are
    // busy, so the last seven requests show nothing.
    int shown = 0;
    for (int i = 0; i < 10; i++) {
        ExplosionInit r = Request(QEVector(0, 0, -100.0f * i), 5);
        shown += plain->Spawn(&r) ? 1 : 0;
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(Busy(plain), 3);
    EXPECT_EQ(TakeSounds(), (std::vector<int>{49, 1112})) << "one bang a descriptor per 0.05 s";
    // 0.05 s on, the next one bangs (the clock must pass the mark).
    plain->ResetAll();
    // The silence here comes after a ResetAll, so a reset does not clear the mark for the next
    // bang.
    gb.gameTime += 0.05f;
    ExplosionInit r = Request(QEVector(0, 0, 0), 5, 1.0f, false);
    ASSERT_TRUE(plain->Spawn(&r));
    EXPECT_TRUE(TakeSounds().empty()) << "exactly at the mark: not yet";
    plain->ResetAll();
    // A silent request must not push the mark on either: had the one at 1.05 moved it to 1.10,
    // this one at 1.051 would stay silent.
    gb.gameTime += 0.001f;
    ASSERT_TRUE(plain->Spawn(&r));
    EXPECT_EQ(TakeSounds(), (std::vector<int>{49})) << "no 1112 without the extra sound";
}

TEST_F(ExplosionTest, TheOwnedVoiceCutsTheLastBangOffAndIsNotRateLimited) {
    ExplosionInit r = Request(QEVector(0, 0, 0), 5 | EXPLOSION_OWNED_VOICE);
    ASSERT_TRUE(plain->Spawn(&r));
    // Kept now, because the next Spawn overwrites ownedVoice with its own voice.
    const int first = plain->ownedVoice;
    EXPECT_NE(first, 0);
    ASSERT_TRUE(plain->Spawn(&r)); // same frame
    // Both bangs sound although no time has passed. Only the bang's voice is owned and cut off;
    // the voice of the extra sound is not among those stopped.
    EXPECT_EQ(TakeSounds(), (std::vector<int>{49, 1112, 49, 1112}));
    EXPECT_EQ(StoppedVoices(), (std::vector<int>{first}));
    EXPECT_NE(plain->ownedVoice, first);
    EXPECT_TRUE(VoicePlaying(plain->ownedVoice));
}

TEST_F(ExplosionTest, ResetAllFreesEveryInstanceAndAGlobalTypeStopsItsVoice) {
    ExplosionInit r = Request(QEVector(0, 0, 0), 5 | EXPLOSION_OWNED_VOICE);
    ASSERT_TRUE(plain->Spawn(&r));
    ASSERT_TRUE(plain->Spawn(&r));
    // Read after the second Spawn, since that one has already stopped the first voice.
    const int plainVoice = plain->ownedVoice;
    plain->ResetAll();
    EXPECT_EQ(Busy(plain), 0);
    EXPECT_TRUE(VoicePlaying(plainVoice)) << "a type that is not global leaves its voice";
    ASSERT_TRUE(global->Spawn(&r));
    const int globalVoice = global->ownedVoice;
    global->ResetAll();
    EXPECT_EQ(Busy(global), 0);
    EXPECT_FALSE(VoicePlaying(globalVoice));
    // 0 means that no voice is held, so the descriptor must not keep the handle of a voice it has
    // stopped.
    EXPECT_EQ(global->ownedVoice, 0);
}

TEST_F(ExplosionTest, TheShakeIsRemovedOnceAndTheLifeEndsJustPastTwoSeconds) {
    // Flags 5 include flag 1, which asks for the shake. Message 1170 registers it with the camera
    // at 20 x 1.5 = 30, and 1171 removes it.
    ExplosionInit r = Request(QEVector(0, 0, 0), 5, 1.5f);
    ASSERT_TRUE(plain->Spawn(&r));
    EXPECT_EQ(camera.ids, (std::vector<int>{1170}));
    EXPECT_EQ(camera.shakeStrengths, (std::vector<float>{30.0f})) << "20 x scale";
    Explosion* e = Playing(plain);
    ASSERT_NE(e, nullptr);
    Frames(e, 6); // 0.1 s
    EXPECT_EQ(camera.ids.size(), 1u);
    // Sent at 0.1 s, before the shake would end by itself. The 20 frames after it carry the age to
    // about 0.43 s, past the ordinary removal, and the camera's list must still hold one 1171.
    QEMessage off = {QEPROP_MSG_UPDATE_OFF};
    e->Message(&off);
    EXPECT_EQ(camera.ids, (std::vector<int>{1170, 1171}));
    Frames(e, 20); // past 0.25 s
    EXPECT_EQ(camera.ids.size(), 2u) << "the later removal sends nothing";

    // Without -4 the quarter second ends it; without flag 1 nothing is sent.
    plain->ResetAll();
    camera.ids.clear();
    ASSERT_TRUE(plain->Spawn(&r));
    e = Playing(plain);
    // 15 frames come to 0.25 s, and the removal needs an age beyond that, so it comes with the
    // sixteenth.
    Frames(e, 15);
    EXPECT_EQ(camera.ids, (std::vector<int>{1170})) << "at 0.25 the shake still runs";
    Frames(e, 1);
    EXPECT_EQ(camera.ids, (std::vector<int>{1170, 1171}));
    plain->ResetAll();
    // Cleared after the reset, so that whatever the reset might send is not counted against the
    // next explosion.
    camera.ids.clear();
    ExplosionInit quiet = Request(QEVector(0, 0, 0), 4);
    ASSERT_TRUE(plain->Spawn(&quiet));
    // Flag 1 is missing here, so no shake was registered and there is nothing to take back.
    plain->StopRumble();
    EXPECT_TRUE(camera.ids.empty());

    // Age 2.0 exactly still updates; the first frame past returns it.
    plain->ResetAll();
    // Steps of 0.25 add up without rounding, so eight of them give exactly 2.0 and the comparison
    // can be exact. The ninth gives 2.25 and ends the life.
    gUpdateTimeDelta = 0.25f;
    ASSERT_TRUE(plain->Spawn(&quiet));
    e = Playing(plain);
    for (int i = 0; i < 8; i++) {
        e->Update();
    }
    EXPECT_EQ(e->age, 2.0f);
    EXPECT_FALSE(e->IsDisabled());
    e->Update();
    EXPECT_TRUE(e->IsDisabled());
    EXPECT_TRUE(plain->Spawn(&quiet)) << "back in the pool";
}

TEST_F(ExplosionTest, TheLookAtFixedAges) {
    // Seeded right before Spawn, because any other draw from the generator in between would shift
    // every random value of the explosion.
    QERand_SetSeed(77);
    const QEVector3 at = QEVector(10, 20, 30);
    ExplosionInit r = Request(at, 4 | EXPLOSION_FULL_DETAIL, 2.0f);
    ASSERT_TRUE(plain->Spawn(&r));
    Explosion* e = Playing(plain);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flashSize, 50.0f);
    EXPECT_EQ(e->clouds[0].position.x, 10.0f) << "the core sits at the centre";
    EXPECT_EQ(e->clouds[0].size, 0.5f);
    EXPECT_EQ(e->clouds[0].targetSize, 1.0f);
    // Starts at 1 because cloud 0 is the core. The others are thrown off centre to either side on
    // each axis, hence the absolute values: at scale 2 that is 160 to 260 units.
    for (int i = 1; i < Explosion::CLOUDS; i++) {
        const QEVector3 d = e->clouds[i].position - at;
        for (float v : {d.x, d.y, d.z}) {
            EXPECT_GE(fabsf(v), 160.0f) << "80 s to 130 s on each axis";
            EXPECT_LT(fabsf(v), 260.0f);
        }
        EXPECT_GE(e->clouds[i].targetSize, 0.5f);
        EXPECT_LT(e->clouds[i].size, 0.3f);
    }
    for (int i = 0; i < e->tendrilCount; i++) {
        // With five tendrils a sector is 72 degrees, so tendril 1 lies from 72 up to 144. This
        // keeps them spread round the circle however the random yaw falls.
        const float sector = QE_TWO_PI / (float)e->tendrilCount;
        EXPECT_GE(e->tendrils[i].yaw, sector * i) << "one tendril per sector";
        EXPECT_LT(e->tendrils[i].yaw, sector * (i + 1));
    }
    // The same seed gives the same explosion (replays).
    const QEVector3 cloud3 = e->clouds[3].position;
    const int tendrils = e->tendrilCount;
    plain->ResetAll();
    QERand_SetSeed(77);
    ASSERT_TRUE(plain->Spawn(&r));
    e = Playing(plain);
    EXPECT_EQ(e->clouds[3].position.x, cloud3.x);
    EXPECT_EQ(e->clouds[3].position.z, cloud3.z);
    EXPECT_EQ(e->tendrilCount, tendrils);

    float age = 0.0f;
    int done = 0;
    // The counts are totals from the start, not steps: done carries over, so the checks fall at
    // 0.05, 0.1, 0.15, 0.5, 1.0 and 1.1 s.
    for (int frames : {3, 6, 9, 30, 60, 66}) {
        for (; done < frames; done++) {
            e->Update();
            // Added up frame by frame like the explosion's own age, so that both gather the same
            // rounding.
            age += kDt;
        }
        SCOPED_TRACE(frames);
        ASSERT_FLOAT_EQ(e->age, age);
        if (age <= 1.0f / 6.0f) {
            // The flash grows along the curve for the first sixth of a second. At 0.05 s the curve
            // is read at 2 x 0.15 = 0.3, and size and brightness both follow that value.
            EXPECT_NEAR(e->flashSize, 1500.0f * Tools_GetCurve(2.0f * (age + 0.1f)), 1e-2f);
            EXPECT_NEAR(e->flashBrightness, Tools_GetCurve(2.0f * (age + 0.1f)), 1e-5f);
        } else {
            EXPECT_LT(e->flashSize, 1500.0f);
        }
        const float alpha = e->clouds[2].pModel->colour[3];
        if (age <= 0.1f) {
            // At 0.05 s this is 7.5 x 0.08 = 0.6. Alpha then stays at 1 until the age passes 1 s,
            // and falls after that.
            EXPECT_NEAR(alpha, 7.5f * (age + 0.03f), 1e-5f);
        } else if (age <= 1.0f) {
            EXPECT_EQ(alpha, 1.0f);
        } else {
            EXPECT_LT(alpha, 1.0f);
        }
        // The ring grows along a quarter sine and stops at 2.5 after 1 s. At 0.5 s it is 2.5 x
        // 0.707 = 1.77.
        EXPECT_NEAR(e->ringScale, 2.5f * sinf(0.5f * QE_PI * fminf(age, 1.0f)), 1e-4f);
        // 25 is the centre's 20 plus 5. The scale of 2 does not enlarge that lift.
        EXPECT_NEAR(e->pRing->GetLocalToWorld()->m[13], 25.0f, 1e-4f) << "the ring 5 above the centre";
        EXPECT_EQ(e->tendrils[0].pModel->colour[3], e->clouds[0].pModel->colour[3]);
    }
}

} // namespace

// ---------------------------------------------------------------- picture

namespace {

// Adds nothing to the fixture, but gives the picture test a suite name of its own, so it can be
// chosen or left out by filter.
class ExplosionPicture : public ExplosionTest {};

// The demo's explosion models at age 0.3 from above and in front: the
// core at 0.8 of its size, the clouds round it at full alpha (three of
// them behind it), five tendrils thrown out in their sectors and the ring
// at 1.13 x 100 round the centre.
TEST_F(ExplosionPicture, AtThreeTenthsOfASecond) {
    view.SetCameraLookAt(QEVector(0, 300, -750), QEVector(0, 40, 0));
    view.SetProjection(1.0f, 10.0f, 10000.0f);
    // The fog begins at 20000, beyond the far plane at 10000, so it tints nothing in the picture.
    view.SetFogPlanes(20000.0f, 30000.0f);
    view.Use();
    // The stored picture depends on this seed: the clouds' places and the number and yaw of the
    // tendrils all come from the draws that Spawn makes after it.
    QERand_SetSeed(2026);
    ExplosionInit r = Request(QEVector(0, 0, 0), EXPLOSION_FULL_DETAIL);
    ASSERT_TRUE(plain->Spawn(&r));
    Explosion* e = Playing(plain);
    ASSERT_NE(e, nullptr);
    Frames(e, 18);
    // Fatal, because a picture taken at another age would differ everywhere and hide the real
    // cause.
    ASSERT_NEAR(e->age, 0.3f, 1e-5f);
    // The target is cleared just before Draw, so the picture holds this one draw over a known
    // colour.
    ClearFrame({50, 70, 100, 255});
    e->Draw();
    Golden_ExpectEfbPicture("explosion_age_03.png");
}

} // namespace
