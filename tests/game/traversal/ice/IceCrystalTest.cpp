// The ice crystal: the drop shadow by surface and host, following a moving
// and turning host until it shatters, blows in Intro and a second blow,
// IsEnabled through a slow shatter, one 154 per host, a free crystal and
// an empty pool, the 2-s, lifetime, 0.08-s and 3-s timing, and a host
// whose chunk has gone.
#include <gtest/gtest.h>

#include <cmath>

#include "IceWorld.h"
#include "framework/PXDropShadow.h"
#include "framework/physics/PXShatter.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/GameProp.h"
#include "game/traversal/ice/IceCrystal.h"

namespace {

// Fixture for a pool of three ice crystals, spawned through their type and stepped by hand. A
// crystal grows for 2 s, stands for its lifetime, breaks shard by shard and goes back to the pool;
// a blow jumps straight to the shattering. Tests that spawn more than three crystals must return
// earlier ones with Destroy or let them run out.
class IceCrystalTest : public IceWorld {
protected:
    void SetUp() override {
        IceWorld::SetUp();
        StartScene();
        LoadChunk("[IceCrystal] pool 3\n");
        type = static_cast<IceCrystalDescriptor*>(Type("IceCrystal"));
        ASSERT_NE(type, nullptr);
    }
    // The host comes first here because every test has to choose one, even if null; the type's own
    // Spawn takes position, normal, host and life in that order.
    IceCrystal* Spawn(QEProp* host, const QEVector3& normal = QEVector(0.0f, 1.0f, 0.0f), float life = 6.0f,
                      const QEVector3& at = QEVector(0.0f, 0.0f, -200.0f)) {
        return type->Spawn(at, normal, host, life);
    }
    // Frames until the crystal is back in its pool (at most limit).
    int FramesToPool(IceCrystal* c, int limit) {
        for (int i = 1; i <= limit; i++) {
            Frames(c, 1);
            if (c->IsDisabled()) {
                return i;
            }
        }
        // The limit also comes back when the crystal never reached the pool, so a caller has to
        // check IsDisabled itself.
        return limit;
    }
    IceCrystalDescriptor* type = nullptr;
};

TEST_F(IceCrystalTest, ShadowFollowsTheSurfaceWithoutAHostAndTheHostsKind) {
    ASSERT_NE(type->pShadow, nullptr) << "the deferred IceEffectDropShadow";
    HostProp enemy(PROP_Enemy), crate(PROP_Prop);
    struct Case {
        const char* what;
        QEVector3 normal;
        QEProp* host;
        bool bShadow;
    } cases[] = {
        {"floor", QEVector(0.0f, 1.0f, 0.0f), nullptr, true},
        {"wall", QEVector(1.0f, 0.0f, 0.0f), nullptr, false},
        {"ceiling", QEVector(0.0f, -1.0f, 0.0f), nullptr, false},
        {"enemy", QEVector(0.0f, 1.0f, 0.0f), &enemy, true},
        {"crate top", QEVector(0.0f, 1.0f, 0.0f), &crate, false},
    };
    // Floor, enemy and crate top share the upward normal, so the differing results come from the
    // host: none and an enemy give a shadow, a plain prop does not.
    for (const Case& c : cases) {
        IceCrystal* ice = Spawn(c.host, c.normal);
        ASSERT_NE(ice, nullptr) << c.what;
        // Empties the shadow queue, so the count below is that of a single frame of this crystal.
        type->pShadow->Reset();
        Frames(ice, 1);
        EXPECT_EQ(type->pShadow->GetQueuedCount(), c.bShadow ? 1 : 0) << c.what;
        // Five cases share a pool of three; without this the fourth Spawn would return null.
        ice->Destroy();
    }
}

TEST_F(IceCrystalTest, FollowsAMovingTurningHostUntilItShatters) {
    HostProp host(PROP_Prop);
    host.matrix.SetTranslation(QEVector(0.0f, 0.0f, -200.0f));
    // The crystal starts at an offset of (0, 40, 30) from its host, on the side its normal faces.
    IceCrystal* ice = Spawn(&host, QEVector(0.0f, 0.0f, 1.0f), 6.0f, QEVector(0.0f, 40.0f, -170.0f));
    ASSERT_NE(ice, nullptr);
    Frames(ice, 30);
    // The host walks 100 along X and turns a quarter: the crystal's offset
    // of 30 along Z turns with it and its height stays.
    host.matrix.SetRotationYaw(1.5708f);
    host.matrix.SetTranslation(QEVector(100.0f, 0.0f, -200.0f));
    Frames(ice, 1);
    const QEVector3 off = ice->GetPos() - QEVector(100.0f, 0.0f, -200.0f);
    // The absolute value accepts either turning direction: the 30 along Z ends up as plus or minus
    // 30 along X.
    EXPECT_NEAR(std::fabs(off.x), 30.0f, 0.5f);
    EXPECT_NEAR(off.z, 0.0f, 0.5f);
    EXPECT_NEAR(off.y, 40.0f, 0.5f);
    ice->SimpleMessage(MSG_SHATTER);
    // Read after the shatter message and before the host jumps 200 back along X, so any further
    // following would show as a changed x.
    const QEVector3 left = ice->GetPos();
    host.matrix.SetTranslation(QEVector(-100.0f, 0.0f, -200.0f));
    Frames(ice, 1);
    EXPECT_FLOAT_EQ(ice->GetPos().x, left.x) << "a shattering crystal stays where it broke";
}

TEST_F(IceCrystalTest, EveryBlowShattersAtOnceAndOnlyOnce) {
    for (int id : {2, 4, 75, 157, 196, 230, 271}) {
        // A fresh host for each message id, so its count of remove messages starts at zero.
        HostProp host(PROP_Prop);
        IceCrystal* ice = Spawn(&host);
        ASSERT_NE(ice, nullptr);
        // 10 frames are about 0.17 s, well inside the 2-s intro.
        Frames(ice, 10); // growing
        ice->SimpleMessage(id);
        EXPECT_EQ(ice->GetState(), IceCrystal::STATE_SHATTER) << id;
        EXPECT_FALSE(ice->IsEnabled()) << id << ": every shard broke at once";
        ice->SimpleMessage(MSG_SHATTER);
        EXPECT_EQ(ice->shatterStep, IceCrystal::SHARDS) << id << ": the second blow changes nothing";
        EXPECT_EQ(host.Count(MSG_REMOVE_ICE), 1) << id;
        EXPECT_EQ(ice->GetHost(), nullptr) << id;
        // Frees the pool slot for the next of the seven ids. Destroy tells a host too, but this
        // one was let go at the blow, so the count must stay at 1.
        ice->Destroy();
        EXPECT_EQ(host.Count(MSG_REMOVE_ICE), 1) << id << ": it already left";
    }
}

TEST_F(IceCrystalTest, TimingIntroLifetimeShardStepsAndThePool) {
    // Two lifetimes show that the intro is a fixed 2 s on top: 6 gives 8 s or 480 frames, 8 gives
    // 10 s or 600.
    for (float life : {6.0f, 8.0f}) {
        IceCrystal* ice = Spawn(nullptr, QEVector(0.0f, 1.0f, 0.0f), life);
        ASSERT_NE(ice, nullptr);
        int frames = 0;
        while (ice->GetState() != IceCrystal::STATE_SHATTER && frames < 2000) {
            Frames(ice, 1);
            frames++;
        }
        EXPECT_NEAR(frames * kDt, 2.0f + life, 2.5f * kDt) << life;
        // A shard every 0.08 s: IsEnabled holds through the fourth break.
        int since = 0;
        for (int step = 1; step <= 4; step++) {
            while (ice->shatterStep < step) {
                Frames(ice, 1);
                since++;
            }
            EXPECT_TRUE(ice->IsEnabled()) << "after shard " << step;
        }
        // Only the gap from the fourth to the fifth break is timed. 0.08 s is 4.8 frames, not a
        // whole number, hence the tolerance of a frame and a half.
        const int atFourth = since;
        while (ice->shatterStep < 5) {
            Frames(ice, 1);
            since++;
        }
        EXPECT_NEAR((since - atFourth) * kDt, 0.08f, 1.5f * kDt);
        EXPECT_FALSE(ice->IsEnabled());
        // Back in the pool when the main shatter (3 s) ends.
        since += FramesToPool(ice, 400);
        EXPECT_NEAR(since * kDt, 3.0f, 0.2f);
        EXPECT_TRUE(ice->IsDisabled());
    }
}

TEST_F(IceCrystalTest, APoolOfThreeAndAFreeCrystalIgnoringMessages) {
    HostProp host(PROP_Prop);
    // Only this crystal has a host, so the remove message counted below can come from no other.
    IceCrystal* a = Spawn(&host);
    IceCrystal* b = Spawn(nullptr);
    IceCrystal* c = Spawn(nullptr);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Spawn(nullptr), nullptr) << "the fourth of three";
    a->Destroy();
    EXPECT_EQ(host.Count(MSG_REMOVE_ICE), 1) << "Destroy tells the host once";
    EXPECT_TRUE(a->IsDisabled());
    EXPECT_FALSE(a->IsEnabled());
    a->SimpleMessage(MSG_SHATTER);
    EXPECT_EQ(a->GetState(), IceCrystal::STATE_FREE) << "a free crystal ignores every message";
    // The other two are still in use, so the crystal just freed is the only one the pool can give.
    EXPECT_EQ(Spawn(nullptr), a) << "reused";
}

TEST_F(IceCrystalTest, AHostWhoseChunkWentStopsTheFollowingSilently) {
    HostProp host(PROP_Prop);
    // Ties the host to chunk 2, whose ready flag decides whether the crystal may still use it.
    host.chunkIndex = 2;
    scene.chunkReady[2] = true;
    host.matrix.SetTranslation(QEVector(0.0f, 0.0f, -200.0f));
    IceCrystal* ice = Spawn(&host);
    ASSERT_NE(ice, nullptr);
    Frames(ice, 5);
    // Confirms that the crystal holds its host while the chunk is ready, so the null found later
    // comes from clearing the flag.
    ASSERT_EQ(ice->GetHost(), &host);
    const QEVector3 before = ice->GetPos();
    scene.chunkReady[2] = false; // the host's chunk is released
    // The host object itself still exists in the test, so a crystal that went on reading it would
    // move to about x 500 and be caught.
    host.matrix.SetTranslation(QEVector(500.0f, 0.0f, 0.0f));
    Frames(ice, 5);
    EXPECT_EQ(ice->GetHost(), nullptr);
    EXPECT_FLOAT_EQ(ice->GetPos().x, before.x) << "nothing read of the host";
    ice->Destroy();
    EXPECT_EQ(host.Count(MSG_REMOVE_ICE), 0) << "no one is told";
}

} // namespace
