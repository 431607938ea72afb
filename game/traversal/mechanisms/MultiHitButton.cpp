/*
 * Counts the hits on a target and plays one numbered anim for each. Loading files the anim names
 * by slot and then looks them up in the anim script; PressedEnter walks the slots with the hit
 * counter. The length of the series is not stored: the first empty slot ends it, so with slots 1,
 * 2 and 4 filled the button completes at hit 2.
 */
#include "game/traversal/mechanisms/MultiHitButton.h"

#include <stdlib.h>
#include <string.h>

#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"

namespace {

const char kPrefix[] = "pressedAnim";
const size_t kPrefixLength = sizeof kPrefix - 1;

// The slot of a numbered key: "pressedAnim" then digits only, -1 for any
// other suffix (signed, huge or not a number).
int SlotOf(const char* field) {
    // The caller must have matched the prefix first, since the digits are read from just behind
    // it.
    const char* digits = field + kPrefixLength;
    if (!*digits || strlen(digits) > 3) {
        return -1;
    }
    for (const char* c = digits; *c; c++) {
        if (*c < '0' || *c > '9') {
            return -1;
        }
    }
    // Three digits at most keep atoi within range. Leading zeros are accepted, so "007" names slot
    // 7, while "21" is refused.
    const int n = atoi(digits);
    return n <= MultiHitButtonDescriptor::MAX_HITS ? n : -1;
}

} // namespace

void MultiHitButtonDescriptor::Init() {
    TargetDescriptor::Init();
    for (int i = 0; i < SLOTS; i++) {
        hitAnimNames[i][0] = 0;
        pHitAnims[i] = nullptr;
    }
    sndCompleteSting = 0;
}

bool MultiHitButtonDescriptor::LoadLine(QEIniLine* line) {
    if (TargetDescriptor::LoadLine(line)) {
        return true;
    }
    const char* field = line->GetFieldName();
    if (field && !strnicmp(field, kPrefix, (int)kPrefixLength)) {
        const int n = SlotOf(field);
        const char* name = line->GetString(0);
        if (n >= 0 && name) {
            strncpy(hitAnimNames[n], name, ANIM_NAME_LENGTH - 1);
            // strncpy writes no terminator when the name fills the buffer, so the last byte is
            // closed by hand.
            hitAnimNames[n][ANIM_NAME_LENGTH - 1] = 0;
        }
        return true;
    }
    return PXSound_LoadLine(line, "sndCompleteSting", &sndCompleteSting);
}

void MultiHitButtonDescriptor::LoadDone() {
    TargetDescriptor::LoadDone();
    pPressedAnim = pIdleAnim;
    for (int n = 1; n < SLOTS; n++) {
        // Without an anim script every slot stays null, and PressedEnter then ignores all hits.
        pHitAnims[n] = (pAnimScript && hitAnimNames[n][0]) ? pAnimScript->GetAnim(hitAnimNames[n]) : nullptr;
    }
}

void MultiHitButton::Init() {
    Target::Init();
    hits = 0;
}

void MultiHitButton::Reset() {
    Target::Reset();
    hits = 0;
    if (animScript && GetDescriptor()->pIdleAnim) {
        // The idle anim must be set here, because IdleEnter leaves the last hit's anim showing.
        animScript->SetAnim(GetDescriptor()->pIdleAnim, 1.0f, 0.0f, 0);
    }
}

void MultiHitButton::IdleEnter() {}

void MultiHitButton::PressedEnter() {
    MultiHitButtonDescriptor* d = GetDescriptor();
    // A completed button, or one without the next anim, takes no more.
    if (hits >= MultiHitButtonDescriptor::MAX_HITS || !d->HitAnim(hits + 1)) {
        return;
    }
    // Counted before the anim is fetched, so the first hit plays slot 1.
    hits++;
    if (animScript) {
        animScript->SetAnim(d->HitAnim(hits), 1.0f, 0.0f, 0);
    }
    if (d->sndTargetPressed != PXSOUND_NO_SOUND && d->sndTargetPressed) {
        PXSound_Play3d(d->sndTargetPressed, GetPosPtr(), 0, -1, 0.0f);
    }
    // The test from the top, now asked for the hit after this one. With slots 1 to 3 filled, the
    // third hit finds slot 4 empty and sends the event; a fourth press returns at the top, so the
    // event is not repeated until Reset.
    if (hits >= MultiHitButtonDescriptor::MAX_HITS || !d->HitAnim(hits + 1)) {
        if (d->sndCompleteSting) {
            PXSound_Play3d(d->sndCompleteSting, GetPosPtr(), 0, -1, 0.0f);
        }
        onBoomerangHit.Send(this);
    }
}
