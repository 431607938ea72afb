// A field for the crate and spy-egg tests: the collectables' field (floor,
// hero at the origin, 60 Hz), a crate model of eight "f_" planks, a
// "C_crate" box and an "r_target" point, an egg model with a camera head
// and a propeller, the level's four contents spawners, a boomerang whose
// abilities the test sets, and recorders of the effects the crate asks
// for. Everything made is taken down with the test.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math/QERand.h"
#include "engine/render/ModelFixture.h"
#include "framework/physics/PXShatter2.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/CameraDouble.h"
#include "game/props/pickups/CollectableSpawner.h"
#include "CollectableWorld.h"
#include "game/props/pickups/Crate.h"
#include "game/props/base/PropEffects.h"
#include "PropMaker.h"
#include "game/props/pickups/SpyEgg.h"
#include "tools/mdl/MdlWriter.h"

// A model of boxes of side `side`, stacked along X from the origin.
inline MdlModel CrateWorld_Boxes(const std::vector<std::string>& names, float side) {
    MdlModel m;
    m.materials = {"crate_white"};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < names.size(); i++) {
        MdlSubObject s;
        s.name = names[i];
        // Neighbours sit a fifth of a side apart, so the boxes overlap. With side 40, box i is at
        // x = 8 * i and y = 20, which puts the ninth, "C_crate", at x = 64.
        const float size[3] = {side, side, side}, at[3] = {0.2f * side * (float)i, 0.5f * side, 0};
        MdlPart p;
        p.material = 0;
        Mdl_AddBox(&p, size, at, white);
        s.parts.push_back(p);
        m.subObjects.push_back(s);
    }
    return m;
}

class CrateWorld : public CollectableWorld {
protected:
    struct FireRecord {
        QEVector3 pos;
        QEVector3 velocity;
        float life;
    };

    // Called from inside the base SetUp, before sRecorder and the service hooks are set, so it
    // must not rely on either.
    void AddModels() override {
        MdlModel crate = CrateWorld_Boxes({"f_0", "f_1", "f_2", "f_3", "f_4", "f_5", "f_6", "f_7", "C_crate"}, 40.0f);
        MdlRefPoint target;
        target.name = "r_target";
        crate.refPoints.push_back(target);
        AddModel("TestCrate", crate);
        // Two small pieces with no "C_crate" box and no "r_target" point, unlike TestCrate.
        AddModel("TinyCrate", CrateWorld_Boxes({"f_0", "f_1"}, 2.0f));
        MdlModel egg = CrateWorld_Boxes({"body", "M_Camera", "M_ZPropeller", "f_0"}, 20.0f);
        // Indices follow the name list above: 1 is M_Camera, raised by 30, and 2 is M_ZPropeller,
        // lowered by 10. Reordering the names would move the wrong part.
        egg.subObjects[1].origin[1] = 30.0f;
        egg.subObjects[2].origin[1] = -10.0f;
        AddModel("TestEgg", egg);
        AddModel("P0824_OpalBag", CrateWorld_Boxes({"bag"}, 10.0f));
        AddModel("P0257_O", CrateWorld_Boxes({"orb"}, 10.0f));
    }

    void SetUp() override {
        CollectableWorld::SetUp();
        // The hooks below capture nothing, so they reach the running test through this pointer.
        sRecorder = this;
        // A fixed seed makes the QERand draws repeat from run to run.
        QERand_SetSeed(7);
        savedCharacters = gCharacterServices;
        savedEffects = gPropEffectServices;
        savedCrates = gCrateServices;
        // Any shared bit is enough: with abilities 0x48, asking for 0x40 gives true and asking for
        // 0x80 gives false. A prop other than the fixture's own boomerang has no abilities.
        gCharacterServices.BoomerangHasAbility = [](QEProp* rang, u32 ability) {
            return rang == &sRecorder->boomerang && (sRecorder->abilities & ability) != 0;
        };
        // Cleared first, so only the crate hooks set here are filled in. The other two service
        // tables keep their remaining entries.
        gCrateServices = CrateServices{};
        // Makes no fire, but returns true as if one had been spawned. The unnamed float is not
        // recorded.
        gCrateServices.SpawnFire = [](QEProp*, const QEVector3& pos, float, const QEVector3& v, float life) {
            sRecorder->fires.push_back({pos, v, life});
            return true;
        };
        gCrateServices.SetShockWaveMessage = [](QEProp* wave, int target, int message) {
            sRecorder->waveEvents.push_back({wave, target, message});
        };
        gCrateServices.SpawnSpark = [](QEProp*, const QEVector3&) { sRecorder->sparks++; };
        gCrateServices.BoomerangVelocity = [](QEProp*) { return sRecorder->rangVelocity; };
        gPropEffectServices.SpawnExplosion = [](QEPropDescriptor*, const ExplosionInit& init) {
            sRecorder->explosions.push_back(init);
        };
        gPropEffectServices.StartShockWave = [](QEProp* wave, const QEVector3& pos, float r0, float r1, bool, bool,
                                                bool, bool) {
            sRecorder->waves.push_back({wave, pos, r0, r1});
        };
        rangMatrix.SetIdentity();
        boomerang.pLocalToWorld = &rangMatrix;
        for (int i = 0; i < 4; i++) {
            spawnerTypes[i].name = nullptr;
            spawnerTypes[i].Init();
            // The descriptor is attached before Init because a prop's Init reads it.
            spawners[i].pDescriptor = &spawnerTypes[i];
            spawners[i].Init();
            gb.pSpawners[i] = &spawners[i];
        }
        GetGameData()->GetCollectableData(3)->Setup(32);
    }

    void TearDown() override {
        // Props go first, while the spawners, the hooks and sRecorder are still there for anything
        // their teardown calls.
        maker.Clear();
        for (int i = 0; i < 4; i++) {
            spawners[i].Deinit();
            spawnerTypes[i].Deinit();
        }
        GetGameData()->GetCollectableData(3)->Free();
        PXShatter2::DeinitModule();
        gCharacterServices = savedCharacters;
        gPropEffectServices = savedEffects;
        gCrateServices = savedCrates;
        // Cleared only after the services are restored, since the hooks dereference it.
        sRecorder = nullptr;
        CollectableWorld::TearDown();
    }

    CrateDescriptor* CrateType(const std::string& lines) {
        return maker.Type<CrateDescriptor, Crate>("Model = TestCrate\n" + lines);
    }
    // By default the crate stands 300 units from the hero at the origin and 200 short of the wall
    // at x = 500.
    Crate* MakeCrate(CrateDescriptor* type, const std::string& lines = "", const QEVector3& at = P3(300, 0, 0)) {
        char pos[96];
        snprintf(pos, sizeof pos, "pos = %g %g %g\n", at.x, at.y, at.z);
        return maker.Make<CrateDescriptor, Crate>(type, pos + lines);
    }
    SpyEggDescriptor* EggType(const std::string& lines = "") {
        return maker.Type<SpyEggDescriptor, SpyEgg>("Model = TestEgg\n" + lines);
    }
    SpyEgg* MakeEgg(SpyEggDescriptor* type, const QEVector3& at = P3(0, 100, 0)) {
        char pos[96];
        snprintf(pos, sizeof pos, "pos = %g %g %g\n", at.x, at.y, at.z);
        return maker.Make<SpyEggDescriptor, SpyEgg>(type, pos);
    }
    // A boomerang of those abilities hits the prop; the hit-sound reply.
    int Rang(QEProp* prop, u32 withAbilities) {
        // Set before the message goes out, because the ability hook reads it while the prop
        // handles the hit. It stays set after the call, so later ability queries see the same
        // bits.
        abilities = withAbilities;
        BoomerangMessage m;
        m.pBoomerang = &boomerang;
        prop->Message(&m);
        return m.hitSound;
    }
    void Step(QEProp* p, int frames) {
        for (int i = 0; i < frames; i++) {
            // The clock moves before the update, by the same kDt the base put in gUpdateTimeDelta,
            // so 60 frames add one second.
            gb.gameTime += kDt;
            p->Update();
        }
    }
    // The collector prop shares this matrix, so it moves with the hero.
    void HeroAt(float x, float y, float z) { hero.matrix.SetTranslation(P3(x, y, z)); }

    struct WaveEvent {
        QEProp* wave;
        int target;
        int message;
    };
    struct WaveStart {
        QEProp* wave;
        QEVector3 pos;
        float r0, r1;
    };

    static inline CrateWorld* sRecorder = nullptr;
    PropMaker maker;
    CollectableSpawnerDescriptor spawnerTypes[4]{};
    CollectableSpawner spawners[4]{};
    // Never initialised or updated by the fixture: it serves as an identity for the ability hook
    // to compare and as a holder of rangMatrix.
    QEProp boomerang{};
    Matrix rangMatrix;
    u32 abilities = 0;
    QEVector3 rangVelocity = QEVector(0.0f, 0.0f, 0.0f);
    // The hooks only append to these lists, so records from earlier steps stay until the test
    // clears them.
    std::vector<FireRecord> fires;
    std::vector<WaveEvent> waveEvents;
    std::vector<WaveStart> waves;
    std::vector<ExplosionInit> explosions;
    int sparks = 0;
    CharacterServices savedCharacters;
    PropEffectServices savedEffects;
    CrateServices savedCrates;
};
