// Fuzzes the trigger-block readers: any bytes as a .bni image are refused by
// the ini loader or read line by line into each of the trigger shapes (the
// sphere, box and waypoint blocks, the "Trigger" blocks of combinations and
// sets of planes), which are then updated against a moving hero and taken
// down. Inputs whose first byte is '#' are compiled as ini text first.
// Whatever is read, a shape never reports entering and leaving at once, a
// disabled one reports nothing, and the counts it read hold together.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/TriggerObject.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

void Run(TriggerObject* t, QEIni* ini, const char* block, HeroDouble* hero) {
    t->Init();
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        t->LoadLine(block, line);
    }
    bool ok = t->LoadDone();
    Check(ok == !t->LoadFailed());
    const float path[] = {0.0f, 1.0f, 5.0f, -3.0f, 100.0f, 0.5f};
    for (float z : path) {
        hero->matrix.SetTranslation({z * 0.5f, z * 0.25f, z, 0.0f});
        u32 f = t->Update();
        Check(!((f & TriggerObject::FLAG_ENTERED) && (f & TriggerObject::FLAG_LEFT)));
        Check(t->IsEnabled() || f == 0);
        t->CheckPos({z, z, z, 0.0f});
    }
    t->Reset();
    t->Deinit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image;
    if (!Fuzz_IniImage(data, size, "trigger.ini", &image)) {
        return 0;
    }
    std::vector<uint32_t> aligned = Fuzz_Aligned(image);
    QEIni ini;
    if (!ini.InitFromImage("trigger.ini", aligned.data(), (int)image.size(), 0, nullptr)) {
        return 0;
    }
    static HeroDouble hero;
    hero.matrix.SetIdentity();
    gb.pHeroInterface = &hero;

    TriggerSphereObject sphere;
    Run(&sphere, &ini, "sphere", &hero);
    TriggerBoxObject box;
    Run(&box, &ini, "box", &hero);
    TriggerPolyObject poly;
    Run(&poly, &ini, "waypoints", &hero);
    TriggerComboObject combo;
    Run(&combo, &ini, "Trigger", &hero);
    TriggerPlanesObject planes;
    Run(&planes, &ini, "Trigger", &hero);

    // The polygon's corners once more, kept for the count check.
    poly.Init();
    for (QEIniLine* line = ini.GetFirstLine(); line; line = ini.GetNextLine(line)) {
        poly.LoadLine("waypoints", line);
    }
    poly.LoadDone();
    Check(poly.cornerCount >= 0 && (poly.cornerCount == 0 || poly.pCorners));
    Check(poly.cornerCount == 0 || poly.minY <= poly.maxY);
    poly.Deinit();

    gb.pHeroInterface = nullptr;
    ini.Deinit();
    return 0;
}
