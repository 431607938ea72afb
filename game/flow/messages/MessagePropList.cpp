/*
 * Keeps descriptors in fixed lists and walks their instances to message or collect the props
 * inside a sphere. Init must come first: a null list.pFirst marks a list without storage, and the
 * other methods that touch the storage then do nothing or return an empty result.
 * MessagePropList_ChunkHook feeds the three global lists as descriptors come and go.
 */
#include "game/flow/messages/MessagePropList.h"

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QELevelChunk.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

// A second Init starts a new list; the old one's memory went with its heap.
void MessagePropList::Init(const char* listName, int capacity) {
    // Only the pointer is kept, so the text of listName must outlive the list.
    name = listName;
    list.Init(listName, capacity);
}

void MessagePropList::Deinit() {
    if (list.pFirst) {
        list.Deinit();
    }
}

// Duplicates are not looked for: a descriptor added twice has two entries, its instances get each
// message twice, and one Remove takes out one entry.
MessagePropData* MessagePropList::Add(QEPropDescriptor* descriptor) {
    if (!descriptor || !list.pFirst) {
        return nullptr;
    }
    MessagePropData* entry = list.Get();
    if (entry) {
        entry->pDescriptor = descriptor;
    }
    return entry;
}

void MessagePropList::Remove(QEPropDescriptor* descriptor) {
    if (MessagePropData* entry = Find(descriptor)) {
        Remove(entry);
    }
}

void MessagePropList::Remove(MessagePropData* entry) {
    if (entry && list.pFirst) {
        list.Destroy(entry);
    }
}

MessagePropData* MessagePropList::Find(QEPropDescriptor* descriptor) const {
    if (!list.pFirst) {
        return nullptr;
    }
    // The entry pointers end with a null one, which is what stops the walk.
    for (MessagePropData** p = list.Begin(); *p; p++) {
        if ((*p)->pDescriptor == descriptor) {
            return *p;
        }
    }
    return nullptr;
}

void MessagePropList::SendMessage(QEMessage* message, int mask, const QEVector3& centre, float radius) const {
    if (!list.pFirst) {
        return;
    }
    // Comparing squares avoids a root for each prop: radius 5 gives 25, and a prop at exactly 5 is
    // left out.
    const float r2 = radius * radius;
    QELevelChunk* chunk = gQE.GetWorkingChunk();
    // With no working chunk, -1 is passed to the enabled test.
    const int chunkId = chunk ? chunk->id : -1;
    for (MessagePropData** p = list.Begin(); *p; p++) {
        QEPropDescriptor* d = (*p)->pDescriptor;
        if (mask != 0 && (d->searchMask & (u32)mask) == 0) {
            continue;
        }
        // Distance is tested per instance, since one descriptor can have props both inside and
        // outside the sphere.
        for (QEProp* prop = d->pFirstInstance; prop; prop = prop->pNextInstance) {
            if (gQE.IsEnabled(prop, chunkId) && prop->pLocalToWorld && SquareDistance(prop->GetPos(), centre) < r2) {
                prop->Message(message);
            }
        }
    }
}

int MessagePropList::GetPropsInRange(QEProp** out, int max, const QEVector3& centre, float radius, int mask) const {
    int n = 0;
    if (!list.pFirst) {
        return 0;
    }
    const float r2 = radius * radius;
    // Both loops test n against max, so out is never written past its end and a max of 0 leaves it
    // untouched.
    for (MessagePropData** p = list.Begin(); *p && n < max; p++) {
        QEPropDescriptor* d = (*p)->pDescriptor;
        if (mask != 0 && (d->searchMask & (u32)mask) == 0) {
            continue;
        }
        for (QEProp* prop = d->pFirstInstance; prop && n < max; prop = prop->pNextInstance) {
            if (prop->pLocalToWorld && SquareDistance(prop->GetPos(), centre) < r2) {
                out[n++] = prop;
            }
        }
    }
    return n;
}

void MessagePropList_ChunkHook(QEPropDescriptor* descriptor, int lists, bool bAdd) {
    // targets and bits run in parallel, so a new list needs an entry at the same place in both and
    // a higher loop bound. One call can serve several lists, as each bit is tested by itself.
    MessagePropList* targets[] = {&gb.enemyList, &gb.propList, &gb.collectList};
    const int bits[] = {CHUNK_LIST_ENEMY, CHUNK_LIST_PROP, CHUNK_LIST_COLLECT};
    for (int i = 0; i < 3; i++) {
        if (!(lists & bits[i])) {
            continue;
        }
        if (bAdd) {
            if (!targets[i]->Add(descriptor)) {
                OSReport("%s is full: descriptor left off\n", targets[i]->GetName());
            }
        } else {
            targets[i]->Remove(descriptor);
        }
    }
}
