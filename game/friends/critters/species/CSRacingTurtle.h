// Racing turtles: they plod round a loop of track points and are solid (a
// shell the karts and the hero bump into). A hit retracts a turtle into its
// shell for six seconds, and it comes out only when nothing is in its way;
// a second kind of hit shrinks it for a while; a reaction message to a
// shrunk turtle flips it into the air.
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/PXStateMachine.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"

class CSCritterFieldRacingTurtleDescriptor : public CSCritterFieldDescriptor {
public:
    enum { TURTLE_FLAGS = 0x2400002 };
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    QEAnim* pWalkAnim;
    QEAnim* pRetractAnim;
    QEAnim* pComeOutAnim;
    CSCritterMovementSettings movementSettingsWalk;
    CSCritterMovementSettings movementSettingsJump;
};

class CSCritterFieldRacingTurtle : public CSCritterField {
public:
    // Message ids beside the base field's.
    enum { MSG_SHRINK = 42 };
    // The reaches of the messages, squared.
    static constexpr float kWithinReach2 = 160000.0f;
    static constexpr float kWithinHit2 = 100000.0f;
    static constexpr float kExplodeReach2 = 250000.0f;

    void LoadDone() override;
    void Resolve() override;
    void Message(QEMessage* message) override;
    // Whether the field has a track (two points at least).
    bool HasTrack() const;

private:
    class CSRacingTurtle* Closest(const QEVector3& point);
};

class CSRacingTurtle : public CSAnimatedCritter {
public:
    enum { STATE_WALK, STATE_HIT, STATE_SHRINK, STATE_UNSHRINK, STATE_FLIP, STATE_COME_OUT };
    static constexpr float kShellTime = 6.0f;
    static constexpr float kShrunkScale = 0.1f;
    static constexpr float kFlipHeight = 400.0f;

    explicit CSRacingTurtle(CSCritterField* f) : CSAnimatedCritter(f) {}
    void Init() override;
    void Deinit() override;
    void Update() override;
    void SetState(int state) override { fsm.SetState(this, state); }
    int GetState() override { return fsm.GetState(); }

    void InitPosition();
    QEVector3 GetWaypointPosition(int i);
    void TriggerHitReaction(bool bExplosion);
    void TriggerShrinkReaction();
    void TriggerFlipReaction();
    bool CollidingWithObject();
    bool IsRetracted() const { return fsm.GetState() == STATE_HIT; }

    void WalkEnter();
    void WalkUpdate();
    void HitEnter();
    void HitUpdate();
    void ShrinkEnter();
    void ShrinkUpdate();
    void UnShrinkEnter();
    void UnShrinkUpdate();
    void FlipEnter();
    void FlipUpdate();
    void ComeOutEnter();
    void ComeOutUpdate();

    int waypointIndex = 0;
    float shellTimer = 0.0f;
    QECollisionInfo shellCollisionInfo;
    u8 shellSaved = 1; // the shell's flag while a query leaves it out
    QEVector3 flipHome = {};
    PXStateMachine<CSRacingTurtle> fsm;

private:
    CSCritterFieldRacingTurtleDescriptor* Desc() const {
        return static_cast<CSCritterFieldRacingTurtleDescriptor*>(GetFieldDescriptor());
    }
    CSCritterFieldRacingTurtle* Track() const { return static_cast<CSCritterFieldRacingTurtle*>(field); }
};

QEPropDescriptor* CSCritterFieldRacingTurtle_CreateDescriptor();
QEProp* CSCritterFieldRacingTurtle_Create(QEPropDescriptor* descriptor);
