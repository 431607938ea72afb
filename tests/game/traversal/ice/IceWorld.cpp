/*
 * Builds what the ice tests run in: box models made in code, a creation table tying class aliases
 * to factories, and section text defining the prop types. SetUp registers the models, brings up
 * the particle and shatter modules and swaps in a fixed time step, seed and hero double; TearDown
 * undoes this after stopping the scene. No scene exists until a test calls StartScene, which joins
 * the section text to the table, so that call must precede any chunk load or type lookup. Frames
 * then advances props and InUse counts the live ones.
 */
#include "IceWorld.h"

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PXDropShadow.h"
#include "framework/physics/PXShatter.h"
#include "framework/physics/PXShatter2.h"
#include "game/effects/impacts/HeatWave.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/breakables/Shatterable.h"
#include "game/traversal/ice/HotRock.h"
#include "game/traversal/ice/IceBridge.h"
#include "game/traversal/ice/IceCrystal.h"
#include "game/traversal/ice/IceWall.h"
#include "game/traversal/ice/Iceberg.h"

namespace {

const uint8_t kWhite[4] = {255, 255, 255, 255};

// A box w x h x d standing on its origin as sub-object "body", with n
// "f_" fragments (small boxes on top) for the shatter.
MdlModel Box(float w, float h, float d, int fragments) {
    MdlModel m;
    m.materials = {"effect_white"};
    MdlSubObject s;
    s.name = "body";
    MdlPart p;
    // The centre is lifted by half the height so that the base lies at y = 0: a box 60 high is
    // centred at y = 30 and spans 0 to 60.
    const float size[3] = {w, h, d}, at[3] = {0, 0.5f * h, 0};
    Mdl_AddBox(&p, size, at, kWhite);
    s.parts = {p};
    m.subObjects.push_back(s);
    for (int i = 0; i < fragments; i++) {
        MdlSubObject f;
        f.name = "f_piece" + std::to_string(i);
        MdlPart q;
        // The offset is centred for two fragments: i = 0 and 1 give x = -0.15w and 0.15w, so
        // pieces 0.3w wide meet at x = 0. Vertically each spans 0.65h to 0.95h.
        const float small[3] = {0.3f * w, 0.3f * h, 0.3f * d}, top[3] = {(i - 0.5f) * 0.3f * w, 0.8f * h, 0};
        Mdl_AddBox(&q, small, top, kWhite);
        f.parts = {q};
        m.subObjects.push_back(f);
    }
    return m;
}

// The first column is what a section's alias must spell. StartScene passes no row count, so the
// null row has to stay last.
QEPropCreationTable gRows[] = {
    {"CLS_IceCrystal", DescriptorCreatorHelper<IceCrystalDescriptor>::Create, PropCreatorHelper<IceCrystal>::Create},
    {"CLS_HotRock", ExDescriptorCreatorHelper<HotRock, HotRockDescriptor>::Create,
     ExPropCreatorHelper<HotRock, HotRockDescriptor>::Create},
    {"CLS_RockCrystal", DescriptorCreatorHelper<RockCrystalDescriptor>::Create, PropCreatorHelper<RockCrystal>::Create},
    {"CLS_Iceberg", DescriptorCreatorHelper<IcebergDescriptor>::Create, PropCreatorHelper<Iceberg>::Create},
    {"CLS_IceBomb", ExDescriptorCreatorHelper<IceBomb, IceBombDescriptor>::Create,
     ExPropCreatorHelper<IceBomb, IceBombDescriptor>::Create},
    {"CLS_IceWall", ExDescriptorCreatorHelper<IceWall, IceWallDescriptor>::Create,
     ExPropCreatorHelper<IceWall, IceWallDescriptor>::Create},
    {"CLS_IceBridge", ExDescriptorCreatorHelper<IceBridge, IceBridgeDescriptor>::Create,
     ExPropCreatorHelper<IceBridge, IceBridgeDescriptor>::Create},
    {"CLS_Shatterable", ExDescriptorCreatorHelper<Shatterable, ShatterableDescriptor>::Create,
     ExPropCreatorHelper<Shatterable, ShatterableDescriptor>::Create},
    {"CLS_PXDropShadow", DescriptorCreatorHelper<PXDropShadowDescriptor>::Create, PropCreatorHelper<PXDropShadow>::Create},
    {"CLS_SteamPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create, PropCreatorHelper<SteamPS>::Create},
    {"CLS_MistPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create, PropCreatorHelper<MistPS>::Create},
    {"CLS_SnowFlakePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<SnowFlakePS>::Create},
    {"CLS_HeatWave", DescriptorCreatorHelper<HeatWaveDescriptor>::Create, PropCreatorHelper<HeatWave>::Create},
    {nullptr, nullptr, nullptr},
};

// Each section name is the type name that chunks and Type() use. Every Model here must match an
// AddModel name in SetUp, and the closing newline lets StartScene append further sections
// directly.
const char* const kSections = "[IceCrystal]\nalias = CLS_IceCrystal\nModel = IceCluster\n"
                              "[IceEffectDropShadow]\nalias = CLS_PXDropShadow\n"
                              "[ZuSnowFlakePS]\nalias = CLS_SnowFlakePS\n"
                              "[SteamPS]\nalias = CLS_SteamPS\n"
                              "[MistPS]\nalias = CLS_MistPS\n"
                              "[HeatWave]\nalias = CLS_HeatWave\n"
                              "[Iceberg]\nalias = CLS_Iceberg\nModel = Slab\n"
                              "[HotRock]\nalias = CLS_HotRock\nModel = Rock\n"
                              "[RockCrystal]\nalias = CLS_RockCrystal\nModel = Prop_0062_ice_03\n"
                              "[IceWall]\nalias = CLS_IceWall\nModel = Wall\n"
                              "[IceBomb]\nalias = CLS_IceBomb\nModel = Wall\n"
                              "[IceBridge]\nalias = CLS_IceBridge\nModel = BridgeSlab\n"
                              "[P0923_IceBlockR2]\nalias = CLS_Shatterable\nModel = Wall\n";

} // namespace

void IceWorld::SetUp() {
    AddModel("IceCluster", Box(40, 60, 40, 2));
    AddModel("Prop_0062_ice_03", Box(10, 30, 10, 2));
    AddModel("Rock", Box(120, 60, 120, 0));
    AddModel("Slab", Box(100, 10, 100, 0));
    AddModel("Wall", Box(200, 200, 20, 2));
    AddModel("BridgeSlab", Box(300, 10, 100, 2));
    ColObjWorld::SetUp();
    QEParticleSystem_InitModule(4800);
    PXShatter_Init();
    PXShatter2::InitModule();
    // Kept before the overwrite, since the step is a global that outlives this fixture.
    savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = kDt;
    gb.gameTime = 0.0f;
    // A fixed seed gives each test the same random draws on every run.
    QERand_SetSeed(0x1ce);
    gb.pHeroInterface = &hero;
}

// The scene stops first, while the modules its props use are still up, and the modules then close
// in the reverse of their starting order. The hero pointer is cleared because it points into this
// fixture, which is destroyed after the test.
void IceWorld::TearDown() {
    StopScene();
    gb.pHeroInterface = nullptr;
    PXShatter2::DeinitModule();
    PXShatter_Deinit();
    QEParticleSystem_DeinitModule();
    gUpdateTimeDelta = savedDt;
    gb.gameTime = 0.0f;
    ColObjWorld::TearDown();
}

void IceWorld::StartScene(const std::string& extra) { StartSceneOn(std::string(kSections) + extra, gRows); }

// The step equals the global one set in SetUp, so n frames are n / 60 s. Props that must share a
// timeline belong in one call, because two calls would move the level clock twice.
void IceWorld::Frames(const std::vector<QEProp*>& props, int n) { ShatterFrames(props, n, kDt); }

int IceWorld::InUse(QEPropDescriptor* d) {
    int n = 0;
    // Disabled instances remain on the type's list, so they are skipped rather than counted. A
    // null type counts as 0.
    for (QEProp* p = d ? d->pFirstInstance : nullptr; p; p = p->pNextInstance) {
        n += p->IsDisabled() ? 0 : 1;
    }
    return n;
}
