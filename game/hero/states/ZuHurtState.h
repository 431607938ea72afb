// State 11, "Hurt": the knock a hurt of kind 2 to 4 gives the hero. A
// knock back (on land, on the water's surface or under water), a knock
// forward in an arc toward the sender's destination, or the flight in an
// arc back to the last safe position after lava or harmful water, through
// everything; on land the hero then gets up (or, after a harmless knock to
// safety, stands up) and the state hands back to the water, idle or fall
// states. A bounce floor under the hero launches it from any knock.
#pragma once

#include "engine/core/math/QEVector.h"
#include "game/flow/services/Tools.h"
#include "game/hero/ImmediateFSM.h"
#include "game/hero/ZuState.h"

class QEProp;

class ZuHurtState : public ZuState {
public:
    enum Sub {
        SUB_NONE = 0, SUB_KNOCK_BACK, SUB_KNOCK_FORWARD, SUB_KNOCK_TO_SAFE_POS, SUB_UNDER_WATER_KNOCK_BACK,
        SUB_WATER_SURFACE_KNOCK_BACK, SUB_GET_UP, SUB_STAND_UP, NUM_SUBS
    };
    static const float kArcTime;     // seconds of either arc
    static const float kFallDepth;   // a knock back this far below its start falls
    static const u32 kThroughEverything; // the ignore mask of the flight to safety

    void Init(Zu* zu) override;
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override { subStates.Update(this); }
    void Transition() override;
    void ProcessAnimEvent(u32 event) override;
    const char* GetStateInfo() override { return subStates.GetStateName(0); }

    // The response to a knock of kind in the current medium; knock kept as
    // knockVector. A knock forward without a destination is a knock back.
    int SelectResponse(unsigned int kind, QEProp* source, const QEVector3& knock);
    int GetSub() const { return subStates.GetState(); }

    void KnockBackEnter();
    void KnockBackUpdate();
    void KnockForwardEnter();
    void KnockForwardExit();
    void KnockForwardUpdate();
    void KnockToSafePosEnter();
    void KnockToSafePosExit();
    void KnockToSafePosUpdate();
    void UnderWaterKnockBackEnter();
    void UnderWaterKnockBackUpdate();
    void WaterSurfaceKnockBackEnter();
    void WaterSurfaceKnockBackUpdate();
    void GetUpEnter();
    void GetUpUpdate();
    void StandUpEnter();
    void StandUpUpdate();

    static ImmediateFSM<ZuHurtState>::State states[NUM_SUBS];

    ImmediateFSM<ZuHurtState> subStates;
    QEVector3 knockVector = {};
    QEVector3 startPos = {};
    QEVector3 safePos = {};
    Tools_Timer knockTimer = {};
    QEVector3 destination = {};
    u32 savedIgnoreMaterials = 0;
    u8 bNoDamage = 0;

private:
    void GoTo(int sub) { subStates.SetState(this, sub); }
    // The hero along the arc from startPos to end at time t (0..1).
    void ArcTo(const QEVector3& end, float t);
    void FaceAgainstKnock(float rate);
    void WaterKnockBackEnter(bool underWater);
    void WaterKnockBackUpdate(bool surface);
    // Water at the hero deeper than the surface's 50.
    bool DeepWater();
    // Both get-ups end on a floor, on a prop's wall, or in deep water once
    // their clip is over.
    void GetUpTransition();
    // Slowing down and turning to face the knock's source.
    void SettleUpdate();
    u8 bEvent29 = 0;
};
