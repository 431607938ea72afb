/*
 * Builds and takes down the world that the pick-up tests run in. SetUp registers box models,
 * starts collision and particles, fixes the time step and random seed, and loads mission items and
 * stone abilities into the game data; StartScene then makes the prop types from a text of sections
 * and a table of creators. A test calls StartScene after SetUp, loads chunks of placements and
 * steps time with Frames. The sections, models, items and stones refer to one another by name, so
 * a name changed in one place must be changed in the others. TearDown stops the scene before it
 * frees what the props use.
 */
#include "PickupWorld.h"

#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "game/effects/particles/LiquidFX.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/props/base/GameProp.h"
#include "game/props/pickups/Opal.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/pickups/BlobDrawProp.h"
#include "game/traversal/pickups/BubbleSpawner.h"
#include "game/traversal/pickups/CollideSphereProp.h"
#include "game/traversal/pickups/CutsceneEffectProp.h"
#include "game/traversal/pickups/SpecialCollectables.h"
#include "game/traversal/pickups/Teleporter.h"
#include "game/traversal/pickups/WarpFlower.h"

namespace {

const uint8_t kWhite[4] = {255, 255, 255, 255};

// Sub-objects named as given, boxes of size s side by side.
MdlModel Boxes(const std::vector<std::string>& names, float s) {
    MdlModel m;
    m.materials = {"effect_white"};
    for (size_t i = 0; i < names.size(); i++) {
        MdlSubObject o;
        o.name = names[i];
        MdlPart p;
        // Neighbours stand one box size apart along x and are raised by half a size. With s = 4,
        // four names give x = 0, 4, 8 and 12 at y = 2.
        const float size[3] = {s, s, s}, at[3] = {(float)i * s, 0.5f * s, 0};
        Mdl_AddBox(&p, size, at, kWhite);
        // One part per sub-object, so that each name can be hidden or drawn by itself.
        o.parts = {p};
        m.subObjects.push_back(o);
    }
    return m;
}

// Ties each class alias to the functions that make its descriptor and its prop. Every alias used
// in the sections below needs a row here. The table is handed over without a count, so the row of
// nulls must stay last.
QEPropCreationTable gRows[] = {
    {"CLS_DirIzoBerry", DescriptorCreatorHelper<DirIzoBerryDescriptor>::Create, PropCreatorHelper<DirIzoBerry>::Create},
    {"CLS_RangStone", DescriptorCreatorHelper<RangStoneDescriptor>::Create, PropCreatorHelper<RangStone>::Create},
    {"CLS_ShadowRingPickup", DescriptorCreatorHelper<ShadowRingPickupDescriptor>::Create,
     PropCreatorHelper<ShadowRingPickup>::Create},
    {"CLS_OpalBag", DescriptorCreatorHelper<OpalBagDescriptor>::Create, PropCreatorHelper<OpalBag>::Create},
    {"CLS_SpecialPickupPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<SpecialPickupPS>::Create},
    {"CLS_BubbleSpawner", ExDescriptorCreatorHelper<BubbleSpawner, GamePropDescriptor>::Create,
     ExPropCreatorHelper<BubbleSpawner, GamePropDescriptor>::Create},
    {"CLS_BubblePS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<BubblePS>::Create},
    {"CLS_BlobDrawProp", DescriptorCreatorHelper<BlobDrawPropDescriptor>::Create,
     PropCreatorHelper<BlobDrawProp>::Create},
    {"CLS_CollideSphereProp", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<CollideSphereProp>::Create},
    {"CLS_CutsceneEffectProp", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<CutsceneEffectProp>::Create},
    {"CLS_LiquidFX", DescriptorCreatorHelper<LiquidFXDescriptor>::Create, PropCreatorHelper<LiquidFX>::Create},
    {"CLS_GenericLaser", DescriptorCreatorHelper<GenericLaserDescriptor>::Create,
     PropCreatorHelper<GenericLaser>::Create},
    {"CLS_WarpFlower", ExDescriptorCreatorHelper<WarpFlower, WarpFlowerDescriptor>::Create,
     ExPropCreatorHelper<WarpFlower, WarpFlowerDescriptor>::Create},
    {"CLS_Teleporter", ExDescriptorCreatorHelper<Teleporter, TeleporterDescriptor>::Create,
     ExPropCreatorHelper<Teleporter, TeleporterDescriptor>::Create},
    {"CLS_TeleportPS", DescriptorCreatorHelper<QEBaseParticleSystemDescriptor>::Create,
     PropCreatorHelper<TeleportPS>::Create},
    {nullptr, nullptr, nullptr},
};

// The standard prop types. Tests lean on details here: stoneIDs has thirteen values where twelve
// are read, its second is 0 for a type without an item, and autoLoadChassis spells one collector
// in two ways with "none" between. The distance of 1000 is the one the blob fade test calculates
// with.
const char* const kSections = "[DirIzoBerry]\nalias = CLS_DirIzoBerry\nModel = Berry\n"
                              "[RangStone]\nalias = CLS_RangStone\nModel = Stone\n"
                              "stoneIDs = i1 0 i2 i3 i1 i1 i1 i1 i1 i1 i1 i1 i2\n"
                              "autoLoadChassis = belt none Belt\n"
                              "[ShadowRingPickup]\nalias = CLS_ShadowRingPickup\nModel = Ring\n"
                              "[OpalBag]\nalias = CLS_OpalBag\nModel = Bag\n"
                              "[SpecialPickupPS]\nalias = CLS_SpecialPickupPS\n"
                              "[BubbleSpawner]\nalias = CLS_BubbleSpawner\n"
                              "[CLS_BubblePS]\nalias = CLS_BubblePS\n"
                              "[GrassTuft]\nalias = CLS_BlobDrawProp\nModel = Tuft\nmaxBlobDrawDist = 1000\n"
                              "[CollideSphereProp]\nalias = CLS_CollideSphereProp\n"
                              "[CutsceneEffectProp]\nalias = CLS_CutsceneEffectProp\n"
                              "[LiquidFire]\nalias = CLS_LiquidFX\n"
                              "[ShadowRadizuBlastLaser]\nalias = CLS_GenericLaser\n"
                              "[WarpFlower]\nalias = CLS_WarpFlower\nModel = Flower\n"
                              "[Teleporter]\nalias = CLS_Teleporter\nModel = Pad\n"
                              "[TeleportPS]\nalias = CLS_TeleportPS\n";

// The three items that the stones' itemID lines and the stoneIDs list refer to.
const char* const kMissions = "missionData {\n  items {\n"
                              "    item {\n      id = i1\n    }\n"
                              "    item {\n      id = i2\n    }\n"
                              "    item {\n      id = i3\n    }\n"
                              "  }\n}\n";

// Each ability has a pure colour of its own, so a stone's tint tells which ability it took. The
// collector has only two slots, so a third stone finds it full.
const char* const kStones = "stones {\n"
                            "  ability {\n    itemID = i1\n    flags = fire level1 common\n    colour = 1 0 0 1\n  }\n"
                            "  ability {\n    itemID = i2\n    flags = ice level1 common\n    colour = 0 0 1 1\n  }\n"
                            "  ability {\n    itemID = i3\n    flags = air level1 common\n    colour = 0 1 0 1\n  }\n"
                            "}\n"
                            "collectors {\n"
                            "  collector Belt {\n    numSlots = 2\n  }\n"
                            "}\n";

} // namespace

int PickupWorld::MissionId(const char* text) {
    // Stays 0 unless the lookup writes an id. Its return value is not looked at.
    int id = 0;
    MissionData_GetMissionIDNumber(text, &id);
    return id;
}

void PickupWorld::SetUp() {
    AddModel("Berry", Boxes({"body"}, 20));
    AddModel("Stone", Boxes({"body"}, 20));
    AddModel("Ring", Boxes({"body"}, 20));
    AddModel("Bag", Boxes({"body"}, 20));
    // Two of the four names carry the collision prefix, one in each case, placed so that visible
    // and hidden sub-objects alternate.
    AddModel("Tuft", Boxes({"blade", "C_collide", "tip", "c_low"}, 4));
    MdlModel flower = Boxes({"petals"}, 60);
    MdlRefPoint start;
    start.name = "r_startPoint";
    start.origin[1] = 80.0f;
    flower.refPoints.push_back(start);
    AddModel("Flower", flower);
    AddModel("Pad", Boxes({"pad"}, 40));
    ColObjWorld::SetUp();
    scene.pCollisionManager = QECollision_GetManager(0);
    QEParticleSystem_InitModule(4800);
    // Saved before it is overwritten, for TearDown to restore.
    savedDt = gUpdateTimeDelta;
    // The same step that Frames adds to the clock. The two must agree, or timers that count by
    // delta would drift from those that compare game time.
    gUpdateTimeDelta = kDt;
    gb.gameTime = 0.0f;
    // A fixed seed gives every test the same run of random numbers, whatever ran before it.
    QERand_SetSeed(0x7e1e);
    // The hero's prop is a member of the double, so it lives as long as the fixture and needs no
    // freeing.
    hero.prop = &hero.body;
    gb.pHeroInterface = &hero;
    missions.Load(kMissions);
    stones.Load(kStones);
    MissionData::pfnCreateMaterial = nullptr;
    // Both texts must be loaded by now, as the game data is filled from their parsed lines.
    GetGameData()->InitFrom(&missions.ini, &stones.ini);
    // These two records get their storage by hand. TearDown frees the same two, so the lists must
    // stay alike.
    for (int record : {0, 6}) {
        GetGameData()->GetCollectableData(record)->Setup(16);
    }
}

void PickupWorld::TearDown() {
    // First of all, because the props may still use the game data, services and particle pool
    // released below.
    StopScene();
    // Collision items can point at the records that collide sphere props leave behind, so these go
    // only after the scene has stopped.
    CollideSphereProp_FreeRetired();
    for (int record : {0, 6}) {
        GetGameData()->GetCollectableData(record)->Free();
    }
    GetGameData()->Deinit();
    // Drops the pointer to the hero, which is a member of the fixture and ends with it.
    gb = GameGlobals();
    // Tests put their own functions into the service tables; empty tables keep them from reaching
    // the next test.
    gHudServices = HudServices{};
    gHeroServices = HeroServices{};
    QEParticleSystem_DeinitModule();
    gUpdateTimeDelta = savedDt;
    gb.gameTime = 0.0f;
    ColObjWorld::TearDown();
}

// The extra text is added after the standard sections, so a test can define a further type on the
// same aliases. A test that needs a second scene calls StopScene first.
void PickupWorld::StartScene(const std::string& extra) { StartSceneOn(std::string(kSections) + extra, gRows); }

void PickupWorld::Frames(const std::vector<QEProp*>& props, int n) {
    for (int i = 0; i < n; i++) {
        // The clock moves once per frame, however many props are listed.
        gb.gameTime += kDt;
        for (QEProp* p : props) {
            // Asked anew for every prop in every frame, so a prop switched off partway through
            // gets no more updates. Props not in the list are not updated from here, and the
            // listed ones run in the order given.
            if (!p->IsDisabled()) {
                p->Update();
            }
        }
    }
}
