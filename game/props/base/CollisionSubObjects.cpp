/*
 * Hides a model's collision meshes and ties each to the scene's collision through a table of
 * handles. The first swap-in adds them, later ones reload them, and swap-out unloads them but
 * keeps the handles for next time. Init must come first, since both walks test the handles before
 * following them.
 */
#include "game/props/base/CollisionSubObjects.h"

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"

bool CollisionSubObjects_IsCollision(Model* model, int i) {
    const char* n = model ? model->GetSubObjectName(SUBOBJECT_MESH, i) : nullptr;
    // The second character is read only after the first matched, so an empty name is fine.
    // "C_wall" and "c_wall" pass, "Crate" doesn't.
    return n && (n[0] == 'C' || n[0] == 'c') && n[1] == '_';
}

void CollisionSubObjects::Init() {
    for (QECollisionHandle& h : handles) {
        h = nullptr;
    }
    bLoaded = false;
}

void CollisionSubObjects::SwapIn(Model* model, QECollisionMode mode, unsigned int material, const char* ownName,
                                 QECollisionInfo* ownRecord, QECollisionInfo* record) {
    if (!model) {
        return;
    }
    int slot = 0;
    for (int i = 0; i < model->GetNmbrOfSubObjects(SUBOBJECT_MESH) && slot < MAX_PARTS; i++) {
        if (!CollisionSubObjects_IsCollision(model, i)) {
            continue;
        }
        model->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
        // Slots count collision meshes, not mesh indices: for "body", "C_a", "lid", "C_b" they are
        // 0 and 1. SwapOut must count the same way to find the right handle.
        QECollisionHandle& h = handles[slot++];
        if (h && bLoaded) {
            h->manager->ReLoadModel(h, model, i);
            continue;
        }
        QECollisionManager* manager = gQE.GetCollisionManager();
        // The slot stays used with a null handle, so a later swap-in adds the mesh instead of
        // reloading it.
        if (!manager || !manager->IsInitialised()) {
            continue;
        }
        const bool bOwn = ownName && ownName[0] && Str_CompareIgnoreCase(model->GetSubObjectName(SUBOBJECT_MESH, i),
                                                                         ownName) == 0;
        QECollisionInfo* info = bOwn ? ownRecord : record;
        const u8 keep = info->enabled;
        h = manager->AddModel(model, i, mode, info, material);
        info->enabled = keep;
    }
    bLoaded = true;
}

void CollisionSubObjects::SwapOut(Model* model) {
    if (!model) {
        return;
    }
    int slot = 0;
    for (int i = 0; i < model->GetNmbrOfSubObjects(SUBOBJECT_MESH) && slot < MAX_PARTS; i++) {
        if (!CollisionSubObjects_IsCollision(model, i)) {
            continue;
        }
        model->EnableSubObject(SUBOBJECT_MESH, i, false, 1);
        if (QECollisionHandle h = handles[slot]) {
            h->manager->UnLoadModel(h, model, i);
        }
        slot++;
    }
}
