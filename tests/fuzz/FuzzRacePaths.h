// The race targets' paths: a section's sub-lines read as a path segment
// prop (ids from 100 in reading order, registered with the resolver), and
// all of them taken down.
#pragma once

#include <vector>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"

inline void FuzzRace_ReadPath(QEIni* ini, QEIniLine* section, std::vector<PXPathSegmentProp*>* paths) {
    PXPathSegmentProp* p = new PXPathSegmentProp;
    p->pDescriptor = nullptr;
    p->Init();
    for (QEIniLine* s = ini->GetSubLine(section); s; s = ini->GetNextLine(s)) {
        p->LoadLine(s);
    }
    p->LoadDone();
    p->id = 100 + (int)paths->size();
    p->chunkIndex = -1;
    QESceneManager::PropResolver_Add(p, "path");
    paths->push_back(p);
}

inline void FuzzRace_FreePaths(std::vector<PXPathSegmentProp*>* paths) {
    for (PXPathSegmentProp* p : *paths) {
        p->Deinit();
        ::operator delete(p);
    }
    paths->clear();
}
