// Which racers see each other and what is in their way: the line-of-sight
// table over the route's waypoints, built one main waypoint per frame
// while the fly-by runs; the racer pair distances, directions and
// visibility every frame; the obstruction props found on each waypoint's
// segment, asked every frame whether a racer is inside them.
#include <cfloat>

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/System_GC.h"
#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/hits/FlameMine.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"
#include "platform/os.h"

namespace {

constexpr float kSightRangeSq = 25000000.0f; // 5000 squared
constexpr float kRayLift = 100.0f;

// A cheap test ahead of the walk along the track, on squared distances to spare the root. The
// waypoint before b counts too: the segment leading to b may start within range while b itself
// lies beyond it.
bool WithinSight(const TAWayPointData* a, const TAWayPointData* b) {
    return SquareDistance(b->position, a->position) <= kSightRangeSq ||
           (b->previous && SquareDistance(b->previous->position, a->position) <= kSightRangeSq);
}

// Without a main heap the block comes from the plain allocator, in the form that returns null
// instead of throwing. InitLOSSetup tests for that null.
void* AllocTemp(int bytes) {
    QEHeap* heap = QEHeap::Main();
    return heap ? heap->TAlloc(bytes, __FILE__, __LINE__, true) : ::operator new((size_t)bytes, std::nothrow);
}

void FreeTemp(void* block) {
    QEHeap* heap = QEHeap::Main();
    // AllocTemp does not record where a block came from, so the heap is asked whether it holds it.
    if (heap && heap->ExistsInHeap(block)) {
        heap->TFree(block, __FILE__, __LINE__);
    } else {
        ::operator delete(block);
    }
}

// Calls visit(w) once for every alternate waypoint of the branch chain
// starting at first, with the kind-7 routes that leave from it.
template <class Visit> void ForEachInBranch(TAWayPointData* first, int cap, Visit visit) {
    // Both loops share this counter, so the cap bounds the whole visit and a chain that loops back
    // on itself still ends.
    int steps = 0;
    for (TAWayPointData* w = first; w && w->kind != 0 && steps < cap; w = w->next, steps++) {
        visit(w);
        for (TAWayPointData* x = w->branch; x && x->kind != 0 && steps < cap; x = x->next, steps++) {
            visit(x);
        }
    }
}

} // namespace

// The type names SetupObstructionList looks up in the scene. A type the level lacks is simply
// skipped.
const char* const RaceProp::kObstructionTypes[OBSTRUCTION_TYPES] = {
    "P0540_SpeedBump", "P0550_R8RaceCrane", "CSRacingTurtle", "TATriggerBoxProp",
    "TAOverrideProp",  "SpeedPowerup",      "P1147_LeafPile",
};

// --------------------------------------------------------------- the table

RaceProp::LOSEntry* RaceProp::RaceData::CreateLOSEntry(int count) {
    LOSEntry* e = QE_NEW LOSEntry;
    // An entry has at least one range, so a row with no marks still gets an entry that
    // DeinitLOSSetup can fill.
    e->count = count < 1 ? 1 : count;
    e->ranges = QE_NEW LOSRange[e->count];
    for (int i = 0; i < e->count; i++) {
        e->ranges[i].first = e->ranges[i].last = 0;
    }
    return e;
}

// Both ends of a range belong to it. A null entry contains nothing.
bool RaceProp::RaceData::InEntry(const LOSEntry* e, int id) {
    for (int i = 0; e && i < e->count; i++) {
        if (id >= e->ranges[i].first && id <= e->ranges[i].last) {
            return true;
        }
    }
    return false;
}

void RaceProp::InitLOSSetup() {
    RaceData& rd = raceData;
    // A restart keeps the table built for the first race (bLOSDone stays
    // set): the route has not changed, and building it again would hold
    // the fly-by one frame per waypoint.
    if (rd.losEntries) {
        rd.bLOSDone = true;
        return;
    }
    FreeLOSMatrix();
    rd.bLOSDone = false;
    rd.bLOSFailed = false;
    rd.losRowsDone = 0;
    rd.losCandidateIndex = 0;
    rd.losReturn = nullptr;
    rd.losCurrent = rd.losCandidate = startWaypoint;
    // Without a route there is nothing to build. No entries and no failure flag means IsVisible
    // answers false for all pairs.
    if (!startWaypoint || waypointCount <= 0) {
        rd.bLOSDone = true;
        return;
    }
    // One bit per waypoint, rounded up to whole words: 70 waypoints take 3 words a row, and 840
    // bytes for the 70 rows.
    rd.losRowWords = (waypointCount + 31) / 32;
    const int bytes = waypointCount * rd.losRowWords * (int)sizeof(u32);
    rd.losMatrix = (u32*)AllocTemp(bytes);
    if (!rd.losMatrix) {
        // Without the table every pair within the sight range counts as
        // seeing each other.
        OSReport("race: no %d bytes for the line-of-sight matrix; racers within %g see each other\n", bytes,
                 kSightRange);
        rd.bLOSFailed = true;
        rd.bLOSDone = true;
        return;
    }
    memset(rd.losMatrix, 0, (size_t)bytes);
}

void RaceProp::FreeLOSMatrix() {
    if (raceData.losMatrix) {
        FreeTemp(raceData.losMatrix);
    }
    raceData.losMatrix = nullptr;
}

// Records that b is seen from a, not the reverse. Column 37 is bit 5 of word 1 in the row. An id
// outside the table is ignored.
void RaceProp::MarkVisible(TAWayPointData* a, TAWayPointData* b) {
    if (raceData.losMatrix && a->id >= 0 && a->id < waypointCount && b->id >= 0 && b->id < waypointCount) {
        raceData.losMatrix[a->id * raceData.losRowWords + b->id / 32] |= 1u << (b->id % 32);
    }
}

// Tests neither the matrix nor the ids: the matrix must exist, and both numbers must lie within 0
// and waypointCount - 1.
bool RaceProp::Marked(int row, int column) const {
    return (raceData.losMatrix[row * raceData.losRowWords + column / 32] >> (column % 32)) & 1u;
}

// Builds one row per call, so the cost is spread over frames. The call after the last row turns
// the matrix into entries and frees it; later calls find nothing left to convert.
void RaceProp::UpdateLOSSetup() {
    RaceData& rd = raceData;
    if (!rd.bRacersLoaded && !gb.autoLevelSwitchMode) {
        return;
    }
    if (rd.bLOSDone) {
        DeinitLOSSetup();
        return;
    }
    if (!rd.losMatrix || !rd.losCurrent) {
        rd.bLOSDone = true;
        return;
    }
    CheckAgainstMainPath();
    CheckAgainstOtherPaths();
    rd.losRowsDone++;
    // Rows are built for the main waypoints only. The alternate waypoints appear as columns, and
    // their own rows stay empty, which is why UpdateRacerPairs asks in both directions.
    if (rd.losRowsDone >= mainWaypointCount) {
        rd.bLOSDone = true;
    } else {
        rd.losCurrent = &mainWaypoints[rd.losRowsDone];
        rd.losCandidateIndex = 0;
        rd.losCandidate = startWaypoint;
    }
}

void RaceProp::CheckAgainstMainPath() {
    RaceData& rd = raceData;
    TAWayPointData* a = rd.losCurrent;
    for (; rd.losCandidateIndex < mainWaypointCount; rd.losCandidateIndex++) {
        TAWayPointData* b = &mainWaypoints[rd.losCandidateIndex];
        rd.losCandidate = b;
        if (WithinSight(a, b) && CheckSegDist(a, b)) {
            MarkVisible(a, b);
        }
    }
}

// Visits the alternate waypoints, one per step. From the main route it goes forward to the next
// branch, notes where to resume, follows the branch to its end and then returns to the main route
// to look for the next one.
void RaceProp::CheckAgainstOtherPaths() {
    RaceData& rd = raceData;
    TAWayPointData* a = rd.losCurrent;
    TAWayPointData* b = startWaypoint;
    rd.losReturn = nullptr;
    const int steps = waypointCount - mainWaypointCount;
    for (int i = 0; i < steps && b; i++) {
        // b is the last waypoint of its branch, as the next one is back on the main route. The
        // search resumes just after the fork.
        if (b->next && b->next->kind == 0 && rd.losReturn) {
            b = rd.losReturn;
            rd.losReturn = nullptr;
        }
        if (b->kind == 0) {
            // One lap at most: a route without a branch would otherwise keep this loop going
            // round.
            int guard = mainWaypointCount;
            while (!b->branch && guard-- > 0) {
                b = b->next;
            }
            if (!b->branch) {
                break;
            }
            rd.losReturn = b->next;
            b = b->branch;
        } else {
            b = b->next;
        }
        rd.losCandidate = b;
        if (b && WithinSight(a, b) && CheckSegDist(a, b)) {
            MarkVisible(a, b);
        }
    }
}

// Decides whether b is in sight of a by the length of track between them, walking the shorter way
// round until b is reached or the sum passes kSightRange. Only two waypoints on parallel paths are
// tested with a ray instead.
bool RaceProp::CheckSegDist(TAWayPointData* a, TAWayPointData* b) const {
    const float n = (float)mainWaypointCount;
    // The indices wrap at the start line. With 100 waypoints and a at 10, b at 5 or 70 is reached
    // backward and b at 40 forward. From 80 to 10 the walk goes forward across the line.
    const bool bBackward = b->index > a->index + 0.5f * n || (b->index < a->index && b->index >= a->index - 0.5f * n);
    // Every walk is capped at the waypoint count: a run of segments of no
    // length would otherwise never add up to the range.
    const int cap = waypointCount > 0 ? waypointCount : 1;
    TAWayPointData* anchor = nullptr;
    TAWayPointData* rejoin = nullptr;
    TAWayPointData* last = nullptr;
    if (a->kind != 0 || b->kind != 0) {
        TAWayPointData* x = b->kind != 0 ? b : a;
        const TAWayPointData* other = x == b ? a : b;
        anchor = x;
        // Finds the main waypoints where the branch leaves and rejoins the route. If either is
        // missing, the branch cannot be walked and counts as out of sight.
        for (int i = 0; anchor && anchor->kind != 0 && i < cap; i++) {
            anchor = anchor->previous;
        }
        last = x;
        for (int i = 0; last && last->next && last->next->kind != 0 && i < cap; i++) {
            last = last->next;
        }
        rejoin = last ? last->next : nullptr;
        if (!anchor || anchor->kind != 0 || !rejoin || rejoin->kind != 0) {
            return false;
        }
        // One waypoint is on the branch and the other on the stretch of main route beside it.
        // Track length says nothing about the view between the two, so a raised ray is cast
        // against static collision, and they see each other when it hits nothing.
        if (other->index > anchor->index && other->index < rejoin->index && a->kind != b->kind) {
            QECollisionResult r;
            r.Init();
            const QEVector3 lift = QEVector(0.0f, kRayLift, 0.0f);
            return !QECollision_RayCollide(b->position + lift, a->position + lift, &r, QECOLLISION_MODE_STATIC, 0);
        }
    }
    float sum = 0.0f;
    TAWayPointData* cur = a;
    for (int step = 0; step < cap && cur; step++) {
        if (cur == b) {
            return true;
        }
        TAWayPointData* to;
        if (bBackward) {
            // Going backward, previous would stay on the main route, so the walk turns into the
            // branch at the rejoin point; going forward it turns at the fork. The hop is measured
            // directly, as length belongs to the main segment. With both waypoints on the main
            // route, anchor and rejoin are null and neither turn is taken.
            if (cur == rejoin && last) {
                sum += (last->position - rejoin->position).Magnitude();
                to = last;
            } else {
                to = cur->previous;
                // A waypoint's length covers the segment to its next one, so a backward step adds
                // the length of the waypoint it arrives at.
                sum += to ? to->length : 0.0f;
            }
        } else if (cur == anchor && anchor->branch) {
            sum += (anchor->branch->position - anchor->position).Magnitude();
            to = anchor->branch;
        } else {
            sum += cur->length;
            to = cur->next;
        }
        if (sum > kSightRange) {
            return false;
        }
        cur = to;
    }
    // The last step allowed by the cap may have landed on b, which the test inside the loop had no
    // chance to see.
    return cur == b;
}

void RaceProp::FreeLOSEntries() {
    RaceData& rd = raceData;
    if (!rd.losEntries) {
        return;
    }
    for (int i = 0; i < rd.losEntryCount; i++) {
        if (rd.losEntries[i]) {
            delete[] rd.losEntries[i]->ranges;
            delete rd.losEntries[i];
        }
    }
    delete[] rd.losEntries;
    rd.losEntries = nullptr;
    rd.losEntryCount = 0;
}

// Packs the finished matrix into one list of id ranges per waypoint, which stays for the race
// while the matrix is freed. Automatic level switching only frees it. Existing entries are not
// rebuilt.
void RaceProp::DeinitLOSSetup() {
    RaceData& rd = raceData;
    if (!rd.losEntries && !gb.autoLevelSwitchMode && rd.losMatrix) {
        const int n = waypointCount;
        rd.losEntries = QE_NEW LOSEntry*[n];
        rd.losEntryCount = n;
        for (int i = 0; i < n; i++) {
            // Each maximal run of marked columns is one range; the runs are
            // counted first so that each entry is allocated once.
            int runs = 0;
            for (int j = 0; j < n; j++) {
                // A run starts at a marked column whose left neighbour is not marked: a row of 0 1
                // 1 0 1 has two runs, stored as 1 to 2 and 4 to 4.
                runs += Marked(i, j) && (j == 0 || !Marked(i, j - 1)) ? 1 : 0;
            }
            LOSEntry* e = RaceData::CreateLOSEntry(runs);
            if (runs == 0) {
                // An empty row sees only its own waypoint. Left at 0 to 0, the range would claim
                // that waypoint 0 is in sight.
                e->ranges[0].first = e->ranges[0].last = i;
            }
            int k = -1;
            for (int j = 0; j < n; j++) {
                if (!Marked(i, j)) {
                    continue;
                }
                if (j > 0 && Marked(i, j - 1)) {
                    // k is valid here, since the run's first column has already passed through the
                    // other branch.
                    e->ranges[k].last = j;
                } else {
                    k++;
                    e->ranges[k].first = e->ranges[k].last = j;
                }
            }
            rd.losEntries[i] = e;
        }
    }
    FreeLOSMatrix();
}

bool RaceProp::IsVisible(int fromId, int toId) const {
    const RaceData& rd = raceData;
    // Without entries the answer is the failure flag: true when the matrix could not be allocated,
    // false while the table is still being built.
    if (!rd.losEntries || fromId < 0 || fromId >= rd.losEntryCount) {
        return rd.bLOSFailed;
    }
    return RaceData::InEntry(rd.losEntries[fromId], toId);
}

// ------------------------------------------------------------- racer pairs

void RaceProp::UpdateRacerPairs() {
    // Each pair is worked out once and written to both racers' rows, so the two sides agree within
    // a frame.
    for (int i = 0; i < racerCount; i++) {
        RacerRecord& ri = racers[i];
        RaceVehicle* vi = ri.vehicle;
        for (int j = i + 1; j < racerCount; j++) {
            RacerRecord& rj = racers[j];
            RaceVehicle* vj = rj.vehicle;
            if (rj.bOut) {
                // Only the later racer of the pair is looked at.
                ri.distances[j] = rj.distances[i] = FLT_MAX;
                ri.visible[j] = rj.visible[i] = 0;
                continue;
            }
            if (!vi || !vj || !vi->pLocalToWorld || !vj->pLocalToWorld) {
                // The pair keeps the values of the last frame it was measured.
                continue;
            }
            const QEVector3 pi = vi->GetPos(), pj = vj->GetPos();
            const float d = (pj - pi).Magnitude();
            ri.distances[j] = rj.distances[i] = d;
            // Two racers at the same point have no direction between them, and 0 avoids a division
            // by zero.
            const float inv = d > 0.0f ? 1.0f / d : 0.0f;
            // The cosine of the angle between the racer's Z axis and the other racer, for an axis
            // of unit length: 1 is straight along it, 0 to the side, -1 directly opposite. The two
            // racers' values differ, so each gets its own.
            ri.directions[j] = vi->pLocalToWorld->ZAxis3()->Dot(pj - pi) * inv;
            rj.directions[i] = vj->pLocalToWorld->ZAxis3()->Dot(pi - pj) * inv;
            ri.visible[j] = rj.visible[i] = 0;
            if (d <= kSightRange) {
                auto refId = [&](RaceVehicle* v) {
                    TAWayPointData* w = v->currentWaypoint ? v->currentWaypoint->previous : nullptr;
                    // Past the middle of the segment the next waypoint is the nearer one and
                    // stands for the racer.
                    if (w && w->next && GetDistance(w, v->GetPos()) > 0.5f) {
                        w = w->next;
                    }
                    return w ? w->id : -1;
                };
                const int a = refId(vi), b = refId(vj);
                // A racer on a branch has no useful row of its own, so the row of the one on the
                // main route may be what shows the pair. With the failure flag set, a racer
                // without a waypoint counts as seen too.
                if ((a >= 0 && b >= 0 && (IsVisible(a, b) || IsVisible(b, a))) || raceData.bLOSFailed) {
                    ri.visible[j] = rj.visible[i] = 1;
                }
            }
            // Close racers are reported to each other whether or not they are marked as visible.
            // The positions go by pointer.
            if (d < kNearRange) {
                ObsticleMsg m;
                m.kind = 1;
                m.distance = d;
                m.pPosition = vj->GetPosPtr();
                m.direction = ri.directions[j];
                vi->Message(&m);
                ObsticleMsg n;
                n.kind = 1;
                n.distance = d;
                n.pPosition = vi->GetPosPtr();
                n.direction = rj.directions[i];
                vj->Message(&n);
            }
        }
    }
}

// ------------------------------------------------------------ obstructions

void RaceProp::FillObstructions(TAWayPointData* w, QEPropDescriptor** types) {
    // Counted first and allocated once: growing in a stack heap would
    // leave every earlier array behind.
    int count = 0;
    for (int pass = 0; pass < 2; pass++) {
        int k = 0;
        for (int t = 0; t < OBSTRUCTION_TYPES; t++) {
            for (QEProp* p = types[t] ? types[t]->pFirstInstance : nullptr; p; p = p->pNextInstance) {
                if (!p->pLocalToWorld || !w->next || !w->previous) {
                    continue;
                }
                const QEVector3 at = p->GetPos();
                // The prop lies on this waypoint's segment: past w, not yet past the next one, and
                // within the track width of the centre line.
                if (IsPastPoint(w, at, true) && !IsPastPoint(w->next, at, true) &&
                    GetDistanceFromCenterOfTrack(w->previous, w->position, at, nullptr) < defaultTrackWidth) {
                    if (pass == 1) {
                        w->obstructions[k] = p;
                    }
                    k++;
                }
            }
        }
        if (pass == 0) {
            count = k;
            delete[] w->obstructions;
            // The extra slots are for props added during the race, so AddObstruction needs no new
            // allocation. The slot after them stays null.
            w->obstructions = QE_NEW QEProp*[count + EXTRA_OBSTRUCTIONS + 1];
            for (int i = 0; i < count + EXTRA_OBSTRUCTIONS + 1; i++) {
                w->obstructions[i] = nullptr;
            }
        }
    }
    // The props found here come first and keep their slots; those added later follow them and are
    // counted apart.
    w->obstructionCount = count;
    w->extraObstructionCount = 0;
}

// Without a scene all types are null, but each waypoint still gets an empty list, which
// AddObstruction needs before it accepts a prop.
void RaceProp::SetupObstructionList() {
    if (!mainWaypoints) {
        return;
    }
    QEPropDescriptor* types[OBSTRUCTION_TYPES] = {};
    QESceneManager* scene = QESceneManager::GetInstance();
    for (int t = 0; t < OBSTRUCTION_TYPES && scene; t++) {
        types[t] = scene->FindDescriptor(kObstructionTypes[t]);
    }
    // Each waypoint's list depends only on its own segment, so the visit
    // order does not matter: the main ring, then each branch.
    for (int i = 0; i < mainWaypointCount; i++) {
        FillObstructions(&mainWaypoints[i], types);
    }
    for (int i = 0; i < mainWaypointCount; i++) {
        ForEachInBranch(mainWaypoints[i].branch, waypointCount, [&](TAWayPointData* w) { FillObstructions(w, types); });
    }
}

void RaceProp::UpdateObstructionData() {
    for (int i = 0; i < racerCount; i++) {
        RacerRecord& r = racers[i];
        RaceVehicle* v = r.vehicle;
        // A racer that never reported a waypoint has none to look at.
        if (r.bOut || !v || !v->pLocalToWorld || !r.waypoint) {
            continue;
        }
        TAWayPointData* c = r.waypoint;
        // A null ends the loop, so branch stands last: a waypoint without one still has its
        // neighbours looked at.
        TAWayPointData* visits[4] = {c, c->next, c->previous, c->branch};
        for (TAWayPointData* w : visits) {
            if (!w) {
                break;
            }
            const int n = w->obstructions ? w->obstructionCount + w->extraObstructionCount : 0;
            for (int k = 0; k < n; k++) {
                QEProp* o = w->obstructions[k];
                if (!o) {
                    continue;
                }
                // The question is answered in the message itself: the prop sets bAnswer and may
                // fill in kind and value, which are passed on to the racer.
                IsWithInMessage q;
                q.base.id = MSG_IS_WITHIN;
                q.bAnswer = 0;
                q.kind = 0;
                q.value = 0;
                q.position = v->GetPos();
                q.pAsker = v;
                q.pVehicle = v;
                o->Message(&q.base);
                if (q.bAnswer) {
                    ObsticleMsg m;
                    // Points into q, so it holds only for the call below. Distance 0 and direction
                    // 1 report the obstruction as right where the racer is.
                    m.pPosition = &q.position;
                    m.kind = q.kind;
                    m.distance = 0.0f;
                    m.direction = 1.0f;
                    m.value = q.value;
                    v->Message(&m);
                }
            }
        }
    }
}

void RaceProp::AddObstruction(ObstructionMsg* m) {
    TAWayPointData* w = static_cast<TAWayPointData*>(m->pTrackSection);
    // A prop that had no waypoint to name (dropped before its racer had
    // one) adds nothing.
    if (!w || !w->obstructions || !m->pProp || w->extraObstructionCount >= EXTRA_OBSTRUCTIONS) {
        return;
    }
    w->obstructions[w->obstructionCount + w->extraObstructionCount] = m->pProp;
    w->extraObstructionCount++;
}

void RaceProp::RemoveObstruction(ObstructionMsg* m) {
    TAWayPointData* w = static_cast<TAWayPointData*>(m->pTrackSection);
    if (!w || !w->obstructions) {
        return;
    }
    // Only props added during the race can be removed; those found at setup are not searched.
    QEProp** extra = w->obstructions + w->obstructionCount;
    for (int k = 0; k < w->extraObstructionCount; k++) {
        if (extra[k] != m->pProp) {
            continue;
        }
        const int lastIndex = w->extraObstructionCount - 1;
        // The last extra fills the gap, so the slots in use stay together but change order:
        // removing A from A, B, C leaves C, B. One call removes one entry, even if the prop was
        // added twice.
        extra[k] = extra[lastIndex];
        extra[lastIndex] = nullptr;
        w->extraObstructionCount--;
        return;
    }
}
