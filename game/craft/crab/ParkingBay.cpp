/*
 * Keeps track of the bay nearest the hero and carries out the exchange by which a bay fetches or
 * parks its crab. The bays' updates compete through two shared statics, the winner's id and its
 * squared distance. A summons reaches FunctionOn through Message; it moves the crab to the pad
 * and, when the hero rides it, tells it to let him out. Update then plays the load clip and
 * reports its end to the crab, which completes the exit.
 */
#include "game/craft/crab/ParkingBay.h"

#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "framework/sound/PXSound.h"
#include "game/craft/crab/CrabMersible.h"
#include "game/craft/crab/LinkedTypes.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

ParkingBayDescriptor* ParkingBayDescriptor::pFirstDesc = nullptr;
int ParkingBayDescriptor::nearestID = -1;
f32 ParkingBayDescriptor::distance = ParkingBayDescriptor::kFar;

// ------------------------------------------------------------ descriptor

void ParkingBayDescriptor::Init() {
    GamePropDescriptor::Init();
    distance = kFar;
    flags |= TYPE_FLAG;
    pIdleAnim = pLoadAnim = nullptr;
    padPoint = -1;
    LinkedTypes_Insert(this, &pFirstDesc);
}

// A type may lack the script, a clip or the pad point; null and -1 mark what is missing, and the
// bay code tests for them before use.
void ParkingBayDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    const bool bScript = pAnimScript && pAnimScript->pTemplate;
    pIdleAnim = bScript ? pAnimScript->GetAnim("Idle") : nullptr;
    pLoadAnim = bScript ? pAnimScript->GetAnim("Load") : nullptr;
    padPoint = pModel ? pModel->GetRefPointIndex("R_CrabPad") : -1;
}

void ParkingBayDescriptor::Deinit() {
    GamePropDescriptor::Deinit();
    LinkedTypes_Remove(this, &pFirstDesc);
    if (!pFirstDesc) {
        nearestID = -1;
        distance = kFar;
    }
}

ParkingBayDescriptor* ParkingBayDescriptor::GetFirstLinkedDesc() { return LinkedTypes_Ready(pFirstDesc); }

ParkingBayDescriptor* ParkingBayDescriptor::GetNextLinkedDesc() const { return LinkedTypes_Ready(pNextDesc); }

ParkingBay* ParkingBayDescriptor::FromProp(QEProp* prop) {
    if (!prop) {
        return nullptr;
    }
    // Walks the whole list, types of unready chunks included; a match on the descriptor's address
    // is what makes the downcast valid.
    for (ParkingBayDescriptor* d = pFirstDesc; d; d = d->pNextDesc) {
        if (prop->pDescriptor == d) {
            return static_cast<ParkingBay*>(prop);
        }
    }
    return nullptr;
}

ParkingBay* ParkingBayDescriptor::GetCurrent() {
    // The id may name a prop of another kind (an old level's id): only a
    // bay counts.
    return FromProp(QESceneManager::PropResolver_Resolve(nearestID));
}

void ParkingBayDescriptor::ForceUpdate() {
    // Reopening the claim lets the bays compete afresh; bPending is cleared before Update, which
    // would otherwise resend the summons in the middle of the scoring.
    distance = kFar;
    for (ParkingBayDescriptor* d = GetFirstLinkedDesc(); d; d = d->GetNextLinkedDesc()) {
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            ParkingBay* bay = static_cast<ParkingBay*>(p);
            bay->bPending = false;
            bay->Update();
        }
    }
}

void ParkingBayDescriptor::SummonToCurrent() {
    ForceUpdate();
    if (ParkingBay* bay = GetCurrent()) {
        bay->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    }
}

// ------------------------------------------------------------ the bay

void ParkingBay::Init() {
    GameProp::Init();
    VehicleID = 0;
    TargetID = 0;
    bLoading = bPending = bMissingLogged = false;
}

bool ParkingBay::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    return line->LoadInt("VehicleID", &VehicleID) || line->LoadInt("TargetID", &TargetID);
}

void ParkingBay::LoadDone() {
    GameProp::LoadDone();
    PlayBayAnim(GetDesc()->pIdleAnim, 0.0f);
    bLoading = bPending = false;
}

void ParkingBay::PlayBayAnim(QEAnim* anim, f32 blend) {
    if (animScript && anim) {
        animScript->SetAnim(anim, 1.0f, blend, 0);
    }
}

CrabMersible* ParkingBay::GetCrab() const {
    // Resolved anew on each call, so a crab whose chunk loads later is found and no pointer to an
    // unloaded one is kept.
    return VehicleID > 0 ? CrabMersibleDescriptor::FromProp(QESceneManager::PropResolver_Resolve(VehicleID))
                         : nullptr;
}

void ParkingBay::Update() {
    GameProp::Update();
    if (pLocalToWorld && gb.pHeroInterface) {
        const f32 d2 = SquareDistance(GetPos(), gb.pHeroInterface->GetPos());
        if (IsCurrent()) {
            // The current bay refreshes its own distance as the hero moves, so its claim weakens
            // as he walks away. With the hero 500 from it (250000), another bay at 400 (160000)
            // takes over.
            ParkingBayDescriptor::distance = d2;
        } else if (d2 < ParkingBayDescriptor::distance) {
            ParkingBayDescriptor::nearestID = (int)id;
            ParkingBayDescriptor::distance = d2;
        }
    }
    if (bPending) {
        SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    }
    if (bLoading) {
        ParkingBayDescriptor* d = GetDesc();
        // The load clip starts from idle; the bay stays in bLoading until the clip has finished,
        // and then the crab's MSG_BAY_LOADED case ends its exit.
        if (animScript && d->pLoadAnim && animScript->GetCurrentAnim() == d->pIdleAnim) {
            PlayBayAnim(d->pLoadAnim, 0.15f);
        }
        // A type without "Load" has no clip to wait for.
        const bool bEnded = !animScript || !d->pLoadAnim || !animScript->GetCurrentAnim() ||
                            (animScript->current.flags & QEAnimScript_AnimInfo::FINISHED);
        if (bEnded) {
            if (CrabMersible* crab = GetCrab()) {
                crab->SimpleMessage(MSG_LOADED);
            }
            bLoading = false;
        }
    }
}

void ParkingBay::FunctionOn() {
    const bool bRiding = gb.pHeroInterface && gb.pHeroInterface->IsOnVehicle();
    // A ridden crab can be parked at the current bay alone; a request to another bay is dropped,
    // not kept pending.
    if (bRiding && !IsCurrent()) {
        bPending = false;
        return;
    }
    if (VehicleID <= 0) {
        bPending = false;
        return;
    }
    bPending = false;
    if (CrabMersible* crab = GetCrab()) {
        if (pLocalToWorld) {
            Matrix at = *pLocalToWorld;
            ParkingBayDescriptor* d = GetDesc();
            if (d->padPoint >= 0 && pModel) {
                // The crab is set kPadDrop units below the pad point in Y; without a pad point it
                // takes the bay's own matrix.
                at.SetTranslation(pModel->GetRefPointWorldPosition(d->padPoint) - QEVector(0.0f, kPadDrop, 0.0f));
            }
            crab->Teleport(&at);
        }
        if (bRiding) {
            // This starts the crab's Exiting state, after the teleport, so the hero gets out at
            // the pad; MSG_LOADED later ends it.
            crab->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        }
        QESceneManager* scene = QESceneManager::GetInstance();
        const bool bEnabled = scene ? scene->IsEnabled(crab, crab->chunkIndex) : !crab->IsDisabled();
        // The load sequence is for an enabled crab; a disabled one is moved without it.
        if (bEnabled) {
            bLoading = true;
        }
    } else {
        // Retried every frame until the crab's chunk has made it; an id
        // that never names a crab keeps retrying, which costs one lookup.
        bPending = true;
        if (!bMissingLogged) {
            OSReport("ParkingBay %d: VehicleID %d names no crab yet\n", (int)id, (int)VehicleID);
            bMissingLogged = true;
        }
    }
    PXSound_Play3d(SOUND_ON, pLocalToWorld ? GetPosPtr() : nullptr);
}

void ParkingBay::Message(QEMessage* message) {
    switch (message->id) {
    case PROPFLAG_MSG_FUNCTION_ON:
        // A second request during the load sequence is dropped, else it would teleport the crab
        // again in the middle of it.
        if (bLoading && !bPending) {
            return;
        }
        FunctionOn();
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        if (!animScript || animScript->GetCurrentAnim() == GetDesc()->pIdleAnim) {
            return;
        }
        bLoading = false;
        PlayBayAnim(GetDesc()->pIdleAnim, 0.5f);
        PXSound_Play3d(SOUND_OFF, pLocalToWorld ? GetPosPtr() : nullptr);
        break;
    case QEPROP_MSG_UPDATE_OFF:
        if (IsCurrent()) {
            // A bay that stops updating can no longer refresh its distance; giving up the claim
            // lets the next bay that updates take over. The id stays until then.
            ParkingBayDescriptor::distance = ParkingBayDescriptor::kFar;
        }
        break;
    default:
        break;
    }
    GameProp::Message(message);
}

void ParkingBay::TeleportHero() {
    QEProp* target = TargetID > 0 ? QESceneManager::PropResolver_Resolve(TargetID) : nullptr;
    if (!target || !target->pLocalToWorld) {
        return;
    }
    if (gb.pHeroInterface) {
        StableRepositionHero place;
        place.Init(target->GetPos(), PXMath_GetYaw(target->pLocalToWorld), true);
        place.bResetCamera = 1;
        place.bMusic = 0;
        gb.pHeroInterface->Message(&place);
    }
    SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
}

QEPropDescriptor* ParkingBay_CreateDescriptor() {
    return PXPropExCreationRow<ParkingBayDescriptor, ParkingBay>::CreateDescriptor();
}

QEProp* ParkingBay_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<ParkingBayDescriptor, ParkingBay>::CreateProp(descriptor);
}
