// A path segment prop for tests, loaded from its type and points as a
// chunk loads one (it joins the path manager's network at LoadDone). The
// caller owns it: Deinit, then ::operator delete.
#pragma once

#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "framework/PXPath.h"

inline PXPathSegmentProp* PathProps_Make(int type, const std::vector<QEVector3>& pts) {
    std::string text = "type = " + std::to_string(type) + "\n";
    for (const QEVector3& p : pts) {
        text += "waypoint = " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
    }
    CompiledIni ini(text);
    PXPathSegmentProp* p = new PXPathSegmentProp;
    p->pDescriptor = nullptr;
    p->Init();
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        p->LoadLine(l);
    }
    p->LoadDone();
    return p;
}
