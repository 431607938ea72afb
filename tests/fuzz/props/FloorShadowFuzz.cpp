// Fuzzes the descriptor and placement lines of drop shadows and of the
// pre-calculated floor: any ini (text when the first byte is '#', else a
// compiled image) is read section by section; a section whose name holds
// "shadow" is a drop-shadow descriptor whose sub-line blocks are shadow
// props, any other section a floor descriptor whose blocks are floor boxes
// (their pos, rot and scale lines give the box, gridLength its spacing).
// Shadows are queued past their list and emptied; floors are sized,
// resolved over an empty world, and looked up over their zeroed samples at
// points in, on and outside the box, NaN included. Nothing may allocate
// without bound, read outside the arrays or divide by a zero spacing.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/collision/QECollision.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "framework/PXDropShadow.h"
#include "framework/physics/PXPreCalcCollision.h"

extern uintptr_t gSink;
uintptr_t gSink;

namespace {

bool NameHas(const char* name, const char* part) {
    std::string s = name ? name : "";
    for (char& c : s) {
        c = (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return s.find(part) != std::string::npos;
}

void Shadows(QEIni* ini, QEIniLine* section, QEIniLine* sub) {
    PXDropShadowDescriptor desc;
    desc.name = nullptr;
    desc.Init();
    int budget = 256;
    QEIniLine* l = sub;
    for (; l && l->GetFieldName() && budget-- > 0; l = ini->GetNextLine(l)) {
        desc.LoadLine(l);
    }
    // Each following run of field lines places one shadow prop.
    for (int props = 0; props < 4 && l && budget > 0; props++) {
        PXDropShadow shadow;
        shadow.pDescriptor = &desc;
        shadow.Init();
        for (l = ini->GetNextLine(l); l && l->GetFieldName() && budget-- > 0; l = ini->GetNextLine(l)) {
            shadow.LoadLine(l);
        }
        shadow.LoadDone();
        for (int i = 0; i < desc.listSize + 2 && i < 5000; i++) {
            const float y = (float)(i % 5) * 0.1f + 0.7f;
            shadow.Add(QEVector((float)i, 0, 0), QEVector(0, y, std::sqrt(1.0f - y * y)), 1.0f, 0.5f);
        }
        shadow.AddCastDown(QEVector(0, 5, 0), 1.0f, 1.0f, 10.0f);
        gSink += (uintptr_t)shadow.GetQueuedCount();
        shadow.Reset();
        gSink += (uintptr_t)shadow.GetQueuedCount();
        shadow.Deinit();
    }
    desc.Deinit();
}

void Floors(QEIni* ini, QEIniLine* sub) {
    PXPreCalcCollisionDescriptor desc;
    desc.Init();
    int budget = 256;
    QEIniLine* l = sub;
    for (; l && l->GetFieldName() && budget-- > 0; l = ini->GetNextLine(l)) {
        desc.LoadLine(l);
    }
    for (int boxes = 0; boxes < 4 && l && budget > 0; boxes++) {
        PXPreCalcCollision floor;
        floor.Init(&desc);
        QEPropLoadInfo place;
        place.Init();
        for (l = ini->GetNextLine(l); l && l->GetFieldName() && budget-- > 0; l = ini->GetNextLine(l)) {
            if (!floor.LoadLine(l)) {
                place.LoadLine(l);
            }
        }
        place.LoadDone();
        Matrix worldToBox;
        worldToBox.Inverse(&place.matrix);
        QEVector3 size = place.scale;
        floor.LoadDone(&place.matrix, &worldToBox, &size);
        floor.Resolve(); // no floor in this world: not sampled
        floor.Update();
        floor.calculated = true; // look up the zeroed samples
        const float nan = std::nanf("");
        const QEVector3 points[] = {place.pos,          place.pos + size,  place.pos - size * 0.5f,
                                    QEVector(1e30f, -1e30f, 1e30f), QEVector(nan, 0, 0), QEVector(0, 0, nan)};
        for (const QEVector3& p : points) {
            PXPreCalcResult r;
            gSink += (uintptr_t)floor.GetGroundDetails(p, 15, &r) + (uintptr_t)r.material;
            gSink += (uintptr_t)(floor.GetFloor(p, false) > 0.0f) + (uintptr_t)floor.IsWithin(p);
        }
        floor.Deinit();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        QECollision_InitModule();
        bStarted = true;
    }
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "fuzz.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("fuzz", aligned.data(), (int)image.size(), QEIni::FLAG_NO_MASKS, nullptr)) {
        return 0;
    }
    QECollision_Init();
    int sections = 0;
    for (QEIniLine* l = ini.GetFirstLine(); l && sections < 32; l = ini.GetNextLine(l), sections++) {
        QEIniLine* sub = ini.GetSubLine(l);
        if (!sub) {
            continue;
        }
        const char* name = l->GetSectionName() ? l->GetSectionName() : l->GetFieldName();
        if (NameHas(name, "shadow")) {
            Shadows(&ini, l, sub);
        } else {
            Floors(&ini, sub);
        }
    }
    QECollision_Deinit();
    ini.Deinit();
    return 0;
}
