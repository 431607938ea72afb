// The iceberg: the four probes (no room beside a wall), never sinking
// while ridden and sinking the moment the rider leaves after six seconds,
// the sink's tip, slight rise between 0.7 and 0.75 s and ever faster drop,
// the pool, and the ocean's surface height.
#include <gtest/gtest.h>

#include "IceWorld.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/messages/GameMessages.h"
#include "game/traversal/ice/Iceberg.h"

namespace {

class IcebergTest : public IceWorld {
protected:
    void SetUp() override {
        IceWorld::SetUp();
        StartScene();
        LoadChunk("[Iceberg] pool 2\n");
        // The cast is unchecked; it holds because the section's alias picks the row that creates
        // an IcebergDescriptor. A missing type stays null and stops at the assertion.
        type = static_cast<IcebergDescriptor*>(Type("Iceberg"));
        ASSERT_NE(type, nullptr);
    }
    // Returns null when the iceberg is refused, so callers check before use.
    Iceberg* Spawn(const QEVector3& at, bool bOcean = false) {
        return type->SpawnIceberg(at, QEVector(0.0f, 1.0f, 0.0f), nullptr, bOcean);
    }
    void Ride(Iceberg* b, QEProp* rider, int id) {
        PlatformAttachDetachMsg m;
        m.Init(id, rider, nullptr, false);
        b->Message(&m);
    }
    static float Y(Iceberg* b) { return b->GetPos().y; }
    IcebergDescriptor* type = nullptr;
};

TEST_F(IcebergTest, NoRoomBesideAWallAndAPoolOfTwo) {
    struct Case {
        const char* what;
        QEVector3 at;
        bool bPlaced;
    } cases[] = {
        {"in the room, 100 from its wall", QEVector(0.0f, 250.0f, -200.0f), false},
        {"above the walls", QEVector(0.0f, 400.0f, -200.0f), true},
        {"in the open", QEVector(0.0f, 0.0f, -1000.0f), true},
    };
    // The refused case runs first: if it kept its instance, the pool of two could not serve both
    // later cases.
    for (const Case& c : cases) {
        Iceberg* b = Spawn(c.at);
        EXPECT_EQ(b != nullptr, c.bPlaced) << c.what;
    }
    EXPECT_EQ(InUse(type), 2) << "a refused iceberg goes back to the pool";
    // This spot is in the open and 500 from the nearest iceberg, which leaves the empty pool as
    // the reason for failure.
    EXPECT_FALSE(type->Spawn(QEVector(500.0f, 0.0f, -1000.0f), QEVector(0.0f, 1.0f, 0.0f), nullptr, false))
        << "the pool is empty";
}

TEST_F(IcebergTest, GrowsThenHoldsWhileRiddenAndSinksWhenLeft) {
    Iceberg* b = Spawn(QEVector(0.0f, 0.0f, -1000.0f));
    ASSERT_NE(b, nullptr);
    // The length of the X axis is the scale, so a new iceberg starts at a tenth of its size.
    EXPECT_NEAR(b->pLocalToWorld->XAxis3()->Magnitude(), 0.1f, 1e-4f);
    int frames = 0;
    // The cap of 200 frames turns an intro that never ends into a failure instead of a hang.
    while (b->GetState() == Iceberg::STATE_INTRO && frames < 200) {
        Frames(b, 1);
        frames++;
    }
    // 0.8 s is 48 frames; the tolerance accepts 46 to 50.
    EXPECT_NEAR(frames * kDt, 0.8f, 2.5f * kDt);
    EXPECT_GT(b->scale, 0.95f);
    HostProp rider(PROP_Hero);
    Ride(b, &rider, MSG_PLATFORM_ATTACH);
    // Twelve seconds is twice the time after which an unridden iceberg may sink, so a single frame
    // after the detach is enough to see it go.
    Frames(b, 12 * 60);
    EXPECT_EQ(b->GetState(), Iceberg::STATE_IDLE) << "never sinks with a rider";
    Ride(b, &rider, MSG_PLATFORM_DETACH);
    Frames(b, 1);
    EXPECT_EQ(b->GetState(), Iceberg::STATE_SINK);
}

TEST_F(IcebergTest, SinkTipsRisesSlightlyThenDropsEverFasterAndReturns) {
    Iceberg* b = Spawn(QEVector(0.0f, 0.0f, -1000.0f));
    ASSERT_NE(b, nullptr);
    while (b->GetState() != Iceberg::STATE_SINK) {
        Frames(b, 1);
    }
    const float up0 = b->pLocalToWorld->YAxis3()->y;
    // y[0] is the height as the sink begins and each frame adds one entry, so y[i] is the height i
    // frames in and the frame count is size - 1.
    std::vector<float> y{Y(b)};
    while (!b->IsDisabled()) {
        Frames(b, 1);
        y.push_back(Y(b));
    }
    EXPECT_NEAR((float)(y.size() - 1) * kDt, 2.5f, 2 * kDt);
    // Up to 0.7 s only the tip; at 0.7 to 0.75 s a slight rise; then faster and faster down.
    const int at07 = (int)(0.7f / kDt);
    // 0.7 s is frame 42, or 41 if the division falls just short. This loop stops before that
    // frame, and at07 + 2 lies inside the rise with either value.
    for (int i = 1; i < at07; i++) {
        EXPECT_FLOAT_EQ(y[i], y[0]) << "frame " << i;
    }
    EXPECT_GT(y[at07 + 2], y[at07]) << "the small rise";
    EXPECT_LT(y[at07 + 2] - y[at07], 0.5f);
    // Starting six frames on puts even y[i - 1] past 0.75 s, so no step of the rise is compared.
    // Steps are negative while falling, so a faster drop is a smaller number: -1.2 after -1
    // passes.
    for (int i = at07 + 6; i + 1 < (int)y.size(); i++) {
        EXPECT_LT(y[i + 1] - y[i], y[i] - y[i - 1]) << "frame " << i;
    }
    EXPECT_GT(up0, 0.99f);
    // The Y axis's y is the cosine of the tip: above 0.99 is within about 8 degrees of upright,
    // below -0.5 is more than 120 degrees over.
    EXPECT_LT(b->pLocalToWorld->YAxis3()->y, -0.5f) << "tipped well over (per frame: about 139 degrees at 60 Hz)";
    EXPECT_EQ(b->bOcean, 0) << "reset on its way to the pool";
}

TEST_F(IcebergTest, OnTheOceanItTakesTheSurfaceHeight) {
    // No ocean area here: the surface is at 0.
    Iceberg* open = Spawn(QEVector(0.0f, 400.0f, -1000.0f), true);
    Iceberg* pond = Spawn(QEVector(500.0f, 400.0f, -1000.0f), false);
    ASSERT_TRUE(open && pond);
    // Half a second is still inside the 0.8 s intro, before any bobbing, hence the tight
    // tolerance. Both go in one call to stay on the same clock.
    Frames({open, pond}, 30);
    EXPECT_NEAR(Y(open), 0.0f, 1e-3f);
    EXPECT_NEAR(Y(pond), 400.0f, 1e-3f);
    Frames({open, pond}, 120);
    // At 150 frames, 2.5 s, the intro is over and the sink is not yet due, so only the bob, here
    // allowed about 5 units, can move them.
    EXPECT_NEAR(Y(open), 0.0f, 5.1f) << "bobbing on the surface";
    EXPECT_NEAR(Y(pond), 400.0f, 5.1f);
}

} // namespace
