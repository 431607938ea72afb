// The first-person state on the air rig: what entering asks of the camera
// and the sight by medium, held kind and platform; the ways out (the
// control released, the floor lost, a screen mask); the infrared display
// following the held kind; and leaving, which gives the camera and the
// model back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/camera/GameCamera2Messages.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/records/RadizuStone.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/ZuAirRig.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/states/ZuFirstPersonState.h"

namespace {

// Records what the first-person state asks of the camera and the HUD, so that a test can compare
// the requests after Enter, Frame or Exit. SetUp points two HUD hooks at the log in the fixture
// and puts the fixture's own screen mask in the global's place; TearDown puts the saved ones back
// before the rig goes down. Each test then runs a local ZuFirstPersonState on a rig hero whose
// camera is the recording one. The hero must have its camera, medium and held kind before Enter,
// since the enter message and the idle are chosen there.
struct HudLog {
    std::vector<bool> sight;
    std::vector<bool> infrared;
};
// The hook lambdas capture nothing, so they reach the running test's log through this pointer. It
// is null outside a test.
HudLog* gHud = nullptr;

// The camera keeps the enter messages it gets.
class FirstPersonCamera : public RigCamera {
public:
    // The id is tested before the cast because static_cast checks nothing itself. The message is
    // copied, so its fields can be read after the sender is done with it.
    void Message(QEMessage* m) override {
        RigCamera::Message(m);
        if (m->id == MSG_GC2_FIRST_PERSON_ENTER) {
            enters.push_back(*static_cast<FirstPersonEnterMessage*>(m));
        }
    }
    std::vector<FirstPersonEnterMessage> enters;
};

class ZuFirstPersonWorld : public ZuAirWorld {
protected:
    void SetUp() override {
        std::string script = "mesh hero\nskeleton hero\n";
        // One clip for each medium's idle. Their contents are the same, so the tests tell them
        // apart by animation number.
        for (const char* clip : {"relaxIdle", "Fall", "SwimIdle", "SurfaceSwimIdle"}) {
            script += std::string("anim ") + clip + "\n0-1\ncycle loop\n";
        }
        AddFile("zufp.bad.bni", CompileIniText(script));
        ZuAirWorld::SetUp();
        // The name here is the stem of the file added above, so the two must be changed together.
        heroType = ZuType("BadFile = zufp\n");
        // The whole table is kept, not just the two hooks replaced below, so one assignment in
        // TearDown restores it.
        savedHud = gHudServices;
        gHud = &hud;
        gHudServices.BoomerangHudEnableSight = [](bool bOn) { gHud->sight.push_back(bOn); };
        gHudServices.BoomerangHudEnableInfrarangDisplay = [](bool bOn) { gHud->infrared.push_back(bOn); };
        savedMask = gb.pScreenMask;
        gb.pScreenMask = &mask;
    }
    void TearDown() override {
        gb.pScreenMask = savedMask;
        // The hooks go back before gHud is cleared; the other way round, a hook could run with no
        // log behind it.
        gHudServices = savedHud;
        gHud = nullptr;
        ZuAirWorld::TearDown();
    }
    // A hero standing in first person with the control held, on the
    // first-person camera.
    Zu* Looking(ZuFirstPersonState* s, int medium = Zu::MEDIUM_LAND) {
        Zu* z = Hero();
        z->pCamera = &fpCamera;
        z->SetMedium((u32)medium);
        Hold(ZU_FIRSTPERSON);
        s->Init(z);
        s->Enter(nullptr);
        return z;
    }
    // The held kind's stones: one ability at its level (0: none).
    void HoldKind(Zu* z, u32 ability, int level) {
        // The ability bit and its level share one word: ability 0x1000 at level 3 gives 0x1003.
        // Level 0 drops the ability bit too, so the kind has no ability at all.
        stone.flags = level ? ability | (u32)level : 0;
        stones.pBasicAbility = &stone;
        // The collection works out its abilities from the stone here, so this has to run again
        // whenever the flags change.
        stones.CalculateCurrentAbilities();
        kind.collection = &stones;
        HandsReady(z);
        hands[0].pDescriptor = &kind;
    }
    // Counts on the recording camera, not on the rig's own, since Looking gives the hero this one.
    // Each match adds 1.
    int Saw(int id) const {
        int n = 0;
        for (int i : fpCamera.ids) {
            n += i == id;
        }
        return n;
    }

    FirstPersonCamera fpCamera;
    HudLog hud;
    HudServices savedHud = {};
    ScreenMask mask;
    ScreenMask* savedMask = nullptr;
    // The stone, the collection and the kind are linked by plain pointers, and the hero's hand
    // points at the kind, so they are members that outlive the call to HoldKind.
    RadizuStoneAbility stone = {};
    RadizuStoneCollection stones = {};
    BoomerangDescriptor kind;
};

TEST_F(ZuFirstPersonWorld, EnteringPlaysTheMediumsIdleAndHidesTheHero) {
    struct Case {
        const char* what;
        int medium;
        int anim;
        // Whether the hero may still select a rang after entering: yes on land and in the air, no
        // in either kind of water.
        bool bSelectionKept;
    } cases[] = {
        {"land", Zu::MEDIUM_LAND, 1, true},
        {"under water", Zu::MEDIUM_UNDER_WATER, 24, false},
        {"on the surface", Zu::MEDIUM_WATER_SURFACE, 22, false},
        {"in the air", Zu::MEDIUM_AIR, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hud = HudLog();
        // Both camera logs are emptied for each row, so the counts of 1 below speak for this entry
        // alone.
        fpCamera.ids.clear();
        fpCamera.enters.clear();
        ZuFirstPersonState s;
        Zu* z = Looking(&s, c.medium);
        EXPECT_TRUE(z->IsCurrentAnim(c.anim, Zu::ANIM_SCRIPT_WHOLE_BODY));
        EXPECT_EQ((z->abilities & ZU_ABILITY_RANG_SELECT) != 0, c.bSelectionKept);
        EXPECT_FLOAT_EQ(z->gravity, 0.0f);
        EXPECT_FALSE(z->bVisible) << "the model is hidden";
        ASSERT_EQ(fpCamera.enters.size(), 1u);
        EXPECT_FLOAT_EQ(fpCamera.enters[0].eyeHeight, 80.0f);
        EXPECT_TRUE(fpCamera.enters[0].bLookAtLockOnTarget);
        EXPECT_EQ(Saw(MSG_GC2_CONTROL_AXIS_Y_ON), 1);
        EXPECT_EQ(hud.sight, std::vector<bool>{true});
        s.Exit();
        EXPECT_TRUE(z->bVisible);
        EXPECT_EQ(Saw(MSG_GC2_FIRST_PERSON_EXIT), 1);
        EXPECT_EQ(Saw(MSG_GC2_FORCE_BEHIND), 1);
        // Comparing the whole list also proves the order and that there were no extra calls: on
        // once at Enter, off once at Exit.
        EXPECT_EQ(hud.sight, (std::vector<bool>{true, false}));
        // The list must hold something before back() is read. Only the last call counts, since the
        // display may have been set on entry as well.
        ASSERT_FALSE(hud.infrared.empty());
        EXPECT_FALSE(hud.infrared.back());
    }
}

TEST_F(ZuFirstPersonWorld, TheZoomLimitFollowsTheHeldKindsZoomLevel) {
    // Ability 0x1000 is the zoom here and the flight distance elsewhere:
    // one stone gives both.
    struct Case {
        int level;
        // The limit grows by a third of 2.75 per level: level 1 gives about 0.917, level 3 the
        // full 2.75, and no stone gives 0.
        float limit;
    } cases[] = {{0, 0.0f}, {1, 2.75f / 3.0f}, {3, 2.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        fpCamera.enters.clear();
        Zu* z = Hero();
        // The kind must be in hand before Enter, because the limit travels in the enter message.
        // That is why Looking, which enters at once, is not used here.
        HoldKind(z, RANG_DISTANCE, c.level);
        z->pCamera = &fpCamera;
        ZuFirstPersonState s;
        s.Init(z);
        s.Enter(nullptr);
        ASSERT_EQ(fpCamera.enters.size(), 1u);
        EXPECT_FLOAT_EQ(fpCamera.enters[0].zoomLimit, c.limit);
        EXPECT_TRUE(fpCamera.enters[0].bPushEyeOut) << "off a vehicle the eye is tested";
        s.Exit();
    }
}

TEST_F(ZuFirstPersonWorld, OnAVehicleTheEyeIsNotPushedOut) {
    BodyRecorder vehicle;
    // This mask is what makes the platform count as a vehicle.
    vehicle.desc.searchMask = PROP_Vehicle;
    Zu* z = Hero();
    z->pPlatform.Set(&vehicle);
    // Confirms that the platform took hold; otherwise a failure below could be blamed on the
    // state.
    ASSERT_EQ(z->pPlatform.Get(), &vehicle);
    z->pCamera = &fpCamera;
    ZuFirstPersonState s;
    s.Init(z);
    s.Enter(nullptr);
    ASSERT_EQ(fpCamera.enters.size(), 1u);
    EXPECT_FALSE(fpCamera.enters[0].bPushEyeOut);
    s.Exit();
    // The vehicle is a local of this test, so the hero must let go of it before the test ends.
    z->pPlatform.Clear();
}

TEST_F(ZuFirstPersonWorld, TheWaysOut) {
    struct Case {
        const char* what;
        int medium;
        bool bRelease, bFloor;
        int mask;
        int state;   // entered (-1: still looking)
        int message; // it was entered with
    } cases[] = {
        {"held on land: stays", Zu::MEDIUM_LAND, false, true, ScreenMask::NONE, -1, 0},
        {"released on land: Idle", Zu::MEDIUM_LAND, true, true, ScreenMask::NONE, Zu::STATE_IDLE, 0},
        {"released under water: UnderWater with 413", Zu::MEDIUM_UNDER_WATER, true, false, ScreenMask::NONE,
         Zu::STATE_UNDER_WATER, ZUSTATE_MSG_UNDER_WATER_IDLE},
        {"held under water without a floor: stays", Zu::MEDIUM_UNDER_WATER, false, false, ScreenMask::NONE, -1, 0},
        {"the floor lost on land: Idle", Zu::MEDIUM_LAND, false, false, ScreenMask::NONE, Zu::STATE_IDLE, 0},
        {"a fade closing: Idle", Zu::MEDIUM_LAND, false, true, ScreenMask::CLOSING, Zu::STATE_IDLE, 0},
        {"an iris opening: Idle", Zu::MEDIUM_LAND, false, true, ScreenMask::OPENING, Zu::STATE_IDLE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZuFirstPersonState s;
        Zu* z = Looking(&s, c.medium);
        // The state under test is not the machine's own object, so the machine is told that it is
        // in first person. The rows that stay rely on this number not changing.
        z->stateMachine.Reset(Zu::STATE_FIRST_PERSON, nullptr);
        if (!c.bFloor) {
            // Takes the floor away after Enter. On land that ends the look, while under water the
            // hero needs no floor.
            z->pCollisionObject->floor.count = 0;
        }
        if (c.bRelease) {
            Release(ZU_FIRSTPERSON);
        }
        mask.state = c.mask;
        Frame(z, &s);
        // The mask is put back at once, so that the next row enters with a clear screen.
        mask.state = ScreenMask::NONE;
        if (c.state < 0) {
            EXPECT_EQ(z->GetState(), Zu::STATE_FIRST_PERSON);
            EXPECT_FALSE(s.bExit);
        } else {
            EXPECT_EQ(z->GetState(), c.state);
            EXPECT_EQ(EnteredWith(z, c.state), c.message);
        }
        Release(ZU_FIRSTPERSON);
    }
}

TEST_F(ZuFirstPersonWorld, TheHeroTurnsWithTheCameraAndTheInfraredFollowsTheKind) {
    ZuFirstPersonState s;
    Zu* z = Looking(&s);
    // The kind is given after Enter, so the infrared display can only come on through the frame
    // below.
    HoldKind(z, RANG_ULTRA, 1);
    fpCamera.Look(V(3000, 100, 300), V(3300, 100, 300)); // looking along +X
    // A moving start makes the zero speed below mean something.
    z->velocity = V(300, 0, 0);
    Frame(z, &s);
    EXPECT_NEAR(z->GetYaw(), fpCamera.GetYaw(), 1e-3f);
    EXPECT_NEAR(z->velocity.Magnitude(), 0.0f, 1e-3f) << "standing still";
    ASSERT_FALSE(hud.infrared.empty());
    EXPECT_TRUE(hud.infrared.back());
    // Switching to a kind without infrared while aiming turns it off.
    stone.flags = 0;
    // The abilities are worked out again from the emptied stone before the next frame looks at
    // them.
    stones.CalculateCurrentAbilities();
    Frame(z, &s);
    EXPECT_FALSE(hud.infrared.back());
    s.Exit();
}

} // namespace
