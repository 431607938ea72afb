/*
 * Exercises a mech from the outside: a test builds a type from ini text, places an instance in the
 * fixture's room, writes stick and button values into the shared pad, steps Update and reads back
 * state, position and timers. One Update stands for a thirtieth of a second, so frame counts below
 * are times multiplied by 30. Tests that need a ridden mech set bBoarded by hand and force
 * STATE_IDLE, which skips the boarding step and needs no driver. The frame step, time scale and
 * hero pointer are globals which the fixture saves and restores, while game time moves only where
 * a test advances it.
 */
#include <math.h>

#include "engine/render/effects/QEShockWave.h"
#include "framework/PXMath.h"
#include "game/mech/RadizuWorld.h"

namespace {

// A hero on foot as gb hands it out, with the states that bar boarding.
class FootHero : public BaseHeroInterface {
public:
    // The default 0 counts as on foot; 1 is the value the mech's own hero interface gives.
    int GetHeroType() override { return type; }
    QEProp* GetProp() override { return nullptr; }
    void Message(QEMessage*) override {}
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return bDieing; }
    bool IsWarping() override { return bWarping; }
    bool IsSpawning() override { return bSpawning; }
    bool IsRespawning() override { return bRespawning; }
    int type = 0;
    bool bDieing = false, bWarping = false, bSpawning = false, bRespawning = false;
};

} // namespace

TEST_F(RadizuWorld, APlacedPlainMechSleepsWithItsNodesAbsent) {
    Radizu* m = Place(Type());
    EXPECT_EQ(m->GetState(), Radizu::STATE_SLEEP);
    // The type's text is a bare section header, and -1 is the index of a node that was not found.
    EXPECT_EQ(m->waistNode, -1);
    EXPECT_EQ(m->punchPivotNode, -1);
    EXPECT_EQ(m->health, 1.0f);
    EXPECT_FALSE(m->IsBoarded());
    // Without a seat point the driver would sit at the mech's position.
    const QEVector3 seat = m->GetSeatPos();
    EXPECT_EQ(seat.x, m->GetPos().x);
    EXPECT_EQ(seat.z, m->GetPos().z);
    // Parked frames on the floor keep it asleep where it was placed.
    for (int i = 0; i < 10; i++) {
        m->Update();
    }
    EXPECT_EQ(m->GetState(), Radizu::STATE_SLEEP);
    EXPECT_NEAR(m->GetPos().z, -200.0f, 1.0f);
}

TEST_F(RadizuWorld, TheGearFollowsTheStickWithItsHysteresis) {
    Radizu* m = Place(Type());
    struct Case {
        float stick, hysteresis;
        int gear;
    };
    // The limits 0.33 and 0.95 belong to the lower gear, so 0.33 is gear 1 and 0.3301 is gear 2.
    // Hysteresis makes shifting up harder: with 0.005 the step from 1 to 2 needs more than 0.335,
    // so 0.3301 stays in gear 1, and 0.004 does not leave gear 0.
    const Case cases[] = {{0.0f, 0.0f, 0},   {0.33f, 0.0f, 1},   {0.3301f, 0.0f, 2}, {0.3301f, 0.005f, 1},
                          {0.6f, 0.0f, 2},   {0.95f, 0.0f, 3},   {0.96f, 0.0f, 4},   {0.004f, 0.005f, 0},
                          {1.5f, 0.0f, 4}};
    for (const Case& c : cases) {
        // With x at zero the magnitude is the stick value itself, except that Stick caps it at 1,
        // as for 1.5.
        Stick(0.0f, c.stick);
        EXPECT_EQ(m->GetMoveState(c.hysteresis), c.gear) << c.stick << " " << c.hysteresis;
    }
}

TEST_F(RadizuWorld, AJumpTakesOffAt1763AndFromTheSurfaceAtFourFifthsOfIt) {
    RadizuDescriptor* d = Type();
    EXPECT_NEAR(Radizu_JumpSpeed(d, false), 1763.63f, 0.05f);
    // Four fifths of the speed gives 0.64 of the height, about 369 instead of 576.
    EXPECT_NEAR(Radizu_JumpSpeed(d, true), 0.8f * 1763.63f, 0.05f);
    // Under gravity 2700 it peaks about 576 up.
    const float v = Radizu_JumpSpeed(d, false);
    // Height is v * v / (2 * g): 1763.63 squared is about 3110400, and divided by 5400 that gives
    // 576.
    EXPECT_NEAR(v * v / (2.0f * 2700.0f), 576.0f, 0.5f);
}

TEST_F(RadizuWorld, TheHeroInterfaceAnswersForTheMech) {
    Radizu* m = Place(Type());
    RadizuHeroInterface* h = m->GetHeroInterface();
    m->health = 0.756f;
    EXPECT_EQ(h->GetHeroType(), 1);
    EXPECT_EQ(h->GetProp(), m);
    EXPECT_EQ(h->GetMaxHealth(), 100);
    // Health is a fraction of 1 and the answer is cut, not rounded: 75.6 becomes 75.
    EXPECT_EQ(h->GetCurrentHealth(), 75);
    EXPECT_EQ(h->GetCollideRadius(), 80.0f);
    EXPECT_EQ(h->GetCollisionIgnoreMaterials(), 0x220u);
    EXPECT_EQ(h->GetExclamationYOffset(), 260.0f);
    EXPECT_EQ(h->GetCollectHeight(), 50.0f);
    EXPECT_TRUE(h->IsInputActive());
    EXPECT_FALSE(h->IsSpawning());
    EXPECT_FALSE(h->IsWarping());
    const QEVector3 c = h->GetCollideCentre();
    EXPECT_NEAR(c.y - m->GetPos().y, 100.0f, 0.01f);
    // The spheres touch up to the sum of their radii, 80 + 30 = 110, so the two checks sit 0.1 on
    // either side of it.
    EXPECT_TRUE(h->CollidingWithSphere(c + QEVector(109.9f, 0.0f, 0.0f), 30.0f));
    EXPECT_FALSE(h->CollidingWithSphere(c + QEVector(110.1f, 0.0f, 0.0f), 30.0f));
    // Dying in Finish, Death and Respawn; invincible outside the ridden states.
    const int dying[] = {Radizu::STATE_FINISH, Radizu::STATE_DEATH, Radizu::STATE_RESPAWN};
    for (int s : dying) {
        // Written straight into the state machine, without SetState or an Update, so the answers
        // depend on the state number alone.
        m->stateMachine.current = s;
        EXPECT_TRUE(h->IsDieing()) << s;
        EXPECT_TRUE(h->IsInvincible()) << s;
    }
    m->stateMachine.current = Radizu::STATE_IDLE;
    EXPECT_FALSE(h->IsDieing());
    EXPECT_FALSE(h->IsInvincible());
    m->stateMachine.current = Radizu::STATE_FIRST_PERSON;
    EXPECT_TRUE(h->IsInFirstPerson());
}

TEST_F(RadizuWorld, OnlyAHeroOnFootThatIsNotDyingWarpingOrSpawningMayBoard) {
    Radizu* m = Place(Type());
    FootHero hero;
    // The fixture's SetUp cleared the hero pointer, so this also shows that a null hero is
    // refused.
    EXPECT_FALSE(m->CanZuEnterRadizu()); // no hero at all
    gb.pHeroInterface = &hero;
    EXPECT_TRUE(m->CanZuEnterRadizu());
    // Pointers to members let one loop raise the flags one at a time.
    bool FootHero::*bars[] = {&FootHero::bDieing, &FootHero::bWarping, &FootHero::bSpawning, &FootHero::bRespawning};
    for (bool FootHero::*bar : bars) {
        hero.*bar = true;
        EXPECT_FALSE(m->CanZuEnterRadizu());
        // Lowered again so that the next refusal, and the one for the hero's type after the loop,
        // can have only its own cause.
        hero.*bar = false;
    }
    hero.type = 1; // already riding a mech
    EXPECT_FALSE(m->CanZuEnterRadizu());
}

TEST_F(RadizuWorld, ActionWithoutTheHeroNearDoesNotBoard) {
    Radizu* m = Place(Type());
    FootHero hero;
    gb.pHeroInterface = &hero;
    InputController controller;
    controller.input = &pad;
    // Press first moves the old value into prevControls, so one call with true on a released
    // button is a fresh press and a second call makes it held.
    Press(ZU_ACTION, true);
    EXPECT_FALSE(m->HandleInputMessage(&controller));
    EXPECT_EQ(m->GetState(), Radizu::STATE_SLEEP);
}

TEST_F(RadizuWorld, ABoardedMechRunsAtFullSpeedAndPullsSlowMotionBack) {
    Radizu* m = Place(Type());
    m->bBoarded = true; // ridden without a driver, as in the two-player battle
    m->SetState(Radizu::STATE_IDLE, true);
    gb.timeScale[0] = 0.2f;
    // The step is 0.2 / 30, about 0.0067 s, yet the mech's own clock must advance by the full 1 /
    // 30. Update therefore has to swap the global step while it runs and put it back for whatever
    // is updated next.
    gUpdateTimeDelta = gb.savedFrameTime * 0.2f; // the scaled step play hands out
    const float before = m->runningTime;
    m->Update();
    EXPECT_NEAR(m->runningTime - before, 1.0f / 30.0f, 1e-6f);
    EXPECT_NEAR(gUpdateTimeDelta, gb.savedFrameTime * 0.2f, 1e-9f); // restored
    EXPECT_GT(gb.timeScale[0], 0.2f);
    // About 6.7 s of frames, time for the scale to climb from 0.2 and land on exactly 1.
    for (int i = 0; i < 200; i++) {
        m->Update();
    }
    EXPECT_EQ(gb.timeScale[0], 1.0f); // snapped within 0.0001
    // Cleared so that the fixture's Deinit gets a mech that is no longer ridden.
    m->bBoarded = false;
}

TEST_F(RadizuWorld, ABoardedMechWalksJumpsAndLandsOnTheFloor) {
    Radizu* m = Place(Type());
    m->bBoarded = true;
    m->SetState(Radizu::STATE_IDLE, true);
    // A few frames to settle on the floor, since the walking and jumping below must start from
    // idle.
    for (int i = 0; i < 5; i++) {
        m->Update();
    }
    ASSERT_EQ(m->GetState(), Radizu::STATE_IDLE);
    Stick(0.0f, 1.0f);
    m->Update();
    EXPECT_EQ(m->GetState(), Radizu::STATE_MOVE);
    const float z0 = m->GetPos().z;
    for (int i = 0; i < 10; i++) {
        m->Update();
    }
    EXPECT_EQ(m->gear, 4);
    // Only that it moved matters here; the direction has a test of its own.
    EXPECT_NE(m->GetPos().z, z0);
    Stick(0.0f, 0.0f);
    m->Update();
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
    Press(ZU_JUMP, true);
    m->Update();
    EXPECT_EQ(m->GetState(), Radizu::STATE_JUMP);
    Press(ZU_JUMP, true); // held: no second press
    float top = 0.0f;
    int frames = 0;
    // The flight lasts about 2 * 1763.63 / 2700 = 1.3 s, or 39 frames; the cap of 120 only keeps a
    // mech that never lands from hanging the test. The button is let go after the first pass and
    // not pressed again, so no glide starts.
    while (m->GetState() != Radizu::STATE_IDLE && frames++ < 120) {
        m->Update();
        top = fmaxf(top, m->GetPos().y);
        Press(ZU_JUMP, false);
    }
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
    // The margin is wide because frames are coarse: simple stepping can miss the exact peak by
    // half a frame of takeoff speed, 1763.63 / 60, or about 29.
    EXPECT_NEAR(top, 576.0f, 40.0f);
    m->bBoarded = false;
}

// The stick's direction is the hero's (the camera's move yaw plus the
// stick's angle, reversed, as Zu::GetJoyDir takes it), and the mech turns its
// body to face where it walks.
TEST_F(RadizuWorld, ABoardedMechWalksWhereTheStickPointsAndFacesThatWay) {
    const struct {
        float x, y;
    } sticks[] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}, {0.7f, -0.7f}};
    for (const auto& s : sticks) {
        SCOPED_TRACE(testing::Message() << "stick " << s.x << " " << s.y);
        // A new mech for each direction, 900 from the wall at x = 300 and 400 from the nearest
        // floor edge, which leaves room to walk any of the ways listed.
        Radizu* m = Place(Type(), "pos = -600 0 0\n");
        m->bBoarded = true;
        m->SetState(Radizu::STATE_IDLE, true);
        for (int i = 0; i < 5; i++) {
            m->Update();
        }
        // Stick up gives angle 0 and stick right gives minus a quarter turn, each then reversed.
        // The camera's yaw is left out, so the formula holds only while that yaw is zero.
        const QEVector3 want = -PXMath_GetDirection(atan2f(-s.x, s.y));
        Stick(s.x, s.y);
        const QEVector3 p0 = m->GetPos();
        for (int i = 0; i < 40; i++) {
            m->Update();
        }
        QEVector3 moved = m->GetPos() - p0;
        moved.y = 0.0f;
        // Dot without an argument is the squared length, hence 100 squared. Stopping here also
        // keeps the normalising below from dividing by zero.
        ASSERT_GT(moved.Dot(), 100.0f * 100.0f);
        moved = moved * (1.0f / sqrtf(moved.Dot()));
        // A cosine of 0.98 allows about 11 degrees of error.
        EXPECT_GT(moved.Dot(want), 0.98f);
        const QEVector3 facing = PXMath_GetDirection(m->pLocalToWorld);
        EXPECT_GT(facing.Dot(want), 0.98f);
        Stick(0.0f, 0.0f);
        m->bBoarded = false;
    }
}

TEST_F(RadizuWorld, AParkedMechFadesOutAndBackAtItsPlacementWhenItMustVanish) {
    // Each row: where it stands and the surface flags it stands on.
    struct Case {
        const char* why;
        float x;
        u32 floorFlags;
    };
    // The floor ends at x = 1000, so the last row stands 500 beyond it.
    const Case cases[] = {
        {"lava", 0.0f, 0x100},
        {"the vanish flag", 0.0f, 0x2000000},
        {"1.5 s without a floor", 1500.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        char placement[64];
        snprintf(placement, sizeof(placement), "pos = %g 0 -200\n", c.x);
        Radizu* m = Place(Type(), placement);
        m->flags |= PROPFLAG_UPDATING;
        int frames = 0;
        while (m->GetState() == Radizu::STATE_SLEEP && frames++ < 60) {
            if (c.floorFlags && m->collision.floor.count > 0) {
                // Added before each Update, because the mech has no floor result until its first
                // one. The first pass finds the floor, the second raises the flag and the mech
                // reacts, which is why two frames are allowed below.
                m->collision.floor.results[m->collision.floor.count - 1].collisionFlags |= c.floorFlags;
            }
            m->Update();
        }
        ASSERT_EQ(m->GetState(), Radizu::STATE_DISAPPEAR);
        // At once on the floor's flags (its first frame finds the floor);
        // after 1.5 s at 30 frames a second without one.
        if (c.floorFlags) {
            EXPECT_LE(frames, 2);
        } else {
            EXPECT_NEAR(frames, 45, 1);
        }
        // Out over 0.6 s, back at the placement, in over 1.2 s.
        for (int i = 0; i < 9; i++) {
            m->Update();
        }
        // Nine frames are 0.3 s, half of the fade: 1 - sin(45 degrees) is about 0.29, where a
        // linear fade would be at 0.5.
        EXPECT_NEAR(m->fade, 1.0f - sinf(0.5f * 3.14159265f * 0.3f / 0.6f), 0.02f);
        while (m->GetState() == Radizu::STATE_DISAPPEAR) {
            m->Update();
        }
        EXPECT_EQ(m->GetState(), Radizu::STATE_APPEAR);
        EXPECT_NEAR(m->GetPos().x, c.x, 1.0f);
        EXPECT_NEAR(m->GetPos().z, -200.0f, 1.0f);
        EXPECT_EQ(m->fade, 0.0f);
        // 1.2 s is 36 frames; one more covers rounding in the summed time.
        for (int i = 0; i < 37; i++) {
            m->Update();
        }
        EXPECT_EQ(m->GetState(), Radizu::STATE_SLEEP);
        EXPECT_EQ(m->fade, 1.0f);
        m->TeleportPos(QEVector(0.0f, 0.0f, -200.0f), nullptr); // done with this row
    }
}

TEST_F(RadizuWorld, FirstPersonNeedsTheButtonHeldAFifthOfASecond) {
    Radizu* m = Place(Type());
    m->bBoarded = true;
    m->SetState(Radizu::STATE_IDLE, true);
    m->Update();
    // A tap: pressed one frame, released the next.
    Press(ZU_FIRSTPERSON, true);
    m->Update();
    Press(ZU_FIRSTPERSON, false);
    for (int i = 0; i < 10; i++) {
        // The hold is timed on the game clock, which the test has to move itself.
        gb.gameTime += 1.0f / 30.0f;
        m->Update();
    }
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
    // Held: in after 0.2 s, out on release.
    Press(ZU_FIRSTPERSON, true);
    m->Update();
    Press(ZU_FIRSTPERSON, true);
    // Five frames make 0.167 s, still short of 0.2. The two added afterwards make 0.233 s, so no
    // check falls on the limit itself, where rounding would decide.
    for (int i = 0; i < 5; i++) {
        gb.gameTime += 1.0f / 30.0f;
        m->Update();
        EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
    }
    gb.gameTime += 2.0f / 30.0f;
    m->Update();
    EXPECT_EQ(m->GetState(), Radizu::STATE_FIRST_PERSON);
    EXPECT_FALSE(m->bDrawBody);
    Press(ZU_FIRSTPERSON, false);
    m->Update();
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
    EXPECT_TRUE(m->bDrawBody);
    m->bBoarded = false;
}

TEST_F(RadizuWorld, AMechLeftStandingOnALedgeSlidesOffIt) {
    // The mech's centre starts 5 past the floor's edge at x = 1000.
    Radizu* m = Place(Type(), "pos = 1005 0 -200\n");
    m->bBoarded = true;
    m->SetState(Radizu::STATE_IDLE, true);
    int frames = 0;
    while (m->GetState() != Radizu::STATE_FALL && frames++ < 150) {
        m->Update();
    }
    EXPECT_EQ(m->GetState(), Radizu::STATE_FALL);
    // It must leave outwards, not be drawn back over the floor.
    EXPECT_GT(m->GetPos().x, 1005.0f);
    m->bBoarded = false;
}

TEST_F(RadizuWorld, AShockWaveLiftsTheDrawnMechButNotItsBody) {
    Radizu* m = Place(Type());
    m->flags |= PROPFLAG_UPDATING;
    for (int i = 0; i < 3; i++) {
        m->Update();
    }
    const QEVector3 before = m->GetPos();
    // A ring 40 high passing under the mech.
    QEShockWave_Set(QEVector(0.0f, 0.0f, 0.0f), 200.0f, 100.0f, 40.0f);
    m->Update();
    EXPECT_GT(m->shockWaveOffset, 0.0f);
    // Only the drawing offset may change; the position used for collision stays on the floor.
    EXPECT_NEAR(m->GetPos().y, before.y, 0.01f);
    // A trough is followed at nine tenths.
    QEShockWave_Set(QEVector(0.0f, 0.0f, 0.0f), 200.0f, 100.0f, -40.0f);
    m->Update();
    EXPECT_NEAR(m->shockWaveOffset, 0.9f * QEShockWave_Height(m->GetPos()), 0.01f);
    // The wave is global state, so it is switched off here, which also shows that the offset drops
    // to exactly zero.
    QEShockWave_Disable();
    m->Update();
    EXPECT_EQ(m->shockWaveOffset, 0.0f);
}

TEST_F(RadizuWorld, ASecondJumpPressGlidesAtItsTerminalSpeedUntilJumpIsReleased) {
    Radizu* m = Place(Type());
    m->bBoarded = true;
    m->SetState(Radizu::STATE_IDLE, true);
    m->Update();
    Press(ZU_JUMP, true);
    m->Update();
    ASSERT_EQ(m->GetState(), Radizu::STATE_JUMP);
    // The release between the two presses is needed: without it the second would count as the
    // first still held.
    Press(ZU_JUMP, false);
    m->Update();
    Press(ZU_JUMP, true); // pressed again in the air
    m->Update();
    ASSERT_EQ(m->GetState(), Radizu::STATE_FALL);
    for (int i = 0; i < 8; i++) {
        Press(ZU_JUMP, true); // held
        m->Update();
        ASSERT_EQ(m->GetState(), Radizu::STATE_FALL);
        EXPECT_EQ(m->subMode, (int)Radizu::SUBMODE_GLIDING);
        // The glide begins about two frames after takeoff, when gravity has taken only some 180
        // off the 1763 of upward speed, so the upper bound is really put to the test.
        EXPECT_GE(m->velocity.y, -330.0f);
        EXPECT_LE(m->velocity.y, 330.0f); // the glide's cap holds both ways
    }
    EXPECT_EQ(m->terminalSpeed, 330.0f);
    Press(ZU_JUMP, false);
    m->Update();
    ASSERT_EQ(m->GetState(), Radizu::STATE_FALL);
    // Letting go ends the glide but not the fall, and the ordinary terminal speed must return with
    // it.
    EXPECT_EQ(m->subMode, (int)Radizu::SUBMODE_FALLING);
    EXPECT_EQ(m->terminalSpeed, Radizu::kTerminalSpeed);
    m->bBoarded = false;
}

namespace {

// A step prop that notes the messages it gets.
class StepProp : public QEProp {
public:
    // Filled in by hand with no type, model or matrix: it is fit only to receive messages.
    StepProp() {
        pDescriptor = nullptr;
        pModel = nullptr;
        pLocalToWorld = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
    }
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

} // namespace

TEST_F(RadizuWorld, AStepOnSnowSandOrIceTogglesThatFloorsStepProp) {
    Radizu* m = Place(Type());
    m->flags |= PROPFLAG_UPDATING;
    m->Update();
    // The last floor result is indexed by count - 1 below, so an empty list must stop the test.
    ASSERT_GT(m->collision.floor.count, 0);
    StepProp props[Radizu::STEP_PROPS];
    for (int i = 0; i < Radizu::STEP_PROPS; i++) {
        m->pStepProps[i] = &props[i];
    }
    struct Case {
        u32 floor;
        int toggled; // -1: none, dust instead
    };
    const Case cases[] = {{128, Radizu::STEP_SNOW}, {16, Radizu::STEP_SAND}, {8, Radizu::STEP_ICE}, {0, -1}};
    // A reference is enough because no Update runs in the loop to fill the results anew.
    QECollisionResult& last = m->collision.floor.results[m->collision.floor.count - 1];
    const u32 plain = last.collisionFlags;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        for (StepProp& p : props) {
            p.ids.clear();
        }
        // The three floor bits are cleared before one is set, so a row does not inherit the
        // previous floor, and the other flags stay as found.
        last.collisionFlags = (plain & ~(128u | 16u | 8u)) | c.floor;
        m->AddFootEffect(true, false, nullptr);
        for (int i = 0; i < Radizu::STEP_PROPS; i++) {
            // Exactly one message 274 goes to the matching prop and none to the rest; with -1 no
            // index matches, so all must stay empty.
            EXPECT_EQ(props[i].ids, i == c.toggled ? std::vector<int>{274} : std::vector<int>{}) << i;
        }
    }
    // The props are locals of this test while the mech lives until TearDown, so its pointers to
    // them are dropped first.
    for (QEProp*& p : m->pStepProps) {
        p = nullptr;
    }
}
