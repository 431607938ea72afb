// The hero's message handling: the dispatch every message goes through and
// the rows of the hero's own flags.
#include "game/hero/Zu.h"

#include "game/flow/services/GameServices.h"
#include "game/props/Collectable.h"

namespace {

enum {
    MSG_ZU_TEARDOWN = 249,
    MSG_CAMERA_OVERRIDE_ENTER = 253,
    MSG_CAMERA_OVERRIDE_LEAVE = 254,
    MSG_HERO_MOVEMENT_OFF_ID = 258,
    MSG_HERO_MOVEMENT_ON_ID = 259,
    MSG_FUNCTION_OFF = 267,
    MSG_FUNCTION_ON = 268,
    // The boomerangs' rows.
    MSG_BACK_IN_PLAY = 84,
    MSG_CUTSCENE_START_ID = 118,
    MSG_FLAME_RANG_OMNI_ON = 321,
    MSG_FLAME_RANG_OMNI_OFF = 322,
    MSG_DISABLE_ALL_RANGS = 362,
    MSG_ENABLE_ALL_RANGS = 363,
};

} // namespace

bool Zu::HandleOwnMessage(QEMessage* msg) {
    switch (msg->id) {
    case MSG_ZU_TEARDOWN:
        // For the state alone.
        break;
    case MSG_AWARD_ITEM:
        if (static_cast<AwardItemMsg*>(msg)->kind == 0 && gHudServices.OpalHudCollectedMissionReward) {
            gHudServices.OpalHudCollectedMissionReward(static_cast<AwardItemMsg*>(msg)->amount, true);
        }
        break;
    case MSG_CAMERA_OVERRIDE_ENTER:
        bCameraLocked = 1;
        break;
    case MSG_CAMERA_OVERRIDE_LEAVE:
        bCameraLocked = 0;
        break;
    case MSG_HERO_MOVEMENT_OFF_ID:
        bMovementEnabled = 0;
        break;
    case MSG_HERO_MOVEMENT_ON_ID:
        if (GetState() != STATE_VEHICLE) {
            bMovementEnabled = 1;
        }
        break;
    case MSG_FUNCTION_OFF:
        Hide();
        bFunctionOn = 0;
        break;
    case MSG_FUNCTION_ON:
        Show();
        bFunctionOn = 1;
        break;
    case MSG_BACK_IN_PLAY:
    case MSG_FLAME_RANG_OMNI_ON:
    case MSG_FLAME_RANG_OMNI_OFF:
        rangManager.Message(msg);
        break;
    case MSG_CUTSCENE_START_ID:
        rangManager.Reset();
        rangManager.Disable();
        if (abilities & ZU_ABILITY_RANGS_AWAY) {
            rangManager.DisableParticles();
        }
        rangManager.Message(msg);
        break;
    case MSG_DISABLE_ALL_RANGS:
        rangManager.Reset();
        rangManager.Disable();
        rangManager.DisableParticles();
        abilities = (abilities | ZU_ABILITY_RANGS_AWAY) & ~(u32)ZU_ABILITY_THROW;
        break;
    case MSG_ENABLE_ALL_RANGS:
        rangManager.Reset();
        rangManager.Enable();
        rangManager.EnableParticles();
        abilities = (abilities & ~(u32)ZU_ABILITY_RANGS_AWAY) | ZU_ABILITY_THROW;
        break;
    default:
        break;
    }
    // The body's rows (hurts, repositions, platforms, teleports); none of
    // them ends the handling either.
    return BodyMessage(msg);
}

void Zu::Message(QEMessage* msg) {
    if (!msg) {
        return;
    }
    if (!HandleOwnMessage(msg)) {
        stateMachine.Message(msg);
        Hero::Message(msg);
    }
}
