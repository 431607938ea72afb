/*
 * Keeps a fixed array of descriptor pointers and answers sphere queries by walking each
 * descriptor's chain of instances. Add and Remove work on the first count entries, and a query
 * sees whatever the chains hold at that moment.
 */
#include "game/flow/MessagePropList.h"

#include "engine/core/QEProp.h"

void MessagePropList::Init(const char* listName, int listCapacity) {
    name = listName;
    capacity = listCapacity < 0 ? 0 : (listCapacity > MAX_CAPACITY ? MAX_CAPACITY : listCapacity);
    count = 0;
}

void MessagePropList::Deinit() {
    count = 0;
    capacity = 0;
}

bool MessagePropList::Add(QEPropDescriptor* descriptor) {
    if (!descriptor || count >= capacity) {
        return false;
    }
    entries[count++] = descriptor;
    return true;
}

void MessagePropList::Remove(QEPropDescriptor* descriptor) {
    for (int i = 0; i < count; i++) {
        if (entries[i] == descriptor) {
            // The last entry fills the gap, so removal can change the list order. Only the first
            // match goes: a descriptor added twice stays listed once.
            entries[i] = entries[--count];
            return;
        }
    }
}

int MessagePropList::GetPropsInRange(QEProp** out, int max, const QEVector3& centre, float radius, int mask) const {
    int n = 0;
    const float r2 = radius * radius;
    for (int i = 0; i < count && n < max; i++) {
        QEPropDescriptor* d = entries[i];
        if (mask != 0 && (d->searchMask & (u32)mask) == 0) {
            continue;
        }
        for (QEProp* p = d->pFirstInstance; p && n < max; p = p->pNextInstance) {
            if (p->pLocalToWorld && SquareDistance(p->GetPos(), centre) < r2) {
                out[n++] = p;
            }
        }
    }
    return n;
}
