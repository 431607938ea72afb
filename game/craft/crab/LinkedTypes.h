// The static lists of prop types the crab and its parking bays keep: each
// type links itself in at Init (at the head, with the working chunk) and
// out at Deinit; a walk skips the types whose chunk has not registered its
// collision yet (a type made outside any chunk always counts). D has the
// fields pPrevDesc, pNextDesc and pChunk. Main thread only.
#pragma once

#include "engine/core/System_GC.h"
#include "engine/core/scene/QELevelChunk.h"

template <class D> void LinkedTypes_Insert(D* d, D** first) {
    d->pPrevDesc = nullptr;
    d->pNextDesc = *first;
    if (*first) {
        (*first)->pPrevDesc = d;
    }
    *first = d;
    d->pChunk = gQE.GetWorkingChunk();
}

template <class D> void LinkedTypes_Remove(D* d, D** first) {
    if (d->pPrevDesc) {
        d->pPrevDesc->pNextDesc = d->pNextDesc;
    }
    if (d->pNextDesc) {
        d->pNextDesc->pPrevDesc = d->pPrevDesc;
    }
    if (*first == d) {
        *first = d->pNextDesc;
    }
    d->pPrevDesc = d->pNextDesc = nullptr;
    d->pChunk = nullptr;
}

// d or the first type after it whose chunk is ready; null at the end.
template <class D> D* LinkedTypes_Ready(D* d) {
    while (d && d->pChunk && !(d->pChunk->status & QECHUNK_COLLISION_REGISTERED)) {
        d = d->pNextDesc;
    }
    return d;
}
