/*
 * Fills a hero type with default ranges, lets ini lines override them, then turns the loaded
 * values into the form used at run time. Init must come first, then LoadLine for each line, then
 * LoadDone, because scopes are read as radians and end up as cosines. The static pDesc table is
 * shared by all hero types: Init claims an entry and Deinit gives it back.
 */
#include "game/hero/HeroDescriptor.h"

#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QETrig.h"
#include "engine/render/model/Animation.h"

HeroDescriptor* HeroDescriptor::pDesc[MAX_HEROES] = {nullptr, nullptr};

namespace {

const float kHalfPi = 1.5707964f;

// Uses sin(pi/2 + a) = cos(a), so the sine table also serves for cosines.
float TableCos(float a) { return _table_sinf(kHalfPi + a); }

} // namespace

void HeroDescriptor::Init() {
    QEPropDescriptor::Init();
    collectionHeight = 50.0f;
    collectionRadius = 80.0f;
    collectionBroadcastRadius = 200.0f;
    collectionFieldStrength = 1.0f;
    attackMsgBroadcastRadius = 1500.0f;
    headSubObjectName[0] = '\0';
    headNodeIndex = -1;
    headTurnSmooth = 5.0f;
    biteRange = 300.0f;
    biteScope = kHalfPi;
    rangRange = 1000.0f;
    rangScope = 0.7853982f;
    lookRange = 800.0f;
    lookScope = 1.2566371f;
    maxTargetHeightDiff = 300.0f;
    closeCombatRange = 750.0f;
    flags |= 0x340;
    // Takes the first free entry only; without the break one type would fill both.
    for (HeroDescriptor*& slot : pDesc) {
        if (!slot) {
            slot = this;
            break;
        }
    }
}

bool HeroDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    const char* head = nullptr;
    if (line->LoadString("headSubObjectName", &head)) {
        // The key counts as handled even without a value, and the earlier name then stays.
        if (head) {
            strncpy(headSubObjectName, head, HEAD_NAME_LENGTH - 1);
            // strncpy adds no terminator when the name fills the 31 characters it may copy.
            headSubObjectName[HEAD_NAME_LENGTH - 1] = '\0';
        }
        return true;
    }
    // The chain stops at the first key that matches; false means neither the base nor this type
    // knows the line.
    return line->LoadFloat("CollectionHeight", &collectionHeight) ||
           line->LoadFloat("CollectionRadius", &collectionRadius) ||
           line->LoadFloat("CollectionBroadcastRadius", &collectionBroadcastRadius) ||
           line->LoadFloat("CollectionFieldStrength", &collectionFieldStrength) ||
           line->LoadFloat("AttackMsgBroadcastRadius", &attackMsgBroadcastRadius) ||
           line->LoadFloat("headTurnSmooth", &headTurnSmooth) || line->LoadFloat("biteRange", &biteRange) ||
           line->LoadFloat("biteScope", &biteScope) || line->LoadFloat("rangRange", &rangRange) ||
           line->LoadFloat("rangScope", &rangScope) || line->LoadFloat("lookRange", &lookRange) ||
           line->LoadFloat("lookScope", &lookScope) || line->LoadFloat("maxTargetHeightDiff", &maxTargetHeightDiff) ||
           line->LoadFloat("CloseCombatRange", &closeCombatRange);
}

void HeroDescriptor::LoadDone() {
    QEPropDescriptor::LoadDone();
    headNodeIndex = -1;
    // After CreateGeometry the animation field holds the animation itself.
    if (headSubObjectName[0] && pAnimation) {
        headNodeIndex = pAnimation->GetNodeIndex(headSubObjectName);
    }
    // Run this once per load, since a second pass would take the cosine of a cosine. The defaults
    // become about 0 for bite, 0.707 for rang and 0.309 for look; a wider angle gives a smaller
    // number.
    biteScope = TableCos(biteScope);
    rangScope = TableCos(rangScope);
    lookScope = TableCos(lookScope);
}

void HeroDescriptor::Deinit() {
    for (HeroDescriptor*& slot : pDesc) {
        if (slot == this) {
            slot = nullptr;
        }
    }
    QEPropDescriptor::Deinit();
}

int HeroDescriptor::GetSlot() const {
    for (int i = 0; i < MAX_HEROES; i++) {
        if (pDesc[i] == this) {
            return i;
        }
    }
    return -1;
}
