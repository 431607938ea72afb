/*
 * Turns hits into a one-way run from intact through exploding to destroyed, on top of the
 * knockable's own behaviour. The descriptor reads animation and event names from ini lines and
 * looks them up in LoadDone, leaving null for those not set. Messages take hit points, and
 * SetDestructableState applies what a state entails: animation, emitters, explosion, breaking.
 * PropUpdate then reacts to the animation's events and moves an exploding prop to destroyed once
 * the animation has looped. Message also decides which messages the knockable base gets to see.
 */
#include "game/props/breakables/Destructable.h"

#include <cstdio>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/core/QEString.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/base/PropMessages.h"
#include "game/props/breakables/Shatterable.h"

namespace {

// Indexed by state, so the order must match STATE_INTACT, STATE_EXPLODING and STATE_DESTROYED;
// "animBurn" is thus the destroyed state's animation.
const char* const kAnimKeys[DestructableDescriptor::STATE_COUNT] = {"animIntact", "animExplode", "animBurn"};
const char* const kEventKeys[DestructableDescriptor::EVENT_COUNT] = {"eventFrag", "eventExplode"};

// Keeps the state a valid index into anims: -1 becomes 0 and 7 becomes 2.
int ClampState(int s) { return s < 0 ? 0 : (s > 2 ? 2 : s); }

} // namespace

void DestructableDescriptor::Init() {
    KnockableDescriptor::Init();
    memset(animNames, 0, sizeof animNames);
    memset(eventNames, 0, sizeof eventNames);
    for (int i = 0; i < STATE_COUNT; i++) {
        anims[i] = nullptr;
    }
    for (int i = 0; i < EVENT_COUNT; i++) {
        events[i] = nullptr;
    }
    hitPoints = 1;
    bHandleShatterMessage = true;
}

bool DestructableDescriptor::LoadLine(QEIniLine* line) {
    if (KnockableDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->LoadInt("hitPoints", &hitPoints) || line->LoadBool("bHandleShatterMessage", &bHandleShatterMessage)) {
        return true;
    }
    const char* text = nullptr;
    for (int i = 0; i < STATE_COUNT; i++) {
        if (line->LoadString(kAnimKeys[i], &text)) {
            // A name is cut to NAME_LENGTH - 1 characters, so one of 40 is stored as its first 31
            // and looked up in that form.
            snprintf(animNames[i], NAME_LENGTH, "%s", text ? text : "");
            return true;
        }
    }
    for (int i = 0; i < EVENT_COUNT; i++) {
        if (line->LoadString(kEventKeys[i], &text)) {
            snprintf(eventNames[i], NAME_LENGTH, "%s", text ? text : "");
            return true;
        }
    }
    return false;
}

void DestructableDescriptor::LoadDone() {
    KnockableDescriptor::LoadDone();
    for (int i = 0; i < STATE_COUNT; i++) {
        anims[i] = pAnimScript && animNames[i][0] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
    }
    for (int i = 0; i < EVENT_COUNT; i++) {
        events[i] = pAnimScript && eventNames[i][0]
                        ? pAnimScript->GetEventByName(eventNames[i], QEAnimScriptedEvent::CODE)
                        : nullptr;
    }
}

// Hit points are copied from the type, so the descriptor must be in place by now.
void Destructable::Init() {
    Knockable::Init();
    destructableState = STATE_INTACT;
    hitPoints = GetDescriptor()->hitPoints;
}

bool Destructable::LoadLine(QEIniLine* line) {
    if (Knockable::LoadLine(line)) {
        return true;
    }
    // Only the number is stored here; animation and emitters follow when Reset passes it to
    // SetDestructableState.
    if (line->LoadInt("destructableState", &destructableState)) {
        // Only the three states exist.
        destructableState = ClampState(destructableState);
        return true;
    }
    return false;
}

void Destructable::Reset() {
    Knockable::Reset();
    SetDestructableState(destructableState);
    hitPoints = GetDescriptor()->hitPoints;
}

// A state without an animation leaves the current one playing. There is no test for re-entry, so
// setting the same state again restarts its animation and repeats its explosion.
void Destructable::SetDestructableState(int state) {
    destructableState = ClampState(state);
    DestructableDescriptor* d = GetDescriptor();
    if (d->anims[destructableState] && animScript) {
        animScript->SetAnim(d->anims[destructableState], 1.0f, 0.0f, 0);
    }
    SimpleMessage(destructableState == STATE_INTACT ? MSG_EMITTER_OFF : MSG_EMITTER_ON);
    if (destructableState == STATE_EXPLODING && d->bDoExplosion) {
        Explode();
    }
    if (destructableState == STATE_DESTROYED) {
        SetKnockableState(STATE_BROKEN);
    }
}

// Returns true while the hit is absorbed and false for the blow that sets off the explosion, so
// that the base handles that message too. With 3 hit points the first two hits are swallowed and
// the third is passed on; once exploding, further hits are swallowed without counting.
bool Destructable::Damage() {
    if (destructableState >= STATE_EXPLODING) {
        return true;
    }
    hitPoints--;
    if (hitPoints > 0) {
        return true;
    }
    SetDestructableState(STATE_EXPLODING);
    return false;
}

void Destructable::Message(QEMessage* message) {
    // A disabled prop loses no hit points; the base alone handles its messages.
    if (!(flags & PROPFLAG_ENABLED)) {
        Knockable::Message(message);
        return;
    }
    DestructableDescriptor* d = GetDescriptor();
    bool bSwallow = false;
    switch (message->id) {
    case MSG_EXPLODE:
    case PROPFLAG_MSG_FUNCTION_ON:
        bSwallow = Damage();
        break;
    case MSG_KNOCK:
        // A knock with bFlagA set does no damage, except in path mode, where every knock counts.
        if (mode == MODE_PATH || !static_cast<KnockMessage*>(message)->bFlagA) {
            bSwallow = Damage();
        }
        break;
    case MSG_TARGET_REQUEST:
        bSwallow = destructableState != STATE_INTACT;
        break;
    // Boomerangs count directly instead of through Damage, so the base sees each one, whether or
    // not it took a hit point. The ability test is an optional hook; without it boomerangs do no
    // damage.
    case MSG_BOOMERANG: {
        QEProp* rang = static_cast<BoomerangMessage*>(message)->pBoomerang;
        if (destructableState == STATE_INTACT && rang && gCharacterServices.BoomerangHasAbility &&
            gCharacterServices.BoomerangHasAbility(rang, (u32)d->rangAbility)) {
            if (--hitPoints <= 0) {
                SetDestructableState(STATE_EXPLODING);
            }
        }
        break;
    }
    case MSG_SHATTER:
        bSwallow = !d->bHandleShatterMessage;
        break;
    default:
        break;
    }
    if (!bSwallow) {
        Knockable::Message(message);
    }
}

void Destructable::PropUpdate() {
    Knockable::PropUpdate();
    DestructableDescriptor* d = GetDescriptor();
    if (animScript) {
        // Several events can fall in one update, so the list is read until it returns null. Both
        // comparisons run for each event, so one name set for both keys fragments and explodes.
        for (int i = 0;; i++) {
            const char* e = animScript->GetEvent(i, QEAnimScriptedEvent::CODE);
            if (!e) {
                break;
            }
            if (d->events[DestructableDescriptor::EVENT_FRAG] &&
                Str_CompareIgnoreCase(e, d->events[DestructableDescriptor::EVENT_FRAG]) == 0) {
                Frag(nullptr);
            }
            if (d->events[DestructableDescriptor::EVENT_EXPLODE] &&
                Str_CompareIgnoreCase(e, d->events[DestructableDescriptor::EVENT_EXPLODE]) == 0) {
                Explode();
            }
        }
    }
    // Checked after the events, so those raised as the animation ends are still handled before the
    // state changes the animation.
    if (destructableState == STATE_EXPLODING && animScript && animScript->loopCount >= 1) {
        SetDestructableState(STATE_DESTROYED);
    }
}
