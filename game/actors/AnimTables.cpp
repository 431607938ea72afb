/*
 * Looks names up in an animation script once and writes the resulting pointers into the caller's
 * own table, which must therefore outlive the object and be bound again for another script. Update
 * then walks the script's crossed events and sets one bit per matching entry.
 */
#include "game/actors/AnimTables.h"

#include "engine/core/QEString.h"
#include "engine/render/model/QEAnimScript.h"

void AnimEventDesc::Init(AnimEventEntry* table, int n, QEAnimScript* script) {
    entries = table;
    count = n;
    for (int i = 0; i < n; i++) {
        table[i].event = script ? script->GetEventByName(table[i].name, QEAnimScriptedEvent::CODE) : nullptr;
    }
}

void AnimEventManager::Init(AnimEventDesc* d) {
    desc = d;
    raised = 0;
    previous = 0;
}

void AnimEventManager::Update(QEAnimScript* script) {
    previous = raised;
    raised = 0;
    if (!desc || desc->count <= 0 || !script) {
        return;
    }
    // raised has 32 bits, and shifting 1u by 32 or more is undefined, so later entries are not
    // tested.
    const int n = desc->count < 32 ? desc->count : 32;
    for (int k = 0;; k++) {
        const char* e = script->GetEvent(k, QEAnimScriptedEvent::CODE);
        if (!e) {
            break;
        }
        // No break on a match: two entries bound to the same event both get their bit.
        for (int i = 0; i < n; i++) {
            const char* bound = desc->entries[i].event;
            // Animations keep their own copies of an event's name, so equal
            // names are the same event.
            if (bound && (bound == e || Str_CompareIgnoreCase(bound, e) == 0)) {
                raised |= 1u << i;
            }
        }
    }
}

void AnimManager::Init(AnimEntry* table, int n, QEAnimScript* script) {
    entries = table;
    count = n;
    for (int i = 0; i < n; i++) {
        table[i].anim = script ? script->GetAnim(table[i].name) : nullptr;
    }
}
