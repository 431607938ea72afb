#include "game/actors/ToolsPushOut.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include "engine/collision/QECollisionManager.h"

static_assert(offsetof(QECollisionResult, pos) == offsetof(PushOutResult, point) &&
                  offsetof(QECollisionResult, normal) == offsetof(PushOutResult, normal),
              "a collision result serves as a push-out result");

// One step along dir: the clearance r of the planes that limit the centre
// grows by one per unit moved (dir . N = 1 for each of them). Moves until
// another plane becomes as close (it leaves the list into out: true) or the
// reach is met (false).
static bool GetClosest(PushOutResult* list, int& count, QEVector3& pos, const QEVector3& dir, float& reached, float maxReach,
                PushOutResult& out) {
    float best = maxReach - reached;
    int winner = -1;
    for (int i = 0; i < count; i++) {
        const float denom = 1.0f - dir.Dot(list[i].normal);
        if (denom > 0.01f) {
            const float s = ((pos - list[i].point).Dot(list[i].normal) - reached) / denom;
            if (s < best) {
                best = s;
                winner = i;
            }
        }
    }
    reached += best;
    pos += dir * best;
    if (winner < 0) {
        return false;
    }
    out = list[winner];
    list[winner] = list[--count];
    return true;
}

namespace {

// The direction along which two planes stay equally limiting: (a + b)
// scaled to dot 1 with a. False when that dot is too small to divide by.
bool EqualDir(const QEVector3& a, const QEVector3& b, QEVector3* dir, float limit) {
    const QEVector3 d = a + b;
    const float k = d.Dot(a);
    if (k < limit) {
        return false;
    }
    *dir = d / k;
    return true;
}

} // namespace

static void DoPush(PushOutResult* list, QEVector3& pos, int count, float& reach, float scale) {
    const float maxReach = reach * scale;
    float r = 0.0f;
    PushOutResult A, B, C, D;
    const QEVector3 zero = QEVector(0.0f, 0.0f, 0.0f);
    if (!GetClosest(list, count, pos, zero, r, maxReach, A) || !GetClosest(list, count, pos, A.normal, r, maxReach, B)) {
        reach = r;
        return;
    }
    for (;;) {
        QEVector3 dir;
        // Planes facing each other (a floor under a low roof): nowhere to go.
        if (!EqualDir(A.normal, B.normal, &dir, 0.01f)) {
            break;
        }
        if (!GetClosest(list, count, pos, dir, r, maxReach, C)) {
            break;
        }
        QEVector3 e1, e2;
        const bool b1 = EqualDir(A.normal, C.normal, &e1, 1e-6f);
        const bool b2 = EqualDir(B.normal, C.normal, &e2, 1e-6f);
        if (b1 && e1.Dot(B.normal) > 1.0f) {
            B = C; // moving away from A and C frees B
            continue;
        }
        if (b2 && e2.Dot(A.normal) > 1.0f) {
            A = C;
            continue;
        }
        // Three planes limit: dir . N = 1 for each.
        const QEVector3 bc = Cross(B.normal, C.normal);
        const float det = A.normal.Dot(bc);
        if (fabsf(det) < 1e-6f) {
            break;
        }
        dir = (bc + Cross(C.normal, A.normal) + Cross(A.normal, B.normal)) / det;
        if (!GetClosest(list, count, pos, dir, r, maxReach, D)) {
            break;
        }
        QEVector3 f1, f2, f3;
        const bool g1 = EqualDir(A.normal, D.normal, &f1, 1e-6f);
        const bool g2 = EqualDir(B.normal, D.normal, &f2, 1e-6f);
        const bool g3 = EqualDir(C.normal, D.normal, &f3, 1e-6f);
        if (g1 && f1.Dot(B.normal) > 1.0f && f1.Dot(C.normal) > 1.0f) {
            B = D;
        } else if (g2 && f2.Dot(A.normal) > 1.0f && f2.Dot(C.normal) > 1.0f) {
            A = D;
        } else if (g3 && f3.Dot(A.normal) > 1.0f && f3.Dot(B.normal) > 1.0f) {
            A = C;
            B = D;
        } else {
            break;
        }
    }
    reach = r;
}

namespace {

// The distinct planes of the results, in order; used[i] tells which made it.
int BuildList(const QECollisionResult* results, int count, bool* used, PushOutResult* list) {
    assert(count <= TOOLS_MAX_PUSHOUT && "push-out lists hold 30 planes");
    count = count > TOOLS_MAX_PUSHOUT ? TOOLS_MAX_PUSHOUT : count;
    int n = 0;
    for (int i = 0; i < count; i++) {
        const QEVector3& p = results[i].pos;
        bool repeat = false;
        for (int j = 0; j < n && !repeat; j++) {
            repeat = list[j].point.x == p.x && list[j].point.y == p.y && list[j].point.z == p.z;
        }
        used[i] = !repeat;
        if (!repeat) {
            list[n].point = p;
            list[n].normal = results[i].normal;
            n++;
        }
    }
    return n;
}

} // namespace

void Tools_PushOut(QECollisionResult* results, QEVector3& pos, int count, float radius, bool* used, float scale) {
    PushOutResult list[TOOLS_MAX_PUSHOUT];
    const int n = BuildList(results, count, used, list);
    const QEVector3 start = pos;
    float reach = radius;
    DoPush(list, pos, n, reach, scale);
    const QEVector3 move = pos - start;
    if (move.MagSquared() >= reach * reach) {
        pos = start + ClampMagnitude(move, reach);
    }
}

void Tools_PushAway(QECollisionResult* results, QEVector3& pos, int count, float radius, bool* used, int& closest,
                    float scale) {
    PushOutResult list[TOOLS_MAX_PUSHOUT];
    BuildList(results, count, used, list);
    closest = -1;
    float bestDist = FLT_MAX;
    const int n = count > TOOLS_MAX_PUSHOUT ? TOOLS_MAX_PUSHOUT : count;
    for (int i = 0; i < n; i++) {
        const float d = used[i] ? SquareDistance(results[i].pos, pos) : FLT_MAX;
        if (used[i] && d < bestDist) {
            bestDist = d;
            closest = i;
        }
    }
    const float limit = radius * scale;
    if (closest < 0 || !(limit > 0.0f)) {
        return;
    }
    const QECollisionResult& hit = results[closest];
    QEVector3 verts[3];
    QEVector3 normal = hit.normal;
    // A triangle that can no longer be found keeps the contact's own normal.
    if (hit.manager && hit.manager->GetTriVerts(hit, verts)) {
        const QEVector3 n3 = Normalise(Cross(verts[2] - verts[0], verts[1] - verts[0]));
        if (n3.MagSquared() > 0.0f) {
            normal = n3;
        }
    }
    const QEVector3 p = normal * normal.Dot(pos - hit.pos);
    const float m = p.Magnitude() / limit;
    if (m < 1.0f) {
        pos += p * (1.0f - m);
    }
}
