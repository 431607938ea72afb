// Fuzzes the boomerang wheel's set-up from the hero's list of boomerang
// names: the first byte is the count (signed, so also 0 and below), the
// rest names separated by zero bytes, handed over as a list of exactly
// that many (an empty piece a null name). Names starting with 'k' find a
// descriptor without a model. The wheel must hold 0 to 9 nodes placed on
// the ellipse, open only with nodes, choose nothing without models, and
// give every stick direction a sector among its nodes. The pad is not
// read: the frame's reading is the wheel tests'.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/System_GC.h"
#include "framework/ui/UIElements.h"
#include "game/hud/BoomerangWheel.h"
#include "game/hud/Hud.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

QEPropDescriptor gKind;

QEPropDescriptor* Find(const char* name) { return name && name[0] == 'k' ? &gKind : nullptr; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Fuzz_StartDisc({}, nullptr);
        Hud_RegisterTypes();
        gKind.Init();
        gKind.pModel = nullptr;
        BoomerangSelectScreen::findDescriptor = Find;
        gUpdateTimeDelta = 1.0f / 60.0f;
        bStarted = true;
    }
    if (size == 0) {
        return 0;
    }
    const int count = (int)(int8_t)data[0];
    std::vector<std::string> pieces(1);
    for (size_t i = 1; i < size; i++) {
        if (data[i] == 0) {
            pieces.emplace_back();
        } else {
            pieces.back() += (char)data[i];
        }
    }
    std::vector<const char*> names;
    for (int i = 0; i < count; i++) {
        const std::string& p = pieces[(size_t)i % pieces.size()];
        names.push_back(p.empty() ? nullptr : p.c_str());
    }
    UIObject_MenuStringsInit(16 * 1024);
    BoomerangSelectScreen* wheel = (BoomerangSelectScreen*)BoomerangSelectScreen::descriptor.CreateInstance();
    wheel->Resolve(names.empty() ? nullptr : names.data(), count);
    Check(wheel->nodeCount >= 0 && wheel->nodeCount <= BoomerangSelectScreen::MAX_NODES);
    Check(wheel->nodeCount == (count - 1 < 0 ? 0 : count - 1 > 9 ? 9 : count - 1));
    for (int i = 0; i < wheel->nodeCount; i++) {
        const QEVector3& p = wheel->nodes[i].position;
        Check(std::isfinite(p.x) && std::isfinite(p.y));
        Check(fabsf(p.x * p.x / 40000.0f + p.y * p.y / 19600.0f - 1.0f) < 1e-3f);
        Check(wheel->nodes[i].model == nullptr);
    }
    wheel->Display();
    Check(wheel->selected == -1);
    for (int step = 0; step < 16; step++) {
        const float a = (float)step * 0.3926991f;
        const int sector = wheel->SectorOf(sinf(a), cosf(a));
        Check(wheel->nodeCount == 0 ? sector == -1 : sector >= 0 && sector < wheel->nodeCount);
    }
    wheel->FreeResources();
    wheel->Destroy();
    UIObject_MenuStringsDeinit();
    return 0;
}
