// The rope swing on the air rig: the rope set up under a hook (a low hook
// still gives the shortest rope), the push that is full for a second and
// fades over the next, climbing and lowering along the rope with action
// held, a jump that lets go with the jump-off velocity, a hurt that unhooks
// unless the hero is invincible, a second hook replacing the first, the
// warp hook reeling the hero in and dropping it there, the swing holding
// its rope through long frames, and the hero's 86 entering the state once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/actors/HurtMessage.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/ZuAirRig.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/states/ZuRuzezidirState.h"

namespace {

typedef ZuRuzezidirState R;

class ZuRuzezidirWorld : public ZuAirWorld {
protected:
    void SetUp() override {
        std::string script = "mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\n";
        for (const char* clip : {"SwingLeft", "SwingRight", "SwingLeftIdle", "SwingRightIdle", "SwingLeftThrow",
                                 "SwingRightThrow", "SwingLeftCatch", "SwingRightCatch"}) {
            script += std::string("anim ") + clip + "\n0-15\n";
        }
        AddFile("zuswing.bad.bni", CompileIniText(script));
        ZuAirWorld::SetUp();
        heroType = ZuType("BadFile = zuswing\n");
        savedHooks = gHeroHooks;
        gHeroHooks.IsWarpHook = [](QEProp* hook) { return hook == warpHook; };
        gHeroHooks.SetFree = [](QEProp* hook, bool bFree) { (bFree ? lastFreed : lastTaken) = hook; };
        warpHook = nullptr;
        lastFreed = lastTaken = nullptr;
    }
    void TearDown() override {
        gHeroHooks = savedHooks;
        ZuAirWorld::TearDown();
    }
    // A hook at the point and a lash boomerang of the kind hanging from it
    // (the plain boomerang's engine fields are not set by its constructor).
    void Hang(BodyRecorder* hook, Boomerang* b, const QEVector3& at, BoomerangDescriptor* kind = nullptr) {
        b->pDescriptor = kind;
        hook->matrix.SetTranslation(at);
        b->pHook.Set(hook);
        b->lashStage = 1;
    }
    // The hero at the offset from the hook (300 below it), swinging from it.
    Zu* Swinging(R* s, Boomerang* b, const QEVector3& offset = V(0, -300, 0)) {
        Zu* z = Airborne(b->pHook.Get()->GetPos() + offset);
        s->Init(z);
        ToRuzezidirMessage to(b);
        s->Enter(&to);
        s->Message(&to);
        return z;
    }

    static QEProp* warpHook;
    static QEProp* lastFreed;
    static QEProp* lastTaken;
    HeroHookNeighbour savedHooks = {};
};
QEProp* ZuRuzezidirWorld::warpHook = nullptr;
QEProp* ZuRuzezidirWorld::lastFreed = nullptr;
QEProp* ZuRuzezidirWorld::lastTaken = nullptr;

TEST_F(ZuRuzezidirWorld, TheRopeStopsShortOfTheFloorUnderTheHook) {
    struct Case {
        float hookHeight;
        float rope, maxRope;
    } cases[] = {
        {1000.0f, 400.0f, 720.0f}, // no floor within 800: the ray's end counts
        {300.0f, 220.0f, 220.0f},  // the floor at 0, 80 below the rope
        {200.0f, 150.0f, 120.0f},  // too low: the shortest rope wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hookHeight);
        lastFreed = lastTaken = nullptr;
        BodyRecorder hook;
        Boomerang b;
        Hang(&hook, &b, V(3000, c.hookHeight, 0));
        R swing;
        Zu* z = Swinging(&swing, &b);
        EXPECT_EQ(swing.GetSub(), R::SUB_SWING);
        EXPECT_FLOAT_EQ(swing.ropeLength, c.rope);
        EXPECT_FLOAT_EQ(swing.maxRopeLength, c.maxRope);
        EXPECT_EQ(z->gravity, 0.0f);
        EXPECT_EQ(lastTaken, &hook) << "the hook is taken";
        EXPECT_EQ(lastFreed, nullptr);
        swing.Exit();
        EXPECT_EQ(lastFreed, &hook) << "and free again";
        EXPECT_TRUE(b.GetBoolFlag(Boomerang::FLAG_UNHOOK)) << "the boomerang flies home";
    }
}

TEST_F(ZuRuzezidirWorld, AHeroLetGoBesideTheHookSwingsUnderItOnItsRope) {
    BodyRecorder hook;
    Boomerang b;
    const QEVector3 hookPos = V(3000, 1000, 0);
    Hang(&hook, &b, hookPos);
    R swing;
    // On a 400 rope, out to one side at 30 degrees.
    Zu* z = Swinging(&swing, &b, V(200, -346.4f, 0));
    float lowest = 1e9f, longest = 0.0f, shortest = 1e9f, west = 1e9f, east = -1e9f;
    for (int i = 0; i < 180; i++) {
        Frame(z, &swing);
        const QEVector3 c = z->GetCollideCentre();
        const float rope = (hookPos - c).Magnitude();
        longest = fmaxf(longest, rope);
        shortest = fminf(shortest, rope);
        lowest = fminf(lowest, c.y);
        west = fminf(west, c.x);
        east = fmaxf(east, c.x);
    }
    EXPECT_LT(west, hookPos.x - 100.0f) << "swung through to the other side";
    EXPECT_GT(east, hookPos.x + 100.0f);
    EXPECT_GT(shortest, 350.0f) << "held on its rope";
    EXPECT_LT(longest, 450.0f);
    EXPECT_GT(lowest, hookPos.y - 450.0f);
    swing.Exit();
}

TEST_F(ZuRuzezidirWorld, TheSwingStaysBoundedThroughLongFrames) {
    // The rope is a stiff spring: stepped once a frame it blows up at the
    // long frames the frame clamp allows, so the swing must hold its rope
    // and lose height (never gain it) at any held frame time.
    for (float dt : {1.0f / 60.0f, 1.0f / 50.0f, 0.0667f, 0.08f}) {
        SCOPED_TRACE(dt);
        BodyRecorder hook;
        Boomerang b;
        const QEVector3 hookPos = V(3000, 1000, 0);
        Hang(&hook, &b, hookPos);
        R swing;
        // On a 400 rope, out to one side at 45 degrees.
        Zu* z = Swinging(&swing, &b, V(282.8f, -282.8f, 0));
        const float startHeight = z->GetCollideCentre().y;
        gUpdateTimeDelta = dt;
        float longest = 0.0f, shortest = 1e9f, highest = -1e9f, west = 1e9f;
        for (float t = 0.0f; t < 10.0f; t += dt) {
            Frame(z, &swing);
            const QEVector3 c = z->GetCollideCentre();
            const float rope = (hookPos - c).Magnitude();
            longest = fmaxf(longest, rope);
            shortest = fminf(shortest, rope);
            if (t > 0.5f) {
                highest = fmaxf(highest, c.y);
            }
            west = fminf(west, c.x);
        }
        ASSERT_TRUE(std::isfinite(z->velocity.Magnitude()));
        EXPECT_GT(shortest, 360.0f) << "held on its rope";
        EXPECT_LT(longest, 440.0f) << "stretched no more than its load does";
        EXPECT_LT(highest, startHeight + 10.0f) << "the swing never gains height";
        EXPECT_LT(west, hookPos.x - 150.0f) << "and it still swings through to the other side";
        swing.Exit();
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
}

TEST_F(ZuRuzezidirWorld, APushIsFullForASecondAndFadesOverTheNext) {
    BodyRecorder hook;
    Boomerang b;
    Hang(&hook, &b, V(3000, 1000, 0));
    R swing;
    Swinging(&swing, &b);
    gUpdateTimeDelta = 0.25f;
    Stick(0.0f, 1.0f);
    // The push's strength frame by frame: a new push restarts it.
    const float pushed[] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (float expected : pushed) {
        EXPECT_FLOAT_EQ(swing.GetTimedInputY(), expected);
    }
    Stick(0.0f, -1.0f);
    EXPECT_FLOAT_EQ(swing.GetTimedInputY(), -1.0f) << "the other way: full again";
    swing.Exit();
}

TEST_F(ZuRuzezidirWorld, ActionHeldClimbsAndLowersAlongTheRope) {
    BodyRecorder hook;
    Boomerang b;
    Hang(&hook, &b, V(3000, 1000, 0));
    R swing;
    Zu* z = Swinging(&swing, &b);
    Hold(ZU_ACTION);
    Stick(0.0f, 1.0f);
    for (int i = 0; i < 60; i++) {
        Frame(z, &swing);
    }
    EXPECT_NEAR(swing.ropeLength, 200.0f, 0.5f) << "up at 200 a second";
    EXPECT_TRUE(b.GetBoolFlag(Boomerang::FLAG_ROPE_SOUND)) << "the rope sounds while its length changes";
    for (int i = 0; i < 60; i++) {
        Frame(z, &swing);
    }
    EXPECT_FLOAT_EQ(swing.ropeLength, R::MIN_ROPE_LENGTH);
    Stick(0.0f, -1.0f);
    for (int i = 0; i < 600; i++) {
        Frame(z, &swing);
    }
    EXPECT_FLOAT_EQ(swing.ropeLength, swing.maxRopeLength) << "lowered no further than the floor allows";
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT) << "still hanging (the rig's starting state)";
    swing.Exit();
}

TEST_F(ZuRuzezidirWorld, AJumpLetsGoAndAHurtUnhooksUnlessInvincible) {
    BodyRecorder hook;
    Boomerang b;
    Hang(&hook, &b, V(3000, 1000, 0));
    R swing;
    Zu* z = Swinging(&swing, &b);
    Frame(z, &swing);
    z->velocity = V(100, -40, 0);
    Press(ZU_JUMP);
    swing.Transition();
    EXPECT_EQ(EnteredWith(z, Zu::STATE_JUMP), ZUSTATE_MSG_PROJECT_VEL);
    swing.Exit();

    struct Case {
        bool bInvincible;
        bool bUnhooked;
    } hurts[] = {{false, true}, {true, false}};
    for (const Case& c : hurts) {
        SCOPED_TRACE(c.bInvincible);
        Boomerang hung;
        Hang(&hook, &hung, V(3000, 1000, 0));
        R s;
        Zu* h = Swinging(&s, &hung);
        h->invincibleUntil.endTime = c.bInvincible ? gb.gameTime + 10.0f : 0.0f;
        HurtMessage hurt;
        hurt.Init(2, nullptr, V(0, 0, 0), false, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
        s.Message(&hurt);
        EXPECT_EQ(hung.GetBoolFlag(Boomerang::FLAG_UNHOOK), c.bUnhooked);
        s.Exit();
    }
}

TEST_F(ZuRuzezidirWorld, ASecondHookReplacesTheFirst) {
    BodyRecorder first, second;
    Boomerang left, right;
    Hang(&first, &left, V(3000, 1000, 0));
    Hang(&second, &right, V(3100, 1000, 0));
    R swing;
    Swinging(&swing, &left);
    ToRuzezidirMessage again(&right);
    swing.Message(&again);
    EXPECT_TRUE(left.GetBoolFlag(Boomerang::FLAG_UNHOOK));
    EXPECT_EQ(lastFreed, &first);
    EXPECT_EQ(lastTaken, &second);
    EXPECT_EQ(swing.pHook.Get(), &second);
    EXPECT_EQ(swing.pBoomerang, &right);
    EXPECT_FALSE(right.GetBoolFlag(Boomerang::FLAG_UNHOOK));
    swing.Exit();
}

TEST_F(ZuRuzezidirWorld, AWarpHookReelsTheHeroInAndDropsItThere) {
    BodyRecorder hook;
    Boomerang b;
    RadizuStoneCollection stones;
    stones.currentAbilities = RANG_WARP;
    BoomerangDescriptor kind;
    kind.collection = &stones;
    Hang(&hook, &b, V(3000, 700, 0), &kind);
    warpHook = &hook;
    R warp;
    Zu* z = Airborne(V(3000, 100, 0));
    warp.Init(z);
    ToRuzezidirMessage to(&b);
    warp.Enter(&to);
    warp.Message(&to);
    ASSERT_EQ(warp.GetSub(), R::SUB_WARP);
    EXPECT_FLOAT_EQ(warp.ropeLength, 600.0f);
    int frames = 0;
    for (; frames < 120 && z->GetState() != Zu::STATE_FALL; frames++) {
        Frame(z, &warp);
    }
    // 1000 a second from 600 to 170 or less: 26 frames at 60 a second.
    EXPECT_EQ(z->GetState(), Zu::STATE_FALL);
    EXPECT_EQ(frames, 26);
    EXPECT_NEAR((hook.GetPos() - z->GetPos()).Magnitude(), R::MIN_ROPE_LENGTH + 10.0f, 20.0f);
    warp.Exit();
    b.pDescriptor = nullptr;
}

TEST_F(ZuRuzezidirWorld, TheHerosLashMessageEntersTheSwingOnce) {
    Zu* z = Hero();
    BodyRecorder hook;
    Boomerang b;
    Hang(&hook, &b, V(3000, 1000, 0));
    ToRuzezidirMessage to(&b);
    z->Message(&to);
    EXPECT_EQ(z->GetState(), Zu::STATE_RUZEZIDIR);
    EXPECT_EQ(EnteredWith(z, Zu::STATE_RUZEZIDIR), MSG_TO_RUZEZIDIR);
    const size_t entries = StateOf(z, Zu::STATE_RUZEZIDIR)->entered.size();
    z->Message(&to);
    EXPECT_EQ(StateOf(z, Zu::STATE_RUZEZIDIR)->entered.size(), entries) << "already swinging: not entered again";
}

} // namespace
