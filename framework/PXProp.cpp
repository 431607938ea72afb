/*
 * Runs a placed prop from its ini lines through geometry creation, swap-in and swap-out, per-frame
 * update and drawing, to teardown. The descriptor parses shared settings and counts "C_" meshes,
 * and each prop then builds its own model or script instance from it. A placement's ground colour
 * waits in a file-level struct between LoadLine and CreateGeometry, so one prop must finish both
 * before the next starts. Collision items are added at swap-in and kept by slot, so later swaps
 * and cutscene moves reach the same items. Camera fading is lowered by a message and raised again
 * by Update.
 */
#include "framework/PXProp.h"

#include <assert.h>
#include <math.h>
#include <string.h>

#include "engine/collision/QECollisionItem.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXCutsceneMessages.h"

bool bUpdateCameraAlpha = true;

namespace {

// These defaults hold until PXProp_InitModule runs: null pointers read as minimum alpha 0 and
// scissor scale 1, and both switches are on.
PXPropModuleInfo modInfo = {0, nullptr, nullptr, 1, 1};

// Carries a placement's "groundColor" from LoadLine to CreateGeometry of the
// same prop, so two props' creation must never interleave.
struct LocalLoadInfo {
    QEVector4 groundColor;
    bool bSet;
    const PXProp* pOwner; // the prop whose lines set it, for the check
};
LocalLoadInfo localLoadInfo = {{1.0f, 1.0f, 1.0f, 1.0f}, false, nullptr};

// Back to white and unset, so a prop without a "groundColor" line can't inherit the previous
// prop's colour.
void ResetLocalLoadInfo() { localLoadInfo = {{1.0f, 1.0f, 1.0f, 1.0f}, false, nullptr}; }

f32 MinCameraAlpha() { return modInfo.pMinCameraAlpha ? *modInfo.pMinCameraAlpha : 0.0f; }

f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool HasPrefix(Model* model, int i, const char* prefix) {
    const char* n = model->GetSubObjectName(SUBOBJECT_MESH, i);
    // Just the first two characters are compared, ignoring case: "c_wall" matches "C_". A mesh
    // without a name matches nothing.
    return n && strncasecmp(n, prefix, 2) == 0;
}

QEVector4 Times(const QEVector4& a, const QEVector4& b) { return QEVector(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }

void SetModelColor(Model* m, const QEVector4& c) { m->SetColour(c.x, c.y, c.z, c.w); }

} // namespace

// Null leaves the current settings in place. The struct is copied but its two pointers are not
// followed here, so the floats they point to must outlive the props that read them.
void PXProp_InitModule(const PXPropModuleInfo* info) {
    if (info) {
        modInfo = *info;
    }
}

const PXPropModuleInfo& PXProp_GetModuleInfo() { return modInfo; }

QEVector4 PXProp_GroundColor(QECollisionResult* hit) {
    QEVector4 c = hit->color;
    c.w = 1.0f;
    if (Model* m = hit->GetModel()) {
        c.x *= m->colour[0];
        c.y *= m->colour[1];
        c.z *= m->colour[2];
    } else {
        c.x += 0.2f;
        c.y += 0.2f;
        c.z += 0.2f;
    }
    // Both branches can go past 1: 0.9 without a model becomes 1.1 and is cut to 1.0.
    c.x = fminf(c.x, 1.0f);
    c.y = fminf(c.y, 1.0f);
    c.z = fminf(c.z, 1.0f);
    return c;
}

// ------------------------------------------------------------ descriptor

void PXPropDescriptor::Init() {
    QEPropDescriptor::Init();
    pxFlags = PXPROP_USE_GROUND_COLOR;
    materialID = 0;
    collisionHandleCount = 0;
    defaultScale = 1.0f;
}

// The engine's keys are tried first, and true means the line has been consumed. A key handled by
// the base class therefore never reaches the ones below.
bool PXPropDescriptor::LoadLine(QEIniLine* line) {
    if (QEPropDescriptor::LoadLine(line)) {
        return true;
    }
    if (Material::LoadMaterialID(line, "materialID", &materialID)) {
        return true;
    }
    if (line->LoadFloat("defaultScale", &defaultScale)) {
        return true;
    }
    static const struct {
        const char* key;
        u32 bit;
    } kBools[] = {{"bUseGroundColor", PXPROP_USE_GROUND_COLOR},
                  {"bRandomAnimOffset", PXPROP_RANDOM_ANIM_OFFSET},
                  {"bStoreCollisionHandles", PXPROP_STORE_COLLISION_HANDLES}};
    for (const auto& b : kBools) {
        bool value;
        if (line->LoadBool(b.key, &value)) {
            // Sets or clears one bit and leaves the others alone: with pxFlags at 1,
            // "bStoreCollisionHandles" true gives 9, and false brings it back to 1.
            pxFlags = value ? (pxFlags | b.bit) : (pxFlags & ~b.bit);
            return true;
        }
    }
    return false;
}

void PXPropDescriptor::CreateGeometry() {
    QEPropDescriptor::CreateGeometry();
    if ((pxFlags & PXPROP_STORE_COLLISION_HANDLES) && pModel) {
        collisionHandleCount = 0;
        for (int i = 0; i < pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
            collisionHandleCount += HasPrefix(pModel, i, "C_") ? 1 : 0;
        }
        // With no "C_" mesh there is nothing to store, so the bit is dropped and props of this
        // descriptor skip allocating the handle array.
        if (collisionHandleCount == 0) {
            pxFlags &= ~PXPROP_STORE_COLLISION_HANDLES;
        }
    }
    if (!modInfo.bScissorAnimated && pAnimScript) {
        maxScissorDist = 0.0f;
    }
}

// ------------------------------------------------------------ prop

void PXProp::Init() {
    QEProp::Init();
    collisionInfo = QECollisionInfo();
    collisionInfo.ownerWord = 0;
    collisionInfo.enabled = 1;
    // The collision info points back at its prop, and its address is handed to the collision
    // manager with each item, so the prop must stay put while the items live.
    collisionInfo.prop = this;
    collisionInfo.handle = nullptr;
    // A framework prop starts out collidable whatever its descriptor says;
    // the placement's "collide" can still turn it off.
    flags &= ~QEPROP_NO_COLLISION;
    animScript = nullptr;
    fadeAlpha = 1.0f;
    cameraAlpha = 1.0f;
    color = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    bDrawAtFullAlpha = 0;
    // Asks for a ground ray at the first swap-in; CreateGeometry withdraws this when the placement
    // gave its own colour.
    bColorToGround = 1;
    bControlledUpdate = 0;
    collisionHandles = nullptr;
}

bool PXProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    bool value;
    if (line->LoadBool("bDrawAtFullAlpha", &value)) {
        bDrawAtFullAlpha = value ? 1 : 0;
        return true;
    }
    QEVector4 g;
    if (line->LoadVector4("groundColor", &g)) {
        // One prop's lines at a time: LoadLine to CreateGeometry must not
        // interleave with another prop's.
        assert(!localLoadInfo.bSet || localLoadInfo.pOwner == this);
        localLoadInfo.groundColor = g;
        localLoadInfo.bSet = true;
        localLoadInfo.pOwner = this;
        return true;
    }
    return false;
}

void PXProp::CreateGeometry() {
    QEProp::CreateGeometry();
    PXPropDescriptor* d = GetDescriptor();
    if (d->pAnimScript) {
        animScript = QEAnimScript::Create(d->pAnimScript->GetName(), 0);
        // Custom node matrices as the descriptor's own animation has them
        // (the engine's Create takes its cache setting, not this one).
        Animation* shared = d->pAnimScript->GetAnimation();
        Animation* own = animScript ? animScript->GetAnimation() : nullptr;
        // Custom matrices are switched on just when the shared animation has them and the new
        // instance doesn't yet.
        if (own && shared && shared->pCustomMatrices && !own->pCustomMatrices) {
            own->EnableCustomMatrices(true);
        }
        if (animScript) {
            // The model is borrowed from the script, which is why Deinit drops this pointer
            // instead of leaving it for the engine's Deinit.
            pModel = animScript->GetModel();
            QEAnim* idle = animScript->GetAnim("idle01");
            if (!idle) {
                idle = animScript->GetAnim("idle");
            }
            if (idle) {
                animScript->SetAnim(idle, 1.0f, 0.0f, 0);
                if (d->pxFlags & PXPROP_RANDOM_ANIM_OFFSET) {
                    // A random start position keeps props that share an idle from moving in step.
                    animScript->JumpToPos(QERand_Float(0.0f, 1.0f), -1);
                }
            }
        }
        // A prop with a script always updates.
        flags &= ~QEPROP_NOT_UPDATED;
    } else if (d->pModel) {
        pModel = Model::Create(d->pModel->GetName(), nullptr, 0);
    }
    if (pModel) {
        // This count fixes the size of itemHandles, and the swap functions walk the meshes in the
        // same order, so a slot number means the same mesh everywhere.
        itemCount = 0;
        for (int i = 0; i < pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
            itemCount += HasPrefix(pModel, i, "C_") ? 1 : 0;
        }
        if (itemCount > 0) {
            itemHandles = QE_NEW QECollisionHandle[itemCount];
            for (int i = 0; i < itemCount; i++) {
                // Null marks a slot whose item hasn't been added yet; AddCollisionSubObject and
                // the swap-out both test for it.
                itemHandles[i] = nullptr;
            }
        }
        if (d->pxFlags & PXPROP_STORE_COLLISION_HANDLES) {
            collisionHandles = QE_NEW QECollisionHandle[d->collisionHandleCount];
            for (int i = 0; i < d->collisionHandleCount; i++) {
                collisionHandles[i] = nullptr;
            }
        }
        pLocalToWorld = pModel->GetLocalToWorld();
        color = loadInfo.color;
        if ((d->pxFlags & PXPROP_USE_GROUND_COLOR) && modInfo.bGroundColor) {
            const QEVector4& g = localLoadInfo.groundColor;
            // The placement's ground colour is lifted by 0.2 and capped before tinting: 0.5
            // becomes 0.7, and with a placement colour of 0.8 the result is 0.56. Without a
            // "groundColor" line the stored white stays 1.0 and the placement colour passes
            // through unchanged.
            QEVector4 tint = QEVector(fminf(1.0f, g.x + 0.2f), fminf(1.0f, g.y + 0.2f), fminf(1.0f, g.z + 0.2f), g.w);
            SetModelColor(pModel, Times(tint, color));
            // A colour given by the placement stands in for the ray, so swap-in won't overwrite
            // it.
            bColorToGround = localLoadInfo.bSet ? 0 : 1;
        } else {
            SetModelColor(pModel, color);
        }
    }
    ResetLocalLoadInfo();
}

void PXProp::LoadDone() {
    // The multiplication comes before the engine's LoadDone so that it sees the combined scale: a
    // placement scale of 2 with a default of 1.5 gives 3. Running this twice would apply the
    // default twice.
    loadInfo.scale = loadInfo.scale * GetDescriptor()->defaultScale;
    QEProp::LoadDone();
}

void PXProp::OnPropSwapIn() {
    QEProp::OnPropSwapIn();
    PXPropDescriptor* d = GetDescriptor();
    // A descriptor with no geometry at all turns the prop into a global one, and there are no
    // meshes to hide or collide.
    if (!d->pAnimScript && !d->pModel) {
        flags = (flags & ~QEPROP_TYPE_MASK) | QEPROP_TYPE_GLOBAL;
        return;
    }
    if (!pModel) {
        return;
    }
    pLocalToWorld = pModel->GetLocalToWorld();
    if (flags & QEPROP_PRELIT) {
        pModel->SetRenderTypeOverride(3);
    }
    // Slot counts "C_" meshes alone, while i counts every mesh: for "body", "C_a", "L_x", "C_b"
    // the pairs are i 1 with slot 0 and i 3 with slot 1.
    int slot = 0;
    for (int i = 0; i < pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
        if (HasPrefix(pModel, i, "F_") || HasPrefix(pModel, i, "L_")) {
            pModel->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
        } else if (HasPrefix(pModel, i, "C_")) {
            pModel->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
            if (!(flags & QEPROP_NO_COLLISION)) {
                AddCollisionSubObject(i, slot, &collisionInfo);
                if (collisionHandles && slot < d->collisionHandleCount) {
                    // Copied straight away, because the next "C_" mesh overwrites
                    // collisionInfo.handle.
                    collisionHandles[slot] = collisionInfo.handle;
                }
            }
            // Advances even when collision is off, so slots stay matched to meshes.
            slot++;
        }
    }
    // Set after the loop, since AddCollisionSubObject reads it to tell a first swap-in from a
    // later one.
    bFlag = 1; // has been swapped in
    if (bColorToGround) {
        SetColorToGround();
    }
}

void PXProp::OnPropSwapOut() {
    QEProp::OnPropSwapOut();
    collisionInfo.enabled = 0;
    if (!pModel) {
        return;
    }
    int slot = 0;
    for (int i = 0; i < pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
        if (HasPrefix(pModel, i, "C_") || HasPrefix(pModel, i, "L_")) {
            pModel->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
        }
        if (HasPrefix(pModel, i, "C_")) {
            // Unloaded from the manager that added it (the item knows it).
            QECollisionHandle h = slot < itemCount ? itemHandles[slot] : nullptr;
            if (!(flags & QEPROP_NO_COLLISION) && h) {
                // The handle stays in itemHandles after unloading, because the next swap-in
                // reloads through it.
                h->manager->UnLoadModel(h, pModel, i);
            }
            slot++;
        }
    }
}

void PXProp::AddCollisionSubObject(int i, int slot, QECollisionInfo* info) {
    if (slot >= itemCount) {
        return;
    }
    QECollisionHandle& h = itemHandles[slot];
    // A slot still empty after an earlier swap-in, for example because no manager was ready, is
    // added now instead of being reloaded.
    if (!bFlag || !h) {
        // The first swap-in (or the first with a manager to take it).
        QECollisionManager* manager = gQE.GetCollisionManager();
        if (!manager || !manager->IsInitialised()) {
            return;
        }
        // Dynamic and global props get dynamic items; other types are added as static.
        const u32 type = flags & QEPROP_TYPE_MASK;
        const QECollisionMode mode =
            type == QEPROP_TYPE_DYNAMIC || type == QEPROP_TYPE_GLOBAL ? QECOLLISION_MODE_DYNAMIC : QECOLLISION_MODE_STATIC;
        h = manager->AddModel(pModel, i, mode, info, (unsigned int)GetDescriptor()->materialID);
    } else {
        h->manager->ReLoadModel(h, pModel, i);
        info->handle = h;
    }
    // Undoes the 0 written at swap-out. The early returns above skip this, leaving the flag as it
    // was.
    info->enabled = 1;
}

void PXProp::SetColorToGround() {
    if (!(GetDescriptor()->pxFlags & PXPROP_USE_GROUND_COLOR)) {
        bColorToGround = 0;
        return;
    }
    // Cleared up front so a successful ray isn't repeated at each swap-in; a miss sets it again
    // below.
    bColorToGround = 0;
    if (!pModel) {
        return;
    }
    // Straight down from the height of the model's centre in the world,
    // past the prop's own collision.
    QECollisionTempDisableHelper ownOff(&collisionInfo, false);
    const QEVector3 at = *pModel->GetLocalToWorld()->Translation3();
    // Starting at the centre's height rather than the origin's matters when the origin lies at or
    // below the ground. From y = 12 the ray ends at -9988.
    const QEVector3 start = QEVector(at.x, pModel->GetWorldCentre().y, at.z);
    const QEVector3 end = QEVector(start.x, start.y - 10000.0f, start.z);
    QECollisionResult hit;
    hit.Init();
    if (!QECollision_RayCollide(start, end, &hit, QECOLLISION_MODE_GROUND, modInfo.groundRayIgnoreMask)) {
        bColorToGround = 1; // the next swap-in tries again
        return;
    }
    QEVector4 c = PXProp_GroundColor(&hit);
    SetModelColor(pModel, modInfo.bGroundColor ? Times(c, color) : c);
}

// The script goes first and the model pointers are cleared with it, so the engine's Deinit never
// sees a model that the script has already taken down.
void PXProp::Deinit() {
    if (animScript) {
        animScript->Destroy();
        animScript = nullptr;
        // The model belonged to the script.
        pModel = nullptr;
        pLocalToWorld = nullptr;
    }
    delete[] collisionHandles;
    collisionHandles = nullptr;
    // The items themselves go with their manager.
    delete[] itemHandles;
    itemHandles = nullptr;
    itemCount = 0;
    QEProp::Deinit();
}

void PXProp::Reset() {
    QEProp::Reset();
    if (pModel) {
        pModel->InitialiseCloth();
    }
}

void PXProp::Update() {
    QEProp::Update();
    if (animScript && animScript->GetCurrentAnim()) {
        animScript->Animate(animScript->GetAnimation(), -1);
    }
    UpdateCameraAlpha();
}

void PXProp::UpdateCameraAlpha() {
    // At full alpha there is nothing to recover, so the flag handling below runs just once, on the
    // frame the fade ends.
    if (bDrawAtFullAlpha || !bUpdateCameraAlpha || cameraAlpha == PXPROP_CAMERA_ALPHA_MAX) {
        return;
    }
    // Brightens by 1.5 per second, so a rise from 0 to 1 takes about two thirds of a second.
    // Clamping returns the maximum itself, which makes the exact comparison below dependable.
    cameraAlpha = Clamp(cameraAlpha + 1.5f * gUpdateTimeDelta, MinCameraAlpha(), PXPROP_CAMERA_ALPHA_MAX);
    if (cameraAlpha == PXPROP_CAMERA_ALPHA_MAX) {
        const u32 descriptorFlags = pDescriptor ? pDescriptor->flags : 0;
        if (!bControlledUpdate) {
            // The fade forced updating and late drawing on; both bits now return to the
            // descriptor's values. Under bControlledUpdate the update bit is left alone.
            flags = (flags & ~QEPROP_NOT_UPDATED) | (descriptorFlags & QEPROP_NOT_UPDATED);
        }
        flags = (flags & ~QEPROP_DRAW_VERY_LAST) | (descriptorFlags & QEPROP_DRAW_VERY_LAST);
    }
}

void PXProp::Draw() {
    QEProp::Draw();
    if (!pDescriptor->pModel || !pModel) {
        return;
    }
    SetScissorBit(modInfo.pScissorScale ? *modInfo.pScissorScale : 1.0f);
    // The two fades multiply: fadeAlpha 0.5 with cameraAlpha 0.5 draws at 0.25. The value is
    // written afresh before each draw.
    pModel->colour[3] = bDrawAtFullAlpha ? 1.0f : fadeAlpha * cameraAlpha;
    pModel->Draw(nullptr);
}

void PXProp::SetScissorBit(f32 scale) {
    if (!pModel) {
        return;
    }
    const f32 d = pDescriptor ? pDescriptor->maxScissorDist * scale : 0.0f;
    // Squared distances are compared, which avoids a square root: a distance of 50 at scale 2
    // tests against 10000.
    const bool bNear = pDescriptor && pDescriptor->maxScissorDist > 0.0f && distanceSq < d * d;
    pModel->SetFlag(MODEL_FLAG_NEAR, bNear);
}

void PXProp::MovedByCutscene() {
    if (pModel) {
        // The matrix was written directly, so the model is marked dirty before the collision items
        // are told to update.
        pModel->SetLocalToWorldDirty();
    }
    // Every "C_" item follows, not only the last one added.
    for (int i = 0; i < itemCount; i++) {
        if (QECollisionHandle h = itemHandles[i]) {
            h->manager->ForceUpdate(h);
        }
    }
}

void PXProp::Message(QEMessage* message) {
    switch (message->id) {
        case PXT_MSG_PROP_RESOLVE: {
            PXT_Message_PropResolve* m = (PXT_Message_PropResolve*)message;
            // The first prop to answer wins. A scripted prop offers its script rather than the
            // bare model.
            if (!m->prop) {
                if (animScript) {
                    m->Set(this, animScript);
                } else {
                    m->Set(this, pModel);
                }
            }
            break;
        }
        case PXT_MSG_PROP_SET_POS_ROT:
            if (pLocalToWorld) {
                PXT_Message_PropSetPosRot* m = (PXT_Message_PropSetPosRot*)message;
                Matrix r;
                // The rotation is built as roll, then pitch, then yaw, each from the previous
                // matrix; changing the order changes the pose. The position is set last.
                r.SetRotationRoll(m->rotation.z);
                Matrix p;
                p.RotatePitch(&r, m->rotation.x);
                Matrix y;
                y.RotateYaw(&p, m->rotation.y);
                y.SetTranslation(m->position);
                *pLocalToWorld = y;
                MovedByCutscene();
            }
            break;
        case PXT_MSG_PROP_OFFSET_POS:
            if (pLocalToWorld) {
                PXT_Message_PropOffsetPos* m = (PXT_Message_PropOffsetPos*)message;
                pLocalToWorld->SetTranslation(GetPos() + m->offset);
                MovedByCutscene();
            }
            break;
        case PXPROP_MSG_CAMERA_FADE:
            if (!bDrawAtFullAlpha) {
                // Darkens by 3 per second, twice the recovery rate. With both running at 60 frames
                // a second, a frame takes off 0.05 and gives back 0.025, so the prop still fades.
                cameraAlpha = Clamp(cameraAlpha - 3.0f * gUpdateTimeDelta, MinCameraAlpha(), PXPROP_CAMERA_ALPHA_MAX);
                if (!bControlledUpdate) {
                    // A prop that normally isn't updated has to be while faded, or
                    // UpdateCameraAlpha would never brighten it again.
                    flags &= ~QEPROP_NOT_UPDATED;
                }
                flags |= QEPROP_DRAW_VERY_LAST;
            }
            break;
        default:
            break;
    }
    // The engine's handler gets every message, including those handled above.
    QEProp::Message(message);
}

void PXProp::Enable() {
    QEProp::Enable();
    collisionInfo.enabled = 1;
}

void PXProp::Disable() {
    QEProp::Disable();
    collisionInfo.enabled = 0;
}

void PXProp::SetPos(QEVector3 pos) {
    // Does nothing before the geometry exists. Unlike the cutscene moves, it doesn't push the new
    // position to the collision items.
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(pos);
    }
}
