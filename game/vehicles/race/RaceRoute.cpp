#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/collision/QECollision.h"
#include "engine/core/QECommandLine.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "framework/PXMath.h"
#include "framework/PXPath.h"
#include "game/vehicles/race/RaceProp.h"
#include "platform/os.h"

namespace {

// A junction ring has at most one node per segment end; a longer walk
// means a broken ring.
constexpr int kMaxRingSteps = 512;
// Waypoints the grid may walk back over behind the start.
constexpr int kMaxGridWalk = 64;

float SegmentMeasure(const PXPathSegment* s) {
    float m = 0.0f;
    for (int i = 0; i + 1 < s->GetNumPoints(); i++) {
        m += SquareDistance(s->GetPoint(i)->GetPos(), s->GetPoint(i + 1)->GetPos());
    }
    return m;
}

// A segment's start or end node.
PXPathNode* NodeOf(PXPathSegment* s, bool bStart) { return bStart ? &s->startNode : &s->endNode; }

// Calls visit(segment, bStart) for every other node of the junction ring
// of first, in ring order, until visit returns true.
template <class Visit> void ForEachInRing(PXPathNode* first, Visit visit) {
    PXPathNode* node = first;
    for (int step = 0; step < kMaxRingSteps; step++) {
        PXPathSegment* seg = node->pNextSegment;
        const bool bStart = node->bNextIsStart != 0;
        if (!seg) {
            return;
        }
        node = NodeOf(seg, bStart);
        if (node == first || visit(seg, bStart)) {
            return;
        }
    }
}

// The shortest segment starting at the junction of S's end; the earliest
// in ring order wins ties. Null when no segment starts there.
PXPathSegment* ShortestLeaving(PXPathSegment* s) {
    PXPathSegment* best = nullptr;
    float bestMeasure = 1e14f;
    ForEachInRing(&s->endNode, [&](PXPathSegment* seg, bool bStart) {
        const float m = bStart ? SegmentMeasure(seg) : bestMeasure;
        if (m < bestMeasure) {
            bestMeasure = m;
            best = seg;
        }
        return false;
    });
    return best;
}

// The segment whose end meets the start of first, else first itself.
PXPathSegment* SectionIntoStart(PXPathSegment* first) {
    PXPathSegment* into = first;
    ForEachInRing(&first->startNode, [&](PXPathSegment* seg, bool bStart) {
        if (!bStart) {
            into = seg;
        }
        return !bStart;
    });
    return into;
}

void ClearWaypoint(TAWayPointData* w) {
    memset(w, 0, sizeof *w);
}

} // namespace

void RaceProp::FreeRoute() {
    for (int i = 0; i < mainWaypointCount; i++) {
        TAWayPointData* b = mainWaypoints[i].branch;
        if (!b) {
            continue;
        }
        // A kind-7 route may leave from a waypoint of this one.
        for (TAWayPointData* w = b; w && w->kind != 0; w = w->next) {
            if (w->branch) {
                for (TAWayPointData* x = w->branch; x && x->kind != 0; x = x->next) {
                    delete[] x->obstructions;
                }
                delete[] w->branch;
            }
            delete[] w->obstructions;
        }
        delete[] b;
    }
    for (int i = 0; i < mainWaypointCount; i++) {
        delete[] mainWaypoints[i].obstructions;
    }
    delete[] mainWaypoints;
    delete[] gridPositions;
    mainWaypoints = startWaypoint = nullptr;
    gridPositions = nullptr;
    gridCount = 0;
    mainWaypointCount = waypointCount = 0;
    routeLength = 0.0f;
}

// ------------------------------------------------------------------ set-up

bool RaceProp::SetupTrack() {
    // A second build replaces the first rather than leaking it.
    FreeRoute();
    const int n = FindNumberOfSections();
    if (n <= 0) {
        OSReport("race: the type-4 paths do not close into one lap; no route, the race cannot start\n");
        return false;
    }
    PXPathSegment** route = QE_NEW PXPathSegment*[n];
    FindShortestRoute(route, n);
    const bool bBuilt = SetupMainRoute(route, n);
    delete[] route;
    if (!bBuilt) {
        OSReport("race: the lap's paths give no waypoint; no route, the race cannot start\n");
        return false;
    }
    SetupAlternateRoutes();
    SetupGrid();
    SetupObstructionList();
    CalcPointDistance();
    return true;
}

int RaceProp::WalkShortestRoute(PXPathSegment** route, int count) {
    PXPathSegment* first = PXPathManager::GetPathList(PATH_MAIN);
    if (!first) {
        return 0;
    }
    int segments = 0;
    for (PXPathSegment* s = first; s; s = s->pNext) {
        segments++;
    }
    // One walk along the shortest candidate both counts and chooses, so
    // the lap built is the lap counted; a network that does not lead back
    // to the first section within as many steps as it has segments is no
    // lap.
    PXPathSegment* s = SectionIntoStart(first);
    PXPathSegment* head = nullptr;
    for (int i = 0; i <= segments; i++) {
        PXPathSegment* w = ShortestLeaving(s);
        if (!w) {
            return 0;
        }
        if (i > 0 && w == head) {
            return i;
        }
        if (i == segments) {
            break;
        }
        if (i == 0) {
            head = w;
        }
        if (route && i < count) {
            route[i] = w;
        }
        s = w;
    }
    return 0;
}

int RaceProp::FindNumberOfSections() { return WalkShortestRoute(nullptr, 0); }

void RaceProp::FindShortestRoute(PXPathSegment** route, int count) {
    for (int i = 0; i < count; i++) {
        route[i] = nullptr;
    }
    WalkShortestRoute(route, count);
}

float RaceProp::WidthOf(float pointW) const { return pointW < 0.0f ? -pointW : defaultTrackWidth; }

void RaceProp::DropToGround(QEVector3* p) {
    QECollisionResult r;
    r.Init();
    if (QECollision_RayCollide(*p + QEVector(0.0f, 100.0f, 0.0f), *p - QEVector(0.0f, 500.0f, 0.0f), &r,
                               QECOLLISION_MODE_STATIC, 0)) {
        p->y = r.pos.y + 10.0f;
    }
}

bool RaceProp::SetupMainRoute(PXPathSegment** route, int count) {
    int total = 0;
    for (int i = 0; i < count; i++) {
        if (route[i] && route[i]->GetNumPoints() > 1) {
            total += route[i]->GetNumPoints() - 1;
        }
    }
    if (total <= 0) {
        return false;
    }
    mainWaypoints = QE_NEW TAWayPointData[total];
    mainWaypointCount = total;
    int k = 0;
    for (int i = 0; i < count; i++) {
        PXPathSegment* s = route[i];
        // The last point is the junction shared with the next segment.
        for (int j = 0; s && j + 1 < s->GetNumPoints(); j++, k++) {
            TAWayPointData* w = &mainWaypoints[k];
            ClearWaypoint(w);
            const PXPathPoint* p = s->GetPoint(j);
            w->position = p->GetPos();
            w->width = WidthOf(p->w);
            w->id = waypointCount++;
            DropToGround(&w->position);
        }
    }
    for (int i = 0; i < total; i++) {
        TAWayPointData* w = &mainWaypoints[i];
        w->previous = &mainWaypoints[(i + total - 1) % total];
        w->next = &mainWaypoints[(i + 1) % total];
        w->kind = 0;
        w->index = (float)i;
    }
    for (int i = 0; i < total; i++) {
        mainWaypoints[i].length = (mainWaypoints[i].position - mainWaypoints[i].next->position).Magnitude();
    }
    startWaypoint = &mainWaypoints[0];
    return true;
}

TAWayPointData* RaceProp::NearestMain(const QEVector3& p, float start, TAWayPointData* fallback) const {
    TAWayPointData* best = fallback;
    float bestD = start;
    for (int i = 0; i < mainWaypointCount; i++) {
        const float d = SquareDistance(mainWaypoints[i].position, p);
        if (d < bestD) {
            bestD = d;
            best = &mainWaypoints[i];
        }
    }
    return best;
}

void RaceProp::SetupAlternateRoutes() {
    if (!mainWaypoints) {
        return;
    }
    for (int k = 1; k <= 7; k++) {
        for (PXPathSegment* s = PXPathManager::GetPathList(k + 14); s; s = s->pNext) {
            if (!BuildAlternate(s, k)) {
                return;
            }
        }
    }
}

bool RaceProp::BuildAlternate(PXPathSegment* s, int k) {
    const int n = s->GetNumPoints();
    if (n <= 2) {
        OSReport("race: alternate route of kind %d has %d points; it and every later one are left out\n", k, n);
        return false;
    }
    const QEVector3 first = s->GetFirstPoint()->GetPos();
    TAWayPointData* a = NearestMain(first, 1e25f, startWaypoint);
    if (k == 7) {
        float bestD = a == startWaypoint ? 1e25f : SquareDistance(a->position, first);
        for (int i = 0; i < mainWaypointCount; i++) {
            TAWayPointData* b = mainWaypoints[i].branch;
            if (!b || b->kind == 7) {
                continue;
            }
            for (TAWayPointData* w = b; w && w->kind != 0; w = w->next) {
                const float d = SquareDistance(w->position, first);
                if (d < bestD) {
                    bestD = d;
                    a = w;
                }
            }
        }
    }
    if (a->branch) {
        OSReport("race: alternate route of kind %d leaves where another does; it and every later one are left out\n",
                 k);
        return false;
    }
    const int count = n - 2;
    TAWayPointData* b = QE_NEW TAWayPointData[count];
    for (int j = 0; j < count; j++) {
        TAWayPointData* w = &b[j];
        ClearWaypoint(w);
        const PXPathPoint* p = s->GetPoint(j + 1);
        w->position = p->GetPos();
        w->width = WidthOf(p->w);
        w->id = waypointCount++;
        DropToGround(&w->position);
        w->kind = k;
        w->previous = j > 0 ? &b[j - 1] : a;
        w->next = j + 1 < count ? &b[j + 1] : nullptr;
    }
    // The bonus boxes of kind-3 routes come with the race pick-ups.
    a->branch = b;
    TAWayPointData* j = NearestMain(s->GetLastPoint()->GetPos(), 1e25f, &mainWaypoints[0]);
    b[count - 1].next = j;
    // Kept as built: the indices span by their absolute difference, but a
    // route that rejoins before it leaves crosses the start line, so a
    // racer on it never passes the start waypoint and finishes no lap.
    if (j->index < a->index) {
        OSReport("race: alternate route of kind %d crosses the start line (from %g to %g); a racer on it "
                 "cannot finish a lap\n",
                 k, a->index, j->index);
    }
    const float step = fabsf(j->index - a->index) / (float)(n - 1);
    for (int i = 0; i < count; i++) {
        b[i].index = a->index + step * (float)(i + 1);
        b[i].length = (b[i].position - b[i].next->position).Magnitude();
    }
    return true;
}

void RaceProp::SetupGrid() {
    if (!bTeleportRacers || !startWaypoint) {
        return;
    }
    const int slots = racerCount < 0 ? 0 : (racerCount > MAX_RACERS ? MAX_RACERS : racerCount);
    if (!gridPositions) {
        gridPositions = QE_NEW QEVector4[MAX_RACERS];
        gridCount = MAX_RACERS;
        memset(gridPositions, 0, sizeof(QEVector4) * MAX_RACERS);
    }
    // walked[0] is the start, each further one the previous of the one
    // before: the slots run back along these segments. The first three
    // (start, previous, its previous) are always heading candidates.
    TAWayPointData* walked[kMaxGridWalk];
    walked[0] = startWaypoint;
    walked[1] = startWaypoint->previous;
    walked[2] = walked[1]->previous;
    int walkedCount = 3;
    int c = 0;
    QEVector3 d = {}, sideA = {}, sideB = {};
    float len = 0.0f;
    auto segment = [&]() {
        d = walked[c + 1]->position - walked[c]->position;
        len = d.Magnitude();
        d = Normalise(d);
        sideA = QEVector(d.z, 0.0f, -d.x);
        sideB = QEVector(-d.z, 0.0f, d.x);
    };
    segment();
    float s = -130.0f;
    for (int i = 0; i < slots; i++) {
        const float stepLen = (i % 2 == 0) ? 160.0f : 40.0f;
        s += stepLen;
        // Past the segment's end the slot moves on to the segment before
        // it, as far back as the ring goes; a ring too short for the grid
        // puts the last slots beyond the end of the last segment.
        while (s > len && c + 2 < kMaxGridWalk && walked[c + 1] != startWaypoint) {
            s -= len;
            c++;
            if (c + 1 >= walkedCount) {
                walked[walkedCount] = walked[walkedCount - 1]->previous;
                walkedCount++;
            }
            segment();
        }
        const QEVector3 lateral = (i % 2 == 0) ? sideA : sideB;
        const QEVector3 nudge = (i % 4 < 2) ? sideA : sideB;
        QEVector3 pos = walked[c]->position + d * s + lateral * 100.0f + nudge * 30.0f;
        DropToGround(&pos);
        gridPositions[i] = QEVector(pos, 0.0f);
    }
    for (int i = 0; i < slots; i++) {
        const QEVector3 pos = gridPositions[i].ToVector3();
        TAWayPointData* m = startWaypoint;
        float bestD = 1e21f;
        for (int k = walkedCount - 1; k >= 0; k--) {
            const float dd = SquareDistance(walked[k]->position, pos);
            if (dd < bestD) {
                bestD = dd;
                m = walked[k];
            }
        }
        racers[i].gridHeading = PXMath_GetYaw(m->next->position - m->position);
    }
}

void RaceProp::CalcPointDistance() {
    routeLength = 0.0f;
    TAWayPointData* w = mainWaypoints;
    for (int i = 0; w && i < mainWaypointCount && w->next != startWaypoint; i++, w = w->next) {
        routeLength += w->length;
    }
}

// ----------------------------------------------------------------- queries

TAWayPointData* RaceProp::GetNearestPoint(const QEVector3& p) const { return NearestMain(p, FLT_MAX, mainWaypoints); }

TAWayPointData* RaceProp::GetNearestPointAll(const QEVector3& p) const {
    TAWayPointData* best = nullptr;
    float bestD = FLT_MAX;
    auto consider = [&](TAWayPointData* w) {
        const float d = SquareDistance(w->position, p);
        if (d < bestD) {
            bestD = d;
            best = w;
        }
    };
    for (int i = 0; i < mainWaypointCount; i++) {
        consider(&mainWaypoints[i]);
    }
    for (int i = 0; i < mainWaypointCount; i++) {
        for (TAWayPointData* w = mainWaypoints[i].branch; w && w->kind != 0; w = w->next) {
            consider(w);
            for (TAWayPointData* x = w->branch; x && x->kind != 0; x = x->next) {
                consider(x);
            }
        }
    }
    return best;
}

bool RaceProp::IsPastPoint(const TAWayPointData* wp, const QEVector3& p, bool bForward) const {
    const QEVector3 t =
        bForward ? wp->next->position - wp->previous->position : wp->previous->position - wp->next->position;
    return (p - wp->position).Dot(t) > 0.0f;
}

float RaceProp::GetDistance(const TAWayPointData* wp, const QEVector3& p) const {
    const QEVector3 s = wp->position - wp->next->position;
    const float ss = s.Dot(s);
    // A segment of no length has no fraction; 0 keeps the progress finite.
    return ss > 0.0f ? (wp->position - p).Dot(s) / ss : 0.0f;
}

float RaceProp::GetDistanceFromCenterOfTrack(const TAWayPointData* a, const QEVector3& b, const QEVector3& p,
                                             float* t) const {
    const QEVector3 s = a->position - b;
    const float ss = s.Dot(s);
    const float tt = ss > 0.0f ? (a->position - p).Dot(s) / ss : 0.0f;
    if (t) {
        *t = tt;
    }
    return ((a->position - s * tt) - p).Magnitude();
}
