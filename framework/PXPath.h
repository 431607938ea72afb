// Paths: polylines of waypoints placed in level data, joined into networks
// where segment ends meet, and walked point by point by iterators that
// cross junctions (at random or by a path search), bounce or loop at dead
// ends and test whether a position has passed the current point. A spline
// segment smooths its waypoints through a PXUniformSpline.
//
// The path manager keeps one list of segments per path type (the level
// starts it with 29) and links the ends of segments of one type that lie
// within 100 units of each other. Segments are placed by the props of the
// creation-table rows "CLS_PXPathSegmentProp" and
// "CLS_PXSplinePathSegmentProp", whose lines are:
//
//   type = N                    the path type, 0 to numTypes - 1
//   waypoint = x y z            one point per line (at most 64), or
//   waypoints { waypoint = x y z ... }   the whole list at once
//
// A segment joins its network at LoadDone and leaves it at Deinit; one with
// a type out of range or fewer than two points stays out, with a warning.
// Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXSpline.h"
#include "platform/types.h"

struct QEIniLine;
class PXPathSegment;

// A waypoint. w holds, for the first point, the segment's total length and,
// for every other point, the straight distance from the previous one.
struct PXPathPoint {
    f32 x, y, z, w;

    QEVector3 GetPos() const { return {x, y, z, 0.0f}; }
};

// One of a segment's two junction nodes. The nodes meeting at a junction
// form a circular singly linked ring; a node meeting nothing points to
// itself. A node's own kind (start or end) is which of its segment's two
// nodes it is; its link names the next node by segment and kind.
class PXPathNode {
public:
    void Init(PXPathSegment* segment, bool bIsStart);
    // Joins this node's ring with other's (nothing when they already share
    // one) and recounts it.
    void Link(PXPathNode* other);
    // Takes this node out of its ring; the rest of the ring keeps its counts
    // right.
    void Unlink();
    // Recounts every node of the ring.
    void CountBranches();
    // The node this one links to.
    PXPathNode* GetNext() const;

    PXPathSegment* pNextSegment;
    u8 bNextIsStart;
    u8 numBranches;      // other nodes in the ring
    u8 numContinuations; // nodes of the opposite kind in the ring
};

class PXPathSegment {
public:
    enum { MAX_SINGLE_WAYPOINTS = 64 };

    // Type -1, 16-byte points, none yet, out of every list, nodes alone. The
    // buffer of single "waypoint" lines is emptied.
    void Init();
    // Frees the point array.
    void Deinit();
    // "type", else LoadWaypoints(line, fieldName); true when consumed.
    bool LoadLine(QEIniLine* line, const char* fieldName);
    // A line of field fieldName gives the whole point list from its
    // "waypoint" sub-lines (others are ignored); a "waypoint" line is added
    // to the buffer of single lines (a 65th and later ones are refused with a
    // warning, still consumed). False for other lines.
    bool LoadWaypoints(QEIniLine* line, const char* fieldName);
    // Takes the single lines' points when the list was not given whole, and
    // fills the distances w. Empties the buffer.
    void LoadDone();
    void Resolve() {}

    PXPathPoint* GetPoint(int i) const { return (PXPathPoint*)((u8*)points + (size_t)i * (size_t)pointSize); }
    PXPathPoint& operator[](int i) const { return *GetPoint(i); }
    PXPathPoint* GetFirstPoint() const { return GetPoint(0); }
    PXPathPoint* GetLastPoint() const { return GetPoint(numPoints - 1); }
    int GetNumPoints() const { return numPoints; }
    int GetIndexOf(const PXPathPoint* point) const {
        return (int)(((const u8*)point - (const u8*)points) / pointSize);
    }
    // The nearest point (the first of equal ones); null for an empty segment.
    PXPathPoint* GetNearestPoint(const QEVector3& pos) const;
    // Not normalised: P[i+1] - P[i-1], one-sided at the ends.
    QEVector3 GetPointTangent(int i) const;
    QEVector3 GetPointXZTangent(int i) const;
    // The point at the fraction f of the total length (the last point beyond
    // the end, the first before the start along the first step); out is left
    // alone for an empty segment.
    void GetPositionAlongPath(float f, QEVector3& out) const;

    PXPathNode startNode;
    PXPathNode endNode;
    int type;
    int pointSize; // bytes per point: 16, or 32 in a spline segment
    int numPoints;
    PXPathPoint* points;
    PXPathSegment* pNext;
    PXPathSegment* pPrev;

protected:
    // Fills the w of every point from the positions.
    void FillDistances();
};

// A segment whose points are the nodes of a spline built with unit tangents
// through its waypoints. With bMakeLoop (set by the owner before loading)
// and three or more waypoints a closing node equal to the first is added.
// At LoadDone a spline of more than two points whose ends lie within 100
// units is closed: its last node moved onto the first, the end tangents
// merged and bLooped set.
class PXSplinePathSegment : public PXPathSegment {
public:
    PXSplinePathSegment() { spline.nodes = nullptr; }

    void Init();
    void Deinit();
    // "type", else LoadWaypoints(line, "waypoints").
    bool LoadLine(QEIniLine* line);
    bool LoadWaypoints(QEIniLine* line, const char* fieldName);
    void LoadDone();
    // The spline at the fraction f of its length.
    QEVector3 GetPosition(float f) const { return spline.GetPosition(f); }
    QEVector3 GetVelocity(float f) const { return spline.GetVelocity(f); }

    PXUniformSpline spline;
    bool bMakeLoop = false;
    bool bLooped = false;

private:
    // Builds the spline from count positions.
    void BuildSpline(const QEVector3* positions, int count);
};

// A position on a path network, copied by value.
class PXPathIterator {
public:
    // Bi-directional, bouncing, forward, not looping, nowhere.
    void Init();
    // Fills the iterator with 0xCF.
    void Deinit();
    void SetTo(PXPathSegment* segment, int index);
    // Flags, segment and index of other.
    void SetTo(const PXPathIterator& other);

    // One point on in the travel direction (Previous: against it), across a
    // junction at a segment's end (see TrueNextSegment). The segment now
    // current, or null at a dead end, with the iterator unchanged.
    PXPathSegment* Next();
    PXPathSegment* Previous();
    // Whether Next (Previous) can leave the current point: away from a
    // segment end always; at one, when its node has somewhere to go (bounce
    // and loop are not counted).
    bool HasNext() const;
    bool HasPrevious() const;
    PXPathPoint* GetCurrentPoint() const { return pSegment->GetPoint(index); }
    QEVector3 GetCurrentPos() const { return GetCurrentPoint()->GetPos(); }
    // The points at index + 1 and index - 1 (in index order whatever the
    // direction); null when HasNext (HasPrevious) is false or the point lies
    // beyond the segment.
    PXPathPoint* GetNextPoint() const;
    PXPathPoint* GetPreviousPoint() const;
    PXPathSegment* GetCurrentSegment() const { return pSegment; }
    int GetCurrentIndex() const { return index; }
    bool GetBiDirectional() const { return bBiDirectional; }
    bool GetReversed() const { return bReversed; }
    // At the segment end the iterator travels toward.
    bool IsNode() const;
    // pos lies beyond the plane through the current point across the path,
    // in the travel direction (XZ: the tangent's horizontal part).
    bool IsPastPoint(const QEVector3& pos) const;
    bool IsPastPointXZ(const QEVector3& pos) const;
    // pos strictly within r of the current point.
    bool IsNearPoint(const QEVector3& pos, float r) const;
    // Same segment and index.
    bool operator==(const PXPathIterator& other) const {
        return pSegment == other.pSegment && index == other.index;
    }

    // Leaving through the end (start) node: a random branch (bi-directional)
    // or continuation, else a bounce, else (not bi-directional) a loop to the
    // segment's other end. The new segment, or null with nothing changed.
    PXPathSegment* TrueNextSegment();
    PXPathSegment* TruePreviousSegment();

    // Searches for target within maxDist and depth junctions: 0 not found,
    // -1 found on this segment, k > 0 the branch to take first (counted from
    // 1 along the exit node's ring). On success *outDist gets the distance,
    // *outDepth the junctions crossed and choices[0 .. depth - 1] the branch
    // at each of them (choices must hold depth entries).
    // The search is depth-first without a visited set, so a network where
    // many segments meet could take exponential time: it gives up (with
    // what it found so far) after 4,000,000 steps, a step being a segment
    // searched or a junction node passed.
    int Find(const PXPathIterator& target, float maxDist, int depth, float* outDist, int* outDepth,
             int* choices) const;

    bool bBiDirectional;
    bool bBounce;
    bool bReversed;
    bool bLoop;
    PXPathSegment* pSegment;
    int index;

private:
    PXPathSegment* Leave(bool bThroughEnd);
    // Find on the budget of steps (*steps) the whole search shares.
    int FindWithin(const PXPathIterator& target, float maxDist, int depth, float* outDist, int* outDepth,
                   int* choices, int* steps) const;
};

// An iterator that walks toward a target along the route a search found.
class PXPathFindingIterator : public PXPathIterator {
public:
    enum { MAX_CHOICES = 10, SEARCH_DEPTH = 10 };

    // Searches within 100000 units and 10 junctions, and, when
    // bi-directional, also backwards, keeping the backward route when it is
    // shorter. False when no route was found (the target is not stored).
    bool SetTarget(const PXPathIterator& target);
    // One step along the route (a plain Next where no choice is left);
    // nothing at the target.
    void NextToTarget();
    bool IsTarget() const { return *this == target; }

    int choices[MAX_CHOICES];
    int numChoices = 0;
    PXPathIterator target;
};

class PXPathManager {
public:
    enum { LINK_DISTANCE = 100 };

    // numTypes empty lists on the current heap.
    static void Init(int numTypes);
    static void Deinit();
    // Links seg's ends with those of the segments of its type that lie
    // within 100 units and appends it. A type out of range, fewer than two
    // points, or a segment already listed is refused with a warning.
    static void AddPath(PXPathSegment* seg);
    // Unlinks both nodes and takes seg out of its list (when it is in one).
    static void RemovePath(PXPathSegment* seg);
    // The head of the type's list; null when empty or out of range.
    static PXPathSegment* GetPathList(int type);
    // A default iterator at index 0 of the list's head.
    static PXPathIterator Begin(int type);
    // Default iterators at the nearest point (node: first or last point) of
    // the type's segments, the first of equal ones; at the head's index 0
    // when none is nearer than 1e11 squared, nowhere for an empty list.
    static PXPathIterator NearestPoint(int type, const QEVector3& pos);
    static PXPathIterator NearestNode(int type, const QEVector3& pos);

    static int numTypes;
    static PXPathSegment** pPathLists;
};

// The two segment props. No model of their own; the segment joins its
// network at LoadDone and leaves it at Deinit.
class PXPathSegmentProp : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;

    // For the creation table.
    static QEProp* Create(QEPropDescriptor* descriptor);

    PXPathSegment segment;
};

class PXSplinePathSegmentProp : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;

    static QEProp* Create(QEPropDescriptor* descriptor);

    PXSplinePathSegment segment;
};

// The segment of a segment prop (plain or spline), found among the path
// manager's segments, so that an id naming any other prop gives null.
PXPathSegment* PXPath_SegmentOfProp(QEProp* prop);
