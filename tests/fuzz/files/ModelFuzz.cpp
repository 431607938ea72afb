// Fuzzes the model loader: a .mdl and its .mdg, either taken whole from the
// input or made by patching a valid model from the writer (a weighted and a
// plain sub-object, reference points with particles, cloth, hulls and
// shadows), so that the mutations reach past the first checks. A model that
// loads is drawn, skinned, outlined, blobbed, explored and casts its shadow
// volumes; nothing may read outside the two files.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzStart.h"
#include "engine/collision/SoftBody.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEString.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/effects/QEShadow.h"
#include "engine/render/OmniLight.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "platform/os.h"
#include "engine/render/model/ModelModules.h"
#include "tools/mdl/MdlWriter.h"

namespace {

std::vector<u8> gMdl, gMdg, gBaseMdl, gBaseMdg;

// Exactly the file's bytes in the arena (the loader uses images in place),
// freed after each input.
void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    const std::vector<u8>* file = nullptr;
    if (Str_CompareIgnoreCase(name, "fuzz.mdl") == 0) {
        file = &gMdl;
    } else if (Str_CompareIgnoreCase(name, "fuzz.mdg") == 0) {
        file = &gMdg;
    } else {
        return nullptr;
    }
    return Fuzz_HandOut(file->data(), (u32)file->size(), outSize, reserved);
}

void MakeBase() {
    MdlModel m;
    m.materials = {"skin", "iron"};
    m.nodeOrigins = {{0, 0, 0, 0}, {0, 1, 0, 0}};
    const uint8_t white[4] = {255, 255, 255, 255};
    MdlSubObject weighted, plain;
    weighted.name = "arm";
    weighted.bWeighted = true;
    MdlPart p;
    const float size[3] = {0.5f, 2, 0.5f}, at[3] = {0, 1, 0};
    Mdl_AddBox(&p, size, at, white);
    Mdl_SetWeightsByHeight(&p, 0, 1, 0.5f, 1.5f);
    p.stripsPerChunk = 3;
    weighted.parts = {p};
    plain.name = "F_lid";
    plain.node = 1;
    MdlPart q;
    q.material = 1;
    Mdl_AddSphere(&q, 0.5f, 3, 4, at, white);
    plain.parts = {q};
    m.subObjects = {weighted, plain};
    MdlRefPoint spark, ball, plane;
    spark.name = "b_spark";
    spark.particleSize = 0.5f;
    ball.name = "r_p_g_ball";
    plane.name = "c_plane";
    plane.type = 4;
    plane.node = 1;
    plane.sizes[0] = 1.0f;
    plane.sizes[1] = 2.0f;
    m.refPoints = {spark, ball, plane};
    MdlCustom cloth, run, hulls, shadows;
    cloth.type = 2;
    const float top[3] = {0, 1, 0};
    cloth.cloths = {Mdl_GridCloth("cape", 3, 2, 0.5f, top, 1, true, 1)};
    run.type = 5;
    run.count = 2;
    run.word = 1;
    hulls.type = 10;
    hulls.hulls = {{{1, 0, 0, -1}}};
    shadows.type = 3;
    shadows.count = 1;
    m.custom = {cloth, run, hulls, shadows};
    MdlShadow hull;
    hull.name = "hull";
    Mdl_MakeShadowBox(&hull, size, at, 1);
    m.shadows = {hull};
    std::string error;
    Mdl_Write(m, &gBaseMdl, &gBaseMdg, &error);
}

void Exercise(Model* m, View* view) {
    m->Draw();
    m->SetToonOutline(true);
    m->SetPosition(QEVector(0, 0, 2));
    m->Draw();
    unsigned short list[] = {3, 1, 0, 7};
    m->Draw(list);
    m->Blob_Begin();
    Model::Blob blobs[2];
    for (Model::Blob& b : blobs) {
        b.localToWorld.SetIdentity();
        b.colour[0] = b.colour[1] = b.colour[2] = b.colour[3] = 1.0f;
        b.geometryIndex = 1;
    }
    blobs[1].geometryIndex = 3;
    m->Blob_Draw(2, blobs, -1);
    m->Blob_Draw(2, blobs, 2);
    ModelExplorer* e = m->Explore(nullptr, nullptr, nullptr);
    if (e) {
        ModelExplorer::Vertex v;
        for (int faces = 0; faces < 4096; faces++) {
            m->ExploreBuildVertex(m->ExploreGetStripHandle(e), faces % 5, &v, 0);
            if (!m->ExploreNextFace(e)) {
                break;
            }
        }
        m->ExploreNextMaterial(e);
        m->ExploreClose(e);
    }
    Matrix out;
    for (int i = -1; i < m->GetNmbrOfRefPoints(true) + 1; i++) {
        m->GetRefPointWorldMatrix(i, &out);
        m->GetRefPointWorldPosition(i);
    }
    for (int i = -1; i < m->GetNmbrOfSubObjects(SUBOBJECT_MESH) + 1; i++) {
        m->GetSubObjectLocalToWorldMatrix(SUBOBJECT_MESH, i, &out);
        m->GetSubObjectName(SUBOBJECT_MESH, i);
        m->GetNmbrOfSubObjectMaterials(SUBOBJECT_MESH, i);
    }
    m->UpdateCloth();
    QECloth::UpdateGlobalCollisionPrims();
    // The shadow volumes read the shadow data (the end of the shadow scene
    // reads none, and is left out).
    const QEVector3 light = QEVector(0, 10, -5);
    QEShadow_BeginScene();
    QEShadow_Render(m, light, 5.0f, light);
    (void)view;
    GXDrawDone();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        gxtest::Reset();
        TestPlatform_StartOsHeap();
        FileSys_SetLoadInterceptHandler(Load);
        MakeBase();
        bStarted = true;
    }
    if (size < 1) {
        return 0;
    }
    if (data[0] & 1) {
        // Whole files: a 16-bit .mdl length, the .mdl, then the .mdg.
        size_t n = size >= 3 ? ((size_t)data[1] << 8 | data[2]) : 0;
        n = n > size - (size >= 3 ? 3 : size) ? size - (size >= 3 ? 3 : size) : n;
        const u8* p = data + (size >= 3 ? 3 : size);
        gMdl.assign(p, p + n);
        gMdg.assign(p + n, data + size);
    } else {
        // Patches of the base model: (offset, xor) triples over .mdl then .mdg.
        gMdl = gBaseMdl;
        gMdg = gBaseMdg;
        for (size_t i = 1; i + 2 < size; i += 3) {
            size_t at = ((size_t)data[i] << 8 | data[i + 1]) % (gMdl.size() + gMdg.size());
            (at < gMdl.size() ? gMdl[at] : gMdg[at - gMdl.size()]) ^= data[i + 2];
        }
    }
    ModelModules_Start();
    View view;
    view.Init(0.0f, 0.0f, 63.0f, 63.0f); // a small picture: the drawing is not what is fuzzed
    view.SetCameraLookAt(QEVector(0, 1, -5), QEVector(0, 1, 0));
    view.SetProjection(1.2f, 0.5f, 50.0f);
    view.Use();
    Model* m = Model::Create("fuzz");
    if (m) {
        Exercise(m, &view);
        m->Destroy();
    }
    ModelModules_Stop();
    View::pCurrentView = nullptr;
    plat::GX_DropTextureCache();
    Fuzz_FreeHandedOut();
    return 0;
}
