// State 5, "Bite": the hero lunges at the bite target (or ahead) and bites
// whatever it reaches, growls when a bite takes hold, chains up to a third
// bite on quick presses, and from the air rises and dives at the target.
// A bite that takes hold next to a close-combat target turns the game's
// close-combat mode on.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/flow/level/PropHandle.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class QEProp;

class ZuBiteState : public ZuState {
public:
    enum Sub { SUB_BITE = 0, SUB_BITE_GROWL, SUB_DIVE_BITE_START, SUB_DIVE_BITE, SUB_UNUSED, NUM_SUBS };
    enum ExitRequest { EXIT_NONE = 0, EXIT_GROWL_DONE = 1, EXIT_DIVE_MISSED = 2 };
    static const float kChainFreeze; // bites 2 and 3 wait this long, and lunge this much shorter
    static const float kBiteReach;   // the bite message's radius
    static const int kBiteMask = 10;

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override;
    void Transition() override;
    const char* GetStateInfo() override { return subStates.GetStateName(0); }

    // Whether a target at point on prop is airborne: nothing below it, or
    // only the prop itself. The prop's collision is off for the second ray
    // and back as it was afterwards.
    static bool IsInAir(QEProp* prop, const QEVector3& point);
    // biteMessage to the stored props within radius (search mask 10)
    // while no bite has taken hold.
    void SendBiteMessage(float radius);
    int GetSub() const { return subStates.GetState(); }

    void BiteEnter();
    void BiteExit();
    void BiteUpdate();
    void BiteGrowlEnter();
    void BiteGrowlExit();
    void BiteGrowlUpdate();
    void DiveBiteStartEnter();
    void DiveBiteStartUpdate();
    void DiveBiteEnter();
    void DiveBiteExit();
    void DiveBiteUpdate();

    static ImmediateFSM<ZuBiteState>::State states[NUM_SUBS];
    // Numbers every bite of the program.
    static s32 biteCount;

    ImmediateFSM<ZuBiteState> subStates;
    u8 bVictimInAir = 0;
    f32 heightOffset = 0.0f;
    f32 approachAccel = 0.0f;
    PropHandle pVictim = {};
    QEVector3 approachDir = {};
    s32 biteNumber = 0;
    QEVector3 bitePoint = {};
    u8 bRebite = 0;
    f32 timer = 0.0f;
    f32 timeLeft = 0.0f;
    u8 bCameraLook = 0;
    QEVector3 lookPoint = {};
    s32 exitRequest = EXIT_NONE;
    IveBittenYouMsg biteMessage;

private:
    // The lunge's acceleration for its start (stop: the distance short of
    // the bite point it ends at).
    void LungeStart(float stop);
    // One frame of the lunge; the way to the bite point.
    QEVector3 Lunge(float stop);
    void CloseCombatHandOver();
    void TurnToward(const QEVector3& d);
    void AnnounceAttack(bool blockable);
    // The dive's point without a target: 400 ahead and 400 down.
    QEVector3 DivePointAhead();
};
