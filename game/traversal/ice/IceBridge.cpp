/*
 * Runs a slab that crumbles under weight and later comes back whole. Message turns a footstep or a
 * force into a countdown, Update shakes the slab until it ends and Break shatters it, and a second
 * countdown then leads to Reset. crumbleTimer and respawnTime both rest at zero, so they double as
 * state. The footprints lie in world space in their own list and are shifted by the same tremble
 * as the slab. Resolve must store home before the first countdown, since the shaking is an offset
 * from it.
 */
#include "game/traversal/ice/IceBridge.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/QECollision.h"
#include "game/traversal/ice/IceShared.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/QEPrimitive.h"
#include "framework/PropFlags.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

const char* const kIceBlock = "P0923_IceBlockR2";
const char* const kPrintMaterial = "FX_030";
// Listed in strip order: corners 0, 1, 2 and then 1, 2, 3 form the two triangles of one square,
// and kUV follows the same order.
const float kCorners[4][2] = {{-32.0f, 32.0f}, {32.0f, 32.0f}, {-32.0f, -32.0f}, {32.0f, -32.0f}};
const float kUV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};

} // namespace

void IceBridgeDescriptor::Init() {
    ShatterableDescriptor::Init();
    crumbleTime = 1.0f;
    respawnTime = 10.0f;
}

bool IceBridgeDescriptor::LoadLine(QEIniLine* line) {
    return ShatterableDescriptor::LoadLine(line) || line->LoadFloat("crumbleTime", &crumbleTime) ||
           line->LoadFloat("respawnTime", &respawnTime);
}

void IceBridge::Init() {
    Shatterable::Init();
    crumbleTimer = respawnTime = 0.0f;
    pIceBlock = Ice_MakeProp(kIceBlock);
    prints.Init("Foot Print", PRINTS);
    home = QEVector(0.0f, 0.0f, 0.0f);
    tremble = 0.0f;
    direction = 1;
    pPrintMaterial = Material::Create(kPrintMaterial);
    pMist = nullptr;
}

void IceBridge::LoadDone() {
    Shatterable::LoadDone();
    pMist = (MistPS*)Ice_MakeProp("MistPS");
}

void IceBridge::Deinit() {
    Shatterable::Deinit();
    DestroyAllPrints();
    prints.Deinit();
    if (pPrintMaterial) {
        pPrintMaterial->Destroy();
        pPrintMaterial = nullptr;
    }
}

void IceBridge::Resolve() {
    GameProp::Resolve();
    if (!pLocalToWorld) {
        return;
    }
    // Every shaken position is computed from this point, so the slab does not drift and ends where
    // it began.
    home = GetPos();
    if (pIceBlock) {
        if (PXProp* block = static_cast<PXProp*>(pIceBlock); block->pLocalToWorld) {
            block->SetPos(home + QEVector(0.0f, kBlockRise, 0.0f));
        }
        pIceBlock->Disable();
    }
    if (pMist) {
        pMist->pLocalToWorld = pLocalToWorld;
        Effects_TakeModelVolume(pMist->pDescriptor, pModel);
        if (pMist->pDescriptor && pMist->pDescriptor->pBoundingVolume) {
            // A box of its own, five times the bridge's: the mist spreads past the slab.
            mistBox = *pMist->pDescriptor->pBoundingVolume;
            // Scaling min and size alike keeps a box centred on the origin centred: min -10 with
            // size 20 becomes min -50 with size 100. The descriptor is left pointing at mistBox,
            // which is why that is a member and not a local.
            mistBox.min = mistBox.min * 5.0f;
            mistBox.size = mistBox.size * 5.0f;
            pMist->pDescriptor->pBoundingVolume = &mistBox;
        }
    }
    bRespawnWhenNotInView = true;
}

void IceBridge::Reset() {
    Shatterable::Reset();
    crumbleTimer = respawnTime = tremble = 0.0f;
    direction = 1;
    DestroyAllPrints();
    if (pIceBlock) {
        pIceBlock->Reset();
        pIceBlock->SimpleMessage(PROPFLAG_MSG_DISABLE);
        pIceBlock->Disable();
    }
}

void IceBridge::StartCrumble() {
    // Zero means not crumbling, so later steps do not restart a running countdown. It also means
    // that a crumbleTime of 0 leaves the bridge standing.
    if (crumbleTimer == 0.0f) {
        crumbleTimer = GetDescriptor()->crumbleTime;
    }
}

void IceBridge::Message(QEMessage* m) {
    const bool bFunctioning = (flags & PROPFLAG_FUNCTIONING) != 0;
    switch (m->id) {
    case MSG_APPLY_FORCE:
        if (bFunctioning) {
            StartCrumble();
        }
        return;
    case MSG_FOOT_STEP:
        if (bFunctioning) {
            AddIcePrint(m);
            StartCrumble();
        }
        break;
    default: break;
    }
    Shatterable::Message(m);
}

void IceBridge::AddIcePrint(QEMessage* message) {
    BaseHeroInterface* hero = gb.pHeroInterface;
    const float size = hero && hero->GetHeroType() == HERO_MECH ? 4.0f : 2.0f;
    // Without a slot the step simply leaves no print; the countdown still starts, as Message calls
    // StartCrumble after this.
    Data* d = prints.Take();
    if (!d) {
        return;
    }
    QEVector3 p = static_cast<FootStepMessage*>(message)->position;
    p.y += 5.0f;
    const float upY = pLocalToWorld ? pLocalToWorld->YAxis3()->y : 1.0f;
    // Below 0.98 the slab leans by more than about 11 degrees, and the height of the step itself
    // is no longer used. The print takes the height of the ground found below and is pushed out
    // along its normal, further the steeper the slab: 4 units at upY 0.5.
    if (upY < 0.98f) {
        p.y += 20.0f;
        QECollisionResult ground;
        ground.Init();
        if (QECollision_GetGroundPoint(p, 50.0f, &ground, 0, 0, nullptr, QECOLLISION_MODE_STATIC)) {
            p.y = ground.pos.y;
            p += ground.normal * (upY != 0.0f ? 2.0f / std::fabs(upY) : 1.0f);
        }
    }
    d->deathTime = gb.gameTime + kPrintLife;
    const float* c = pModel ? pModel->colour : nullptr;
    for (int i = 0; i < 4; i++) {
        for (int k = 0; k < 4; k++) {
            d->colour[i][k] = c ? c[k] : 1.0f;
        }
        d->uv[i][0] = kUV[i][0];
        d->uv[i][1] = kUV[i][1];
        d->corner[i] = QEVector(kCorners[i][0], 0.0f, kCorners[i][1]) * size + p;
        d->restY[i] = d->corner[i].y;
    }
}

void IceBridge::DestroyAllPrints() {
    while (prints.Count() > 0) {
        prints.Destroy(prints.firstUsed);
    }
}

void IceBridge::Break() {
    DestroyAllPrints();
    Shatter(false, nullptr, -1, nullptr);
    if (pIceBlock) {
        // The block has been disabled since Resolve or Reset, so it is enabled before it is told
        // to shatter.
        pIceBlock->Enable();
        pIceBlock->SimpleMessage(PROPFLAG_MSG_ENABLE);
        pIceBlock->SimpleMessage(MSG_SHATTER);
    }
    respawnTime = GetDescriptor()->respawnTime;
}

void IceBridge::Update() {
    const float dt = gUpdateTimeDelta;
    // Shatterable::Update is passed by, so the shattering state is stepped right here.
    GameProp::Update();
    direction = 1;
    if (state == STATE_SHATTERING) {
        ShatterIceCrystals();
        shatter.Update();
        if (shatter.state != 1) {
            state = STATE_SHATTERED;
            respawnTimer = 0.0f;
            SetStateAnim(2);
        }
    }
    if (respawnTime == 0.0f && AbleToRespawn()) {
        Reset();
    }
    bDrawn = false;
    if (crumbleTimer > 0.0f) {
        crumbleTimer = std::max(crumbleTimer - dt, 0.0f);
        if (crumbleTimer > 0.0f) {
            // Past the edge the sign flips every frame: the slab shakes.
            if (tremble > kTremble || tremble < -kTremble) {
                direction = -1;
            }
            // With dt 0.02 tremble grows by 0.5 a frame. Once it reads 8.5, the next frame takes
            // it back to 8.0 with direction -1 and puts the slab 8.0 below home; the frame after
            // that gives +8.5 again.
            tremble += kTrembleSpeed * (float)direction * dt;
        } else {
            // The last frame puts the slab back at home, so it shatters from its resting place.
            tremble = 0.0f;
        }
        SetPos(home + QEVector(0.0f, tremble * (float)direction, 0.0f));
        if (crumbleTimer == 0.0f) {
            Break();
        }
    }
    respawnTime = std::max(respawnTime - dt, 0.0f);
    const float now = gb.gameTime;
    for (Data* d = prints.firstUsed; d < prints.end;) {
        if (now > d->deathTime) {
            // The first live print moves into the freed slot: the walk goes on from there.
            prints.Destroy(d);
            d = std::max(d, prints.firstUsed);
            continue;
        }
        // 0.6667 is one over kPrintLife: a print with 0.75 s left is half transparent. The two
        // have to change together.
        const float a = std::clamp((d->deathTime - now) * 0.6667f, 0.0f, 1.0f);
        for (int i = 0; i < 4; i++) {
            d->colour[i][3] = a;
            // Computed from restY and not from the last height, so the shaking leaves no error
            // behind.
            d->corner[i].y = d->restY[i] + tremble * (float)direction;
        }
        d++;
    }
    if (crumbleTimer > 0.0f && pMist && pLocalToWorld) {
        QEVector3 at = GetPos();
        QEVector3 v = QEVector(50.0f, 250.0f, 50.0f);
        pMist->SpawnParticle(&at, &v, 4.0f);
    }
    if (pMist) {
        pMist->Update();
    }
}

void IceBridge::Draw() {
    Shatterable::Draw();
    if (prints.Count() > 0) {
        if (pPrintMaterial) {
            pPrintMaterial->Use();
        }
        QEPrimitive(QEPRIM_TRIANGLESTRIP, 0);
        // The corners are already in world space, so the matrix must add nothing.
        Matrix identity;
        identity.SetIdentity();
        QESetMatrix(identity);
        for (const Data* d = prints.firstUsed; d < prints.end; d++) {
            QEBegin(4);
            for (int i = 0; i < 4; i++) {
                QESetColor(d->colour[i][0], d->colour[i][1], d->colour[i][2], d->colour[i][3]);
                QESetTexCoord1(d->uv[i][0], d->uv[i][1]);
                QESetPosition(d->corner[i]);
            }
            QEEnd();
        }
        QEEndPrimitive();
    }
    if (pMist) {
        pMist->Draw();
    }
}
