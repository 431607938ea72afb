/*
 * Builds the world the breakable tests run in: box models made in code, a table that ties class
 * aliases to creators, and section text that names both. SetUp registers the models and starts the
 * modules the props draw on, StartScene then opens a scene over the table and text, and TearDown
 * ends the scene before it takes the modules down again. Between the two, tests drive props with
 * Frames and Punch and read the sound recorder through Played. The time step, game time and hero
 * pointer are globals, so TearDown puts them back or clears them for the next test.
 */
#include "BreakWorld.h"

#include <algorithm>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PXPath.h"
#include "framework/physics/PXShatter.h"
#include "framework/physics/PXShatter2.h"
#include "framework/PXWaterVolume.h"
#include "game/actors/CharacterMessages.h"
#include "game/effects/particles/FireParticles.h"
#include "game/effects/weather/ElectricRibbons.h"
#include "game/traversal/breakables/BreakableRows.h"

namespace {

const uint8_t kWhite[4] = {255, 255, 255, 255};

MdlSubObject BoxObject(const std::string& name, const float size[3], const float at[3]) {
    MdlSubObject s;
    s.name = name;
    MdlPart p;
    Mdl_AddBox(&p, size, at, kWhite);
    s.parts = {p};
    return s;
}

// A box w x h x d centred on its origin as "body", n "f_" fragments.
MdlModel Centred(float w, float h, float d, int fragments) {
    MdlModel m;
    m.materials = {"effect_white"};
    const float size[3] = {w, h, d}, at[3] = {0, 0, 0};
    m.subObjects.push_back(BoxObject("body", size, at));
    for (int i = 0; i < fragments; i++) {
        // For two fragments the factor is -0.5 and 0.5, so they sit side by side and meet at x =
        // 0. A 40-unit crate gets pieces of 12 centred at x = -6 and 6, 12 above its origin.
        const float small[3] = {0.3f * w, 0.3f * h, 0.3f * d}, top[3] = {(i - 0.5f) * 0.3f * w, 0.3f * h, 0};
        m.subObjects.push_back(BoxObject("f_piece" + std::to_string(i), small, top));
    }
    return m;
}

// The statue: a plinth and the pieces of three phases ("p1a" ...), two
// fragments.
MdlModel Statue() {
    MdlModel m = Centred(60, 20, 60, 2);
    const float size[3] = {20, 20, 20};
    int k = 0;
    for (const char* name : {"p1a", "p1b", "p2a", "p3a", "p3b", "p3c"}) {
        // k goes up once per piece, which stacks the centres at y = 30, 50, 70, 90, 110 and 130.
        // The pieces are 20 high, so they touch but don't overlap.
        const float at[3] = {0, 30.0f + 20.0f * k++, 0};
        m.subObjects.push_back(BoxObject(name, size, at));
    }
    return m;
}

MdlModel TorchModel() {
    MdlModel m = Centred(10, 100, 10, 0);
    MdlRefPoint r;
    r.name = "R_Flame";
    // The box ends 50 above the origin, so the flame point floats 50 over its top. The torch tests
    // measure their hit distances from this point.
    r.origin[1] = 100.0f;
    m.refPoints.push_back(r);
    return m;
}

// Aliases in the section text must match a row here or one from the macro. The null row marks the
// end of the table and has to stay last.
QEPropCreationTable gRows[] = {
    BREAKABLE_CREATION_ROWS,
    {"CLS_HeardDamageable", ExDescriptorCreatorHelper<HeardDamageable, DamageablePropDescriptor>::Create,
     ExPropCreatorHelper<HeardDamageable, DamageablePropDescriptor>::Create},
    {"CLS_Shatterable", ExDescriptorCreatorHelper<Shatterable, ShatterableDescriptor>::Create,
     ExPropCreatorHelper<Shatterable, ShatterableDescriptor>::Create},
    {"CLS_FireParticleSystem", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<FireParticleSystem>::Create},
    {"CLS_VorrathEnergyBeam", DescriptorCreatorHelper<VorrathEnergyBeamDescriptor>::Create,
     PropCreatorHelper<VorrathEnergyBeam>::Create},
    {"CLS_PXPathSegmentProp", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<PXPathSegmentProp>::Create},
    {"CLS_PXWaterVolume", DescriptorCreatorHelper<PXWaterVolumeDescriptor>::Create,
     PropCreatorHelper<PXWaterVolume>::Create},
    {nullptr, nullptr, nullptr},
};

// Each Model names one that SetUp registers, so renaming a model there means changing it here too.
const char* const kSections = "[FireParticleSystem]\nalias = CLS_FireParticleSystem\nType = global\n"
                              "[VorrathEnergyBeam]\nalias = CLS_VorrathEnergyBeam\n"
                              "[Path]\nalias = CLS_PXPathSegmentProp\n"
                              "[Pool]\nalias = CLS_PXWaterVolume\n"
                              "[Crate]\nalias = CLS_Shatterable\nModel = Crate\n"
                              "[Bush]\nalias = CLS_BurnableProp\nModel = Bush\n"
                              "[Pile]\nalias = CLS_BurnableProp\nModel = Corner\n"
                              "[Torch]\nalias = CLS_Torch\nModel = Torch\n"
                              "[FireWall]\nalias = CLS_FireWallProp\nModel = Sheet\n"
                              "[Reactor]\nalias = CLS_ReactorCore\nModel = Sheet\n"
                              "[Block]\nalias = CLS_GravBlock\nModel = Block\n"
                              "[BlockBase]\nalias = CLS_GravBlockBase\nModel = Crate\n"
                              "[Icicle]\nalias = CLS_IceStalactite\nModel = Icicle\n"
                              "[Stone]\nalias = CLS_VortexStone\nModel = Crate\n"
                              "[Generator]\nalias = CLS_VorrathGenerator\nModel = Crate\n";

} // namespace

void BreakWorld::SetUp() {
    AddModel("Statue", Statue());
    // Half of 230.9401 is 115.47, and a corner lies the square root of 3 times that from the
    // centre, which gives 200.
    AddModel("Bush", Centred(230.9401f, 230.9401f, 230.9401f, 0)); // |min| = 200
    MdlModel corner;
    corner.materials = {"effect_white"};
    const float size[3] = {100, 100, 100}, at[3] = {50, 50, 50};
    corner.subObjects.push_back(BoxObject("body", size, at));
    AddModel("Corner", corner); // its box corner at its origin
    AddModel("Torch", TorchModel());
    AddModel("Sheet", Centred(200, 200, 20, 0));
    AddModel("Block", Centred(100, 100, 100, 2));
    AddModel("Icicle", Centred(20, 80, 20, 0));
    AddModel("Crate", Centred(40, 40, 40, 2));
    ColObjWorld::SetUp();
    QEParticleSystem_InitModule(4800);
    PXShatter_Init();
    PXShatter2::InitModule();
    PXPathManager::Init(4);
    savedDt = gUpdateTimeDelta;
    gUpdateTimeDelta = kDt;
    gb.gameTime = 0.0f;
    // A fixed seed gives each test the same run of random numbers.
    QERand_SetSeed(0xb4e);
    gb.pHeroInterface = &hero;
    std::string events = "[events]\n";
    // These are the ids Played can be asked about. For 37 the text defines group 37 with Event37
    // and sound s37; a test that listens for another id needs it added here.
    for (int id : {37, 49, 215, 227, 228, 281, 282, 467}) {
        events += "GroupIndex " + std::to_string(id) + "\nSoundEvent Event" + std::to_string(id) +
                  "\nmaterial 0\nsound s" + std::to_string(id) + "\n";
    }
    voices.Start(&soundIni, events.c_str());
}

void BreakWorld::TearDown() {
    // The scene goes first, while the modules its props use still run; the modules then stop in
    // the reverse of their starting order.
    StopScene();
    voices.Stop();
    gb.pHeroInterface = nullptr;
    PXPathManager::Deinit();
    PXShatter2::DeinitModule();
    PXShatter_Deinit();
    QEParticleSystem_DeinitModule();
    gUpdateTimeDelta = savedDt;
    gb.gameTime = 0.0f;
    ColObjWorld::TearDown();
}

// The extra text follows the standard sections, so a test can add types of its own beside them.
void BreakWorld::StartScene(const std::string& extra) { StartSceneOn(std::string(kSections) + extra, gRows); }

void BreakWorld::Frames(const std::vector<QEProp*>& props, int n) { ShatterFrames(props, n, kDt); }

void BreakWorld::Punch(QEProp* p, int type, const QEVector3* at) {
    RadizuPunchMsg punch;
    punch.weaponType = type;
    // The message points at this local copy, so the hit position is valid only until Punch
    // returns. Without a position the message carries null, not the origin.
    QEVector3 where = at ? *at : QEVector(0.0f, 0.0f, 0.0f);
    punch.pHitPos = at ? &where : nullptr;
    p->Message(&punch);
}

// The count runs from the start of the recorder and is not cleared by asking, so a second sound of
// the same id reads as 2.
int BreakWorld::Played(int id) const { return (int)std::count(voices.played.begin(), voices.played.end(), id); }
