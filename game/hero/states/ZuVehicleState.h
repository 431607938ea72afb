// State 19, "Vehicle": the hero rides a vehicle (the crab) as its
// passenger. The vehicle boards it (OnVehicleMsg 28), seats it every frame
// (UpdatedVehicleDataMsg 30) and lets it off (29). While riding, the
// vehicle's rider animation replaces the hero's own, played by the
// state's script; the boomerangs are off, the hero can be attacked and the
// targeting reaches further. Leaving gives everything back.
#pragma once

#include "engine/render/model/QEAnimScript.h"
#include "game/hero/ZuState.h"

class Animation;
struct OnVehicleMsg;
struct UpdatedVehicleDataMsg;

class ZuVehicleState : public ZuState {
public:
    enum { KIND_CRAB = 3 };
    void Enter(QEMessage* msg) override;
    void Exit() override;
    void Update() override;
    // The state never leaves by itself: the vehicle's 29 ends it.
    void Transition() override {}
    void Message(QEMessage* msg) override;
    // The seat, the rider animation for the vehicle's motion, the cloth
    // reset after a long jump of the seat.
    void Ride(UpdatedVehicleDataMsg* data);
    // Whether boarding with msg can work: it brings its rider script and
    // animation.
    static bool CanBoard(const OnVehicleMsg* msg);

    QEProp* pVehicle = nullptr;
    Animation* pSavedAnimation = nullptr;
    QEAnimScript riderScript;
    u8 bExited = 1;
    u8 bKeptRangsAway = 0; // the hero had its boomerangs put away on boarding
    f32 savedRangTargetRange = 0.0f;
    f32 savedRangTargetScope = 0.0f;
    f32 savedMaxTargetHeightDifference = 0.0f;
    f32 savedClosestPropsDist = 0.0f;
    s32 vehicleKind = 0;
    u32 savedRangType = 0;
    QEAnim* rideIdle = nullptr;
    QEAnim* rideSlow = nullptr;
    QEAnim* rideSlowLeft = nullptr;
    QEAnim* rideSlowRight = nullptr;
    QEAnim* rideFast = nullptr;
    QEAnim* rideFastLeft = nullptr;
    QEAnim* rideFastRight = nullptr;
    QEAnim* rideReverse = nullptr;
    QEAnim* rideThrow = nullptr;

    static const char* pRaradarAnimEvents[2];
};
