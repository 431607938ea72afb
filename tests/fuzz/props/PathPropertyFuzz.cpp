// Fuzzes the path properties and their followers: any ini (text when the
// first byte is '#', else a compiled image) is read as placements of one
// property-prop descriptor with two polyline paths, a spline path and a
// follower on each. Every section's block is one placement, and so are the
// lines outside any section; each prop is loaded, resolved, run for frames
// long and short with every follower command in between, and torn down.
// The ini is freed before the props run, as a chunk's image is.
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXPropEx.h"

namespace {

class FuzzPropEx : public PXPropEx {};
typedef PXPropExCreationRow<PXPropExDescriptor, FuzzPropEx> FuzzRow;

const int kMaxProps = 16;

const char kDescriptor[] = "#[prop_walker]\n"
                           "*PXPath = route\n"
                           "*PXPath = back\n"
                           "*PXSplinePath = curve\n"
                           "*PXPathFollower = walk {\n  path = route\n}\n"
                           "*PXPathFollower = glide {\n  path = curve\n}\n"
                           "*PXPathFollower = spare {\n  path = back\n}\n";

PXPropExDescriptor* MakeDescriptor() {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage((const uint8_t*)kDescriptor, strlen(kDescriptor), "walker.ini", &image)) {
        __builtin_trap(); // the fixed descriptor must compile
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("walker", aligned.data(), (int)image.size(), QEIni::FLAG_NO_MASKS, nullptr)) {
        __builtin_trap();
    }
    PXPropExDescriptor* d = (PXPropExDescriptor*)FuzzRow::CreateDescriptor();
    d->Init();
    d->ParseGMSection(&ini, ini.GetFirstLine());
    d->CreateGeometry();
    d->LoadDone();
    ini.Deinit();
    return d;
}

FuzzPropEx* Place(PXPropExDescriptor* d, QEIni* ini, QEIniLine* first, bool bTopLevel) {
    FuzzPropEx* p = (FuzzPropEx*)FuzzRow::CreateProp(d);
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* l = first; l; l = ini->GetNextLine(l)) {
        if (bTopLevel && l->GetSectionName()) {
            continue;
        }
        if (l->GetFieldName()) {
            p->LoadLine(l);
        }
    }
    p->CreateGeometry();
    p->LoadDone();
    p->OnPropSwapIn();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "fuzz.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("fuzz", aligned.data(), (int)image.size(), QEIni::FLAG_NO_MASKS, nullptr)) {
        return 0;
    }
    PXPropModuleInfo info = {512, nullptr, nullptr, 1, 1};
    PXProp_InitModule(&info);
    PXPropExDescriptor* d = MakeDescriptor();

    std::vector<FuzzPropEx*> props;
    props.push_back(Place(d, &ini, ini.GetFirstLine(), true));
    for (QEIniLine* l = ini.GetFirstLine(); l && (int)props.size() < kMaxProps; l = ini.GetNextLine(l)) {
        if (l->GetSectionName()) {
            props.push_back(Place(d, &ini, ini.GetSubLine(l), false));
        }
    }
    ini.Deinit();

    for (FuzzPropEx* p : props) {
        p->Resolve();
    }
    const float steps[] = {1.0f / 60.0f, 0.25f, 4.0f / 60.0f};
    for (int frame = 0; frame < 24; frame++) {
        gUpdateTimeDelta = steps[frame % 3];
        for (FuzzPropEx* p : props) {
            p->Update();
            if (frame % 4 == 3) {
                // Every command, the unknown 0 and 5 included, on every follower.
                PropertyContextHelper context(p);
                for (PXProperty* q = d->propertySet.first; q; q = q->next) {
                    if (property_cast<PXPathFollowerProperty*>(q)) {
                        q->Command((frame / 4) % 6);
                    }
                }
            }
        }
    }
    for (FuzzPropEx* p : props) {
        p->OnPropSwapOut();
        p->Deinit();
        ::operator delete(p);
    }
    d->Deinit();
    ::operator delete(d);
    gUpdateTimeDelta = 1.0f / 60.0f;
    return 0;
}
