/*
 * Gathers a breakable type's settings and sub-object names, then runs the break for one placed
 * owner. Names collect in static scratch while a type's lines load, and the type's LoadDone turns
 * them into index lists that its objects point at. An object's LoadDone copies the settings and
 * binds the model, SwapIn and SwapOut manage the collision item of the part that remains, and
 * Shatter starts the pieces, makes that part solid and fires the events and the script. Init has
 * to come before the loading calls, since it stores the type and the owner they use.
 */
#include "game/props/breakables/ShatterObject.h"

#include <cstdio>
#include <cstring>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/QEString.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/render/model/Model.h"
#include "framework/PXPropEx.h"
#include "framework/PXProperty.h"
#include "framework/sound/PXSound.h"
#include "game/props/base/SubObjectNameLists.h"
#include "platform/os.h"

namespace {


void ClearList(ShatterObjectDescriptor::SubObjectList* list) {
    list->entries[0] = 0;
    list->entries[1] = ShatterObjectDescriptor::END_MARK;
}

} // namespace

char ShatterObjectDescriptor::sNames[LIST_COUNT][MAX_NAMES][NAME_LENGTH];
s32 ShatterObjectDescriptor::sNameCounts[LIST_COUNT];

void ShatterObjectDescriptor::Init(PXPropExDescriptor* owner) {
    upVel = 100.7f;
    power = 1250.0f;
    spinRate = 4.0f;
    bounce = 0.3f;
    gravity = 2000.0f;
    life = 3.0f;
    airResistance = 0.3f;
    pOwnerType = owner;
    sndShatter = 0;
    remainingCollision[0] = '\0';
    pScript = nullptr;
    for (int i = 0; i < LIST_COUNT; i++) {
        ClearList(&lists[i]);
        // The scratch counts are shared by the types, so a new type starts by emptying them.
        sNameCounts[i] = 0;
    }
}

bool ShatterObjectDescriptor::LoadLine(QEIniLine* line) {
    const char* name = nullptr;
    if (line->LoadString("remainingCollision", &name)) {
        snprintf(remainingCollision, sizeof remainingCollision, "%s", name ? name : "");
        return true;
    }
    if (line->LoadFloat("upVel", &upVel) || line->LoadFloat("power", &power) || line->LoadFloat("bounce", &bounce) ||
        line->LoadFloat("gravity", &gravity) || line->LoadFloat("life", &life) ||
        line->LoadFloat("airResistance", &airResistance) || line->LoadFloat("spinRate", &spinRate)) {
        return true;
    }
    if (line->IsField("sndShatter")) {
        PXSound_LoadLine(line, "sndShatter", &sndShatter);
        return true;
    }
    // The list holds 16 indices and its end mark: a longer list keeps its
    // first 16 names.
    return SubObjectNameLists_LoadLine(line, sNames, sNameCounts, "shatter");
}

void ShatterObjectDescriptor::LoadDone(Model* model, const char*) {
    for (int l = 0; l < LIST_COUNT; l++) {
        int n = 0;
        for (int i = 0; i < sNameCounts[l]; i++) {
            int index = -1;
            if (!model || !model->SubObjectExists(SUBOBJECT_MESH, sNames[l][i], &index) || index < 0) {
                OSReport("shatter: the model has no sub-object \"%s\"; skipped\n", sNames[l][i]);
                continue;
            }
            // Missing names leave no gap: if three names are listed and the second is unknown,
            // indices 4 and 7 give the entries 2, 4, 7, END_MARK.
            lists[l].entries[1 + n++] = (unsigned short)index;
        }
        lists[l].entries[0] = (unsigned short)n;
        lists[l].entries[1 + n] = END_MARK;
        sNameCounts[l] = 0;
    }
    pScript = pOwnerType ? property_cast<PXScriptProperty*>(pOwnerType->propertySet.Find("OnShatter")) : nullptr;
}

// ------------------------------------------------------------------ object

void ShatterObject::Init(ShatterObjectDescriptor* type, PXPropEx* owner) {
    pType = type;
    pOwner = owner;
    PXShatter2::Init();
    onShatter.Clear();
    remainingInfo = QECollisionInfo{};
    remainingInfo.prop = owner;
    remainingInfo.enabled = 0;
    remainingSubObject = -1;
    bRemainingAdded = false;
}

void ShatterObject::Deinit() {
    // Comes first, while the owner's model is still there to unload the item from.
    SwapOut();
    PXShatter2::Deinit();
}

bool ShatterObject::LoadLine(QEIniLine* line) { return onShatter.LoadLine(line, "onShatter"); }

void ShatterObject::LoadDone() {
    Model* model = pOwner ? pOwner->pModel : nullptr;
    remainingInfo.prop = pOwner;
    remainingSubObject = -1;
    if (model && pType->remainingCollision[0]) {
        for (int i = 0; i < model->GetNmbrOfSubObjects(SUBOBJECT_MESH); i++) {
            const char* n = model->GetSubObjectName(SUBOBJECT_MESH, i);
            // The name must both start with "C_" and match the type's setting, ignoring case. If
            // several sub-objects match, the last one is used.
            if (n && strnicmp(n, "C_", 2) == 0 && Str_CompareIgnoreCase(n, pType->remainingCollision) == 0) {
                remainingSubObject = i;
            }
        }
    }
    remainingInfo.enabled = 0;
    gravity = pType->gravity;
    bounce = pType->bounce;
    life = pType->life;
    airResistance = pType->airResistance;
    spinRate = pType->spinRate;
    power = pType->power;
    // These point into the type's own lists, so the type has to outlive its objects. They are set
    // before PXShatter2::LoadDone binds the model.
    pIntactVisible = pType->lists[ShatterObjectDescriptor::LIST_INTACT].entries;
    pShatterVisible = pType->lists[ShatterObjectDescriptor::LIST_FLYING].entries;
    pFinishedVisible = pType->lists[ShatterObjectDescriptor::LIST_SHATTERED].entries;
    if (model) {
        PXShatter2::LoadDone(model);
    }
}

void ShatterObject::SwapIn() {
    Model* model = pOwner ? pOwner->pModel : nullptr;
    if (remainingSubObject < 0 || !model) {
        return;
    }
    // After the first swap-in the record already has its handle, so the existing item is reloaded
    // and no second one is added.
    if (bRemainingAdded && remainingInfo.handle) {
        remainingInfo.handle->manager->ReLoadModel(remainingInfo.handle, model, remainingSubObject);
        return;
    }
    QESceneManager* scene = QESceneManager::GetInstance();
    QECollisionManager* manager = scene ? scene->GetCollisionManager() : nullptr;
    if (!manager || !manager->IsInitialised()) {
        return;
    }
    // The flag is kept across AddModel: a part whose prop is still whole stays non-solid, and one
    // whose prop has broken stays solid.
    const bool bEnabled = remainingInfo.enabled != 0;
    manager->AddModel(model, remainingSubObject, QECOLLISION_MODE_DYNAMIC, &remainingInfo, 0);
    remainingInfo.enabled = bEnabled ? 1 : 0;
    bRemainingAdded = remainingInfo.handle != nullptr;
}

void ShatterObject::SwapOut() {
    Model* model = pOwner ? pOwner->pModel : nullptr;
    // The handle and bRemainingAdded are left as they are, which is what sends the next SwapIn
    // down the reload path.
    if (bRemainingAdded && remainingInfo.handle && model) {
        remainingInfo.handle->manager->UnLoadModel(remainingInfo.handle, model, remainingSubObject);
    }
}

void ShatterObject::Reset() {
    PXShatter2::Reset();
    if (pOwner && pOwner->pDescriptor) {
        nearDistance = pOwner->pDescriptor->maxScissorDist;
    }
    remainingInfo.enabled = 0;
}

bool ShatterObject::Shatter(bool slowSpin, QEVector3* soundPos, int sound, QEVector3* push) {
    baseVelocity = push ? *push : QEVector(0.0f, pType->upVel, 0.0f);
    // Worked out from the type's rate each time, so slow breaks don't compound: the default 4.0
    // becomes 0.8 on a slow spin and 4.0 again on the next normal one.
    spinRate = pType->spinRate * (slowSpin ? kSlowSpin : 1.0f);
    QEVector3 ownerPos = pOwner && pOwner->pLocalToWorld ? pOwner->GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    PXShatter2::Shatter(sound == -1 ? pType->sndShatter : sound, soundPos ? soundPos : &ownerPos);
    // 1 means pieces are in flight and 2 that the break finished at once. In any other state
    // nothing has broken, so the remaining part stays off and no event is sent.
    if (state != 1 && state != 2) {
        return false;
    }
    remainingInfo.enabled = 1;
    onShatter.Send(pOwner, 0);
    if (pType->pScript) {
        // The context has to live until Trigger returns, so that the script runs on behalf of this
        // owner.
        PropertyContextHelper context(pOwner);
        pType->pScript->Trigger();
    }
    return true;
}
