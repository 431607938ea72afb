/*
 * Keeps a chunk's props in three circular lists by type, each sorted by update priority, and
 * drives them from loading to teardown. Props also hang off their descriptor, and teardown frees
 * them along that chain. The resolve and reset passes share one prop cursor and stop when their
 * time budget is spent, so they are called again until they return true. Updating moves the props
 * it reaches between two alternating sets, which show who has just joined and who has dropped out.
 */
#include "engine/core/QEDistanceLevelChunk.h"

#include <string.h>

#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/BoundingVolume.h"
#include "platform/os.h"

namespace {

// An empty ring points at itself, so insertion and removal need no null checks. The head's id
// starts at 0 because AddProp counts the list's props in it.
void MakeHead(QEProp* head) {
    head->pNext = head->pPrev = head;
    head->pUpdateNext = head->pUpdatePrev = nullptr;
    head->id = 0;
    head->pDescriptor = nullptr;
    head->pLocalToWorld = nullptr;
}

void MakeUpdateHead(QEProp* head) {
    head->pUpdateNext = head->pUpdatePrev = head;
    head->pNext = head->pPrev = nullptr;
    head->pDescriptor = nullptr;
    head->pLocalToWorld = nullptr;
}

// Null links afterwards mean the prop is in neither update set; UpdateOne relies on that to spot a
// newcomer.
void UnlinkUpdate(QEProp* p) {
    p->pUpdatePrev->pUpdateNext = p->pUpdateNext;
    p->pUpdateNext->pUpdatePrev = p->pUpdatePrev;
    p->pUpdatePrev = p->pUpdateNext = nullptr;
}

void Send(QEProp* p, int messageId) {
    QESimpleMessage m;
    m.id = messageId;
    m.data = 0;
    p->Message(&m);
}

bool NameIs(const QEProp* p, const char* name) {
    return p->pDescriptor && p->pDescriptor->name && !Str_CompareIgnoreCase(p->pDescriptor->name, name);
}

} // namespace

QEDistanceLevelChunk::QEDistanceLevelChunk() {
    MakeUpdateHead(&updateSet[0]);
    MakeUpdateHead(&updateSet[1]);
    MakeHead(&staticProps);
    MakeHead(&dynamicProps);
    MakeHead(&globalProps);
}

QELevelChunk* QEDistanceLevelChunk::ChunkCreator(const char*) { return QE_NEW QEDistanceLevelChunk; }

void QEDistanceLevelChunk::EmptyPropLists() {
    MakeHead(&staticProps);
    MakeHead(&dynamicProps);
    MakeHead(&globalProps);
    MakeUpdateHead(&updateSet[0]);
    MakeUpdateHead(&updateSet[1]);
    currentUpdateSet = 0;
}

void QEDistanceLevelChunk::Init(QELevelChunkInit* init) {
    QELevelChunk::Init(init);
    pDescriptors = nullptr;
    EmptyPropLists();
}

void QEDistanceLevelChunk::Deinit() {
    MakeHead(&staticProps);
    MakeHead(&dynamicProps);
    MakeHead(&globalProps);
    QELevelChunk::Deinit();
}

void QEDistanceLevelChunk::AddDescriptor(QEPropDescriptor* d) {
    d->pNext = pDescriptors;
    pDescriptors = d;
}

void QEDistanceLevelChunk::AddProp(QEProp* prop) {
    QEPropDescriptor* d = prop->pDescriptor;
    // A scissor distance of 0 counts as not set: a bounding size of magnitude 50 gives 250.
    if (d->maxScissorDist == 0.0f && d->pBoundingVolume) {
        d->maxScissorDist = 200.0f + d->pBoundingVolume->size.Magnitude();
    }
    d->pNextSolid = d->pNextDrawLast = d->pNextVeryLast = nullptr;
    d->pFirstSolid = d->pFirstDrawLast = d->pFirstVeryLast = nullptr;
    QEProp* head;
    switch (d->flags & QEPROP_TYPE_MASK) {
    case QEPROP_TYPE_STATIC: head = &staticProps; break;
    case QEPROP_TYPE_DYNAMIC: head = &dynamicProps; break;
    default:
        // Any other type value is rewritten as global, so the flags agree with the list the prop
        // is in.
        d->flags = (d->flags & ~QEPROP_TYPE_MASK) | QEPROP_TYPE_GLOBAL;
        head = &globalProps;
        break;
    }
    // Descending priority; among equals the newest comes first.
    QEProp* at = head->pNext;
    // With priorities 9, 5, 5 a new 5 stops at the first 5 and goes in front of it. The head has
    // no descriptor, so it must be tested for first.
    while (at != head && at->pDescriptor->updatePriority > d->updatePriority) {
        at = at->pNext;
    }
    prop->pNext = at;
    prop->pPrev = at->pPrev;
    at->pPrev->pNext = prop;
    at->pPrev = prop;
    prop->pUpdateNext = prop->pUpdatePrev = nullptr;
    head->id++;
    prop->pNextInstance = d->pFirstInstance;
    d->pFirstInstance = prop;
}

QEPropDescriptor* QEDistanceLevelChunk::FindDescriptor(const char* name) {
    for (QEPropDescriptor* d = pDescriptors; d; d = d->pNext) {
        if (d->name && !Str_CompareIgnoreCase(d->name, name)) {
            return d;
        }
    }
    return nullptr;
}

QEProp* QEDistanceLevelChunk::FindProp(const char* name) {
    QEProp* heads[3] = {&globalProps, &dynamicProps, &staticProps};
    for (QEProp* head : heads) {
        for (QEProp* p = head->pNext; p != head; p = p->pNext) {
            if (NameIs(p, name)) {
                return p;
            }
        }
    }
    return nullptr;
}

// ------------------------------------------------------------ passes

u32 QEDistanceLevelChunk::Budget() const {
    return (u32)(gQE.loadTimeSlice * (float)QESceneManager::TICKS_PER_SLICE_UNIT);
}

bool QEDistanceLevelChunk::PassList(QEProp* head, bool bResolve, u32 startTick, u32 budget) {
    QEProp* p = pCursorProp;
    while (p != head) {
        QEProp* next = p->pNext;
        if (bResolve) {
            p->Resolve();
        } else {
            p->Reset();
        }
        p = next;
        // The clock is read after each prop, so even a budget of 0 advances by one prop per call.
        // Unsigned subtraction survives a tick wrap: from 0xFFFFFFF0 to 0x10 is 32 ticks.
        if (p != head && (u32)(OSGetTick() - startTick) > budget) {
            pCursorProp = p;
            return false;
        }
    }
    pCursorProp = p;
    return true;
}

// The prop cursor holds the next prop to visit; a list head there means that
// list is done. The descriptor cursor holds the next descriptor to resolve.
bool QEDistanceLevelChunk::ResolveAllProps() {
    if (!pDescriptors) {
        return true;
    }
    const u32 start = OSGetTick();
    const u32 budget = Budget();
    // A null prop cursor means the descriptors are still being resolved; they must all be done
    // before the first prop is.
    if (!pCursorProp) {
        QEPropDescriptor* d = pCursorDescriptor ? pCursorDescriptor : pDescriptors;
        while (d) {
            QEPropDescriptor* next = d->pNext;
            d->Resolve();
            d = next;
            if (d && (u32)(OSGetTick() - start) > budget) {
                pCursorDescriptor = d;
                return false;
            }
        }
        pCursorDescriptor = nullptr;
        pCursorProp = staticProps.pNext;
    }
    return PropPass(true, start, budget);
}

// The lists are rings, so walking on from the cursor ends at the head of the list it is in. The
// cursor must not be null.
int QEDistanceLevelChunk::CursorList() const {
    const QEProp* heads[3] = {&staticProps, &dynamicProps, &globalProps};
    for (const QEProp* p = pCursorProp;; p = p->pNext) {
        for (int i = 0; i < 3; i++) {
            if (p == heads[i]) {
                return i;
            }
        }
    }
}

// One call ends at the end of each list, so the next moves on to the next.
bool QEDistanceLevelChunk::PropPass(bool bResolve, u32 start, u32 budget) {
    QEProp* heads[3] = {&staticProps, &dynamicProps, &globalProps};
    const int i = CursorList();
    if (!PassList(heads[i], bResolve, start, budget)) {
        return false;
    }
    // The cursor stays on the global head, so further calls return true at once. A new pass starts
    // only from a null cursor.
    if (i == 2) {
        return true;
    }
    pCursorProp = heads[i + 1]->pNext;
    return false;
}

bool QEDistanceLevelChunk::ResetAllProps() {
    const u32 start = OSGetTick();
    const u32 budget = Budget();
    if (!pCursorProp) {
        pCursorProp = staticProps.pNext;
    }
    return PropPass(false, start, budget);
}

// ------------------------------------------------------------ updating

bool QEDistanceLevelChunk::InZones(const QEProp* p) const {
    // The low 24 bits are zones. One enabled zone is enough, but one disabled zone overrules it: a
    // prop with mask 3 is out when enabledZones is 1 and disabledZones is 2.
    return !(p->groupMask & QEPROP_DISABLED) && (p->groupMask & enabledZones & 0xffffff) &&
           !(p->groupMask & disabledZones & 0xffffff);
}

void QEDistanceLevelChunk::UpdateOne(QEProp* p) {
    // A prop that is linked already was updated in the last pass and only changes sets; otherwise
    // it joins now and hears so before its Update.
    if (!p->pUpdateNext) {
        Send(p, QEPROP_MSG_UPDATE_ON);
    } else {
        UnlinkUpdate(p);
    }
    QEProp* head = &updateSet[currentUpdateSet];
    p->pUpdateNext = head->pUpdateNext;
    p->pUpdatePrev = head;
    head->pUpdateNext->pUpdatePrev = p;
    head->pUpdateNext = p;
    p->Update();
}

void QEDistanceLevelChunk::UpdateProps() {
    if (!(appliedFlags & QECHUNK_APPLY_UPDATED)) {
        return;
    }
    for (QEPropDescriptor* d = pDescriptors; d; d = d->pNext) {
        d->Update();
    }
    QEProp* ranged[2] = {&staticProps, &dynamicProps};
    for (QEProp* head : ranged) {
        for (QEProp* p = head->pNext; p != head;) {
            if (InZones(p) && !(p->flags & QEPROP_NOT_UPDATED) && p->pLocalToWorld) {
                p->distanceSq = SquareDistance(p->GetPos(), activePoint);
                float reach = p->pDescriptor->maxUpdateDist * gQE.propDistanceScale;
                // The minimum applies after scaling: a distance of 100 at scale 0.5 with a minimum
                // of 60 reaches 60, and the squares are compared, here against 3600.
                if (reach < gQE.minPropDistance) {
                    reach = gQE.minPropDistance;
                }
                if (p->distanceSq < reach * reach) {
                    UpdateOne(p);
                }
            }
            // The link is read after the update, so a prop must still be in its list when Update
            // returns.
            p = p->pNext;
        }
    }
    for (QEProp* p = globalProps.pNext; p != &globalProps;) {
        if (InZones(p) && !(p->flags & QEPROP_NOT_UPDATED)) {
            UpdateOne(p);
        }
        p = p->pNext;
    }
    // Props updated now have all moved to the current set, so after the flip the other set holds
    // only those updated last time and not this time. Emptying it also readies it for the next
    // pass.
    currentUpdateSet ^= 1;
    QEProp* stale = &updateSet[currentUpdateSet];
    while (stale->pUpdateNext != stale) {
        QEProp* p = stale->pUpdateNext;
        UnlinkUpdate(p);
        Send(p, QEPROP_MSG_UPDATE_OFF);
    }
}

// ------------------------------------------------------------ queries

void QEDistanceLevelChunk::SendMessage(QEMessage* message, u32 searchMask, bool bIncludeStatic, QEVector3* pos,
                                       float range, bool bEnabledOnly) {
    QEProp* heads[3] = {bIncludeStatic ? &staticProps : nullptr, &dynamicProps, &globalProps};
    for (int i = 0; i < 3; i++) {
        QEProp* head = heads[i];
        if (!head) {
            continue;
        }
        for (QEProp* p = head->pNext; p != head;) {
            QEProp* next = p->pNext;
            bool bSkip = (bEnabledOnly && !InZones(p)) || (searchMask && !(p->pDescriptor->searchMask & searchMask));
            // Range limits only static and dynamic props; global ones, and those without a matrix,
            // hear the message at any distance.
            if (!bSkip && i < 2 && pos && p->pLocalToWorld && !(SquareDistance(p->GetPos(), *pos) < range * range)) {
                bSkip = true;
            }
            if (!bSkip) {
                p->Message(message);
            }
            p = next;
        }
    }
}

int QEDistanceLevelChunk::GetPropsInRange(QEProp** out, int maxCount, const QEVector3& pos, float range,
                                          int searchMask, bool) {
    int count = 0;
    QEProp* heads[2] = {&dynamicProps, &globalProps};
    for (QEProp* head : heads) {
        for (QEProp* p = head->pNext; p != head && count < maxCount; p = p->pNext) {
            // Here -1 accepts all props and 0 none, whereas SendMessage takes 0 as no filter.
            // Static props are not searched, and results come in list order, not nearest first.
            if (searchMask != -1 && !(p->pDescriptor->searchMask & (u32)searchMask)) {
                continue;
            }
            if (p->pLocalToWorld && SquareDistance(p->GetPos(), pos) < range * range) {
                out[count++] = p;
            }
        }
    }
    return count;
}

// ------------------------------------------------------------ load steps

bool QEDistanceLevelChunk::InitChunk() {
    if (initStep == 0) {
        EmptyPropLists();
        initStep = 1;
        return false;
    }
    return QELevelChunk::InitChunk();
}

bool QEDistanceLevelChunk::DeinitChunk() {
    // The base steps interleaved with the chunk's own.
    static const int kOrder[] = {0, 1, 2, 5, 4, 6, 7, 8};
    // deinitStep counts positions in kOrder, not steps. The base is handed the mapped step and the
    // count is put back afterwards: position 3 runs base step 5, then 4 is stored.
    const int index = deinitStep;
    const int step = kOrder[index < 8 ? index : 7];
    if (step == 1) {
        if (status & QECHUNK_PROPS_CREATED) {
            for (QEPropDescriptor* d = pDescriptors; d;) {
                // Links are read before the delete, and the lists are emptied after it because
                // their heads still point at the freed props.
                QEPropDescriptor* nextDescriptor = d->pNext;
                for (QEProp* p = d->pFirstInstance; p;) {
                    QEProp* next = p->pNextInstance;
                    p->Deinit();
                    // Inside a chunk heap this frees nothing; the release
                    // that follows reclaims it.
                    operator delete(p, __FILE__, __LINE__);
                    p = next;
                }
                d->Deinit();
                operator delete(d, __FILE__, __LINE__);
                d = nextDescriptor;
            }
            pDescriptors = nullptr;
            EmptyPropLists();
        }
    } else if (step == 2 || step == 6) {
        // The static tree and terrain models are not built yet.
    } else {
        deinitStep = step;
        QELevelChunk::DeinitChunk();
    }
    deinitStep = index + 1;
    return step == 8;
}
