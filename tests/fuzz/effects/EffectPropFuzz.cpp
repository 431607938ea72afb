// Fuzzes the effect props' descriptor readers: any ini (text when the first
// byte is '#', else a compiled image) is read line by line as a GenericPS
// type, a ref-point emitter list and a splash section with its "pool" N.
// Then every member of the particle-system family is made on the data's
// sub-texture count, spawned into, updated and taken down; the splashes of
// the pool are spawned (one more than it holds) and played; the emitters are
// drawn for an owner model and switched. Whatever is read, nothing is
// written outside its record and the pool of particles comes back whole.
// The same data is read as an exclamation marks section ("subObjects",
// missing names included) whose marks are spawned, drawn and stopped, and
// as a liquid section ("MaxBlobs" of any size, "ParticleName" naming
// nothing, "Gravity" 0) whose blobs are thrown and laid without particles.
// It is also the four environment particle systems of the hit flashes,
// into which hits and blocks of the data's scale spawn (pool exhausted
// included), and a death ghost section whose ghosts are emitted past the
// sixteen records and aged.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelModules.h"
#include "game/effects/screen/Exclamation.h"
#include "game/effects/particles/FireParticles.h"
#include "game/effects/particles/LeafEffect.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/effects/particles/RefPointParticle.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/effects/hits/DeathGhost.h"
#include "game/effects/hits/HitFX.h"
#include "game/flow/level/PropCreation.h"
#include "framework/particles/PXParticleSystem.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// A broken promise, with the line that states it.
#define Check(ok) CheckAt((ok), __LINE__)
void CheckAt(bool ok, int line) {
    if (!ok) {
        fprintf(stderr, "EffectPropFuzz: check at line %d failed\n", line);
        abort();
    }
}

std::vector<RkvInputFile> gFiles;

// The models come from the arena as the game's loader hands them out.
void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    return Fuzz_HandOutFile(gFiles, name, outSize, reserved);
}

void AddModel(std::vector<RkvInputFile>* files, const char* name, const MdlModel& m) {
    std::vector<u8> mdl, mdg;
    std::string error;
    Check(Mdl_Write(m, &mdl, &mdg, &error));
    files->push_back({std::string(name) + ".mdl", mdl});
    files->push_back({std::string(name) + ".mdg", mdg});
}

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

void Start() {
    std::vector<RkvInputFile>& files = gFiles;
    MdlModel owner = Triangle("body");
    MdlRefPoint r;
    r.name = "r_exhaust";
    r.radius = 10;
    owner.refPoints = {r};
    AddModel(&files, "Owner", owner);
    AddModel(&files, "P0122_splash", Triangle("disc"));
    MdlModel marks = Triangle("Excl");
    marks.subObjects.push_back(Triangle("Quest").subObjects[0]);
    AddModel(&files, "Exclamation", marks);
    Fuzz_StartDisc(files, Load);
}

// A finite value of the data, for positions and sizes.
f32 Tame(f32 v, f32 limit) { return std::isfinite(v) ? fmaxf(-limit, fminf(limit, v)) : 0.0f; }

// Each member's own spawn operation; the others take plain particles.
void SpawnInto(QEBaseParticleSystem*, const QEVector3&, QEVector3*, f32) {}
void SpawnInto(BlackSmokePS* s, const QEVector3& at, QEVector3* vel, f32 size) { s->SpawnParticle(at, *vel, size); }
void SpawnInto(ExhaustSmokePS* s, const QEVector3& at, QEVector3* vel, f32 size) {
    QEVector3 p = at;
    s->SpawnParticle(&p, vel, size);
}
void SpawnInto(SteamPS* s, const QEVector3& at, QEVector3* vel, f32 size) {
    QEVector3 p = at;
    s->SpawnParticle(&p, vel, size);
}
void SpawnInto(MistPS* s, const QEVector3& at, QEVector3* vel, f32 size) {
    QEVector3 p = at;
    s->SpawnParticle(&p, vel, size);
}
void SpawnInto(SnowFlakePS* s, const QEVector3& at, QEVector3* vel, f32 size) {
    s->SetGravity(size);
    s->Spawn(at, vel, size);
}
void SpawnInto(SparkPS* s, const QEVector3& at, QEVector3* vel, f32) {
    s->Spawn(at, vel);
    s->Spawn(at, nullptr);
}
void SpawnInto(GeneralParticles* s, const QEVector3& at, QEVector3* vel, f32 size) {
    s->SetColour((GeneralParticlesPresetColour)(int)size);
    s->Spawn(at, vel, size);
}
void SpawnInto(MusicalNoteParticles* s, const QEVector3& at, QEVector3* vel, f32 size) { s->Spawn(at, *vel, size); }
void SpawnInto(SpecialPickupPS* s, const QEVector3& at, QEVector3*, f32 size) {
    s->Spawn(at, QEVector(1, 1, 1, 1), size, true);
    s->Spawn(QEVector(0, 0, 0), QEVector(1, 1, 1, 1), size, false);
}
void SpawnInto(NuvexLetterPS* s, const QEVector3& at, QEVector3*, f32 size) { s->SpawnParticle(at, size); }
void SpawnInto(UltraWallDustPS* s, const QEVector3& at, QEVector3* vel, f32 size) { s->Emit(at, *vel, size); }
void SpawnInto(TeleportPS* s, const QEVector3&, QEVector3*, f32) { s->CreatePart(); }
void SpawnInto(SplashParticleSystem* s, const QEVector3& at, QEVector3* vel, f32 size) { s->Spawn(at, *vel, size); }
void SpawnInto(LeechExplosionPS* s, const QEVector3& at, QEVector3*, f32) { s->Emit(at); }
void SpawnInto(ZeveviMissileSmoke* s, const QEVector3& at, QEVector3*, f32) { s->Emit(at); }
void SpawnInto(ZeveviMissileFlash* s, const QEVector3& at, QEVector3*, f32 size) { s->Emit(at, size); }
void SpawnInto(BoostFirePS* s, const QEVector3& at, QEVector3* vel, f32) {
    s->pStart = &at;
    s->pEnd = vel;
    s->bEmitting = true;
}
void SpawnInto(JetFirePS* s, const QEVector3& at, QEVector3* vel, f32) {
    s->position = at;
    s->direction = *vel;
    s->bEmitting = true;
}

// The liquid members: a blob of the data's place and speed.
LFX_Blob Blob(const QEVector3& at, const QEVector3& vel, f32 size, bool bLanded) {
    LFX_Blob b{};
    b.position = b.previousPosition = at;
    b.velocity = vel;
    b.size = b.baseSize = QEVector(size, size, size);
    b.life = 1.0f;
    b.bLanded = bLanded;
    return b;
}
void SpawnLiquid(LFXParticleSystem* s, const QEVector3& at, QEVector3* vel, f32 size) {
    for (bool bLanded : {false, true}) {
        LFX_Blob b = Blob(at, *vel, size, bLanded);
        s->SpawnParticle(&b, 4);
    }
}
void SpawnInto(LiquidFirePS* s, const QEVector3& at, QEVector3* vel, f32 size) { SpawnLiquid(s, at, vel, size); }
void SpawnInto(DistortionPS* s, const QEVector3& at, QEVector3* vel, f32 size) { SpawnLiquid(s, at, vel, size); }
void SpawnInto(BubblePS* s, const QEVector3& at, QEVector3* vel, f32 size) {
    SpawnLiquid(s, at, vel, size);
    s->Spawn(at, size, at.y + size, size, vel->y);
    s->Spawn(at, size, at.y - size, size, *vel, size);
}

// A liquid section read from the same lines: its pool within bounds, blobs
// thrown and laid for a few frames without a particle system.
void ExerciseLiquid(QEIni* ini, const GenericPSDescriptor& data) {
    LiquidFXDescriptor d{};
    d.Init();
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        d.LoadLine(line);
    }
    d.LoadDone();
    Check(d.maxBlobs >= 0 && d.maxBlobs <= LiquidFXDescriptor::MAX_BLOBS_LIMIT);
    FlameFootStepFX fx;
    fx.pDescriptor = &d;
    fx.Init();
    const QEVector3 at = QEVector(Tame(data.halfWidth, 1e4f), Tame(data.halfHeight, 1e4f), 0.0f);
    const QEVector3 vel = QEVector(Tame(data.accel.x, 1e4f), Tame(data.accel.y, 1e4f), Tame(data.accel.z, 1e4f));
    const QEVector3 size = QEVector(1, 1, 1) * Tame(data.maxParticleAge, 100.0f);
    const float life = Tame(data.damping, 10.0f);
    for (int frame = 0; frame < 8; frame++) {
        fx.Emit(at, vel, size, life);
        fx.EmitBlob(at, vel, size, life, nullptr, 0);
        fx.Update();
        Check(fx.BlobCount() <= d.maxBlobs);
    }
    fx.Reset();
    Check(fx.BlobCount() == 0);
    fx.Deinit();
}

template <class S> void Exercise(QEBaseParticleSystemDescriptor* d, const GenericPSDescriptor& data) {
    S s;
    s.pDescriptor = d;
    s.Init();
    s.SimpleMessage(QEPROP_MSG_UPDATE_ON);
    const QEVector3 at = QEVector(Tame(data.halfWidth, 1e4f), Tame(data.halfHeight, 1e4f), 0.0f);
    QEVector3 vel = QEVector(Tame(data.accel.x, 1e4f), Tame(data.accel.y, 1e4f), Tame(data.accel.z, 1e4f));
    const f32 size = Tame(data.maxParticleAge, 100.0f);
    for (int i = 0; i < 30; i++) {
        if (QEParticle* p = s.CreateParticle()) {
            p->position = at;
        }
    }
    SpawnInto(&s, at, &vel, size);
    for (int frame = 0; frame < 3; frame++) {
        s.Update();
    }
    s.SimpleMessage(QEPROP_MSG_UPDATE_OFF);
    Check(s.particleCount == 0);
    s.Deinit();
}

// The hit flashes' four systems on the data's environment section, made by
// their rows; hits and blocks of every kind at the data's scale.
void ExerciseHits(QEIni* ini, const GenericPSDescriptor& data) {
    PXEnvParticleSystemDescriptor* look = (PXEnvParticleSystemDescriptor*)PXEnvParticleSystemDescriptor::Create();
    look->Init();
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        look->LoadLine(line);
    }
    look->LoadDone();
    HitFXDescriptor* type = (HitFXDescriptor*)DescriptorCreatorHelper<HitFXDescriptor>::Create();
    type->Init();
    type->LoadDone(); // no scene: the systems are set below
    PXEnvParticleSystem** systems[] = {&type->pHitFlash, &type->pHitEmbers, &type->pBlockFlash,
                                       &type->pBlockSparks};
    for (PXEnvParticleSystem** s : systems) {
        Check(*s == nullptr);
        *s = (PXEnvParticleSystem*)PXEnvParticleSystem::Create(look);
        (*s)->pDescriptor = look;
        (*s)->Init();
        (*s)->SimpleMessage(QEPROP_MSG_UPDATE_ON);
    }
    HitFX* fx = (HitFX*)PropCreatorHelper<HitFX>::Create(type);
    fx->pDescriptor = type;
    fx->Init();
    const f32 scale = std::isfinite(data.maxParticleAge) ? data.maxParticleAge : 0.0f;
    const QEVector3 at = QEVector(Tame(data.halfWidth, 1e4f), Tame(data.halfHeight, 1e4f), 0.0f);
    for (int kind = -1; kind <= 2; kind++) {
        fx->SpawnHitEffect(at, scale, kind);
        fx->SpawnHitEffect(at, Tame(scale, 40.0f), kind);
    }
    for (PXEnvParticleSystem** s : systems) {
        for (int frame = 0; frame < 3; frame++) {
            (*s)->Update();
        }
        (*s)->Deinit();
        delete *s;
    }
    fx->Deinit();
    delete fx;
    type->Deinit();
    delete type;
    look->Deinit();
    delete look;
}

// A death ghost section read from the data, its ghosts emitted past the
// records and aged; the records never overflow and a freed one stays free.
void ExerciseGhosts(QEIni* ini, const GenericPSDescriptor& data) {
    DeathGhostDescriptor* type =
        (DeathGhostDescriptor*)ExDescriptorCreatorHelper<DeathGhost, DeathGhostDescriptor>::Create();
    type->Init();
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        type->LoadLine(line);
    }
    type->LoadDone();
    DeathGhost* ghost = (DeathGhost*)ExPropCreatorHelper<DeathGhost, DeathGhostDescriptor>::Create(type);
    ghost->pDescriptor = type;
    ghost->Init();
    for (int i = 0; i < DeathGhost::MAX_GHOSTS + 4; i++) {
        ghost->Emit(QEVector(Tame(data.halfWidth, 1e4f), (float)i, 0.0f), Tame(data.damping, 10.0f),
                    QEVector(1, 1, 1, 1));
        ghost->Update();
        ghost->Draw();
        Check(ghost->CountLive() <= DeathGhost::MAX_GHOSTS);
    }
    ghost->Deinit();
    // Made as the game makes it: in the current heap (released with it) or
    // from the general allocator.
    if (QEHeap::Current()) {
        ghost->~DeathGhost();
    } else {
        delete ghost;
    }
    type->Deinit();
    delete type;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "effects.ini", &aligned, &ini)) {
        return 0;
    }
    ModelModules_Start();
    QEResource::sWorkingChunkID = 1; // models are made for a chunk
    QEParticleSystem_InitModule(240);
    gUpdateTimeDelta = 1.0f / 30.0f;

    // Zeroed first: Init leaves the name, which the scene manager sets.
    GenericPSDescriptor generic{};
    generic.Init();
    RefPointParticleDescriptor points;
    points.Init();
    int pool = 0;
    for (QEIniLine* line = ini.GetFirstLine(); line; line = ini.GetNextLine(line)) {
        if (!points.LoadLine(line)) {
            generic.LoadLine(line);
        }
        line->LoadInt("pool", &pool);
    }
    generic.LoadDone();
    Check(generic.numSubTextures >= 1);

    GenericPS g;
    g.pDescriptor = &generic;
    g.Init();
    g.SimpleMessage(QEPROP_MSG_UPDATE_ON);
    for (int i = 0; i < 48; i++) {
        g.CreateParticle();
    }
    for (int frame = 0; frame < 3; frame++) {
        g.Update();
    }
    g.Deinit();

    QEBaseParticleSystemDescriptor members{};
    members.Init();
    members.numSubTextures = generic.numSubTextures;
    members.recipNumSubTextures = generic.recipNumSubTextures;
    Exercise<BlackSmokePS>(&members, generic);
    Exercise<ExhaustSmokePS>(&members, generic);
    Exercise<SteamPS>(&members, generic);
    Exercise<SprayPaintPS>(&members, generic);
    Exercise<CloudPS>(&members, generic);
    Exercise<MistPS>(&members, generic);
    Exercise<SnowFlakePS>(&members, generic);
    Exercise<SparkPS>(&members, generic);
    Exercise<GeneralParticles>(&members, generic);
    Exercise<MusicalNoteParticles>(&members, generic);
    Exercise<SpecialPickupPS>(&members, generic);
    Exercise<NuvexLetterPS>(&members, generic);
    Exercise<CollectableParticleSystem>(&members, generic);
    Exercise<UltraWallDustPS>(&members, generic);
    Exercise<TeleportPS>(&members, generic);
    Exercise<SplashParticleSystem>(&members, generic);
    Exercise<LeechExplosionPS>(&members, generic);
    Exercise<ZeveviMissileSmoke>(&members, generic);
    Exercise<ZeveviMissileFlash>(&members, generic);
    Exercise<ChompParticleSystem>(&members, generic);
    Exercise<FireParticleSystem>(&members, generic);
    Exercise<FlamePS>(&members, generic);
    Exercise<FlamePSC>(&members, generic);
    Exercise<PropFlamePS>(&members, generic);
    Exercise<ExhaustFirePS>(&members, generic);
    Exercise<BoostFirePS>(&members, generic);
    Exercise<JetFirePS>(&members, generic);
    Exercise<BubblePS>(&members, generic);
    Exercise<LiquidFirePS>(&members, generic);
    Exercise<DistortionPS>(&members, generic);
    Exercise<LavaBlobsPS>(&members, generic);
    ExerciseLiquid(&ini, generic);
    ExerciseHits(&ini, generic);
    ExerciseGhosts(&ini, generic);
    Check(QEParticleSystem_FreeChunkCount() == gTotalNumChunks);

    // The splash pool: N disabled instances, N + 1 requests.
    pool = pool < 0 ? 0 : (pool > 4 ? 4 : pool);
    WaterSplashDescriptor splashes{};
    splashes.Init();
    std::vector<WaterSplash*> instances;
    for (int i = 0; i < pool; i++) {
        WaterSplash* w = new WaterSplash();
        w->pDescriptor = &splashes;
        w->Init();
        w->Disable();
        w->pNextInstance = splashes.pFirstInstance;
        splashes.pFirstInstance = w;
        instances.push_back(w);
    }
    for (int i = 0; i <= pool; i++) {
        Check(splashes.Spawn(QEVector(0, 0, 0), Tame(generic.halfWidth, 100.0f), Tame(generic.damping, 10.0f)) ==
              (i < pool));
    }
    for (int frame = 0; frame < 3; frame++) {
        for (WaterSplash* w : instances) {
            if (!w->IsDisabled()) {
                w->Update();
            }
        }
    }
    for (WaterSplash* w : instances) {
        w->Deinit();
        delete w;
    }

    // The exclamation marks: the data's "subObjects" names on the marker
    // model; every index is a mesh sub-object or -1, and the marks draw.
    ExclamationDescriptor exclamation{};
    exclamation.Init();
    for (QEIniLine* line = ini.GetFirstLine(); line; line = ini.GetNextLine(line)) {
        exclamation.LoadLine(line);
    }
    exclamation.pModel = Model::Create("Exclamation");
    Check(exclamation.pModel != nullptr);
    exclamation.LoadDone();
    for (s32 index : exclamation.subObjects) {
        Check(index >= -1 && index < exclamation.pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH));
    }
    {
        Exclamation marker{};
        marker.pDescriptor = &exclamation;
        marker.Init();
        marker.CreateGeometry();
        QEVector3 at = QEVector(Tame(generic.halfWidth, 1000.0f), 0, 0);
        marker.Spawn(pool, &at, Tame(generic.damping, 500.0f));
        for (int frame = 0; frame < 3; frame++) {
            marker.Update();
            marker.Draw();
        }
        marker.Stop(&at, true);
        marker.Update();
        marker.Deinit();
    }
    exclamation.pModel->Destroy();

    // Ref-point emitters on the owner model: no scene, so none arrives.
    Model* owner = Model::Create("Owner");
    Check(owner != nullptr);
    RefPointParticle emitters;
    emitters.Init();
    emitters.LoadDone(&points, owner);
    emitters.Resolve(&points, owner, 0);
    emitters.Update(owner);
    emitters.Enable(true, -1);
    emitters.Enable(false, points.lineCount > 0 ? points.pLines[0].group : 0);
    emitters.Show(false);
    emitters.Show(true);
    Check(emitters.emitterCount <= points.lineCount);
    emitters.Deinit();
    owner->Destroy();

    points.Deinit();
    splashes.Deinit();
    generic.Deinit();
    members.Deinit();
    ini.Deinit();
    QEParticleSystem_DeinitModule();
    QEResource::sWorkingChunkID = -1;
    ModelModules_Stop();
    Fuzz_FreeHandedOut();
    return 0;
}
