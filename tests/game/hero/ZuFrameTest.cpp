// The hero's frame on a placed hero whose states record what they see: the
// order of Zu::Update (the display lift off first and back last, the
// hero's own collision off throughout, the state's update then its
// transition, the camera data after them), the frozen early return, the
// warp shield's timers; the camera data and controls; the message rows of
// the hero's own flags; the pose queries the frame leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/math/QEMatrix.h"
#include "engine/render/effects/QEShockWave.h"
#include "framework/input/PXInput.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCameraMessages.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/ZuRig.h"

namespace {

// Points at the running test's log, because the states are built by the state machine and have no
// way to the fixture. Log writes through it unchecked, so it must be set whenever a FrameState
// runs; SetUp does that before the recording states are installed.
std::vector<std::string>* gLog = nullptr;

void Log(const std::string& s) { gLog->push_back(s); }

// What a state's update sees of the hero.
class FrameState : public ZuState {
public:
    void Enter(QEMessage*) override {}
    void Exit() override {}
    // Notes the height cut to a whole number and the collision switch as they stand inside the
    // state's update. A display lift still on, or the hero's own collision still enabled, would
    // therefore show in the text.
    void Update() override {
        Log("Update y " + std::to_string((int)pZu->GetPos().y) + " own " +
            std::to_string((int)pZu->collisionInfo.enabled));
    }
    void Transition() override { Log("Transition"); }
    void Message(QEMessage* msg) override { Log("Message " + std::to_string(msg->id)); }
};

// Keeps each call in order with its on/off value, so a test can tell off then on from on then off.
std::vector<std::pair<GrindRail*, bool>>* gRail = nullptr;
void RecordRail(GrindRail* rail, bool bOn) { gRail->push_back({rail, bOn}); }

QEVector4 gTrailColour = {};
QEProp* gTrailProp = nullptr;
// Keeps only the latest call. SetUp sets gTrailProp back to null, so null means no trail was
// started in this test.
void RecordTrail(QEProp* trails, QEAnim*, const QEVector4& colour) {
    gTrailProp = trails;
    gTrailColour = colour;
}

bool gWheelOpen = false;
bool WheelOpen() { return gWheelOpen; }

class ZuFrameTest : public ZuWorld {
protected:
    // Each neighbour table is copied before a hook in it is replaced, so TearDown can put the
    // whole table back.
    void SetUp() override {
        ZuWorld::SetUp();
        gLog = &log;
        gRail = &rail;
        savedTraversal = gHeroTraversal;
        savedHud = gHeroHud;
        savedEffects = gHeroEffects;
        gHeroEffects.MeleeTrailsEnable = RecordTrail;
        gTrailProp = nullptr;
        gHeroTraversal.GrindRailSetCollision = RecordRail;
        gWheelOpen = false;
        gHeroHud.BoomerangHudRangSelectionIsEnabled = WheelOpen;
        zu = PlaceZu(ZuType());
        // The hero's own camera is remembered and a recorder takes its place; TearDown gives the
        // first one back before the world goes down.
        placedCamera = zu->pCamera;
        zu->pCamera = &camera;
        // Each row is a copy of the real one with only its Create changed, so whatever else the
        // row says about its state still holds while the state itself just records.
        for (int i = 0; i < Zu::NUM_STATES; i++) {
            rows[i] = Zu::stateCreators[i];
            rows[i].Create = &ZuStateCreator<FrameState>::Create;
        }
        // The machine already runs the states made when the hero was placed, so it is closed down
        // before it is started again on the recording rows.
        zu->stateMachine.Deinit();
        zu->stateMachine.Init(zu, rows, Zu::NUM_STATES);
        zu->stateMachine.Reset(Zu::STATE_IDLE, nullptr);
        gb.gameTime = 10.0f;
        // With the clock at 10 this puts the reference time 210 seconds back, well past the quiet
        // spell that CameraButtons checks at 0.5 seconds.
        gb.cameraButtonTime = -200.0f;
        // Drops what the set-up itself caused, as several tests compare the whole list and not
        // just its end.
        log.clear();
        camera.ids.clear();
    }
    void TearDown() override {
        if (zu) {
            zu->pCamera = placedCamera;
        }
        // The world goes down while the recording hooks are still in place. The tables and the
        // list pointers are reset only afterwards, so a hook called during the teardown still has
        // a list to write to.
        ZuWorld::TearDown();
        gHeroTraversal = savedTraversal;
        gHeroHud = savedHud;
        gHeroEffects = savedEffects;
        gLog = nullptr;
        gRail = nullptr;
    }
    // Asks only whether the message went out, whatever its place or count. Tests that care about
    // order or about extra messages compare camera.ids as a whole.
    bool Sent(int id) const {
        for (int i : camera.ids) {
            if (i == id) {
                return true;
            }
        }
        return false;
    }
    // Every entry is followed by "; ", the last one too, so one entry reads "Message 253; " and an
    // empty log gives an empty string.
    std::string Joined() const {
        std::string s;
        for (const std::string& l : log) {
            s += l + "; ";
        }
        return s;
    }

    Zu* zu = nullptr;
    PXCamera* placedCamera = nullptr;
    RigCamera camera;
    ZuStateCreatorTableEntry rows[Zu::NUM_STATES];
    std::vector<std::string> log;
    std::vector<std::pair<GrindRail*, bool>> rail;
    HeroTraversalNeighbour savedTraversal = {};
    HeroHudNeighbour savedHud = {};
    HeroEffectsNeighbour savedEffects = {};
};

TEST_F(ZuFrameTest, TheUpdateWorksAtTheRealPositionWithoutItsOwnCollision) {
    zu->SetPos(QEVector(0.0f, 100.0f, 0.0f));
    // The frame takes the position from the collision object; no movement
    // step moves it on.
    zu->pCollisionObject->UncheckedTeleport(QEVector(0.0f, 100.0f, 0.0f));
    zu->bMovementEnabled = 0;
    // A shock wave 30 high under the hero keeps its lift at 30.
    QEShockWave_Set(QEVector(0.0f, 100.0f, 0.0f), 0.0f, 100.0f, 30.0f);
    // This height and the raised matrix below belong together: 130 with the 30 taken off is the
    // 100 that the state logs.
    zu->shockWaveHeight = 30.0f;
    zu->pLocalToWorld->Translation3()->y += 30.0f; // between frames: lifted
    zu->Update();
    EXPECT_EQ(Joined(), "Update y 100 own 0; Transition; ") << "the state sees the real position, alone";
    EXPECT_FLOAT_EQ(zu->GetPos().y, 130.0f) << "lifted again for display";
    EXPECT_EQ(zu->collisionInfo.enabled, 1) << "its collision back";
    EXPECT_FLOAT_EQ(zu->frameStartPos.y, 100.0f);
    ASSERT_FALSE(camera.data.empty()) << "the camera data after the state";
    // UpdateCameraInfo adds the shock wave's height by itself, so 130 also shows that it ran while
    // the hero stood at 100. Run after the lift was back, it would give 160.
    EXPECT_FLOAT_EQ(camera.data.back().GetPos().y, 130.0f) << "the target lifted by the shock wave";
    EXPECT_TRUE(zu->flags & 8);
    // The wave is set by a free function and not on the hero, so the test ends it itself.
    QEShockWave_Disable();
}

TEST_F(ZuFrameTest, FrozenTheUpdateStopsButAHeldRailGetsItsCollisionBack) {
    // This prop lives only as long as the test body, while the hero lasts until TearDown. The
    // release in the second half leaves pGrindRail null before the prop is gone.
    QEProp held; // any prop: the record only passes it on
    held.pDescriptor = nullptr;
    held.Init();
    zu->pGrindRail.Set(&held);
    zu->bFunctionOn = 0;
    zu->shockWaveHeight = 20.0f;
    const float y = zu->GetPos().y;
    zu->Update();
    EXPECT_EQ(Joined(), "") << "no state update";
    EXPECT_TRUE(camera.data.empty());
    EXPECT_FLOAT_EQ(zu->GetPos().y, y) << "the display lift put back";
    EXPECT_EQ(zu->collisionInfo.enabled, 1);
    // One call turns the rail off and one turns it on. Without the second, a hero frozen on a rail
    // would leave it with no collision.
    ASSERT_EQ(rail.size(), 2u);
    EXPECT_FALSE(rail[0].second);
    EXPECT_TRUE(rail[1].second) << "the rail's collision on again";

    // Running: off and on again, and a release forgets the rail.
    rail.clear();
    zu->bFunctionOn = 1;
    zu->bReleaseGrindRail = 1;
    zu->Update();
    // Letting go in this frame still gives both calls, so the rail is not left switched off when
    // the hero forgets it.
    ASSERT_EQ(rail.size(), 2u);
    EXPECT_FALSE(rail[0].second);
    EXPECT_TRUE(rail[1].second);
    EXPECT_EQ(zu->pGrindRail.Get(), nullptr);
    EXPECT_EQ(zu->bReleaseGrindRail, 0);
}

TEST_F(ZuFrameTest, TheShieldRechargesByTheFrameTimeOnlyAfterItsDelayUpToTheSegments) {
    const float dt = 1.0f / 30.0f;
    gUpdateTimeDelta = dt;
    zu->shieldEnergy = 1.0f;
    // The delay lasts two frames and the hit time one. The first update uses up the hit time and
    // half the delay; the second ends the delay and already adds its dt, giving 1 + 1/30, about
    // 1.033.
    zu->shieldRechargeDelay = 2.0f * dt;
    zu->shieldHitTime = dt;
    zu->Update();
    EXPECT_FLOAT_EQ(zu->shieldEnergy, 1.0f) << "still waiting";
    EXPECT_FLOAT_EQ(zu->shieldHitTime, 0.0f);
    zu->Update();
    EXPECT_NEAR(zu->shieldEnergy, 1.0f + dt, 1e-5f) << "the delay ran out this frame";
    // One more frame would make about 4.023, so the exact 4.0 shows the cap, and the update after
    // it shows that a full shield stays there.
    zu->shieldEnergy = 3.99f;
    zu->Update();
    EXPECT_EQ(zu->shieldEnergy, 4.0f) << "exactly the segment count";
    zu->Update();
    EXPECT_EQ(zu->shieldEnergy, 4.0f);
}

TEST_F(ZuFrameTest, SlowedAndTheSelectionFlagsLastOneFrame) {
    zu->bSlowed = zu->bRangSelectBlocked = zu->bRangSelectPressed = 1;
    zu->Update();
    EXPECT_EQ(zu->bSlowed + zu->bRangSelectBlocked + zu->bRangSelectPressed, 0);
}

TEST_F(ZuFrameTest, WithoutTheCameraBitNoHeroDataButTheDistanceAnswer) {
    zu->abilities &= ~(u32)ZU_ABILITY_CAMERA_INFO;
    zu->UpdateCameraInfo();
    EXPECT_FALSE(Sent(MSG_CAMERA_HERO_DATA));
    EXPECT_TRUE(Sent(MSG_GC2_FIRST_PERSON_ZOOM_OFF)) << "no held kind has the distance ability";
    camera.ids.clear();
    zu->abilities |= ZU_ABILITY_CAMERA_INFO;
    zu->UpdateCameraInfo();
    // The data list is not cleared between the two calls, so a count of one also confirms that the
    // first call added nothing.
    ASSERT_EQ(camera.data.size(), 1u);
    const HeroDataMessage& d = camera.data[0];
    EXPECT_EQ(d.collideRadius, 40.0f);
    EXPECT_EQ(d.collisionIgnoreMaterials, 0x220u);
    EXPECT_EQ(d.pCollisionInfo, &zu->collisionInfo);
    EXPECT_EQ(d.values[0], 150.0f);
    EXPECT_EQ(d.values[1], 100.0f);
}

TEST_F(ZuFrameTest, UnderWaterIsToldInTheHeroData) {
    // FrameState does nothing on entry, so the flag in the data cannot come from the state's own
    // code.
    zu->stateMachine.Reset(Zu::STATE_UNDER_WATER, nullptr);
    camera.data.clear();
    zu->UpdateCameraInfo();
    ASSERT_EQ(camera.data.size(), 1u);
    EXPECT_EQ(camera.data[0].bFlag, 1);
}

TEST_F(ZuFrameTest, WhileTheWheelIsOpenTheTargetIgnoresTheShockWave) {
    zu->SetPos(QEVector(0.0f, 50.0f, 0.0f));
    zu->shockWaveHeight = 25.0f;
    gWheelOpen = true;
    zu->UpdateCameraInfo();
    gWheelOpen = false;
    zu->UpdateCameraInfo();
    ASSERT_EQ(camera.data.size(), 2u);
    EXPECT_FLOAT_EQ(camera.data[0].GetPos().y, 50.0f);
    // The lift is added to the message only: 50 + 25 is 75, and the hero's position stays at 50.
    EXPECT_FLOAT_EQ(camera.data[1].GetPos().y, 75.0f);
}

TEST_F(ZuFrameTest, CameraButtons) {
    PXInput& in = pad;
    zu->pInput = &in;
    // Sets this frame's and the last frame's value by hand, so (1, 0) is a press, (1, 1) a hold
    // and (0, 1) a release. The ids are cleared first, so that each check sees one call's
    // messages.
    auto frame = [&](float enemy, float prev) {
        in.controls[ZU_ENEMYCAMERA] = enemy;
        in.prevControls[ZU_ENEMYCAMERA] = prev;
        camera.ids.clear();
        zu->CheckCameraButtons();
    };
    // Controls 0 and 1 held or not.
    in.controls[ZU_UP] = 1.0f;
    frame(0.0f, 0.0f);
    EXPECT_EQ(camera.ids, std::vector<int>{MSG_GC2_DELTA_TIME_ADJUST_TRIGGERS});
    in.controls[ZU_UP] = 0.0f;
    frame(0.0f, 0.0f);
    EXPECT_EQ(camera.ids, std::vector<int>{MSG_GC2_DELTA_TIME_ADJUST_OFF2});

    // The lock-on on a press, off once the control is let go.
    frame(1.0f, 0.0f);
    EXPECT_TRUE(Sent(MSG_GC2_LOCK_ON_ENTER));
    EXPECT_EQ(zu->bEnemyCameraOn, 1);
    frame(1.0f, 1.0f);
    EXPECT_FALSE(Sent(MSG_GC2_LOCK_ON_EXIT)) << "held";
    // Held across a state without the camera buttons: neither start nor end.
    zu->abilities &= ~(u32)ZU_ABILITY_CAMERA_BUTTONS;
    frame(0.0f, 1.0f);
    EXPECT_FALSE(Sent(MSG_GC2_LOCK_ON_EXIT));
    EXPECT_EQ(zu->bEnemyCameraOn, 1);
    zu->abilities |= ZU_ABILITY_CAMERA_BUTTONS;
    // Both values are 0 here, so there is no release edge to find. The exit comes from
    // bEnemyCameraOn being still set while the control is up, which is how a release missed
    // without the ability is made good.
    frame(0.0f, 0.0f);
    EXPECT_TRUE(Sent(MSG_GC2_LOCK_ON_EXIT)) << "the release seen once the bit is back";
    EXPECT_EQ(zu->bEnemyCameraOn, 0);

    // Nothing at all while locked, not following, or just after the
    // controls' reference time.
    const struct {
        u8 locked, follow;
        float sinceReference;
    } quiet[] = {{1, 1, 100.0f}, {0, 0, 100.0f}, {0, 1, 0.5f}};
    // Each row breaks just one condition and then sends a fresh press, which would otherwise start
    // the lock-on. The list must be wholly empty, so the delta time message that an idle frame
    // sends is held back too.
    for (const auto& q : quiet) {
        zu->bCameraLocked = q.locked;
        zu->bCameraFollow = q.follow;
        gb.cameraButtonTime = gb.gameTime - q.sinceReference;
        frame(1.0f, 0.0f);
        EXPECT_TRUE(camera.ids.empty()) << (int)q.locked << (int)q.follow << " " << q.sinceReference;
        EXPECT_EQ(zu->bEnemyCameraOn, 0);
    }
}

TEST_F(ZuFrameTest, SetupCameraSendsWallSlideThenDistanceHold) {
    zu->SetupCamera();
    // Comparing whole lists fixes the order and rules out a third message.
    EXPECT_EQ(camera.ids, (std::vector<int>{MSG_GC2_WALL_SLIDE_ON, MSG_GC2_DISTANCE_HOLD_ENABLE}));
}

TEST_F(ZuFrameTest, TheHerosFlagRowsThenTheStateAndTheHero) {
    const struct {
        int id;
        u8 Zu::*field;
        u8 want;
    } rowsOf[] = {
        {253, &Zu::bCameraLocked, 1}, {254, &Zu::bCameraLocked, 0},  {258, &Zu::bMovementEnabled, 0},
        {259, &Zu::bMovementEnabled, 1}, {267, &Zu::bFunctionOn, 0}, {268, &Zu::bFunctionOn, 1},
    };
    // The rows come in pairs on one flag, so the second of each pair starts from the value the
    // first one left and has to change it.
    for (const auto& r : rowsOf) {
        log.clear();
        zu->SimpleMessage(r.id);
        EXPECT_EQ(zu->*r.field, r.want) << r.id;
        EXPECT_EQ(Joined(), "Message " + std::to_string(r.id) + "; ") << "passed on to the state";
    }
    // FunctionOff hides the hero, FunctionOn shows it.
    zu->SimpleMessage(267);
    EXPECT_EQ(zu->bVisible, 0);
    zu->SimpleMessage(268);
    EXPECT_EQ(zu->bVisible, 1);
    // In the vehicle HeroMovementOn leaves movement off.
    zu->bMovementEnabled = 0;
    zu->stateMachine.Reset(Zu::STATE_VEHICLE, nullptr);
    zu->SimpleMessage(259);
    EXPECT_EQ(zu->bMovementEnabled, 0);
}

TEST_F(ZuFrameTest, DrawLeavesTheBodyPositionAndTheModelAsItWas) {
    zu->alpha = 0.5f;
    zu->pModel->colour[3] = 0.8f;
    zu->Draw();
    EXPECT_FLOAT_EQ(zu->pModel->colour[3], 0.8f) << "the model's alpha restored";
    EXPECT_FLOAT_EQ(zu->pModel->colour[0], 1.0f);
    const QEVector3 waist = zu->GetNodePos(Zu::NODE_WAIST);
    EXPECT_FLOAT_EQ(zu->bodyPos.x, waist.x);
    EXPECT_FLOAT_EQ(zu->bodyPos.y, waist.y);
    EXPECT_FLOAT_EQ(zu->bodyPos.w, 1.0f);
    zu->bVisible = 0;
    // The first Draw filled this in, so it is zeroed to show that a hidden hero's Draw does not
    // write it.
    zu->bodyPos = {};
    zu->Draw();
    EXPECT_EQ(zu->bodyPos.y, 0.0f) << "not drawn while hidden";
}

TEST_F(ZuFrameTest, TheMeleeTrailStartsWhiteWithoutAKindsStonesAndOnlyWithTrails) {
    zu->ProcessAnimationEvent(Zu::EVENT_BEGIN_MELEE_TRAIL);
    EXPECT_EQ(gTrailProp, nullptr) << "no trails prop: nothing";
    QEProp trails;
    zu->pMeleeTrails = &trails;
    zu->ProcessAnimationEvent(Zu::EVENT_BEGIN_MELEE_TRAIL);
    // The prop is a local, so the hero must let go of it before the test ends; gTrailProp is only
    // compared as an address.
    zu->pMeleeTrails = nullptr;
    EXPECT_EQ(gTrailProp, &trails);
    EXPECT_EQ(gTrailColour.x + gTrailColour.y + gTrailColour.z + gTrailColour.w, 4.0f) << "white";
}

TEST_F(ZuFrameTest, PoseQueries) {
    zu->SetPos(QEVector(10.0f, 20.0f, 30.0f));
    Matrix head;
    zu->GetHeadNodeMatrix(&head);
    const QEVector3 at = zu->GetNodePos(Zu::NODE_HEAD);
    EXPECT_FLOAT_EQ(head.Translation3()->x, at.x);
    EXPECT_FLOAT_EQ(head.Translation3()->y, at.y);
    EXPECT_FLOAT_EQ(head.Translation3()->w, 1.0f);
    // A reference point the model lacks answers the hero's position.
    const QEVector3 nose = zu->GetRefPos(Zu::REFPT_NOSE);
    EXPECT_FLOAT_EQ(nose.y, 20.0f);
    EXPECT_FLOAT_EQ(zu->GetCollectBroadcastRadius(true), 200.0f) << "the type's";
    zu->stateMachine.Reset(Zu::STATE_VEHICLE, nullptr);
    EXPECT_FLOAT_EQ(zu->GetCollectBroadcastRadius(true), 1200.0f);
}

} // namespace
