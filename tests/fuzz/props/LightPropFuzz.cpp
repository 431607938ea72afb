// Fuzzes the light-prop reader: any ini (text when the first byte is '#',
// else a compiled image) is read line by line as one placement of a
// directional light box and of a light region box, which are then loaded,
// collected as a chunk's lights, chosen for points in and around the box
// over a few frames and taken down. Whatever is read, a box lights only
// when its volume loaded, its range is never negative and fade weights stay
// within 0 to 1.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/lights/LightProps.h"
#include "game/flow/level/PropCreation.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

template <class P, class D> P* Place(QEPropDescriptor* d, QEIni* ini) {
    P* p = (P*)ExPropCreatorHelper<P, D>::Create(d);
    Check(p != nullptr);
    p->pDescriptor = d;
    p->Init();
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        p->LoadLine(line);
    }
    p->LoadDone();
    return p;
}

template <class P> void Free(P* p) {
    p->Deinit();
    p->~P();
    ::operator delete(p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "lights.ini", &aligned, &ini)) {
        return 0;
    }
    Fuzz_StartPropModule();
    GameLightManager::InitModule();
    gUpdateTimeDelta = 0.1f;

    typedef ExDescriptorCreatorHelper<DirectionalLightBox, DirectionalLightBoxDescriptor> BoxDescriptor;
    typedef ExDescriptorCreatorHelper<LightRegionBoxProp, PXPropExDescriptor> RegionDescriptor;
    QEPropDescriptor* boxes = BoxDescriptor::Create();
    QEPropDescriptor* regions = RegionDescriptor::Create();
    boxes->Init();
    boxes->LoadDone();
    regions->Init();
    regions->LoadDone();
    DirectionalLightBox* box = Place<DirectionalLightBox, DirectionalLightBoxDescriptor>(boxes, &ini);
    LightRegionBoxProp* region = Place<LightRegionBoxProp, PXPropExDescriptor>(regions, &ini);
    ini.Deinit();
    boxes->pFirstInstance = box;
    boxes->pNext = regions;
    regions->pFirstInstance = region;

    ChunkInfo chunk = {};
    chunk.msgPool.Init();
    chunk.msgPool.ReserveSpace(4096);
    Check(GameLightManager::AddLights(&chunk, boxes));
    const GameLightChunkData& set = GameLightManager::lights[0];
    const int expected = box->GetVolume() ? 1 : 0;
    Check(set.lightCount == expected);
    Check((set.pChunk != nullptr) == (expected == 1));
    if (expected) {
        Check(!(set.pLights[0].radius < 0.0f));
        Check(set.pLights[0].IsDirectional());
    }
    GameLightHint hint;
    hint.Init();
    const QEVector3 centre = box->box.GetAABB().GetCentre();
    const QEVector3 points[] = {centre, centre + QEVector3{0.5f, 0.0f, 0.0f, 0.0f}, QEVector3{}, centre * 2.0f};
    for (int frame = 0; frame < 4; frame++) {
        for (const QEVector3& p : points) {
            GameLightManager::SetLights(p, QEVector4{1.0f, 1.0f, 1.0f, 1.0f}, &hint);
            for (int e = 0; e < 2; e++) {
                Check(hint.weight[e] >= 0.0f && hint.weight[e] <= 1.0f);
            }
            if (region->GetVolume()) {
                region->GetVolume()->CheckPos(p);
            }
        }
    }
    GameLightManager::RemoveLights(&chunk);
    Check(GameLightManager::lights[0].pChunk == nullptr);

    Free(box);
    Free(region);
    boxes->Deinit();
    regions->Deinit();
    delete boxes;
    delete regions;
    chunk.msgPool.Deinit();
    GameLightManager::DeinitModule();
    return 0;
}
