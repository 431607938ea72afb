// Fuzzes the collision model loader: a .cgr either taken whole from the
// input (after a first byte with bit 0 set) or made by patching a valid file
// from the writer with (offset, xor) triples, so that the mutations reach
// past the first checks. A file that loads has every record fetched (and one
// past the last), its cells walked, its colours interpolated and every query
// kind asked of it; nothing may read outside the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/collision/QECollisionModel.h"
#include "engine/collision/QECollisionPrims.h"
#include "engine/core/files/FileSys.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "platform/gx/GxTestUtil.h"
#include "support/TestPlatform.h"
#include "tools/cgr/CgrWriter.h"

extern uintptr_t gSink;
uintptr_t gSink;

namespace {

std::vector<u8> gBase;

// Bits of a float, whatever it holds (damaged vertices give NaNs).
uintptr_t Bits(float f) {
    u32 b;
    memcpy(&b, &f, 4);
    return b;
}

void* NoFiles(const char*, int*, void*, int, int*) { return nullptr; }

void MakeBase() {
    CgrSoup s;
    s.materials = {"stone", "metal", ""};
    const float pos[6][3] = {{0, 0, 0}, {0, 0, 8}, {8, 0, 0}, {8, 3, 8}, {2, 5, 2}, {-4, -1, 6}};
    for (int i = 0; i < 6; i++) {
        CgrVertex v;
        memcpy(v.pos, pos[i], sizeof(v.pos));
        v.colour[0] = (uint8_t)(40 * i);
        s.vertices.push_back(v);
    }
    s.triangles = {{{0, 1, 2}, 0}, {{2, 1, 3}, 1}, {{0, 4, 2}, 2}, {{5, 1, 0}, 0}};
    s.cellSize[0] = s.cellSize[1] = s.cellSize[2] = 3.0f;
    std::string error;
    if (!Cgr_Write(s, &gBase, &error)) {
        abort();
    }
}

void Exercise(QECollisionModel* m) {
    ColGridData* d = m->pData;
    QEVector3 v[3];
    for (u32 i = 0; i <= m->GetRecordCount(); i++) {
        if (m->GetVerts(i, v)) {
            const QEVector4 c = GetInterpolatedColorFromPoly((v[0] + v[1] + v[2]) / 3.0f, v);
            gSink += Bits(c.x) + Bits(v[2].y);
        }
    }
    const u32 cells = d->cellCount[0] * d->cellCount[1] * d->cellCount[2];
    for (u32 c = 0; c < cells; c++) {
        const ColGridCell& cell = d->GetCells()[c];
        for (u32 r = cell.firstTri; r < (u32)cell.firstTri + cell.triCount; r++) {
            const ColGridTri* tri = d->GetTri(r);
            gSink += d->materials[tri->materialIndex] + tri->qMax[1];
            m->GetVerts(v, (const unsigned short*)tri->vertexIndex);
            gSink += Bits(v[0].x);
        }
    }
    Matrix shift;
    shift.SetIdentity();
    shift.SetTranslation(QEVector(1, 2, 3));
    m->pVertexMatrix = &shift;
    if (m->GetVerts(0u, v)) {
        gSink += Bits(v[1].z);
    }
    m->pVertexMatrix = nullptr;

    // Every query kind across the model's box (damaged bounds and vertices
    // included: NaNs and huge values must give no undefined conversion).
    const QEVector3 lo = m->boundsMin, hi = m->boundsMax;
    const QEVector3 mid = (lo + hi) * 0.5f;
    QECollisionRay ray;
    QECollisionResult r;
    ray.Init(lo - QEVector(1, 1, 1), hi + QEVector(1, 1, 1), 0, 2);
    r.Init();
    gSink += m->RayTest(ray, &r) + r.triIndex;
    ray.Init(hi + QEVector(1, 1, 1), lo, 0.5f, 0);
    gSink += m->SweepSphereTest(ray, &r) + r.triIndex;
    QECollisionResult slots[3];
    for (QECollisionResult& s : slots) {
        s.Init();
    }
    ray.Init(mid, mid, 4, 0);
    gSink += m->SphereTest(ray, slots, 3);
    Matrix place = Matrix::identity;
    place.SetRotationYaw(0.3f);
    place.SetTranslation(mid);
    QECollisionBox box;
    box.Init(place, QEVector(3, 2, 3), 0);
    gSink += m->BoxTest(box, slots, 3);
    QESweptBox swept;
    swept.Init(lo, place, QEVector(1, 1, 1), 1.0f);
    QEBestResult corners[8], edges[12], faces[6];
    m->SweepBoxTest(swept, corners, edges, faces, 0, nullptr);
    gSink += Bits(corners[0].dist) + Bits(edges[0].dist) + Bits(faces[0].dist);
    QECollisionEllipsoid e[2];
    e[0].Init(place, QEVector(2, 3, 2));
    place.SetTranslation(lo);
    e[1].Init(place, QEVector(1, 1, 1));
    r.Init();
    QECollisionResult er[2];
    er[0].Init();
    er[1].Init();
    m->EllipsoidsTest(e, 2, QECollisionEllipsoid::GetTotalAABB(e, 2), er);
    gSink += er[0].hit + er[1].hit;
    QECollisionGroundHint hint;
    for (int i = 0; i < 9; i++) {
        const QEVector3 p = QEVector(lo.x + (hi.x - lo.x) * 0.125f * (float)i, hi.y + 1,
                                     lo.z + (hi.z - lo.z) * 0.125f * (float)(8 - i));
        ray.Init(p, p - QEVector(0, hi.y - lo.y + 2, 0), 0, 0);
        if (!hint.Update(ray, &r, QECOLLISION_GROUND_OPTION_COLOR)) {
            gSink += m->GetGroundPoint(ray, &r, &hint);
        }
        gSink += Bits(r.pos.y);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        gxtest::Reset();
        TestPlatform_StartOsHeap();
        FileSys_SetLoadInterceptHandler(NoFiles);
        Texture::InitModule();
        Material::InitModule();
        MakeBase();
        bStarted = true;
    }
    if (size < 1) {
        return 0;
    }
    std::vector<u8> file;
    if (data[0] & 1) {
        file.assign(data + 1, data + size);
    } else {
        file = gBase;
        for (size_t i = 1; i + 2 < size; i += 3) {
            file[((size_t)data[i] << 8 | data[i + 1]) % file.size()] ^= data[i + 2];
        }
    }
    int outSize = 0, reserved = 0;
    void* block = Fuzz_HandOut(file.data(), (u32)file.size(), &outSize, &reserved);
    QECollisionModel* m = QECollisionModel::Create(block, outSize);
    if (m) {
        Exercise(m);
        m->UnLoad();
        m->UnLoad();
        delete m;
    }
    Fuzz_FreeHandedOut();
    return 0;
}
