/*
 * Keeps the list of registered collision managers and spreads each world query over it. A query
 * builds an axis-aligned box around its whole motion, skips the managers whose boxes do not
 * overlap it, and passes the rest the exact test. Rays, sphere sweeps and ground searches keep the
 * nearest answer, stationary spheres gather contacts until the caller's array is full, and box
 * sweeps and ellipsoids let the managers refine shared records that are converted once at the end.
 * The shared state is the list pointer, so QECollision_Init has to run before a manager can be
 * added, and QECollision_Deinit returns queries to an empty list.
 */
#include "engine/collision/QECollision.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/core/QEHeap.h"
#include "platform/os.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"

// --------------------------------------------------------------- registry

namespace {

// Word 0 a null front marker, words 1 to 16 the places, word 17 the null
// terminator; the used places run from the list pointer to the terminator,
// newest first. Without a registry the list is the shared empty one.
enum { REGISTRY_WORDS = QECOLLISION_MAX_MANAGERS + 2 };
// Both words are null, so a list pointer aimed at word 1 reads as a list with no entries. The
// walks over managers therefore need no separate test for a missing registry.
QECollisionManager* sEmptyList[2] = {nullptr, nullptr};
QECollisionManager** gRegistry = nullptr;
QECollisionManager** managers = &sEmptyList[1];

// All six comparisons are strict: a manager spanning 0 to 10 on x rejects a query whose box starts
// at exactly 10. A query box without thickness, such as that of a vertical ray, still passes when
// it lies strictly inside the manager's box.
bool Overlaps(const QECollisionManager* m, const QEVector3& lo, const QEVector3& hi) {
    const bool bIn = hi.x > m->min.x && lo.x < m->max.x && hi.y > m->min.y && lo.y < m->max.y && hi.z > m->min.z &&
                     lo.z < m->max.z;
    if (kQECollisionCounters) {
        QECollisionManagerCounters& c = QECollisionManager_Counters();
        (bIn ? c.managersVisited : c.managersRejected)++;
    }
    return bIn;
}

} // namespace

void QECollision_InitModule() {
    QECollision_SetDefaultBoundingBox(QEVector3{-500000.0f, -500000.0f, -500000.0f, 0.0f},
                                      QEVector3{500000.0f, 500000.0f, 500000.0f, 0.0f});
}

void QECollision_SetDefaultBoundingBox(const QEVector3& min, const QEVector3& max) {
    defaultCollisionMin = min;
    defaultCollisionMax = max;
}

void QECollision_Init() {
    // Frees an earlier registry first, so a second call neither leaks it nor keeps its
    // registrations.
    QECollision_Deinit();
    gRegistry = QEHeap_NewZeroedArray<QECollisionManager*>(REGISTRY_WORDS);
    // The list starts at its own terminator and grows downward. The zeroed allocation supplies
    // that null, so the first manager goes into word 16, the second into word 15.
    managers = &gRegistry[REGISTRY_WORDS - 1];
}

void QECollision_Deinit() {
    if (gRegistry) {
        // Whichever heap holds it takes it back.
        ::operator delete((void*)gRegistry);
        gRegistry = nullptr;
    }
    // Done even when nothing was freed, so that later walks never read the released array.
    managers = &sEmptyList[1];
}

void QECollision_Update() {
    for (QECollisionManager** p = managers; *p; p++) {
        (*p)->Update();
    }
}

void QECollision_Draw() {}

bool QECollision_AddManager(QECollisionManager* manager) {
    if (!manager) {
        return false;
    }
    if (!gRegistry) {
        OSReport("QECollision_AddManager: no registry (QECollision_Init)\n");
        return false;
    }
    // Tested before the space check, so adding a registered manager again succeeds even when the
    // registry is full. A duplicate entry would make queries visit the manager twice and would
    // survive a single removal.
    if (QECollision_IsManagerRegistered(manager)) {
        return true;
    }
    // Word 1 is the last usable place. Going one further would overwrite the front marker in word
    // 0.
    if (managers == &gRegistry[1]) {
        OSReport("QECollision_AddManager: all %d places are used\n", (int)QECOLLISION_MAX_MANAGERS);
        return false;
    }
    *--managers = manager;
    return true;
}

// Fills the gap with the front entry instead of shifting the list, so the visiting order can
// change: removing A from C, B, A leaves B, C. Removing the front entry copies it onto itself and
// then steps past it.
void QECollision_RemoveManager(QECollisionManager* manager) {
    for (QECollisionManager** p = managers; *p; p++) {
        if (*p == manager) {
            *p = *managers;
            // The old front word keeps its value but now lies outside the list, and the next added
            // manager overwrites it.
            managers++;
            return;
        }
    }
}

bool QECollision_IsManagerRegistered(const QECollisionManager* manager) {
    for (QECollisionManager** p = managers; manager && *p; p++) {
        if (*p == manager) {
            return true;
        }
    }
    return false;
}

int QECollision_GetManagerCount() {
    int n = 0;
    for (QECollisionManager** p = managers; *p; p++) {
        n++;
    }
    return n;
}

// The bounds check walks the list to count it, so calling this for each index in turn costs
// quadratic time.
QECollisionManager* QECollision_GetManager(int index) {
    return index >= 0 && index < QECollision_GetManagerCount() ? managers[index] : nullptr;
}

// ---------------------------------------------------------------- queries

bool QECollision_RayCollide(const QEVector3& start, const QEVector3& end, QECollisionResult* result,
                            QECollisionMode mode, int flags) {
    const QEVector3 lo = Min(start, end);
    const QEVector3 hi = Max(start, end);
    QECollisionResult best, candidate;
    best.Init();
    candidate.Init();
    bool bAny = false;
    for (QECollisionManager** p = managers; *p; p++) {
        // The candidate is not reset between managers. Its dist carries over as a limit, so a
        // later manager has to find something at least as near to replace the answer.
        if (Overlaps(*p, lo, hi) && (*p)->RayCollide(start, end, &candidate, mode, flags) &&
            candidate.dist <= best.dist) {
            best = candidate;
            bAny = true;
        }
    }
    if (bAny && result) {
        *result = best;
    }
    return bAny;
}

// For a point at height 50 the segment runs from 10050 down to -9950, so ground above the point
// counts as well as ground below it.
bool QECollision_Exists(const QEVector3& point) {
    QECollisionResult local;
    return QECollision_RayCollide(point + QEVector(0.0f, 10000.0f, 0.0f), point - QEVector(0.0f, 10000.0f, 0.0f),
                                  &local, QECOLLISION_MODE_GROUND, 0);
}

bool QECollision_SweepSphereCollide(const QEVector3& start, const QEVector3& end, float radius,
                                    QECollisionResult* result, QECollisionMode mode, int flags) {
    const QEVector3 r = {radius, radius, radius, 0.0f};
    const QEVector3 lo = Min(start, end) - r;
    const QEVector3 hi = Max(start, end) + r;
    QECollisionResult best, candidate;
    best.Init();
    // The candidate still starts at the largest float, so a manager may report a contact at
    // fraction 1.2. The comparison with best.dist is what refuses it, while a contact at exactly 1
    // passes.
    best.dist = 1.0f; // only contacts within the sweep
    candidate.Init();
    bool bAny = false;
    for (QECollisionManager** p = managers; *p; p++) {
        if (Overlaps(*p, lo, hi) && (*p)->SweepSphereCollide(start, end, radius, &candidate, mode, flags) &&
            candidate.dist <= best.dist) {
            best = candidate;
            bAny = true;
        }
    }
    if (bAny && result) {
        *result = best;
    }
    return bAny;
}

int QECollision_SphereCollide(const QEVector3& centre, float radius, QECollisionResult* results, int count,
                              QECollisionMode mode, int flags) {
    QECollisionResult local;
    if (!results) {
        results = &local;
        count = 1;
    } else if (count <= 0) {
        count = 1;
    }
    for (int i = 0; i < count; i++) {
        results[i].Init();
    }
    const QEVector3 r = {radius, radius, radius, 0.0f};
    const QEVector3 lo = centre - r;
    const QEVector3 hi = centre + r;
    int n = 0;
    // Each manager writes behind the contacts already found and is told only the room left. With
    // count 4 and 3 contacts stored, the next one gets results + 3 and a limit of 1.
    for (QECollisionManager** p = managers; *p && n < count; p++) {
        if (Overlaps(*p, lo, hi)) {
            n += (*p)->SphereCollide(centre, radius, results + n, count - n, mode, flags);
        }
    }
    return n;
}

int QECollision_ProtoSweepBoxCollide(const QEVector3& start, const Matrix& end, const QEVector3& size,
                                     QECollisionResult* results, QECollisionMode mode, int flags) {
    QESweptBox box;
    box.Init(start, end, size, 0.5f);
    // These records outlive the manager loop, so each corner, edge and face carries its best
    // contact from one manager to the next.
    QEBestResult corners[QESweptBox::CORNERS];
    QEBestResult edges[QESweptBox::EDGES];
    QEBestResult faces[QESweptBox::FACES];
    for (QECollisionManager** p = managers; *p; p++) {
        if (Overlaps(*p, box.min, box.max)) {
            (*p)->SweepBoxCollide(box, corners, edges, faces, mode, flags);
        }
    }
    const QEBestResult* arrays[3] = {corners, edges, faces};
    const int sizes[3] = {QESweptBox::CORNERS, QESweptBox::EDGES, QESweptBox::FACES};
    int n = 0;
    for (int a = 0; a < 3; a++) {
        for (int i = 0; i < sizes[a]; i++) {
            const QEBestResult& b = arrays[a][i];
            // A record nobody improved still has its default fraction of 1, so it is left out and
            // the output stays packed. The negated form also drops a dist that is not a number.
            if (!(b.dist < 1.0f)) {
                continue;
            }
            QECollisionResult& r = results[n++];
            r.Init();
            r.pos = b.pos;
            r.normal = b.normal;
            // Has to follow the copy of the normal, which would otherwise replace the fourth word.
            r.normal.w = b.planeDist; // the plane term rides in the normal's fourth word
            r.color = b.color;
            r.dist = b.dist;
            r.collisionFlags = b.collisionFlags;
            r.model = b.model;
            r.info = b.info;
            r.hit = 1;
        }
    }
    return n;
}

namespace {

// Brings every record (hit or not) from its ellipsoid's unit space back
// to world space.
void UpdateEllipsoidResults(QECollisionResult* results, int count, const QECollisionEllipsoid* ellipsoids) {
    for (int i = 0; i < count; i++) {
        const Matrix& m = ellipsoids[i].matrix;
        const QEVector3& r = ellipsoids[i].radii;
        QECollisionResult& res = results[i];
        const QEVector3 n = res.normal;
        const QEVector3 p = res.pos;
        QEVector3 nw = *m.XAxis3() * n.x + *m.YAxis3() * n.y + *m.ZAxis3() * n.z;
        const float n2 = nw.MagSquared();
        // A record without a hit has a zero normal. The length test keeps it zero instead of
        // dividing by zero.
        nw = n2 > 1e-6f ? nw / sqrtf(n2) : QEVector(0.0f, 0.0f, 0.0f);
        // Positions are scaled by the radii before rotation and translation: with radii (2, 1, 1),
        // the unit point (1, 0, 0) lands two units along the matrix's x axis from the ellipsoid's
        // centre. A record left cleared therefore ends up with the centre as its position, so pos
        // alone does not indicate a hit.
        const QEVector3 pw = *m.XAxis3() * (p.x * r.x) + *m.YAxis3() * (p.y * r.y) + *m.ZAxis3() * (p.z * r.z) +
                             *m.Translation3();
        res.pos = pw;
        res.normal = nw;
        res.normal.w = pw.Dot(nw);
    }
}

} // namespace

void QECollision_CollideEllipsoids(QECollisionEllipsoid* ellipsoids, int count, QECollisionResult* results,
                                   QECollisionMode mode, int flags) {
    if (!ellipsoids || !results || count <= 0) {
        return;
    }
    for (int i = 0; i < count; i++) {
        results[i].Init();
    }
    // One box around the whole group decides which managers are visited, so a manager may be asked
    // about ellipsoids that are nowhere near it.
    const QECollisionAABB total = QECollisionEllipsoid::GetTotalAABB(ellipsoids, count);
    for (QECollisionManager** p = managers; *p; p++) {
        if (Overlaps(*p, total.min, total.max)) {
            (*p)->CollideEllipsoids(ellipsoids, count, total, results, mode, flags);
        }
    }
    // Runs once, after the last manager, because the records stay in unit space while managers
    // compare against them. Converting inside the loop would apply the radii and matrix
    // repeatedly.
    UpdateEllipsoidResults(results, count, ellipsoids);
}

bool QECollision_GetGroundPoint(const QEVector3& point, float depth, QECollisionResult* result, int rayFlags,
                                int options, QECollisionGroundHint* hint, QECollisionMode mode) {
    const QEVector3 end = point - QEVector(0.0f, depth, 0.0f);
    // The shortcut needs a record to fill, so without a result the hint is not consulted, though
    // the search below still refreshes it.
    if (hint && result) {
        QECollisionRay ray;
        ray.Init(point, end, 0.0f, (u32)rayFlags);
        // The caller's record: a hint that fails leaves it cleared.
        if (hint->Update(ray, result, options)) {
            result->hit = 1;
            return true;
        }
    }
    const QEVector3 lo = Min(point, end);
    const QEVector3 hi = Max(point, end);
    QECollisionResult best, candidate;
    best.Init();
    candidate.Init();
    // Managers write their find here, and it reaches the caller's hint only when the candidate
    // wins. Passing the caller's hint directly could leave it describing ground farther away than
    // the returned result.
    QECollisionGroundHint localHint;
    bool bAny = false;
    for (QECollisionManager** p = managers; *p; p++) {
        if (Overlaps(*p, lo, hi) &&
            (*p)->GetGroundPoint(point, end, &candidate, rayFlags, options, &localHint, mode) &&
            candidate.dist <= best.dist) {
            best = candidate;
            bAny = true;
            if (hint) {
                hint->Set(&localHint);
            }
        }
    }
    if (bAny && result) {
        *result = best;
    }
    return bAny;
}

// ------------------------------------------------------------- modes, names

bool QECollision_LoadCollisionMode(QEIniLine* line, const char* field, QECollisionMode* mode) {
    if (!line || !line->IsField(field)) {
        return false;
    }
    static const struct {
        const char* word;
        u32 bits;
    } kWords[] = {
        {"all", QECOLLISION_MODE_ALL},
        {"ground", QECOLLISION_MODE_GROUND},
        {"dynamic", QECOLLISION_MODE_DYNAMIC},
        {"static", QECOLLISION_MODE_STATIC},
    };
    // Bits are collected apart from *mode and replace it whole: "ground static" gives 4 | 1 = 5,
    // and a matching field with no known word gives 0, which tests nothing.
    u32 bits = 0;
    for (int n = 0; n < line->wordCount; n++) {
        const char* word = line->GetString(n);
        for (const auto& k : kWords) {
            if (word && !Str_CompareIgnoreCase(word, k.word)) {
                bits |= k.bits;
            }
        }
    }
    *mode = (QECollisionMode)bits;
    return true;
}

namespace {

// A null name counts as empty, leaving just the suffix.
const char* Mangle(const char* name, const char* suffix) {
    char cut[32] = {};
    // The suffix is kept whole and the name gives way: "_07" leaves 24 characters for the name,
    // "_07b" leaves 23. As strncpy adds no terminator when it cuts, the zeroed 32-byte buffer
    // provides it.
    const size_t keep = 27 - strlen(suffix);
    strncpy(cut, name ? name : "", keep);
    return Str_Printf("%s%s", cut, suffix);
}

} // namespace

const char* QECollision_MangleName(const char* name, int index) {
    return Mangle(name, index < 0 ? "_all" : Str_Printf("_%02d", index));
}

// Two digits are a minimum, so index 123 with the alternate form gives "_123b" and leaves 22
// characters for the name.
const char* QECollision_MangleName(const char* name, int index, bool bAlternate) {
    const char* tail = bAlternate ? "b" : "s";
    return Mangle(name, index < 0 ? Str_Printf("_all%s", tail) : Str_Printf("_%02d%s", index, tail));
}

// ------------------------------------------------------------------ records

void QECollisionResult::Init() {
    pos = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    normal = QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
    color = QEVector4{0.0f, 0.0f, 0.0f, 1.0f};
    spare0 = spare1 = 0.0f;
    itemCell = 0;
    itemSlot = 0;
    itemList = 0;
    modelIndex = 0;
    triIndex = 0;
    // Starting at 0 instead would make the not-farther test refuse every contact with a positive
    // distance.
    dist = FLT_MAX;
    collisionFlags = 0;
    subObject = -1;
    hit = 0;
    manager = nullptr;
    model = nullptr;
    info = nullptr;
}

// The pointer is checked before anyone reads through it, so callers should use this rather than
// the info field when a result may outlive its chunk.
QECollisionInfo* QECollisionResult::GetInfo() const {
    if (!info || gQE.IsStaleChunkPointer(info)) {
        return nullptr;
    }
    return info;
}

QEProp* QECollisionResult::GetProp() const {
    if (!hit) {
        return nullptr;
    }
    QECollisionInfo* i = GetInfo();
    return i ? i->prop : nullptr;
}

// A stored model is returned without looking at hit. Only the fallback goes through GetProp and so
// depends on hit and a live info.
Model* QECollisionResult::GetModel() const {
    if (model) {
        return model;
    }
    QEProp* prop = GetProp();
    return prop ? prop->pModel : nullptr;
}

// The generation has to travel with the two pointers: it is what lets Update notice that the block
// they point into may have been unloaded.
void QECollisionGroundHint::Set(QECollisionGroundHint* other) {
    normal = other->normal;
    color = other->color;
    triIndex = other->triIndex;
    collisionFlags = other->collisionFlags;
    pVertexIndex = other->pVertexIndex;
    pGridData = other->pGridData;
    generation = other->generation;
}
