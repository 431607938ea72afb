// The hero's message rows around cutscenes and chunk connections: the
// boomerangs put away while a cutscene loads and plays and brought back
// after it, the hero set down in the state that fits where it stands, and
// the pause's camera rows.
#include "engine/collision/QECollision.h"
#include "engine/core/System_GC.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"

namespace {

enum {
    MSG_CUTSCENE_LOADING = 117, MSG_GET_GAUNTLET = 367, ANIM_RELAX_IDLE = 1, ANIM_FLAGS_AT_ONCE = 4,
    CUTSCENE_MODE_AFTER_LEVEL = 2,
};
const float kGroundRay = 1000.0f;
const float kSurfaceDepth = 50.0f;
const float kUnderWaterDepth = 90.0f;
const float kRollReset = 26000.0f;
const int kGroundFilter = 0x220;

// Does nothing while there is no attack manager, so callers need no check of their own.
void SetAttackable(Zu* zu, bool on) {
    if (gb.pAttackManager) {
        gb.pAttackManager->SetAttackable(zu, on);
    }
}

} // namespace

// Runs on MSG_CUTSCENE_STOP, before the boomerangs are enabled again. In the mech only bInCutscene
// is cleared: the hero is not made attackable, moved or given a new state.
void Zu::AfterCutscene() {
    if (!RadizuActivated()) {
        SetAttackable(this, true);
    }
    bInCutscene = 0;
    if (RadizuActivated()) {
        return;
    }
    // A hero left in the air is set one unit above the ground found within 1000 units below it;
    // with no hit it stays where it is. This comes before InWater so that the depth is measured at
    // the new place.
    if (GetMedium() == MEDIUM_AIR) {
        QECollisionResult hit;
        hit.Init();
        const QEVector3 at = GetPos();
        if (QECollision_RayCollide(at, at - QEVector(0.0f, kGroundRay, 0.0f), &hit, QECOLLISION_MODE_ALL,
                                   kGroundFilter)) {
            Teleport(hit.pos + QEVector(0.0f, 1.0f, 0.0f), 30);
        }
    }
    float depth = 0.0f;
    const bool inWater = InWater(&depth, nullptr);
    const int state = GetState();
    const bool dying = state == STATE_DEATH;
    const bool mayChange = state != STATE_DEATH && state != STATE_VEHICLE;
    // In water, a depth of 30 counts as dry land and gives idle, 70 gives the surface state and
    // 120 the under-water state. Out of water even STATE_DEATH is reset to idle, since mayChange
    // guards only the two water branches.
    if (!inWater || (depth < kSurfaceDepth && !dying)) {
        // Without a cutscene system the mode reads 0, so the hero is still put in idle.
        const int mode = gb.pCutsceneSystem ? gb.pCutsceneSystem->GetMode() : 0;
        if (state != STATE_VEHICLE && mode != CUTSCENE_MODE_AFTER_LEVEL) {
            stateMachine.Reset(STATE_IDLE, nullptr);
            SetAnim(ANIM_RELAX_IDLE, 0.0f, ANIM_SCRIPT_WHOLE_BODY, ANIM_FLAGS_AT_ONCE);
            bodyRotation.RollTowards(0.0f, kRollReset);
        }
    } else if (depth > kSurfaceDepth && depth < kUnderWaterDepth) {
        TryChangeState(mayChange, STATE_WATER_SURFACE, nullptr, false);
    } else {
        // Exactly 50, 90 or deeper, or shallow while dying.
        TryChangeState(mayChange, STATE_UNDER_WATER, nullptr, false);
    }
}

// Reached from the default row of HandleOwnMessage. False lets the message go on to BodyMessage;
// true, which here can only come from PlayMessage, ends its handling at once.
bool Zu::CutsceneMessage(QEMessage* msg) {
    switch (msg->id) {
    case MSG_CUTSCENE_LOADING:
        if (gb.closeCombat.mode) {
            gb.closeCombat.SetCCombatmode(false);
        }
        SetAttackable(this, false);
        // Set at loading rather than at the start, so CanEnterCloseCombat already refuses in
        // between. AfterCutscene clears it.
        bInCutscene = 1;
        rangManager.DestroyRangsInFlight(RANG_CONTROL);
        return false;
    case MSG_CUTSCENE_START:
        rangManager.Reset();
        rangManager.Disable();
        // The effects prop's reset waits for the effects prop.
        flies.Disable();
        if (gHudServices.OpalHudResetMultiplier) {
            gHudServices.OpalHudResetMultiplier();
        }
        if (abilities & ZU_ABILITY_RANGS_AWAY) {
            rangManager.DisableParticles();
        }
        rangManager.Message(msg);
        return false;
    case MSG_CUTSCENE_STOP:
        AfterCutscene();
        // In the mech the boomerangs stay disabled; OnBoardedRadizu enables them when the hero
        // gets out.
        if (RadizuActivated()) {
            return false;
        }
        // Boomerangs put away by MSG_DISABLE_ALL_RANGS stay away after a cutscene, until
        // MSG_ENABLE_ALL_RANGS clears the flag.
        if (!(abilities & ZU_ABILITY_RANGS_AWAY)) {
            rangManager.Enable();
        }
        rangManager.Message(msg);
        UpdateBoomerangsWithoutThrow();
        UpdateCameraInfo();
        return false;
    case MSG_PLAY_STARTS:
        // Kept: with "zudev" every connection gives the gauntlet, so a
        // developer session's saved progress changes (never autosave one
        // in developer tests).
        if (gb.bDevGauntlet) {
            // Answered in PlayMessage, which shows the glove and enables the gauntlet in the
            // descriptor.
            SimpleMessage(MSG_GET_GAUNTLET);
        }
        if (pAutoTarget) {
            pAutoTarget->Reset(true);
        }
        if (bDieing) {
            TryChangeState(true, STATE_IDLE, nullptr, false);
            // Moves the end of invincibility to now, so no time left over from before runs on into
            // play.
            invincibleUntil.endTime = gb.gameTime;
            if (gHeroEffects.RainbowStop && pRainbowEffect) {
                gHeroEffects.RainbowStop(pRainbowEffect);
            }
        }
        gb.pZuBodyPos = GetBodyPosPtr();
        return false;
    case MSG_GAME_PAUSED:
        if (bCameraFollow) {
            bEnemyCameraOn = 0;
            if (pCamera) {
                pCamera->SimpleMessage(MSG_GC2_LOCK_ON_EXIT);
                pCamera->SimpleMessage(MSG_GC2_DELTA_TIME_ADJUST_OFF);
            }
        }
        return false;
    default:
        return PlayMessage(msg);
    }
}
