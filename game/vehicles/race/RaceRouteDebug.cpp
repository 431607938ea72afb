// The developer's view of a race route: the main route in white with its
// width either side in yellow, the alternate routes in cyan with the link
// to their rejoin point, and a red cross at each grid slot with a line
// along its heading.
#include <cmath>

#include "engine/render/material/Material.h"
#include "engine/render/QEPrimitive.h"
#include "framework/PXMath.h"
#include "game/vehicles/race/RaceProp.h"

namespace {

// Lines float this far above the dropped points, clear of the ground.
constexpr float kLift = 15.0f;

void Line(const QEVector3& a, const QEVector3& b) {
    QEBegin(2);
    QESetPosition(a.x, a.y + kLift, a.z);
    QESetPosition(b.x, b.y + kLift, b.z);
    QEEnd();
}

// The segment from w to its next, and its edges at the widths.
void Section(const TAWayPointData* w, bool bEdges) {
    Line(w->position, w->next->position);
    if (!bEdges) {
        return;
    }
    const QEVector3 d = Normalise(w->next->position - w->position);
    const QEVector3 side = QEVector(d.z, 0.0f, -d.x);
    QESetColor(1.0f, 0.85f, 0.1f, 1.0f);
    for (float s = -1.0f; s <= 1.0f; s += 2.0f) {
        Line(w->position + side * (s * w->width), w->next->position + side * (s * w->next->width));
    }
}

} // namespace

void RaceProp::Draw() {
    if (!bRouteDebug || !mainWaypoints) {
        return;
    }
    Material::UseNone(-1);
    QEPrimitive(QEPRIM_LINES | QEPRIM_NO_MATERIAL, 0);
    QESetMatrix(Matrix::identity);
    for (int i = 0; i < mainWaypointCount; i++) {
        const TAWayPointData* w = &mainWaypoints[i];
        QESetColor(1.0f, 1.0f, 1.0f, 1.0f);
        Section(w, true);
        int guard = waypointCount;
        for (const TAWayPointData* b = w->branch; b && b->kind != 0 && guard-- > 0; b = b->next) {
            QESetColor(0.2f, 0.9f, 1.0f, 1.0f);
            Line(b->previous->position, b->position);
            if (b->next && b->next->kind == 0) {
                Line(b->position, b->next->position);
            }
        }
    }
    const int slots = racerCount < 0 ? 0 : (racerCount > MAX_RACERS ? MAX_RACERS : racerCount);
    for (int i = 0; gridPositions && i < slots; i++) {
        const QEVector3 p = gridPositions[i].ToVector3();
        QESetColor(1.0f, 0.15f, 0.15f, 1.0f);
        Line(p + QEVector(-40.0f, 0.0f, -40.0f), p + QEVector(40.0f, 0.0f, 40.0f));
        Line(p + QEVector(-40.0f, 0.0f, 40.0f), p + QEVector(40.0f, 0.0f, -40.0f));
        Line(p, p + PXMath_GetDirection(racers[i].gridHeading) * 120.0f);
    }
    QEEndPrimitive();
}
