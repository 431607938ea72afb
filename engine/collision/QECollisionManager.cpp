// The manager's set-up, grid, items and templates; its queries are in
// QECollisionManagerQuery.cpp.
#include "engine/collision/QECollisionManager.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "engine/collision/QECollisionModel.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/render/model/Model.h"
#include "platform/os.h"

// Builds a flat X/Z grid over a region, fills it with collision items and shares loaded collision
// models between them by file name. An Init sets the box and then the grid; until that has run the
// add calls return null, because they test the cell array. Each add call estimates how many cells
// the item can touch, gives the item that many link nodes and hands it to Place, which links it
// into the cells. Update later walks the chain of dynamic items and relinks those whose cell range
// changed. Items are owned through the cell lists and models through the templates, and Deinit
// frees them in that order.
QEVector3 defaultCollisionMin;
QEVector3 defaultCollisionMax;

namespace {
// One set for all managers, so the totals mix the work of every grid until they are reset.
QECollisionManagerCounters gCounters;
}

const QECollisionManagerCounters& QECollisionManager_GetCounters() { return gCounters; }
void QECollisionManager_ResetCounters() { gCounters = {}; }

QECollisionManagerCounters& QECollisionManager_Counters() { return gCounters; }

int QECollisionManager_CellsPerSide(float extent) {
    // Clamped as a float, so that no extent reaches the conversion out of
    // range.
    float n = extent / 400.0f;
    // Written as a negated test so that a NaN extent also lands here. The result runs from 3 to
    // 31: an extent of 6000 gives 15, so 14 cells per side, while 1000 gives 2.5, raised to 4, so
    // 3 cells.
    if (!(n >= 4.0f)) {
        n = 4.0f;
    } else if (n > 32.0f) {
        n = 32.0f;
    }
    return (int)n - 1;
}

// ------------------------------------------------------------------ set-up

void QECollisionManager::SetUpGrid(const QEVector3& extentMin, const QEVector3& extentMax) {
    const float dx = extentMax.x - extentMin.x;
    const float dz = extentMax.z - extentMin.z;
    // The longer side decides for both axes, so the grid has as many rows as columns and its cells
    // are oblong when the box is.
    cellsPerSide = QECollisionManager_CellsPerSide(dx > dz ? dx : dz);
    dynamicItems = nullptr;
    const int count = cellsPerSide * cellsPerSide;
    cells = QE_NEW QECollisionCell[count];
    for (int i = 0; i < count; i++) {
        cells[i].Static().MakeEmptyHead();
        cells[i].Dynamic().MakeEmptyHead();
    }
    cellSize = (max - min) / (float)cellsPerSide;
    const float* size = &cellSize.x;
    for (int i = 0; i < 3; i++) {
        // A box with no extent on an axis gets 0 here instead of a division by zero, which puts
        // every finite coordinate on that axis into cell 0.
        invCellSize[i] = size[i] != 0.0f ? 1.0f / size[i] : 0.0f;
    }
}

void QECollisionManager::Init(const QEVector3& lo, const QEVector3& hi, int, QESceneManager* pSceneManager) {
    enabled = true;
    sceneManager = pSceneManager;
    templates = nullptr;
    models = nullptr;
    min = lo;
    max = hi;
    SetUpGrid(min, max);
}

void QECollisionManager::Init(const char** names, int index, int, QESceneManager* pSceneManager, int count) {
    enabled = true;
    sceneManager = pSceneManager;
    templates = nullptr;
    models = nullptr;
    for (int i = 0; i < count && names; i++) {
        QECollisionModel* model = names[i] ? CreateCollisionModel(names[i], index) : nullptr;
        if (!model) {
            OSReport("QECollisionManager: no collision file for \"%s\"\n", names[i] ? names[i] : "");
            continue;
        }
        // A name listed twice shares its model, which is in the list once.
        bool bListed = false;
        for (QECollisionModel* m = models; m; m = m->pNext) {
            bListed = bListed || m == model;
        }
        // Pushing a model that is already listed would overwrite its pNext: with only A in the
        // list, A would point to itself and each walk of the chain would never end.
        if (!bListed) {
            model->pNext = models;
            models = model;
        }
    }
    if (!models) {
        OSReport("QECollisionManager: no collision files, the default box\n");
        // The box Init below clears the template list, so the records are held here and put back;
        // otherwise Deinit could no longer reach them to delete them.
        QECollisionTemplate* kept = templates; // the names tried, without models
        Init(defaultCollisionMin, defaultCollisionMax, 0, pSceneManager);
        templates = kept;
        return;
    }
    min = models->boundsMin;
    max = models->boundsMax;
    for (QECollisionModel* m = models->pNext; m; m = m->pNext) {
        min = Min(min, m->boundsMin);
        max = Max(max, m->boundsMax);
    }
    // New models go to the front, so this is the one listed last. If it is 4000 wide the grid has
    // 9 cells per side, and a union box 8000 wide then gives cells of about 889.
    SetUpGrid(models->boundsMin, models->boundsMax);
}

void QECollisionManager::Deinit() {
    if (cells) {
        const int count = cellsPerSide * cellsPerSide;
        for (int i = 0; i < count; i++) {
            for (QECollisionLink& head : cells[i].lists) {
                // Each item's Deinit unlinks all its nodes, in this list and
                // in every other cell, so take the front until it is empty.
                while (!head.IsEmptyHead()) {
                    QECollisionItem* item = head.next->item;
                    item->Deinit();
                    delete item;
                }
            }
        }
        delete[] cells;
        cells = nullptr;
    }
    dynamicItems = nullptr;
    // The own models belong to their templates, so dropping the chain is enough; the loop below
    // deletes them. That loop comes after the items, since model items were set up with pointers
    // to these same models.
    models = nullptr;
    for (QECollisionTemplate* t = templates; t;) {
        QECollisionTemplate* next = t->next;
        // A template made for a name without a file has no model to delete.
        if (t->model) {
            t->model->Deinit();
            delete t->model;
        }
        delete t;
        t = next;
    }
    templates = nullptr;
    cellsPerSide = 0;
    enabled = false;
}

bool QECollisionManager::Enable(bool bOn) {
    const bool bWas = enabled;
    enabled = bOn;
    return bWas;
}

void QECollisionManager::Update() {
    if (!enabled) {
        return;
    }
    // The walk follows nextDynamic, which is separate from the cell links, so relinking an item
    // cannot disturb it.
    for (QECollisionItem* item = dynamicItems; item; item = item->nextDynamic) {
        item->Update();
        UpdateItemLinks(item, QECOLLISION_MODE_DYNAMIC);
    }
}

int QECollisionManager::GetModelCount() const {
    int n = 0;
    for (QECollisionModel* m = models; m; m = m->pNext) {
        n++;
    }
    return n;
}

QECollisionModel* QECollisionManager::GetModel(int index) const {
    QECollisionModel* m = models;
    for (int i = 0; m && i < index; i++) {
        m = m->pNext;
    }
    // A negative index skips the loop and leaves m at the front model, so it is turned into null
    // here; an index past the end has already run m down to null.
    return index >= 0 ? m : nullptr;
}

bool QECollisionManager::IsWithin(const QEVector3& p) const {
    // A NaN coordinate fails its comparisons, so such a point counts as outside.
    return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y && p.z > min.z && p.z < max.z;
}

// -------------------------------------------------------------------- grid

namespace {

// A cell coordinate clamped in float before it is truncated, so that huge
// or broken coordinates never reach an undefined conversion.
int CellOf(float value, float origin, float invSize, int last) {
    float f = (value - origin) * invSize;
    // Catches NaN as well as everything at or before the origin. For a value of 250, an origin of
    // -1000 and cells of 500, f is 2.5 and the cell is 2.
    if (!(f > 0.0f)) {
        return 0;
    }
    // The far edge itself would give last + 1, so it is held in the last cell along with all that
    // lies beyond.
    if (f >= (float)last) {
        return last;
    }
    return (int)f;
}

} // namespace

void QECollisionManager::FindGridOverlap(const QECollisionAABB& box, int* x0, int* z0, int* x1, int* z1,
                                         unsigned int* key) const {
    const int last = cellsPerSide - 1;
    *x0 = CellOf(box.min.x, min.x, invCellSize[0], last);
    *z0 = CellOf(box.min.z, min.z, invCellSize[2], last);
    *x1 = CellOf(box.max.x, min.x, invCellSize[0], last);
    *z1 = CellOf(box.max.z, min.z, invCellSize[2], last);
    // A cell index is at most 30, so each fits its own byte and two ranges share a key only when
    // they are equal. The range x 2..4, z 3..5 packs to 0x05040302.
    if (key) {
        *key = (unsigned)*z1 << 24 | (unsigned)*x1 << 16 | (unsigned)*z0 << 8 | (unsigned)*x0;
    }
}

int QECollisionManager::CalcMaxGridOverlap(const QECollisionAABB& box, Matrix* matrix, QECollisionMode mode) const {
    QECollisionAABB world;
    QECollision_CalcAABB(matrix, box, &world);
    if (mode & QECOLLISION_MODE_DYNAMIC) {
        // The diagonal includes the height although the grid is flat, so that an item which tips
        // over still has links for its length.
        const float d = sqrtf((world.max - world.min).MagSquared());
        const float c = cellSize.x < cellSize.z ? cellSize.x : cellSize.z;
        // No item covers more than the whole grid, however it moves.
        float n = d / c + 2.0f;
        // The negated test also brings an infinite or NaN n, from a cell side of 0, down to the
        // grid size before the conversion.
        if (!(n < (float)cellsPerSide)) {
            n = (float)cellsPerSide;
        }
        const int side = (int)n;
        return side * side;
    }
    int x0, z0, x1, z1;
    FindGridOverlap(world, &x0, &z0, &x1, &z1, nullptr);
    // Both ends of a range count: x 2..4 and z 3..3 need 3 links.
    return (x1 - x0 + 1) * (z1 - z0 + 1);
}

void QECollisionManager::UpdateItemLinks(QECollisionItem* item, QECollisionMode mode) {
    const u8 list = (mode & QECOLLISION_MODE_DYNAMIC) ? QECOLLISION_LIST_DYNAMIC : QECOLLISION_LIST_STATIC;
    int x0, z0, x1, z1;
    unsigned int key;
    // Movement is judged by cells, not by position: an item that moves within the same range costs
    // only this lookup and a comparison.
    FindGridOverlap(item->aabb, &x0, &z0, &x1, &z1, &key);
    // Same cells and same lists: linked so already. (The lists count too,
    // so that ForceUpdate moves a still static item to the dynamic lists.)
    if (key == item->cellKey && list == item->linkedList) {
        return;
    }
    item->cellKey = key;
    item->linkedList = list;
    // The old nodes must leave their lists before new ones are taken, or cells of the former range
    // would go on listing the item.
    item->UnlinkAll();
    for (int z = z0; z <= z1; z++) {
        for (int x = x0; x <= x1; x++) {
            QECollisionLink* node = item->links.Get();
            if (!node) {
                break; // out of links: the rest of this row goes without
            }
            node->item = item;
            QECollisionCell* cell = GetCell(x, z);
            (list == QECOLLISION_LIST_DYNAMIC ? cell->Dynamic() : cell->Static()).LinkFront(node);
            if (kQECollisionCounters) {
                gCounters.linksWritten++;
            }
        }
    }
}

// ------------------------------------------------------------------- items

QECollisionHandle QECollisionManager::Place(QECollisionItem* item, QECollisionMode mode) {
    item->manager = this;
    if (mode & QECOLLISION_MODE_DYNAMIC) {
        item->nextDynamic = dynamicItems;
        dynamicItems = item;
    }
    UpdateItemLinks(item, mode);
    return item;
}

QECollisionHandle QECollisionManager::AddModel(Model* model, int subObject, QECollisionMode mode,
                                               QECollisionInfo* info, unsigned int flags) {
    if (!cells || !model) {
        return nullptr;
    }
    QECollisionModel* collisionModel = CreateCollisionModel(model, subObject);
    if (!collisionModel) {
        return nullptr;
    }
    Matrix matrix;
    model->GetSubObjectLocalToWorldMatrix(SUBOBJECT_MESH, subObject, &matrix);
    const QECollisionAABB bounds = {collisionModel->boundsMin, collisionModel->boundsMax};
    // The budget is fixed at creation from the model's present placement, so it has to be worked
    // out before the item's Init.
    const int budget = CalcMaxGridOverlap(bounds, &matrix, mode);
    QECollisionModelItem* item = QE_NEW QECollisionModelItem;
    item->Init(collisionModel, model, subObject, mode, info, budget, flags);
    return Place(item, mode);
}

QECollisionHandle QECollisionManager::AddSphere(QEVector3* pos, float radius, float offset, const QEVector4& color,
                                                QECollisionMode mode, QECollisionInfo* info, unsigned int flags) {
    if (!cells || !pos) {
        return nullptr;
    }
    const QEVector3 r = {radius, radius, radius, 0.0f};
    const QECollisionAABB box = {*pos - r, *pos + r};
    Matrix identity;
    identity.SetIdentity();
    const int budget = CalcMaxGridOverlap(box, &identity, mode);
    QECollisionSphereItem* item = QE_NEW QECollisionSphereItem;
    item->Init(pos, radius, offset, color, mode, info, budget, flags);
    return Place(item, mode);
}

QECollisionHandle QECollisionManager::AddCapsule(QEVector3* p1, QEVector3* p2, float radius, const QEVector4& a,
                                                 const QEVector4& b, QECollisionMode mode, QECollisionInfo* info,
                                                 unsigned int flags) {
    if (!cells || !p1 || !p2) {
        return nullptr;
    }
    const QEVector3 r = {radius, radius, radius, 0.0f};
    // Min and Max work per component, so the ends may come in any order: x of 0 and -300 with
    // radius 50 gives -350..50.
    const QECollisionAABB box = {Min(*p1, *p2) - r, Max(*p1, *p2) + r};
    Matrix identity;
    identity.SetIdentity();
    const int budget = CalcMaxGridOverlap(box, &identity, mode);
    QECollisionCapsuleItem* item = QE_NEW QECollisionCapsuleItem;
    item->Init(p1, p2, radius, a, b, mode, info, budget, flags);
    return Place(item, mode);
}

// Reads the manager out of the item, so the handle must still be alive; Deinit deletes the items,
// and handles kept from before it must not be passed in.
QECollisionItem* QECollisionManager::Own(QECollisionHandle handle, const char* what) {
    if (!handle) {
        OSReport("QECollisionManager::%s: no item\n", what);
        return nullptr;
    }
    if (handle->manager != this) {
        OSReport("QECollisionManager::%s: the item belongs to another manager\n", what);
        return nullptr;
    }
    return handle;
}

bool QECollisionManager::UnLoadModel(QECollisionHandle handle, Model* model, int subObject) {
    QECollisionItem* item = Own(handle, "UnLoadModel");
    if (!item) {
        return false;
    }
    // The template's model stays loaded (see the header); only the count
    // of its users goes down, never below 0.
    QECollisionTemplate* t = model ? FindTemplate(GetFileName(model, subObject)) : nullptr;
    if (t && t->refCount > 0) {
        t->refCount--;
    }
    item->UnLoad();
    return true;
}

bool QECollisionManager::ReLoadModel(QECollisionHandle handle, Model* model, int subObject) {
    QECollisionItem* item = Own(handle, "ReLoadModel");
    if (!item) {
        return false;
    }
    // Only looks the template up and never creates one, so a name not requested before is not
    // counted.
    QECollisionTemplate* t = model ? FindTemplate(GetFileName(model, subObject)) : nullptr;
    if (t) {
        t->refCount++;
    }
    item->ReLoad(model);
    return true;
}

bool QECollisionManager::ForceUpdate(QECollisionHandle handle) {
    QECollisionItem* item = Own(handle, "ForceUpdate");
    if (!item) {
        return false;
    }
    // The update comes first because relinking uses the item's box. A static item keeps the link
    // budget of the box it was created with.
    item->Update();
    UpdateItemLinks(item, QECOLLISION_MODE_DYNAMIC);
    return true;
}

// --------------------------------------------------------------- templates

const char* QECollisionManager::GetFileName(Model* model, int subObject) {
    static char buffer[QECOLLISION_TEMPLATE_NAME_LENGTH];
    // Cut to fit the buffer, which has the same size as a template's name, so a long name is
    // shortened alike when stored and when looked up.
    snprintf(buffer, sizeof(buffer), "%s", QECollision_MangleName(model ? model->GetName() : "", subObject));
    return buffer;
}

QECollisionTemplate* QECollisionManager::FindTemplate(const char* name) {
    for (QECollisionTemplate* t = templates; t; t = t->next) {
        // The comparison gives 0 for equal names.
        if (!Str_CompareIgnoreCase(t->name, name)) {
            return t;
        }
    }
    return nullptr;
}

namespace {

QECollisionTemplate* NewTemplate(QECollisionTemplate** list, const char* name, QECollisionModel* model) {
    QECollisionTemplate* t = QE_NEW QECollisionTemplate;
    snprintf(t->name, sizeof(t->name), "%s", name);
    t->model = model;
    // The request that creates the template is its first user.
    t->refCount = 1;
    t->next = *list;
    *list = t;
    return t;
}

} // namespace

QECollisionModel* QECollisionManager::CreateCollisionModel(Model* model, int subObject) {
    char name[QECOLLISION_TEMPLATE_NAME_LENGTH];
    // Copied out of the static buffer because the name is needed again after Create, and another
    // GetFileName call in between would overwrite it.
    snprintf(name, sizeof(name), "%s", GetFileName(model, subObject));
    if (QECollisionTemplate* t = FindTemplate(name)) {
        t->refCount++;
        // May be null: a template without a model remembers that the file was not found, so it is
        // not looked for again.
        return t->model;
    }
    return NewTemplate(&templates, name, QECollisionModel::Create(name, model))->model;
}

QECollisionModel* QECollisionManager::CreateCollisionModel(const char* name, int index) {
    char tried[QECOLLISION_TEMPLATE_NAME_LENGTH];
    snprintf(tried, sizeof(tried), "%s", QECollision_MangleName(name, index));
    QECollisionTemplate* t = FindTemplate(tried);
    QECollisionModel* model = t ? t->model : QECollisionModel::Create(tried);
    // The second name is tried only when the first has neither a template nor a file. When only
    // the second file exists, the template is stored under the second name; the next request tries
    // the first file again, then finds that template and raises its count to 2.
    if (!t && !model) {
        snprintf(tried, sizeof(tried), "%s", QECollision_MangleName(name, index, true));
        t = FindTemplate(tried);
        model = t ? t->model : QECollisionModel::Create(tried);
    }
    if (t) {
        t->refCount++;
        return t->model;
    }
    // Reached with no template under the name last tried. A null model is recorded too, and the
    // caller gets null.
    return NewTemplate(&templates, tried, model)->model;
}
