// The brook's mobile platform, played as the game plays the level: it goes
// back and forth between the ends of its path, level and slowing into each
// end; its slab is a collision item of its own prop that moves with it, so a
// character over it finds it as its floor's prop; a rider that asked to be
// carried (127) keeps its place on the slab; the level going takes it off
// (128).
#include "game/traversal/MobilePlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/collision/QECollision.h"
#include "engine/core/scene/QEDistanceLevelChunk.h"
#include "game/demo/DemoLevel.h"

namespace {

// A rider as a character is one: it answers where it stands (205) and goes
// where the platform puts it (126).
class RiderDouble : public QEProp {
public:
    RiderDouble() {
        pDescriptor = nullptr;
        QEProp::Init();
        chunkIndex = -1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_GET_POS) {
            static_cast<GetPosMsg*>(m)->pPos = GetPosPtr();
        } else if (m->id == MSG_PLATFORM_MOVE) {
            matrix.SetTranslation(*static_cast<PlatformMoveMsg*>(m)->pNewPos);
        }
    }
    Matrix matrix;
    std::vector<int> ids;
};

class DemoBrookPlatformRun : public DemoLevelRun {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override { End(); }

    // The brook is not a start chunk: it streams in beside the meadow.
    bool StartWithTheBrook() { return RunUntilReady() && StreamIn("brook"); }

    static MobilePlatform* FindPlatform() {
        if (!DemoLevel_GetChunk(2)) {
            return nullptr;
        }
        QEProp* head = ((QEDistanceLevelChunk*)DemoLevel_GetChunk(2))->GetDynamicHead();
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (p->pDescriptor && p->pDescriptor->name && !strcmp(p->pDescriptor->name, "prop_platform")) {
                return (MobilePlatform*)p;
            }
        }
        return nullptr;
    }
};

TEST_F(DemoBrookPlatformRun, TheSlabGoesBackAndForthEasingIntoEachEndAndItsCollisionGoesWithIt) {
    ASSERT_TRUE(StartWithTheBrook());
    MobilePlatform* p = FindPlatform();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->pModel, nullptr);
    const float run = p->tripTime;
    EXPECT_NEAR(run, 1000.0f / 200.0f, 1e-3f) << "1000 units at 200 a second";
    EXPECT_FALSE(p->path.bLooped);
    std::vector<float> xs;
    const float start = seconds;
    while (seconds < start + 2.5f * run) {
        Frame();
        const QEVector3 at = p->GetPos();
        xs.push_back(at.x);
        EXPECT_NEAR(at.y, -10.0f, 1e-3f);
        EXPECT_NEAR(at.z, -550.0f, 1e-3f);
        EXPECT_FLOAT_EQ(p->platform.GetPYR().x, 0.0f) << "level: no sway, no tilt";
        EXPECT_FLOAT_EQ(p->platform.GetPYR().z, 0.0f);
    }
    const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
    EXPECT_NEAR(*lo, 1850.0f, 2.0f) << "reaches the near end";
    EXPECT_NEAR(*hi, 2850.0f, 2.0f) << "and the far one";
    // Turning round: the direction changes sign at each end, twice in two
    // and a half runs, and the step shrinks into an end.
    int turns = 0;
    float fastest = 0.0f;
    for (size_t i = 2; i < xs.size(); i++) {
        const float a = xs[i - 1] - xs[i - 2], b = xs[i] - xs[i - 1];
        turns += (a > 0.0f && b < 0.0f) || (a < 0.0f && b > 0.0f);
        fastest = std::max(fastest, std::fabs(b));
    }
    EXPECT_EQ(turns, 2);
    const size_t far = (size_t)(hi - xs.begin());
    ASSERT_GT(far, 0u);
    EXPECT_LT(std::fabs(xs[far] - xs[far - 1]), 0.1f * fastest) << "slow at the far end";

    // The slab where it stands now, as a character's floor finds it.
    const QEVector3 at = p->GetPos();
    QECollisionResult hit;
    hit.Init();
    ASSERT_TRUE(QECollision_RayCollide(at + QEVector(120.0f, 100.0f, 80.0f), at + QEVector(120.0f, -100.0f, 80.0f),
                                       &hit, QECOLLISION_MODE_ALL, 0));
    EXPECT_EQ(hit.GetProp(), p);
    EXPECT_NEAR(hit.pos.y, at.y, 0.5f) << "the slab's top is its origin";
}

TEST_F(DemoBrookPlatformRun, ARiderKeepsItsPlaceOnTheSlabAndIsLetGoWhenTheLevelGoes) {
    ASSERT_TRUE(StartWithTheBrook());
    MobilePlatform* p = FindPlatform();
    ASSERT_NE(p, nullptr);
    RiderDouble rider;
    const QEVector3 offset = QEVector(60.0f, 40.0f, -90.0f);
    rider.matrix.SetTranslation(p->GetPos() + offset);
    PlatformAttachDetachMsg attach;
    attach.Init(MSG_PLATFORM_ATTACH, &rider, nullptr, false);
    p->Message(&attach);
    ASSERT_TRUE(attach.bAccepted);
    const QEVector3 from = rider.GetPos();
    for (int i = 0; i < 60; i++) {
        Frame();
        const QEVector3 d = rider.GetPos() - p->GetPos();
        EXPECT_NEAR(d.x, offset.x, 0.01f);
        EXPECT_NEAR(d.y, offset.y, 0.01f);
        EXPECT_NEAR(d.z, offset.z, 0.01f);
    }
    EXPECT_GT((rider.GetPos() - from).Magnitude(), 200.0f) << "carried a fair way in two seconds";
    EXPECT_EQ(p->platform.GetNumAttached(), 1);
    rider.ids.clear();
    DemoGame_StopLevel();
    EXPECT_EQ(rider.ids, (std::vector<int>{MSG_PLATFORM_DETACH}));
}

} // namespace
