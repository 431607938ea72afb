// The queries of one collision manager: its own models first (when the
// mode asks), then every eligible item of the grid cells under the query's
// box, each tested once per query.
#include <float.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/collision/QECollisionPrims.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/scene/QESceneManager.h"

namespace {

// The query counter every grid walk raises; items keep the value of the
// last query that met them. 0 is what a new item holds, so it is skipped
// when the counter wraps.
u32 testID = 1;

// A query with only the dynamic bit set skips the manager's own models; either the static or the
// ground bit lets them in.
bool TestsOwnModels(QECollisionMode mode) { return (mode & (QECOLLISION_MODE_STATIC | QECOLLISION_MODE_GROUND)) != 0; }

// All six comparisons are strict, so boxes that merely touch do not overlap: a max.x of 5 against
// a min.x of 5 gives false. A box without thickness still overlaps one that strictly encloses it,
// which lets straight rays and single points be tested here.
bool Overlaps(const QEVector3& aMin, const QEVector3& aMax, const QEVector3& bMin, const QEVector3& bMax) {
    return aMax.x > bMin.x && aMin.x < bMax.x && aMax.y > bMin.y && aMin.y < bMax.y && aMax.z > bMin.z &&
           aMin.z < bMax.z;
}

// The data check is needed besides the bounds, since a model keeps its old bounds after its block
// is freed.
bool ModelOverlaps(const QECollisionModel* m, const QECollisionAABB& box) {
    return m->pData && Overlaps(m->boundsMin, m->boundsMax, box.min, box.max);
}

// Cheapest tests first; the counter is stored even when a later test
// rejects the item, so that its other cells skip it at once.
bool IsEligible(const QECollisionManager* manager, QECollisionItem* item, const QECollisionAABB& box, u32 mask) {
    // An item linked into several cells is met once per cell; the stored counter lets only the
    // first meeting through.
    if (item->testId == testID) {
        return false;
    }
    item->testId = testID;
    // One bit shared with the mask is enough to leave the item out.
    if (item->flags & mask) {
        return false;
    }
    if (!Overlaps(item->aabb.min, item->aabb.max, box.min, box.max)) {
        return false;
    }
    QECollisionInfo* info = item->info;
    // An item without an info record has no enabled state and no prop, so it skips this test and
    // the scene test below.
    if (info && !info->enabled) {
        return false;
    }
    if (manager->sceneManager && info && info->prop &&
        !manager->sceneManager->IsEnabled(info->prop, QEResource::sWorkingChunkID)) {
        return false;
    }
    return true;
}

// Walks the cells under box, z then x, each cell's static list (mode bit 1)
// then its dynamic list (bit 2), front to back, and calls visit(item, cell,
// list, slot) for every eligible item; visit returns true to stop.
template <class Visit>
void WalkGrid(QECollisionManager* m, const QECollisionAABB& box, QECollisionMode mode, u32 mask, Visit&& visit) {
    if (!m->cells) {
        return;
    }
    // Raising the counter makes all marks of earlier walks stale at once, with no pass over the
    // items. A visit must not start another walk: that would raise the shared counter, and items
    // already met by the outer walk would pass as new.
    if (++testID == 0) {
        testID = 1;
    }
    QECollisionManagerCounters& counters = QECollisionManager_Counters();
    int x0, z0, x1, z1;
    // Both ends of the cell range are inclusive, as the loops below show.
    m->FindGridOverlap(box, &x0, &z0, &x1, &z1, nullptr);
    for (int z = z0; z <= z1; z++) {
        for (int x = x0; x <= x1; x++) {
            QECollisionCell* cell = m->GetCell(x, z);
            // Cells are numbered row by row: with 8 cells per side, x = 3 and z = 2 give 19.
            // GetTriVerts later uses this number directly as an index into cells.
            const int cellIndex = x + z * m->cellsPerSide;
            for (int l = 0; l < 2; l++) {
                if (!(mode & (l == 0 ? QECOLLISION_MODE_STATIC : QECOLLISION_MODE_DYNAMIC))) {
                    continue;
                }
                QECollisionLink* head = &cell->lists[l];
                const QECollisionMode list = l == 0 ? (QECollisionMode)QECOLLISION_LIST_STATIC
                                                    : (QECollisionMode)QECOLLISION_LIST_DYNAMIC;
                int slot = 0;
                // The list is circular and its head carries no item, so reaching the head again
                // ends it. The slot advances for rejected items too, because GetTriVerts finds an
                // item again by counting nodes from the front.
                for (QECollisionLink* node = head->next; node != head; node = node->next, slot++) {
                    if (kQECollisionCounters) {
                        counters.itemsMet++;
                    }
                    if (!IsEligible(m, node->item, box, mask)) {
                        continue;
                    }
                    if (kQECollisionCounters) {
                        counters.itemsTested++;
                    }
                    if (visit(node->item, cellIndex, list, slot)) {
                        return;
                    }
                }
            }
        }
    }
}

// Gives the model's position in the list of own models, counted from 0, which is what a result
// stores as modelIndex.
int IndexOf(const QECollisionManager* m, const QECollisionModel* model) {
    int i = 0;
    for (QECollisionModel* own = m->models; own; own = own->pNext, i++) {
        if (own == model) {
            return i;
        }
    }
    return 0;
}

const QECollisionMode kOwnModelList = (QECollisionMode)QECOLLISION_LIST_OWN_MODEL;

} // namespace

// ----------------------------------------------------------------- records

void QECollisionManager::StoreItemInfo(QECollisionResult* result, int cell, QECollisionMode list, int slot,
                                       QECollisionManager* pManager) {
    if (!result) {
        return;
    }
    // Own models pass a cell of -1, which is stored as 65535. It is never used as an index, since
    // GetTriVerts looks at the list kind first.
    result->itemCell = (u16)cell;
    result->itemList = (u8)list;
    result->itemSlot = (u8)slot; // 8 bits: a slot past 255 cannot be found again
    result->manager = pManager;
}

// Returns whether this candidate hit at all, not whether it became the best, so callers can OR the
// values together. At equal distance the later candidate wins: of hits at 0.4, 0.7 and 0.4 the
// third is kept.
bool QECollisionManager::UpdateBestResult(QECollisionModel* model, bool hit, const QECollisionResult& candidate,
                                          QECollisionResult* best, QECollisionModel*& bestModel, int cell,
                                          QECollisionMode list, int slot, QECollisionManager* pManager) {
    if (hit && candidate.dist <= best->dist) {
        *best = candidate;
        bestModel = model;
        // Must follow the copy of the candidate, which overwrites the whole record including the
        // place fields.
        StoreItemInfo(best, cell, list, slot, pManager);
        best->modelIndex = model ? (u16)IndexOf(this, model) : 0;
    }
    return hit;
}

// Runs on a result whose place fields are already stored, because GetTriVerts reads them to find
// the triangle. When the vertices cannot be found, the hit stands and keeps the colour it had.
void QECollisionManager::FinishHit(QECollisionModel* model, QECollisionResult* result) {
    result->hit = 1;
    result->normal = Normalise(result->normal);
    QEVector3 verts[3];
    if (GetTriVerts(model, *result, verts)) {
        result->color = GetInterpolatedColorFromPoly(result->pos, verts);
    }
}

// Completes n contacts that a sphere test has just written, starting at results[0]; an n of 0
// changes nothing. Each contact is finished on its own, as all of them are returned rather than a
// nearest one.
int QECollisionManager::UpdateSphereResults(QECollisionModel* model, int n, QECollisionResult* results, int cell,
                                            QECollisionMode list, int slot, QECollisionManager* pManager) {
    for (int i = 0; i < n; i++) {
        StoreItemInfo(&results[i], cell, list, slot, pManager);
        results[i].modelIndex = model ? (u16)IndexOf(this, model) : 0;
        FinishHit(model, &results[i]);
    }
    return n;
}

// The two overloads hand work to each other: this one passes on own-model results that come
// without a model, the other passes back results from grid items. Neither returns the kind it was
// given, so the calls cannot loop.
bool QECollisionManager::GetTriVerts(QECollisionModel* model, const QECollisionResult& result, QEVector3* verts) {
    if (result.itemList == QECOLLISION_LIST_OWN_MODEL) {
        if (model) {
            return model->pData && model->GetVerts(result.triIndex, verts);
        }
        return GetTriVerts(result, verts);
    }
    if (result.itemList != QECOLLISION_LIST_STATIC && result.itemList != QECOLLISION_LIST_DYNAMIC) {
        return false;
    }
    // The grid may be gone or of another size than at the query, so the stored cell is checked
    // again; 8 cells per side allow 0 to 63.
    if (!cells || result.itemCell >= cellsPerSide * cellsPerSide) {
        return false;
    }
    // Relies on the static list kind being 1 and the dynamic one 2, which map to lists[0] and
    // lists[1].
    QECollisionLink* head = &cells[result.itemCell].lists[result.itemList - 1];
    QECollisionLink* node = head->next;
    // The list may have changed since the query: stop at its end.
    for (int i = 0; i < result.itemSlot && node != head; i++) {
        node = node->next;
    }
    // Ending on the head means the slot no longer exists: slot 2 in a list now holding two items
    // steps past both and gives false.
    return node != head && node->item->GetVerts(result.triIndex, verts);
}

bool QECollisionManager::GetTriVerts(const QECollisionResult& result, QEVector3* verts) {
    if (result.itemList != QECOLLISION_LIST_OWN_MODEL) {
        return GetTriVerts(nullptr, result, verts);
    }
    // The model the hit recorded; the bounds test only when it is gone.
    QECollisionModel* recorded = GetModel(result.modelIndex);
    if (recorded && recorded->pData && recorded->GetVerts(result.triIndex, verts)) {
        return true;
    }
    const QEVector3& p = result.pos;
    for (QECollisionModel* m = models; m; m = m->pNext) {
        // The hit position serves as a box without size, so it must lie strictly inside the
        // model's bounds. The first such model that has a record of this index supplies the
        // vertices.
        if (m->pData && Overlaps(p, p, m->boundsMin, m->boundsMax) && m->GetVerts(result.triIndex, verts)) {
            return true;
        }
    }
    return false;
}

// ----------------------------------------------------------------- queries

bool QECollisionManager::RayCollide(const QEVector3& start, const QEVector3& end, QECollisionResult* result,
                                    QECollisionMode mode, int flags) {
    QECollisionResult best, candidate;
    best.Init();
    candidate.Init();
    QECollisionModel* bestModel = nullptr;
    QECollisionRay ray;
    ray.Init(start, end, 0.0f, (u32)flags);
    const QECollisionAABB box = {ray.min, ray.max};
    bool bFound = false;
    if (TestsOwnModels(mode)) {
        for (QECollisionModel* m = models; m; m = m->pNext) {
            if (ModelOverlaps(m, box)) {
                // UpdateBestResult takes the candidate by reference, so it sees what RayTest has
                // just written whichever argument is evaluated first. Taking it by value would
                // make that depend on the evaluation order.
                bFound |= UpdateBestResult(m, m->RayTest(ray, &candidate), candidate, &best, bestModel, -1,
                                           kOwnModelList, 0, this);
            }
        }
    }
    WalkGrid(this, box, mode, (u32)flags, [&](QECollisionItem* item, int cell, QECollisionMode list, int slot) {
        bFound |= UpdateBestResult(nullptr, item->RayCollide(ray, &candidate), candidate, &best, bestModel, cell,
                                   list, slot, this);
        // The walk goes on after a hit, because a nearer one may lie in a later cell or list.
        return false;
    });
    if (bFound && result) {
        *result = best;
        // The normal and colour are worked out once, for the winner only. bestModel is null when
        // an item won, and the vertices are then found through the stored cell, list and slot.
        FinishHit(bestModel, result);
    }
    return bFound;
}

// Works as RayCollide does, with the radius put into the ray and the sweep tests in place of the
// ray tests.
bool QECollisionManager::SweepSphereCollide(const QEVector3& start, const QEVector3& end, float radius,
                                            QECollisionResult* result, QECollisionMode mode, int flags) {
    QECollisionResult best, candidate;
    best.Init();
    candidate.Init();
    QECollisionModel* bestModel = nullptr;
    QECollisionRay ray;
    ray.Init(start, end, radius, (u32)flags);
    const QECollisionAABB box = {ray.min, ray.max};
    bool bFound = false;
    if (TestsOwnModels(mode)) {
        for (QECollisionModel* m = models; m; m = m->pNext) {
            if (ModelOverlaps(m, box)) {
                bFound |= UpdateBestResult(m, m->SweepSphereTest(ray, &candidate), candidate, &best, bestModel, -1,
                                           kOwnModelList, 0, this);
            }
        }
    }
    WalkGrid(this, box, mode, (u32)flags, [&](QECollisionItem* item, int cell, QECollisionMode list, int slot) {
        bFound |= UpdateBestResult(nullptr, item->SweepSphereCollide(ray, &candidate), candidate, &best, bestModel,
                                   cell, list, slot, this);
        return false;
    });
    if (bFound && result) {
        *result = best;
        FinishHit(bestModel, result);
    }
    return bFound;
}

// Gathers contacts in the order they are met, neither sorted nor reduced to the deepest, until
// count slots are full. The slots are not initialised here, though the model test expects them to
// be.
int QECollisionManager::SphereCollide(const QEVector3& centre, float radius, QECollisionResult* results, int count,
                                      QECollisionMode mode, int flags) {
    if (!results || count <= 0) {
        return 0;
    }
    int n = 0;
    QECollisionRay ray;
    ray.Init(centre, centre, radius, (u32)flags);
    const QECollisionAABB box = {ray.min, ray.max};
    if (TestsOwnModels(mode)) {
        for (QECollisionModel* m = models; m; m = m->pNext) {
            if (ModelOverlaps(m, box)) {
                const int k = m->SphereTest(ray, results + n, count - n);
                // Each source writes behind the contacts so far: with a count of 4 and 3 slots
                // filled, the next gets results + 3 and room for 1.
                n += UpdateSphereResults(m, k, results + n, -1, kOwnModelList, 0, this);
                // Stopping here also keeps the room passed on at 1 or more; SphereTest would write
                // its first slot even when given room for none.
                if (n >= count) {
                    return n;
                }
            }
        }
    }
    WalkGrid(this, box, mode, (u32)flags, [&](QECollisionItem* item, int cell, QECollisionMode list, int slot) {
        const int k = item->SphereCollide(ray, results + n, count - n);
        n += UpdateSphereResults(nullptr, k, results + n, cell, list, slot, this);
        return n >= count;
    });
    return n;
}

// Own models are tried first, in list order, and grid items can then replace their ground. Unlike
// in RayCollide, result must not be null. On a miss neither result nor hint is written.
bool QECollisionManager::GetGroundPoint(const QEVector3& point, const QEVector3& end, QECollisionResult* result,
                                        int rayFlags, int options, QECollisionGroundHint* hint,
                                        QECollisionMode mode) {
    QECollisionGroundHint localHint;
    QECollisionRay ray;
    ray.Init(point, end, 0.0f, (u32)rayFlags);
    const QECollisionAABB box = {ray.min, ray.max};
    QECollisionResult best, candidate;
    best.Init();
    candidate.Init();
    bool bFound = false;
    QECollisionModel* bestModel = nullptr;
    if (TestsOwnModels(mode)) {
        int index = 0;
        for (QECollisionModel* m = models; m; m = m->pNext, index++) {
            // The first own model with ground ends this loop without comparing distances against
            // the models after it.
            if (m->pData && m->GetGroundPoint(ray, &best, &localHint)) {
                bFound = true;
                StoreItemInfo(&best, -1, kOwnModelList, 0, this);
                best.modelIndex = (u16)index;
                bestModel = m;
                if (hint) {
                    hint->Set(&localHint);
                }
                break;
            }
        }
    }
    WalkGrid(this, box, mode, (u32)rayFlags, [&](QECollisionItem* item, int cell, QECollisionMode list, int slot) {
        // An item wins if nothing was found yet or if it is at least as near, so at equal distance
        // it replaces an own model's ground.
        if (item->GetGroundPoint(ray, &candidate, &localHint) && (!bFound || candidate.dist <= best.dist)) {
            best = candidate;
            bFound = true;
            // Clearing the model makes the colour step below look for the triangle in the grid and
            // not in the own model that was beaten.
            bestModel = nullptr;
            StoreItemInfo(&best, cell, list, slot, this);
            if (hint) {
                // An item's triangle lies in its model's own space: a
                // retest would meet it where the model was never placed.
                hint->normal = localHint.normal;
                hint->color = localHint.color;
                hint->triIndex = localHint.triIndex;
                hint->collisionFlags = localHint.collisionFlags;
                hint->pVertexIndex = nullptr;
                hint->pGridData = nullptr;
            }
        }
        return false;
    });
    if (!bFound) {
        return false;
    }
    *result = best;
    result->hit = 1;
    if (options & QECOLLISION_GROUND_OPTION_NORMAL) {
        result->normal = Normalise(result->normal);
        if (hint) {
            // The hint receives the same unit normal, so that it agrees with the result.
            hint->normal = result->normal;
        }
    }
    QEVector3 verts[3];
    if ((options & QECOLLISION_GROUND_OPTION_COLOR) && GetTriVerts(bestModel, *result, verts)) {
        result->color = GetInterpolatedColorFromPoly(result->pos, verts);
        if (hint) {
            hint->color = result->color;
        }
    }
    return true;
}

// Nothing is reset between sources: the same three record arrays pass through every test and
// gather the earliest contacts. The caller therefore has to set their starting distances before
// the call.
void QECollisionManager::SweepBoxCollide(const QESweptBox& box, QEBestResult* corners, QEBestResult* edges,
                                         QEBestResult* faces, QECollisionMode mode, int flags) {
    const QECollisionAABB bounds = {box.min, box.max};
    if (TestsOwnModels(mode)) {
        for (QECollisionModel* m = models; m; m = m->pNext) {
            if (ModelOverlaps(m, bounds)) {
                m->SweepBoxTest(box, corners, edges, faces, flags, nullptr);
            }
        }
    }
    WalkGrid(this, bounds, mode, (u32)flags, [&](QECollisionItem* item, int, QECollisionMode, int) {
        item->SweepBoxCollide(box, corners, edges, faces, flags);
        return false;
    });
}

// The one box stands for all the ellipsoids in choosing grid items. Own models are not checked
// against it here but receive it with the call. The flags filter grid items only.
void QECollisionManager::CollideEllipsoids(QECollisionEllipsoid* ellipsoids, int count, QECollisionAABB box,
                                           QECollisionResult* results, QECollisionMode mode, int flags) {
    if (count <= 0) {
        return;
    }
    if (TestsOwnModels(mode)) {
        for (QECollisionModel* m = models; m; m = m->pNext) {
            if (m->pData) {
                m->EllipsoidsTest(ellipsoids, count, box, results);
            }
        }
    }
    WalkGrid(this, box, mode, (u32)flags, [&](QECollisionItem* item, int, QECollisionMode, int) {
        item->EllipsoidsTest(ellipsoids, count, box, results);
        return false;
    });
}
