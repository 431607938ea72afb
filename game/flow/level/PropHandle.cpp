#include "game/flow/level/PropHandle.h"

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"

void PropHandle::Set(QEProp* prop) {
    pProp = prop;
    id = prop ? prop->id : 0;
    chunkIndex = prop ? prop->chunkIndex : -1;
}

QEProp* PropHandle::Get() const {
    if (!pProp || gQE.IsStaleChunkPointer(pProp)) {
        return nullptr;
    }
    // The same test the prop resolver makes: a prop of a slot that is
    // neither being worked on nor ready may be half gone.
    if (chunkIndex >= 0 && chunkIndex != QESceneManager::WorkingChunkIndex()) {
        QESceneManager* scene = QESceneManager::GetInstance();
        if (!scene || !scene->IsChunkReadyOrAppLocked(chunkIndex)) {
            return nullptr;
        }
    }
    // A slot that was emptied and filled again may hold another prop at
    // the same address; its id tells.
    if (id >= 1 && QESceneManager::PropResolver_GetTable() && QESceneManager::PropResolver_Resolve(id) != pProp) {
        return nullptr;
    }
    return pProp;
}
