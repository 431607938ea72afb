/*
 * Stops the hero and makes him unhurtable while a claim clip plays, and steers the claimed
 * collectable by messages. Enter takes the item from its message and sets the hero up, Update and
 * the clip's events tell the item where to be through Control, and Transition leaves once the clip
 * is finished. Exit ends the protection and gives movement back if this state took it.
 */
#include "game/hero/states/ZuClaimState.h"

#include "engine/core/math/QERand.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuCollisionObject.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/states/ZuAirTools.h"

namespace {

enum { EVENT_SHOW_ITEM = 2, EVENT_HIDE_ITEM = 3, CLAIM_TURN_RATE = 100 };
const float kAtOnce = 540000.0f;
const float kHorizAccel = 3800.0f;
const u32 kClaimAbilitiesOff = ZU_ABILITY_THROW | ZU_ABILITY_ATTACKABLE | ZU_ABILITY_RANG_SELECT;
// A kind with this ability is never shown the two clips that swing both
// arms wide.
const u32 kRangNoWideClaim = 0x100;

void SetAttackable(Zu* zu, bool on) {
    if (gb.pAttackManager) {
        gb.pAttackManager->SetAttackable(zu, on);
    }
}

QEVector3 ToCamera(Zu* zu) {
    PXCamera* camera = zu->GetCamera();
    return camera ? *camera->cameraMatrix.Translation3() - zu->GetPos() : zu->GetDir();
}

} // namespace

void ZuClaimState::Init(Zu* zu) {
    ZuState::Init(zu);
    bRestoreInput = 0;
    collectable.Clear();
}

// Called from Enter and again on each Update, because a claim can begin in the air: movement is
// taken on the first frame he stands on a floor. bRestoreInput is set only if movement was on, so
// Exit does not switch on what something else had switched off.
void ZuClaimState::TakeMovement() {
    if (pZu->OnFloor() && pZu->bMovementEnabled) {
        pZu->bMovementEnabled = 0;
        bRestoreInput = 1;
    }
}

void ZuClaimState::Enter(QEMessage* msg) {
    Zu* zu = pZu;
    CollectMeMsg* claim = msg_cast<CollectMeMsg>(msg);
    // Without a CollectMeMsg the handle is empty: the clip still plays, and Control sends nothing.
    collectable.Set(claim ? claim->pItem : nullptr);
    zu->bClaimPending = 0;
    bRestoreInput = 0;
    SetAttackable(zu, false);
    zu->abilities = (zu->abilities & ~kClaimAbilitiesOff) | ZU_ABILITY_UNHURTABLE;
    zu->SetDesiredVelocity(QEVector(0.0f, 0.0f, 0.0f), kAtOnce);
    zu->bodyRotation.YawTowards(ToCamera(zu), (float)CLAIM_TURN_RATE);
    const int medium = zu->GetMedium();
    int anim;
    if (medium == Zu::MEDIUM_UNDER_WATER || medium == Zu::MEDIUM_WATER_SURFACE) {
        anim = QERand_Int(ANIM_CLAIM_WATER_FIRST, ANIM_CLAIM_WATER_END);
        zu->gravity = 0.0f;
    } else {
        const BoomerangDescriptor* held = zu->rangManager.GetCurrentRangDescriptor();
        // A held kind with the ability starts the choice at 83, past clips 81 and 82; holding
        // nothing leaves the whole range.
        const bool narrow = held && held->HasAbility(kRangNoWideClaim);
        anim = QERand_Int(narrow ? ANIM_CLAIM_LAND_SAFE : ANIM_CLAIM_LAND_FIRST, ANIM_CLAIM_LAND_END);
    }
    zu->SetAnim(anim, 0.1f, Zu::ANIM_SCRIPT_WHOLE_BODY, 0);
    ZuAir_Camera(zu, MSG_GC2_PLAYER_ADJUST_OFF);
    if (gHudServices.HudStartCollectorScreen) {
        gHudServices.HudStartCollectorScreen(collectable.Get());
    }
    TakeMovement();
}

void ZuClaimState::Control(int state, float lift) {
    // Resolved anew at each call, so an item that has gone is simply no longer steered.
    QEProp* item = collectable.Get();
    if (!item) {
        return;
    }
    CollectableControlMsg control;
    control.Init(pZu->GetNodePos(Zu::NODE_CLAIM) + QEVector(0.0f, lift, 0.0f),
                 (CollectableControlMsg::CollectableControlState)state);
    item->Message(&control);
}

void ZuClaimState::Update() {
    Zu* zu = pZu;
    TakeMovement();
    // Only the horizontal speed is held at zero, so a hero who claims in the air can still fall.
    zu->SetDesiredVelocityHoriz(QEVector(0.0f, 0.0f, 0.0f), kHorizAccel);
    zu->bodyRotation.YawTowards(-ToCamera(zu), (float)CLAIM_TURN_RATE);
    if (!collectable.Get()) {
        return;
    }
    if (!zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY)) {
        Control(CollectableControlMsg::STATE_0, zu->shockWaveHeight);
    } else {
        // Sent once: clearing the handle makes later frames return early while the hero waits for
        // Transition.
        Control(CollectableControlMsg::STATE_IN_VEHICLE, 0.0f);
        collectable.Clear();
    }
}

void ZuClaimState::ProcessAnimEvent(u32 event) {
    if (event == EVENT_SHOW_ITEM) {
        Control(CollectableControlMsg::STATE_1, 0.0f);
    } else if (event == EVENT_HIDE_ITEM) {
        Control(CollectableControlMsg::STATE_2, 0.0f);
    }
}

void ZuClaimState::Transition() {
    Zu* zu = pZu;
    const bool finished = zu->IsAnimFinished(Zu::ANIM_SCRIPT_WHOLE_BODY);
    // The medium is read again here, not remembered from Enter, so the next state fits where he is
    // when the clip ends.
    const int medium = zu->GetMedium();
    if (medium == Zu::MEDIUM_UNDER_WATER) {
        QEMessage underWater = ZuAir_StateMsg(ZUSTATE_MSG_UNDER_WATER_IDLE);
        zu->TryChangeState(finished, Zu::STATE_UNDER_WATER, &underWater, false);
    } else {
        zu->TryChangeState(finished, medium == Zu::MEDIUM_WATER_SURFACE ? Zu::STATE_WATER_SURFACE : Zu::STATE_IDLE,
                           nullptr, false);
    }
}

void ZuClaimState::Exit() {
    Zu* zu = pZu;
    collectable.Clear();
    zu->abilities = (zu->abilities & ~(u32)ZU_ABILITY_UNHURTABLE) | ZU_ABILITY_ATTACKABLE;
    if (bRestoreInput) {
        zu->bMovementEnabled = 1;
        bRestoreInput = 0;
    }
    SetAttackable(zu, true);
}
