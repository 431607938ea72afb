// The bite and the break-and-turn on the air rig: the chain of bites on a
// grounded and an airborne victim, the freeze of the chained bites, the
// crate's bite without a grip, the dive bite's endings; the skid, the stop,
// the turn and what ends them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/QERumble.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/actors/ToolsShape.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/ZuAirRig.h"
#include "game/hero/states/ZuBiteState.h"
#include "game/hero/states/ZuBreakAndTurnState.h"

namespace {

// A bite target listed where the hero's store finds it; it answers bites
// (with no grip, as a crate does, when bCrate).
class Victim : public QEProp {
public:
    // The victim is the sole instance of its own descriptor: pFirstInstance points back at it and
    // pNextInstance is null, so listing the descriptor lists exactly one prop. Its transform
    // points at its own matrix, so it must stay where it was built; the fixture therefore holds
    // victims by unique_ptr.
    explicit Victim(const QEVector3& at) {
        desc.Init();
        desc.searchMask = PROP_Enemy;
        pDescriptor = &desc;
        QEProp::Init();
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        pLocalToWorld = &matrix;
        desc.pFirstInstance = this;
        pNextInstance = nullptr;
        groupMask = 1;
        flags = 0;
    }
    // Counts every bite message that arrives, crate or not, and ignores other messages. The reply
    // goes back in the message itself, and bCrate is read on arrival, so a test may set it any
    // time before the bite.
    void Message(QEMessage* m) override {
        if (IveBittenYouMsg* b = msg_cast<IveBittenYouMsg>(m)) {
            b->bBitten = 1;
            if (bCrate) {
                b->bNoGrip = 1;
            }
            bites++;
        }
    }
    QEPropDescriptor desc;
    Matrix matrix;
    bool bCrate = false;
    int bites = 0;
};

// The tests build the state under test on the stack and drive it by hand while the hero's own
// state machine sits in STATE_HURT. The hero leaving STATE_HURT is how a test sees that the bite
// or the break has asked for another state.
class ZuBiteWorld : public ZuAirWorld {
protected:
    void SetUp() override {
        ZuAirWorld::SetUp();
        gb.enemyList.Init("EnemyList", 50);
    }
    void TearDown() override {
        // The list holds plain pointers to the victims' descriptors. The victims die with the
        // fixture, after TearDown, so the list has to be emptied first.
        gb.enemyList.Deinit();
        ZuAirWorld::TearDown();
    }
    // A victim at the spot, the hero's bite target, in its store.
    Victim* Target(Zu* z, const QEVector3& at) {
        // Victims of earlier loop cases stay alive and listed until the test ends, so a looped
        // test must check the one returned here. The aim point is 40 above the victim's origin:
        // one placed at y 250 is aimed at y 290.
        victims.push_back(std::make_unique<Victim>(at));
        Victim* v = victims.back().get();
        gb.enemyList.Add(&v->desc);
        z->pAutoTarget->pBiteTarget = v;
        z->pAutoTarget->biteTargetPos = at + V(0, 40, 0);
        z->pSendMessageHelper->StoreClosestProps(z->GetPos(), 1500.0f, 0x22e);
        return v;
    }
    const char* Clip(Zu* z) {
        QEAnim* a = z->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY)->GetCurrentAnim();
        return a ? a->name : "";
    }
    // Frames of the bite until its sub-state is sub (at most 2 s).
    void RunTo(Zu* z, ZuBiteState* bite, int sub) {
        // Gives up silently, either after 120 frames or when the hero changes state, so callers
        // assert the sub-state afterwards.
        for (int i = 0; i < 120 && bite->GetSub() != sub && z->GetState() == Zu::STATE_HURT; i++) {
            Frame(z, bite);
        }
    }
    std::vector<std::unique_ptr<Victim>> victims;
};

TEST_F(ZuBiteWorld, QuickPressesChainTheBitesOfAGroundedAndAnAirborneVictim) {
    struct Case {
        const char* what;
        float height; // of the victim above the floor
        // The clip expected at each of the four presses; from the third on the chain stays at
        // bite3. An airborne victim starts it with bite4 and goes straight to bite3.
        const char* clips[4];
    } cases[] = {
        {"grounded", 0.0f, {"bite1", "bite2", "bite3", "bite3"}}, // within the bite's reach
        {"airborne", 400.0f, {"bite4", "bite3", "bite3", "bite3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zu* z = Hero();
        Victim* v = Target(z, V(3000, c.height, -60));
        ZuBiteState bite;
        bite.Init(z);
        // biteCount is shared by all bites, so it is read before Enter, which stamps the message
        // with the current value and then advances it.
        const s32 serial = ZuBiteState::biteCount;
        bite.Enter(nullptr);
        EXPECT_EQ(bite.biteMessage.serial, serial);
        EXPECT_EQ(ZuBiteState::biteCount, serial + 1);
        EXPECT_EQ(bite.bVictimInAir != 0, c.height > 0.0f);
        for (int n = 0; n < 4; n++) {
            SCOPED_TRACE(n);
            const char* clip = Clip(z);
            // A grounded first bite may play either of two clips, so the table's entry alone would
            // not do here.
            if (n == 0 && c.height == 0.0f) {
                EXPECT_TRUE(std::string(clip) == "bite1" || std::string(clip) == "bite1a") << clip;
            } else {
                EXPECT_STREQ(clip, c.clips[n]);
            }
            // The press lasts one frame, in the middle of the bite. The state has to remember it
            // until the growl, which then goes back to SUB_BITE instead of running out.
            Press(ZU_BITE);
            Frame(z, &bite);
            Release(ZU_BITE);
            RunTo(z, &bite, ZuBiteState::SUB_BITE_GROWL);
            Frame(z, &bite); // the growl's first frame chains
            ASSERT_EQ(bite.GetSub(), ZuBiteState::SUB_BITE);
        }
        // The victim 400 up is never reached and gets no message, yet its chain went on all the
        // same: presses carry the chain, not hits.
        EXPECT_EQ(v->bites > 0, c.height == 0.0f);
        bite.Exit();
        EXPECT_EQ(z->bLookAtTargets, 1);
        EXPECT_EQ(z->pAutoTarget->targetMode, 0);
    }
}

TEST_F(ZuBiteWorld, ChainedBitesFreezeAndLungeShorter) {
    Zu* z = Hero();
    Target(z, V(3000, 0, -150));
    ZuBiteState bite;
    bite.Init(z);
    bite.Enter(nullptr);
    EXPECT_NEAR(bite.timeLeft, 0.5f, 1e-4f) << "bite 1 lunges for the clip's length";
    // Calling the exit and enter steps directly chains the second bite without playing the first
    // one out.
    bite.BiteExit();
    bite.BiteEnter();
    EXPECT_EQ(bite.biteNumber, 2);
    // The freeze is taken out of the lunge, not added to it: 0.5 - 0.1333 leaves about 0.3667 s.
    EXPECT_NEAR(bite.timeLeft, 0.5f - 0.13333334f, 1e-4f);
    z->velocity = V(0, 0, 0);
    for (int i = 0; i < 7; i++) { // 0.1167 s
        bite.Update();
        EXPECT_EQ(z->velocity.z, 0.0f) << "frozen";
    }
    // Seven frames end just short of the 0.1333 s freeze and an eighth would land on its edge, so
    // the timer is set clearly past it.
    bite.timer = 0.14f;
    bite.Update();
    EXPECT_LT(z->velocity.z, 0.0f) << "lunging toward the victim (north)";
    // A clip shorter than the freeze never leaves the lunge less than
    // 0.01 s to divide by.
    bite.timeLeft = -1.0f;
    bite.biteNumber = 0;
    bite.BiteExit();
    z->pAutoTarget->pBiteTarget = nullptr;
    bite.BiteEnter();
    EXPECT_GE(bite.timeLeft, 0.01f);
    bite.Exit();
}

TEST_F(ZuBiteWorld, ACrateGivesNoGrowlRumble) {
    for (bool crate : {false, true}) {
        SCOPED_TRACE(crate);
        Zu* z = Hero();
        Victim* v = Target(z, V(3000, 0, -60));
        v->bCrate = crate;
        ZuBiteState bite;
        bite.Init(z);
        bite.Enter(nullptr);
        // The large reach lands the bite on a victim 60 away without running the lunge; the growl
        // below needs a bite that was answered.
        bite.SendBiteMessage(1000.0f);
        ASSERT_TRUE(bite.biteMessage.bBitten);
        // Rumble is switched on for the check and the former setting put back after it. The reset
        // clears what was playing, so the count is the growl's alone.
        const bool wasOn = QERumble_Enable(true);
        QERumble_Reset();
        bite.BiteGrowlEnter();
        EXPECT_EQ(effectsPlaying, crate ? 0 : 1) << "the growl's rumble";
        QERumble_Reset();
        QERumble_Enable(wasOn);
        // Entering the growl uses up the answer, crate or not.
        EXPECT_FALSE(bite.biteMessage.bBitten);
        bite.Exit();
    }
}

TEST_F(ZuBiteWorld, TheDiveBiteEndsByWhatItMeets) {
    struct Case {
        const char* what;
        bool bTarget;
        u32 floor; // 0: still in the air when the dive ends
        // The state the hero ends in, and the id of the message it was entered with.
        int state;
        int message;
    } cases[] = {
        {"a miss in the air", false, 0, Zu::STATE_FALL, 408},
        {"a miss onto the floor", false, 0x8, Zu::STATE_IDLE, 408},
        {"onto a bounce floor", false, 0x200000, Zu::STATE_LAUNCH, LaunchMessage::kId},
        {"a hold", true, 0, Zu::STATE_FALL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Over the drop: 400 ahead and 400 down is still in the air.
        Zu* z = Airborne(V(3600, 300, 0));
        if (c.bTarget) {
            Target(z, V(3600, 250, -100));
        }
        z->SetMedium(Zu::MEDIUM_AIR);
        ZuBiteState bite;
        bite.Init(z);
        bite.Enter(nullptr);
        // A hero in the air starts with the dive instead of SUB_BITE, and gravity is off for it.
        ASSERT_EQ(bite.GetSub(), ZuBiteState::SUB_DIVE_BITE_START);
        EXPECT_EQ(z->gravity, 0.0f);
        RunTo(z, &bite, ZuBiteState::SUB_DIVE_BITE);
        ASSERT_EQ(bite.GetSub(), ZuBiteState::SUB_DIVE_BITE);
        EXPECT_EQ(bite.biteMessage.kind, (s32)IveBittenYouMsg::DIVE_BITE);
        // In close-combat mode a press queues no chained bite.
        gb.closeCombat.mode = true;
        Press(ZU_BITE);
        bite.DiveBiteUpdate();
        Release(ZU_BITE);
        EXPECT_FALSE(bite.bRebite);
        gb.closeCombat.mode = false;
        if (c.bTarget) {
            bite.SendBiteMessage(1000.0f);
        }
        // The frame is written out here because the contacts must be replaced between the movement
        // and the Transition that reads them. Whatever the movement found is cleared, so only the
        // case's floor counts.
        for (int i = 0; i < 200 && z->GetState() == Zu::STATE_HURT; i++) {
            gb.gameTime += gUpdateTimeDelta;
            z->frameStartPos = QEVector(z->GetPos(), 1.0f);
            z->UpdateAnimation();
            bite.Update();
            z->UpdateMovement();
            z->pCollisionObject->floor.count = z->pCollisionObject->wall.count = 0;
            if (c.floor) {
                OnContact(z, V(0, 1, 0), c.floor); // what it came down on
            }
            bite.Transition();
        }
        EXPECT_EQ(z->GetState(), c.state);
        EXPECT_EQ(EnteredWith(z, c.state), c.message);
        if (c.bTarget) {
            EXPECT_EQ(bite.exitRequest, (s32)ZuBiteState::EXIT_GROWL_DONE) << "it held and growled";
        }
        bite.Exit();
    }
}

TEST_F(ZuBiteWorld, AnAirborneTargetIsOneWithNothingButItselfBelow) {
    Zu* z = Hero();
    (void)z;
    // The sphere's top is at y 130. The point at y 140 is 10 above it but 140 above the floor, so
    // the answer there turns on whether the post is counted.
    OwnedSphere post(V(3000, 100, 100), 30.0f, 0x8);
    EXPECT_TRUE(ZuBiteState::IsInAir(nullptr, V(3100, 200, 100)));
    EXPECT_FALSE(ZuBiteState::IsInAir(nullptr, V(3000, 20, 100))) << "the floor below";
    EXPECT_TRUE(ZuBiteState::IsInAir(&post.owner, V(3000, 140, 100))) << "only itself below";
    // The prop passed in is left out of the check only while it runs. Were its collision left off,
    // the last call would find nothing below and fail.
    EXPECT_EQ(post.info.enabled, 1u) << "its collision back on";
    EXPECT_FALSE(ZuBiteState::IsInAir(nullptr, V(3000, 140, 100))) << "another prop below";
}

// ------------------------------------------------------------ break and turn

TEST_F(ZuBiteWorld, TheBreakSkidsStopsAndTurns) {
    struct Case {
        const char* what;
        // The limit is strict: 480 itself goes straight to the jog or walk stop, and only a higher
        // speed skids.
        float speed;
        int first;
    } starts[] = {{"at exactly 480", 480.0f, ZuBreakAndTurnState::SUB_JOG_WALK},
                  {"faster", 481.0f, ZuBreakAndTurnState::SUB_SKID}};
    for (const Case& c : starts) {
        SCOPED_TRACE(c.what);
        Zu* z = Hero();
        z->velocity = V(0, 0, -c.speed);
        ZuBreakAndTurnState brk;
        brk.Init(z);
        brk.Enter(nullptr);
        EXPECT_EQ(brk.GetSub(), c.first);
        // The ability is held from Enter to Exit whichever sub-state comes first.
        EXPECT_NE(z->abilities & ZU_ABILITY_CLIP_AT_DROP, 0u);
        brk.Exit();
        EXPECT_EQ(z->abilities & ZU_ABILITY_CLIP_AT_DROP, 0u);
    }
    // Released: the skid lasts 0.33 s, no dust in its first tenth, then
    // "SkidRecover" until it ends, then Idle.
    Zu* z = Hero();
    z->velocity = V(0, 0, -600);
    Stick(0.0f, 0.0f);
    ZuBreakAndTurnState brk;
    brk.Init(z);
    brk.Enter(nullptr);
    gAirEffects = AirEffectCounts();
    Frame(z, &brk);
    EXPECT_EQ(gAirEffects.dust, 0) << "the first tenth";
    int frames = 1;
    // The cap of 60 keeps a skid that never ends from hanging the test; the frame count below then
    // fails instead.
    while (brk.GetSub() == ZuBreakAndTurnState::SUB_SKID && frames < 60) {
        OnContact(z, V(0, 1, 0), 0x8);
        Frame(z, &brk);
        frames++;
    }
    // 0.33 s is 19.8 frames, so the twentieth is the first one past it.
    EXPECT_EQ(frames, 20) << "0.33 s at 60 frames a second";
    EXPECT_GT(gAirEffects.dust, 10);
    EXPECT_STREQ(z->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY)->GetCurrentAnim()->name, "SkidRecover");
    for (int i = 0; i < 5 && z->GetState() == Zu::STATE_HURT; i++) {
        OnContact(z, V(0, 1, 0), 0x8);
        Frame(z, &brk);
    }
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
    brk.Exit();
}

TEST_F(ZuBiteWorld, TheSkidTurnsRoundOrEndsSidewaysAndAJumpLeavesAnySubState) {
    // Pulled back after half the skid: the turn, then facing exactly back.
    Zu* z = Hero();
    Face(z, 0.3f);
    z->velocity = V(0, 0, -600);
    ZuBreakAndTurnState brk;
    brk.Init(z);
    Stick(0.0f, -1.0f); // south, against the skid
    brk.Enter(nullptr);
    brk.SkidUpdate();
    EXPECT_EQ(brk.GetSub(), ZuBreakAndTurnState::SUB_SKID) << "not before half the skid";
    // Half the skid is 0.165 s. The clock is moved by hand to just beyond it, so the same stick
    // now starts the turn.
    gb.gameTime += 0.17f;
    brk.SkidUpdate();
    ASSERT_EQ(brk.GetSub(), ZuBreakAndTurnState::SUB_TURN_RUN);
    const float turnYaw = brk.turnYaw;
    for (int i = 0; i < 5 && brk.GetSub() == ZuBreakAndTurnState::SUB_TURN_RUN; i++) {
        Frame(z, &brk);
    }
    // Measured from the yaw kept when the turn began, and as a smallest angle, since the two may
    // differ by a whole turn.
    EXPECT_NEAR(PXMath_GetSmallestAngle(z->bodyRotation.pyr.y, turnYaw + kPi), 0.0f, 1e-5f);
    EXPECT_EQ(z->GetState(), Zu::STATE_MOVE);
    brk.Exit();

    // Sideways, within 0.1 of a right angle: done at once, into Move.
    z = Hero();
    z->velocity = V(0, 0, -600);
    Stick(0.0f, 0.0f);
    brk.Init(z);
    brk.Enter(nullptr);
    // The stick goes east while the skid runs north, a right angle. No time has passed, so unlike
    // the turn this ending does not wait for half the skid.
    Stick(1.0f, 0.0f);
    brk.Update();
    brk.Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_MOVE);
    brk.Exit();

    // A jump press in every sub-state jumps.
    for (int sub = ZuBreakAndTurnState::SUB_SKID; sub <= ZuBreakAndTurnState::SUB_TURN_RUN; sub++) {
        SCOPED_TRACE(sub);
        z = Hero();
        z->velocity = V(0, 0, -600);
        Stick(0.0f, 0.0f);
        brk.Init(z);
        brk.Enter(nullptr);
        // The sub-state is forced, and Transition is called with no Update before it, so the jump
        // is shown to depend on the press alone.
        brk.breakMachine.SetState(&brk, sub);
        Press(ZU_JUMP);
        brk.Transition();
        Release(ZU_JUMP);
        EXPECT_EQ(z->GetState(), Zu::STATE_JUMP);
        brk.Exit();
    }
}

TEST_F(ZuBiteWorld, NoSkidDustInWater) {
    Pond pond(V(3000, 0, 0), 200.0f);
    Zu* z = Hero();
    z->velocity = V(0, 0, -600);
    ZuBreakAndTurnState brk;
    brk.Init(z);
    brk.Enter(nullptr);
    gAirEffects = AirEffectCounts();
    // This is past the skid's first tenth, where there is no dust on land either, so the zero
    // below comes from the water.
    gb.gameTime += 0.1f;
    brk.SkidUpdate();
    EXPECT_EQ(gAirEffects.dust, 0);
    brk.Exit();
}

} // namespace
