// Fuzzes the impacts' readers: any ini (text when the first byte is '#',
// else a compiled image) is read line by line as the explosion, heat-wave,
// satellite-strike and both spawner types, and as the placement of a shock
// wave, a heat wave, a strike, a spawn box and a squib spawner ("box" and
// its sub-lines included). Then each is loaded, set off, updated and taken
// down: explosions of every flag set from a small pool, shock waves until
// all four slots are busy, a strike through its fall and fade, the
// spawners through their phases. Whatever is read, nothing is written
// outside its record and nothing is allocated that the data cannot have.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/effects/QEShockWave.h"
#include "game/effects/impacts/Explosion.h"
#include "game/effects/impacts/HeatWave.h"
#include "game/effects/impacts/SatelliteStrike.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/effects/base/SpawnEffects.h"
#include "game/flow/services/GameGlobals.h"
#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// Passing __LINE__ through a macro makes the message name the line of the failed check, not the
// line inside CheckAt.
#define Check(ok) CheckAt((ok), __LINE__)
void CheckAt(bool ok, int line) {
    if (!ok) {
        fprintf(stderr, "ImpactFuzz: check at line %d failed\n", line);
        abort();
    }
}

// Filled once by Start and kept for the whole run, because Load is handed only a file name and
// looks it up here.
std::vector<RkvInputFile> gFiles;

void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    return Fuzz_HandOutFile(gFiles, name, outSize, reserved);
}

// The smallest model that still has geometry: one material and one sub-object whose single strip
// joins (-1, 0), (1, 0) and (0, 1). The caller picks the sub-object's name.
MdlModel Triangle(const char* subObject) {
    MdlModel m;
    m.materials = {"white"};
    MdlSubObject s;
    s.name = subObject;
    MdlPart p;
    MdlVertex a, b, c;
    a.pos[0] = -1, b.pos[0] = 1, c.pos[1] = 1;
    p.strips = {{a, b, c}};
    s.parts = {p};
    m.subObjects = {s};
    return m;
}

// A model is two files with the same stem, so both are stored together. A failed write aborts at
// once rather than leaving the effects without a model.
void AddModel(const char* name, const MdlModel& m) {
    std::vector<u8> mdl, mdg;
    std::string error;
    Check(Mdl_Write(m, &mdl, &mdg, &error));
    gFiles.push_back({std::string(name) + ".mdl", mdl});
    gFiles.push_back({std::string(name) + ".mdg", mdg});
}

void Start() {
    for (const char* name : {"P0269_Explosion", "P0177_ExploRing", "P0270_ExploTend", "P0191_Warp"}) {
        AddModel(name, Triangle("shape"));
    }
    MdlModel dust = Triangle("ring");
    // Root first, then the rim points 500 units out: north at -Z, east at +X, south at +Z, west at
    // -X. The animation text below lists the same nodes in the same order with the same offsets,
    // so change both together.
    dust.nodeOrigins = {{0, 0, 0, 0}, {0, 0, -500, 0}, {500, 0, 0, 0}, {0, 0, 500, 0}, {-500, 0, 0, 0}};
    AddModel("P0182_Dustwave", dust);
    std::vector<AnmNode> nodes;
    std::string error;
    Check(Anm_Parse("node Z_Root - 0 0 0\nkey 0 0 0 0 0 1 0 0\n"
                    "node Z_Rim_North Z_Root 0 0 -500\nkey 0 0 0 0 0 1 0 0\n"
                    "node Z_Rim_East Z_Root 500 0 0\nkey 0 0 0 0 0 1 0 0\n"
                    "node Z_Rim_South Z_Root 0 0 500\nkey 0 0 0 0 0 1 0 0\n"
                    "node Z_Rim_West Z_Root -500 0 0\nkey 0 0 0 0 0 1 0 0\n",
                    &nodes, &error));
    std::vector<uint8_t> anm, ang;
    Check(Anm_Write(nodes, &anm, &ang, &error));
    gFiles.push_back({"P0182_Dustwave.anm", anm});
    gFiles.push_back({"P0182_Dustwave.ang", ang});
    // Must come last: the disc is started on the finished file list.
    Fuzz_StartDisc(gFiles, Load);
}

// Every line to the reader (a type's or a placement's).
template <class R> void ReadAll(QEIni* ini, R* reader) {
    // Walks the top level only; a line with sub-lines reaches the reader as one line, which has to
    // descend itself. Every reader gets every line, whether or not the key is its own.
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        reader->LoadLine(line);
    }
}

// A placed prop of the type: Init, every line, LoadDone, Resolve, Reset.
template <class P> void Place(P* p, QEPropDescriptor* type, QEIni* ini) {
    // The type is attached before Init, so each later step can already reach it.
    p->pDescriptor = type;
    p->Init();
    ReadAll(ini, p);
    p->LoadDone();
    p->Resolve();
    p->Reset();
}

void Explosions(QEIni* ini) {
    ExplosionDescriptor type{};
    type.Init();
    ReadAll(ini, &type);
    type.LoadDone();
    Check(type.lowDetailPropName[ExplosionDescriptor::NAME_LENGTH - 1] == 0);
    Explosion pool[2];
    for (Explosion& e : pool) {
        e.pDescriptor = &type;
        e.Init();
        e.LoadDone();
        e.Disable();
        // Pushes each instance at the head of the type's list, so pool[1] ends up in front of
        // pool[0].
        e.pNextInstance = type.pFirstInstance;
        type.pFirstInstance = &e;
    }
    gb.pExplosionDesc = &type;
    // Counts through all 32 combinations of the five low flag bits. Each round makes two requests,
    // so 64 in total compete for two instances.
    for (u32 flags = 0; flags < 32; flags++) {
        ExplosionInit r;
        r.Init(QEVector(0, 0, -(float)flags * 700.0f), nullptr, 49, (flags & 1) != 0);
        // Set after Init so that the exact combination is used. For flags = 6 the explosion lies
        // at z = -4200 with scale 0.3; flags = 10 gives scale 0, so zero-sized explosions are
        // covered too.
        r.flags = flags;
        r.scale = (float)(flags % 5) * 0.3f;
        type.Spawn(&r);
        for (Explosion& e : pool) {
            if (!e.IsDisabled()) {
                e.Update();
            }
        }
        QEProp* e = Explosion_SpawnAt(QEVector(0, 0, 0), nullptr, 0, 1.0f);
        // Null is a valid answer when no instance is free; anything else has to come from the
        // pool.
        Check(!e || e == &pool[0] || e == &pool[1]);
    }
    for (int frame = 0; frame < 70; frame++) {
        for (Explosion& e : pool) {
            if (!e.IsDisabled()) {
                e.Update();
            }
        }
    }
    type.StopRumble();
    type.ResetAll();
    for (Explosion& e : pool) {
        // ResetAll must have stopped even explosions that were still running after the 70 frames.
        Check(e.IsDisabled());
        e.Deinit();
    }
    // The type is a local variable, so the global must let go of it before this function returns.
    gb.pExplosionDesc = nullptr;
    type.Deinit();
}

void Waves(QEIni* ini) {
    PXPropDescriptor type{};
    type.Init();
    ShockWave wave{};
    Place(&wave, &type, ini);
    wave.SetMessage(0, 0, nullptr);
    int started = 0;
    for (int i = 0; i < 5; i++) {
        // Radius 0 is tried first, then each later start flips one of the four switches. No update
        // runs in between, so no slot frees up and exactly one of the five starts must be refused
        // with a negative result.
        started += wave.Start(QEVector(0, 0, 0), 100.0f * (float)i, 1000.0f, i != 1, i == 2, i == 3, i == 4) >= 0;
    }
    Check(started == ShockWave::SLOTS);
    for (int frame = 0; frame < 90; frame++) {
        wave.Update();
    }
    // 90 frames of 1/30 s are three seconds, by which time every wave must have ended and given
    // back its slot.
    Check(wave.count == 0);
    // Indices below and beyond the slots must read as radius 0 instead of reaching outside the
    // array.
    Check(wave.GetCurrentShockWaveRadius(-1) == 0.0f && wave.GetCurrentShockWaveRadius(9) == 0.0f);
    wave.Deinit();
    type.Deinit();

    HeatWaveDescriptor hazeType{};
    hazeType.Init();
    ReadAll(ini, &hazeType);
    hazeType.LoadDone();
    // Has to hold even when the data gives a zero or negative length.
    Check(hazeType.length > 0.0f);
    HeatWave haze{};
    Place(&haze, &hazeType, ini);
    QEMessage on = {268}, off = {267};
    haze.Message(&off);
    for (int frame = 0; frame < 40; frame++) {
        haze.Update();
        haze.Draw();
    }
    haze.Message(&on);
    haze.Update();
    haze.Deinit();
    hazeType.Deinit();
}

void Strike(QEIni* ini) {
    typedef PXPropExCreationRow<SatelliteStrikeDescriptor, SatelliteStrike> Row;
    SatelliteStrikeDescriptor* type = (SatelliteStrikeDescriptor*)Row::CreateDescriptor();
    type->Init();
    ReadAll(ini, type);
    type->LoadDone();
    // The flag must survive whatever the data's own lines do to the flags.
    Check(type->flags & QEPROP_DRAW_VERY_LAST);
    SatelliteStrike* strike = (SatelliteStrike*)Row::CreateProp(type);
    Place(strike, type, ini);
    strike->Fire(QEVector(0, 0, 0));
    // A second strike at another place, requested before the first has had a single update.
    strike->Fire(QEVector(1, 1, 1));
    // The limit of 200 frames keeps a strike that never finishes from hanging the run; the check
    // after the loop then reports it.
    for (int frame = 0; frame < 200 && strike->state != SatelliteStrike::SS_IDLE; frame++) {
        strike->Update();
    }
    Check(strike->state == SatelliteStrike::SS_IDLE);
    strike->Deinit();
    ::operator delete(strike);
    type->Deinit();
    ::operator delete(type);
}

void Spawners(QEIni* ini) {
    SpawnEffectBoxDescriptor boxType{};
    boxType.Init();
    ReadAll(ini, &boxType);
    SpawnEffectBox box{};
    Place(&box, &boxType, ini);
    Check(box.createCount >= 0);
    SpawnSquibEffectDescriptor squibType{};
    squibType.Init();
    ReadAll(ini, &squibType);
    SpawnSquibEffect squibs{};
    Place(&squibs, &squibType, ini);
    Check(squibs.createCount >= 0);
    QEMessage on = {268}, off = {267};
    box.Message(&on);
    squibs.Message(&on);
    for (int frame = 0; frame < 120; frame++) {
        // No game loop runs here, so the clock is moved by hand before each update, four seconds
        // over the 120 frames.
        gb.gameTime += gUpdateTimeDelta;
        box.Update();
        squibs.Update();
        if (frame == 60) {
            // Off and on again between two updates, so the squibs restart halfway while the box
            // runs on undisturbed.
            squibs.Message(&off);
            squibs.Message(&on);
        }
    }
    squibs.Deinit();
    box.Deinit();
    squibType.Deinit();
    boxType.Deinit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    // The models and the disc are built once per process; everything from ModelModules_Start down
    // is set up and taken down for each input.
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "impacts.ini", &aligned, &ini)) {
        return 0;
    }
    ModelModules_Start();
    QEResource::sWorkingChunkID = 1; // models are made for a chunk
    gUpdateTimeDelta = 1.0f / 30.0f;
    // Spawners moves the clock on, so it is set back here; otherwise an input's result would
    // depend on the inputs run before it.
    gb.gameTime = 1.0f;
    Explosions(&ini);
    Waves(&ini);
    Strike(&ini);
    Spawners(&ini);
    QEShockWave_Disable();
    ini.Deinit();
    QEResource::sWorkingChunkID = -1;
    ModelModules_Stop();
    // Comes after the model modules have stopped, since models may use the handed-out file data
    // until then.
    Fuzz_FreeHandedOut();
    return 0;
}
