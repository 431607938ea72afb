/*
 * Loads the settings of a gameplay prop type and carries out the on and off switching of its
 * props. A type's line goes to the framework first, and the keys here are tried only when it
 * declines. Animation names are kept as text while lines are read and become pointers in LoadDone,
 * once the script is there to search. On a prop, Message updates the flag word before it plays the
 * type's animation, while Reset copies the collide-on bit into the collision byte.
 */
#include "game/props/GameProp.h"

#include <cstring>

#include "engine/core/QEIni.h"
#include "engine/render/QEAnimScript.h"
#include "framework/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

namespace {

// A missing or over-long name leaves the field empty (no animation).
void CopyAnimName(QEIniLine* line, char* out, int size) {
    const char* name = nullptr;
    out[0] = '\0';
    // The strict comparison leaves room for the terminator: with a size of 32, a name of 31
    // characters is copied and one of 32 is dropped.
    if (line->AsString(0, &name) && name && (int)strlen(name) < size) {
        strcpy(out, name);
    }
}

QEAnim* LookUpAnim(QEAnimScript* script, const char* name) {
    return script && name[0] ? script->GetAnim(name) : nullptr;
}

} // namespace

// ------------------------------------------------------------------ descriptor

void GamePropDescriptor::Init() {
    PXPropExDescriptor::Init();
    animEnableName[0] = '\0';
    animDisableName[0] = '\0';
    pAnimEnable = nullptr;
    pAnimDisable = nullptr;
    sndHitHero = PXSOUND_NO_SOUND;
    bSndFunctionOnOff = false;
}

bool GamePropDescriptor::LoadLine(QEIniLine* line) {
    if (PXPropExDescriptor::LoadLine(line)) {
        return true;
    }
    // Seeded with the present mask and stored back only when the line was this key, so other lines
    // leave searchMask alone.
    int mask = (int)searchMask;
    if (PropTypes_LoadLine(line, "searchMask", &mask)) {
        searchMask = (u32)mask;
        return true;
    }
    if (line->IsField("animEnable")) {
        CopyAnimName(line, animEnableName, ANIM_NAME_LENGTH);
        return true;
    }
    if (line->IsField("animDisable")) {
        CopyAnimName(line, animDisableName, ANIM_NAME_LENGTH);
        return true;
    }
    if (line->IsField("sndHitHero")) {
        // A sound that can't be read gives no sound, but the line still counts as handled.
        if (!PXSound_LoadLine(line, "sndHitHero", &sndHitHero)) {
            sndHitHero = PXSOUND_NO_SOUND;
        }
        return true;
    }
    if (line->IsField("bSndFunctionOnOff")) {
        line->AsBool(0, &bSndFunctionOnOff);
        return true;
    }
    return false;
}

void GamePropDescriptor::LoadDone() {
    PXPropExDescriptor::LoadDone();
    // After CreateGeometry the script field holds the script, not its name.
    pAnimEnable = LookUpAnim(pAnimScript, animEnableName);
    pAnimDisable = LookUpAnim(pAnimScript, animDisableName);
    // Added after the lines are read, so no "searchMask" line can drop it.
    searchMask |= PROP_CutScene;
}

// ------------------------------------------------------------------ prop

void GameProp::Init() {
    PXPropEx::Init();
    PropFlagsInit(&flags, PROPFLAG_ENABLED);
}

bool GameProp::LoadLine(QEIniLine* line) {
    if (PXPropEx::LoadLine(line)) {
        return true;
    }
    return PropFlagsLoadLine(&flags, line);
}

void GameProp::Reset() {
    PXPropEx::Reset();
    collisionInfo.enabled = (flags & PROPFLAG_COLLIDE_ON) ? 1 : 0;
    ResetAmbientSound();
}

void GameProp::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    PropFlagsMessage(&flags, message);
    PXPropEx::Message(message);
    if (message->id == PROPFLAG_MSG_FUNCTION_ON || message->id == PROPFLAG_MSG_FUNCTION_OFF) {
        const bool bOn = message->id == PROPFLAG_MSG_FUNCTION_ON;
        GamePropDescriptor* d = GetDescriptor();
        // Either pointer is null when its name was unset or unknown; PlayAnim then leaves the
        // running animation as it is.
        PlayAnim(bOn ? d->pAnimEnable : d->pAnimDisable);
        if (d->bSndFunctionOnOff) {
            ActivateAmbientSound(bOn);
        }
    }
}

void GameProp::PlayAnim(QEAnim* anim) {
    if (anim && animScript) {
        animScript->SetAnim(anim, 1.0f, 0.0f, QEAnimScript::RESTART);
    }
}

namespace {

// Each ambient-sound property of the prop's type, with the prop current.
template <class F> void ForEachAmbientSound(GameProp* prop, F f) {
    // Lives until the walk ends, because the properties belong to the type and need to know which
    // prop they act for.
    PropertyContextHelper context(prop);
    for (PXProperty* p = prop->GetDescriptor()->propertySet.first; p; p = p->next) {
        if (PXAmbientSoundProperty* sound = property_cast<PXAmbientSoundProperty*>(p)) {
            f(sound);
        }
    }
}

} // namespace

void GameProp::ActivateAmbientSound(bool bOn) {
    ForEachAmbientSound(this, [bOn](PXAmbientSoundProperty* s) { s->Command(bOn ? 1 : 2); });
}

void GameProp::ResetAmbientSound() {
    ForEachAmbientSound(this, [](PXAmbientSoundProperty* s) { s->ResetSoundFader(); });
}
