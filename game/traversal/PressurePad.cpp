/*
 * Runs a pad as a five-state machine fed by touches. Message checks the hero's distance and calls
 * Touch, which sets bTouched and starts the press. Update then advances the machine, releases a
 * pressed pad that got no touch since the last update and clears bTouched, so a held pad needs a
 * fresh touch between two updates. The enter handlers drive animation, lamp, sounds and events,
 * while bUp and bDown remember which end was reached last, so that a move reversed halfway does
 * not repeat an event.
 */
#include "game/traversal/PressurePad.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXProperty.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CollisionObject.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/GameProperties.h"
#include "engine/core/System_GC.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// In the order of PressurePadDescriptor::Anim: LoadLine stores the name found under key i in
// animNames[i], and LoadDone and Play use the same index.
const char* const kAnimKeys[PressurePadDescriptor::NUM_ANIMS] = {"idleAnim", "idleUpAnim", "idleDownAnim",
                                                                   "pressAnim", "releaseAnim"};

// A missing or over-long name leaves the field empty.
bool LoadName(QEIniLine* line, const char* key, char* out) {
    // The result tells whether the key matched, not whether the value was good, so a refused name
    // still ends the search for this line.
    if (!line->IsField(key)) {
        return false;
    }
    const char* name = nullptr;
    // Cleared first, so a refused value also wipes a name from an earlier line. The strict length
    // test leaves room for the terminator: 31 characters fit into the 32 bytes, 32 do not.
    out[0] = '\0';
    if (line->AsString(0, &name) && name && strlen(name) < PressurePadDescriptor::NAME_LENGTH) {
        strcpy(out, name);
    }
    return true;
}

bool LoadSound(QEIniLine* line, const char* key, s32* out) {
    if (!line->IsField(key)) {
        return false;
    }
    if (!PXSound_LoadLine(line, key, out)) {
        *out = 0;
    }
    return true;
}

bool HasSound(s32 sound) { return sound != 0 && sound != PXSOUND_NO_SOUND; }

// The hero's distance to the pad is under range.
bool HeroWithin(QEProp* pad, f32 range) {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!hero || !hero->GetProp() || !pad->pLocalToWorld) {
        return false;
    }
    const QEVector3 d = hero->GetPos() - *pad->pLocalToWorld->Translation3();
    // Compared as squares, and strictly. For a range of 50 the limit is 2500: an offset of (30, 0,
    // 39) gives 2421 and counts, (30, 0, 40) gives 2500 and does not.
    return d.MagSquared() < range * range;
}

} // namespace

// Rows follow the order of PressurePad::State; the columns are enter, exit and update. IDLE has no
// handlers, which is why Reset starts its animation itself.
const PXStateMachine<PressurePad>::State PressurePad::fsmStates[NUM_STATES] = {
    {nullptr, nullptr, nullptr},
    {&PressurePad::EnterIdleUp, nullptr, nullptr},
    {&PressurePad::EnterIdleDown, &PressurePad::ExitIdleDown, nullptr},
    {&PressurePad::EnterPress, nullptr, &PressurePad::UpdatePress},
    {&PressurePad::EnterRelease, nullptr, &PressurePad::UpdateRelease},
};

void PressurePadDescriptor::Init() {
    GamePropDescriptor::Init();
    for (int i = 0; i < NUM_ANIMS; i++) {
        anims[i] = nullptr;
        animNames[i][0] = '\0';
    }
    buttonCollision[0] = '\0';
    soundClick = soundMoving = soundActive = 0;
}

bool PressurePadDescriptor::LoadLine(QEIniLine* line) {
    if (GamePropDescriptor::LoadLine(line) || LoadName(line, "buttonCollision", buttonCollision) ||
        LoadSound(line, "soundClick", &soundClick) || LoadSound(line, "soundMoving", &soundMoving) ||
        LoadSound(line, "soundActive", &soundActive)) {
        return true;
    }
    for (int i = 0; i < NUM_ANIMS; i++) {
        if (LoadName(line, kAnimKeys[i], animNames[i])) {
            return true;
        }
    }
    return false;
}

void PressurePadDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    for (int i = 0; i < NUM_ANIMS; i++) {
        // An unnamed animation or a type without a script gives null; Play passes over it and
        // leaves the current animation running.
        anims[i] = pAnimScript && animNames[i][0] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
    }
}

void PressurePad::Init() {
    GameProp::Init();
    light = nullptr;
    bLightLooked = false;
    buttonIndex = -1;
    bTouched = bUp = bDown = false;
    onAttach.Clear();
    onDetach.Clear();
    movingVoice = activeVoice = 0;
}

bool PressurePad::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || onAttach.LoadLine(line, "OnAttach") || onDetach.LoadLine(line, "OnDetach");
}

void PressurePad::LoadDone() {
    GameProp::LoadDone();
    fsm.Init(fsmStates, this, nullptr);
    fsm.SetState(this, IDLE);
    const char* button = GetDescriptor()->buttonCollision;
    int index = -1;
    // Without a model, a button name or a mesh of that name the index stays -1. Message then
    // ignores collision touches, but the force message still works the pad.
    buttonIndex = pModel && button[0] && pModel->SubObjectExists(SUBOBJECT_MESH, button, &index) ? index : -1;
    flags |= PROPFLAG_UPDATING;
}

void PressurePad::Reset() {
    GameProp::Reset();
    // With both flags clear the pad has no last end, so its next arrival, up or down, sends an
    // event.
    bTouched = bUp = bDown = false;
    fsm.SetState(this, IDLE);
    Play(PressurePadDescriptor::IDLE);
    StopVoice(&movingVoice);
    StopVoice(&activeVoice);
    // Found again and switched off on the next update.
    light = nullptr;
    bLightLooked = false;
}

void PressurePad::Update() {
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    if (!bLightLooked) {
        FindLight();
    }
    GameProp::Update();
    fsm.Update(this);
    // Runs after the machine, so a press that reached the bottom in this very update is still
    // released if no touch came. PRESS is included: a pad left early turns back without reaching
    // the bottom.
    if (!bTouched && (GetState() == IDLE_DOWN || GetState() == PRESS)) {
        fsm.SetState(this, RELEASE);
    }
    bTouched = false;
}

void PressurePad::Message(QEMessage* message) {
    const bool bUpdating = (flags & PROPFLAG_UPDATING) != 0;
    switch (message->id) {
    case MSG_APPLY_FORCE:
        // A pad that is switched off drops touches here, while the other messages go on; otherwise
        // the ON message could not wake it.
        if (!bUpdating) {
            return;
        }
        if (HeroWithin(this, PressurePadDescriptor::kForceRange)) {
            Touch();
        }
        break;
    case CollisionObjectCollideMsg::ID: {
        if (!bUpdating) {
            return;
        }
        // The message names the touched item but not its sub-object: a
        // touch of this pad's own collision counts when it has a button.
        const CollisionObjectCollideMsg* m = (const CollisionObjectCollideMsg*)message;
        if (buttonIndex >= 0 && m->info && m->info->prop == this &&
            HeroWithin(this, PressurePadDescriptor::kButtonRange)) {
            Touch();
        }
        break;
    }
    case PROPFLAG_MSG_FUNCTION_ON:
        flags |= PROPFLAG_UPDATING;
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        flags &= ~PROPFLAG_UPDATING;
        break;
    default:
        break;
    }
    GameProp::Message(message);
}

void PressurePad::Touch() {
    bTouched = true;
    // Touches repeat while the hero stands there, and entering PRESS each time would restart its
    // animation. From RELEASE the pad does go back to PRESS, so it can turn round halfway.
    if (GetState() != PRESS && GetState() != IDLE_DOWN) {
        fsm.SetState(this, PRESS);
    }
}

void PressurePad::FindLight() {
    // Set whatever the search finds, so a type without a lamp is looked up once after each Reset
    // and not on every update.
    bLightLooked = true;
    light = nullptr;
    PXProperty* p = GetDescriptor()->propertySet.Find("light");
    if (p && p->GetClassInfo() == &GameLightProperty::classInfo) {
        PropertyContextHelper context(this); // the light is this pad's instance
        light = static_cast<GameLightProperty*>(p)->GetParent();
    }
    SetLight(false);
}

void PressurePad::SetLight(bool bOn) {
    if (!light) {
        return; // a type without a lamp works without one
    }
    light->flags = bOn ? (u8)(light->flags | GAMELIGHT_ACTIVE) : (u8)(light->flags & ~GAMELIGHT_ACTIVE);
}

void PressurePad::Play(int anim) {
    QEAnim* a = GetDescriptor()->anims[anim];
    if (a && animScript) {
        animScript->SetAnim(a, 1.0f, 0.0f, 0);
    }
}

bool PressurePad::AnimFinished() const {
    // No script, or no animation for the phase, ends the phase at once.
    return !animScript || (animScript->current.flags & QEAnimScript_AnimInfo::FINISHED);
}

void PressurePad::PlaySound(s32 sound, s32* voice) {
    if (!HasSound(sound) || !pLocalToWorld) {
        return;
    }
    const int h = PXSound_Play3d(sound, pLocalToWorld->Translation3());
    // Sounds that must be stopped later pass a place for their handle; the click passes null and
    // simply plays out.
    if (voice) {
        *voice = h;
    }
}

void PressurePad::StopVoice(s32* voice) {
    // The sound may have ended by itself, so the handle is cleared whether or not there was
    // something to stop; 0 stands for no voice.
    if (*voice && PXSound_IsVoicePlaying(*voice)) {
        PXSound_Stop(voice);
    }
    *voice = 0;
}

void PressurePad::EnterIdleUp() {
    Play(PressurePadDescriptor::IDLE_UP);
    // Still marked up: the pad was let go before it reached the bottom, so nothing changed for the
    // listeners and OnDetach is not sent.
    if (bUp) {
        return;
    }
    bUp = true;
    bDown = false;
    bTouched = false;
    onDetach.Send(this);
    StopVoice(&movingVoice);
    PlaySound(GetDescriptor()->soundClick, nullptr);
}

void PressurePad::EnterIdleDown() {
    Play(PressurePadDescriptor::IDLE_DOWN);
    // Still marked down: the pad was touched again before its release got to the top, so OnAttach
    // is not repeated.
    if (bDown) {
        return;
    }
    bDown = true;
    bUp = false;
    onAttach.Send(this);
    StopVoice(&movingVoice);
    PlaySound(GetDescriptor()->soundClick, nullptr);
    if (!activeVoice || !PXSound_IsVoicePlaying(activeVoice)) {
        PlaySound(GetDescriptor()->soundActive, &activeVoice);
    }
}

void PressurePad::ExitIdleDown() { StopVoice(&activeVoice); }

void PressurePad::EnterPress() {
    SetLight(true);
    Play(PressurePadDescriptor::PRESS);
    // A move reversed halfway finds the other direction's voice still playing and keeps it, so the
    // moving sound is not doubled.
    if (!movingVoice || !PXSound_IsVoicePlaying(movingVoice)) {
        PlaySound(GetDescriptor()->soundMoving, &movingVoice);
    }
}

void PressurePad::EnterRelease() {
    SetLight(false);
    Play(PressurePadDescriptor::RELEASE);
    if (!movingVoice || !PXSound_IsVoicePlaying(movingVoice)) {
        PlaySound(GetDescriptor()->soundMoving, &movingVoice);
    }
}

void PressurePad::UpdatePress() {
    if (AnimFinished()) {
        fsm.SetState(this, IDLE_DOWN);
    }
}

void PressurePad::UpdateRelease() {
    if (AnimFinished()) {
        // Stopped here as well as in EnterIdleUp, which returns early when bUp is still set and
        // would leave the sound running.
        StopVoice(&movingVoice);
        fsm.SetState(this, IDLE_UP);
    }
}
