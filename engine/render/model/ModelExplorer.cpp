// Walking a model's geometry face by face on the CPU, and screen quads.
#include <cstdlib>
#include <cstring>

#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelInternal.h"
#include "engine/render/QEShape.h"
#include "engine/render/View.h"

namespace {

// Walks a model's triangle strips face by face into three vertex slots, and draws a quad placed by
// fractions of the screen. Explore allocates and zeroes the explorer, then the walk goes by
// material, sub-object, chunk and strip, with PrimeChunk and PrimeStrip setting the cursors that
// BuildVertex reads through. The first face is already in the slots when the walk starts, and
// ExploreNextFace then moves on from it. A strip handle lets ExploreBuildVertex decode a vertex
// later without touching the walk. ExploreClose ends it through the allocator recorded at the
// start.
enum { SKIP_POSITION = 1, SKIP_COLOUR = 2, SKIP_NORMAL = 4, SKIP_TEXTURE = 8 };

// A vertex is nine bytes: a 16-bit position index, three signed normal bytes, then 16-bit colour
// and texture indices at 5 and 7. A set skip bit leaves that part of *out as it was. In fixed
// point, a normal byte of 64 gives 1.0 and a texture value of 6144 gives 1.5.
void DecodeVertex(MeshChunkGC* c, const u8* v, u32 stride, int skip, ModelExplorer::Vertex* out) {
    if (!(skip & SKIP_POSITION)) {
        const u8* p = c->GetPositions() + (size_t)BE16(v) * stride;
        for (int i = 0; i < 3; i++) {
            out->position[i] = BEF32(p + 4 * i);
        }
    }
    if (!(skip & SKIP_NORMAL)) {
        for (int i = 0; i < 3; i++) {
            out->normal[i] = (s8)v[2 + i] / 64.0f;
        }
    }
    if (!(skip & SKIP_COLOUR)) {
        const u8* p = c->GetColours() + (size_t)BE16(v + 5) * 4;
        for (int i = 0; i < 4; i++) {
            out->colour[i] = p[i] / 255.0f;
        }
    }
    if (!(skip & SKIP_TEXTURE)) {
        const u8* p = c->GetTexCoords() + (size_t)BE16(v + 7) * 4;
        out->uv[0] = (s16)BE16(p) / 4096.0f;
        out->uv[1] = (s16)BE16(p + 2) / 4096.0f;
    }
}

ModelExplorer_GC* GC(ModelExplorer* e) { return static_cast<ModelExplorer_GC*>(e); }

} // namespace

void ModelExplorer_GC::PrimeChunk() {
    // PrimeStrip starts the next strip at pStripEnd, so the display list's start stands in for the
    // end of a strip before the first. The counter begins at -1 because SettleInChain increments
    // before it tests.
    pStripEnd = pChunk->GetDisplayList();
    pMaterial = pModel->ppMaterials[materialSlot];
    stripCounter = -1;
}

bool ModelExplorer_GC::PrimeStrip() {
    u8* header = pStripEnd;
    u32 n = BE16(header + 1);
    pStrip = header + MESH_STRIP_HEADER_SIZE;
    pStripEnd = pStrip + (size_t)n * MESH_VERTEX_SIZE;
    faceCounter = 0;
    vertexCounter = 0;
    faceCount = (s32)n - 2;
    winding = 1;
    // A doubled first vertex makes an empty first triangle. Skipping it also flips the winding:
    // six vertices with the first two equal leave three faces starting at winding 0, not four
    // starting at 1.
    if (n >= 2 && memcmp(pStrip, pStrip + MESH_VERTEX_SIZE, MESH_VERTEX_SIZE) == 0) {
        faceCount--;
        pStrip += MESH_VERTEX_SIZE;
        winding = 0;
    }
    // Strips of fewer than three usable vertices hold no face. pStripEnd is already set, so the
    // walk can still step over them.
    if (faceCount < 1) {
        return false;
    }
    for (int slot = 0; slot < 3; slot++) {
        BuildVertex(slot);
    }
    return true;
}

void ModelExplorer_GC::BuildVertex(int slot) {
    const ModelSubObjectData& so = pModel->pTemplate->pData->pSubObjects.Get()[subObject];
    const u8* v = pStrip + (size_t)vertexCounter * MESH_VERTEX_SIZE;
    Vertex* out = &vertices[slot];
    u32 stride = so.bWeighted ? MESH_WEIGHTED_POSITION_SIZE : MESH_POSITION_SIZE;
    DecodeVertex(pChunk, v, stride, 0, out);
    if (so.bWeighted) {
        // A weighted position carries two node bytes and one weight byte after its three floats. A
        // weight byte of 51 gives 0.2 for the first node and 0.8 for the second.
        const u8* p = pChunk->GetPositions() + (size_t)BE16(v) * stride;
        out->node[0] = p[12];
        out->node[1] = p[13];
        out->weight[0] = p[14] / 255.0f;
        out->weight[1] = 1.0f - out->weight[0];
    } else {
        out->node[0] = so.node;
        out->node[1] = 0;
        out->weight[0] = 1.0f;
        out->weight[1] = 0.0f;
    }
    vertexCounter++;
}

// Moves to the next strip that has a face, following the chunk chain. On false pChunk is null,
// which makes ExploreNextFace stop too.
bool ModelExplorer_GC::SettleInChain() {
    for (;;) {
        while (++stripCounter < (s32)pChunk->GetStripCount()) {
            if (PrimeStrip()) {
                return true;
            }
        }
        pChunk = pModel->pTemplate->GetChunkAt(pChunk->GetNextOffset());
        if (!pChunk) {
            return false;
        }
        PrimeChunk();
    }
}

ModelExplorer* Model::Explore(int* a, int* b, int* c) {
    const ModelTemplateData* d = pTemplate->pData;
    if (a) {
        *a = d->exploreA;
    }
    if (b) {
        *b = d->exploreB;
    }
    if (c) {
        *c = d->exploreC;
    }
    // The three counts above are filled in even for a gutted model, which gets no explorer.
    if (IsGutted()) {
        return nullptr;
    }
    ModelExplorer_GC* e;
    bool bGeneral = QEHeap::Current() == nullptr;
    if (bGeneral) {
        e = (ModelExplorer_GC*)malloc(sizeof(ModelExplorer_GC));
    } else {
        e = (ModelExplorer_GC*)QEHeap::Main()->TAlloc(sizeof(ModelExplorer_GC), __FILE__, __LINE__, false);
    }
    memset((void*)e, 0, sizeof(*e));
    // Must follow the memset, which would clear it. ExploreClose relies on this flag to pair the
    // release with the allocation.
    e->bGeneralAllocator = bGeneral ? 1 : 0;
    ExploreRestart(e);
    return e;
}

bool Model::ExploreRestart(ModelExplorer* x) {
    ModelExplorer_GC* e = GC(x);
    e->pModel = this;
    e->materialSlot = 0;
    e->subObject = 0;
    e->pChunk = pTemplate->GetChunk(0, 0);
    if (e->pChunk) {
        e->PrimeChunk();
        if (e->SettleInChain()) {
            return true;
        }
    }
    return ExploreNextSubObject(e);
}

bool Model::ExploreNextSubObject(ModelExplorer* x) {
    ModelExplorer_GC* e = GC(x);
    const ModelTemplateData* d = pTemplate->pData;
    for (;;) {
        if (e->materialSlot >= d->materialCount) {
            return false;
        }
        if (++e->subObject >= d->meshCount) {
            // The next pass increments this to 0. With two materials and three sub-objects the
            // order is (0,0), (0,1), (0,2), (1,0) and so on.
            e->subObject = -1;
            if (++e->materialSlot >= d->materialCount) {
                return false;
            }
            continue;
        }
        e->pChunk = pTemplate->GetChunk(e->materialSlot, e->subObject);
        if (e->pChunk) {
            e->PrimeChunk();
            if (e->SettleInChain()) {
                return true;
            }
        }
    }
}

bool Model::ExploreNextMaterial(ModelExplorer* x) {
    // If no material is left, this -1 stays and makes ExploreNextFace return false, although
    // pChunk may still point at the old chunk.
    x->subObject = -1;
    if (++x->materialSlot >= pTemplate->pData->materialCount) {
        return false;
    }
    return ExploreNextSubObject(x);
}

bool Model::ExploreNextFace(ModelExplorer* x) {
    ModelExplorer_GC* e = GC(x);
    if (!e->pChunk || e->subObject < 0) {
        return false;
    }
    // Priming has consumed three vertices, so a strip of four faces builds three more. Overwriting
    // slot 0, 1, 2, 0 in turn drops the oldest vertex, and the winding flips with each face.
    if (e->vertexCounter < e->faceCount + 2) {
        e->BuildVertex(e->faceCounter % 3);
        e->winding ^= 1;
        e->faceCounter++;
        return true;
    }
    return e->SettleInChain() || ExploreNextSubObject(e);
}

unsigned long long Model::ExploreGetStripHandle(ModelExplorer* e) {
    if (!e->pChunk) {
        return 0;
    }
    // The chunk's offset in the geometry goes in the high half and the strip's offset in the chunk
    // in the low half: 0x200 and 0x23 give 0x0000020000000023. A skipped doubled vertex is not
    // counted in the index.
    u32 chunk = (u32)((u8*)e->pChunk - pTemplate->pGeometry);
    u32 strip = (u32)(e->pStrip - (u8*)e->pChunk);
    return ((unsigned long long)chunk << 32) | strip;
}

void Model::ExploreBuildVertex(unsigned long long handle, int index, ModelExplorer::Vertex* out, int skip) {
    u32 chunkAt = (u32)(handle >> 32), strip = (u32)handle;
    u32 size = (u32)pTemplate->geometrySize;
    // Testing chunkAt > size first keeps the subtraction from wrapping, and the header must fit
    // before its sizes are read.
    if (!pTemplate->pGeometry || index < 0 || chunkAt > size || size - chunkAt < MESHCHUNK_HEADER_SIZE) {
        return;
    }
    MeshChunkGC* c = (MeshChunkGC*)(pTemplate->pGeometry + chunkAt);
    u64 vertex = (u64)strip + (u64)index * MESH_VERTEX_SIZE;
    u64 dlEnd = (u64)MESHCHUNK_HEADER_SIZE + c->GetDisplayListSize();
    // A handle of 0, as returned without a chunk, fails here because its strip would lie inside
    // the header.
    if (strip < MESHCHUNK_HEADER_SIZE || vertex + MESH_VERTEX_SIZE > dlEnd || chunkAt + dlEnd > size) {
        return;
    }
    const u8* v = (const u8*)c + vertex;
    // Unweighted 12-byte positions: each index must lie inside its array.
    u64 arrays = (u64)chunkAt + dlEnd;
    bool bPosition = (u64)(BE16(v) + 1) * MESH_POSITION_SIZE <= c->GetPositionArraySize();
    bool bColour = (u64)(BE16(v + 5) + 1) * 4 <= c->GetColourArraySize();
    // Texture coordinates follow the colours and positions and have no stored size, so the end of
    // the geometry is their limit.
    u64 tex = arrays + c->GetColourArraySize() + c->GetPositionArraySize();
    bool bTexture = tex <= size && (u64)(BE16(v + 7) + 1) * 4 <= size - tex;
    if (!bPosition || arrays + c->GetColourArraySize() + c->GetPositionArraySize() > size) {
        skip |= SKIP_POSITION;
    }
    if (!bColour || arrays + c->GetColourArraySize() > size) {
        skip |= SKIP_COLOUR;
    }
    if (!bTexture) {
        skip |= SKIP_TEXTURE;
    }
    DecodeVertex(c, v, MESH_POSITION_SIZE, skip, out);
}

void Model::ExploreClose(ModelExplorer* e) {
    if (!e) {
        return;
    }
    if (e->bGeneralAllocator) {
        free(e);
    } else {
        QEHeap::Main()->TFree(e, __FILE__, __LINE__);
    }
}

// ------------------------------------------------------------ screen quads

void Tools_RenderUnitQuad(const QEVector3& topLeft, const QEVector3& bottomRight, float u0, float v0, float u1,
                          float v1, const QEVector4& colour) {
    View* view = View::GetCurrent();
    if (!view) {
        return;
    }
    bool bWasOrtho = view->SetOrtho(true);
    // The view's visible rectangle of the orthographic space, without the
    // safe-area inset.
    f32 w = (f32)gDisplay.orthoWidth, h = (f32)gDisplay.orthoHeight;
    // With a width of 640 and a scale of 0.8 the visible width is 800 and starts at -80, so x =
    // 0.5 lands on 320, still the centre.
    f32 ew = w / view->horizontalScale, eh = h / view->verticalScale;
    f32 left = -(ew - w) * 0.5f, top = -(eh - h) * 0.5f;
    QEVector3 a = {left + topLeft.x * ew, top + topLeft.y * eh, topLeft.z, 0.0f};
    QEVector3 b = {left + bottomRight.x * ew, top + bottomRight.y * eh, bottomRight.z, 0.0f};
    QEShape_DrawSprite(a, b, u0, v0, u1, v1, colour);
    view->SetOrtho(bWasOrtho);
}
