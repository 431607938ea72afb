// MechYard's yard01 chunk as "level=MechYard chunk=yard01" plays it, on the
// pad alone: the hero walks north to the parked mech until its marker
// shows, action boards it, the mech walks, jumps, glides and climbs the
// ramp onto its deck, and stepping off it onto the exit pad in the
// north-west puts the hero back on foot at his last safe position. The replay's states are stored; a picture of the boarded mech.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "game/camera/PXCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/Zu.h"
#include "game/mech/Radizu.h"
#include "support/Golden.h"

namespace {

class DemoMechYardRun : public DemoHeroRun {
protected:
    void SetUp() override {
        savedChunkName = pStartChunkName;
        pStartChunkName = "yard01";
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartChunkName = savedChunkName;
    }
    void Find() {
        ASSERT_TRUE(RunUntilReady());
        std::vector<Radizu*> all = DemoChunkPropsAs<Radizu>("yard01", "Radizu");
        ASSERT_EQ(all.size(), 1u);
        mech = all[0];
    }
    // A frame of the replay: the line of states is added to the trace when
    // it differs from the last one.
    void Step() {
        Frame();
        Zu* zu = DemoZu();
        char line[160];
        std::snprintf(line, sizeof line, "%-6s mech %2d boarded %d near %d hero %2d\n", phase, mech->GetState(),
                      mech->IsBoarded(), mech->bHeroNear, zu ? zu->GetState() : -1);
        trace.Add(frame, line);
        frame++;
    }
    // One frame with the control going down, then one with it up.
    void Tap(int control) {
        pad.prevControls[control] = 0.0f;
        pad.controls[control] = 1.0f;
        Step();
        pad.prevControls[control] = 1.0f;
        pad.controls[control] = 0.0f;
        Step();
        pad.prevControls[control] = 0.0f;
    }
    void Stick(float x, float y) {
        pad.leftStickX = x;
        pad.leftStickY = y;
    }
    // The stick pushed toward a world direction as the player sees it:
    // the mech turns to the camera's move yaw plus the stick's angle, and
    // yaw 0 looks along -Z.
    void SteerToward(float dx, float dz) {
        PXCamera* cam = mech->GetCamera();
        const float camYaw = cam ? cam->GetMoveYaw() : 0.0f;
        // The mech walks along -PXMath_GetDirection(camera move yaw + the stick's angle), as the hero.
        const float a = std::atan2(-dx, dz) - camYaw;
        Stick(-std::sin(a), std::cos(a));
    }
    static float DistXZ(const QEVector3& a, const QEVector3& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    }

    const char* savedChunkName = nullptr;
    Radizu* mech = nullptr;
    const char* phase = "start";
    DemoTrace trace;
    int frame = 0;
};

TEST_F(DemoMechYardRun, TheHeroBoardsTheParkedMechWalksAndJumpsItAndTheExitPadPutsHimBack) {
    Find();
    for (int i = 0; i < 10; i++) {
        Step();
    }
    const QEVector3 parked = mech->GetPos();
    EXPECT_EQ(mech->GetState(), Radizu::STATE_SLEEP);
    EXPECT_FALSE(mech->bHeroNear) << "the hero starts 500 away";

    phase = "walk";
    Stick(0.0f, 1.0f);
    for (int i = 0; i < 120 && !mech->bHeroNear; i++) {
        Step();
    }
    Stick(0.0f, 0.0f);
    ASSERT_TRUE(mech->bHeroNear) << "hero at " << DemoZu()->GetPos().x << " " << DemoZu()->GetPos().z;
    EXPECT_LT(DistXZ(DemoZu()->GetPos(), parked), 200.0f);

    // What the player sees as the marker shows: the parked mech over the
    // hero, standing between its feet.
    Frame(true);
    Golden_ExpectEfbPicture("demo_mechyard_parked.png");
    phase = "board";
    Tap(ZU_ACTION);
    for (int i = 0; i < 90 && !(mech->IsBoarded() && mech->GetState() == Radizu::STATE_IDLE); i++) {
        Step();
    }
    ASSERT_TRUE(mech->IsBoarded());
    EXPECT_EQ(mech->GetState(), Radizu::STATE_IDLE);
    EXPECT_EQ(gb.pHeroInterface, &mech->heroInterface) << "the mech is the hero now";
    EXPECT_FALSE(mech->bHeroNear) << "the marker is gone once boarded";

    phase = "drive";
    const QEVector3 boardedAt = mech->GetPos();
    Stick(0.0f, 1.0f);
    bool bMoved = false;
    for (int i = 0; i < 45; i++) {
        Step();
        bMoved = bMoved || mech->GetState() == Radizu::STATE_MOVE;
    }
    EXPECT_TRUE(bMoved);
    EXPECT_GT(DistXZ(mech->GetPos(), boardedAt), 300.0f) << "walked off";
    Stick(0.0f, 0.0f);
    for (int i = 0; i < 20; i++) {
        Step();
    }
    // The camera the mech's set (1179) puts behind it: back and over the
    // mech's shoulders, looking past it.
    {
        PXCamera* cam = mech->GetCamera();
        ASSERT_NE(cam, nullptr);
        const QEVector3 eye = cam->GetSource();
        EXPECT_GT(DistXZ(eye, mech->GetPos()), 400.0f);
        EXPECT_GT(eye.y - mech->GetPos().y, 150.0f);
    }
    Frame(true);
    Golden_ExpectEfbPicture("demo_mechyard_boarded.png");

    phase = "jump";
    const float ground = mech->GetPos().y;
    float peak = ground;
    bool bJumped = false;
    Tap(ZU_JUMP);
    for (int i = 0; i < 90; i++) {
        Step();
        peak = mech->GetPos().y > peak ? mech->GetPos().y : peak;
        bJumped = bJumped || mech->GetState() == Radizu::STATE_JUMP;
        if (bJumped && mech->GetState() == Radizu::STATE_IDLE) {
            break;
        }
    }
    EXPECT_TRUE(bJumped);
    EXPECT_NEAR(peak - ground, 576.0f, 10.0f) << "the jump's height";
    EXPECT_EQ(mech->GetState(), Radizu::STATE_IDLE) << "landed";

    phase = "glide";
    Tap(ZU_JUMP);
    for (int i = 0; i < 60 && mech->velocity.y > 0.0f; i++) {
        Step();
    }
    // Down again and held: the glide falls no faster than its 330.
    pad.prevControls[ZU_JUMP] = 0.0f;
    pad.controls[ZU_JUMP] = 1.0f;
    Step();
    pad.prevControls[ZU_JUMP] = 1.0f;
    float slowest = 0.0f;
    int glideFrames = 0;
    for (int i = 0; i < 90 && mech->GetState() == Radizu::STATE_FALL; i++) {
        Step();
        if (mech->subMode == Radizu::SUBMODE_GLIDING) {
            glideFrames++;
            slowest = mech->velocity.y < slowest ? mech->velocity.y : slowest;
        }
    }
    pad.controls[ZU_JUMP] = pad.prevControls[ZU_JUMP] = 0.0f;
    EXPECT_GT(glideFrames, 10);
    EXPECT_GE(slowest, -340.0f);
    for (int i = 0; i < 30 && mech->GetState() != Radizu::STATE_IDLE; i++) {
        Step();
    }

    // Up the ramp in the east onto its deck, 200 above the yard.
    phase = "ramp";
    for (int i = 0; i < 150 && DistXZ(mech->GetPos(), QEVector(900.0f, 0.0f, -500.0f)) > 60.0f; i++) {
        SteerToward(900.0f - mech->GetPos().x, -500.0f - mech->GetPos().z);
        Step();
    }
    for (int i = 0; i < 150 && mech->GetPos().z < 700.0f; i++) {
        SteerToward(900.0f - mech->GetPos().x, 700.0f - mech->GetPos().z);
        Step();
    }
    Stick(0.0f, 0.0f);
    for (int i = 0; i < 15; i++) {
        Step();
    }
    EXPECT_GT(mech->GetPos().z, 650.0f);
    EXPECT_NEAR(mech->GetPos().y, 200.0f, 15.0f) << "on the deck";

    phase = "pad";
    const float padX = -900.0f, padZ = 900.0f;
    for (int i = 0; i < 300 && mech->IsBoarded(); i++) {
        const QEVector3 p = mech->GetPos();
        const float dx = padX - p.x, dz = padZ - p.z;
        SteerToward(dx, dz);
        Step();
    }
    Stick(0.0f, 0.0f);
    for (int i = 0; i < 30; i++) {
        Step();
    }
    EXPECT_FALSE(mech->IsBoarded()) << "the pad's FunctionOff";
    EXPECT_EQ(gb.pHeroInterface, (BaseHeroInterface*)DemoZu()->GetInterface()) << "the hero on foot again";
    EXPECT_TRUE(DemoZuOnFloor());
    // Back at the last safe position the walk recorded, a step behind
    // the mech on the pad.
    EXPECT_LT(DistXZ(DemoZu()->GetPos(), DemoZu()->GetLastSafePos().ToVector3()), 1.0f);
    EXPECT_LT(DistXZ(DemoZu()->GetPos(), mech->GetPos()), 250.0f);
    EXPECT_LT(DistXZ(mech->GetPos(), QEVector(padX, 0.0f, padZ)), 250.0f) << "on the pad";
    Golden_ExpectText("demo_mechyard.txt", trace.text, "the replay's states");
}

} // namespace
