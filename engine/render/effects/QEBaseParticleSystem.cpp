// The particle pool and the particle-system base: chunk bookkeeping,
// updating and drawing.
#include <cstring>

#include "engine/core/PtrList.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"
#include "platform/gx.h"
#include "platform/os.h"

// Keeps particles in fixed-size chunks, taken from one shared pool and chained per system in a
// doubly linked list. An update emits, updates, then reorders the list so that chunks with room
// stand ahead of full ones; TakeSlot relies on this, as it looks for room in the head alone. Walks
// go through a cursor, and removal fills the hole from the end of the same chunk, so live
// particles stay packed from slot 0 and a linked chunk is not left empty. A system made from a
// source holds no particles and draws the source's with its own matrix and colour.
int gTotalNumChunks = 0;

namespace {

PtrListDL<QEParticleChunk> gParticleChunks;

void ClearChunk(QEParticleChunk* c) {
    c->count = 0;
    c->pPrev = c->pNext = nullptr;
}

void KeepPeak(u32 ticks, u32* last, u32* peak) {
    *last = ticks;
    if (ticks > *peak) {
        *peak = ticks;
    }
}

// Treats p as a point, so the translation in e[12] to e[14] is added.
QEVector3 Transform(const QEVector3& p, const Matrix* m) {
    const f32* e = m->m;
    return QEVector(p.x * e[0] + p.y * e[4] + p.z * e[8] + e[12], p.x * e[1] + p.y * e[5] + p.z * e[9] + e[13],
                    p.x * e[2] + p.y * e[6] + p.z * e[10] + e[14]);
}

// Takes a value already scaled to 0..255. The negated test also turns NaN into 0, and both limits
// come before the cast, which is undefined for values a u8 cannot hold: 127.5 gives 127, 300 gives
// 255.
u8 ColourByte(f32 c) {
    if (!(c > 0.0f)) {
        return 0;
    }
    return c >= 255.0f ? 255 : (u8)c;
}

GXColor Unpack(u32 rgba) { return GXColor{(u8)(rgba >> 24), (u8)(rgba >> 16), (u8)(rgba >> 8), (u8)rgba}; }

// InitDraw turns fog on and Draw turns it off by this same test, so its inputs must not change
// between the two.
bool FogWanted(View* view) { return view->fogStart < view->farPlane && gRenderState.fillMode != 1; }

// Gives -1 when there is no descriptor or no material, so callers need no null checks of their
// own.
int MaterialBlend(const QEPropDescriptor* d) { return d && d->pMaterial ? d->pMaterial->blend : -1; }

} // namespace

// ------------------------------------------------------------------- pool

void QEParticleSystem_InitModule(int maxParticles) {
    gParticleChunks.Deinit();
    // Rounds up, so one particle more than a full chunk takes a second chunk. Zero or a negative
    // maximum gives no chunks.
    const int chunks = maxParticles > 0 ? (maxParticles + QEPARTICLE_CHUNK_SIZE - 1) / QEPARTICLE_CHUNK_SIZE : 0;
    gTotalNumChunks = chunks;
    gParticleChunks.Init("particle chunks", chunks);
}

void QEParticleSystem_DeinitModule() {
    gParticleChunks.Deinit();
    gTotalNumChunks = 0;
}

QEParticleChunk* QEParticleSystem_AllocChunk(int) {
    if (!gParticleChunks.pFirst) {
        return nullptr;
    }
    QEParticleChunk* c = gParticleChunks.Get();
    if (!c) {
        return nullptr;
    }
    ClearChunk(c);
    // Earlier use may have left the data pointers in another order, since DestroyParticle swaps
    // them and SortChunk moves whole records. Slot i gets block i again here.
    for (int i = 0; i < QEPARTICLE_CHUNK_SIZE; i++) {
        c->particles[i].pData = c->data[i];
    }
    return c;
}

void QEParticleSystem_FreeChunk(QEParticleChunk* chunk) {
    if (gParticleChunks.pFirst) {
        gParticleChunks.Destroy(chunk);
    }
}

int QEParticleSystem_FreeChunkCount() {
    if (!gParticleChunks.pFirst) {
        return 0;
    }
    int n = 0;
    // The free entries lie below pFirst and end at a null pointer, so the count walks downwards.
    for (QEParticleChunk** p = gParticleChunks.pFirst - 1; *p; p--) {
        n++;
    }
    return n;
}

// ------------------------------------------------------------ descriptor

void QEBaseParticleSystemDescriptor::Init() {
    QEPropDescriptor::Init();
    updatePriority = -10000;
    boundingVolume.min = {-100000.0f, -100000.0f, -100000.0f, -100000.0f};
    boundingVolume.size = {-100000.0f, -100000.0f, -100000.0f, 0.0f};
    pBoundingVolume = &boundingVolume;
    // The count must be a power of two, because DrawChunk wraps frames with count - 1 as a bit
    // mask. Its reciprocal is stored beside it and has to change with it.
    numSubTextures = 1;
    recipNumSubTextures = 1.0f;
}

// ------------------------------------------------------------ lifecycle

void QEBaseParticleSystem::Init() {
    QEProp::Init();
    colour = {1.0f, 1.0f, 1.0f, 1.0f};
    matrix.SetIdentity();
    pLocalToWorld = &matrix;
    pModel = nullptr;
    pSpawnPosition = nullptr;
    halfWidth = halfHeight = 500.0f;
    frameOffset = 0.0f;
    // An inactive system neither emits, updates nor draws. LoadDone activates global ones, and
    // others wait for the update-on message.
    bActive = false;
    updateTicks = drawTicks = peakUpdateTicks = peakDrawTicks = 0;
    pSource = nullptr;
    // The list is dropped here, not given back to the pool, so a system that holds chunks needs
    // DestroyAllParticles before it is initialised again.
    pChunkHead = nullptr;
    chunkCount = particleCount = 0;
    bLifeTimerRunning = false;
    timeLeft = 0.0f;
}

void QEBaseParticleSystem::Init(QEBaseParticleSystem* source) {
    pDescriptor = source->pDescriptor;
    Init();
    // Set after Init, which clears pSource. From here on Update returns at once, TakeSlot refuses,
    // and Draw hands over to the source, which must therefore outlive this system.
    pSource = source;
}

void QEBaseParticleSystem::LoadDone() {
    QEProp::LoadDone();
    if (flags & QEPROP_TYPE_GLOBAL) {
        bActive = true;
    }
}

void QEBaseParticleSystem::Deinit() {
    // Chunks belong to the shared pool and go back to it before the base class is torn down.
    DestroyAllParticles();
    QEProp::Deinit();
}

void QEBaseParticleSystem::Message(QEMessage* message) {
    if (message->id == QEPROP_MSG_UPDATE_ON) {
        bActive = true;
    } else if (message->id == QEPROP_MSG_UPDATE_OFF) {
        bActive = false;
        // Switching off discards the live particles, so switching on again starts from an empty
        // system.
        DestroyAllParticles();
    }
    QEProp::Message(message);
}

// Returning true lets Update carry on to its active test; an override that returns false ends that
// update at once.
bool QEBaseParticleSystem::OnTimeOut() {
    Disable();
    return true;
}

void QEBaseParticleSystem::Update() {
    if (pSource) {
        return;
    }
    // The timer runs even while the system is inactive. It is tested before it is reduced, so the
    // timeout comes one update after the time is used up: 0.05 left with steps of 0.03 goes to
    // 0.02, then -0.01, and the third update fires.
    if (bLifeTimerRunning) {
        if (timeLeft <= 0.0f) {
            bLifeTimerRunning = false;
            timeLeft = 0.0f;
            if (!OnTimeOut()) {
                return;
            }
        } else {
            timeLeft -= gUpdateTimeDelta;
        }
    }
    if (!bActive) {
        return;
    }
    const OSTick start = OSGetTick();
    EmitParticles();
    UpdateParticles();
    // Comes last because particles destroyed during the update can leave chunks with room behind
    // full ones.
    PostUpdate();
    KeepPeak((u32)(OSGetTick() - start), &updateTicks, &peakUpdateTicks);
}

// ------------------------------------------------------------ particles

// The head chunk's next slot, taking a chunk when the head is full.
bool QEBaseParticleSystem::TakeSlot(QEParticle** out) {
    // A copy must not own particles, since its Draw shows only those of its source.
    if (!bActive || pSource) {
        return false;
    }
    // By the list order, a full head means that no chunk has room. If the pool is empty too, the
    // call fails and leaves the list as it was.
    if (!pChunkHead || pChunkHead->count == QEPARTICLE_CHUNK_SIZE) {
        QEParticleChunk* c = QEParticleSystem_AllocChunk(0);
        if (!c) {
            return false;
        }
        c->pNext = pChunkHead;
        if (pChunkHead) {
            pChunkHead->pPrev = c;
        }
        pChunkHead = c;
        chunkCount++;
    }
    QEParticleChunk* head = pChunkHead;
    *out = &head->particles[head->count++];
    // A head just filled goes to the tail, so the next chunk (with room)
    // heads the list: allocation only ever looks at the head.
    if (head->count == QEPARTICLE_CHUNK_SIZE && head->pNext) {
        QEParticleChunk* tail = head->pNext;
        while (tail->pNext) {
            tail = tail->pNext;
        }
        pChunkHead = head->pNext;
        pChunkHead->pPrev = nullptr;
        tail->pNext = head;
        head->pPrev = tail;
        head->pNext = nullptr;
    }
    particleCount++;
    return true;
}

// Apart from the position, and that only with a spawn position set, the fields keep whatever the
// slot last held. The caller must fill them in; CreateParticle gives defaults instead.
QEParticle* QEBaseParticleSystem::AllocateParticle() {
    QEParticle* p;
    if (!TakeSlot(&p)) {
        return nullptr;
    }
    if (pSpawnPosition) {
        memcpy(&p->position, pSpawnPosition, sizeof(QEVector4));
    }
    return p;
}

QEParticle* QEBaseParticleSystem::CreateParticle() {
    QEParticle* p;
    if (!TakeSlot(&p)) {
        return nullptr;
    }
    if (pSpawnPosition) {
        memcpy(&p->position, pSpawnPosition, sizeof(QEVector4));
    } else {
        p->position = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    p->colour = {1.0f, 1.0f, 1.0f, 1.0f};
    p->frame = 0.0f;
    p->rotation = 0.0f;
    p->scale = 1.0f;
    return p;
}

QEParticle* QEBaseParticleSystem::GetFirstParticle(ParticleRec* cursor) {
    // The cursor is cleared as well, so a following GetNextParticle also returns null.
    if (particleCount == 0 || !pChunkHead) {
        cursor->pChunk = nullptr;
        cursor->pParticle = nullptr;
        return nullptr;
    }
    cursor->pChunk = pChunkHead;
    cursor->pParticle = &pChunkHead->particles[0];
    return cursor->pParticle;
}

QEParticle* QEBaseParticleSystem::GetNextParticle(ParticleRec* cursor) {
    QEParticleChunk* c = cursor->pChunk;
    if (!c) {
        cursor->pParticle = nullptr;
        return nullptr;
    }
    const u32 next = (u32)(cursor->pParticle - c->particles) + 1;
    if (next < c->count) {
        cursor->pParticle = &c->particles[next];
    } else if (c->pNext) {
        cursor->pChunk = c->pNext;
        // Slot 0 can be used without a count check because chunks are unlinked when their last
        // particle goes.
        cursor->pParticle = &c->pNext->particles[0];
    } else {
        cursor->pChunk = nullptr;
        cursor->pParticle = nullptr;
    }
    return cursor->pParticle;
}

// Leaves the cursor on the next particle to visit and returns it, so a loop must not call
// GetNextParticle after a removal. With 4 particles, removing slot 1 moves slot 3 into it, the
// count becomes 3, and the cursor stays on slot 1 to visit the moved particle.
QEParticle* QEBaseParticleSystem::DestroyParticle(ParticleRec* cursor) {
    QEParticleChunk* c = cursor->pChunk;
    QEParticle* p = cursor->pParticle;
    if (!c || !p) {
        return nullptr;
    }
    const u32 i = (u32)(p - c->particles), last = c->count - 1;
    QEParticleChunk* next = c->pNext;
    if (c->count > 1 && i != last) {
        // The last particle fills the hole and keeps its own data block.
        QEParticle& moved = c->particles[last];
        // The two data pointers are swapped, not copied, so that no two slots share a block and
        // none is lost.
        void* data = p->pData;
        p->position = moved.position;
        p->colour = moved.colour;
        p->frame = moved.frame;
        p->rotation = moved.rotation;
        p->scale = moved.scale;
        p->pData = moved.pData;
        moved.pData = data;
        c->count--;
    } else if (c->count > 1) {
        // The removed particle was in the last used slot, so nothing moves and the walk goes on in
        // the next chunk.
        c->count--;
        cursor->pChunk = next;
        cursor->pParticle = next ? &next->particles[0] : nullptr;
    } else {
        // This was the chunk's only particle, so the chunk is unlinked and goes back to the pool.
        // Its successor was read earlier because ClearChunk wipes the links.
        if (c->pPrev) {
            c->pPrev->pNext = next;
        } else {
            pChunkHead = next;
        }
        if (next) {
            next->pPrev = c->pPrev;
        }
        ClearChunk(c);
        QEParticleSystem_FreeChunk(c);
        chunkCount--;
        cursor->pChunk = next;
        cursor->pParticle = next ? &next->particles[0] : nullptr;
    }
    particleCount--;
    return cursor->pParticle;
}

void QEBaseParticleSystem::DestroyAllParticles() {
    for (QEParticleChunk* c = pChunkHead; c;) {
        // Read before ClearChunk sets the link to null.
        QEParticleChunk* next = c->pNext;
        ClearChunk(c);
        QEParticleSystem_FreeChunk(c);
        c = next;
    }
    pChunkHead = nullptr;
    chunkCount = particleCount = 0;
}

// Moves each chunk with room that follows a full one to the front. For full A, partial B, full C,
// partial D the order becomes B A C D, then D B A C. The successor is saved first, so relinking
// does not disturb the walk, and pPrev is set because a full chunk has been passed.
void QEBaseParticleSystem::PostUpdate() {
    bool bPassedFull = false;
    for (QEParticleChunk* c = pChunkHead; c;) {
        QEParticleChunk* next = c->pNext;
        if (c->count == QEPARTICLE_CHUNK_SIZE) {
            bPassedFull = true;
        } else if (bPassedFull) {
            c->pPrev->pNext = next;
            if (next) {
                next->pPrev = c->pPrev;
            }
            c->pPrev = nullptr;
            c->pNext = pChunkHead;
            pChunkHead->pPrev = c;
            pChunkHead = c;
        }
        c = next;
    }
}

// -------------------------------------------------------------- drawing

void QEBaseParticleSystem::Draw() {
    const OSTick start = OSGetTick();
    QEVector4 c = colour;
    c.w *= fadeAlpha;
    if (pDescriptor && !pDescriptor->pModel && pDescriptor->pMaterial) {
        const f32* mc = pDescriptor->pMaterial->colour;
        c = QEVector(c.x * mc[0], c.y * mc[1], c.z * mc[2], c.w * mc[3]);
    }
    // The source's particles are drawn with this system's matrix and colour. Draw times are not
    // recorded on this path.
    if (pSource) {
        pSource->Draw(&matrix, &c);
        return;
    }
    Draw(&matrix, &c);
    KeepPeak((u32)(OSGetTick() - start), &drawTicks, &peakDrawTicks);
}

void QEBaseParticleSystem::InitDraw(Matrix* m, QEVector4* c) {
    View* view = View::GetCurrent();
    Material* material = pDescriptor ? pDescriptor->pMaterial : nullptr;
    if (material) {
        material->Use();
    } else {
        Material::UseNone(-1);
    }
    const int blend = MaterialBlend(pDescriptor);
    if (FogWanted(view)) {
        // Fog blends towards its colour, and these modes add or subtract the result. Black fades
        // distant particles to no effect, where the scene's fog colour would show up as a quad.
        const bool bBlack = blend == MATERIAL_BLEND_ADDITIVE || blend == MATERIAL_BLEND_SUBTRACTIVE;
        GXSetFog(GX_FOG_PERSP_LIN, view->fogStart, view->fogEnd, view->nearPlane, view->farPlane,
                 bBlack ? GXColor{0, 0, 0, 0} : Unpack(Material::currentFogColour));
    }
    if (!view->bOrtho) {
        QESetMatrix(Matrix::identity);
    }
    QE_SetVDMode(QE_VDMODE_POS_CLR_TEX);
    // Lighting is off and the colour comes from the vertices, which carry the finished tint from
    // DrawChunk.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
}

// Farthest first by insertion sort over whole records, data pointers
// included; never across chunks.
void QEBaseParticleSystem::SortChunk(Matrix* m, QEParticleChunk* chunk, const QEVector3& camera) {
    // Squared distances give the same order as true ones and need no square root.
    f32 distance[QEPARTICLE_CHUNK_SIZE];
    const int n = (int)chunk->count;
    for (int i = 0; i < n; i++) {
        distance[i] = SquareDistance(Transform(chunk->particles[i].position, m), camera);
    }
    for (int i = 1; i < n; i++) {
        const QEParticle p = chunk->particles[i];
        const f32 d = distance[i];
        int j = i - 1;
        // The strict comparison keeps equally distant particles in their order. Squared distances
        // 4, 9, 1 end up as 9, 4, 1.
        while (j >= 0 && distance[j] < d) {
            chunk->particles[j + 1] = chunk->particles[j];
            distance[j + 1] = distance[j];
            j--;
        }
        chunk->particles[j + 1] = p;
        distance[j + 1] = d;
    }
}

void QEBaseParticleSystem::Draw(Matrix* m, QEVector4* c) {
    View* view = View::GetCurrent();
    if (!bActive || particleCount == 0 || !view) {
        return;
    }
    view->SetLocalToWorldMatrix(nullptr);
    InitDraw(m, c);
    const QEVector3 camera = *view->cameraMatrix.Translation3();
    // Alpha blending depends on the drawing order, so only it pays for the sort. The sort
    // rearranges the slots themselves, so a cursor kept across a draw may point to another
    // particle.
    const bool bSort = MaterialBlend(pDescriptor) == MATERIAL_BLEND_ALPHA;
    for (QEParticleChunk* chunk = pChunkHead; chunk; chunk = chunk->pNext) {
        if (bSort) {
            SortChunk(m, chunk, camera);
        }
        DrawChunk(m, c, chunk);
    }
    QEEndPrimitive();
    if (FogWanted(view)) {
        GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, Unpack(Material::currentFogColour));
    }
}

void QEBaseParticleSystem::DrawChunk(Matrix* m, QEVector4* c, QEParticleChunk* chunk) {
    View* view = View::GetCurrent();
    const QEBaseParticleSystemDescriptor* d = GetDescriptor();
    const Material* material = Material::pCurrent;
    f32 mat[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (material) {
        memcpy(mat, material->colour, sizeof(mat));
    }
    const bool bSubtract = material && material->blend == MATERIAL_BLEND_SUBTRACTIVE;
    // Moves the material's alpha into its colour, as the per-particle alpha is below, and then
    // makes it neutral.
    if (bSubtract) {
        mat[0] *= mat[3];
        mat[1] *= mat[3];
        mat[2] *= mat[3];
        mat[3] = 1.0f;
    }
    for (f32& v : mat) {
        v *= 255.0f;
    }
    // Wraps the frame number: with 4 sub-textures the mask is 3 and du is 0.25, so frame 5.7 is
    // cut to 5, wraps to 1 and covers u from 0.25 to 0.5.
    const int mask = (d ? d->numSubTextures : 1) - 1;
    const f32 du = d ? d->recipNumSubTextures : 1.0f;
    const QEVector3 right = *view->cameraMatrix.XAxis3(), up = *view->cameraMatrix.YAxis3();
    GXFlush();
    for (u32 i = 0; i < chunk->count; i++) {
        const QEParticle& p = chunk->particles[i];
        const f32 u0 = (f32)((int)(frameOffset + p.frame) & mask) * du, u1 = u0 + du;
        f32 s, co;
        _table_sincosf(p.rotation, s, co);
        // Turns the camera's up and right axes by the particle's rotation within the view plane,
        // so the quad keeps facing the camera.
        const QEVector3 U = up * co - right * s, R = up * s + right * co;
        // Offsets from the centre to the top left and top right corners; the bottom corners are
        // their negatives. At rotation 0 and scale 1, a half size of 500 reaches 500 units each
        // way.
        const QEVector3 D1 = (U * halfHeight - R * halfWidth) * p.scale;
        const QEVector3 D2 = (U * halfHeight + R * halfWidth) * p.scale;
        const QEVector3 P = Transform(p.position, m);
        u8 rgba[4];
        if (bSubtract) {
            // Subtractive blending ignores alpha, so the colour carries the
            // fade: each channel times the tinted alpha (at most 1).
            f32 a = c->w * p.colour.w;
            a = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
            rgba[0] = ColourByte(c->x * p.colour.x * mat[0] * a);
            rgba[1] = ColourByte(c->y * p.colour.y * mat[1] * a);
            rgba[2] = ColourByte(c->z * p.colour.z * mat[2] * a);
            rgba[3] = 255;
        } else {
            rgba[0] = ColourByte(c->x * p.colour.x * mat[0]);
            rgba[1] = ColourByte(c->y * p.colour.y * mat[1]);
            rgba[2] = ColourByte(c->z * p.colour.z * mat[2]);
            rgba[3] = ColourByte(c->w * p.colour.w * mat[3]);
        }
        // Strip order: top left, top right, bottom left, bottom right. The uv table must keep the
        // same order.
        const QEVector3 corners[4] = {P + D1, P + D2, P - D2, P - D1};
        const f32 uv[4][2] = {{u0, 0.0f}, {u1, 0.0f}, {u0, 1.0f}, {u1, 1.0f}};
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
        // Exactly the 4 vertices announced to GXBegin, each sent as position, colour, texture
        // coordinate to match the vertex mode chosen in InitDraw.
        for (int k = 0; k < 4; k++) {
            GXPosition3f32(corners[k].x, corners[k].y, corners[k].z);
            GXColor4u8(rgba[0], rgba[1], rgba[2], rgba[3]);
            GXTexCoord2f32(uv[k][0], uv[k][1]);
        }
        GXEnd();
    }
}
