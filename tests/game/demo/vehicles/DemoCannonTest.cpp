// MechYard's cannon chunk as "level=MechYard chunk=cannon" plays it: the
// hero mans the twin cannon beside its checkpoint, looks through its sight,
// taps "throw" through the three charge levels, holds the beams on the
// target far to the north, and the cannon's meter falls under the target's
// knocks. A picture through the sight.
#include <gtest/gtest.h>

#include <vector>

#include "DemoLevelRun.h"
#include "game/demo/DemoCannonTarget.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/cannon/MortarCannon.h"
#include "support/Golden.h"

namespace {

class DemoCannonRun : public DemoHeroRun {
protected:
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = "cannon";
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartChunkName = savedChunkName;
    }
    template <class T> T* One(const char* type) {
        std::vector<T*> all = DemoChunkPropsAs<T>("cannon", type);
        return all.size() == 1 ? all[0] : nullptr;
    }
    void Find() {
        ASSERT_TRUE(RunUntilReady());
        cannon = One<MortarCannon>("MortarCannon");
        target = One<DemoCannonTarget>("DemoCannonTarget");
        ASSERT_NE(cannon, nullptr);
        ASSERT_NE(target, nullptr);
    }
    // A frame with "throw" down or up.
    void Throw(bool bDown) {
        pad.prevControls[ZU_THROW] = pad.controls[ZU_THROW];
        pad.controls[ZU_THROW] = bDown ? 1.0f : 0.0f;
        Frame();
    }

    const char* savedChunkName = nullptr;
    MortarCannon* cannon = nullptr;
    DemoCannonTarget* target = nullptr;
};

TEST_F(DemoCannonRun, TheHeroMansTheCannonChargesItsBeamsHitsTheTargetAndIsKnocked) {
    Find();
    EXPECT_GE(cannon->lasers.guns[0].muzzle, 0) << "R_GunLeft";
    EXPECT_GE(cannon->lasers.guns[1].muzzle, 0) << "R_GunRight";
    EXPECT_GE(cannon->cameraRefPoint, 0) << "r_camera";
    EXPECT_GE(cannon->GetDescriptor()->baseSubObject, 0) << "m_base";
    EXPECT_GE(cannon->rotateGunsNode, 0) << "z_RotateGuns";
    EXPECT_GE(cannon->firePoints[0].node, 0) << "z_GunLeft";
    EXPECT_GE(cannon->firePoints[1].node, 0) << "z_GunRight";
    EXPECT_NE(cannon->GetDescriptor()->pFireAnim, nullptr);
    EXPECT_NE(cannon->lasers.pBeams, nullptr) << "the beam prop made by name";
    for (int i = 0; i < 10; i++) {
        Frame();
    }
    ASSERT_TRUE(cannon->trigger.IsInside()) << "the hero starts inside the sphere";
    Press(ZU_ACTION);
    for (int i = 0; i < 30 && cannon->GetState() != MortarCannon::STATE_ATTACHED; i++) {
        Frame();
    }
    ASSERT_TRUE(cannon->IsManned());
    EXPECT_TRUE(cannon->bInFirstPerson);
    EXPECT_EQ(cannon->GetHealth(), 5);
    // Taps two frames apart (30 Hz) reach level 3 at the fifth.
    int best = 0;
    for (int tap = 0; tap < 5; tap++) {
        Throw(true);
        Throw(false);
        best = cannon->lasers.powerState > best ? cannon->lasers.powerState : best;
    }
    EXPECT_EQ(best, 3);
    // Held on the target for seven seconds: a hit a second, two knocks.
    for (int i = 0; i < 7 * 30; i++) {
        Throw(true);
    }
    EXPECT_GE(target->hits, 5);
    // Every knock comes 3 s after the last, past the cannon's 2 s, and all
    // while manned.
    EXPECT_GE(target->knocksSent, 2);
    EXPECT_EQ(cannon->GetHealth(), 5 - target->knocksSent) << "the meter falls under the knocks";
    EXPECT_EQ(cannon->lasers.pBeams->GetLiveCount(), 2);
    Frame(true);
    Golden_ExpectEfbPicture("demo_cannon_sight.png");
}

} // namespace
