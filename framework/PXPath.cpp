/*
 * Loads waypoint segments from level lines, joins them into networks and moves iterators over
 * them. A segment prop hands its lines to its segment, whose LoadDone settles points and distances
 * before PXPathManager::AddPath reads the end positions and splices the end nodes into junction
 * rings. Iterators only read those rings: Leave picks a way through at random, FindWithin tries
 * the members in order, and NextToTarget replays the choices that search recorded. Single waypoint
 * lines share one buffer, so a segment must finish loading before the next begins. Teardown takes
 * the segment out of rings and list before freeing its points.
 */
#include "framework/PXPath.h"

#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "platform/os.h"

int PXPathManager::numTypes = 0;
PXPathSegment** PXPathManager::pPathLists = nullptr;

namespace {

// Single "waypoint" lines gather here between a segment's Init and its
// LoadDone (a prop's lines come between the two with no other prop's in
// between), then are copied out.
struct WaypointLoadInfo {
    QEVector3 points[PXPathSegment::MAX_SINGLE_WAYPOINTS];
    int count;
    bool bRefused;
};
WaypointLoadInfo waypointLoadInfo;

void ResetWaypointBuffer() {
    waypointLoadInfo.count = 0;
    waypointLoadInfo.bRefused = false;
}

void AddSingleWaypoint(const QEVector3& p) {
    if (waypointLoadInfo.count >= PXPathSegment::MAX_SINGLE_WAYPOINTS) {
        // Warns once per segment: the flag stays set until the buffer is next reset.
        if (!waypointLoadInfo.bRefused) {
            OSReport("path: more than %d waypoint lines in one segment; the rest are left out\n",
                     (int)PXPathSegment::MAX_SINGLE_WAYPOINTS);
            waypointLoadInfo.bRefused = true;
        }
        return;
    }
    waypointLoadInfo.points[waypointLoadInfo.count++] = p;
}

// The "waypoint" sub-lines of a block line, in order: fn(position).
template <class Fn>
int ForEachSubWaypoint(QEIniLine* line, Fn fn) {
    // Callers run this twice over the same line, first to count and then to fill, so both passes
    // must accept exactly the same sub-lines.
    QEIni* ini = line->GetIni();
    int count = 0;
    if (!ini) {
        return 0;
    }
    for (QEIniLine* sub = ini->GetSubLine(line); sub; sub = ini->GetNextLine(sub)) {
        if (sub->IsField("waypoint")) {
            fn(sub->GetVector3(0));
            count++;
        }
    }
    return count;
}

PXPathNode* NodeOf(PXPathSegment* segment, bool bStart) { return bStart ? &segment->startNode : &segment->endNode; }

// The node whose link names node (a node alone names itself).
PXPathNode* Predecessor(PXPathNode* node) {
    PXPathNode* cur = node;
    // Links run one way, so the whole ring may have to be walked. The walk ends only because every
    // ring is closed, a lone node being a ring of one.
    for (;;) {
        PXPathNode* next = cur->GetNext();
        if (next == node) {
            return cur;
        }
        cur = next;
    }
}

void FreePoints(PXPathPoint* points) { delete[] (u8*)points; }

} // namespace

// ------------------------------------------------------------------ nodes

void PXPathNode::Init(PXPathSegment* segment, bool bIsStart) {
    // The link holds the segment's address, so a segment must stay where it is from Init until its
    // nodes are unlinked; a copy's nodes would still name the original.
    pNextSegment = segment;
    bNextIsStart = bIsStart;
    numBranches = 0;
    numContinuations = 0;
}

PXPathNode* PXPathNode::GetNext() const { return NodeOf(pNextSegment, bNextIsStart != 0); }

void PXPathNode::Link(PXPathNode* other) {
    // Splicing two nodes that already share a ring would cut it in two, so the other ring is
    // searched for this node first.
    PXPathNode* cur = other;
    do {
        if (cur == this) {
            return;
        }
        cur = cur->GetNext();
    } while (cur != other);
    // The node before other takes this node's old next; this node names
    // other, whose name its predecessor held.
    PXPathNode* before = Predecessor(other);
    // With rings A-B and X-Y, A.Link(X) makes Y, which named X, name B, and A name X: the result
    // is the one ring A, X, Y, B. Both old values are read before either link is overwritten.
    PXPathSegment* otherSegment = before->pNextSegment;
    const u8 bOtherIsStart = before->bNextIsStart;
    before->pNextSegment = pNextSegment;
    before->bNextIsStart = bNextIsStart;
    pNextSegment = otherSegment;
    bNextIsStart = bOtherIsStart;
    CountBranches();
}

void PXPathNode::CountBranches() {
    // Each node's kind is the one its predecessor's link names.
    bool bKind = Predecessor(this)->bNextIsStart != 0;
    int starts = 0, ends = 0;
    PXPathNode* cur = this;
    do {
        (bKind ? starts : ends)++;
        bKind = cur->bNextIsStart != 0;
        cur = cur->GetNext();
    } while (cur != this);
    bKind = Predecessor(this)->bNextIsStart != 0;
    do {
        // In a ring of two start nodes and one end node every node gets numBranches 2, the starts
        // get numContinuations 1 and the end gets 2.
        cur->numBranches = (u8)(starts + ends - 1);
        cur->numContinuations = (u8)(bKind ? ends : starts);
        bKind = cur->bNextIsStart != 0;
        cur = cur->GetNext();
    } while (cur != this);
}

void PXPathNode::Unlink() {
    if (GetNext() != this) {
        PXPathNode* before = Predecessor(this);
        // A node does not store its own segment or kind; only the predecessor's link tells them.
        // They are saved here because that link is about to be redirected, and they are needed
        // below to make this node name itself again.
        PXPathSegment* ownSegment = before->pNextSegment;
        const u8 bOwnIsStart = before->bNextIsStart;
        bool bKind = bNextIsStart != 0;
        // bKind runs one step ahead: it is the kind of the node cur is about to become. In the
        // loop step it must therefore be read from the old cur before cur moves on.
        for (PXPathNode* cur = GetNext(); cur != this; bKind = cur->bNextIsStart != 0, cur = cur->GetNext()) {
            cur->numBranches--;
            // Only nodes of the opposite kind had counted this one as a continuation.
            if (bKind != (bOwnIsStart != 0)) {
                cur->numContinuations--;
            }
        }
        before->pNextSegment = pNextSegment;
        before->bNextIsStart = bNextIsStart;
        pNextSegment = ownSegment;
        bNextIsStart = bOwnIsStart;
    }
    numBranches = 0;
    numContinuations = 0;
}

// --------------------------------------------------------------- segments

void PXPathSegment::Init() {
    type = -1;
    pointSize = sizeof(PXPathPoint);
    numPoints = 0;
    // The pointer is overwritten without being freed, so a segment that already holds points has
    // to go through Deinit first.
    points = nullptr;
    pNext = pPrev = nullptr;
    startNode.Init(this, true);
    endNode.Init(this, false);
    ResetWaypointBuffer();
}

void PXPathSegment::Deinit() {
    FreePoints(points);
    points = nullptr;
    numPoints = 0;
}

bool PXPathSegment::LoadLine(QEIniLine* line, const char* fieldName) {
    if (line->LoadInt("type", &type)) {
        return true;
    }
    return LoadWaypoints(line, fieldName);
}

bool PXPathSegment::LoadWaypoints(QEIniLine* line, const char* fieldName) {
    // With a null fieldName only single "waypoint" lines are recognised.
    if (fieldName && line->IsField(fieldName)) {
        // Sized by the "waypoint" sub-lines alone, so no entry is left unset.
        const int count = ForEachSubWaypoint(line, [](const QEVector3&) {});
        // A second block replaces the first instead of adding to it.
        FreePoints(points);
        pointSize = sizeof(PXPathPoint);
        points = count > 0 ? (PXPathPoint*)QE_NEW u8[sizeof(PXPathPoint) * (size_t)count] : nullptr;
        // numPoints serves as the write index of the second pass and ends equal to count.
        numPoints = 0;
        ForEachSubWaypoint(line, [this](const QEVector3& p) {
            points[numPoints++] = {p.x, p.y, p.z, 0.0f};
        });
        return true;
    }
    if (line->IsField("waypoint")) {
        AddSingleWaypoint(line->GetVector3(0));
        return true;
    }
    return false;
}

void PXPathSegment::LoadDone() {
    // A block wins over single lines. A block without waypoints leaves points null, so the single
    // lines still count then.
    if (!points && waypointLoadInfo.count > 0) {
        numPoints = waypointLoadInfo.count;
        pointSize = sizeof(PXPathPoint);
        points = (PXPathPoint*)QE_NEW u8[sizeof(PXPathPoint) * (size_t)numPoints];
        for (int i = 0; i < numPoints; i++) {
            const QEVector3& p = waypointLoadInfo.points[i];
            points[i] = {p.x, p.y, p.z, 0.0f};
        }
    }
    ResetWaypointBuffer();
    FillDistances();
}

void PXPathSegment::FillDistances() {
    if (numPoints < 1) {
        return;
    }
    PXPathPoint* first = GetPoint(0);
    // Points (0,0,0), (3,4,0) and (3,4,12) get w = 17, 5 and 12: the first holds the sum, the
    // others their own step. Loops that add up steps therefore must never include point 0.
    first->w = 0.0f;
    for (int i = 1; i < numPoints; i++) {
        PXPathPoint* p = GetPoint(i);
        p->w = (p->GetPos() - GetPoint(i - 1)->GetPos()).Magnitude();
        first->w += p->w;
    }
}

PXPathPoint* PXPathSegment::GetNearestPoint(const QEVector3& pos) const {
    PXPathPoint* best = nullptr;
    float bestD2 = 0.0f;
    for (int i = 0; i < numPoints; i++) {
        const float d2 = SquareDistance(GetPoint(i)->GetPos(), pos);
        if (!best || d2 < bestD2) {
            best = GetPoint(i);
            bestD2 = d2;
        }
    }
    return best;
}

// The result follows index order whatever way an iterator travels; IsPastPoint allows for the
// direction itself. With fewer than two points there is no direction and the result is zero.
QEVector3 PXPathSegment::GetPointTangent(int i) const {
    if (numPoints < 2) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    if (i < 1) {
        return GetPoint(1)->GetPos() - GetPoint(0)->GetPos();
    }
    if (i > numPoints - 2) {
        return GetLastPoint()->GetPos() - GetPoint(i - 1)->GetPos();
    }
    return GetPoint(i + 1)->GetPos() - GetPoint(i - 1)->GetPos();
}

QEVector3 PXPathSegment::GetPointXZTangent(int i) const {
    if (numPoints < 2) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    // Clamping both neighbours gives the same one-sided differences at the ends as
    // GetPointTangent, with the height dropped.
    const QEVector3 a = GetPoint(i - 1 > 0 ? i - 1 : 0)->GetPos();
    const QEVector3 b = i > numPoints - 2 ? GetLastPoint()->GetPos() : GetPoint(i + 1)->GetPos();
    return {b.x - a.x, 0.0f, b.z - a.z, 0.0f};
}

void PXPathSegment::GetPositionAlongPath(float f, QEVector3& out) const {
    if (numPoints < 1) {
        return;
    }
    // For points at x = 0, 10 and 30 the total is 30, so f = 0.5 gives target 15. The first step
    // reaches 10, the second 30, and the result lies (15 - (30 - 20)) / 20 = 0.25 along the second
    // step, at x = 15. A negative f stops at the first step with a negative fraction.
    const float target = f * GetPoint(0)->w;
    float sum = 0.0f;
    for (int i = 1; i < numPoints; i++) {
        const PXPathPoint* p = GetPoint(i);
        sum += p->w;
        if (sum >= target) {
            const QEVector3 a = GetPoint(i - 1)->GetPos();
            // Two equal points make a step of no length: its end point.
            if (p->w == 0.0f) {
                out = p->GetPos();
                return;
            }
            out = a + (p->GetPos() - a) * ((target - (sum - p->w)) / p->w);
            return;
        }
    }
    // Reached when f is beyond 1, or when the segment has a single point and so no step to walk.
    out = GetLastPoint()->GetPos();
}

// -------------------------------------------------------- spline segments

void PXSplinePathSegment::Init() {
    PXPathSegment::Init();
    // GetPoint steps by pointSize, so the base class's code can walk the spline's nodes as path
    // points without knowing the node type.
    pointSize = sizeof(PXUniformSpline::uniformSplineData);
    // bMakeLoop is left alone here, since the owner sets it before loading.
    spline.nodes = nullptr;
    spline.numNodes = 0;
    spline.maxNodes = 0;
    bLooped = false;
}

void PXSplinePathSegment::Deinit() {
    // The points are the spline's own nodes, so the spline frees them and the pointer is only
    // cleared. The base class's Deinit would free them as a plain array.
    spline.Deinit();
    points = nullptr;
    numPoints = 0;
}

bool PXSplinePathSegment::LoadLine(QEIniLine* line) {
    if (line->LoadInt("type", &type)) {
        return true;
    }
    return LoadWaypoints(line, "waypoints");
}

void PXSplinePathSegment::BuildSpline(const QEVector3* positions, int count) {
    // Four waypoints with bMakeLoop make five nodes, the fifth equal to the first. LoadDone then
    // finds the ends at distance 0 and merges them. Two waypoints stay open, as closing them would
    // only run back over the same line.
    const bool bClose = bMakeLoop && count >= 3;
    // An earlier block's nodes are dropped first, so the last block given is the one kept.
    spline.Deinit();
    spline.Init(bClose ? count + 1 : count, true);
    for (int i = 0; i < count; i++) {
        spline.AddNode(positions[i]);
    }
    if (bClose) {
        spline.AddNode(positions[0]);
    }
    // Taken after the last AddNode, so that points and numPoints describe the finished node array.
    numPoints = spline.numNodes;
    points = (PXPathPoint*)spline.nodes;
    pointSize = sizeof(PXUniformSpline::uniformSplineData);
}

bool PXSplinePathSegment::LoadWaypoints(QEIniLine* line, const char* fieldName) {
    if (fieldName && line->IsField(fieldName)) {
        const int count = ForEachSubWaypoint(line, [](const QEVector3&) {});
        // Gathered on the heap rather than in the single lines' buffer, which
        // may hold this segment's own lines.
        QEVector3* positions = count > 0 ? (QEVector3*)QE_NEW u8[sizeof(QEVector3) * (size_t)count] : nullptr;
        int n = 0;
        ForEachSubWaypoint(line, [positions, &n](const QEVector3& p) { positions[n++] = p; });
        BuildSpline(positions, n);
        delete[] (u8*)positions;
        return true;
    }
    if (line->IsField("waypoint")) {
        AddSingleWaypoint(line->GetVector3(0));
        return true;
    }
    return false;
}

void PXSplinePathSegment::LoadDone() {
    if (spline.numNodes == 0 && waypointLoadInfo.count > 0) {
        BuildSpline(waypointLoadInfo.points, waypointLoadInfo.count);
    }
    ResetWaypointBuffer();
    bLooped = false;
    // A two-point spline is never closed: moving its last node onto the first would leave no
    // length at all.
    if (numPoints > 2) {
        QEVector3& first = spline.nodes[0].position;
        QEVector3& last = spline.nodes[numPoints - 1].position;
        if (first.IsNear(last, (float)PXPathManager::LINK_DISTANCE)) {
            last.x = first.x;
            last.y = first.y;
            last.z = first.z;
            spline.MergeEnds();
            bLooped = true;
        }
    }
    // Has to follow the closing above, which moves the last node and so changes the last step and
    // the total.
    FillDistances();
}

// -------------------------------------------------------------- iterators

void PXPathIterator::Init() {
    bBiDirectional = true;
    bBounce = true;
    bReversed = false;
    bLoop = false;
    pSegment = nullptr;
    index = 0;
}

// Clears the base part only; a path-finding iterator's choices and target are not touched. The
// iterator needs Init again before any use.
void PXPathIterator::Deinit() { memset((void*)this, 0xCF, sizeof(PXPathIterator)); }

void PXPathIterator::SetTo(PXPathSegment* segment, int i) {
    pSegment = segment;
    index = i;
}

void PXPathIterator::SetTo(const PXPathIterator& other) {
    bBiDirectional = other.bBiDirectional;
    bBounce = other.bBounce;
    bReversed = other.bReversed;
    bLoop = other.bLoop;
    pSegment = other.pSegment;
    index = other.index;
}

// pSegment must not be null here, nor in the other movement and query methods. Begin returns an
// iterator with a null segment for an empty or unknown type, so callers test GetCurrentSegment
// first.
PXPathSegment* PXPathIterator::Next() {
    if (!bReversed) {
        if (index < pSegment->numPoints - 1) {
            index++;
            return pSegment;
        }
        return Leave(true);
    }
    if (index >= 1) {
        index--;
        return pSegment;
    }
    return Leave(false);
}

// Mirrors Next: a reversed iterator goes up in index. Crossing a junction this way keeps the sense
// of travel, so further Previous calls carry on in the new segment.
PXPathSegment* PXPathIterator::Previous() {
    if (bReversed) {
        if (index < pSegment->numPoints - 1) {
            index++;
            return pSegment;
        }
        return Leave(true);
    }
    if (index >= 1) {
        index--;
        return pSegment;
    }
    return Leave(false);
}

PXPathSegment* PXPathIterator::TrueNextSegment() { return Leave(true); }
PXPathSegment* PXPathIterator::TruePreviousSegment() { return Leave(false); }

// Tries a branch, then a bounce, then a loop. The loop is thus reached only with both
// bBiDirectional and bBounce off, and Init turns both on.
PXPathSegment* PXPathIterator::Leave(bool bThroughEnd) {
    PXPathSegment* seg = pSegment;
    PXPathNode* exitNode = NodeOf(seg, !bThroughEnd);
    const int n = bBiDirectional ? exitNode->numBranches : exitNode->numContinuations;
    if (n > 0) {
        const int k = n > 1 ? QERand_Int(0, n) : 0;
        // Bi-directional: the node k + 1 steps on; otherwise the (k+1)-th node
        // of the opposite kind (the segments that continue this way).
        PXPathNode* node = exitNode;
        PXPathSegment* s = seg;
        bool bStart = !bThroughEnd;
        for (int met = 0; met <= k;) {
            s = node->pNextSegment;
            bStart = node->bNextIsStart != 0;
            node = NodeOf(s, bStart);
            // A one-way walk leaving through an end node counts only start nodes, and the reverse.
            // The node it stops on is then always of the opposite kind, so the turn below happens
            // only to bi-directional iterators.
            if (bBiDirectional || bStart == bThroughEnd) {
                met++;
            }
        }
        // Entering through a node of the exit node's own kind turns round.
        if (bStart != bThroughEnd) {
            bReversed = !bReversed;
        }
        pSegment = s;
        // The junction point itself is skipped, because the iterator already stands there.
        // Entering a five-point segment by its start lands on index 1, by its end on index 3.
        // AddPath's minimum of two points keeps both formulas in range.
        index = bStart ? 1 : s->numPoints - 2;
        return s;
    }
    if (bBounce) {
        bReversed = !bReversed;
        if (seg->numPoints > 1) {
            // Steps off the end point at once, so a bounce does not spend a move standing still. A
            // single-point segment keeps its index.
            index = bThroughEnd ? seg->numPoints - 2 : 1;
        }
        return seg;
    }
    if (!bBiDirectional && bLoop) {
        // Jumps to the opposite end point itself rather than one step past it, and the direction
        // stays the same.
        index = bThroughEnd ? 0 : seg->numPoints - 1;
        return seg;
    }
    return nullptr;
}

bool PXPathIterator::HasNext() const {
    const bool bAtEnd = !bReversed ? index > pSegment->numPoints - 2 : index < 1;
    if (!bAtEnd) {
        return true;
    }
    // The node ahead is the end node going forward and the start node when reversed; HasPrevious
    // takes the other one.
    const PXPathNode* node = NodeOf(pSegment, bReversed);
    return (bBiDirectional ? node->numBranches : node->numContinuations) > 0;
}

bool PXPathIterator::HasPrevious() const {
    const bool bAtEnd = bReversed ? index > pSegment->numPoints - 2 : index < 1;
    if (!bAtEnd) {
        return true;
    }
    const PXPathNode* node = NodeOf(pSegment, !bReversed);
    return (bBiDirectional ? node->numBranches : node->numContinuations) > 0;
}

PXPathPoint* PXPathIterator::GetNextPoint() const {
    // Where a branch leads on from the last point there is no next point on
    // this segment to give.
    if (!HasNext() || index + 1 >= pSegment->numPoints) {
        return nullptr;
    }
    return pSegment->GetPoint(index + 1);
}

PXPathPoint* PXPathIterator::GetPreviousPoint() const {
    if (!HasPrevious() || index < 1) {
        return nullptr;
    }
    return pSegment->GetPoint(index - 1);
}

bool PXPathIterator::IsNode() const { return !bReversed ? index >= pSegment->numPoints - 1 : index == 0; }

bool PXPathIterator::IsPastPoint(const QEVector3& pos) const {
    // The tangent follows index order, so the sign is read the other way round when reversed. Only
    // the sign counts, which is why the tangent need not be normalised. A position exactly on the
    // plane is not past the point in either direction.
    const float d = pos.SignedDistanceToPlane(GetCurrentPos(), pSegment->GetPointTangent(index));
    return bReversed ? d < 0.0f : d > 0.0f;
}

bool PXPathIterator::IsPastPointXZ(const QEVector3& pos) const {
    const float d = pos.SignedDistanceToPlane(GetCurrentPos(), pSegment->GetPointXZTangent(index));
    return bReversed ? d < 0.0f : d > 0.0f;
}

bool PXPathIterator::IsNearPoint(const QEVector3& pos, float r) const { return pos.IsNear(GetCurrentPos(), r); }

int PXPathIterator::Find(const PXPathIterator& target, float maxDist, int depth, float* outDist, int* outDepth,
                         int* choices) const {
    // Far above any real network: a whole search to depth 10 over a grid of
    // four-way junctions takes 177,143 steps.
    int steps = 4000000;
    return FindWithin(target, maxDist, depth, outDist, outDepth, choices, &steps);
}

int PXPathIterator::FindWithin(const PXPathIterator& target, float maxDist, int depth, float* outDist,
                               int* outDepth, int* choices, int* steps) const {
    PXPathSegment* seg = pSegment;
    if (!seg || seg->numPoints < 1 || --*steps < 0) {
        return 0;
    }
    // The target counts only when it lies at or ahead of index in the travel direction. One behind
    // is given up at once, not sought by a way round through junctions; SetTarget covers that case
    // for bi-directional iterators by searching the other way too.
    if (target.pSegment == seg) {
        const int to = target.index < seg->numPoints ? target.index : seg->numPoints - 1;
        float dist = 0.0f;
        if (!bReversed) {
            if (to < index) {
                return 0;
            }
            for (int i = index + 1; i <= to; i++) {
                dist += seg->GetPoint(i)->w;
            }
        } else {
            if (to > index) {
                return 0;
            }
            // The step from i down to i - 1 is stored in point i, and point 0 holds the total
            // instead, so the sum has to stop before it.
            for (int i = index; i > to && i > 0; i--) {
                dist += seg->GetPoint(i)->w;
            }
        }
        if (dist >= maxDist) {
            return 0;
        }
        *outDist = dist;
        *outDepth = 0;
        return -1;
    }
    const float length = seg->GetPoint(0)->w;
    float rem = maxDist - length;
    // Also a length that is not a number: nothing to gain down this way.
    if (!(rem > 0.0f) || depth == 0) {
        return 0;
    }
    // Along the exit node's ring up to the first node of this segment; each
    // search that succeeds lowers rem, so a later branch wins only with a
    // strictly shorter route.
    int found = 0, foundDepth = 0;
    PXPathNode* node = NodeOf(seg, bReversed);
    for (int k = 1;; k++) {
        PXPathSegment* s = node->pNextSegment;
        const bool bStart = node->bNextIsStart != 0;
        // Meeting this segment again means the ring has come round, or has reached the segment's
        // other node at the same junction.
        if (s == seg || --*steps < 0) {
            break;
        }
        node = NodeOf(s, bStart);
        // Nodes skipped for a one-way iterator still raise k, so a choice is a plain number of
        // links to follow and NextToTarget need not look at kinds.
        if (!bBiDirectional && bStart == bReversed) {
            continue;
        }
        PXPathIterator sub;
        sub.Init();
        sub.bBiDirectional = bBiDirectional;
        sub.bReversed = !bStart;
        // Starts on the junction point, not one step in as Leave does, so that the first step's
        // length is counted.
        sub.SetTo(s, bStart ? 0 : s->numPoints - 1);
        int subDepth = 0;
        // rem is both the limit passed in and the distance written back. With maxDist 1000 and
        // length 200 it starts at 800; a branch that finds 300 lowers it to 300, the next must
        // beat that, and the result is 500. A failed search writes neither rem nor choices, so the
        // best route so far survives.
        if (sub.FindWithin(target, rem, depth - 1, &rem, &subDepth, choices + 1, steps)) {
            found = k;
            foundDepth = subDepth;
        }
    }
    if (!found) {
        return 0;
    }
    *outDist = rem + length;
    *outDepth = foundDepth + 1;
    choices[0] = found;
    return found;
}

bool PXPathFindingIterator::SetTarget(const PXPathIterator& t) {
    float dist = 0.0f;
    int depth = 0;
    int route[MAX_CHOICES];
    // SEARCH_DEPTH bounds the entries Find writes, so it must not exceed MAX_CHOICES.
    const int found = Find(t, 100000.0f, SEARCH_DEPTH, &dist, &depth, route);
    if (bBiDirectional) {
        bReversed = !bReversed;
        float backDist = 0.0f;
        int backDepth = 0;
        int back[MAX_CHOICES];
        // The forward distance is the limit here, so the backward route is accepted only if
        // strictly shorter; bReversed then stays flipped. Otherwise it is flipped back, and on
        // failure the old choices and target remain as they were.
        if (Find(t, found ? dist : 100000.0f, SEARCH_DEPTH, &backDist, &backDepth, back)) {
            memcpy(choices, back, sizeof(choices));
            numChoices = backDepth;
            target = t;
            return true;
        }
        bReversed = !bReversed;
    }
    if (!found) {
        return false;
    }
    memcpy(choices, route, sizeof(choices));
    numChoices = depth;
    target = t;
    return true;
}

void PXPathFindingIterator::NextToTarget() {
    if (pSegment == target.pSegment && index == target.index) {
        return;
    }
    // A choice is used up only at the segment end ahead. Between junctions, and on the last
    // segment where none is left, the walk is an ordinary Next.
    if (!IsNode() || numChoices <= 0 || choices[0] < 1) {
        Next();
        return;
    }
    PXPathNode* node = NodeOf(pSegment, bReversed);
    PXPathSegment* s = pSegment;
    bool bStart = bReversed;
    // Follows as many links as FindWithin counted. The number fits only the ring as it was during
    // the search, so adding or removing segments calls for a new SetTarget.
    for (int i = 0; i < choices[0]; i++) {
        s = node->pNextSegment;
        bStart = node->bNextIsStart != 0;
        node = NodeOf(s, bStart);
    }
    for (int i = 1; i < numChoices; i++) {
        choices[i - 1] = choices[i];
    }
    numChoices--;
    pSegment = s;
    // The direction is set outright from the node entered: in by the start means forward, in by
    // the end means reversed.
    if (bStart) {
        index = 1;
        bReversed = false;
    } else {
        index = s->numPoints - 2;
        bReversed = true;
    }
}

// ---------------------------------------------------------------- manager

void PXPathManager::Init(int count) {
    numTypes = count > 0 ? count : 0;
    pPathLists = QEHeap_NewZeroedArray<PXPathSegment*>(numTypes);
}

void PXPathManager::Deinit() {
    // Frees only the array of list heads; the segments belong to their props. With numTypes 0 the
    // range tests fail from here on, before the null array is read.
    delete[] (u8*)pPathLists;
    pPathLists = nullptr;
    numTypes = 0;
}

void PXPathManager::AddPath(PXPathSegment* seg) {
    if (seg->type < 0 || seg->type >= numTypes) {
        OSReport("path: a segment of type %d (types are 0 to %d) is left out\n", seg->type, numTypes - 1);
        return;
    }
    // Besides having no direction, a shorter segment would break the landing indices 1 and
    // numPoints - 2 used when a junction is crossed.
    if (seg->numPoints < 2) {
        OSReport("path: a segment of %d point%s is left out\n", seg->numPoints, seg->numPoints == 1 ? "" : "s");
        return;
    }
    PXPathSegment*& head = pPathLists[seg->type];
    // Only a list's head has a null pPrev, so these two tests together recognise a segment that is
    // already listed.
    if (head == seg || seg->pPrev) {
        OSReport("path: a segment is added twice\n");
        return;
    }
    const float r = (float)LINK_DISTANCE;
    const QEVector3 first = seg->GetFirstPoint()->GetPos(), last = seg->GetLastPoint()->GetPos();
    PXPathSegment* tail = nullptr;
    // Nearness passes on through shared nodes: ends at 0 and 150 are too far apart to link, but a
    // later end at 75 links to both and makes one junction of three. The segment's own two ends
    // are not compared, as it is not in the list yet.
    for (PXPathSegment* e = head; e; e = e->pNext) {
        const QEVector3 eFirst = e->GetFirstPoint()->GetPos(), eLast = e->GetLastPoint()->GetPos();
        if (first.IsNear(eFirst, r)) {
            seg->startNode.Link(&e->startNode);
        }
        if (first.IsNear(eLast, r)) {
            seg->startNode.Link(&e->endNode);
        }
        if (last.IsNear(eFirst, r)) {
            seg->endNode.Link(&e->startNode);
        }
        if (last.IsNear(eLast, r)) {
            seg->endNode.Link(&e->endNode);
        }
        tail = e;
    }
    seg->pNext = nullptr;
    seg->pPrev = tail;
    if (tail) {
        tail->pNext = seg;
    } else {
        head = seg;
    }
}

void PXPathManager::RemovePath(PXPathSegment* seg) {
    seg->startNode.Unlink();
    seg->endNode.Unlink();
    // The type is used to find the list head, so it must not change while the segment is listed. A
    // segment AddPath refused fails this test, and its lone nodes pass through Unlink unharmed.
    const bool bListed = seg->type >= 0 && seg->type < numTypes && (pPathLists[seg->type] == seg || seg->pPrev);
    if (bListed) {
        if (seg->pPrev) {
            seg->pPrev->pNext = seg->pNext;
        } else {
            pPathLists[seg->type] = seg->pNext;
        }
        if (seg->pNext) {
            seg->pNext->pPrev = seg->pPrev;
        }
    }
    seg->pNext = seg->pPrev = nullptr;
}

PXPathSegment* PXPathManager::GetPathList(int type) {
    return type >= 0 && type < numTypes ? pPathLists[type] : nullptr;
}

PXPathIterator PXPathManager::Begin(int type) {
    PXPathIterator it;
    it.Init();
    it.SetTo(GetPathList(type), 0);
    return it;
}

namespace {

PXPathIterator NearestOf(int type, const QEVector3& pos, bool bEndsOnly) {
    PXPathIterator it = PXPathManager::Begin(type);
    // This is a squared distance, so points further than about 316,000 units away are not
    // considered and the iterator stays at the list's start.
    float best = 1e11f;
    for (PXPathSegment* s = PXPathManager::GetPathList(type); s; s = s->pNext) {
        for (int i = 0; i < s->numPoints; i++) {
            if (bEndsOnly && i != 0 && i != s->numPoints - 1) {
                continue;
            }
            const float d2 = SquareDistance(s->GetPoint(i)->GetPos(), pos);
            if (d2 < best) {
                best = d2;
                it.SetTo(s, i);
            }
        }
    }
    return it;
}

} // namespace

PXPathIterator PXPathManager::NearestPoint(int type, const QEVector3& pos) { return NearestOf(type, pos, false); }
PXPathIterator PXPathManager::NearestNode(int type, const QEVector3& pos) { return NearestOf(type, pos, true); }

// ------------------------------------------------------------------ props

void PXPathSegmentProp::Init() {
    QEProp::Init();
    segment.Init();
}

bool PXPathSegmentProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    return segment.LoadLine(line, "waypoints");
}

void PXPathSegmentProp::LoadDone() {
    QEProp::LoadDone();
    // Must come before AddPath, which reads the point count and the end positions.
    segment.LoadDone();
    PXPathManager::AddPath(&segment);
}

void PXPathSegmentProp::Deinit() {
    QEProp::Deinit();
    // Other segments' nodes and the list point into this prop's segment, so it has to leave them
    // before its points and the prop itself go.
    PXPathManager::RemovePath(&segment);
    segment.Deinit();
}

void PXPathSegmentProp::Resolve() {
    QEProp::Resolve();
    segment.Resolve();
}

QEProp* PXPathSegmentProp::Create(QEPropDescriptor*) { return QE_NEW PXPathSegmentProp; }

void PXSplinePathSegmentProp::Init() {
    QEProp::Init();
    segment.Init();
}

bool PXSplinePathSegmentProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    return segment.LoadLine(line);
}

void PXSplinePathSegmentProp::LoadDone() {
    QEProp::LoadDone();
    // Closing a spline can move its last point, so this too has to be done before AddPath compares
    // the ends.
    segment.LoadDone();
    PXPathManager::AddPath(&segment);
}

void PXSplinePathSegmentProp::Deinit() {
    QEProp::Deinit();
    PXPathManager::RemovePath(&segment);
    segment.Deinit();
}

void PXSplinePathSegmentProp::Resolve() {
    QEProp::Resolve();
    segment.Resolve();
}

QEProp* PXSplinePathSegmentProp::Create(QEPropDescriptor*) { return QE_NEW PXSplinePathSegmentProp; }

PXPathSegment* PXPath_SegmentOfProp(QEProp* prop) {
    if (!prop) {
        return nullptr;
    }
    for (int type = 0; type < PXPathManager::numTypes; type++) {
        for (PXPathSegment* s = PXPathManager::GetPathList(type); s; s = s->pNext) {
            // The casts serve only to work out where a segment would lie in each prop type;
            // nothing is read through them. A match with a listed segment shows the prop is of
            // that type. A prop whose segment was refused by AddPath gives null as well.
            if ((void*)s == (void*)&static_cast<PXPathSegmentProp*>(prop)->segment ||
                (void*)s == (void*)&static_cast<PXSplinePathSegmentProp*>(prop)->segment) {
                return s;
            }
        }
    }
    return nullptr;
}
