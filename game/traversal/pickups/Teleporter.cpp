/*
 * Sends the hero to another prop after a countdown. Entering the trigger sets the end time; until
 * then Update runs the column, the wobble, the sound and a light circling the hero, and afterwards
 * Teleport messages the hero and then the destination. A destination that is itself a teleporter
 * notes the arrival and, while visible, starts no countdown until the hero has left its trigger,
 * so paired pads do not send the hero back and forth.
 */
#include "game/traversal/pickups/Teleporter.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/pickups/PickupShared.h"
#include "platform/os.h"

namespace {

const float kTwoPi = 6.28318531f;
// Given as corner and size: x and z run from -200 to 200, y from 0 to 200. All columns share it.
BoundingVolume gColumnBox = {{-200.0f, 0.0f, -200.0f, 0.0f}, {400.0f, 200.0f, 400.0f, 0.0f}};

} // namespace

void TeleporterDescriptor::Init() {
    GamePropDescriptor::Init();
    pWobbleAnim = nullptr;
}

void Teleporter::Init() {
    GameProp::Init();
    bOwnScript = false;
    trigger.Init(0.0f);
    effectPos = QEVector(0.0f, 0.0f, 0.0f);
    delay = 0.0f;
    yaw = 0.0f;
    // A negative end time stands for no countdown, as in CancelCountdown.
    countdownEnd = -1.0f;
    lightPhase = 1.0f;
    swapGroup = -1;
    bSoundPlayed = false;
    bArrived = false;
    destinationID = 0;
    pColumn = nullptr;
    bUseScreenMask = true;
}

bool Teleporter::LoadLine(QEIniLine* line) {
    if (line->IsField("triggerPoint")) {
        return trigger.LoadLine("triggerPoint", line);
    }
    return line->LoadFloat("delay", &delay) || line->LoadFloat("Yaw", &yaw) || line->LoadInt("swapGroup", &swapGroup) ||
           line->LoadInt("destinationID", &destinationID) || line->LoadBool("bUseScreenMask", &bUseScreenMask) ||
           PropFlagsLoadLine(&flags, line) || GameProp::LoadLine(line);
}

void Teleporter::PlaceOnGround() {
    if (!pLocalToWorld) {
        return;
    }
    const QEVector3 at = GetPos();
    QECollisionResult hit;
    hit.Init();
    // The ray runs from 200 above the pad to 400 below it: a pad at height 100 finds static ground
    // between 300 and -300. Without a hit the pad stays exactly as placed.
    if (!QECollision_RayCollide(at + QEVector(0.0f, 200.0f, 0.0f), at - QEVector(0.0f, 400.0f, 0.0f), &hit,
                                QECOLLISION_MODE_STATIC, 512)) {
        return;
    }
    // Only the height changes. The position is set before the matrix is rebuilt, as the forward
    // vector is read from the translation.
    SetPos(QEVector(at.x, hit.pos.y, at.z));
    // The forward direction is the prop's position vector, as the pads were
    // placed with it; a pad where that is parallel to the ground's normal
    // (or at the origin) keeps its placed rotation.
    QEVector3 up = hit.normal;
    const QEVector3 fwd = *pLocalToWorld->Translation3();
    PXMath_BuildMatrixFromFwd(pLocalToWorld, fwd, &up);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

void Teleporter::LoadDone() {
    GameProp::LoadDone();
    // A pad without a script makes one from its model's name. The flag records that this pad owns
    // it, so Deinit releases it and never a script that came from elsewhere.
    if (!animScript && pModel && pModel->GetName()) {
        ownScript.Init(pModel->GetName(), pModel);
        bOwnScript = true;
    }
    QEAnimScript* script = animScript ? animScript : (bOwnScript ? &ownScript : nullptr);
    if (script) {
        GetDescriptor()->pWobbleAnim = script->GetAnim("Wobble");
        if (GetDescriptor()->pWobbleAnim) {
            script->SetAnim(GetDescriptor()->pWobbleAnim, 1.0f, 0.0f, 0);
        }
    }
    Pickup_RequestProp("TeleportPS", &pColumn);
    // The ground height has to be settled first, since the trigger's fallback position and the
    // effect position are both taken from the pad below.
    PlaceOnGround();
    // The default radius before the trigger squares it, so that its box fits.
    if (!(trigger.radius > 0.0f)) {
        trigger.radius = kDefaultRadius;
    }
    trigger.LoadDone();
    const QEVector3 at = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    const QEVector3* tp = trigger.GetPos();
    // A trigger within one unit of the world origin counts as not placed and moves to the pad.
    // (0.5, 0.5, 0.5) gives 0.75 and is replaced; (0, 2, 0) gives 4 and is kept.
    if (tp->x * tp->x + tp->y * tp->y + tp->z * tp->z < 1.0f) {
        trigger.SetPos(at);
    }
    effectPos = at + QEVector(0.0f, kEffectHeight, 0.0f);
}

void Teleporter::Deinit() {
    Pickup_CancelProp(&pColumn);
    if (bOwnScript) {
        ownScript.Deinit();
        bOwnScript = false;
    }
    trigger.Deinit();
    GameProp::Deinit();
}

void Teleporter::Resolve() {
    GameProp::Resolve();
    trigger.Resolve();
    if (pColumn) {
        if (pLocalToWorld) {
            pColumn->matrix = *pLocalToWorld;
        }
        if (pColumn->pDescriptor) {
            pColumn->pDescriptor->pBoundingVolume = &gColumnBox;
        }
    }
}

void Teleporter::Reset() {
    GameProp::Reset();
    effectPos = (pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f)) + QEVector(0.0f, kEffectHeight, 0.0f);
    trigger.Reset();
}

void Teleporter::CancelCountdown() {
    countdownEnd = -1.0f;
    // Cleared with the countdown, so that the next one plays its sound again.
    bSoundPlayed = false;
}

void Teleporter::Update() {
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    const bool bVisible = (flags & PROPFLAG_VISIBLE) != 0;
    const bool bTargetEnabled = trigger.IsTargetEnabled();
    const u32 t = trigger.Update();
    if ((t & TriggerObject::FLAG_ENABLED) && bTargetEnabled) {
        // Leaving re-arms the pad and stops a running countdown. Entering starts one only if none
        // is running and the hero has not just arrived on a visible pad. Entered at 10 s with a
        // delay of 2, it ends at 12 s.
        if (t & TriggerObject::FLAG_LEFT) {
            bArrived = false;
            CancelCountdown();
        } else if ((t & TriggerObject::FLAG_ENTERED) && !CountingDown() && !(bArrived && bVisible)) {
            countdownEnd = gb.gameTime + delay;
            bSoundPlayed = false;
        }
    }
    // A target that is disabled midway stops the countdown, but one whose end has already passed
    // still goes through below.
    if (!bTargetEnabled && countdownEnd > gb.gameTime) {
        CancelCountdown();
    }
    if (!CountingDown()) {
        return;
    }
    if (bVisible) {
        GameProp::Update();
        if (pColumn) {
            pColumn->CreatePart();
        }
        QEAnimScript* script = animScript ? animScript : (bOwnScript ? &ownScript : nullptr);
        QEAnim* wobble = GetDescriptor()->pWobbleAnim;
        if (script && pModel) {
            script->Animate(pModel->GetAnimation(), -1);
            // Set again each time it ends, so the wobble repeats for as long as the countdown
            // runs.
            if (wobble && Pickup_AnimEnded(script)) {
                script->SetAnim(wobble, 1.0f, 0.0f, 0);
            }
        }
        // Plays once per countdown, in the last kSoundLead before the end; a delay shorter than
        // that plays it straight away.
        if (!bSoundPlayed && CountingDown() && countdownEnd - gb.gameTime < kSoundLead) {
            PXSound_Play3d(SOUND_COUNTDOWN, GetPosPtr());
            bSoundPlayed = true;
        }
    }
    lightPhase += kLightSpeed * gUpdateTimeDelta;
    // Wrapped by subtraction, so the circle goes on without a jump: 6.4 becomes about 0.117.
    if (lightPhase > kTwoPi) {
        lightPhase -= kTwoPi;
    }
    if (BaseHeroInterface* hero = gb.pHeroInterface; hero && gHeroServices.ApplyPointLight) {
        // A quarter turn added to the sine makes it a cosine, so x and z together trace a circle
        // around the hero. At phase 0 the light is offset along z alone.
        const QEVector3 at = hero->GetPos() + QEVector(kLightCircle * std::sin(lightPhase), kLightHeight,
                                                       kLightCircle * std::sin(lightPhase + kTwoPi * 0.25f));
        gHeroServices.ApplyPointLight(at, kLightRadius, QEVector4{1.0f, 1.0f, 1.0f, 1.0f});
    }
    if ((CountingDown() && gb.gameTime > countdownEnd) || (flags & PROPFLAG_FUNCTIONING)) {
        Teleport();
        countdownEnd = -1.0f;
    }
}

void Teleporter::Teleport() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || hero->IsDieing()) {
        return;
    }
    // Looked up by id at the moment of use, so no pointer to the other prop is held between
    // teleports.
    QEProp* destination = QESceneManager::PropResolver_Resolve(destinationID);
    if (!destination || !destination->pLocalToWorld) {
        OSReport("Teleporter: no destination prop %d; the hero stays\n", destinationID);
        flags &= ~(u32)PROPFLAG_FUNCTIONING;
        return;
    }
    StableRepositionHero m;
    m.Init(destination->GetPos(), yaw, bUseScreenMask);
    m.bChangeState = 1;
    m.bMasked = bUseScreenMask ? 1 : 0;
    m.bResetCamera = 1;
    m.bMusic = 0;
    hero->Message(&m);
    flags &= ~(u32)PROPFLAG_FUNCTIONING;
    // Sent after the hero's message and only when a destination was found; Message on the other
    // pad turns it into bArrived.
    destination->SimpleMessage(MSG_ARRIVED);
}

void Teleporter::Draw() {
    if (!(flags & PROPFLAG_VISIBLE) || !pLocalToWorld) {
        return;
    }
    // Resets the matrix's fourth column to 0, 0, 0, 1 before the base draws; the translation in
    // elements 12 to 14 is untouched.
    pLocalToWorld->m[3] = pLocalToWorld->m[7] = pLocalToWorld->m[11] = 0.0f;
    pLocalToWorld->m[15] = 1.0f;
    GameProp::Draw();
}

void Teleporter::Message(QEMessage* message) {
    trigger.Message(message);
    GameProp::Message(message);
    // Switching the pad's function on by message teleports at once, with no trigger or countdown,
    // provided the pad is updating. The trigger and the base have handled the message by then.
    if (message->id == PROPFLAG_MSG_FUNCTION_ON && (flags & PROPFLAG_UPDATING)) {
        Teleport();
    } else if (message->id == MSG_ARRIVED) {
        bArrived = true;
    }
}
