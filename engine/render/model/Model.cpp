// Model templates and instances: sharing, the three-frame purge, sub-object
// and reference point queries, placement.
#include "engine/render/model/Model.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/collision/SoftBody.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Animation.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/ModelInternal.h"
#include "engine/render/grass/QEGrass.h"
#include "engine/render/material/Texture.h"
#include "platform/os.h"

// Keeps two doubly linked lists, one of shared templates and one of the instances that use them.
// Model::Create finds a template by name or loads it, then links a new instance behind those that
// are waiting to be freed. Destroy detaches the animation and cloth at once but leaves the memory
// to Purge, which counts the instance down and drops its template reference at zero. Destroyed
// instances must therefore stay at the front of the list, because Purge stops at the first live
// one. The queries read the template's data and take node matrices from the animation, falling
// back to the model's own matrix where no node applies.
ModelTemplate* Model_pTemplates = nullptr;
Model* Model_pInstances = nullptr;

namespace {

// Text of the last failed load. A later successful load does not clear it, so it means something
// only right after a failure.
char gLoadError[200];
bool gInitialised = false;

// Frees a block from whichever heap (or the general allocator) gave it.
void FreeBlock(void* p) {
    if (p) {
        ::operator delete(p);
    }
}

// The name without extension, cut to the 31 characters names keep.
void CutName(char out[MODEL_NAME_LENGTH], const char* name) {
    // Stops at the first dot, not the last: "rock.big.mdl" becomes "rock". Names that differ only
    // after the cut share one template.
    int n = 0;
    while (name[n] && name[n] != '.' && n < MODEL_NAME_LENGTH - 1) {
        out[n] = name[n];
        n++;
    }
    out[n] = 0;
}

// Ignores the case of ASCII letters and needs the underscore: with 'b', "b_fire" and "B_fire"
// match but "bfire" does not. A null or empty name gives false.
bool IsPrefixed(const char* name, char c) {
    auto upper = [](char x) { return (x >= 'a' && x <= 'z') ? (char)(x - 'a' + 'A') : x; };
    return name && name[0] && upper(name[0]) == upper(c) && name[1] == '_';
}

// Runs when the last reference goes. The material count lives in pData, so the materials must be
// released before pData is freed.
void FreeTemplate(ModelTemplate* t) {
    FreeBlock(t->pGeometry);
    t->pGeometry = nullptr;
    if (t->pGrassData) {
        QEGrass_DestroyGrassData(t);
    }
    // ppMaterials stays null for a template without materials. Single slots can be null too and
    // are skipped.
    for (int i = 0; t->ppMaterials && i < t->pData->materialCount; i++) {
        if (t->ppMaterials[i]) {
            t->ppMaterials[i]->Destroy();
        }
    }
    // A template without a predecessor is the list head, so the head pointer has to move on
    // instead.
    if (t->pPrev) {
        t->pPrev->pNext = t->pNext;
    } else {
        Model_pTemplates = t->pNext;
    }
    if (t->pNext) {
        t->pNext->pPrev = t->pPrev;
    }
    FreeBlock(t->ppMaterials);
    FreeBlock(t->pData);
    FreeBlock(t);
}

// Clears the node's own links as well, so that it can be linked in again elsewhere, as Destroy
// does.
void Unlink(Model* m) {
    if (m->pPrev) {
        m->pPrev->pNext = m->pNext;
    } else {
        Model_pInstances = m->pNext;
    }
    if (m->pNext) {
        m->pNext->pPrev = m->pPrev;
    }
    m->pNext = m->pPrev = nullptr;
}

// A null after puts the instance at the head. The old successor is read before after->pNext is
// overwritten.
void LinkAfter(Model* m, Model* after) {
    m->pPrev = after;
    m->pNext = after ? after->pNext : Model_pInstances;
    if (m->pNext) {
        m->pNext->pPrev = m;
    }
    if (after) {
        after->pNext = m;
    } else {
        Model_pInstances = m;
    }
}

// Loads and links the .mdl part only; the geometry comes later from ReloadGuts, called by Create
// for a new template. Nothing is linked until the image has unpacked, so a failure has only the
// image to free.
ModelTemplate* LoadTemplate(const char* name) {
    const char* path = Str_Printf("%s.mdl", name);
    int size = 0;
    FileSys_Exists(path, &size);
    void* image = FileSys_Load(path, &size, nullptr, -1);
    if (!image) {
        snprintf(gLoadError, sizeof(gLoadError), "%s.mdl: missing", name);
        OSReport("Model %s\n", gLoadError);
        return nullptr;
    }
    const char* why = nullptr;
    ModelTemplateData* data = ModelData_Unpack((u8*)image, size, &why);
    if (!data) {
        snprintf(gLoadError, sizeof(gLoadError), "%s.mdl: %s", name, why);
        OSReport("Model %s, not loaded\n", gLoadError);
        FreeBlock(image);
        return nullptr;
    }
    // The block is raw bytes and no constructor runs; the zero fill is what makes the links,
    // geometry, material table and particle fields start out empty.
    ModelTemplate* t = (ModelTemplate*)QE_NEW u8[sizeof(ModelTemplate)];
    memset(t, 0, sizeof(*t));
    CutName(t->name, name);
    t->fileSize = size;
    t->pData = data;
    t->pNext = Model_pTemplates;
    if (Model_pTemplates) {
        Model_pTemplates->pPrev = t;
    }
    Model_pTemplates = t;
    if (data->materialCount) {
        t->ppMaterials = (Material**)QE_NEW u8[sizeof(Material*) * data->materialCount];
        Ptr32<char>* names = data->pMaterialNames.Get();
        for (int i = 0; i < data->materialCount; i++) {
            t->ppMaterials[i] = Material::Create(names[i].Get());
        }
    }
    t->pShadowEntry = t->FindCustomData(MODEL_CUSTOM_SHADOWS);
    // Remembers the first reference point prefixed "b_" and counts them all. With "hand", "b_fire"
    // and "B_smoke", the first is index 1 and the count is 2. The points counted need not be
    // adjacent.
    for (int i = 0; i < data->refPointCount; i++) {
        if (IsPrefixed(ModelData_RefPoint(data, i)->pName.Get(), 'b')) {
            if (!t->pFirstParticleRefPoint) {
                t->pFirstParticleRefPoint = &data->pRefPoints.Get()[i];
            }
            t->particleRefPointCount++;
        }
    }
    // This one reference belongs to the instance being created; Create adds a reference only when
    // it finds an existing template.
    t->refCount = 1;
    // Create checks this scope as well as the name, so the list can hold two templates of the same
    // name from different scopes.
    t->chunkId = QEResource::sWorkingChunkID;
    return t;
}

// Plain functions around the Model methods, so that their addresses can go into the
// gQEPropGeometry table.
Model* PropCreateModel(const char* name, const char* animName) { return Model::Create(name, animName, 0); }
void PropDestroyModel(Model* m) { m->Destroy(); }
Animation* PropGetAnimation(Model* m) { return m->GetAnimation(); }
// Index -1 lies outside the mesh range and so selects the bounds of the whole model, or of its
// cloth when it has one.
BoundingVolume* PropGetBoundingVolume(Model* m) { return m->GetBoundingVolume(SUBOBJECT_MESH, -1); }
Matrix* PropGetLocalToWorld(Model* m) { return m->GetLocalToWorld(); }
void PropMarkDirty(Model* m) { m->SetLocalToWorldDirty(); }
bool PropHasCloth(Model* m) { return m->pCloth != nullptr; }
void PropEnableCloth(Model* m, bool bOn) { m->EnableClothUpdate(bOn); }
void PropDraw(Model* m) { m->Draw(nullptr); }

// Looks through each mesh's materials and their overlay passes for a texture named "capture", in
// any case. An alias texture takes the place of the material's own.
bool PropHasCaptureTexture(Model* m) {
    ModelTemplateData* d = m->pTemplate->pData;
    for (int s = 0; s < d->meshCount; s++) {
        // n counts the materials this mesh uses, not slots. Past the last one GetSubObjectMaterial
        // returns null and the pass loop does not run.
        for (int n = 0; n < d->materialCount; n++) {
            Material* mat = m->GetSubObjectMaterial(SUBOBJECT_MESH, s, n);
            for (int pass = 0; mat && pass < MODEL_MAX_MATERIAL_PASSES; pass++) {
                Texture* t = mat->pAlias ? mat->pAlias : mat->pTexture;
                if (t && Str_CompareIgnoreCase(t->name, "capture") == 0) {
                    return true;
                }
                // A material that is its own overlay ends the chain; the pass limit bounds longer
                // cycles.
                mat = mat->pOverlay == mat ? nullptr : mat->pOverlay;
            }
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- module

void Model_InitModule() {
    // Resets the list heads without freeing anything, so no model may be alive when this runs.
    Model_pTemplates = nullptr;
    Model_pInstances = nullptr;
    gLoadError[0] = 0;
    Model_InitModuleGC();
    Model_FillPropGeometry();
    gInitialised = true;
}

void Model_DeinitModule() {
    // Each round frees at least the head. If the head is live, Destroy starts its countdown and
    // leaves it in place; the count is then forced to 1 so that the Purge below takes it to 0
    // instead of needing three calls.
    while (Model_pInstances) {
        Model* m = Model_pInstances;
        if (!m->GetCountdown()) {
            m->Destroy();
        }
        m->flags = (u8)((m->flags & ~MODEL_FLAG_COUNTDOWN_MASK) | (1 << MODEL_FLAG_COUNTDOWN_SHIFT));
        Model::Purge();
    }
    FreeBlock(Model_pDrawInfos);
    Model_pDrawInfos = nullptr;
    Model_drawInfoCount = 0;
    gInitialised = false;
}

// Writes only the model entries of the table; the animation entries are filled by
// Animation_InitModule.
void Model_FillPropGeometry() {
    gQEPropGeometry.pCreateModel = PropCreateModel;
    gQEPropGeometry.pDestroyModel = PropDestroyModel;
    gQEPropGeometry.pGetModelAnimation = PropGetAnimation;
    gQEPropGeometry.pGetModelBoundingVolume = PropGetBoundingVolume;
    gQEPropGeometry.pGetModelLocalToWorld = PropGetLocalToWorld;
    gQEPropGeometry.pMarkModelMatrixDirty = PropMarkDirty;
    gQEPropGeometry.pModelHasCloth = PropHasCloth;
    gQEPropGeometry.pEnableModelCloth = PropEnableCloth;
    gQEPropGeometry.pDrawModel = PropDraw;
    gQEPropGeometry.pModelHasCaptureTexture = PropHasCaptureTexture;
}

const char* Model::GetLoadError() { return gLoadError; }

// Linear search: when two entries have the same type the first one wins, and null means there is
// none.
ModelCustomDataEntry* ModelTemplate::FindCustomData(int type) const {
    ModelCustomDataEntry* e = pData->pCustomData.Get();
    for (int i = 0; i < pData->customCount; i++) {
        if (e[i].type == type) {
            return &e[i];
        }
    }
    return nullptr;
}

MeshChunkGC* ModelTemplate::GetChunk(int material, int subObject) const {
    // Two different things are called pGeometry here: the template's is the loaded .mdg, while
    // pData's is a table of offsets into it.
    if (!pGeometry || material < 0 || material >= pData->materialCount || subObject < 0 ||
        subObject >= pData->meshCount) {
        return nullptr;
    }
    // The table has one row per material and one column per mesh. With 4 meshes, material 2 and
    // sub-object 1 read entry 2 * 4 + 1 = 9.
    return GetChunkAt(pData->pGeometry.Get()[material * pData->meshCount + subObject]);
}

// Offset 0 means that the mesh does not use the material, so no chunk can be addressed at the very
// start of the .mdg.
MeshChunkGC* ModelTemplate::GetChunkAt(u32 offset) const {
    return (offset && pGeometry) ? (MeshChunkGC*)(pGeometry + offset) : nullptr;
}

// ------------------------------------------------------------ lifetime

Model* Model::Create(const char* name, const char* animName, int animArg) {
    if (!name) {
        return nullptr;
    }
    char cut[MODEL_NAME_LENGTH];
    // Cutting before the search lets "crate" and "crate.mdl" find the same template.
    CutName(cut, name);
    ModelTemplate* t = Model_pTemplates;
    // A template whose scope is not available is passed over even if its name matches, and a fresh
    // one is loaded.
    while (t && !(Str_CompareIgnoreCase(t->name, cut) == 0 && QEResource::IsAvailable(t->chunkId))) {
        t = t->pNext;
    }
    bool bNew = false;
    if (t) {
        t->refCount++;
    } else {
        t = LoadTemplate(cut);
        if (!t) {
            return nullptr;
        }
        bNew = true;
    }
    const ModelTemplateData* d = t->pData;
    // Must agree with GetNmbrOfSubObjects for shadows, since FlagByte uses that count as its limit
    // into the bytes reserved here.
    int shadows = t->pShadowEntry && t->pShadowEntry->count > 0 ? t->pShadowEntry->count : 0;
    // One block holds the instance and its arrays: a matrix pointer per mesh, then a flag byte per
    // mesh, then one per shadow. With 5 meshes and 2 shadows, 5 pointers and 7 bytes follow the
    // Model. The bytes come last because they need no alignment.
    size_t size = sizeof(Model) + sizeof(Matrix*) * d->meshCount + d->meshCount + shadows;
    Model* m = (Model*)QE_NEW u8[size];
    // Zero means no countdown, no cloth, no custom matrices and every sub-object enabled.
    memset((void*)m, 0, size);
    Model* after = nullptr;
    // Finds the last instance that is counting down, so that the new live one goes behind the
    // whole group and Purge still reaches all of it.
    for (Model* i = Model_pInstances; i && i->GetCountdown(); i = i->pNext) {
        after = i;
    }
    LinkAfter(m, after);
    m->pTemplate = t;
    m->ppMaterials = t->ppMaterials;
    m->ppCustomLocalMatrices = (Matrix**)(m + 1);
    m->pSubObjectFlags = (u8*)(m->ppCustomLocalMatrices + d->meshCount);
    if (animName) {
        char anim[MODEL_NAME_LENGTH];
        CutName(anim, animName);
        // A failed animation does not fail the model, which is then created without one. The flag
        // set below makes Destroy free this animation; one handed over through SetAnimation does
        // not get the flag there.
        Animation* a = Animation::Create(anim, animArg);
        if (a) {
            m->SetAnimation(a);
            m->flags |= MODEL_FLAG_OWNS_ANIMATION;
        }
    }
    // The geometry is shared, so only the instance that brought the template in loads it. If the
    // .mdg is missing or damaged the model is still returned, and IsGutted tells the caller.
    if (bNew) {
        t->pGeometry = nullptr;
        m->ReloadGuts();
    }
    m->renderTypeOverride = -1;
    m->bToonOutline = 0;
    // Stays set until SetPosition, SetRotation or SetLocalToWorldDirty reports a placement.
    m->flags |= MODEL_FLAG_UNTOUCHED;
    for (int i = 0; i < 4; i++) {
        m->colour[i] = 1.0f;
    }
    m->localToWorld.SetIdentity();
    if (m->HasGrassEffect()) {
        QEGrass_AddModel(m);
    }
    // Decides whether the model has cloth, so it must come before the pCloth test.
    Model_SetupCloth(m);
    if (m->pCloth) {
        gClothManager.AddModel(m);
    }
    // Needs the animation to be attached already; one set later through SetAnimation does not
    // register the model here.
    if (t->FindCustomData(MODEL_CUSTOM_WOBBLE_BONES) && m->pAnimation) {
        gDynamicBones.AddModel(m);
    }
    return m;
}

// Points the animation's first nodes at the model's rest origins, or (with
// bInstall false) back at its own: an animation the model lets go of must not
// keep pointers into a template that may be purged before it.
static void PointNodeOrigins(Animation* a, const ModelTemplateData* d, bool bInstall) {
    QEVector4* origins = d->pNodeOrigins.Get();
    if (!a || !d->nodeCount || !origins) {
        return;
    }
    // The two node counts may differ, so the smaller one limits the loop: 10 model nodes and 8
    // animation nodes give 8 origins.
    int n = d->nodeCount < a->GetNmbrOfNodes() ? d->nodeCount : a->GetNmbrOfNodes();
    for (int i = 0; i < n; i++) {
        a->SetNodeOriginSource(i, bInstall ? reinterpret_cast<const QEVector3*>(&origins[i]) : nullptr);
    }
}

// The instance and its template reference outlive this call; only the animation, cloth and bone
// registrations go now. A second call does nothing.
void Model::Destroy() {
    if (GetCountdown()) {
        return; // destroyed already
    }
    // Purge lowers this count before testing it, 3 to 2 to 1 to 0, so the memory goes in the third
    // Purge from here.
    flags = (u8)((flags & ~MODEL_FLAG_COUNTDOWN_MASK) | (3 << MODEL_FLAG_COUNTDOWN_SHIFT));
    // Moving to the head keeps the instances that are counting down together at the front. One
    // already at the head is in place.
    if (Model_pInstances != this) {
        Unlink(this);
        LinkAfter(this, nullptr);
    }
    // An owned animation is freed outright. A borrowed one lives on and must stop pointing at the
    // template's origins, which may be freed when this instance is purged.
    if ((flags & MODEL_FLAG_OWNS_ANIMATION) && pAnimation) {
        pAnimation->Destroy();
        flags &= ~MODEL_FLAG_OWNS_ANIMATION;
    } else if (pAnimation) {
        PointNodeOrigins(pAnimation, pTemplate->pData, false);
    }
    pAnimation = nullptr;
    // The manager lets go of the model before its cloth is destroyed.
    gClothManager.RemoveModel(this);
    Model_DestroyCloth(this);
    gDynamicBones.RemoveModel(this);
}

// Walks the group at the front and stops at the first live instance. Each call takes one off every
// count in that group.
void Model::Purge() {
    Model* m = Model_pInstances;
    while (m && m->GetCountdown()) {
        // Read first, because m may be freed below.
        Model* next = m->pNext;
        int count = m->GetCountdown() - 1;
        m->flags = (u8)((m->flags & ~MODEL_FLAG_COUNTDOWN_MASK) | (count << MODEL_FLAG_COUNTDOWN_SHIFT));
        if (count == 0) {
            ModelTemplate* t = m->pTemplate;
            // The grass is told while the template and its grass data still exist; dropping the
            // last reference frees both.
            if (t->pGrassData) {
                QEGrass_RemoveModel(m);
            }
            if (--t->refCount == 0) {
                FreeTemplate(t);
            }
            // Uses only the instance's own links, so it is fine for the template to be gone by
            // now.
            Unlink(m);
            FreeBlock(m);
        }
        m = next;
    }
}

// Loads the geometry once for all users of the template and does nothing to it when it is already
// there. An owned animation gets its key data back in either case.
void Model::ReloadGuts() {
    ModelTemplate* t = pTemplate;
    if (!t->pGeometry) {
        int size = 0;
        void* mdg = FileSys_Load(Str_Printf("%s%s", t->name, ".mdg"), &size, nullptr, -1);
        const char* why = nullptr;
        // The shadow data is unpacked and the geometry checked before the template takes the
        // block. If either step fails the block is freed and the template stays without geometry.
        if (mdg && (!ModelData_UnpackShadows(t->pData, (u8*)mdg, size, &why) ||
                    !ModelData_CheckGeometry(t->pData, (const u8*)mdg, size, &why))) {
            snprintf(gLoadError, sizeof(gLoadError), "%s.mdg: %s", t->name, why);
            OSReport("Model %s, left without geometry\n", gLoadError);
            FreeBlock(mdg);
            mdg = nullptr;
        }
        if (mdg) {
            t->pGeometry = (u8*)mdg;
            t->geometrySize = size;
            for (int i = 0; i < t->pData->materialCount; i++) {
                if (t->ppMaterials[i]) {
                    t->ppMaterials[i]->ReloadGuts();
                }
            }
            // DCFlushRange writes the CPU's cached data back to main memory, where the graphics
            // hardware reads it. It has to follow the unpacking, which changes the data through
            // the cache.
            DCFlushRange(t->pData, (u32)t->fileSize);
            DCFlushRange(mdg, (u32)size);
        }
    }
    if ((flags & MODEL_FLAG_OWNS_ANIMATION) && pAnimation) {
        pAnimation->ReloadGuts();
    }
}

void Model::UnloadGuts() {
    // Drops the key data of an owned animation only. The geometry belongs to the shared template
    // and stays, so IsGutted does not change.
    if ((flags & MODEL_FLAG_OWNS_ANIMATION) && pAnimation) {
        pAnimation->UnloadGuts();
    }
}

// Concerns the shared geometry, so all instances of one template give the same answer.
bool Model::IsGutted() const { return pTemplate->pGeometry == nullptr; }

// ------------------------------------------------------------ placement

void Model::SetPosition(const QEVector3& p) {
    // Elements 12 to 14 hold the translation; the rotation in the first three rows is left alone.
    localToWorld.m[12] = p.x;
    localToWorld.m[13] = p.y;
    localToWorld.m[14] = p.z;
    localToWorld.m[15] = 1.0f;
    flags &= ~MODEL_FLAG_UNTOUCHED;
}

void Model::SetRotation(const QEVector3& pyr) {
    localToWorld.SetRotationPYR(pyr);
    flags &= ~MODEL_FLAG_UNTOUCHED;
}

// For callers that write the matrix directly through GetLocalToWorld and so bypass the setters
// above.
void Model::SetLocalToWorldDirty() { flags &= ~MODEL_FLAG_UNTOUCHED; }

void Model::SetColour(f32 r, f32 g, f32 b, f32 a) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

void Model::SetAnimation(Animation* a) {
    // The outgoing animation gets its own rest origins back first, since it may outlive this
    // model's template. A null argument just detaches.
    if (pAnimation && pAnimation != a) {
        PointNodeOrigins(pAnimation, pTemplate->pData, false);
    }
    pAnimation = a;
    PointNodeOrigins(a, pTemplate->pData, true);
}

// ------------------------------------------------------------ sub-objects

const char* Model::GetName() const { return pTemplate->name; }

// The name and flag lookups use this count as their guard: a non-zero shadow or cloth count is
// what lets them follow pShadowEntry or pCloth without a null test.
int Model::GetNmbrOfSubObjects(SubObjectType type) const {
    switch (type) {
    case SUBOBJECT_MESH: return pTemplate->pData->meshCount;
    case SUBOBJECT_SHADOW:
        return pTemplate->pShadowEntry && pTemplate->pShadowEntry->count > 0 ? pTemplate->pShadowEntry->count : 0;
    case SUBOBJECT_CLOTH: return GetNmbrOfClothObjects();
    }
    return 0;
}

const char* Model::GetSubObjectName(SubObjectType type, int i) const {
    if (i < 0 || i >= GetNmbrOfSubObjects(type)) {
        return nullptr;
    }
    switch (type) {
    case SUBOBJECT_MESH: return pTemplate->pData->pSubObjects.Get()[i].pName.Get();
    case SUBOBJECT_SHADOW: return ((ModelShadowData*)pTemplate->pShadowEntry->pData.Get())[i].pName.Get();
    case SUBOBJECT_CLOTH: return pCloth->pCloths[i].GetName();
    }
    return nullptr;
}

// Compares without regard to case, and the first match wins. On failure *index is left untouched,
// which is how GetSubObjectIndex comes to return its initial -1.
bool Model::SubObjectExists(SubObjectType type, const char* name, int* index) const {
    int n = GetNmbrOfSubObjects(type);
    for (int i = 0; i < n; i++) {
        const char* s = GetSubObjectName(type, i);
        if (s && Str_CompareIgnoreCase(s, name) == 0) {
            if (index) {
                *index = i;
            }
            return true;
        }
    }
    return false;
}

int Model::GetSubObjectIndex(SubObjectType type, const char* name) const {
    int i = -1;
    SubObjectExists(type, name, &i);
    return i;
}

namespace {

// The flag byte of sub-object i of a type, null outside the range.
u8* FlagByte(Model* m, SubObjectType type, int i) {
    if (i < 0 || i >= m->GetNmbrOfSubObjects(type)) {
        return nullptr;
    }
    switch (type) {
    case SUBOBJECT_MESH: return &m->pSubObjectFlags[i];
    // Shadow bytes follow the mesh bytes, as Create laid them out: with 5 meshes, shadow 1 is byte
    // 6.
    case SUBOBJECT_SHADOW: return &m->pSubObjectFlags[m->pTemplate->pData->meshCount + i];
    case SUBOBJECT_CLOTH: return &m->pCloth->pCloths[i].subObjectFlags;
    }
    return nullptr;
}

} // namespace

bool Model::IsSubObjectEnabled(SubObjectType type, int i) const {
    // The bits record reasons to be disabled, so every bit under the mask must be clear. An index
    // out of range counts as disabled.
    const u8* f = FlagByte(const_cast<Model*>(this), type, i);
    return f && (*f & SUBOBJECT_FLAG_DISABLE_MASK) == 0;
}

void Model::EnableSubObject(SubObjectType type, int i, bool bEnable, u8 mask) {
    // Changes only the bits in mask. Enabling with one mask leaves a sub-object disabled while
    // another disable bit is still set.
    if (u8* f = FlagByte(this, type, i)) {
        *f = (u8)((*f & ~mask) | (bEnable ? 0 : mask));
    }
}

void Model::EnableOnlySubObject(SubObjectType type, int i, bool bEnable, u8 mask) {
    int n = GetNmbrOfSubObjects(type);
    for (int j = 0; j < n; j++) {
        u8* f = FlagByte(this, type, j);
        *f = (u8)(*f & ~mask);
        // With bEnable true every sub-object except i gets the bits; with false only i does. An i
        // that matches nothing therefore disables all of them or enables all of them.
        if ((j == i) != bEnable) {
            *f |= mask;
        }
    }
}

bool Model::IsSubObjectPrefixed(SubObjectType type, int i, char c) const {
    return IsPrefixed(GetSubObjectName(type, i), c);
}

QEVector3 Model::GetSubObjectOrigin(SubObjectType, int i) const {
    // The type is ignored: i is a mesh index whatever the caller passes.
    if (i < 0 || i >= pTemplate->pData->meshCount) {
        return {0, 0, 0, 0};
    }
    QEVector3 o;
    const QEVector4& v = pTemplate->pData->pSubObjects.Get()[i].origin;
    o.x = v.x, o.y = v.y, o.z = v.z, o.w = v.w;
    return o;
}

// Mesh boxes and the model box lie in the shared template, so a write through the result affects
// every instance of it. The cloth bounds belong to this model alone.
BoundingVolume* Model::GetBoundingVolume(SubObjectType, int i) {
    if (i < 0 || i >= pTemplate->pData->meshCount) {
        return pCloth ? &pCloth->bounds : &pTemplate->pData->box;
    }
    return &pTemplate->pData->pSubObjects.Get()[i].box;
}

int Model::GetSubObjectBoneIndex(int i) const {
    // Without an animation the answer is -1 even if the mesh names a node.
    if (!pAnimation || i < 0 || i >= pTemplate->pData->meshCount) {
        return -1;
    }
    return pTemplate->pData->pSubObjects.Get()[i].node;
}

void Model::GetSubObjectLocalToWorldMatrix(SubObjectType, int i, Matrix* out) {
    if (i < 0 || i >= pTemplate->pData->meshCount) {
        *out = localToWorld;
        return;
    }
    int node = pTemplate->pData->pSubObjects.Get()[i].node;
    if (node >= 0 && pAnimation) {
        // The model's data may name a node that this animation does not have, and an animation
        // without key data cannot be posed; both cases use the model's matrix.
        if (!pAnimation->IsGutted() && node < pAnimation->GetNmbrOfNodes()) {
            short n = (short)node;
            pAnimation->CalculateMatrices(out, 1, &n, &localToWorld);
        } else {
            *out = localToWorld;
        }
    } else if (node < 0 && ppCustomLocalMatrices[i]) {
        // Local matrix first, then the model's. Custom matrices count here only for meshes not
        // bound to a node.
        out->Multiply(ppCustomLocalMatrices[i], &localToWorld);
    } else {
        *out = localToWorld;
    }
}

void Model::SetSubObjectLocalMatrix(int i, Matrix* m) {
    if (i >= 0 && i < pTemplate->pData->meshCount) {
        // Keeps the pointer, not a copy, so the matrix must live as long as it is set; null
        // removes it.
        ppCustomLocalMatrices[i] = m;
    }
}

// ------------------------------------------------------------ materials

int Model::GetNmbrOfMaterials() const { return pTemplate->pData->materialCount; }

Material* Model::GetTemplateMaterial(int slot) const {
    return (slot >= 0 && slot < pTemplate->pData->materialCount) ? pTemplate->ppMaterials[slot] : nullptr;
}

int Model::GetNmbrOfSubObjectMaterials(SubObjectType, int s) const {
    const ModelTemplateData* d = pTemplate->pData;
    if (s < 0 || s >= d->meshCount) {
        return 0;
    }
    int n = 0;
    for (int m = 0; m < d->materialCount; m++) {
        // A non-zero offset in column s means that the mesh has geometry for material m.
        n += d->pGeometry.Get()[m * d->meshCount + s] != 0;
    }
    return n;
}

Material* Model::GetSubObjectMaterial(SubObjectType, int s, int n) const {
    const ModelTemplateData* d = pTemplate->pData;
    if (s == -1) {
        // With s of -1, n is a plain slot in the model's own material table.
        return (n >= 0 && n < d->materialCount) ? ppMaterials[n] : nullptr;
    }
    if (s < 0 || s >= d->meshCount) {
        return nullptr;
    }
    for (int m = 0; m < d->materialCount; m++) {
        // n drops only at slots the mesh uses, because the offset is tested first. If it uses
        // slots 0, 3 and 5, n = 1 gives slot 3. A negative or too large n finds nothing.
        if (d->pGeometry.Get()[m * d->meshCount + s] != 0 && n-- == 0) {
            return pTemplate->ppMaterials[m];
        }
    }
    return nullptr;
}

bool Model::HasGrassEffect() const {
    const ModelTemplateData* d = pTemplate->pData;
    for (int m = 0; m < d->materialCount; m++) {
        Material* mat = pTemplate->ppMaterials[m];
        if (!mat || mat->effect != MATERIAL_EFFECT_GRASS) {
            continue;
        }
        // A grass material counts only if some mesh has geometry for it.
        for (int s = 0; s < d->meshCount; s++) {
            if (d->pGeometry.Get()[m * d->meshCount + s]) {
                return true;
            }
        }
    }
    return false;
}

// ------------------------------------------------------ reference points

int Model::GetNmbrOfNodes() const { return pTemplate->pData->nodeCount; }

int Model::GetNmbrOfRefPoints(bool bAll) const {
    if (bAll) {
        return pTemplate->pData->refPointCount;
    }
    // The smaller count is stored in the entry's count field; a model without that entry reports
    // 0.
    const ModelCustomDataEntry* e = pTemplate->FindCustomData(MODEL_CUSTOM_REFPOINT_COUNT);
    return e ? e->count : 0;
}

ModelRefPointData* Model::GetRefPointData(int i) const { return ModelData_RefPoint(pTemplate->pData, i); }

bool Model::RefPointExists(const char* name, int* index) const {
    for (int i = 0; i < pTemplate->pData->refPointCount; i++) {
        if (Str_CompareIgnoreCase(GetRefPointData(i)->pName.Get(), name) == 0) {
            if (index) {
                *index = i;
            }
            return true;
        }
    }
    return false;
}

int Model::GetRefPointIndex(const char* name) const {
    int i = -1;
    RefPointExists(name, &i);
    return i;
}

const char* Model::GetRefPointName(int i) const {
    const ModelRefPointData* r = GetRefPointData(i);
    return r ? r->pName.Get() : nullptr;
}

int Model::GetRefPointType(int i) const {
    const ModelRefPointData* r = GetRefPointData(i);
    return r ? r->type : 0;
}

f32 Model::GetRefPointRadius(int i) const {
    const ModelRefPointData* r = GetRefPointData(i);
    return r ? r->radius : 0.0f;
}

QEVector3 Model::GetRefPointOrigin(int i) const {
    const ModelRefPointData* r = GetRefPointData(i);
    if (!r) {
        return {0, 0, 0, 0};
    }
    return {r->origin[0], r->origin[1], r->origin[2], 0.0f};
}

namespace {

// The node's matrix (world with the model's matrix as parent, or model space
// with null); false when the node is not one of the animation's.
bool NodeMatrix(Model* m, int node, Matrix* parent, Matrix* out) {
    if (!m->pAnimation || node < 0 || node >= m->pAnimation->GetNmbrOfNodes()) {
        return false;
    }
    short n = (short)node;
    // Passing out keeps the result away from the matrices the animation holds for its own user,
    // which may still be drawing with them.
    m->pAnimation->CalculateMatrices(out, 1, &n, parent);
    return true;
}

// The reference point's own matrix; true when it carries an orientation.
bool LocalRefPointMatrix(const ModelRefPointData* r, Matrix* out) {
    out->SetIdentity();
    // A type of 0 carries a position only, so the rotation stays identity. Only the 3 by 3 part is
    // copied; the fourth column keeps its identity values.
    if (r->type != 0) {
        for (int row = 0; row < 3; row++) {
            for (int c = 0; c < 3; c++) {
                out->m[4 * row + c] = r->orientation.m[4 * row + c];
            }
        }
    }
    out->m[12] = r->origin[0];
    out->m[13] = r->origin[1];
    out->m[14] = r->origin[2];
    return r->type != 0;
}

} // namespace

QEVector3 Model::GetRefPointWorldPosition(int i) {
    const ModelRefPointData* r = GetRefPointData(i);
    if (!r) {
        return {0, 0, 0, 0};
    }
    QEVector3 o = {r->origin[0], r->origin[1], r->origin[2], 0.0f};
    Matrix node;
    // A point whose node the animation lacks moves with the model itself.
    if (NodeMatrix(this, r->node, &localToWorld, &node)) {
        return ApplyMatrix(o, &node);
    }
    return ApplyMatrix(o, &localToWorld);
}

bool Model::GetRefPointMatrix(int i, Matrix* out) {
    const ModelRefPointData* r = GetRefPointData(i);
    // False is returned both for a missing point and for one without orientation, so the result
    // alone does not tell them apart.
    if (!r) {
        out->SetIdentity();
        return false;
    }
    bool bOriented = LocalRefPointMatrix(r, out);
    Matrix node;
    // The null parent gives the node in model space. A point with a second value other than -1, or
    // without a usable node, keeps its own local matrix.
    if (r->second == -1 && NodeMatrix(this, r->node, nullptr, &node)) {
        out->Multiply(out, &node);
    }
    return bOriented;
}

bool Model::GetRefPointWorldMatrix(int i, Matrix* out) {
    const ModelRefPointData* r = GetRefPointData(i);
    if (!r) {
        out->SetIdentity();
        return false;
    }
    bool bOriented = LocalRefPointMatrix(r, out);
    Matrix node;
    // The animation test matters: without one, such a point falls through to the last branch and
    // is placed by the model's matrix.
    if (r->second != -1 && pAnimation) {
        // Left local, as the engine has always answered for these points.
    } else if (NodeMatrix(this, r->node, &localToWorld, &node)) {
        out->Multiply(out, &node);
    } else {
        out->Multiply(out, &localToWorld);
    }
    return bOriented;
}

QEVector3 Model::GetNodeWorldPosition(int n) {
    Matrix node;
    if (!NodeMatrix(this, n, &localToWorld, &node)) {
        // For a node that does not exist this is the world position of the model's own origin.
        return ApplyMatrix(QEVector3{0, 0, 0, 0}, &localToWorld);
    }
    // Node matrices take points in rest pose, so the node's rest origin comes out at its current
    // position.
    return ApplyMatrix(pAnimation->GetNodeOrigin(n), &node);
}

// Index -1 picks the whole model, so a model with cloth gives the centre of its cloth bounds.
QEVector3 Model::GetCentre() { return GetBoundingVolume(SUBOBJECT_MESH, -1)->GetCentre(); }

QEVector3 Model::GetWorldCentre() { return ApplyMatrix(GetCentre(), &localToWorld); }
