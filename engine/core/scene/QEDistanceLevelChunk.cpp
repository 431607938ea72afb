/*
 * Holds a level chunk's descriptors, props and terrain models in intrusive lists and runs its
 * load, frame and unload work over them. Loading fills the lists, resolves descriptors and then
 * props, and builds the bounding-volume trees in time slices that resume from stored cursors. Each
 * frame, UpdateProps updates the props near the active point, and CalculateVisibility sorts the
 * visible ones into layers, which DrawProps then draws, so visibility has to run first. Static
 * props are updated and culled through their tree, dynamic and global ones through their lists.
 */
#include "engine/core/scene/QEDistanceLevelChunk.h"

#include <string.h>

#include <algorithm>
#include <float.h>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "engine/render/water/QEFFTWater.h"
#include "engine/render/View.h"
#include "platform/os.h"

namespace {

// An empty circular list is a head that points at itself, so linking and unlinking need no null
// tests. The head's id counts the props in the list; AddProp raises it and Optimise sizes the
// static tree by it.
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

// The null links left behind mark the prop as being in neither update set, which is what UpdateOne
// tests for.
void UnlinkUpdate(QEProp* p) {
    p->pUpdatePrev->pUpdateNext = p->pUpdateNext;
    p->pUpdateNext->pUpdatePrev = p->pUpdatePrev;
    p->pUpdatePrev = p->pUpdateNext = nullptr;
}

// The message lives on the stack, so a prop must not keep a pointer to it after Message returns.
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

// The heads hold their own addresses, so a chunk object must not be copied or moved in memory.
QEDistanceLevelChunk::QEDistanceLevelChunk() {
    MakeUpdateHead(&updateSet[0]);
    MakeUpdateHead(&updateSet[1]);
    MakeHead(&staticProps);
    MakeHead(&dynamicProps);
    MakeHead(&globalProps);
    EmptyTerrainGroups();
}

QELevelChunk* QEDistanceLevelChunk::ChunkCreator(const char*) { return QE_NEW QEDistanceLevelChunk; }

// Forgets the props without deinitialising or freeing them. The update sets have to be emptied
// along with the prop lists because they link the same props.
void QEDistanceLevelChunk::EmptyPropLists() {
    MakeHead(&staticProps);
    MakeHead(&dynamicProps);
    MakeHead(&globalProps);
    MakeUpdateHead(&updateSet[0]);
    MakeUpdateHead(&updateSet[1]);
    currentUpdateSet = 0;
}

// The trees' memory went with the heap of the last load: forgotten, not
// freed.
void QEDistanceLevelChunk::EmptyTerrainGroups() {
    for (TerrainModel& head : terrainGroups) {
        // The assignment also sets the head's links to null, so the self-links have to be made
        // after it.
        head = TerrainModel();
        head.pNext = head.pPrev = &head;
    }
    staticTree = SMTree();
    pSolidList = pDrawLastList = pVeryLastList = nullptr;
    aboveCount = belowCount = 0;
    optimiseStep = 0;
}

void QEDistanceLevelChunk::Init(QELevelChunkInit* init) {
    QELevelChunk::Init(init);
    pDescriptors = nullptr;
    EmptyPropLists();
    EmptyTerrainGroups();
}

void QEDistanceLevelChunk::Deinit() {
    MakeHead(&staticProps);
    MakeHead(&dynamicProps);
    MakeHead(&globalProps);
    QELevelChunk::Deinit();
}

// New descriptors go to the front, so resolving and updating run newest first, and FindDescriptor
// returns the latest of several with the same name.
void QEDistanceLevelChunk::AddDescriptor(QEPropDescriptor* d) {
    d->pNext = pDescriptors;
    pDescriptors = d;
}

void QEDistanceLevelChunk::AddProp(QEProp* prop) {
    QEPropDescriptor* d = prop->pDescriptor;
    // A zero distance counts as not set and becomes the box diagonal plus 200, so a diagonal of 50
    // gives 250. A descriptor without a box keeps its zero.
    if (d->maxScissorDist == 0.0f && d->pBoundingVolume) {
        d->maxScissorDist = 200.0f + d->pBoundingVolume->size.Magnitude();
    }
    // Null first pointers tell AddToLayer that the descriptor is in no layer list yet.
    d->pNextSolid = d->pNextDrawLast = d->pNextVeryLast = nullptr;
    d->pFirstSolid = d->pFirstDrawLast = d->pFirstVeryLast = nullptr;
    QEProp* head;
    switch (d->flags & QEPROP_TYPE_MASK) {
    case QEPROP_TYPE_STATIC: head = &staticProps; break;
    case QEPROP_TYPE_DYNAMIC: head = &dynamicProps; break;
    default:
        // The type is written back to the descriptor, so whatever is neither static nor dynamic
        // reads as global from here on.
        d->flags = (d->flags & ~QEPROP_TYPE_MASK) | QEPROP_TYPE_GLOBAL;
        head = &globalProps;
        break;
    }
    // Descending priority; among equals the newest comes first.
    QEProp* at = head->pNext;
    // With priorities 5, 3, 3, 1 in the list, a new prop of priority 3 goes in right after the 5.
    while (at != head && at->pDescriptor->updatePriority > d->updatePriority) {
        at = at->pNext;
    }
    prop->pNext = at;
    prop->pPrev = at->pPrev;
    at->pPrev->pNext = prop;
    at->pPrev = prop;
    prop->pUpdateNext = prop->pUpdatePrev = nullptr;
    head->id++;
    // The instance chain is separate from the three lists; DeinitChunk follows it to free each
    // prop before its descriptor.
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

// Props are matched by their descriptor's name, so among several instances the first in list order
// is returned. Statics are searched through their list, not the tree, so they are found before the
// tree exists.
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

bool QEDistanceLevelChunk::PassList(QEProp* head, bool bResolve, u32 startTick, u32 budget) {
    QEProp* p = pCursorProp;
    while (p != head) {
        // Read before the call, so the walk can go on even if the call unlinks p.
        QEProp* next = p->pNext;
        if (bResolve) {
            p->Resolve();
        } else {
            p->Reset();
        }
        p = next;
        if (p != head && QEChunk_TimeUp(startTick, budget)) {
            pCursorProp = p;
            return false;
        }
    }
    // Leaving the cursor on the head records that this list is finished, and CursorList can still
    // tell which list it was.
    pCursorProp = p;
    return true;
}

// The prop cursor holds the next prop to visit; a list head there means that
// list is done. The descriptor cursor holds the next descriptor to resolve.
bool QEDistanceLevelChunk::ResolveAllProps() {
    // With no descriptors there is nothing to resolve, but the step still has to be set so that
    // Optimise starts from its beginning.
    if (!pDescriptors) {
        optimiseStep = 1;
        return true;
    }
    const u32 start = OSGetTick();
    const u32 budget = QEChunk_TimeBudget();
    // A null prop cursor means the descriptors are still being resolved. All of them are done
    // before the first prop, and the prop cursor is set only then.
    if (!pCursorProp) {
        QEPropDescriptor* d = pCursorDescriptor ? pCursorDescriptor : pDescriptors;
        while (d) {
            QEPropDescriptor* next = d->pNext;
            d->Resolve();
            d = next;
            if (d && QEChunk_TimeUp(start, budget)) {
                pCursorDescriptor = d;
                return false;
            }
        }
        pCursorDescriptor = nullptr;
        pCursorProp = staticProps.pNext;
    }
    if (!PropPass(true, start, budget)) {
        return false;
    }
    optimiseStep = 1;
    return true;
}

// Finds the list by walking on from the cursor until it meets one of the heads, so no list index
// has to be stored. The cursor must not be null and must be on a linked prop or a head, otherwise
// the walk has no end.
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
    // Only the end of the global list completes the pass. Even three empty lists take three calls:
    // false, false, then true.
    if (i == 2) {
        return true;
    }
    pCursorProp = heads[i + 1]->pNext;
    return false;
}

bool QEDistanceLevelChunk::ResetAllProps() {
    const u32 start = OSGetTick();
    const u32 budget = QEChunk_TimeBudget();
    // Null starts a new pass at the static list. A cursor still on the global head from an earlier
    // pass would end this one at once, so it has to be null beforehand.
    if (!pCursorProp) {
        pCursorProp = staticProps.pNext;
    }
    return PropPass(false, start, budget);
}

// ------------------------------------------------------------ updating

bool QEDistanceLevelChunk::InZones(const QEProp* p) const {
    // Zones are the low 24 bits, and a disabled zone outweighs an enabled one: a prop in zones 0x6
    // with 0x2 enabled and 0x4 disabled is out. A prop with no zone bits is never in.
    return !(p->groupMask & QEPROP_DISABLED) && (p->groupMask & enabledZones & 0xffffff) &&
           !(p->groupMask & disabledZones & 0xffffff);
}

// Visits the statics in node order, not by priority. The kind test keeps out a tree that InitProps
// has not set up, and the leaf test skips inner nodes as well as leaves not gathered yet, which
// Allocate left zeroed.
template <typename F> void QEDistanceLevelChunk::ForEachStatic(F f) {
    if (staticTree.kind != SMTree::KIND_PROPS) {
        return;
    }
    for (int i = 0; i < staticTree.nodeCount; i++) {
        if (staticTree.pNodes[i].leaf) {
            f(staticTree.pNodes[i].GetProp());
        }
    }
}

// Moves the prop into the current update set before updating it. The UPDATE_ON message goes out
// only when the prop was in neither set, that is, on its first update after a gap.
void QEDistanceLevelChunk::UpdateOne(QEProp* p) {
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
    // While updating is switched off both sets stay as they are, so no UPDATE_OFF message is sent
    // until updating resumes.
    if (!(appliedFlags & QECHUNK_APPLY_UPDATED)) {
        return;
    }
    for (QEPropDescriptor* d = pDescriptors; d; d = d->pNext) {
        d->Update();
    }
    auto ranged = [this](QEProp* p) {
        if (InZones(p) && !(p->flags & QEPROP_NOT_UPDATED) && p->pLocalToWorld) {
            p->distanceSq = SquareDistance(p->GetPos(), activePoint);
            // A maxUpdateDist of 100 with a scale of 0.5 reaches 50 units; if the minimum is 80,
            // the reach is 80 and the squared distance is compared with 6400.
            float reach = p->pDescriptor->maxUpdateDist * gQE.propDistanceScale;
            if (reach < gQE.minPropDistance) {
                reach = gQE.minPropDistance;
            }
            if (p->distanceSq < reach * reach) {
                UpdateOne(p);
            }
        }
    };
    ForEachStatic(ranged);
    for (QEProp* p = dynamicProps.pNext; p != &dynamicProps;) {
        QEProp* next = p->pNext;
        ranged(p);
        p = next;
    }
    // Globals have no distance test; their zones and the not-updated flag alone decide.
    for (QEProp* p = globalProps.pNext; p != &globalProps;) {
        if (InZones(p) && !(p->flags & QEPROP_NOT_UPDATED)) {
            UpdateOne(p);
        }
        p = p->pNext;
    }
    // After the switch the other set holds the props updated last time but not this time. If A and
    // B were updated before and only A now, UpdateOne has moved A across and B is left to get
    // UPDATE_OFF. The emptied set then receives the next frame's props.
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
    auto deliver = [&](QEProp* p, bool bRanged) {
        // A search mask of 0 matches every prop here, whereas GetPropsInRange uses -1 for that and
        // finds nothing with 0.
        bool bSkip = (bEnabledOnly && !InZones(p)) || (searchMask && !(p->pDescriptor->searchMask & searchMask));
        // Without a position to measure from, or on a prop without a matrix, the range is not
        // tested and the message is delivered. The negated comparison treats a distance that is
        // not a number as out of range.
        if (!bSkip && bRanged && pos && p->pLocalToWorld && !(SquareDistance(p->GetPos(), *pos) < range * range)) {
            bSkip = true;
        }
        if (!bSkip) {
            p->Message(message);
        }
    };
    if (bIncludeStatic) {
        ForEachStatic([&](QEProp* p) { deliver(p, true); });
    }
    QEProp* heads[2] = {&dynamicProps, &globalProps};
    for (int i = 0; i < 2; i++) {
        for (QEProp* p = heads[i]->pNext; p != heads[i];) {
            QEProp* next = p->pNext;
            // Only the dynamic list passes true, so range never holds a message back from a global
            // prop.
            deliver(p, i == 0);
            p = next;
        }
    }
}

int QEDistanceLevelChunk::GetPropsInRange(QEProp** out, int maxCount, const QEVector3& pos, float range,
                                          int searchMask, bool) {
    // Searches dynamic props first and then globals, so when out fills up the globals are the ones
    // left out. Statics are not searched, zones are not tested, and a prop without a matrix is
    // never found.
    int count = 0;
    QEProp* heads[2] = {&dynamicProps, &globalProps};
    for (QEProp* head : heads) {
        for (QEProp* p = head->pNext; p != head && count < maxCount; p = p->pNext) {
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
    // The first call only empties the lists and ends its turn; the base class takes over from step
    // 1.
    if (initStep == 0) {
        EmptyTerrainGroups();
        EmptyPropLists();
        initStep = 1;
        return false;
    }
    return QELevelChunk::InitChunk();
}

// Runs one step per call. deinitStep counts positions in kOrder, not base steps, so position 3
// runs base step 5 and position 4 runs step 4. Steps 1, 2 and 6 are handled here, and the eighth
// call, which runs step 8, returns true.
bool QEDistanceLevelChunk::DeinitChunk() {
    // The base steps interleaved with the chunk's own.
    static const int kOrder[] = {0, 1, 2, 5, 4, 6, 7, 8};
    const int index = deinitStep;
    const int step = kOrder[index < 8 ? index : 7];
    if (step == 1) {
        // The layer lists point into the descriptors freed next.
        ClearLayerLists();
        if (status & QECHUNK_PROPS_CREATED) {
            for (QEPropDescriptor* d = pDescriptors; d;) {
                QEPropDescriptor* nextDescriptor = d->pNext;
                for (QEProp* p = d->pFirstInstance; p;) {
                    // Both next pointers are read before the object that holds them is deleted.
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
            // The lists still link the deleted props, so they are emptied in the same step.
            pDescriptors = nullptr;
            EmptyPropLists();
        }
    } else if (step == 2) {
        staticTree.Reset();
    } else if (step == 6) {
        if (status & QECHUNK_TERRAIN_LOADED) {
            ResetTerrainTrees();
        }
    } else {
        // The base reads deinitStep as its own step number, so it is lent that number for the call
        // and gets the position back below.
        deinitStep = step;
        QELevelChunk::DeinitChunk();
    }
    deinitStep = index + 1;
    return step == 8;
}

// ------------------------------------------------------------ trees

bool QEDistanceLevelChunk::Optimise() {
    // Each call does one piece of work: step 2 finds the next terrain model and sets up its tree,
    // step 3 builds it over as many calls as it needs, step 4 sets up the static tree and step 5
    // builds that. Only the end of step 5 returns true.
    switch (optimiseStep) {
    case 0: // a pass the resolve never started begins at its first step
    case 1:
        optimiseGroup = 0;
        pOptimiseTerrain = terrainGroups[0].pNext;
        optimiseStep = 2;
        [[fallthrough]];
    case 2:
        // A cursor on the group's head means the group is empty or finished. The loop passes over
        // any number of such groups in one call.
        while (pOptimiseTerrain == &terrainGroups[optimiseGroup]) {
            if (++optimiseGroup == QECHUNK_TERRAIN_GROUPS) {
                optimiseStep = 4;
                return false;
            }
            pOptimiseTerrain = terrainGroups[optimiseGroup].pNext;
        }
        // A TerrainModel is its own tree, so it is both the object being set up and its source.
        pOptimiseTerrain->InitTerrain(pOptimiseTerrain);
        optimiseStep = 3;
        return false;
    case 3:
        if (pOptimiseTerrain->Update()) {
            pOptimiseTerrain = pOptimiseTerrain->pNext;
            optimiseStep = 2;
        }
        return false;
    case 4:
        staticTree.InitProps(&staticProps, staticProps.id);
        optimiseStep = 5;
        return false;
    default:
        if (!staticTree.Update()) {
            return false;
        }
        // Back to the start, so the next load builds its trees from the first group.
        optimiseStep = 0;
        return true;
    }
}

// A tree whose building an unload cut short is freed as well.
void QEDistanceLevelChunk::ResetTerrainTrees() {
    for (TerrainModel& head : terrainGroups) {
        for (TerrainModel* t = head.pNext; t != &head;) {
            TerrainModel* next = t->pNext;
            // The nodes and the model are released first, because only the record being deleted
            // holds the pointers to them.
            t->Reset();
            if (t->pModel) {
                t->pModel->Destroy();
            }
            operator delete(t, __FILE__, __LINE__);
            t = next;
        }
        head.pNext = head.pPrev = &head;
    }
}

// ------------------------------------------------------------ terrain models

void QEDistanceLevelChunk::AddTerrainModel(const char* name, int group) {
    if (group < 0 || group >= QECHUNK_TERRAIN_GROUPS) {
        OSReport("QEDistanceLevelChunk: terrain model \"%s\" has group %d; only 0 to 7 exist\n", name, group);
        return;
    }
    Model* model = Model::Create(name);
    if (!model) {
        OSReport("QEDistanceLevelChunk: terrain model \"%s\" cannot be made\n", name);
        return;
    }
    model->SetRenderTypeOverride(3);
    // The record is made only once the model exists, so every linked record has a model;
    // GetDistanceFromPoint and DrawTerrain use it without a test.
    TerrainModel* t = QE_NEW TerrainModel;
    t->pModel = model;
    t->groupMask = 1;
    // The distance is copied here and again into the leaves when the tree is gathered, so changing
    // terrainDrawDist later does not reach models already added.
    t->drawDist = terrainDrawDist;
    t->pUserData = nullptr;
    TerrainModel* head = &terrainGroups[group];
    // Goes in at the tail, so the models of a group are drawn in the order they were added.
    t->pNext = head;
    t->pPrev = head->pPrev;
    head->pPrev->pNext = t;
    head->pPrev = t;
}

TerrainModel* QEDistanceLevelChunk::FindTerrain(const char* name) {
    for (TerrainModel& head : terrainGroups) {
        for (TerrainModel* t = head.pNext; t != &head; t = t->pNext) {
            if (t->pModel && !Str_CompareIgnoreCase(t->pModel->GetName(), name)) {
                return t;
            }
        }
    }
    return nullptr;
}

void QEDistanceLevelChunk::EnableTerrainModel(const char* name, bool bEnable) {
    if (TerrainModel* t = FindTerrain(name)) {
        // Only the disabled bit changes, so the zone bits survive being switched off and on. The
        // first model with the name is affected, and an unknown name does nothing.
        t->groupMask = bEnable ? (t->groupMask & ~QEPROP_DISABLED) : (t->groupMask | QEPROP_DISABLED);
    }
}

void QEDistanceLevelChunk::SetTerrainUserData(const char* name, void* data) {
    if (TerrainModel* t = FindTerrain(name)) {
        t->pUserData = data;
    }
}

float QEDistanceLevelChunk::GetDistanceFromPoint(const QEVector3& point) {
    // The result is a squared distance to the nearest box centre, not to the terrain's surface,
    // and stays FLT_MAX when the chunk has no terrain.
    float best = FLT_MAX;
    for (TerrainModel& head : terrainGroups) {
        for (TerrainModel* t = head.pNext; t != &head; t = t->pNext) {
            float d = SquareDistance(point, t->pModel->GetBoundingVolume(SUBOBJECT_MESH, -1)->GetCentre());
            if (d < best) {
                best = d;
            }
        }
    }
    return best;
}

BoundingVolume QEDistanceLevelChunk::GetTerrainBoundingVolume() {
    BoundingVolume out;
    out.min = QEVector3{1e14f, 1e14f, 1e14f, 0.0f};
    out.size = QEVector3{-1e14f, -1e14f, -1e14f, 0.0f};
    for (TerrainModel& head : terrainGroups) {
        for (TerrainModel* t = head.pNext; t != &head; t = t->pNext) {
            const BoundingVolume* bv = t->pModel->GetBoundingVolume(SUBOBJECT_MESH, -1);
            const QEVector3 moved = bv->min + *t->pModel->GetLocalToWorld()->Translation3();
            out.min = Min(out.min, moved);
            out.size = Max(out.size, moved + bv->size);
        }
    }
    out.min.w = out.size.w = 0.0f;
    return out;
}

// ------------------------------------------------------------ visibility

int QEChunk_Band(float t, u32 fadeFlags, float* fadeAlpha) {
    // t is the squared distance over the squared limit, and the curve makes the bands narrower in
    // t near the camera. At half the limit t is 0.25 and v is 3.5, so band 3; at t = 0.75 v is
    // 7.5, so band 7 with an alpha of 0.5 if bit 0 of fadeFlags is set.
    const float v = 8.0f * (1.0f - (1.0f - t) * (1.0f - t));
    // Callers give 0 <= t < 1; anything else is past the last band.
    const int lod = (v >= 0.0f && v < 8.0f) ? (int)v : 8;
    *fadeAlpha = ((fadeFlags & 1) && lod == 7) ? 1.0f - (v - 7.0f) : 1.0f;
    return lod;
}

// The order of the tests is their precedence: a prop flagged both draw-last and alpha goes to the
// draw-last layer and is not sorted by depth.
int QEChunk_PropLayer(u32 flags, float fadeAlpha, u32 fadeFlags, bool bUnder) {
    if (flags & QEPROP_DRAW_LAST) {
        return QECHUNK_LAYER_DRAW_LAST;
    }
    if (flags & QEPROP_DRAW_VERY_LAST) {
        return QECHUNK_LAYER_VERY_LAST;
    }
    if (flags & QEPROP_DRAW_BEFORE_WATER) {
        return bUnder ? QECHUNK_LAYER_ABOVE_WATER : QECHUNK_LAYER_BELOW_WATER;
    }
    // With bit 1 of fadeFlags set, a solid prop moves to a depth-sorted water layer as soon as its
    // alpha drops below 1, and returns to the solid layer when it is 1 again.
    if ((flags & (QEPROP_ALPHA | QEPROP_CAPTURE)) || ((fadeFlags & 2) && fadeAlpha != 1.0f)) {
        return (flags & QEPROP_BELOW_WATER) ? QECHUNK_LAYER_BELOW_WATER : QECHUNK_LAYER_ABOVE_WATER;
    }
    return QECHUNK_LAYER_SOLID;
}

// Globals have no distance fade, so alpha 1 and no fade flags are passed on. Alpha globals enter
// the depth-sorted layers only when flagged sortable; the others are drawn last.
int QEChunk_GlobalLayer(u32 flags, bool bUnder) {
    if (flags & (QEPROP_DRAW_LAST | QEPROP_DRAW_VERY_LAST | QEPROP_DRAW_BEFORE_WATER)) {
        return QEChunk_PropLayer(flags, 1.0f, 0, bUnder);
    }
    if (!(flags & (QEPROP_ALPHA | QEPROP_CAPTURE))) {
        return QECHUNK_LAYER_SOLID;
    }
    if (flags & QEPROP_SORTABLE_GLOBAL) {
        return (flags & QEPROP_BELOW_WATER) ? QECHUNK_LAYER_BELOW_WATER : QECHUNK_LAYER_ABOVE_WATER;
    }
    return QECHUNK_LAYER_DRAW_LAST;
}

namespace {

// The descriptor's list head and next link for layer 0, 3 or 4.
QEProp** FirstOf(QEPropDescriptor* d, int layer) {
    // Any other layer falls through to the very-last pointer, here and in NextOf, so callers have
    // to deal with the two water layers first.
    return layer == QECHUNK_LAYER_SOLID ? &d->pFirstSolid
           : layer == QECHUNK_LAYER_DRAW_LAST ? &d->pFirstDrawLast
                                              : &d->pFirstVeryLast;
}

QEPropDescriptor** NextOf(QEPropDescriptor* d, int layer) {
    return layer == QECHUNK_LAYER_SOLID ? &d->pNextSolid
           : layer == QECHUNK_LAYER_DRAW_LAST ? &d->pNextDrawLast
                                              : &d->pNextVeryLast;
}

const QEVector3& CameraPosition(View* v) { return *v->cameraMatrix.Translation3(); }

} // namespace

QEPropDescriptor* QEDistanceLevelChunk::GetLayerList(int layer) const {
    switch (layer) {
    case QECHUNK_LAYER_SOLID: return pSolidList;
    case QECHUNK_LAYER_DRAW_LAST: return pDrawLastList;
    case QECHUNK_LAYER_VERY_LAST: return pVeryLastList;
    default: return nullptr;
    }
}

void QEDistanceLevelChunk::ClearLayerLists() {
    static const int kLayers[3] = {QECHUNK_LAYER_SOLID, QECHUNK_LAYER_DRAW_LAST, QECHUNK_LAYER_VERY_LAST};
    QEPropDescriptor** heads[3] = {&pSolidList, &pDrawLastList, &pVeryLastList};
    for (int i = 0; i < 3; i++) {
        for (QEPropDescriptor* d = *heads[i]; d;) {
            // Read before the links are cleared. The props' own pNextDraw links may stay, because
            // AddToLayer sets them again before they are followed.
            QEPropDescriptor* next = *NextOf(d, kLayers[i]);
            *FirstOf(d, kLayers[i]) = nullptr;
            *NextOf(d, kLayers[i]) = nullptr;
            d = next;
        }
        *heads[i] = nullptr;
    }
    aboveCount = belowCount = 0;
}

// With maxDrawDist 300 and a scale of 0.5 the limit is 150, or 22500 squared, unless
// minPropDistance is larger. Callers compare squares, so no root is needed.
float QEDistanceLevelChunk::DrawLimitSq(const QEProp* p) const {
    float limit = p->pDescriptor->maxDrawDist * gQE.propDistanceScale;
    if (limit < gQE.minPropDistance) {
        limit = gQE.minPropDistance;
    }
    return limit * limit;
}

void QEDistanceLevelChunk::AddToLayer(QEProp* p, int layer, View* view) {
    if (layer == QECHUNK_LAYER_BELOW_WATER || layer == QECHUNK_LAYER_ABOVE_WATER) {
        QESortedProp* entries = layer == QECHUNK_LAYER_BELOW_WATER ? belowWater : aboveWater;
        s32* count = layer == QECHUNK_LAYER_BELOW_WATER ? &belowCount : &aboveCount;
        // A full layer leaves further props out of this frame.
        if (*count >= QECHUNK_SORTED_LAYER_SIZE) {
            return;
        }
        // A prop without a position sorts at depth 0; so does one whose
        // depth is not a number, which no order could place.
        float depth = 0.0f;
        if (p->pLocalToWorld) {
            // The distance along the camera's z axis, not the straight-line distance to the prop.
            depth = (p->GetPos() - CameraPosition(view)).Dot(*view->cameraMatrix.ZAxis3());
            if (depth != depth) {
                depth = 0.0f;
            }
        }
        entries[*count].pProp = p;
        entries[*count].depth = depth;
        (*count)++;
        return;
    }
    QEPropDescriptor* d = p->pDescriptor;
    QEProp** first = FirstOf(d, layer);
    // Props are grouped by descriptor, and the first one added puts its descriptor on the layer's
    // list. Both links add at the front: adding A1, B1, A2 gives B then A, drawn as B1, A2, A1.
    if (!*first) {
        QEPropDescriptor** head = layer == QECHUNK_LAYER_SOLID       ? &pSolidList
                                  : layer == QECHUNK_LAYER_DRAW_LAST ? &pDrawLastList
                                                                     : &pVeryLastList;
        *NextOf(d, layer) = *head;
        *head = d;
    }
    p->pNextDraw = *first;
    *first = p;
}

void QEDistanceLevelChunk::AddToDrawList(QEProp* p, float distanceSq, float limitSq, int clipCode, View* view) {
    float alpha = 1.0f;
    const int lod = QEChunk_Band(distanceSq / limitSq, fadeFlags, &alpha);
    // Rounding can put a prop just inside its limit into band 8: at t = 0.9999 the squared term
    // vanishes in a float and v is exactly 8. Such a prop is dropped.
    if (lod >= 8) {
        return;
    }
    p->lod = (u16)lod;
    p->distanceSq = distanceSq;
    p->clipCode = (u16)clipCode;
    p->fadeAlpha = alpha;
    AddToLayer(p, QEChunk_PropLayer(p->flags, alpha, fadeFlags, bUnderWater != 0), view);
}

// Walks down from the root. A leaf takes the cheaper zone and distance tests before the frustum
// test, while inner nodes have no prop and take only the frustum test.
void QEDistanceLevelChunk::VisitStatic(SMNode* node, bool bInside, View* view) {
    QEProp* p = node->GetProp();
    float distanceSq = 0.0f, limitSq = 0.0f;
    if (p) {
        if (!InZones(p) || (p->flags & QEPROP_NOT_DRAWN)) {
            return;
        }
        distanceSq = SquareDistance(p->pLocalToWorld ? p->GetPos() : node->bv.GetCentre(), CameraPosition(view));
        limitSq = DrawLimitSq(p);
        if (!(distanceSq < limitSq)) {
            return;
        }
    }
    if (!bInside) {
        const int test = Model_TrivialRejectTest(&node->bv, &view->viewProjectionMatrix);
        if (test == 0) {
            return;
        }
        // A test result of 1 means the box is wholly inside the view, so nothing below this node
        // is tested again. Other nonzero results mean the children have to be tested themselves.
        bInside = test == 1;
    }
    if (p) {
        AddToDrawList(p, distanceSq, limitSq, bInside ? 1 : 0, view);
    } else {
        VisitStatic(node->pChildA, bInside, view);
        VisitStatic(node->pChildB, bInside, view);
    }
}

// Globals skip the frustum and distance tests, so lod, fadeAlpha, distanceSq and clipCode are not
// set here.
void QEDistanceLevelChunk::AddGlobal(QEProp* p, View* view) {
    AddToLayer(p, QEChunk_GlobalLayer(p->flags, bUnderWater != 0), view);
}

void QEDistanceLevelChunk::CalculateVisibility(bool bUnder) {
    View* view = View::GetCurrent();
    if (view) {
        // Set even when the chunk is not ready or not drawn, because UpdateProps measures its
        // distances from this point.
        activePoint = CameraPosition(view);
    }
    if (!IsReadyOrAppLocked()) {
        return;
    }
    // Emptied whether or not the chunk is drawn this frame, so no list
    // outlives the frame it was made for.
    ClearLayerLists();
    if (!(appliedFlags & QECHUNK_APPLY_DRAWN) || !view) {
        return;
    }
    // Has to be set before any prop is added, since the choice of layer reads it.
    bUnderWater = bUnder ? 1 : 0;
    // An unfinished tree has a root whose children may still be null, so statics are not drawn
    // until it is done.
    if (staticTree.kind == SMTree::KIND_PROPS && staticTree.IsDone() && staticTree.pRoot) {
        VisitStatic(staticTree.pRoot, false, view);
    }
    for (QEProp* p = dynamicProps.pNext; p != &dynamicProps; p = p->pNext) {
        if (!InZones(p) || (p->flags & QEPROP_NOT_DRAWN) || !p->pLocalToWorld) {
            continue;
        }
        p->pLocalToWorld->ClearWColumn();
        BoundingVolume point = {};
        BoundingVolume* box = p->pBoundingVolume       ? p->pBoundingVolume
                              : p->pDescriptor->pBoundingVolume ? p->pDescriptor->pBoundingVolume
                                                                : &point;
        Matrix m;
        // Joining the prop's matrix with the view's lets the local box be tested directly, without
        // making a world box every frame.
        m.Multiply4x4(p->pLocalToWorld, &view->viewProjectionMatrix);
        // An unbounded box gets -1, which is never rejected, so only the distance limit can remove
        // the prop.
        const int test = box->IsUnbounded() ? -1 : Model_TrivialRejectTest(box, &m);
        if (test == 0) {
            continue;
        }
        const float distanceSq = SquareDistance(p->GetPos(), CameraPosition(view));
        const float limitSq = DrawLimitSq(p);
        if (distanceSq < limitSq) {
            AddToDrawList(p, distanceSq, limitSq, test, view);
        }
    }
    for (QEProp* p = globalProps.pNext; p != &globalProps; p = p->pNext) {
        if (InZones(p) && !(p->flags & QEPROP_NOT_DRAWN)) {
            AddGlobal(p, view);
        }
    }
    // By exact depth: an order the truncated-integer comparison also allows,
    // and a valid one for sorting.
    auto nearer = [](const QESortedProp& a, const QESortedProp& b) { return a.depth < b.depth; };
    std::sort(belowWater, belowWater + belowCount, nearer);
    std::sort(aboveWater, aboveWater + aboveCount, nearer);
}

void QEDistanceLevelChunk::DrawProps(int layer) {
    if (!(appliedFlags & QECHUNK_APPLY_DRAWN)) {
        return;
    }
    if (layer == QECHUNK_LAYER_BELOW_WATER || layer == QECHUNK_LAYER_ABOVE_WATER) {
        const QESortedProp* entries = layer == QECHUNK_LAYER_BELOW_WATER ? belowWater : aboveWater;
        // The entries are sorted by rising depth, so going backwards draws the farthest first, as
        // blending needs.
        for (int i = (layer == QECHUNK_LAYER_BELOW_WATER ? belowCount : aboveCount) - 1; i >= 0; i--) {
            entries[i].pProp->Draw();
        }
        return;
    }
    if (layer != QECHUNK_LAYER_SOLID && layer != QECHUNK_LAYER_DRAW_LAST && layer != QECHUNK_LAYER_VERY_LAST) {
        return;
    }
    // These lists are emptied while they are drawn, so a second call for the same layer draws
    // nothing until CalculateVisibility fills it again. The water layers above stay filled.
    QEPropDescriptor** head = layer == QECHUNK_LAYER_SOLID       ? &pSolidList
                              : layer == QECHUNK_LAYER_DRAW_LAST ? &pDrawLastList
                                                                 : &pVeryLastList;
    for (QEPropDescriptor* d = *head; d;) {
        for (QEProp* p = *FirstOf(d, layer); p;) {
            QEProp* next = p->pNextDraw;
            p->Draw();
            p = next;
        }
        QEPropDescriptor* next = *NextOf(d, layer);
        *FirstOf(d, layer) = nullptr;
        *NextOf(d, layer) = nullptr;
        d = next;
    }
    *head = nullptr;
}

void QEDistanceLevelChunk::WalkTerrain(SMNode* node, bool bInside, View* view, int* count) {
    if (!bInside) {
        const int test = Model_TrivialRejectTest(&node->bv, &view->viewProjectionMatrix);
        if (test == 0) {
            return;
        }
        bInside = test == 1;
    }
    if (node->leaf) {
        if (SquareDistance(node->bv.GetCentre(), CameraPosition(view)) > node->maxDrawDist * node->maxDrawDist) {
            return;
        }
        // Past the room of the list the count still grows, and the model
        // is then drawn whole.
        if (*count < QECHUNK_TERRAIN_VIS_SIZE - 2) {
            // Takes back the 1 added when the leaf was gathered and marks a sub-object wholly in
            // view with the top bit: sub-object 5 becomes 0x8005. Indices therefore have 15 bits.
            terrainVisList[1 + *count] = (u16)((node->leaf - 1) | (bInside ? 0x8000u : 0u));
        }
        (*count)++;
        return;
    }
    WalkTerrain(node->pChildA, bInside, view, count);
    WalkTerrain(node->pChildB, bInside, view, count);
}

void QEDistanceLevelChunk::DrawTerrain(int group) {
    View* view = View::GetCurrent();
    if (!(appliedFlags & QECHUNK_APPLY_DRAWN) || group < 0 || group >= QECHUNK_TERRAIN_GROUPS || !view) {
        return;
    }
    view->SetLocalToWorldMatrix(nullptr);
    TerrainModel* head = &terrainGroups[group];
    for (TerrainModel* t = head->pNext; t != head; t = t->pNext) {
        if ((t->groupMask & QEPROP_DISABLED) || !(t->groupMask & enabledZones & 0xffffff)) {
            continue;
        }
        // A null list has the model drawn whole. It stays null for a model with fewer than two
        // sub-objects, a tree still being built, or more visible sub-objects than the list can
        // hold.
        u16* list = nullptr;
        if (t->pRoot && t->IsDone()) {
            int count = 0;
            WalkTerrain(t->pRoot, false, view, &count);
            if (count <= QECHUNK_TERRAIN_VIS_SIZE - 2) {
                // The list is the count, the entries and an 0xFFFF end mark, which is why two
                // places are kept free. All terrain models share this buffer, so its contents last
                // only until the next model is walked.
                terrainVisList[0] = (u16)count;
                terrainVisList[1 + count] = 0xFFFF;
                list = terrainVisList;
            }
        }
        if (pTerrainDrawCallback) {
            pTerrainDrawCallback(t->pModel, list, t->pUserData);
        } else {
            t->pModel->Draw(list);
        }
    }
}

// ------------------------------------------------------------------ water

void QEDistanceLevelChunk::DrawWater(int pass) {
    View* view = View::GetCurrent();
    if (!pWater || !pWaterVisList || !pWater->pModel || !view) {
        return;
    }
    Model* model = pWater->pModel;
    const int n = model->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    int count = 0;
    for (int i = 0; i < n; i++) {
        const int test = Model_TrivialRejectTest(model->GetBoundingVolume(i), &view->viewProjectionMatrix);
        if (test != 0) {
            // Same layout and top bit as the terrain list. There is no bounds check here, so
            // pWaterVisList needs room for the model's sub-object count plus two.
            pWaterVisList[1 + count++] = (u16)(test == 1 ? (i | 0x8000) : i);
        }
    }
    // Written before the early return, so that PostDrawWater finds a zero and does nothing when no
    // water is in view.
    pWaterVisList[0] = (u16)count;
    pWaterVisList[1 + count] = 0xFFFF;
    if (count == 0) {
        return;
    }
    if (pass < 3) {
        pWater->Draw(pWaterVisList, pass);
    } else {
        pWater->PreDrawOcean(pWaterVisList);
    }
}

void QEDistanceLevelChunk::PostDrawWater() {
    // Reuses the list left by the latest DrawWater call, so it has to follow that call with the
    // same view.
    if (pWater && pWaterVisList && pWaterVisList[0] != 0) {
        pWater->PostDrawOcean(pWaterVisList);
    }
}
