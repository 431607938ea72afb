/*
 * Simulates a hanging rope in Verlet steps and draws it as a tube. The points run from the end
 * position to the start position while the links run the other way, so link 0 hangs from *pStart
 * and the last link reaches *pEnd. Update moves the points freely, lets the links pull them back
 * to length over several passes, then pins both ends again. Init comes first, because it takes the
 * points and links that the rest index.
 */
#include "game/hero/boomerang/BoomerangRope.h"

#include "engine/core/scene/QEProp.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "engine/core/System_GC.h"

namespace {

// Nearly vertical: the swing plane then takes the owner's Z axis.
const float kVertical = 0.966f;
const float kSegmentDetail = 5.0f;

QEVector3 Zero() { return QEVector(0.0f, 0.0f, 0.0f); }

} // namespace

// The force counts as an acceleration and is cleared here, so when one frame runs several steps it
// acts in the first one only.
void BoomerangRope::Point::Update(float step, const QEVector3& a) {
    const QEVector3 old = pos;
    pos = pos + (pos - prevPos) + (force + a) * (step * step);
    prevPos = old;
    force = Zero();
}

void BoomerangRope::Link::Update(const QEVector3* plane, float offset) {
    QEVector3 v = pEnd->pos - pStart->pos;
    const float s = v.Dot();
    // This return also keeps the division below from becoming 0 / 0 when both lengths are zero.
    if (s == restLengthSq) {
        return;
    }
    // Approximates the exact correction close to the rest length. Rest 10 and distance 12 give 100
    // / 244 - 0.5 = -0.09, so each end moves about 1.08 inward and the distance becomes about
    // 9.84.
    v = v * (restLengthSq / (s + restLengthSq) - 0.5f);
    pStart->pos = pStart->pos - v;
    pEnd->pos = pEnd->pos + v;
    if (plane) {
        pStart->pos = pStart->pos + *plane * (offset - plane->Dot(pStart->pos));
        pEnd->pos = pEnd->pos + *plane * (offset - plane->Dot(pEnd->pos));
    }
}

bool BoomerangRope::Init(QEVector3* start, QEVector3* end, Matrix* matrix, float length, int linkCount,
                         Material* material, float radius, int sides, int iterationCount, float step, float g) {
    gravity = QEVector(0.0f, -g, 0.0f);
    extraForce = Zero();
    timeStep = step;
    timeAccumulator = 0.0f;
    iterations = iterationCount;
    pStart = start;
    pEnd = end;
    pMatrix = matrix;
    numLinks = linkCount > 0 ? linkCount : 0;
    // The + 1 keeps this finite with no links; length 100 with 4 links gives 20 for each.
    const float rest = length / (float)(numLinks + 1);
    const QEVector3 at = start ? *start : Zero();
    points.Init("BRPoints", numLinks + 1);
    links.Init("BRLinks", numLinks);
    for (int i = 0; i <= numLinks; i++) {
        points.Get();
    }
    for (int i = 0; i < numLinks; i++) {
        links.Get();
    }
    for (int i = 0; i <= numLinks; i++) {
        Point* p = GetPoint(i);
        p->ResetPos(at);
        p->force = Zero();
    }
    for (int j = 0; j < numLinks; j++) {
        Link* l = GetLink(j);
        // With 4 links, link 0 joins point 4 to point 3 and link 3 joins point 1 to point 0.
        l->pStart = GetPoint(numLinks - j);
        l->pEnd = GetPoint(numLinks - 1 - j);
        l->restLengthSq = rest * rest;
    }
    return tube.Init(material, numLinks, sides + 1, radius, 1.0f);
}

void BoomerangRope::Deinit() {
    points.Deinit();
    links.Deinit();
    tube.Deinit();
    // With zero links a later Update or Draw returns before it touches the lists.
    numLinks = 0;
}

void BoomerangRope::Reset() {
    if (!pStart) {
        return;
    }
    for (int i = 0; i <= numLinks; i++) {
        GetPoint(i)->ResetPos(*pStart);
    }
}

void BoomerangRope::UpdateEndPositions() {
    if (numLinks <= 0 || !pStart || !pEnd) {
        return;
    }
    GetPoint(0)->SetPos(*pEnd);
    GetPoint(numLinks)->SetPos(*pStart);
}

// No point moves here; the link passes of later steps pull the rope to the new length.
void BoomerangRope::SetMaxLength(float length) {
    const float rest = length / (float)(numLinks + 1);
    for (int j = 0; j < numLinks; j++) {
        GetLink(j)->restLengthSq = rest * rest;
    }
}

void BoomerangRope::Teleport(const QEVector3& offset) {
    if (timeStep <= 0.0f) {
        return;
    }
    for (int i = 0; i <= numLinks; i++) {
        GetPoint(i)->AddOffset(offset);
    }
}

void BoomerangRope::Update(bool inPlane) {
    if (timeStep <= 0.0f || numLinks <= 0 || !pStart || !pEnd) {
        return;
    }
    timeAccumulator += gUpdateTimeDelta;
    const QEVector3 a = gravity + extraForce;
    if (timeAccumulator < timeStep) {
        UpdateEndPositions();
        return;
    }
    // With a step of 0.02, an accumulated 0.05 runs two steps and leaves 0.01 for the next frame.
    while (timeAccumulator >= timeStep) {
        QEVector3 plane = Zero();
        float offset = 0.0f;
        if (inPlane && pMatrix) {
            QEVector3 d = Normalise(*pEnd - *pStart);
            if (d.Dot(*pMatrix->YAxis3()) >= kVertical) {
                d = *pMatrix->ZAxis3();
            }
            plane = Cross(*pMatrix->YAxis3(), d * -1.0f);
            offset = plane.Dot(*pStart);
        }
        for (int i = 0; i <= numLinks; i++) {
            GetPoint(i)->Update(timeStep, a);
        }
        // The two end points are shifted like the others during these passes, so they must be
        // pinned again after them.
        for (int k = 0; k < iterations; k++) {
            for (int j = 0; j < numLinks; j++) {
                GetLink(j)->Update(inPlane && pMatrix ? &plane : nullptr, offset);
            }
        }
        timeAccumulator -= timeStep;
        UpdateEndPositions();
    }
}

void BoomerangRope::Draw() {
    if (numLinks <= 0) {
        return;
    }
    tube.segmentCount = 0;
    const Link* first = GetLink(0);
    QEVector3 side = QEVector(1.0f, 0.0f, 0.0f);
    QEProp* hero = gb.pHeroInterface ? gb.pHeroInterface->GetProp() : nullptr;
    if (hero && hero->pLocalToWorld) {
        side = *hero->pLocalToWorld->XAxis3();
    }
    QEVector3 up = Cross(side, first->pStart->pos - first->pEnd->pos);
    // A link along the hero's side axis gives no cross product: world up.
    up = up.Dot() > 1e-12f ? Normalise(up) : QEVector(0.0f, 1.0f, 0.0f);
    const QEVector4 white = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    tube.AddStartNode({first->pStart->pos, up, white});
    for (int j = 0; j < numLinks; j++) {
        const Link* l = GetLink(j);
        const QEVector3 along = l->pEnd->pos - l->pStart->pos;
        tube.AddSegment({l->pEnd->pos, up, white}, along, along, kSegmentDetail);
    }
    tube.Draw();
}
