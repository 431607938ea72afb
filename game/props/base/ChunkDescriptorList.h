// A type's list of its descriptors across the loaded chunks (the mobile
// platforms', the map volumes'): each links itself at the head as it is
// made and unlinks as it goes; walks skip descriptors whose chunk is not
// in play. D has pPrevDesc, pNextDesc, pChunk (QELevelChunk*, null for
// one made outside a chunk load) and a static pFirstDesc.
//
// Main thread only.
#pragma once

#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QESceneManager.h"

template <class D>
void ChunkDescriptorList_Link(D* d) {
    QESceneManager* scene = QESceneManager::GetInstance();
    d->pChunk = scene ? scene->GetWorkingChunk() : nullptr;
    d->pPrevDesc = nullptr;
    d->pNextDesc = D::pFirstDesc;
    if (D::pFirstDesc) {
        D::pFirstDesc->pPrevDesc = d;
    }
    D::pFirstDesc = d;
}

template <class D>
void ChunkDescriptorList_Unlink(D* d) {
    if (d->pPrevDesc) {
        d->pPrevDesc->pNextDesc = d->pNextDesc;
    } else if (D::pFirstDesc == d) {
        D::pFirstDesc = d->pNextDesc;
    }
    if (d->pNextDesc) {
        d->pNextDesc->pPrevDesc = d->pPrevDesc;
    }
    d->pPrevDesc = d->pNextDesc = nullptr;
    d->pChunk = nullptr;
}

// Whether the descriptor's chunk is in play (ready or locked by the game).
template <class D>
bool ChunkDescriptorList_InPlay(const D* d) {
    return !d->pChunk || d->pChunk->IsReadyOrAppLocked();
}

// d, or the first after it, whose chunk is in play; null when none.
template <class D>
D* ChunkDescriptorList_FromInPlay(D* d) {
    while (d && !ChunkDescriptorList_InPlay(d)) {
        d = d->pNextDesc;
    }
    return d;
}
