/*
 * Turns a marker's box size and 1-based point number into a negative half width on one path point.
 * Loading gathers the values, LoadDone converts them, and Resolve looks up the path and writes, so
 * the three must run in that order.
 */
#include "game/vehicles/race/WidthProp.h"

#include <cmath>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"
#include "platform/os.h"

void WidthPropDescriptor::Init() {
    QEPropDescriptor::Init();
    matrix.SetIdentity();
}

void WidthProp::Init() {
    QEProp::Init();
    pathSegmentID = 0;
    pPathSegment = nullptr;
    pointIndex = 0;
    halfWidth = 0.0f;
}

bool WidthProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || line->LoadInt("pathSegmentID", &pathSegmentID) ||
        line->LoadInt("Point", &pointIndex)) {
        return true;
    }
    if (!line->IsField("Box")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        // The || chain stops at the first loader that takes the sub-line; an unknown key is
        // skipped.
        sub->LoadVector3("pos", &loadInfo.pos) || sub->LoadVector3("rot", &loadInfo.rot) ||
            sub->LoadVector3("scale", &loadInfo.scale);
    }
    return true;
}

void WidthProp::LoadDone() {
    QEProp::LoadDone();
    const QEVector3 s = loadInfo.scale;
    // Scale x 30 and z 40 give a diagonal of 50 and a halfWidth of 25; scale y plays no part.
    halfWidth = 0.5f * sqrtf(s.x * s.x + s.z * s.z);
    pLocalToWorld = &((WidthPropDescriptor*)pDescriptor)->matrix;
    // A missing Point key leaves 0, which becomes -1 here and is turned down by the range test in
    // Resolve.
    pointIndex -= 1;
}

void WidthProp::Resolve() {
    QEProp::Resolve();
    pPathSegment = PXPath_SegmentOfProp(QESceneManager::PropResolver_Resolve(pathSegmentID));
    if (!pPathSegment) {
        return;
    }
    if (pointIndex < 0 || pointIndex >= pPathSegment->GetNumPoints()) {
        OSReport("width prop %d: point %d is not on path %d (%d points); no width set\n", id, pointIndex + 1,
                 pathSegmentID, pPathSegment->GetNumPoints());
        return;
    }
    pPathSegment->GetPoint(pointIndex)->w = -halfWidth;
}

QEProp* WidthProp_Create(QEPropDescriptor*) { return QE_NEW WidthProp; }
