// What the pick-up, warp and utility props share: the arrays they own
// (from the current heap, the chunk's while it loads, or the general
// allocator when none is pushed; refused when the heap cannot give the
// size), their sub-line walks, their effect props requested from the scene
// manager in charge (none: nothing made) and the end of an anim.
#pragma once

#include <cstddef>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/QEAnimScript.h"

class QEHeap;

struct PickupBlock {
    void* pData = nullptr;
    QEHeap* pHeap = nullptr; // null: the general allocator
};

bool PickupBlock_Alloc(PickupBlock* block, size_t size);
void PickupBlock_Free(PickupBlock* block);

// The sub-lines of an ini line, in order.
template <class F> void PickupBlock_ForEachSubLine(QEIniLine* line, F f) {
    QEIni* ini = line->GetIni();
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        f(sub);
    }
}

// Deferred creation: *out is filled at the next chunk-loading step.
template <class P> void Pickup_RequestProp(const char* name, P** out) {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred(name, reinterpret_cast<QEProp**>(out));
    }
}

template <class P> void Pickup_CancelProp(P** out) {
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(reinterpret_cast<QEProp**>(out));
    }
}

// The current anim has played to its end (no script counts as ended).
inline bool Pickup_AnimEnded(const QEAnimScript* script) {
    return !script || (script->current.flags & QEAnimScript_AnimInfo::FINISHED) != 0;
}
