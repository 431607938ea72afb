/*
 * Watches whether a target prop, by default the hero, is inside a volume, and turns changes into
 * entered, left and inside bits. A trigger goes through Init, then LoadLine for its ini lines,
 * then LoadDone, which converts the values read into the form the tests use; only then does Update
 * give useful results. Update calls CheckTarget, which for solid volumes fetches the target's
 * position and passes it to CheckPos. The plane types instead set the entered and left bits
 * themselves and report false. Types with a varying number of parts keep them in one block from
 * AllocBlock.
 */
#include "game/flow/level/TriggerObject.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <string.h>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXCutsceneMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameServices.h"
#include "platform/os.h"

// Shared by all boxes: it carries the angles from LoadLine to LoadDone. One box must therefore be
// finished before the next one's Init, which clears it.
QEVector3 TriggerBoxObject::tempBoxRot = {0.0f, 0.0f, 0.0f, 0.0f};

namespace {

const float DEG_TO_RAD = 3.14159265358979f / 180.0f;

// Rounds up to a multiple of 16: 20 gives 32, and 32 stays 32.
size_t Pad16(size_t n) { return (n + 15) & ~(size_t)15; }

// Calls f for each line below the given one; a line without an ini has none to visit.
template <class F>
void ForEachSubLine(QEIniLine* line, F f) {
    QEIni* ini = line->GetIni();
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        f(sub);
    }
}

// One plane of the crossing test: updates the owner's entered, left, inside
// and direction bits when the plane's box starts or stops holding its target.
void CrossPlane(u32* ownerFlags, TriggerBoxObject* plane, u8* lastInside, const QEVector3& dir) {
    // Only a change since the last test matters. Going in records the direction, and coming out
    // compares with it: in and out forwards gives ENTERED, in and out backwards gives LEFT, and
    // turning round inside gives neither.
    bool inside = plane->CheckTarget();
    if (inside == (*lastInside != 0)) {
        return;
    }
    // Positive along the plane's direction, negative against it: a movement of (0, 0, 2) against a
    // plane facing (0, 0, 1) gives 2. Zero counts as backwards on the way in and sets no event on
    // the way out.
    float s = dir.Dot(plane->GetDir());
    if (inside) {
        if (s > 0.0f) {
            *ownerFlags |= TriggerObject::FLAG_PLANE_DIR;
        } else {
            *ownerFlags &= ~(u32)TriggerObject::FLAG_PLANE_DIR;
        }
    } else {
        if (s > 0.0f && (*ownerFlags & TriggerObject::FLAG_PLANE_DIR)) {
            *ownerFlags |= TriggerObject::FLAG_ENTERED;
        } else if (s < 0.0f && !(*ownerFlags & TriggerObject::FLAG_PLANE_DIR)) {
            *ownerFlags |= TriggerObject::FLAG_LEFT;
        }
        *ownerFlags &= ~(u32)TriggerObject::FLAG_INSIDE;
    }
    *lastInside = inside ? 1 : 0;
}

} // namespace

// ---- base ----

void TriggerObject::Init() {
    placement.SetIdentity();
    flags = FLAG_ENABLED;
    // An ID below 1 makes GetTarget choose the hero.
    targetID = 0;
    // A cube of side 2 around the placement. Here size is the full extent and not the upper
    // corner, so the box reaches from -1 to -1 + 2 = 1.
    volume.min = {-1.0f, -1.0f, -1.0f, 0.0f};
    volume.size = {2.0f, 2.0f, 2.0f, 0.0f};
    bLoadFailed = false;
}

// True means the line was recognised, which lets derived classes try this first and go on to their
// own fields only on false.
bool TriggerObject::LoadLine(QEIniLine* line) {
    if (line->IsField("pos")) {
        QEVector3 p = line->GetVector3(0);
        SetPos(p);
        return true;
    }
    return line->LoadInt("targetID", &targetID);
}

bool TriggerObject::LoadLine(const char*, QEIniLine* line) { return LoadLine(line); }

void TriggerObject::Message(QEMessage* message) {
    if (message->id == PXT_MSG_PROP_OFFSET_POS) {
        QEVector3 p = *GetPos() + static_cast<PXT_Message_PropOffsetPos*>(message)->offset;
        SetPos(p);
    } else if (message->id == MSG_IS_WITHIN) {
        IsWithInMessage* m = reinterpret_cast<IsWithInMessage*>(message);
        // Leaves an earlier yes in place, so one message can be passed to several triggers and any
        // of them can answer it. The answer comes from the last Update, not from a new test.
        if (!m->bAnswer) {
            m->bAnswer = (flags & FLAG_INSIDE) && (flags & FLAG_ANSWERS_WITHIN) ? 1 : 0;
        }
    }
}

// A target that is outside, inside, inside and outside on four calls gives nothing, ENTERED with
// INSIDE, INSIDE alone, then LEFT. A disabled trigger returns 0 and keeps its bits as they were.
u32 TriggerObject::Update() {
    if (!(flags & FLAG_ENABLED)) {
        return 0;
    }
    // Must come before CheckTarget, because the plane types set these two bits during that call.
    flags &= ~(u32)(FLAG_ENTERED | FLAG_LEFT);
    if (CheckTarget()) {
        if (!(flags & FLAG_INSIDE)) {
            flags |= FLAG_ENTERED;
        }
        flags |= FLAG_INSIDE;
    } else {
        // Plane types also arrive here, as their CheckTarget returns false. Their INSIDE bit is
        // clear, so the ENTERED or LEFT they have just set survives.
        if (flags & FLAG_INSIDE) {
            flags |= FLAG_LEFT;
            flags &= ~(u32)FLAG_ENTERED;
        }
        flags &= ~(u32)FLAG_INSIDE;
    }
    // Callers see only the low 16 bits; anything above stays internal.
    return flags & 0xFFFF;
}

// Writes the translation only and keeps the rotation; the matrix overload replaces both.
void TriggerObject::SetPos(const QEVector3& pos) {
    placement.m[12] = pos.x;
    placement.m[13] = pos.y;
    placement.m[14] = pos.z;
    placement.m[15] = 1.0f;
}

void TriggerObject::SetPos(const Matrix& m) { placement = m; }

// Looked up afresh on each call, so no prop pointer is kept between updates. The result may be
// null.
QEProp* TriggerObject::GetTarget() const {
    if (targetID >= 1) {
        return QESceneManager::PropResolver_Resolve(targetID);
    }
    return gb.pHeroInterface ? gb.pHeroInterface->GetProp() : nullptr;
}

// On false, out has not been written.
bool TriggerObject::GetTargetPos(QEVector3* out) const {
    QEProp* target = GetTarget();
    // A prop without a matrix has no position to test.
    if (!target || !target->pLocalToWorld) {
        return false;
    }
    *out = target->GetPos();
    return true;
}

bool TriggerObject::IsTargetEnabled() const {
    QEProp* target = GetTarget();
    QESceneManager* manager = QESceneManager::GetInstance();
    return target && manager && manager->IsEnabled(target, QESceneManager::WorkingChunkIndex());
}

// Moves the lower corner by the translation alone. With min.x at -1, size.x at 2 and a position of
// 10, the box runs from 9 to 11; size is an extent and needs no change.
BoundingVolume TriggerObject::GetAABB() const {
    BoundingVolume box = volume;
    const QEVector3* t = placement.Translation3();
    box.min.x += t->x;
    box.min.y += t->y;
    box.min.z += t->z;
    return box;
}

// Takes the main heap's temporary memory while that override is active, else the current heap,
// else the general allocator. On failure it sets bLoadFailed and returns null, and the callers
// carry on with an empty trigger.
void* TriggerObject::AllocBlock(size_t size) {
    void* block = nullptr;
    QEHeap* heap = QEHeap::Current();
    if (QEHeap::IsTempMemOverrideActive() && QEHeap::Main()) {
        block = QEHeap::Main()->TAlloc((int)size, __FILE__, __LINE__, true);
    } else if (!heap) {
        // The nothrow form gives null on failure, which the shared test below handles.
        block = ::operator new(size, std::nothrow);
    } else {
        // A stack heap stops the program when it runs out; ask first, with
        // room for its alignment.
        int freeBytes = 0;
        heap->GetMemoryStatistics(nullptr, nullptr, &freeBytes);
        // A block of 100 bytes needs 164 free. A negative figure is taken as 0, since the cast
        // would otherwise turn it into a huge size.
        if (size + 64 <= (size_t)(freeBytes > 0 ? freeBytes : 0)) {
            block = heap->Alloc((int)size, __FILE__, __LINE__);
        }
    }
    if (!block) {
        bLoadFailed = true;
        OSReport("trigger: no memory for a block of %zu bytes; the trigger fails its load\n", size);
    }
    return block;
}

void TriggerObject::FreeBlock(void* block) {
    if (block) {
        ::operator delete(block);
    }
}

// ---- sphere ----

void TriggerSphereObject::Init() { Init(0.0f); }

void TriggerSphereObject::Init(float r) {
    TriggerObject::Init();
    // Holds the plain radius until LoadDone, and its square from then on.
    radius = r;
}

bool TriggerSphereObject::LoadLine(QEIniLine* line) {
    if (TriggerObject::LoadLine(line)) {
        return true;
    }
    if (line->LoadFloat("radius", &radius)) {
        return true;
    }
    bool use = true;
    if (line->LoadBool("bUseTrigger", &use)) {
        // The setting can only switch the trigger off; true does not enable it again.
        if (!use) {
            flags &= ~(u32)FLAG_ENABLED;
        }
        return true;
    }
    return false;
}

// Reads a block of the given name through its sub-lines, and treats any other line as a single
// field.
bool TriggerSphereObject::LoadLine(const char* name, QEIniLine* line) {
    if (!line->IsField(name)) {
        return LoadLine(line);
    }
    ForEachSubLine(line, [this](QEIniLine* sub) {
        float r = 0.0f;
        bool use = true;
        if (sub->LoadFloat("radius", &r)) {
            // A zero or negative value in a block is ignored, so the radius given to Init stays.
            if (r > 0.0f) {
                radius = r;
            }
        } else if (sub->LoadBool("bUseTrigger", &use)) {
            if (!use) {
                flags &= ~(u32)FLAG_ENABLED;
            }
        } else if (sub->IsField("pos")) {
            SetPos(sub->GetVector3(0));
        }
    });
    return true;
}

// Call once per load, since a second call would square the radius again. The volume needs the
// plain value and so is set first: radius 3 gives a box from -3 of size 6, then becomes 9.
bool TriggerSphereObject::LoadDone() {
    float r = radius;
    volume.min = {-r, -r, -r, volume.min.w};
    volume.size = {2.0f * r, 2.0f * r, 2.0f * r, 0.0f};
    radius = r * r;
    return TriggerObject::LoadDone();
}

bool TriggerSphereObject::CheckPos(const QEVector3& p) {
    QEVector3 d = p - *GetPos();
    // Compares squares to avoid a root. The surface itself is outside: at distance 3 with radius
    // 3, 9 < 9 is false, and a radius of 0 holds nothing.
    return d.Dot() < radius;
}

bool TriggerSphereObject::CheckTarget() {
    QEVector3 p;
    return GetTargetPos(&p) && CheckPos(p);
}

// ---- box ----

void TriggerBoxObject::Init() {
    TriggerObject::Init();
    tempBoxRot = {0.0f, 0.0f, 0.0f, 0.0f};
    inverse.SetIdentity();
}

// Takes only the named block. Later sub-lines win, so a "rot" replaces any pitch or yaw before it,
// and "scale" replaces width, height and depth.
bool TriggerBoxObject::LoadLine(const char* name, QEIniLine* line) {
    if (!line->IsField(name)) {
        return false;
    }
    ForEachSubLine(line, [this](QEIniLine* sub) {
        float a = 0.0f;
        bool use = true;
        if (sub->IsField("pos")) {
            SetPos(sub->GetVector3(0));
        } else if (sub->LoadFloat("pitch", &a)) {
            tempBoxRot.x = a * DEG_TO_RAD;
        } else if (sub->LoadFloat("yaw", &a)) {
            tempBoxRot.y = a * DEG_TO_RAD;
        } else if (sub->LoadFloat("width", &a)) {
            volume.size.x = a;
        } else if (sub->LoadFloat("height", &a)) {
            volume.size.y = a;
        } else if (sub->LoadFloat("depth", &a)) {
            volume.size.z = a;
        } else if (sub->IsField("rot")) {
            QEVector3 r = sub->GetVector3(0);
            tempBoxRot = {r.x * DEG_TO_RAD, r.y * DEG_TO_RAD, r.z * DEG_TO_RAD, 0.0f};
        } else if (sub->IsField("scale")) {
            QEVector3 s = sub->GetVector3(0);
            volume.size = {s.x, s.y, s.z, volume.size.w};
        } else if (sub->LoadBool("bUseTrigger", &use)) {
            if (!use) {
                flags &= ~(u32)FLAG_ENABLED;
            }
        }
    });
    return true;
}

// Needs the final placement and size. The box is centred on the placement: a width of 4 gives
// min.x = -2, and CheckPos then accepts -2 to 2.
void TriggerBoxObject::FinishBox() {
    inverse.InverseSimple(&placement);
    volume.min.x = volume.size.x / -2.0f;
    volume.min.y = volume.size.y / -2.0f;
    volume.min.z = volume.size.z / -2.0f;
}

bool TriggerBoxObject::LoadDone() {
    // The rotation is built only now because its angles may come from several lines in any order.
    placement.SetRotationPYR(tempBoxRot);
    FinishBox();
    return TriggerObject::LoadDone();
}

// For a box whose matrix is already known; the angles in tempBoxRot are not used.
bool TriggerBoxObject::LoadDone(const QEVector3& size, const Matrix& m) {
    placement = m;
    volume.size = {size.x, size.y, size.z, volume.size.w};
    FinishBox();
    return TriggerObject::LoadDone();
}

void TriggerBoxObject::SetPos(const QEVector3& pos) {
    TriggerObject::SetPos(pos);
    // CheckPos reads only the inverse, so it has to follow each change of placement or the box
    // would be tested at its old place.
    inverse.InverseSimple(&placement);
}

void TriggerBoxObject::SetPos(const Matrix& m) {
    TriggerObject::SetPos(m);
    inverse.InverseSimple(&placement);
}

bool TriggerBoxObject::CheckPos(const QEVector3& p) {
    // Takes the point into the box's own space, where even a rotated box needs only a range test
    // per axis. Points on the faces count as inside.
    QEVector3 q = ApplyMatrix(p, &inverse);
    const QEVector3& lo = volume.min;
    const QEVector3& size = volume.size;
    return lo.x <= q.x && q.x <= lo.x + size.x && lo.y <= q.y && q.y <= lo.y + size.y && lo.z <= q.z &&
           q.z <= lo.z + size.z;
}

bool TriggerBoxObject::CheckTarget() {
    QEVector3 p;
    return GetTargetPos(&p) && CheckPos(p);
}

bool TriggerPlaneObject::LoadDone() {
    bool ok = TriggerBoxObject::LoadDone();
    // Starts as outside, so a target already in the box at load counts as going in on the first
    // test.
    bLastInside = 0;
    return ok;
}

// ---- plane group ----

void TriggerPlaneGroupObject::Init() {
    TriggerObject::Init();
    // A null pFirst means the pool does not exist yet. LoadDone creates it, and until then
    // AddPlane refuses and CheckTarget finds nothing.
    planes.pFirst = nullptr;
    bInside = 0;
}

bool TriggerPlaneGroupObject::LoadDone() {
    bInside = 0;
    // A repeated LoadDone keeps the pool and the planes already added.
    if (!planes.pFirst) {
        planes.Init("TriggerPlaneGroupObject", MAX_PLANES);
    }
    return TriggerObject::LoadDone();
}

void TriggerPlaneGroupObject::Deinit() { planes.Deinit(); }

// Stores only a pointer, so the plane must outlive its place in the group. Null, a duplicate or a
// full pool gives false.
bool TriggerPlaneGroupObject::AddPlane(TriggerPlaneObject* plane) {
    if (!plane || !planes.pFirst) {
        return false;
    }
    for (PlanePtr** p = planes.Begin(); *p; p++) {
        if ((*p)->pPlane == plane) {
            return false;
        }
    }
    PlanePtr* slot = planes.Get();
    if (!slot) {
        return false;
    }
    slot->pPlane = plane;
    // The group takes over the target of the plane added last; the crossing tests still use each
    // plane's own target.
    targetID = plane->targetID;
    return true;
}

bool TriggerPlaneGroupObject::CheckTarget() {
    if (!planes.pFirst) {
        return false;
    }
    for (PlanePtr** p = planes.Begin(); *p; p++) {
        TriggerPlaneObject* plane = (*p)->pPlane;
        QEProp* target = plane->GetTarget();
        // Uses the way the target faces, not its movement. Without a matrix the direction is zero,
        // which sets neither event.
        QEVector3 dir = target && target->pLocalToWorld ? target->GetDir() : QEVector3{0.0f, 0.0f, 0.0f, 0.0f};
        CrossPlane(&flags, plane, &plane->bLastInside, dir);
    }
    bInside = 0;
    // False keeps Update from raising INSIDE; the result lies in the bits CrossPlane has set.
    return false;
}

// ---- polygon prism ----

void TriggerPolyObject::Init() {
    TriggerObject::Init();
    cornerCount = 0;
    pCorners = nullptr;
    region.Init(nullptr, 0);
    // An inside-out range: any first corner replaces both ends, and with no corners no height
    // passes the test.
    minY = FLT_MAX;
    maxY = -FLT_MAX;
}

void TriggerPolyObject::Deinit() {
    FreeBlock(pCorners);
    pCorners = nullptr;
    cornerCount = 0;
    // The region was set up on the corners just freed, so it is emptied with them.
    region.Init(nullptr, 0);
}

bool TriggerPolyObject::LoadLine(const char* name, QEIniLine* line) {
    // The result is dropped: what this method returns says only whether the line was the named
    // block.
    TriggerObject::LoadLine(line);
    if (!line->IsField(name)) {
        return false;
    }
    // A second block replaces the first.
    FreeBlock(pCorners);
    pCorners = nullptr;
    cornerCount = 0;
    // Each sub-line is one corner, so their number sizes the array.
    int n = line->GetNmbrOfSubLines();
    if (n <= 0) {
        return true;
    }
    pCorners = static_cast<QEVector3*>(AllocBlock(sizeof(QEVector3) * (size_t)n));
    if (!pCorners) {
        return true;
    }
    ForEachSubLine(line, [this, n](QEIniLine* sub) {
        if (cornerCount < n) {
            pCorners[cornerCount++] = sub->GetVector3(0);
        }
    });
    return true;
}

bool TriggerPolyObject::LoadDone() {
    region.Init(pCorners, cornerCount);
    minY = FLT_MAX;
    maxY = -FLT_MAX;
    // The prism's height range comes from the corners themselves: heights of 0, 2 and 5 give 0 to
    // 5, both ends included.
    for (int i = 0; i < cornerCount; i++) {
        minY = pCorners[i].y < minY ? pCorners[i].y : minY;
        maxY = pCorners[i].y > maxY ? pCorners[i].y : maxY;
    }
    return TriggerObject::LoadDone();
}

bool TriggerPolyObject::CheckPos(const QEVector3& p) {
    return minY <= p.y && p.y <= maxY && region.IsPointWithin(p);
}

bool TriggerPolyObject::CheckTarget() {
    QEVector3 p;
    return GetTargetPos(&p) && CheckPos(p);
}

// ---- combination ----

void TriggerComboObject::Init() {
    TriggerObject::Init();
    ppMembers = nullptr;
}

void TriggerComboObject::Deinit() {
    // The members live inside the block behind the pointer list, so each gets a Deinit but no
    // delete; freeing the block releases them all.
    if (ppMembers) {
        for (TriggerObject** m = ppMembers; *m; m++) {
            (*m)->Deinit();
        }
    }
    FreeBlock(ppMembers);
    ppMembers = nullptr;
}

bool TriggerComboObject::LoadLine(QEIniLine* line) {
    if (!line->IsField("Trigger")) {
        return TriggerObject::LoadLine(line);
    }
    Deinit();
    // Counted first so that a single block can hold the list and all members.
    int spheres = 0, boxes = 0;
    ForEachSubLine(line, [&](QEIniLine* sub) {
        spheres += sub->IsField("sphere") ? 1 : 0;
        boxes += sub->IsField("box") ? 1 : 0;
    });
    // One extra pointer is for the closing null. Two spheres and a box need 4 pointers, 32 bytes
    // where a pointer takes 8, and the first sphere starts right behind them.
    size_t pointers = Pad16(sizeof(TriggerObject*) * (size_t)(spheres + boxes + 1));
    size_t sphereBytes = Pad16(sizeof(TriggerSphereObject));
    size_t boxBytes = Pad16(sizeof(TriggerBoxObject));
    u8* block = static_cast<u8*>(AllocBlock(pointers + sphereBytes * (size_t)spheres + boxBytes * (size_t)boxes));
    if (!block) {
        return true;
    }
    ppMembers = reinterpret_cast<TriggerObject**>(block);
    int n = 0;
    u8* next = block + pointers;
    // Spheres are built first, then boxes, so the list does not follow file order. CheckPos
    // accepts a hit in any member, so order does not change its answer.
    ForEachSubLine(line, [&](QEIniLine* sub) {
        if (sub->IsField("sphere")) {
            TriggerSphereObject* s = new (next) TriggerSphereObject;
            next += sphereBytes;
            s->Init(0.0f);
            s->LoadLine("sphere", sub);
            s->LoadDone();
            ppMembers[n++] = s;
        }
    });
    ForEachSubLine(line, [&](QEIniLine* sub) {
        if (sub->IsField("box")) {
            TriggerBoxObject* b = new (next) TriggerBoxObject;
            next += boxBytes;
            b->Init();
            b->LoadLine("box", sub);
            // Each box is finished before the next one's Init clears the shared angles.
            b->LoadDone();
            ppMembers[n++] = b;
        }
    });
    // The loops over the members stop at this null; until it is written the list must not be
    // walked.
    ppMembers[n] = nullptr;
    return true;
}

void TriggerComboObject::Message(QEMessage* message) {
    TriggerObject::Message(message);
    // Only the shift goes on to the members. The question whether something is within is answered
    // by the combination's own INSIDE bit.
    if (message->id == PXT_MSG_PROP_OFFSET_POS && ppMembers) {
        for (TriggerObject** m = ppMembers; *m; m++) {
            (*m)->Message(message);
        }
    }
}

bool TriggerComboObject::CheckPos(const QEVector3& p) {
    if (!ppMembers) {
        return false;
    }
    for (TriggerObject** m = ppMembers; *m; m++) {
        if ((*m)->CheckPos(p)) {
            return true;
        }
    }
    return false;
}

bool TriggerComboObject::CheckTarget() {
    QEVector3 p;
    // One position, that of the combination's target, is tested against all members; their own
    // targets play no part.
    return GetTargetPos(&p) && CheckPos(p);
}

// ---- set of planes ----

void TriggerPlanesObject::Init() {
    TriggerObject::Init();
    lastPos = {0.0f, 0.0f, 0.0f, 0.0f};
    planeCount = 0;
    pPlanes = nullptr;
}

void TriggerPlanesObject::Deinit() {
    for (int i = 0; i < planeCount; i++) {
        pPlanes[i].Deinit();
    }
    FreeBlock(pPlanes);
    pPlanes = nullptr;
    planeCount = 0;
}

bool TriggerPlanesObject::LoadLine(QEIniLine* line) {
    if (!line->IsField("Trigger")) {
        return TriggerObject::LoadLine(line);
    }
    Deinit();
    int boxes = 0;
    ForEachSubLine(line, [&](QEIniLine* sub) { boxes += sub->IsField("box") ? 1 : 0; });
    // Leaves pPlanes null and the count at 0, which the loops here accept as an empty set.
    if (boxes == 0) {
        return true;
    }
    pPlanes = static_cast<TriggerPlaneNewObject*>(AllocBlock(sizeof(TriggerPlaneNewObject) * (size_t)boxes));
    if (!pPlanes) {
        return true;
    }
    ForEachSubLine(line, [&](QEIniLine* sub) {
        if (sub->IsField("box")) {
            // The count rises with each plane built, so Deinit touches only planes that exist.
            TriggerPlaneNewObject* plane = new (&pPlanes[planeCount++]) TriggerPlaneNewObject;
            plane->bLastInside = 0;
            plane->Init();
            plane->LoadLine("box", sub);
            plane->LoadDone();
        }
    });
    return true;
}

bool TriggerPlanesObject::LoadDone() {
    // Starting from the target's present place keeps the first movement from being measured from
    // the origin. Without a target, the origin is used.
    if (!GetTargetPos(&lastPos)) {
        lastPos = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return TriggerObject::LoadDone();
}

void TriggerPlanesObject::Message(QEMessage* message) {
    TriggerObject::Message(message);
    if (message->id == PXT_MSG_PROP_OFFSET_POS) {
        for (int i = 0; i < planeCount; i++) {
            pPlanes[i].Message(message);
        }
    }
}

bool TriggerPlanesObject::CheckTarget() {
    QEVector3 now;
    if (!GetTargetPos(&now)) {
        // Leaves lastPos alone, so the next movement is measured from the last place where the
        // target was found.
        return false;
    }
    // The direction of crossing is the movement since the last test, unlike the plane group, which
    // uses facing. Going from z = 9 to z = 11 gives 2 along z.
    QEVector3 moved = now - lastPos;
    for (int i = 0; i < planeCount; i++) {
        CrossPlane(&flags, &pPlanes[i], &pPlanes[i].bLastInside, moved);
    }
    // Updated only after the loop, so that all planes are tested against the same movement.
    lastPos = now;
    return false;
}
