// The arena gate: which "Close" and "Open" it takes, the time down, the
// push-out of a hero in the doorway, the strike on the boss with its
// lock-out, and the collision a strike test leaves off coming back. The
// gate has no rig here: every animation counts as finished at once.
#include "game/bosses/HexovorrGate.h"

#include "game/bosses/BossTools.h"
#include "game/bosses/BossWorld.h"
#include "game/bosses/Hexovorr.h"
#include "game/flow/messages/EventMessage.h"

namespace {

typedef BossRow<HexovorrGateDescriptor, HexovorrGate> GateRow;
typedef BossRow<HexovorrDescriptor, Hexovorr> BodyRow;

// Adds gates to the boss arena. The arena's hero starts at z = 2500, far from the doorway set up
// here, so a test sees a push-out only if it moves the hero in.
class GateTest : public BossWorld {
protected:
    HexovorrGate* Gate(const std::string& type = "downTime = 4\n", const std::string& placement = "bStartsAsOpen = true\n") {
        // The gate goes through PlaceProp because it is not a character; Place would load it as
        // one.
        HexovorrGate* g = PlaceProp<GateRow>(Type<GateRow>(type), placement);
        // The doorway: 200 wide, 300 high, 60 deep, round the origin.
        g->gateBox.min = V(-100, 0, -30);
        // This is an extent, not the far corner: from the minimum it reaches x = 100, y = 300 and
        // z = 30.
        g->gateBox.size = V(200, 300, 60);
        return g;
    }
    void Send(QEProp* p, int id) { EventMessage::SendTo(p, id, nullptr); }
};

} // namespace

TEST_F(GateTest, CloseIsTakenOnlyByAnOpenGateThatIsNeitherTimedNorLockedOut) {
    struct Case {
        int state;
        float closedTimer, lockout;
        bool bFunctioning;
        int expect;
    };
    // The first row is the one accepted case. The next three each spoil a single condition of it,
    // and the last three change only the state, so a failing row points at one rule.
    const Case cases[] = {
        {HexovorrGate::STATE_OPEN, 0.0f, 0.0f, true, HexovorrGate::STATE_CLOSING},
        {HexovorrGate::STATE_OPEN, 2.0f, 0.0f, true, HexovorrGate::STATE_OPEN},
        {HexovorrGate::STATE_OPEN, 0.0f, 11.0f, true, HexovorrGate::STATE_OPEN},
        {HexovorrGate::STATE_OPEN, 0.0f, 0.0f, false, HexovorrGate::STATE_OPEN},
        {HexovorrGate::STATE_OPENING, 0.0f, 0.0f, true, HexovorrGate::STATE_OPENING},
        {HexovorrGate::STATE_CLOSED, 0.0f, 0.0f, true, HexovorrGate::STATE_CLOSED},
        {HexovorrGate::STATE_COLLISION, 0.0f, 0.0f, true, HexovorrGate::STATE_COLLISION},
    };
    for (const Case& c : cases) {
        // A fresh gate for each row keeps timers and flags from carrying over; the earlier ones
        // live until TearDown.
        HexovorrGate* g = Gate();
        g->SetState(c.state, true);
        // The timers are written after SetState, so the row's values stand whatever entering the
        // state does to them.
        g->closedTimer = c.closedTimer;
        g->strikeLockout = c.lockout;
        if (!c.bFunctioning) {
            g->flags &= ~PROPFLAG_FUNCTIONING;
        }
        Send(g, BOSS_MSG_CLOSE);
        EXPECT_EQ(g->GetState(), c.expect) << "from state " << c.state;
    }
}

TEST_F(GateTest, OpenIsIgnoredByAnOpenOpeningOrStrikingGate) {
    const int ignored[] = {HexovorrGate::STATE_OPEN, HexovorrGate::STATE_OPENING, HexovorrGate::STATE_COLLISION};
    for (int state : ignored) {
        HexovorrGate* g = Gate();
        g->SetState(state, true);
        Send(g, BOSS_MSG_OPEN);
        EXPECT_EQ(g->GetState(), state);
    }
    // A gate still on its way down can be turned round: it goes straight to opening without having
    // to be closed first.
    for (int state : {(int)HexovorrGate::STATE_CLOSED, (int)HexovorrGate::STATE_CLOSING}) {
        HexovorrGate* g = Gate();
        g->SetState(state, true);
        Send(g, BOSS_MSG_OPEN);
        EXPECT_EQ(g->GetState(), HexovorrGate::STATE_OPENING);
    }
}

TEST_F(GateTest, AClosedGateOpensAgainAfterItsTimeDown) {
    HexovorrGate* g = Gate("downTime = 1\n");
    Send(g, BOSS_MSG_CLOSE);
    // One update is enough to finish the closing animation, so the count below starts with the
    // gate just closed.
    g->Update();
    ASSERT_EQ(g->GetState(), HexovorrGate::STATE_CLOSED);
    int frames = 0;
    // The limit of 100 turns a gate that never opens into a failed check instead of an endless
    // loop.
    while (g->GetState() == HexovorrGate::STATE_CLOSED && frames < 100) {
        g->Update();
        frames++;
    }
    // One second at the arena's step of 1/30 is 30 updates, with one to spare for rounding in the
    // timer.
    EXPECT_NEAR(frames, 30, 1);
    // With no time down it opens on the first update after closing.
    HexovorrGate* quick = Gate("downTime = 0\n");
    Send(quick, BOSS_MSG_CLOSE);
    // Even with a zero time the gate passes through the closed state: this update ends the closing
    // and the next one starts the opening.
    quick->Update();
    ASSERT_EQ(quick->GetState(), HexovorrGate::STATE_CLOSED);
    quick->Update();
    EXPECT_EQ(quick->GetState(), HexovorrGate::STATE_OPENING);
}

TEST_F(GateTest, AHeroInTheDoorwayIsPushedOutWithoutDamageAndTheDoorLetsItGo) {
    HexovorrGate* g = Gate("downTime = 4\n", "bStartsAsOpen = false\n");
    ASSERT_EQ(g->GetState(), HexovorrGate::STATE_CLOSED);
    // Inside the box, whose z runs from -30 to 30, and on its +z side; the push expected below is
    // along +z too.
    hero.Place(V(0, 50, 10));
    hero.hurts.clear();
    g->Update();
    ASSERT_EQ(hero.hurts.size(), 1u);
    EXPECT_EQ(hero.hurts[0].amount, 0.0f);
    EXPECT_EQ(hero.hurts[0].type, (u32)HurtMessage::TYPE_KNOCK_BACK);
    EXPECT_NEAR(hero.hurts[0].knockBack.z, 500.0f, 0.01f);
    // The door stops colliding while the hero is in it, so the hero can be moved out and not held
    // by the door.
    EXPECT_EQ(g->doorCollision.enabled, 0);
    hero.Place(V(0, 50, 400));
    // At z = 400 the doorway is empty, so this update sends no second hurt and makes the door
    // solid again.
    g->Update();
    EXPECT_EQ(hero.hurts.size(), 1u);
    EXPECT_EQ(g->doorCollision.enabled, 1);
}

TEST_F(GateTest, AStrikeTestThatCaughtTheBossGivesTheCollisionBackWhenTheGateAndTheBodyMoveOn) {
    HexovorrGate* g = Gate();
    Hexovorr* b = Place<BodyRow>(Type<BodyRow>("MaxHealth = 9\n"), "pos = 0 0 0\n");
    // The target is set by hand, as are the switches below, so the test doesn't depend on a strike
    // test really hitting.
    g->strikeTarget = b;
    // What a successful strike test leaves: both switched off.
    Send(g, BOSS_MSG_CLOSE);
    b->DisableCollision();
    g->collisionInfo.enabled = 0;
    g->bStrikeCollisionOff = true;
    // The strike puts the boss into Hurt at once, before either prop is updated.
    g->SendStrike();
    ASSERT_EQ(b->GetState(), Hexovorr::STATE_HURT);
    // Each side restores only its own collision: this update gives back the gate's, while the
    // body's waits for the boss's own update.
    g->Update(); // the close ends: Closing's exit
    EXPECT_EQ(g->collisionInfo.enabled, 1);
    EXPECT_FALSE(b->IsCollisionEnabled()) << "still hurt: the body keeps it off until Hurt ends";
    b->Update();
    EXPECT_NE(b->GetState(), Hexovorr::STATE_HURT);
    EXPECT_TRUE(b->IsCollisionEnabled());
    // One strike costs one hit, 9 - 1 = 8, and leaving Hurt takes no more.
    EXPECT_EQ(b->health, 8);
}
