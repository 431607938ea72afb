/*
 * Grows a random number of ice chunks around a block, draws them with it and bursts them once it
 * shatters. LoadDone makes the models and shatter records once, Activate rolls size, speed and
 * placement, Update grows the scales, and ComposeChunk turns that state into matrices. Active
 * chunks fill the array from index 0, and lastChunk walks down from the highest as they burst.
 */
#include "game/vehicles/props/IceBlock.h"

#include "engine/core/System_GC.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/physics/PXShatter.h"
#include "game/flow/messages/GameMessages.h"
#include "game/traversal/ice/IceShared.h"

namespace {

const float kQuarterTurn = 0.785398f; // pi / 4
const float kSpread = 80.0f;
const float kRaise = 30.0f;
const float kStartScale = 0.02f;
const u32 kChunkShatterFlags = 512;

} // namespace

void IceBlock::Init() {
    Shatterable::Init();
    for (Chunk& c : chunks) {
        c = Chunk{};
    }
    lastChunk = 0;
}

void IceBlock::LoadDone() {
    Shatterable::LoadDone();
    for (Chunk& c : chunks) {
        c.pModel = Ice_MakeModel(kChunkModel);
        c.pShatter = c.pModel ? PXShatter_Add(c.pModel, 2600.0f, 0.25f, 3.0f, 0.0f) : nullptr;
        if (c.pShatter) {
            c.pShatter->ignoreFlags = kChunkShatterFlags;
        }
    }
    shatter.bUpdateHitPlanes = 0;
}

void IceBlock::Deinit() {
    // The shatter record was made from the model, so it goes first. Clearing the entry keeps a
    // second call from freeing either twice.
    for (Chunk& c : chunks) {
        if (c.pShatter) {
            PXShatter_Remove(c.pShatter);
        }
        if (c.pModel) {
            c.pModel->Destroy();
        }
        c = Chunk{};
    }
    Shatterable::Deinit();
}

void IceBlock::Reset() {
    Shatterable::Reset();
    // Chunks are only hidden; their models and records stay for the next Activate.
    for (Chunk& c : chunks) {
        c.bActive = 0;
    }
    lastChunk = 0;
}

void IceBlock::ComposeChunk(const Chunk& c, const Matrix& m, Matrix* out) {
    Matrix own, turned;
    own.SetIdentity();
    own.SetRotationPYR(c.chunkRotation);
    turned.SetIdentity();
    turned.Multiply3x3(&own, &m);
    out->Scale3x3(&turned, c.scale);
    // The offset goes through m without c.scale, so a chunk grows in place instead of sliding
    // outward.
    out->SetTranslation(ApplyMatrix(c.offset, &m));
}

void IceBlock::ApplyPropTransform(const Matrix& m) {
    for (Chunk& c : chunks) {
        if (c.pModel) {
            ComposeChunk(c, m, c.pModel->GetLocalToWorld());
            c.pModel->SetLocalToWorldDirty();
        }
    }
}

void IceBlock::SetLocalToWorld(const Matrix& m) {
    if (pLocalToWorld) {
        *pLocalToWorld = m;
    }
    ApplyPropTransform(m);
}

void IceBlock::Activate() {
    GameProp::Activate();
    for (Chunk& c : chunks) {
        c.bActive = 0;
    }
    // The upper bound is not drawn: n is 2, 3 or 4, and lastChunk becomes 1, 2 or 3.
    const int n = QERand_Int(MIN_CHUNKS, CHUNKS + 1);
    for (int i = 0; i < n; i++) {
        Chunk& c = chunks[i];
        c.bActive = 1;
        c.targetScale = QERand_Float(0.5f, 1.0f);
        c.growRate = QERand_Float(6.0f, 12.0f);
        c.scale = kStartScale;
        c.offset = QERand_Box(kSpread);
        c.offset.y += kRaise;
        c.chunkRotation = QERand_Box(kQuarterTurn);
        if (c.pShatter) {
            c.pShatter->Reset();
        }
    }
    if (pLocalToWorld) {
        // Without this, a Draw before the next Update would show the chunks at their previous
        // placement.
        ApplyPropTransform(*pLocalToWorld);
    }
    lastChunk = n - 1;
}

int IceBlock::ActiveChunks() const {
    int n = 0;
    for (const Chunk& c : chunks) {
        n += c.bActive ? 1 : 0;
    }
    return n;
}

void IceBlock::BurstChunk(Chunk& c) {
    c.scale = c.targetScale;
    if (pLocalToWorld && c.pModel) {
        ComposeChunk(c, *pLocalToWorld, c.pModel->GetLocalToWorld());
        c.pModel->SetLocalToWorldDirty();
    }
    if (c.pShatter && pLocalToWorld) {
        // The push follows the block's up axis, then its world height doubles: 240 to 480 upward
        // for an upright, unscaled block.
        QEVector3 v = *pLocalToWorld->YAxis3() * QERand_Float(120.0f, 240.0f);
        v.y *= 2.0f;
        c.pShatter->Explode(&v, 6.28319f, 600.0f, false, 0);
    }
    c.bActive = 0;
}

void IceBlock::Update() {
    Shatterable::Update();
    if (shatter.state == 1) {
        // With three chunks, 2, 1 and 0 burst in three updates and lastChunk stops at -1. The
        // return also ends all growth.
        if (lastChunk >= 0 && chunks[lastChunk].bActive) {
            BurstChunk(chunks[lastChunk]);
            lastChunk--;
        }
        return;
    }
    bool bGrowing = false;
    for (Chunk& c : chunks) {
        if (c.bActive && c.scale != c.targetScale) {
            c.scale = PXMath_Smooth(c.scale, c.targetScale, c.growRate, gUpdateTimeDelta);
            bGrowing = true;
        }
    }
    // The growth shows: the chunk matrices follow the scales while they change.
    if (bGrowing && pLocalToWorld) {
        ApplyPropTransform(*pLocalToWorld);
    }
}

void IceBlock::Draw() {
    for (Chunk& c : chunks) {
        if (c.bActive && c.pModel) {
            c.pModel->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
            c.pModel->Draw();
        }
    }
    Shatterable::Draw();
}

void IceBlock::Message(QEMessage* message) {
    if (message->id == MSG_SHATTER) {
        for (Chunk& c : chunks) {
            c.scale = c.targetScale;
        }
        if (pLocalToWorld) {
            // Passing the block its own matrix leaves it unchanged but recomposes the chunks at
            // full size before the base handles the shatter.
            SetLocalToWorld(*pLocalToWorld);
        }
    }
    Shatterable::Message(message);
}
