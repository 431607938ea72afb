// Race paths for the race benchmarks: segments made from points and added
// straight to the path manager, and taken out again.
#pragma once

#include <vector>

#include "engine/core/QEHeap.h"
#include "framework/PXPath.h"

inline void BenchRace_AddPath(std::vector<PXPathSegment*>* segments, int type, const std::vector<QEVector3>& pts) {
    PXPathSegment* s = new PXPathSegment;
    s->Init();
    s->type = type;
    s->numPoints = (int)pts.size();
    s->points = (PXPathPoint*)QE_NEW u8[sizeof(PXPathPoint) * pts.size()];
    for (size_t i = 0; i < pts.size(); i++) {
        s->points[i] = {pts[i].x, pts[i].y, pts[i].z, 0.0f};
    }
    s->LoadDone();
    PXPathManager::AddPath(s);
    segments->push_back(s);
}

inline void BenchRace_FreePaths(std::vector<PXPathSegment*>* segments) {
    for (PXPathSegment* s : *segments) {
        PXPathManager::RemovePath(s);
        s->Deinit();
        delete s;
    }
    segments->clear();
}
