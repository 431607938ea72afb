// The rope bridge: plank count, spacing and rest length from the span,
// spans that hang nothing, ends pinned whatever pushes them, a push on the
// centre line that moves the rope without a twist and one to the side that
// twists the plank it hits and spreads, fast nodes that shake the ice off,
// the rider carried with its plank, the rates chosen by distance (frozen
// in the distance), the planks colliding only once coloured, and the type
// test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TraversalWorld.h"
#include "engine/render/View.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/GameProp.h"
#include "game/traversal/RopeBridge.h"

namespace {

const char* const kTypes = "[Bridge]\nalias = CLS_RopeBridge\nmaxDrawDist = 5000\n";

// A crystal frozen onto a host: it leaves its host (154) when shattered.
class CrystalDouble : public QEProp {
public:
    CrystalDouble() {
        pDescriptor = nullptr;
        QEProp::Init();
        chunkIndex = -1;
    }
    void Message(QEMessage* m) override {
        if (m->id == MSG_SHATTER) {
            shattered++;
            RemoveIceMessage leave;
            leave.pCrystal = this;
            host->Message(&leave);
        }
    }
    QEProp* link = nullptr;
    QEProp* host = nullptr;
    int shattered = 0;
};

QEProp** LinkOf(QEProp* crystal) { return &static_cast<CrystalDouble*>(crystal)->link; }

class RopeBridgeWorld : public TraversalWorld {
protected:
    void SetUp() override {
        TraversalWorld::SetUp();
        savedServices = gCharacterServices;
        gCharacterServices.IceCrystalLink = LinkOf;
        view.Init();
        view.cameraMatrix.SetTranslation(QEVector(0.0f, 100.0f, 150.0f));
        gb.pView = &view;
        StartScene(kTypes);
    }
    void TearDown() override {
        TraversalWorld::TearDown();
        gb.pView = nullptr;
        gCharacterServices = savedServices;
    }

    // A bridge from (0, 0, 0) along +Z.
    RopeBridge* Place(float length, const std::string& keys = " plankModel = Plank\n") {
        LoadChunk("[Bridge] {\n waypoints {\n  waypoint = 0 0 0\n  waypoint = 0 0 " + std::to_string(length) +
                  "\n }\n" + keys + "}\n");
        return static_cast<RopeBridge*>(scene.props.back());
    }
    // Frames until the rope comes to rest from its start shape.
    RopeBridge* Settled(float length) {
        RopeBridge* b = Place(length);
        Frames(b, 240);
        return b;
    }
    static float Speed(const RopeBridge* b) {
        float sum = 0.0f;
        for (int i = 0; i <= b->plankCount; i++) {
            sum += b->nodes[i].velocity.Magnitude();
        }
        return sum;
    }

    CharacterServices savedServices;
    View view;
};

TEST_F(RopeBridgeWorld, ThePlanksSpacingAndRestLengthFollowTheSpan) {
    RopeBridge* b = Place(300.0f);
    ASSERT_EQ(b->plankCount, 4);
    for (int i = 0; i <= 4; i++) {
        EXPECT_NEAR(b->nodes[i].pos.z, 75.0f * i, 1e-3f) << i;
        EXPECT_NE(b->planks[i < 4 ? i : 3].pModel, nullptr);
    }
    EXPECT_NEAR(b->plankSpacing, 60.0f * 1.15f, 1e-3f);
    // The start shape sags at mid-span by 1.0175 x length x sag.
    EXPECT_NEAR(b->nodes[2].pos.y, -1.0175f * 300.0f * 0.15f, 0.01f);
    EXPECT_EQ(b->nodes[0].pos.y, 0.0f);
    EXPECT_EQ(b->riddenPlank, -1);

    // A sag that leaves the rope no length is taken as none.
    RopeBridge* taut = Place(300.0f, " plankModel = Plank\n sagAmount = -1\n");
    EXPECT_NEAR(taut->plankSpacing, 60.0f, 1e-3f);
    Frames(taut, 10);
    EXPECT_TRUE(std::isfinite(taut->nodes[2].pos.y));

    // A lone plank stands halfway between the end colours and draws (no
    // share of 0 / 0).
    RopeBridge* lone = Place(100.0f);
    ASSERT_EQ(lone->plankCount, 1);
    Frames(lone, 1);
    lone->Draw();
    EXPECT_TRUE(std::isfinite(lone->planks[0].pModel->colour[0]));
    EXPECT_TRUE(std::isfinite(lone->planks[0].pModel->colour[3]));
}

TEST_F(RopeBridgeWorld, SpansThatHangNothingMakeNoPlanks) {
    struct Case {
        float length;
        const char* keys;
    } table[] = {
        {80.0f, " plankModel = Plank\n"}, // shorter than 1.5 spacings
        {300.0f, " plankModel = Plank\n plankSpacing = 0\n"},
        {300.0f, " plankModel = Plank\n plankSpacing = -55\n"},
        {1e9f, " plankModel = Plank\n plankSpacing = 1\n"}, // millions asked for
    };
    for (const Case& c : table) {
        RopeBridge* b = Place(c.length, c.keys);
        EXPECT_EQ(b->plankCount, 0) << c.length << c.keys;
        EXPECT_EQ(b->planks, nullptr);
        b->ApplyForce(QEVector(0.0f, 0.0f, 10.0f), QEVector(0.0f, -100.0f, 0.0f));
        Frames(b, 2);
        b->Draw();
    }
    // One waypoint, and one above the other.
    LoadChunk("[Bridge] {\n waypoints {\n  waypoint = 0 0 0\n }\n plankModel = Plank\n}\n");
    EXPECT_EQ(static_cast<RopeBridge*>(scene.props.back())->plankCount, 0);
    LoadChunk("[Bridge] {\n waypoints {\n  waypoint = 0 0 0\n  waypoint = 0 500 0\n }\n plankModel = Plank\n}\n");
    EXPECT_EQ(static_cast<RopeBridge*>(scene.props.back())->plankCount, 0);
}

TEST_F(RopeBridgeWorld, TheEndsStayPinnedWhateverPushesTheRope) {
    RopeBridge* b = Place(600.0f);
    ASSERT_GT(b->plankCount, 4);
    for (int i = 0; i < 60; i++) {
        ApplyForceMsg push(QEVector(0.0f, 0.0f, 20.0f + 9.0f * i), QEVector(0.0f, -4000.0f, 3000.0f));
        b->Message(&push);
        Frames(b, 1);
    }
    EXPECT_EQ(b->nodes[0].pos.x, 0.0f);
    EXPECT_EQ(b->nodes[0].pos.y, 0.0f);
    EXPECT_EQ(b->nodes[0].pos.z, 0.0f);
    const RopeBridge::Node& last = b->nodes[b->plankCount];
    EXPECT_NEAR(last.pos.z, 600.0f, 1e-3f);
    EXPECT_EQ(last.pos.y, 0.0f);
    for (int i = 0; i <= b->plankCount; i++) {
        EXPECT_TRUE(std::isfinite(b->nodes[i].pos.y)) << i;
    }
}

TEST_F(RopeBridgeWorld, ACentredPushMovesTheRopeAndASidePushTwistsThePlankItHits) {
    RopeBridge* b = Settled(600.0f);
    RopeBridge* twin = Settled(600.0f);
    ASSERT_EQ(b->plankCount, 10);
    // Halfway along plank 4, on the centre line.
    const float z4 = 0.5f * (b->nodes[4].pos.z + b->nodes[5].pos.z);
    b->ApplyForce(QEVector(0.0f, 0.0f, z4), QEVector(0.0f, -3000.0f, 0.0f));
    EXPECT_EQ(b->planks[4].twist, 0.0f);
    Frames({b, twin}, 1);
    EXPECT_LT(b->nodes[4].pos.y, twin->nodes[4].pos.y - 1.0f) << "the push moves the rope down";
    EXPECT_LT(b->nodes[5].pos.y, twin->nodes[5].pos.y - 1.0f);
    EXPECT_EQ(b->planks[4].twist, 0.0f);

    // 100 to the side on plank 2: 0.002 x 100.
    const float z2 = 0.5f * (b->nodes[2].pos.z + b->nodes[3].pos.z);
    b->ApplyForce(QEVector(100.0f, 0.0f, z2), QEVector(0.0f, -10.0f, 0.0f));
    EXPECT_NEAR(b->planks[2].twist, 0.2f, 1e-5f);
    // The end planks hang from the posts.
    b->ApplyForce(QEVector(100.0f, 0.0f, 0.5f * b->nodes[1].pos.z), QEVector(0.0f, -10.0f, 0.0f));
    EXPECT_EQ(b->planks[0].twist, 0.0f);
    Frames(b, 1);
    EXPECT_NEAR(b->planks[2].twist, 0.1f, 1e-5f) << "half kept, a quarter of each neighbour";
    EXPECT_NEAR(b->planks[1].twist, 0.05f, 1e-5f) << "the twist spreads to the neighbours";
    EXPECT_NEAR(b->planks[3].twist, 0.05f, 1e-5f);
    // Before the first node nothing is pushed.
    const float v = Speed(b);
    b->ApplyForce(QEVector(0.0f, 0.0f, -50.0f), QEVector(0.0f, -3000.0f, 0.0f));
    EXPECT_EQ(Speed(b), v);
}

TEST_F(RopeBridgeWorld, FastNodesShakeTheIceOffAndShatterAndRemoveWork) {
    RopeBridge* b = Settled(600.0f);
    CrystalDouble a, c;
    a.host = c.host = b;
    b->AddIceCrystal(&a);
    b->AddIceCrystal(&c);
    b->AddIceCrystal(nullptr);
    ASSERT_EQ(b->IceCrystalCount(), 2);
    RemoveIceMessage remove;
    remove.pCrystal = &a;
    b->Message(&remove);
    EXPECT_EQ(b->IceCrystalCount(), 1);
    b->AddIceCrystal(&a);

    // A rope at rest and a light touch leave the ice on.
    const float mid = b->nodes[5].pos.z;
    b->ApplyForce(QEVector(0.0f, 0.0f, mid), QEVector(0.0f, -0.5f, 0.0f));
    Frames(b, 1);
    EXPECT_EQ(a.shattered + c.shattered, 0) << Speed(b);
    // A landing shakes it off.
    b->ApplyForce(QEVector(0.0f, 0.0f, mid), QEVector(0.0f, -2000.0f, 0.0f));
    Frames(b, 1);
    EXPECT_EQ(a.shattered, 1);
    EXPECT_EQ(c.shattered, 1);
    EXPECT_EQ(b->IceCrystalCount(), 0);

    b->AddIceCrystal(&a);
    Send(b, MSG_SHATTER);
    EXPECT_EQ(a.shattered, 2);
    EXPECT_EQ(b->pIceCrystals, nullptr);
}

TEST_F(RopeBridgeWorld, TheRiderIsCarriedWithItsPlankAndAContactNamesThePlank) {
    RopeBridge* b = Settled(600.0f);
    QECollisionResult contact;
    contact.Init();
    contact.hit = 1;
    contact.info = &b->planks[2].collisionInfo;
    EXPECT_EQ(b->PlankOfContact(&contact), 2);
    QECollisionInfo other;
    contact.info = &other;
    EXPECT_EQ(b->PlankOfContact(&contact), -1);
    EXPECT_EQ(b->PlankOfContact(nullptr), -1);

    b->riddenPlank = 4;
    const Matrix before = *b->planks[4].pModel->GetLocalToWorld();
    const QEVector3 onPlank = QEVector(10.0f, 2.0f, 5.0f);
    QEVector3 rider = ApplyMatrix(onPlank, &before);
    const float startY = rider.y;
    b->ApplyForce(QEVector(0.0f, 0.0f, b->nodes[5].pos.z), QEVector(0.0f, -3000.0f, 0.0f));
    b->RopeStep(30, 1.0f / 30.0f, 0.0f);
    b->BuildPlankMatrices(&rider);
    const QEVector3 expected = ApplyMatrix(onPlank, b->planks[4].pModel->GetLocalToWorld());
    EXPECT_NEAR(rider.x, expected.x, 1e-2f);
    EXPECT_NEAR(rider.y, expected.y, 1e-2f);
    EXPECT_NEAR(rider.z, expected.z, 1e-2f);
    EXPECT_LT(rider.y, startY - 1.0f) << "the plank went down and took the rider";
    EXPECT_EQ(b->carriedHeroPos.y, rider.y);
    // Without a hero on it, the next frame finds no ridden plank.
    Frames(b, 1);
    EXPECT_EQ(b->riddenPlank, -1);
}

TEST_F(RopeBridgeWorld, TheRateFollowsTheCameraAndTheRopeFreezesInTheDistance) {
    RopeBridge* b = Place(400.0f);
    const QEVector3 centre = *b->drawFrame.Translation3();
    struct Case {
        float distance;
        bool bRangCam;
        float heroDistance;
        RopeBridge::Detail detail;
    } cases[] = {
        {700.0f, false, 0.0f, RopeBridge::DETAIL_HIGH},   // within 600 + 200
        {900.0f, false, 0.0f, RopeBridge::DETAIL_LOW},
        {900.0f, true, 500.0f, RopeBridge::DETAIL_HIGH},  // the rang camera, the hero within 400 + 200
        {900.0f, true, 700.0f, RopeBridge::DETAIL_LOW},
        {1650.0f, false, 0.0f, RopeBridge::DETAIL_LOW},
        {1750.0f, false, 0.0f, RopeBridge::DETAIL_NONE},  // beyond 1500 + 200
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b->ChooseDetail(centre + QEVector(c.distance, 0.0f, 0.0f), c.bRangCam,
                                  centre + QEVector(0.0f, 0.0f, c.heroDistance)),
                  c.detail)
            << c.distance << " " << c.bRangCam << " " << c.heroDistance;
    }
    view.cameraMatrix.SetTranslation(centre + QEVector(5000.0f, 0.0f, 0.0f));
    Frames(b, 1);
    const float y = b->nodes[3].pos.y;
    b->ApplyForce(QEVector(0.0f, 0.0f, 190.0f), QEVector(0.0f, -3000.0f, 0.0f));
    Frames(b, 5);
    EXPECT_EQ(b->nodes[3].pos.y, y) << "frozen in its last shape";
    view.cameraMatrix.SetTranslation(centre + QEVector(1000.0f, 0.0f, 0.0f));
    Frames(b, 1);
    EXPECT_NE(b->nodes[3].pos.y, y) << "the cheaper rate runs";
}

TEST_F(RopeBridgeWorld, PlanksCollideOnlyOnceColouredAgainAfterAReset) {
    RopeBridge* b = Place(300.0f);
    for (int j = 0; j < b->plankCount; j++) {
        EXPECT_EQ(b->planks[j].collisionInfo.enabled, 0) << j;
        EXPECT_EQ(b->planks[j].collisionInfo.prop, b);
    }
    Frames(b, 1);
    EXPECT_FALSE(b->bColourPending);
    for (int j = 0; j < b->plankCount; j++) {
        EXPECT_EQ(b->planks[j].collisionInfo.enabled, 1) << j;
    }
    b->Reset();
    EXPECT_TRUE(b->bColourPending);
    // A blocked camera fades the planks; they come back once it clears.
    Send(b, PXPROP_MSG_CAMERA_FADE);
    EXPECT_LT(b->fade, 1.0f);
    EXPECT_TRUE(b->flags & RopeBridge::PROPFLAG_FADING);
    Frames(b, 60);
    EXPECT_EQ(b->fade, 1.0f);
    EXPECT_FALSE(b->flags & RopeBridge::PROPFLAG_FADING);
}

TEST_F(RopeBridgeWorld, OnlyABridgeTypeIsARopeBridgeType) {
    RopeBridge* b = Place(300.0f);
    EXPECT_TRUE(RopeBridge_IsDescriptor(b->pDescriptor));
    EXPECT_FALSE(RopeBridge_IsDescriptor(nullptr));
    QEPropDescriptor other;
    other.Init();
    EXPECT_FALSE(RopeBridge_IsDescriptor(&other));
    other.Deinit();
    RopeBridgeDescriptor gone;
    gone.Init();
    EXPECT_TRUE(RopeBridge_IsDescriptor(&gone));
    gone.Deinit();
    EXPECT_FALSE(RopeBridge_IsDescriptor(&gone));
}

} // namespace
