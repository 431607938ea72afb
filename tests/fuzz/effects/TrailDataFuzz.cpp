// Fuzzes the ribbon and ground-mark data: any ini (text when the first byte
// is '#', else a compiled image) is read as a compiled melee-trail data
// file ("Anim" sections, keys missing, more than twenty, sub-objects the
// fixture trails model lacks), and line by line as a laser-mark section and
// a footstep section. Then trails are enabled, updated and drawn, marks and
// prints laid, aged and drawn. Whatever is read, every kept trail entry
// names its animation and a sub-object of the model, the lists stay within
// their sizes, and nothing is indexed outside the model.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/effects/particles/FootParticles.h"
#include "game/effects/trails/LaserMarks.h"
#include "game/effects/trails/MeleeTrails.h"
#include "game/flow/services/GameGlobals.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// __LINE__ expands where Check is written, so the message names the check that failed instead of a
// line inside CheckAt.
#define Check(ok) CheckAt((ok), __LINE__)
void CheckAt(bool ok, int line) {
    if (!ok) {
        fprintf(stderr, "TrailDataFuzz: check at line %d failed\n", line);
        abort();
    }
}

// Filled once by Start and kept for the whole process, because Load looks files up here on every
// model load, for every input.
std::vector<RkvInputFile> gFiles;

void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    return Fuzz_HandOutFile(gFiles, name, outSize, reserved);
}

MdlSubObject Triangle(const char* name) {
    MdlSubObject s;
    s.name = name;
    MdlPart p;
    MdlVertex a, b, c;
    a.pos[0] = -1, b.pos[0] = 1, c.pos[1] = 1;
    p.strips = {{a, b, c}};
    s.parts = {p};
    return s;
}

// Each model needs both images from the one Mdl_Write call. A failed write aborts at once, since
// it comes from the fixture and not from the fuzzed input.
void AddModel(const char* name, const std::vector<const char*>& subObjects) {
    MdlModel m;
    m.materials = {"white"};
    for (const char* s : subObjects) {
        m.subObjects.push_back(Triangle(s));
    }
    std::vector<u8> mdl, mdg;
    std::string error;
    Check(Mdl_Write(m, &mdl, &mdg, &error));
    gFiles.push_back({std::string(name) + ".mdl", mdl});
    gFiles.push_back({std::string(name) + ".mdg", mdg});
}

// A trail entry can match only swing_a, swing_b or swing_c; any other sub-object name in the ini
// is one the model lacks.
void Start() {
    AddModel("ZuMeleeTrails", {"swing_a", "swing_b", "swing_c"});
    AddModel("Owner", {"body"});
    Fuzz_StartDisc(gFiles, Load);
}

void ExerciseMeleeTrails(QEIni* ini) {
    MeleeTrailsDescriptor d{};
    d.Init();
    Model* model = Model::Create("ZuMeleeTrails");
    Check(model != nullptr);
    const int subObjects = model->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    // Set before the read, which must keep only entries whose sub-object exists in this model.
    d.pModel = model;
    d.ReadMeleeTrailData(ini);
    Check(d.trailDataCount >= 0 && d.trailDataCount <= MeleeTrailsDescriptor::MAX_TRAIL_DATA);
    for (int i = 0; i < d.trailDataCount; i++) {
        const MeleeTrailData& e = d.trailData[i];
        Check(e.subObject >= 0 && e.subObject < subObjects);
        // The terminator has to lie inside the array, and the name must not be empty.
        Check(memchr(e.animName, '\0', sizeof e.animName) != nullptr && e.animName[0]);
    }

    Model* owner = Model::Create("Owner");
    Check(owner != nullptr);
    QEAnimScript script;
    script.Init((const char*)nullptr, owner);
    MeleeTrails trails{};
    trails.pDescriptor = &d;
    trails.Init();
    // A second instance of the same model: this one belongs to trails, the first stays with the
    // descriptor, and each is destroyed separately.
    trails.pModel = Model::Create("ZuMeleeTrails");
    trails.pTrailMaterial = trails.pModel->GetSubObjectMaterial(0, 0);
    trails.ResolveAnims(&script);
    Check(trails.instanceCount == d.trailDataCount);
    QEAnim anims[MeleeTrails::MAX_INSTANCES] = {};
    for (int i = 0; i < trails.instanceCount; i++) {
        // Gives each instance a distinct, known address, so EnableTrail below can be called with
        // an animation that is sure to belong to one of them.
        trails.instances[i].pAnim = &anims[i];
    }
    const QEVector3 dir = QEVector(0.0f, 0.0f, 1.0f);
    for (int swing = 0; swing < 8; swing++) {
        // With three instances the eight swings pick 0, 1, 2, 0, 1, 2, 0, 1. With none, the test
        // avoids a modulo by zero and passes null. The loop leaves gb.gameTime alone, so trails
        // are added without time passing between them.
        QEAnim* anim = trails.instanceCount ? &anims[swing % trails.instanceCount] : nullptr;
        trails.EnableTrail(anim, QEVector(1.0f, 0.5f, 0.25f, 1.0f), (swing & 1) ? &dir : nullptr);
        Check(trails.LiveCount() <= MeleeTrails::MAX_TRAILS);
        trails.Update();
        trails.Draw();
    }
    trails.Deinit();
    if (trails.pModel) { // a prop whose set-up failed lets its model go itself
        trails.pModel->Destroy();
    }
    script.Deinit();
    owner->Destroy();
    model->Destroy();
}

void ExerciseLaserMarks(QEIni* ini) {
    OUPLaserMarkListDescriptor d{};
    d.Init();
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        d.LoadLine(line);
    }
    d.LoadDone();
    OUPLaserMarkList list{};
    list.pDescriptor = &d;
    list.Init();
    list.Reset();
    // Hits step 300 along x and jump back at i = 17 and 34, where z differs from the earlier pass,
    // so all 40 positions are distinct. The last argument of Add is true at 0, 7, 14, 21, 28 and
    // 35.
    for (int i = 0; i < 40; i++) {
        QECollisionResult hit;
        hit.Init();
        hit.pos = QEVector(300.0f * (float)(i % 17), 0.0f, 90.0f * (float)(i % 5));
        hit.normal = QEVector(0.0f, 1.0f, 0.0f);
        list.Add(&hit, QEVector(1.0f, 0.0f, 0.0f), (i % 7) == 0);
        Check(list.marks.count <= OUPLaserMarkList::MAX_MARKS);
        // A NaN fails here too, because both comparisons are then false.
        Check(list.runningV >= 0.0f && list.runningV <= 1.0f);
        gb.gameTime += 0.25f;
        list.Update();
        list.Draw();
    }
    // The list goes first, as it still points at the descriptor.
    list.Deinit();
    d.Deinit();
}

void ExerciseFootsteps(QEIni* ini) {
    FootParticleSystemDescriptor d{};
    d.Init();
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        d.LoadLine(line);
    }
    // The name is passed on as a C string below, so it must end within its array.
    Check(memchr(d.footPrintMaterialName, '\0', sizeof d.footPrintMaterialName) != nullptr);
    FootParticleSystem feet{};
    feet.pDescriptor = &d;
    feet.Init();
    feet.footPrints.Init(d.footPrintMaterialName);
    // Runs from no bits to all bits. The loop indexes it with i % 9, so that divisor must follow
    // the number of entries.
    const unsigned bits[] = {0, 8, 16, 64, 128, 16 | 64, 0x20000, 0x40000, 0xFFFFFFFFu};
    for (int i = 0; i < 40; i++) {
        const QEVector3 at = QEVector(10.0f * (float)i, 0.0f, 0.0f);
        const unsigned b = bits[i % 9];
        // The two flags repeat every four steps and the bits every nine, so the first 36 steps
        // cover each pairing once.
        feet.EmitStep(2, 1.0f, at, QEVector(0.0f, 1.0f, 0.0f), QEVector(1.0f, 1.0f, 1.0f, 1.0f), b, true, i & 1,
                      i & 2);
        feet.EmitFootStep(at, QEVector(0.0f, 1.0f, 0.0f), QEVector(0.0f, 0.0f, 1.0f),
                          QEVector(1.0f, 1.0f, 1.0f, 1.0f), i & 1, 1.0f, b);
        Check(feet.footPrints.Count() <= FootPrint::MAX_PRINTS);
        gb.gameTime += 0.2f;
        feet.Update();
        feet.Draw();
    }
    feet.footPrints.Deinit();
    feet.Deinit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fixture is built once per process; a second Start would append the same files to gFiles
    // again.
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "ZuMeleeTrails.ini", &aligned, &ini)) {
        return 0;
    }
    ModelModules_Start();
    QEResource::sWorkingChunkID = 1;
    gUpdateTimeDelta = 1.0f / 30.0f;
    // The process serves many inputs, so the clock restarts for each to keep a run repeatable. The
    // loops below add 40 * 0.25 + 40 * 0.2 = 18 to it.
    gb.gameTime = 0.0f;
    ExerciseMeleeTrails(&ini);
    ExerciseLaserMarks(&ini);
    ExerciseFootsteps(&ini);
    ini.Deinit();
    QEResource::sWorkingChunkID = -1;
    ModelModules_Stop();
    // Comes after the models are destroyed and the modules stopped, since loaded models may still
    // use the handed-out images in place.
    Fuzz_FreeHandedOut();
    return 0;
}
