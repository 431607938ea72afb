// Thrown liquid: the emission rate (one blob a 1/30 s, the pool cap, at
// once after none), a blob's flight, landing in its own slot, spreading
// and fading to 0 at its end, the fire contact and the particles it asks
// for, the hero's burn, a missing particle system, and the flame
// footsteps laid on the ground with their one tracked sound. The room's
// floor is y = 0 for x in -100..100, z in -500..100.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effects/ImpactWorld.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "game/effects/particles/LiquidParticles.h"
#include "support/Golden.h"

namespace {

// Exercises pools of thrown blobs and the particle systems that go with them, inside a small
// collision room. A blob enters through Emit or EmitBlob, moves in Update, is tested against the
// world on one update in six, and then spreads and fades until its life ends; Draw also clears the
// emission timer once no blob is left. The blobs reach the outside through a particle system, a
// hero and a prop, which are replaced here by versions that record what they are sent. The later
// tests drive the bubble, fire and lava particles directly.
const QEVector3 kSize = {1, 1, 1, 0};

// The flame system with a record of what the blobs asked of it.
class CountingFirePS : public LiquidFirePS {
public:
    // The count is recorded before it is passed on, so the list shows what the blobs asked for
    // even if the system makes fewer particles.
    void SpawnParticle(LFX_Blob* blob, int count) override {
        requests.push_back(count);
        LiquidFirePS::SpawnParticle(blob, count);
    }
    std::vector<int> requests;
};

// A hero whose prop keeps the hurts it is sent and answers with a sound.
class HurtProp : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID) {
            HurtMessage* h = static_cast<HurtMessage*>(m);
            // The hurt is copied before the reply is written, so the record keeps the message as
            // it was sent. The word is the way back to the sender: a sound put there replaces the
            // blob's own, and 0 keeps it.
            hurts.push_back(*h);
            h->word = replySound;
        }
    }
    std::vector<HurtMessage> hurts;
    int replySound = 0;
};

// The hero stands far outside the room until a test moves its centre, so blobs in the other tests
// don't touch it.
class BlobHero : public StandInHero {
public:
    QEProp* GetProp() override { return &hurtProp; }
    float GetCollideRadius() override { return 20.0f; }
    QEVector3 GetCollideCentre() override { return centre; }
    HurtProp hurtProp;
    QEVector3 centre = {1000, 1000, 1000, 0};
};

// The fixture is shared by both blob classes; the template parameter is the class under test, held
// by value in fx.
template <class FX> class LiquidWorld : public ImpactWorld {
protected:
    void SetUp() override {
        ImpactWorld::SetUp();
        // Set after the base's SetUp, so that this hero is the one in place when the blobs look
        // for it.
        gb.pHeroInterface = &blobHero;
        desc.Init();
        fire = Start<CountingFirePS>(4);
    }
    void TearDown() override {
        // Deinit is called only if StartFX ran and the test has not already ended the effect
        // itself.
        if (bStarted) {
            fx.Deinit();
        }
        ImpactWorld::TearDown();
    }
    // The descriptor is filled in and attached before Init, while pParticles is set after it so
    // that the test's choice, including null, is what the blobs find.
    void StartFX(int maxBlobs = 55, bool bHurt = false, bool bParticles = true) {
        desc.maxBlobs = maxBlobs;
        desc.bHurtHero = bHurt;
        fx.pDescriptor = &desc;
        fx.Init();
        fx.pParticles = bParticles ? fire : nullptr;
        bStarted = true;
    }
    // One frame as the scene runs it: the update, then the draw.
    void Frame() {
        fx.Update();
        fx.Draw();
    }
    int TotalRequested() const {
        int n = 0;
        for (int r : fire->requests) {
            n += r;
        }
        return n;
    }

    LiquidFXDescriptor desc{}; // zeroed: Init leaves the name, which the scene manager sets
    FX fx;
    CountingFirePS* fire = nullptr;
    BlobHero blobHero;
    bool bStarted = false;
};

using LiquidFXTest = LiquidWorld<LiquidFX>;
using FlameFootStepTest = LiquidWorld<FlameFootStepFX>;

// The life of 10 s is longer than the two seconds run here, so no blob ends and the count can only
// grow. Frames 20 to 79 are 60 frames, or 30 blobs, and the full 120 frames would give about 60,
// more than the pool holds.
TEST_F(LiquidFXTest, EmittingEveryFrameMakesABlobEverySecondFrameUpToThePool) {
    StartFX(55);
    const QEVector3 at = {0, 500, 0, 0};
    int before = 0;
    for (int frame = 0; frame < 120; frame++) {
        if (frame == 20) {
            before = fx.BlobCount();
        }
        fx.Emit(at, QEVector(0.0f, 0.0f, 0.0f), kSize, 10.0f);
        fx.Update();
        if (frame == 79) {
            EXPECT_EQ(fx.BlobCount() - before, 30) << "30 a second";
        }
    }
    EXPECT_EQ(fx.BlobCount(), 55) << "the pool's size at most";
    fx.Emit(at, QEVector(0.0f, 0.0f, 0.0f), kSize, 10.0f);
    fx.Emit(at, QEVector(0.0f, 0.0f, 0.0f), kSize, 10.0f);
    EXPECT_EQ(fx.BlobCount(), 55);
}

TEST_F(LiquidFXTest, AfterTheLastBlobEndsTheNextEmitFiresAtOnce) {
    StartFX();
    // A life of 0.05 s is three frames, so the four frames below are enough to end the blob.
    fx.Emit(QEVector(0.0f, 500.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f), kSize, 0.05f);
    EXPECT_EQ(fx.BlobCount(), 1);
    for (int i = 0; i < 4; i++) {
        Frame();
    }
    ASSERT_EQ(fx.BlobCount(), 0);
    // The draw found no blob and cleared the timer.
    fx.emitTimer = 0.5f;
    Frame();
    fx.Emit(QEVector(0.0f, 500.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f), kSize, 1.0f);
    EXPECT_EQ(fx.BlobCount(), 1);
}

TEST_F(LiquidFXTest, ABlobLandsInItsSlotSpreadsAndFadesToZeroAtItsEnd) {
    StartFX();
    // At 600 units a second the blob falls at least 10 a frame, so after five frames it is 50 or
    // more below its start at 40 and already under the floor. The sixth update has to find the
    // floor on the path and not at the end point.
    fx.Emit(QEVector(0.0f, 40.0f, -100.0f), QEVector(0.0f, -600.0f, 0.0f), QEVector(2.0f, 2.0f, 2.0f), 1.0f);
    LFX_Blob* b = fx.blobs.firstUsed;
    // Index 0 is tested when the slot comes round to 0: the sixth update.
    for (int i = 0; i < 5; i++) {
        Frame();
        EXPECT_FALSE(b->bLanded) << "update " << i + 1 << " is not its slot";
    }
    EXPECT_LT(b->position.y, 0.0f) << "it fell through the floor between tests";
    Frame();
    ASSERT_TRUE(b->bLanded);
    EXPECT_NEAR(b->position.y, 1.0f, 1e-3f) << "one unit off the floor";
    EXPECT_GT(b->impact, 1000.0f);
    ASSERT_FALSE(fire->requests.empty());
    EXPECT_EQ(fire->requests[1], 10) << "int(5 x base Y) at the landing, after the first trail particle";
    // The drawn copy is separate from the blob that moves; the fade is read from its colour.
    Model::Blob* copy = fx.copies.firstUsed;
    float lastAlpha = copy->colour[3];
    // Six frames and these 52 make 58 of the 60 in the blob's life. At the fall of 0.5 a second
    // used in the last check, the two remaining frames leave an alpha of about 0.0167, just under
    // 0.02.
    for (int i = 0; i < 52; i++) {
        Frame();
        EXPECT_LT(copy->colour[3], lastAlpha);
        lastAlpha = copy->colour[3];
    }
    EXPECT_NEAR(b->size.x, 6.0f, 0.01f) << "spread to three times its base";
    EXPECT_NEAR(b->size.y, 0.1f, 0.01f) << "flattened";
    EXPECT_LT(lastAlpha, 0.02f);
    while (fx.BlobCount() > 0) {
        // Read before the frame, so that after the loop it holds the last alpha the blob had while
        // alive, and a released copy is not read.
        lastAlpha = copy->colour[3];
        Frame();
    }
    EXPECT_GT(lastAlpha, 0.0f);
    EXPECT_LE(lastAlpha, 0.5f * kDt + 1e-4f) << "the last frame's alpha is one frame from 0";
}

// A prop whose collision sphere (radius 30 at (0, 50, -100)) the blobs may
// land on.
class LiquidOnPropTest : public LiquidWorld<LiquidFX> {
protected:
    void SetUp() override {
        LiquidWorld<LiquidFX>::SetUp();
        targetType.Init();
        target.pDescriptor = &targetType;
        target.Init();
        // This link lets a contact with the sphere lead back to the prop, which then records the
        // message.
        info.prop = &target;
        QECollisionManager* m = QECollision_GetManager(0);
        ASSERT_NE(m, nullptr);
        m->AddSphere(&targetPos, 30.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, &info, 0);
        m->Update();
    }
    // A blob dropped onto the sphere, followed to its first test.
    LFX_Blob* Drop() {
        fx.Emit(QEVector(0.0f, 150.0f, -100.0f), QEVector(0.0f, -600.0f, 0.0f), kSize, 2.0f);
        for (int i = 0; i < 6; i++) {
            Frame();
        }
        return fx.blobs.firstUsed;
    }
    QEPropDescriptor targetType{};
    RecorderProp target;
    QECollisionInfo info;
    QEVector3 targetPos = {0, 50, -100, 0};
};

TEST_F(LiquidOnPropTest, ABlobLandingOnAPropSetsItAlight) {
    StartFX();
    LFX_Blob* b = Drop();
    ASSERT_TRUE(b->bLanded);
    // The sphere's top is at 50 + 30 = 80, and a landed blob rests one unit off the surface.
    EXPECT_NEAR(b->position.y, 81.0f, 0.5f) << "on the sphere's top";
    EXPECT_EQ(target.ids, (std::vector<int>{LiquidFX::MSG_FIRE_CONTACT}));
}

TEST_F(LiquidOnPropTest, TheOwnersSwitchLetsItsBlobsPassItsOwnCollision) {
    StartFX();
    // While the blobs are tested, this collision entry is switched off, so their owner doesn't
    // catch them.
    fx.pOwnerSwitch = &info;
    LFX_Blob* b = Drop();
    EXPECT_FALSE(b->bLanded) << "the first test passed through the owner";
    // Six more updates bring the blob's turn round again, this time with the floor on its path.
    for (int i = 0; i < 6; i++) {
        Frame();
    }
    ASSERT_TRUE(b->bLanded);
    EXPECT_NEAR(b->position.y, 1.0f, 1e-3f) << "through the owner onto the floor";
    EXPECT_TRUE(target.ids.empty());
    EXPECT_EQ(info.enabled, 1) << "switched back on after the update";
}

TEST_F(LiquidFXTest, TheHeroTouchedByABlobIsKnockedBackAlongItsMotionWithItsOwnSoundOr168) {
    // The first pass answers with no sound, so the blob's own is expected; the second answers with
    // 294, which must be played in its place.
    for (int reply : {0, 294}) {
        StartFX(55, true);
        // Sounds left from before the shot are taken out, since exactly one is expected
        // afterwards.
        TakeSounds();
        blobHero.hurtProp.hurts.clear();
        blobHero.hurtProp.replySound = reply;
        blobHero.centre = QEVector(-90.0f, 190.0f, -100.0f); // where the sixth frame's path ends
        // The blob moves 1200 / 60 = 20 units a frame, so its sixth step runs from x -100 to -80,
        // past the hero's centre at -90. The knock-back is expected along x alone, although the
        // blob also falls.
        fx.Emit(QEVector(-200.0f, 200.0f, -100.0f), QEVector(1200.0f, 0.0f, 0.0f), kSize, 2.0f);
        for (int i = 0; i < 6; i++) {
            Frame();
        }
        ASSERT_EQ(blobHero.hurtProp.hurts.size(), 1u) << "reply " << reply;
        const HurtMessage& h = blobHero.hurtProp.hurts[0];
        EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_BACK);
        EXPECT_NEAR(h.knockBack.x, 220.0f, 1e-3f);
        EXPECT_NEAR(h.knockBack.y, 0.0f, 1e-6f);
        EXPECT_EQ(h.pSource, &fx);
        const std::vector<int> sounds = TakeSounds();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], reply ? reply : LiquidFX::SOUND_HURT);
        fx.Deinit();
    }
    // The loop has already ended the effect, so TearDown must not call Deinit a second time.
    bStarted = false;
}

TEST_F(LiquidFXTest, AnInvincibleHeroIsNotHurt) {
    StartFX(55, true);
    blobHero.centre = QEVector(-90.0f, 190.0f, -100.0f);
    blobHero.bInvincible = true;
    fx.Emit(QEVector(-200.0f, 200.0f, -100.0f), QEVector(1200.0f, 0.0f, 0.0f), kSize, 2.0f);
    // Twelve frames give the blob two turns at being tested, not just the one that hurts a
    // vulnerable hero.
    for (int i = 0; i < 12; i++) {
        Frame();
    }
    EXPECT_TRUE(blobHero.hurtProp.hurts.empty());
}

TEST_F(LiquidFXTest, WithoutAParticleSystemBlobsLandAndEnd) {
    StartFX(55, false, false);
    fx.Emit(QEVector(0.0f, 40.0f, -100.0f), QEVector(0.0f, -600.0f, 0.0f), kSize, 0.5f);
    // The life of 0.5 s is 30 frames, so 40 cover the landing and the end. The second blob is then
    // removed by Reset while still alive.
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    EXPECT_EQ(fx.BlobCount(), 0);
    fx.Emit(QEVector(0.0f, 40.0f, -100.0f), QEVector(0.0f, -600.0f, 0.0f), kSize, 0.5f);
    fx.Reset();
    EXPECT_EQ(fx.BlobCount(), 0);
}

TEST_F(LiquidFXTest, AnEmptyPoolEmitsNothing) {
    // With no slot to take, both the emission and the following update and draw have to cope with
    // an empty pool.
    StartFX(0);
    fx.Emit(QEVector(0.0f, 40.0f, -100.0f), QEVector(0.0f, -600.0f, 0.0f), kSize, 0.5f);
    Frame();
    EXPECT_EQ(fx.BlobCount(), 0);
}

TEST_F(FlameFootStepTest, TwoStepsInOneFrameMakeOneBlobLaidOnTheGroundBelow) {
    StartFX();
    // Without a ground hit the blob looks for the floor below the foot itself, and it counts as
    // landed from the start. The second call comes in the same frame and adds nothing.
    fx.EmitBlob(QEVector(0.0f, 30.0f, -100.0f), QEVector(0.0f, 0.0f, 0.0f), kSize, 1.0f, nullptr, 0);
    fx.EmitBlob(QEVector(10.0f, 30.0f, -100.0f), QEVector(0.0f, 0.0f, 0.0f), kSize, 1.0f, nullptr, 0);
    ASSERT_EQ(fx.BlobCount(), 1);
    EXPECT_TRUE(fx.blobs.firstUsed->bLanded);
    EXPECT_NEAR(fx.blobs.firstUsed->position.y, 1.0f, 1e-3f);
}

TEST_F(FlameFootStepTest, OverAVoidTheBlobFallsLikeAThrownOne) {
    StartFX();
    // The point is far outside the room, so there is no floor to find. The blob starts at rest, so
    // the downward speed checked below comes from its own fall.
    fx.EmitBlob(QEVector(5000.0f, 30.0f, 0.0f), QEVector(0.0f, 0.0f, 0.0f), kSize, 1.0f, nullptr, 0);
    ASSERT_EQ(fx.BlobCount(), 1);
    LFX_Blob* b = fx.blobs.firstUsed;
    EXPECT_FALSE(b->bLanded);
    Frame();
    EXPECT_LT(b->velocity.y, 0.0f);
    EXPECT_LT(b->position.y, 30.0f);
}

TEST_F(FlameFootStepTest, TheBlobsSoundStopsOnTheFrameItsLifeEnds) {
    StartFX();
    QECollisionResult ground;
    ground.Init();
    ground.pos = QEVector(0.0f, 0.0f, -100.0f);
    ground.normal = QEVector(0.0f, 1.0f, 0.0f);
    // Half a frame is added so that rounding can't shift the end: after ten frames half a frame of
    // life is left, and the eleventh uses it up.
    const float life = 10.5f * kDt;
    fx.EmitBlob(QEVector(0.0f, 30.0f, -100.0f), QEVector(0.0f, 0.0f, 0.0f), kSize, life, &ground, 1112);
    EXPECT_EQ(fx.blobs.firstUsed->position.y, 0.0f) << "at the hit given";
    // The handle is kept here because the effect may change its own once the sound has stopped.
    const int handle = fx.soundHandle;
    ASSERT_TRUE(VoicePlaying(handle));
    for (int i = 0; i < 10; i++) {
        Frame();
        EXPECT_TRUE(VoicePlaying(handle)) << "frame " << i + 1;
    }
    Frame();
    EXPECT_EQ(fx.BlobCount(), 0);
    EXPECT_FALSE(VoicePlaying(handle));
}

// Seen from above the room's floor: a blob landed and spread flat (the
// large square, three times its base width) and one in flight, thinned and
// stretched along its path (the small sliver), both copies of the owner's
// box in one batch (its opaque material shows no fade).
TEST_F(LiquidFXTest, LandedAndFlyingBlobsDrawAsOneBatch) {
    StartFX();
    fx.pModel = Model::Create("Owner");
    ASSERT_NE(fx.pModel, nullptr);
    // Forty frames let this blob land and spread, well within its life of 120 frames. The second
    // is thrown upward and followed for just three, so it is still in flight in the picture.
    fx.Emit(QEVector(-30.0f, 40.0f, -100.0f), QEVector(0.0f, -600.0f, 0.0f), QEVector(10.0f, 10.0f, 10.0f), 2.0f);
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    fx.Emit(QEVector(10.0f, 40.0f, -100.0f), QEVector(500.0f, 500.0f, 0.0f), QEVector(6.0f, 6.0f, 6.0f), 2.0f);
    for (int i = 0; i < 3; i++) {
        Frame();
    }
    ASSERT_EQ(fx.BlobCount(), 2);
    view.SetCameraLookAt(QEVector(0, 150, 20), QEVector(0, 0, -100));
    view.SetProjection(1.0f, 10.0f, 1000.0f);
    // The fog starts at 5000, beyond the projection's limit of 1000, so it does not tint the
    // picture.
    view.SetFogPlanes(5000.0f, 8000.0f);
    view.Use();
    ClearFrame({70, 80, 110, 255});
    fx.Draw();
    Golden_ExpectEfbPicture("liquid_blobs.png");
    fx.pModel->Destroy();
    // The model was created by the test, so the test destroys it and clears the pointer before
    // TearDown ends the effect.
    fx.pModel = nullptr;
}

// ------------------------------------------------------------ bubbles, fire

class LiquidParticlesTest : public ImpactWorld {};

TEST_F(LiquidParticlesTest, ABubbleBurstsThreeUnderTheSurfaceFadingFromPointSevenFour) {
    BubblePS* ps = Start<BubblePS>();
    ps->Spawn(QEVector(0.0f, -40.0f, 0.0f), 1.0f, 0.0f, 20.0f, 0.0f);
    ps->Update();
    QEBaseParticleSystem::ParticleRec cursor;
    QEParticle* p = ps->GetFirstParticle(&cursor);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->colour.w, 0.74f, 1e-4f);
    float lastY = p->position.y;
    for (int i = 0; i < 600 && ps->GetFirstParticle(&cursor); i++) {
        // The height is read before each update, so it ends as the last one at which the bubble
        // was still alive. The allowed range of 0.4 leaves room for the final step to pass -3 a
        // little.
        lastY = ps->GetFirstParticle(&cursor)->position.y;
        ps->Update();
    }
    EXPECT_EQ(ps->GetFirstParticle(&cursor), nullptr);
    EXPECT_GE(lastY, -3.0f);
    EXPECT_LT(lastY, -2.6f) << "burst as it reached 3 under the surface";
}

TEST_F(LiquidParticlesTest, ABubbleOfSizeTwoWithoutARiseSpeedRisesAt38To38Point2) {
    BubblePS* ps = Start<BubblePS>();
    // The speed varies slightly from bubble to bubble, so twenty are checked against the range.
    for (int i = 0; i < 20; i++) {
        QEParticle* p = ps->Spawn(QEVector(0.0f, -1000.0f, 0.0f), 2.0f, 0.0f, 20.0f, 0.0f);
        ASSERT_NE(p, nullptr);
        EXPECT_GE(QEParticleSystem::Data(p)->velocity.y, 38.0f);
        EXPECT_LE(QEParticleSystem::Data(p)->velocity.y, 38.2f);
    }
}

TEST_F(LiquidParticlesTest, TheBubbleSoundPlaysInPlaceOrWithout) {
    BubblePS* ps = Start<BubblePS>();
    QEVector3 at = {1, 2, 3, 0};
    ps->PlayBubbleSound(&at);
    ps->PlayBubbleSound(nullptr);
    EXPECT_EQ(TakeSounds(), (std::vector<int>{BubblePS::SOUND_BUBBLE, BubblePS::SOUND_BUBBLE}));
}

TEST_F(LiquidParticlesTest, LiquidFireLaunchedDownTurnsUpAndStaysUnder500) {
    LiquidFirePS* ps = Start<LiquidFirePS>(4);
    // The 300 updates last 5 s, so with this age the particle outlives the loop and p stays valid.
    ps->SetMaxParticleAge(10.0f); // long enough to watch the climb
    QEParticle* p = ps->CreateParticle();
    ASSERT_NE(p, nullptr);
    QEParticleSystem::Data(p)->velocity = QEVector(0.0f, -300.0f, 0.0f);
    float lowest = 0.0f, highestSpeed = -1000.0f;
    for (int i = 0; i < 300; i++) {
        ps->Update();
        const float vy = QEParticleSystem::Data(p)->velocity.y;
        lowest = p->position.y < lowest ? p->position.y : lowest;
        highestSpeed = vy > highestSpeed ? vy : highestSpeed;
        // The launch at -300 is already cut to at most 100 downward by the first update. The fall
        // is still real, as the check on the lowest height shows.
        EXPECT_GE(vy, -100.0f);
        EXPECT_LE(vy, 500.0f);
    }
    EXPECT_LT(lowest, 0.0f);
    EXPECT_FLOAT_EQ(highestSpeed, 500.0f) << "turned upward to its limit";
}

// A lava drop's colour: the material's times the particle's, times the
// particle's alpha, its alpha doubled up to 1.
TEST(LavaBlobsPSColour, TheParticlesAlphaDimsTheColourAndDoublesUpToOne) {
    // In the first row red is 1 x 1 x 0.25 = 0.25 and the alpha 2 x 0.25 = 0.5; the material's
    // alpha of 0.8 plays no part. In the second, 2 x 0.6 = 1.2 is held at 1, while red is 0.5 x
    // 0.6 = 0.3.
    const struct {
        f32 material[4];
        QEVector4 particle;
        QEVector4 want;
    } cases[] = {
        {{1.0f, 0.5f, 1.0f, 0.8f}, {1.0f, 1.0f, 0.5f, 0.25f}, {0.25f, 0.125f, 0.125f, 0.5f}},
        {{1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 1.0f, 0.6f}, {0.3f, 0.6f, 0.6f, 1.0f}},
        {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        const QEVector4 got = LavaBlobsPS_Colour(c.material, c.particle);
        EXPECT_NEAR(got.x, c.want.x, 1e-6f);
        EXPECT_NEAR(got.y, c.want.y, 1e-6f);
        EXPECT_NEAR(got.z, c.want.z, 1e-6f);
        EXPECT_NEAR(got.w, c.want.w, 1e-6f) << "alpha " << c.particle.w;
    }
}

// Drops draw in the material's own picture and then in its alias's; a
// material without an alias draws once; nothing is left overriding the
// picture afterwards.
TEST_F(LiquidParticlesTest, LavaDropsDrawTwiceThroughTheAliasAndOnceWithout) {
    LavaBlobsPS* ps = Start<LavaBlobsPS>();
    Material* lava = Material::CreateFromRawData("lava_drop", nullptr, TEXTURE_RAW_RGBA8, 8, 8);
    Material* glow = Material::CreateFromRawData("lava_glow", nullptr, TEXTURE_RAW_RGBA8, 8, 8);
    ASSERT_TRUE(lava && glow);
    ps->pDescriptor->pMaterial = lava;
    QEParticle* p = ps->CreateParticle();
    ASSERT_NE(p, nullptr);
    p->position = QEVector(0.0f, 0.0f, -100.0f);
    p->colour = QEVector(1.0f, 0.5f, 0.2f, 0.4f);
    p->scale = 1.0f;
    view.SetCameraLookAt(QEVector(0, 0, 100), QEVector(0, 0, -100));
    view.SetProjection(1.0f, 10.0f, 1000.0f);
    view.Use();
    ps->Draw();
    EXPECT_EQ(ps->lastPasses, 1) << "no alias";
    // The alias makes the same drop need a second pass; afterwards the material must still be the
    // current one, with no override left for whatever is drawn next.
    lava->SetTextureAlias(glow);
    ps->Draw();
    EXPECT_EQ(ps->lastPasses, 2);
    EXPECT_EQ(Material::pCurrent, lava);
    EXPECT_EQ(gRenderState.pOverrideTexture, nullptr);
    // The descriptor lets go of the material before it is destroyed, so that nothing reached
    // through it during teardown points to freed memory.
    ps->pDescriptor->pMaterial = nullptr;
    lava->Destroy();
    glow->Destroy();
}

} // namespace
