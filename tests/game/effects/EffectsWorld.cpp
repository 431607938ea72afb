/*
 * Builds the small world that effect tests run in: models and animations made from text or boxes,
 * the particle and shatter modules, a fixed time step and a fixed random seed. A test either asks
 * for a bare particle descriptor or starts a scene from descriptor text, loads chunks into it and
 * looks props up by their descriptor's name. The scene has to be started before a chunk is loaded,
 * because the table of creators reaches it only then and tear-down dismantles it only if it was
 * started.
 */
#include "game/effects/EffectsWorld.h"

#include <fstream>
#include <sstream>

#include "engine/core/QEHeap.h"
#include "tools/anm/AnmWriter.h"
#include "engine/core/math/QERand.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/particles/FireParticles.h"
#include "game/effects/particles/FootParticles.h"
#include "game/effects/trails/LaserMarks.h"
#include "game/effects/trails/MeleeTrails.h"
#include "game/effects/impacts/HeatWave.h"
#include "game/effects/particles/LeafEffect.h"
#include "game/effects/impacts/SatelliteStrike.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/effects/base/SpawnEffects.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/effects/hits/DeathGhost.h"
#include "game/effects/hits/HitFX.h"
#include "game/effects/hits/SootSpawner.h"
#include "framework/particles/PXParticleSystem.h"
#include "game/flow/level/PropCreation.h"

namespace {

// The number of names sets the number of slot lists, which is what lets the loop index the
// sub-objects by the same position. Every box shares the one texture.
MdlModel Boxes(const std::vector<std::string>& names) {
    std::vector<std::vector<int>> slots(names.size(), std::vector<int>{0});
    MdlModel m = BoxModel({"effect_white"}, slots);
    for (size_t i = 0; i < names.size(); i++) {
        m.subObjects[i].name = names[i];
    }
    return m;
}

// Ties each class name in a scene's text to the functions that create its descriptor and its prop.
// The table is handed over without a count, so the null row has to stay last; a class that a
// test's text uses needs a row above it.
QEPropCreationTable gRows[] = {
    {"CLS_GenericPS", DescriptorCreatorHelper<GenericPSDescriptor>::Create, PropCreatorHelper<GenericPS>::Create},
    {"CLS_SparkPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<SparkPS>::Create},
    {"CLS_FlamePSC", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<FlamePSC>::Create},
    {"CLS_WaterSplash", DescriptorCreatorHelper<WaterSplashDescriptor>::Create,
     PropCreatorHelper<WaterSplash>::Create},
    {"CLS_WoodChunks", DescriptorCreatorHelper<WoodChunksDescriptor>::Create, PropCreatorHelper<WoodChunks>::Create},
    {"CLS_LeafEffect", DescriptorCreatorHelper<QEPropDescriptor>::Create, PropCreatorHelper<LeafEffect>::Create},
    {"CLS_Recorder", DescriptorCreatorHelper<QEPropDescriptor>::Create, PropCreatorHelper<RecorderProp>::Create},
    {"CLS_Explosion", DescriptorCreatorHelper<ExplosionDescriptor>::Create, PropCreatorHelper<Explosion>::Create},
    {"CLS_ShockWave", DescriptorCreatorHelper<PXPropDescriptor>::Create, PropCreatorHelper<ShockWave>::Create},
    {"CLS_HeatWave", DescriptorCreatorHelper<HeatWaveDescriptor>::Create, PropCreatorHelper<HeatWave>::Create},
    {"CLS_SatelliteStrike", ExDescriptorCreatorHelper<SatelliteStrike, SatelliteStrikeDescriptor>::Create,
     ExPropCreatorHelper<SatelliteStrike, SatelliteStrikeDescriptor>::Create},
    {"CLS_SpawnEffectBox", DescriptorCreatorHelper<SpawnEffectBoxDescriptor>::Create,
     PropCreatorHelper<SpawnEffectBox>::Create},
    {"CLS_SpawnSquibEffect", DescriptorCreatorHelper<SpawnSquibEffectDescriptor>::Create,
     PropCreatorHelper<SpawnSquibEffect>::Create},
    {"CLS_FootParticleSystem", DescriptorCreatorHelper<FootParticleSystemDescriptor>::Create,
     PropCreatorHelper<FootParticleSystem>::Create},
    {"CLS_FootDustPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<FootDustPS>::Create},
    {"CLS_FootMudPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<FootMudPS>::Create},
    {"CLS_OUPLaserMarkList", DescriptorCreatorHelper<OUPLaserMarkListDescriptor>::Create,
     PropCreatorHelper<OUPLaserMarkList>::Create},
    {"CLS_MeleeTrails", ExDescriptorCreatorHelper<MeleeTrails, MeleeTrailsDescriptor>::Create,
     ExPropCreatorHelper<MeleeTrails, MeleeTrailsDescriptor>::Create},
    {"CLS_PXEnvParticleSystem", DescriptorCreatorHelper<PXEnvParticleSystemDescriptor>::Create,
     PropCreatorHelper<PXEnvParticleSystem>::Create},
    {"CLS_PXRecorder", DescriptorCreatorHelper<PXPropDescriptor>::Create, PropCreatorHelper<PXRecorderProp>::Create},
    {"CLS_HitFX", DescriptorCreatorHelper<HitFXDescriptor>::Create, PropCreatorHelper<HitFX>::Create},
    {"CLS_DeathGhost", ExDescriptorCreatorHelper<DeathGhost, DeathGhostDescriptor>::Create,
     ExPropCreatorHelper<DeathGhost, DeathGhostDescriptor>::Create},
    {"CLS_SootSpawner", DescriptorCreatorHelper<QEPropDescriptor>::Create, PropCreatorHelper<SootSpawner>::Create},
    {nullptr, nullptr, nullptr},
};

} // namespace

void EffectsWorld::SetUp() {
    MdlModel disc = Boxes({"disc"});
    // The model gets a single node and its one sub-object is bound to node 0, so that the
    // animation's one node has something to move.
    disc.nodeOrigins = {{0, 0, 0, 0}};
    disc.subObjects[0].node = 0;
    AddModel("P0122_splash", disc);
    // Its animation: one node spreading from half to two and a half wide.
    std::vector<AnmNode> nodes;
    std::string error;
    // The last three numbers of a key are the scale: the width goes from 0.5 to 2.5 while the
    // height drops from 1 to 0.1, so the disc flattens as it spreads.
    EXPECT_TRUE(Anm_Parse("node root - 0 0 0\nkey 0 0 0 0 0 1 0 0 0.5 1 0.5\nkey 40 0 0 0 0 1 0 0 2.5 0.1 2.5\n",
                          &nodes, &error))
        << error;
    std::vector<uint8_t> anm, ang;
    EXPECT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
    AddFile("P0122_splash.anm", anm);
    AddFile("P0122_splash.ang", ang);
    AddModel("P0279_LeafParticle2", Boxes({"leaf"}));
    AddImpactModels();
    AddModel("p0394_ArchySong", Boxes({"m_Song1", "m_Song2"}));
    AddModel("WoodCrate", Boxes({"f_a", "f_b", "f_c"}));
    MdlModel owner = Boxes({"body"});
    // The two points differ in axis, sign and radius, so a test can tell from the numbers which
    // one an effect used.
    MdlRefPoint a, b;
    a.name = "r_exhaust";
    a.origin[1] = 30;
    a.radius = 12;
    b.name = "r_wing";
    b.origin[0] = -40;
    b.radius = 6;
    owner.refPoints = {a, b};
    AddModel("Owner", owner);
    // Every model and file above is registered before the base world is set up, and the effect
    // modules start only after it.
    ColObjWorld::SetUp();
    QEParticleSystem_InitModule(4800);
    PXShatter_Init();
    // The time step is a global that outlives the test, so the old value is kept for tear-down to
    // put back. Zero game time and the fixed seed make each run start alike.
    savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = kDt;
    gb.gameTime = 0.0f;
    QERand_SetSeed(0x1234);
}

// Takes things down in the reverse order of their making: the particle systems and the scene go
// while the modules are still up, and the base world goes last.
void EffectsWorld::TearDown() {
    for (auto& s : systems) {
        s->Deinit();
    }
    systems.clear();
    if (bSceneUp) {
        // Props go before descriptors, since each prop may still point at its descriptor.
        for (QEProp* p : scene.props) {
            p->Deinit();
            p->~QEProp(); // in the main heap, released with it
        }
        for (QEPropDescriptor* d : scene.descriptors) {
            d->Deinit();
        }
        scene.Deinit();
        QESceneManager::PropResolver_Deinit();
    }
    PXShatter_Deinit();
    QEParticleSystem_DeinitModule();
    gUpdateTimeDelta = savedDt;
    gb.gameTime = 0.0f;
    ColObjWorld::TearDown();
}

void EffectsWorld::AddImpactModels() {
    for (const char* name :
         {"P0269_Explosion", "P0177_ExploRing", "P0270_ExploTend", "P0191_Warp", "P0182_Dustwave", "SatelliteBeam"}) {
        // These models are read from the source tree when the test runs. A file that can't be
        // opened leaves the text empty, and the parser is then given an empty string.
        std::ifstream in(std::string(QE_DATA_SOURCE_DIR) + "/models/" + name + ".txt");
        std::stringstream text;
        text << in.rdbuf();
        MdlModel m;
        std::string error;
        EXPECT_TRUE(Mdl_ParseSource(text.str(), name, &m, &error)) << error;
        AddModel(name, m);
    }
    std::ifstream in(std::string(QE_DATA_SOURCE_DIR) + "/anims/P0182_Dustwave.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<AnmNode> nodes;
    std::string error;
    EXPECT_TRUE(Anm_Parse(text.str(), &nodes, &error)) << error;
    std::vector<uint8_t> anm, ang;
    EXPECT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
    AddFile("P0182_Dustwave.anm", anm);
    AddFile("P0182_Dustwave.ang", ang);
}

// The fixture keeps ownership and hands out a plain pointer, which stays good when the list grows
// because the list holds pointers. The reciprocal must match the count, so 4 sub-textures store
// 0.25; zero would store infinity.
QEBaseParticleSystemDescriptor* EffectsWorld::Descriptor(int subTextures) {
    descriptors.emplace_back(new QEBaseParticleSystemDescriptor());
    QEBaseParticleSystemDescriptor* d = descriptors.back().get();
    d->Init();
    d->numSubTextures = subTextures;
    d->recipNumSubTextures = 1.0f / (float)subTextures;
    return d;
}

// The parsed text is kept in a member because the scene is given a pointer into it. A second call
// would free the first text.
void EffectsWorld::StartScene(const std::string& text) {
    descriptorIni = std::make_unique<CompiledIni>();
    descriptorIni->Load(text);
    scene.StartOnRows(&descriptorIni->ini, gRows);
    bSceneUp = true;
}

void EffectsWorld::LoadChunk(const std::string& text) {
    // Each chunk's text is allocated on its own, so the address given to the scene doesn't move
    // when later chunks are added.
    chunks.push_back(std::make_unique<CompiledIni>());
    chunks.back()->Load(text);
    scene.LoadWholeChunk(&chunks.back()->ini);
}

QEProp* EffectsWorld::SceneProp(const char* name, int index) {
    for (QEProp* p : scene.props) {
        // The index counts down only on a name match, as the tests before it cut the expression
        // short. With props A, B, A, asking for A at index 1 passes the first A, skips B and
        // returns the third prop; index 2 gives null. Case is ignored.
        if (p->pDescriptor && !Str_CompareIgnoreCase(p->pDescriptor->name, name) && index-- == 0) {
            return p;
        }
    }
    return nullptr;
}
