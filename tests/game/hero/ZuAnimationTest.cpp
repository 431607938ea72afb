// The hero's animation switching on the rig's script (relaxIdle, looping;
// leftThrow with LookAtOn on its first frame; rightCatch with BiteHeadOn on
// its last): the default events, a restart only when asked, a missing clip
// leaving the script alone but reading finished, and the events of a
// switch taking effect at once.
#include <gtest/gtest.h>

#include "game/flow/services/GameGlobals.h"
#include "game/hero/ZuRig.h"

namespace {

// Ids into the hero's animation list. The first three must resolve to the clips named in SetUp's
// script; kMissing must resolve to nothing, which the missing-clip test asserts before relying on
// it.
const int kRelaxIdle = 1, kLeftThrow = 29, kRightCatch = 33, kMissing = 0;

class ZuAnimationTest : public ZuWorld {
protected:
    void SetUp() override {
        // The rig's clips on the model with the hero's heads.
        AddFile("zuheads.bad.bni", CompileIniText("mesh zuhero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\n"
                                                  "anim leftThrow\n0-1\nevent LookAtOn 0\nanim rightCatch\n0-1\n"
                                                  "event BiteHeadOn 1\n"));
        ZuWorld::SetUp();
    }
    // The check on the idle clip guards the other tests: if the script did not resolve, SetAnim
    // would take its missing-clip path and the expectations would be about the wrong behaviour.
    Zu* ScriptedZu() {
        Zu* zu = PlaceZu(ZuType("BadFile = zuheads\nsubObjectPrefix = zu_\n", "zuhero"));
        EXPECT_NE(zu->GetQEAnim(kRelaxIdle), nullptr);
        return zu;
    }
    // Reads the model's mesh switch through the hero's index table, so a test sees what is
    // displayed and not a flag on the hero.
    static bool BiteHeadShown(Zu* zu) {
        return zu->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, zu->subObjectIndex[Zu::SUBOBJECT_BITE_HEAD]);
    }
    // The game clock and the frame delta are globals that outlive the fixture, so both go back to
    // their earlier values before the base class tears down.
    void TearDown() override {
        gb.gameTime = savedGameTime;
        gUpdateTimeDelta = savedDelta;
        ZuWorld::TearDown();
    }
    // The animation step of a frame at game time t.
    static void Step(Zu* zu, float t) {
        // The clock is set, not advanced, so a caller can repeat a value. The frame delta is left
        // to the caller.
        gb.gameTime = t;
        zu->UpdateAnimation();
    }
    static bool HeadShown(Zu* zu) {
        return zu->pModel->IsSubObjectEnabled(SUBOBJECT_MESH, zu->subObjectIndex[Zu::SUBOBJECT_HEAD]);
    }

    // Member initialisers run when the fixture is constructed, ahead of SetUp, so these hold the
    // values from before the test touched either global.
    float savedGameTime = gb.gameTime;
    float savedDelta = gUpdateTimeDelta;
};

TEST_F(ZuAnimationTest, SwitchRunsTheDefaultEventsFirst) {
    Zu* zu = ScriptedZu();
    ASSERT_EQ(zu->subObjectIndex[Zu::SUBOBJECT_BITE_HEAD], 1);
    EXPECT_TRUE(zu->IsCurrentAnim(kRelaxIdle, Zu::ANIM_SCRIPT_WHOLE_BODY)) << "LoadDone starts the idle";
    // The biting head on and look-at off are the opposite of what the default events set, so each
    // check below can pass only if those events ran.
    zu->EnableHead(Zu::HEAD_BITE);
    zu->headLookAt.bEnabled = false;
    // The idle is already playing, so without RESTART this call would do nothing and the defaults
    // would not run.
    zu->SetAnim(kRelaxIdle, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, QEAnimScript::RESTART);
    EXPECT_TRUE(zu->IsCurrentAnim(kRelaxIdle, Zu::ANIM_SCRIPT_WHOLE_BODY));
    EXPECT_FALSE(zu->IsCurrentAnim(kRelaxIdle, Zu::ANIM_SCRIPT_UPPER_BODY));
    EXPECT_TRUE(HeadShown(zu)) << "BiteHeadOff undid the biting head";
    EXPECT_FALSE(BiteHeadShown(zu));
    EXPECT_TRUE(zu->headLookAt.bEnabled) << "LookAtOn";
}

TEST_F(ZuAnimationTest, SameAnimationOnlyRestartsWithTheRestartFlag) {
    Zu* zu = ScriptedZu();
    zu->SetAnim(kRelaxIdle, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    // The biting head serves as a marker: the default events hide it, so it stays shown exactly as
    // long as they have not run.
    zu->EnableHead(Zu::HEAD_BITE);
    zu->SetAnim(kRelaxIdle, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    EXPECT_TRUE(BiteHeadShown(zu)) << "already playing: no default events";
    zu->SetAnim(kRelaxIdle, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, QEAnimScript::RESTART);
    EXPECT_FALSE(BiteHeadShown(zu)) << "restart: the default events run";
    EXPECT_TRUE(zu->IsCurrentAnim(kRelaxIdle, Zu::ANIM_SCRIPT_WHOLE_BODY));
}

TEST_F(ZuAnimationTest, EventsOfTheNewAnimationsFirstFrameTakeEffectAtOnce) {
    Zu* zu = ScriptedZu();
    zu->headLookAt.bEnabled = false;
    zu->SetAnim(kLeftThrow, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    // Look-at being enabled is not proof by itself, since the defaults enable it too. The event
    // read from the script shows that the clip's own frame 0 was processed.
    EXPECT_TRUE(zu->animScript[Zu::ANIM_SCRIPT_WHOLE_BODY].CheckEvent(Zu::EVENT_LOOK_AT_ON));
    EXPECT_TRUE(zu->headLookAt.bEnabled);
    // The events reach the hero through ProcessAnimationEvent: the look-at
    // off event is undone by the next switch's defaults.
    zu->ProcessAnimationEvent(Zu::EVENT_LOOK_AT_OFF);
    EXPECT_FALSE(zu->headLookAt.bEnabled);
    // rightCatch carries no look-at event, so here the enabling can come only from the defaults.
    zu->SetAnim(kRightCatch, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    EXPECT_TRUE(zu->headLookAt.bEnabled);
    EXPECT_FALSE(BiteHeadShown(zu)) << "BiteHeadOn sits on rightCatch's last frame, not its first";
}

TEST_F(ZuAnimationTest, MissingAnimationLeavesTheScriptAndReadsFinished) {
    Zu* zu = ScriptedZu();
    ASSERT_EQ(zu->GetQEAnim(kMissing), nullptr);
    zu->SetAnim(kRelaxIdle, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    // The baseline: the idle reads unfinished, so the finished reading in the loop must come from
    // the missing request, not from the clip still in the script.
    EXPECT_FALSE(zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) << "a looping clip just begun";
    zu->EnableHead(Zu::HEAD_BITE);
    for (int i = 0; i < 2; i++) { // logged on the first only; same result
        zu->SetAnim(kMissing, 0.2f, Zu::ANIM_SCRIPT_WHOLE_BODY, QEAnimScript::RESTART);
        EXPECT_EQ(zu->animScript[Zu::ANIM_SCRIPT_WHOLE_BODY].GetCurrentAnim(), zu->GetQEAnim(kRelaxIdle));
        EXPECT_TRUE(BiteHeadShown(zu)) << "nothing happens, not even the default events";
        EXPECT_TRUE(zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) << "no state waits for it";
        EXPECT_FALSE(zu->IsCurrentAnim(kMissing, Zu::ANIM_SCRIPT_WHOLE_BODY));
    }
    EXPECT_FALSE(zu->IsAnimFinished(Zu::ANIM_SCRIPT_UPPER_BODY)) << "the other script asked nothing missing";
    // The missing id is 0, recorded as bit 0 of word 0.
    EXPECT_NE(zu->missingAnimLogged[0] & 1u, 0u);
    // A real animation afterwards plays and reads unfinished again.
    zu->SetAnim(kLeftThrow, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    EXPECT_TRUE(zu->IsCurrentAnim(kLeftThrow, Zu::ANIM_SCRIPT_WHOLE_BODY));
    EXPECT_FALSE(zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY));
}

TEST_F(ZuAnimationTest, WithoutAScriptEveryRequestReadsFinished) {
    Zu* zu = PlaceZu(ZuType());
    // One id that is in range but has no clip on this hero, and one just past each end of the
    // range; all three must end the same way.
    for (int id : {kRelaxIdle, -1, (int)Zu::NUM_ANIMS}) {
        zu->SetAnim(id, 0.0f, Zu::ANIM_SCRIPT_UPPER_BODY, 0);
        EXPECT_TRUE(zu->IsAnimFinished(Zu::ANIM_SCRIPT_UPPER_BODY)) << id;
        EXPECT_FALSE(zu->IsCurrentAnim(id, Zu::ANIM_SCRIPT_UPPER_BODY)) << id;
    }
    // Node 2 matches neither script, so the lookup gives null, and SetAnim has to cope with that.
    EXPECT_EQ(zu->GetAnimScript((Zu::AnimScriptNode)2), nullptr);
    zu->SetAnim(kRelaxIdle, 0.0f, (Zu::AnimScriptNode)2, 0); // ignored
}

TEST_F(ZuAnimationTest, AnimatesOncePerGameClockValueWhileAllowed) {
    Zu* zu = ScriptedZu();
    gUpdateTimeDelta = 1.0f / 60.0f;
    zu->SetAnim(kRelaxIdle, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    // A reference, so each read of the position below sees the script as the latest step left it.
    const QEAnimScript& body = zu->animScript[Zu::ANIM_SCRIPT_WHOLE_BODY];
    const float start = body.current.position;
    Step(zu, 1.0f);
    const float once = body.current.position;
    EXPECT_NE(once, start);
    EXPECT_EQ(zu->lastAnimateTime, 1.0f);
    Step(zu, 1.0f);
    EXPECT_EQ(body.current.position, once) << "a second update at the same game time";
    zu->abilities &= ~(u32)ZU_ABILITY_ANIMATE;
    Step(zu, 2.0f);
    EXPECT_EQ(body.current.position, once) << "animation not allowed";
    // A disallowed step must not record its time. If it stored 2.0, the step at 2.0 after the
    // ability returns would count as a repeat and the clip would stay still.
    EXPECT_EQ(zu->lastAnimateTime, 1.0f);
    zu->abilities |= ZU_ABILITY_ANIMATE;
    Step(zu, 2.0f);
    EXPECT_NE(body.current.position, once);
}

TEST_F(ZuAnimationTest, FiredEventsReachTheHeroExceptInTheVehicle) {
    // Each pass places a new hero, so the head and script left by the idle pass cannot affect the
    // vehicle pass.
    for (bool bVehicle : {false, true}) {
        SCOPED_TRACE(bVehicle ? "vehicle" : "idle");
        Zu* zu = ScriptedZu();
        zu->TryChangeState(true, bVehicle ? Zu::STATE_VEHICLE : Zu::STATE_IDLE, nullptr, false);
        // The ride stops the hero's own scripts; stepped all the same, their
        // events still do not reach it.
        zu->abilities |= ZU_ABILITY_ANIMATE;
        gUpdateTimeDelta = 1.0f / 60.0f;
        zu->SetAnim(kRightCatch, 0.0f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
        const QEAnimScript& body = zu->animScript[Zu::ANIM_SCRIPT_WHOLE_BODY];
        bool bFired = false;
        // The event sits on frame 1 and the clip starts at 0, so some steps are needed; the limit
        // of 10 makes a clip that never gets there fail instead of looping forever.
        for (int frame = 1; frame <= 10 && !bFired; frame++) {
            // The frame number doubles as the game time, so each pass has a new clock value and is
            // not skipped as a repeat.
            Step(zu, (float)frame);
            bFired = body.CheckEvent(Zu::EVENT_BITE_HEAD_ON);
            if (!bFired) {
                // Skipped on the frame where the event fires, so that the check after the loop can
                // find it fired but not yet delivered.
                zu->UpdateEvents();
                EXPECT_FALSE(BiteHeadShown(zu)) << "not yet fired, frame " << frame;
            }
        }
        ASSERT_TRUE(bFired) << "the clip reached its last frame";
        EXPECT_FALSE(BiteHeadShown(zu)) << "fired events wait for UpdateEvents";
        zu->UpdateEvents();
        // Idle expects the biting head shown, the vehicle expects it hidden, although the script
        // fired the event in both passes.
        EXPECT_EQ(BiteHeadShown(zu), !bVehicle);
    }
}

} // namespace
