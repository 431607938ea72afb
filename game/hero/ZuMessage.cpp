// The hero's message handling: the dispatch every message goes through and
// the rows of the hero's own flags; the rows of play and of cutscenes are
// in ZuMessagePlay.cpp and ZuMessageCutscene.cpp, the body's in
// ZuPlatforms.cpp.
#include "game/camera/GameCamera2Messages.h"
#include "framework/sound/PXSound.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/Zu.h"
#include "game/hero/states/ZuGrindRailState.h"
#include "game/hero/ZuDescriptor.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"

#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Collectable.h"

namespace {

enum {
    MSG_ZU_TEARDOWN = 249,
    MSG_FINAL_BOSS_STRIKE = 242,
    MSG_CAMERA_OVERRIDE_ENTER = 253,
    MSG_CAMERA_OVERRIDE_LEAVE = 254,
    MSG_HERO_MOVEMENT_OFF_ID = 258,
    MSG_HERO_MOVEMENT_ON_ID = 259,
    MSG_FUNCTION_OFF = 267,
    MSG_FUNCTION_ON = 268,
    // The boomerangs' rows.
    MSG_BACK_IN_PLAY = 84,
    MSG_FLAME_RANG_OMNI_ON = 321,
    MSG_FLAME_RANG_OMNI_OFF = 322,
    MSG_DISABLE_ALL_RANGS = 362,
    MSG_ENABLE_ALL_RANGS = 363,
};

const u32 kCloseCombatBit = 0x800000;
// Back in play: the level's music again after this long.
const float kMusicAgainDelay = 2.0f;

} // namespace

void Zu::AnswerTargetRequest(QEMessage* msg) {
    const QEVector3 head = GetHeadPos();
    if (TargetRequestMsg* request = msg_cast<TargetRequestMsg>(msg)) {
        if (request->pAutoTarget && request->pAutoTarget == pAutoTarget) {
            return;
        }
        // The third flag byte is 0: the hero answers as no enemy.
        TargetRequestMsg::TargetNode node = {head, head, this, {0, 0, 0, 0}};
        request->answers.Add(node);
    } else if (LookRequestMsg* look = msg_cast<LookRequestMsg>(msg)) {
        if (look->pAutoTarget && look->pAutoTarget == pAutoTarget) {
            return;
        }
        LookRequestMsg::LookNode node = {head, head, this};
        look->answers.Add(node);
    }
}

bool Zu::CanEnterCloseCombat() {
    const int state = GetState();
    return !(state == STATE_DEATH || state == STATE_FIRST_PERSON || state == STATE_VEHICLE || state == STATE_CLIMB ||
             state == STATE_LAUNCH || bInCutscene);
}

bool Zu::CanDrawLockOnTarget(QEProp* target, const QEVector3& at) {
    // The close-combat view shows its own marker on a near enemy.
    const bool bOpen = target && target->pDescriptor && (target->pDescriptor->searchMask & kCloseCombatBit);
    const float range = GetDesc()->closeCombatRange;
    return !(bOpen && GetDesc()->HasGauntlet() && SquareDistance(at, GetPos()) < range * range &&
             gb.closeCombat.mode);
}

bool Zu::HandleOwnMessage(QEMessage* msg) {
    switch (msg->id) {
    case MSG_ZU_TEARDOWN:
        // For the state alone.
        break;
    case MSG_FINAL_BOSS_STRIKE:
        // The final boss's strike is the state's alone (close combat blocks
        // it or is hurt by it); the hero base never sees it.
        stateMachine.Message(msg);
        return true;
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
        rangManager.Message(msg);
        if (const char* track = PXSound_GetLastPlayMusicTrack()) {
            PXSound_PlayDelayedMusic(kMusicAgainDelay, track, 0.0f, 0.0f, true);
        }
        break;
    case MSG_FLAME_RANG_OMNI_ON:
    case MSG_FLAME_RANG_OMNI_OFF:
        rangManager.Message(msg);
        break;
    case MSG_TARGET_REQUEST_BITE:
    case MSG_TARGET_REQUEST_RANG:
    case MSG_LOOK_REQUEST:
        AnswerTargetRequest(msg);
        break;
    case MSG_INVISIBLE_OBJECT_NEAR_HERO:
        DetermineClosestInvisibleObject(msg);
        break;
    case MSG_GRIND_START: {
        GrindRail* rail = ((GrindStartMessage*)msg)->pRail;
        GrindRailMsg ride(rail);
        TryChangeState(GetState() != STATE_GRIND_RAIL && ZuGrind_Rideable(rail), STATE_GRIND_RAIL, &ride, false);
        break;
    }
    case MSG_TO_RUZEZIDIR:
        // Already swinging, the state takes the new hook itself.
        TryChangeState(GetState() != STATE_RUZEZIDIR, STATE_RUZEZIDIR, msg, false);
        break;
    case MSG_CAN_ENTER_CLOSE_COMBAT:
        ((CanEnterCloseCombatMessage*)msg)->bReply = CanEnterCloseCombat() ? 1 : 0;
        break;
    case MSG_RANG_POS_CHECK: {
        BoomerangDescriptor* held = rangManager.GetCurrentRangDescriptor();
        if (held && held->HasAbility(RANG_CONTROL)) {
            rangManager.Message(msg);
        }
        return true;
    }
    case MSG_GC2_CAN_DRAW_LOCK_ON_TARGET: {
        CanDrawLockOnTargetMessage* ask = (CanDrawLockOnTargetMessage*)msg;
        if (!CanDrawLockOnTarget(ask->pProp, ask->position)) {
            ask->bMayDraw = 0;
        }
        break;
    }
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
        if (CutsceneMessage(msg)) {
            return true;
        }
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
