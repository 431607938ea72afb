// The hero's message rows of play: hurts it builds for itself (bites,
// boomerangs, burns), collecting and claims, the warp flower, health and
// death, the gauntlet, shadows and alpha, the mech hand-over and the
// map's direction.
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/Zu.h"
#include "game/hero/ZuDescriptor.h"
#include "game/hero/boomerang/Boomerang.h"
#include "game/hero/states/ZuVehicleState.h"

namespace {

enum {
    MSG_PIE_QUARTER = 64, MSG_PIE_FULL = 65, MSG_OPAL_MAGNET = 66, MSG_CAMERA_TAKEN = 71, MSG_FULL_HEALTH = 100,
    MSG_CANCEL_WARP_LANDING = 134, MSG_CONTROLS_OFF = 256, MSG_MOVEMENT_OFF = 258,
    MSG_BURN = 230, MSG_HERO_CAMERA_SHAKE = 334, MSG_DIE = 342, MSG_RESET_HEALTH = 347, MSG_GET_GAUNTLET = 367,
    MSG_TAKE_GAUNTLET = 368, MSG_SET_INVINCIBLE = 398, MSG_SHADOWS_ON = 164,
    MSG_SHADOWS_OFF = 165, MSG_DRAW_ON = 264, MSG_ENABLE = 277, MSG_DISABLE = 278,
    ANIM_LONG_FALL = 17,
};
const float kBurnSpeed = 500.0f;
const float kBurnLift = 0.2f;
const float kSetInvincibleTime = 1.0f;

} // namespace

void Zu::HurtSelf(QEProp* source, const QEVector3& knock) {
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, source, knock, false, HurtMessage::RUMBLE_STRONG, 1.0f, false, true);
    Message(&hurt);
}

void Zu::FillHealth() {
    HeroHealthInfo* info = health.GetInfo();
    health.Inc((float)(info->numSegments * info->unitsPerSegment));
}

void Zu::ShowGauntlet(bool on) {
    if (pModel) {
        // A model without the glove (index -1) is left alone by the model.
        pModel->EnableSubObject(SUBOBJECT_MESH, subObjectIndex[SUBOBJECT_GLOVE], on, SUBOBJECT_FLAG_HIDDEN);
    }
    GetDesc()->SetGauntletEnabled(on);
}

void Zu::ShowShadows(bool on) {
    shadow.SetEnabled(on);
    rangManager.ShowShadow(on);
}

// ------------------------------------------------------------ collecting

void Zu::OnCollectMe(CollectMeMsg* m) {
    const int state = GetState();
    if (m->bClaim && state == STATE_VEHICLE) {
        if (m->pItem) {
            CollectableControlMsg control;
            control.Init(GetPos(), CollectableControlMsg::STATE_IN_VEHICLE);
            m->pItem->Message(&control);
        }
        if (gHudServices.HudStartCollectorScreen) {
            gHudServices.HudStartCollectorScreen(m->pItem);
        }
        return;
    }
    const bool accepted = m->bClaim && state != STATE_RUZEZIDIR && state != STATE_CLIMB &&
                          !IsCurrentAnim(ANIM_LONG_FALL, ANIM_SCRIPT_WHOLE_BODY);
    if (accepted && (state == STATE_JUMP || state == STATE_FALL || state == STATE_HURT)) {
        // Taken up once the hero stands or swims again; the collectable is
        // held by handle, for its chunk may go meanwhile.
        bClaimPending = 1;
        collectMeMsg = *m;
        pendingClaimItem.Set(m->pItem);
        return;
    }
    m->bClaim = accepted;
    if (accepted && !IsClaiming()) {
        TryChangeState(true, STATE_CLAIM, m, false);
    }
}

CollectMeMsg* Zu::PendingClaim() {
    if (!bClaimPending) {
        return nullptr;
    }
    QEProp* item = pendingClaimItem.Get();
    if (collectMeMsg.pItem && !item) {
        // Its collectable is gone with its chunk: the claim with it.
        bClaimPending = 0;
        pendingClaimItem.Clear();
        return nullptr;
    }
    collectMeMsg.pItem = item;
    return &collectMeMsg;
}

// ------------------------------------------------------------ the mech

void Zu::OnBoardedRadizu(QEMessage* msg) {
    HeroToRadizuMsg* m = msg_cast<HeroToRadizuMsg>(msg);
    Radizu* mech = m ? (Radizu*)m->pRadizu : nullptr;
    if (msg->id == HeroToRadizuMsg::ID_BOARDED) {
        SimpleMessage(MSG_DISABLE);
        rangManager.Disable();
        EnableClothCollision(false);
        TurnBattleHudOff(true);
        SetPowerRadizu(mech);
        return;
    }
    SetPowerRadizu(nullptr);
    if (gHeroCritters.SetHero) {
        gHeroCritters.SetHero(this);
    }
    EnableClothCollision(true);
    ResetClothCollision();
    SimpleMessage(MSG_ENABLE);
    SimpleMessage(MSG_DRAW_ON);
    rangManager.Enable();
    SimpleMessage(MSG_SET_INVINCIBLE);
    gb.pZuBodyPos = GetBodyPosPtr();
}

// ------------------------------------------------------------ the table

bool Zu::PlayMessage(QEMessage* msg) {
    const bool dying = GetState() == STATE_DEATH;
    switch (msg->id) {
    case MSG_IVE_BITTEN_YOU: {
        Zu* biter = static_cast<IveBittenYouMsg*>(msg)->biter;
        QEProp* by = (QEProp*)biter;
        HurtSelf(by, by && by->pLocalToWorld ? by->GetDir() : QEVector(0.0f, 0.0f, 0.0f));
        break;
    }
    case WarpStartMessage::kId: {
        WarpStartMessage* warp = static_cast<WarpStartMessage*>(msg);
        if (dying) {
            break;
        }
        rangManager.DestroyRangsInFlight(RANG_CONTROL);
        // A flower without a path has nowhere to take the hero.
        warp->bAccepted = warp->pPath && GetState() != STATE_WARP;
        if (warp->bAccepted) {
            TryChangeState(true, STATE_WARP, warp, false);
        }
        break;
    }
    case MSG_LAUNCH:
        if (!dying && GetState() != STATE_LAUNCH) {
            TryChangeState(true, STATE_LAUNCH, msg, false);
            static_cast<LaunchMessage*>(msg)->bAccepted = 1;
        }
        break;
    case MSG_COLLECT_ME:
        if (!dying) {
            OnCollectMe(static_cast<CollectMeMsg*>(msg));
        }
        break;
    case MSG_PIE_QUARTER:
    case MSG_PIE_FULL:
        if (!RadizuActivated()) {
            SetPieBonusCollected();
        }
        break;
    case MSG_OPAL_MAGNET:
        opalMagnet.Activate();
        break;
    case OnVehicleMsg::kId: {
        // A ride without its rider script or animation is refused (the
        // accepted flag stays clear).
        OnVehicleMsg* board = static_cast<OnVehicleMsg*>(msg);
        const int state = GetState();
        const bool allowed = state != STATE_DEATH && state != STATE_VEHICLE && bFunctionOn && bActive &&
                             !RadizuActivated() && ZuVehicleState::CanBoard(board);
        if (TryChangeState(allowed, STATE_VEHICLE, msg, false)) {
            SimpleMessage(MSG_MOVEMENT_OFF);
            SimpleMessage(MSG_CONTROLS_OFF);
            board->bAccepted = 1;
        }
        break;
    }
    case MSG_CAMERA_TAKEN:
        // Also what a land death's 83 once was said to be; the death sends
        // 83, and this row stays the camera's.
        if (pCamera) {
            pCamera->SimpleMessage(MSG_GC2_LOCK_ON_EXIT);
        }
        bEnemyCameraOn = 0;
        break;
    case MSG_FULL_HEALTH:
    case MSG_RESET_HEALTH:
        FillHealth();
        break;
    case GetMapDirMsg::kId:
        // In a vehicle the state answers with the vehicle's facing.
        if (GetState() != STATE_VEHICLE) {
            if (pLocalToWorld) {
                static_cast<GetMapDirMsg*>(msg)->dir = -*pLocalToWorld->ZAxis3();
            }
            return true;
        }
        break;
    case MSG_CANCEL_WARP_LANDING:
        // Kept: cleared by ClearData only, so it holds until the next reset.
        bCancelWarpLanding = 1;
        break;
    case MSG_BOOMERANG: {
        QEProp* rang = static_cast<BoomerangMessage*>(msg)->pBoomerang;
        Boomerang* b = static_cast<Boomerang*>(rang);
        HurtSelf(b ? b->GetOwnersQEProp() : nullptr, b ? b->dir : QEVector(0.0f, 0.0f, 0.0f));
        break;
    }
    case MSG_BURN: {
        // The matrix's Z axis: backward, a little up.
        QEVector3 back = *pLocalToWorld->ZAxis3();
        back.y = kBurnLift;
        // The sender's word is 32 bits, too narrow for a prop here: the
        // burn comes from no prop (no hit sound is asked for).
        HurtSelf(nullptr, back * kBurnSpeed);
        break;
    }
    case ::MSG_SET_ALPHA:
        alpha = static_cast<SetAlphaMessage*>(msg)->value;
        rangManager.SetAlpha(alpha);
        ShowShadows(alpha >= 1.0f);
        return true;
    case MSG_SHADOWS_ON:
        ShowShadows(true);
        return true;
    case MSG_SHADOWS_OFF:
        ShowShadows(false);
        return true;
    case MSG_SEND_ATTACK_REQUEST:
        SendAttackRequest(reinterpret_cast<SendAttackRequestMsg*>(msg)->pProp);
        break;
    case HeroToRadizuMsg::ID_BOARDED:
    case HeroToRadizuMsg::ID_LEFT:
        OnBoardedRadizu(msg);
        break;
    case MSG_HERO_CAMERA_SHAKE:
        if (gb.pCamera && pCamera) {
            TrackedShakePropTriggerMessage shake;
            shake.Init(this);
            pCamera->Message(&shake);
        }
        break;
    case MSG_DIE:
        if (RadizuActivated()) {
            if (QEProp* mech = gHeroMech.GetProp ? gHeroMech.GetProp(pPowerRadizu) : nullptr) {
                mech->Message(msg);
            }
            break;
        }
        {
            HeroHealthInfo* info = health.GetInfo();
            health.Dec((float)(info->numSegments * info->unitsPerSegment));
        }
        TryChangeState(true, STATE_DEATH, nullptr, false);
        rangManager.DestroyRangsInFlight(RANG_CONTROL);
        break;
    case MSG_GET_GAUNTLET:
        ShowGauntlet(true);
        break;
    case MSG_TAKE_GAUNTLET:
        ShowGauntlet(false);
        gb.closeCombat.SetCCombatmode(false);
        break;
    case MSG_SET_INVINCIBLE:
        invincibleUntil.endTime = gb.gameTime + kSetInvincibleTime;
        break;
    case PXT_MSG_PROP_RESOLVE:
        static_cast<PXT_Message_PropResolve*>(msg)->Set(this, GetAnimScript(ANIM_SCRIPT_WHOLE_BODY));
        break;
    default:
        break;
    }
    return false;
}
