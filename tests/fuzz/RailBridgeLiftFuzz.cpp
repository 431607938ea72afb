// Fuzzes the grind rail: every section of any ini (text when the first
// byte is '#', else a compiled image) is read as a rail type and its
// sub-lines as one placement of it (a "waypoints" block of any number of
// waypoints, spacings of any sign, any radius and side count), loaded,
// drawn, switched by messages, asked what the hero asks of it and taken
// down. A rail the hero may ride has a spline of two nodes or more whose
// every point is a number, posts only when it has a post model, never
// more capsules than its length asks for, and its collision byte follows
// Enable and Disable.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzPropSections.h"
#include "engine/core/QEIni.h"
#include "framework/PropFlags.h"
#include "game/hero/HeroNeighbours.h"
#include "game/traversal/GrindRail.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

bool Finite(const QEVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ReadGrindRail(QEIni* ini, QEIniLine* section) {
    GrindRail::InstallHeroEntries();
    GrindRailDescriptor* d = new GrindRailDescriptor();
    d->Init();
    d->ParseGMSection(ini, section);
    d->CreateGeometry();
    d->LoadDone();
    Check(GrindRailDescriptor::pFirstDesc == d);
    GrindRail* rail = new GrindRail();
    rail->pDescriptor = d;
    rail->Init();
    for (QEIniLine* l = ini->GetSubLine(section); l; l = ini->GetNextLine(l)) {
        rail->LoadLine(l);
    }
    rail->CreateGeometry();
    rail->LoadDone();
    rail->Resolve();
    rail->Reset();
    const HeroGrindRailInfo* info = gHeroTraversal.GrindRailGetInfo(rail);
    Check((info != nullptr) == rail->HasSpline());
    if (info) {
        Check(info->pSpline->numNodes >= 2);
        for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
            Check(Finite(rail->spline.GetPosition(t)));
        }
    }
    Check(rail->pPostModel || rail->postPositions.count == 0);
    Check(rail->numCapsules <= GrindRail::CapsuleCount(rail->spline.totalLength));
    rail->Draw();
    rail->SimpleMessage(PROPFLAG_MSG_DISABLE);
    Check(!rail->IsCollisionEnabled());
    rail->SimpleMessage(PROPFLAG_MSG_ENABLE);
    Check(rail->IsCollisionEnabled());
    gHeroTraversal.GrindRailSetCollision(rail, false);
    Check(!rail->IsCollisionEnabled());
    rail->Deinit();
    delete rail;
    d->Deinit();
    Check(GrindRailDescriptor::pFirstDesc == nullptr);
    delete d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_ReadPropSections(data, size, "props.ini", 8, ReadGrindRail);
}
