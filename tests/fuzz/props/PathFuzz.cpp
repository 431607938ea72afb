// Fuzzes path segment placement: any ini (text when the first byte is '#',
// else a compiled image) is read as a chunk reads it, each run of field
// lines in a section's block being one segment prop (a spline path when the
// section's name holds "spline", and made to loop when it holds "loop"),
// top-level field lines one plain segment. Every segment joins the path
// network of its type, iterators walk and search it, positions are sampled,
// and everything is torn down again: no read or write may leave the
// segments' points, the single-line buffer or the rings.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "framework/PXPath.h"

extern uintptr_t gSink;
uintptr_t gSink;

namespace {

struct Loaded {
    PXPathSegmentProp* plain = nullptr;
    PXSplinePathSegmentProp* spline = nullptr;
    PXPathSegment* Segment() const { return plain ? &plain->segment : &spline->segment; }
};

bool NameHas(const char* name, const char* part) {
    std::string s = name ? name : "";
    for (char& c : s) {
        c = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return s.find(part) != std::string::npos;
}

// The lines from first on, one prop per run of field lines.
void LoadProps(QEIni* ini, QEIniLine* first, bool bSpline, bool bLoop, std::vector<Loaded>* out) {
    QEProp* current = nullptr;
    auto finish = [&]() {
        if (current) {
            current->LoadDone();
        }
        current = nullptr;
    };
    int budget = 4096;
    for (QEIniLine* l = first; l && budget-- > 0; l = ini->GetNextLine(l)) {
        if (!l->GetFieldName()) {
            finish();
            continue;
        }
        if (!current) {
            Loaded made;
            if (bSpline) {
                made.spline = QE_NEW PXSplinePathSegmentProp;
                made.spline->segment.bMakeLoop = bLoop;
                current = made.spline;
            } else {
                made.plain = QE_NEW PXPathSegmentProp;
                current = made.plain;
            }
            current->pDescriptor = nullptr;
            current->Init();
            out->push_back(made);
        }
        current->LoadLine(l);
    }
    finish();
}

void Walk(PXPathSegment* s) {
    QEVector3 out = {0, 0, 0, 0};
    for (float f = -0.5f; f <= 1.5f; f += 0.25f) {
        s->GetPositionAlongPath(f, out);
        gSink += (uintptr_t)(out.x != 0.0f);
    }
    for (int i = 0; i < s->GetNumPoints(); i++) {
        gSink += (uintptr_t)(s->GetPointTangent(i).y != 0.0f) + (uintptr_t)(s->GetPointXZTangent(i).x != 0.0f);
    }
    if (s->GetNumPoints() < 1) {
        return;
    }
    gSink += (uintptr_t)s->GetNearestPoint(out);
    for (int flags = 0; flags < 16; flags++) {
        PXPathIterator it;
        it.Init();
        it.bBiDirectional = flags & 1;
        it.bBounce = flags & 2;
        it.bLoop = flags & 4;
        it.bReversed = flags & 8;
        it.SetTo(s, flags & 8 ? s->GetNumPoints() - 1 : 0);
        for (int step = 0; step < 64; step++) {
            gSink += (uintptr_t)it.HasNext() + (uintptr_t)it.HasPrevious() + (uintptr_t)it.IsNode();
            gSink += (uintptr_t)it.GetNextPoint() + (uintptr_t)it.GetPreviousPoint();
            gSink += (uintptr_t)it.IsPastPoint(out) + (uintptr_t)it.IsPastPointXZ(out);
            if (!(step & 1 ? it.Previous() : it.Next()) && !it.Next()) {
                break;
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "fuzz.lv3", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("fuzz", aligned.data(), (int)image.size(), QEIni::FLAG_NO_MASKS, nullptr)) {
        return 0;
    }
    QERand_SetSeed((int)size);
    PXPathManager::Init(29);
    std::vector<Loaded> loaded;
    int sections = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && sections < 64; l = ini.GetNextLine(l), sections++) {
        if (QEIniLine* sub = ini.GetSubLine(l)) {
            const char* name = l->GetSectionName() ? l->GetSectionName() : l->GetFieldName();
            LoadProps(&ini, sub, NameHas(name, "spline"), NameHas(name, "loop"), &loaded);
        } else if (l->GetFieldName()) {
            // Top-level field lines up to the next block make one segment.
            std::vector<Loaded> one;
            LoadProps(&ini, l, false, false, &one);
            loaded.insert(loaded.end(), one.begin(), one.end());
            break;
        }
    }
    for (const Loaded& s : loaded) {
        Walk(s.Segment());
        if (s.spline && s.spline->segment.spline.numNodes > 0) {
            for (float f = 0.0f; f <= 1.0f; f += 0.125f) {
                gSink += (uintptr_t)(s.spline->segment.GetPosition(f).x != 0.0f);
                gSink += (uintptr_t)(s.spline->segment.GetVelocity(f).z != 0.0f);
            }
        }
    }
    // Searches between every pair of the first segments of each type.
    for (int type = 0; type < 29; type++) {
        int pairs = 0;
        for (PXPathSegment* a = PXPathManager::GetPathList(type); a && pairs < 16; a = a->pNext) {
            for (PXPathSegment* b = PXPathManager::GetPathList(type); b && pairs < 16; b = b->pNext, pairs++) {
                PXPathFindingIterator f;
                f.Init();
                f.bBiDirectional = pairs & 1;
                f.SetTo(a, 0);
                PXPathIterator target;
                target.Init();
                target.SetTo(b, b->GetNumPoints() - 1);
                if (f.SetTarget(target)) {
                    for (int i = 0; i < 256 && !f.IsTarget(); i++) {
                        f.NextToTarget();
                    }
                }
                gSink += (uintptr_t)f.IsTarget();
            }
        }
        PXPathIterator near = PXPathManager::NearestPoint(type, {1, 2, 3, 0});
        gSink += (uintptr_t)near.GetCurrentSegment() + (uintptr_t)PXPathManager::NearestNode(type, {0, 0, 0, 0}).index;
    }
    for (const Loaded& s : loaded) {
        if (s.plain) {
            s.plain->Deinit();
            ::operator delete(s.plain);
        } else {
            s.spline->Deinit();
            ::operator delete(s.spline);
        }
    }
    PXPathManager::Deinit();
    ini.Deinit();
    return 0;
}
