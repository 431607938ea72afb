/*
 * Breaks a model into its fragment sub-objects and flies them with a simple per-piece integrator
 * that writes one local matrix per fragment. PXShatter_Init must come first; PXShatter_Add then
 * binds a pooled record to a model and hands it pointers into the record's pieces array. Explode
 * goes through Activate, which puts the record on the live list, and PXShatter_Update moves the
 * listed records until their life runs out and they drop off. Offsets, velocities, gravity and
 * ground planes are kept in model axes, so world rays and their hits are converted both ways. The
 * sound gap and gUpdateTimeDelta are shared by all records.
 */
#include "framework/physics/PXShatter.h"

#include <cctype>
#include <cstring>
#include <new>

#include "engine/collision/QECollision.h"
#include "engine/core/PtrList.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/StructList.h"

namespace {

// Free records lie below Begin() and are walked downwards, used ones from Begin() upwards; both
// walks stop at a null entry.
PtrListDL<PXShatter> shatterObjects;
StructList<PXShatter*> liveObjects;
bool bIsInitialised = false;
bool bShatterSndPlayed = false;
float sndShatterCurrentPlayTime = 0.0f;

// Height, in model axes, of the plane a piece gets when no ground was found: so low that its
// flight does not reach it.
const float kFarPlane = -1000000.0f;
const float kSoundGap = 0.1f;

void SetAlpha(Model* m, float a) { m->colour[3] = a; }

bool RemoveLive(PXShatter* s) {
    for (PXShatter** p = liveObjects.firstUsed; p < liveObjects.end; p++) {
        if (*p == s) {
            liveObjects.Destroy(p);
            return true;
        }
    }
    return false;
}

bool IsLive(PXShatter* s) {
    for (PXShatter** p = liveObjects.firstUsed; p < liveObjects.end; p++) {
        if (*p == s) {
            return true;
        }
    }
    return false;
}

// The model's matrix with another translation, and its inverse.
void ModelFrame(Model* m, const QEVector3& origin, Matrix* frame, Matrix* inverse) {
    *frame = *m->GetLocalToWorld();
    // The caller passes the position stored at activation, so the pieces' space keeps that origin
    // while the rotation is the model's current one.
    frame->SetTranslation(origin);
    inverse->Inverse(frame);
}

} // namespace

bool PXShatter_IsFragmentName(const char* name) {
    // "f_side" and "F_side" pass, "frame" does not. An empty name fails on its first character, so
    // name[1] is not read. The cast keeps tolower defined for characters above 127.
    return name && tolower((unsigned char)name[0]) == 'f' && name[1] == '_';
}

// ------------------------------------------------------------------ module

void PXShatter_Init() {
    if (bIsInitialised) {
        return;
    }
    shatterObjects.Init("shatter", PXSHATTER_MAX_RECORDS);
    for (PXShatter** p = shatterObjects.Begin() - 1; *p; p--) {
        // Reserve reads pieces, pieceCapacity and savedWords before anything else sets them, and
        // Deinit deletes pieces on unused records too, so these must start at zero.
        memset((void*)*p, 0, sizeof(PXShatter));
    }
    liveObjects.Init("shatter live", PXSHATTER_MAX_LIVE);
    bShatterSndPlayed = false;
    sndShatterCurrentPlayTime = 0.0f;
    bIsInitialised = true;
}

void PXShatter_Deinit() {
    if (!bIsInitialised) {
        return;
    }
    // Every record, free or used, may own a pieces array.
    for (PXShatter** p = shatterObjects.Begin() - 1; *p; p--) {
        ::operator delete((*p)->pieces);
    }
    for (PXShatter** p = shatterObjects.Begin(); *p; p++) {
        ::operator delete((*p)->pieces);
    }
    shatterObjects.Deinit();
    liveObjects.Deinit();
    bIsInitialised = false;
}

int PXShatter_GetLiveCount() { return bIsInitialised ? liveObjects.Count() : 0; }

int PXShatter_GetFreeCount() {
    if (!bIsInitialised) {
        return 0;
    }
    int n = 0;
    for (PXShatter** p = shatterObjects.Begin() - 1; *p; p--) {
        n++;
    }
    return n;
}

PXShatter* PXShatter_Add(Model* model, float gravity, float bounce, float life, float airResistance) {
    if (!bIsInitialised || !model) {
        return nullptr;
    }
    // Fragments are counted before a record is taken, so a model without any costs nothing and the
    // array can be sized in one go.
    const int subObjects = model->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    int fragments = 0;
    for (int i = 0; i < subObjects; i++) {
        fragments += PXShatter_IsFragmentName(model->GetSubObjectName(SUBOBJECT_MESH, i)) ? 1 : 0;
    }
    if (fragments == 0) {
        return nullptr;
    }
    PXShatter* s = shatterObjects.Get();
    if (!s) {
        return nullptr;
    }
    if (!s->Reserve(fragments, subObjects)) {
        // The failed request gives its record back; the model has not been touched yet.
        shatterObjects.Destroy(s);
        return nullptr;
    }
    s->pModel = model;
    model->SetFlag(MODEL_FLAG_CUSTOM_MATRICES, true); // the pieces' matrices are drawn
    s->gravity = gravity;
    s->bounce = bounce;
    s->life = life;
    s->airResistance = airResistance;
    s->remainsSubObject = -1;
    // Must be cleared before the Reset below, which would otherwise apply the visibility bits left
    // by the record's previous model to this one.
    s->bVisibilitySaved = false;
    s->bActive = 0;
    s->pieceCount = 0;
    for (int i = 0; i < subObjects; i++) {
        if (!PXShatter_IsFragmentName(model->GetSubObjectName(SUBOBJECT_MESH, i))) {
            continue;
        }
        PXShatter::PieceStruct* piece = &s->pieces[s->pieceCount++];
        memset((void*)piece, 0, sizeof(*piece));
        piece->subObject = i;
        piece->matrix.SetIdentity();
        // The model keeps this address, so the pieces array must not move while the record is
        // bound. Reserve may replace the array, but it runs before the first pointer is handed
        // out.
        model->SetSubObjectLocalMatrix(i, &piece->matrix);
        model->EnableSubObject(SUBOBJECT_MESH, i, false, SUBOBJECT_FLAG_HIDDEN);
    }
    s->Reset();
    s->bAddToLiveList = 1;
    s->bFadeOut = 1;
    s->ignoreFlags = 0;
    s->sinkMask = 0;
    return s;
}

void PXShatter_Remove(PXShatter* s) {
    if (s) {
        s->Delete();
    }
}

void PXShatter_Update() {
    if (!bIsInitialised) {
        return;
    }
    // Runs before the records, while gUpdateTimeDelta still holds the real frame time, so slow
    // motion does not stretch the sound gap.
    UpdateShatterStatus();
    // Records leave the list as they finish: visit a copy.
    PXShatter* live[PXSHATTER_MAX_LIVE];
    int n = 0;
    for (PXShatter** p = liveObjects.firstUsed; p < liveObjects.end; p++) {
        live[n++] = *p;
    }
    for (int i = 0; i < n; i++) {
        live[i]->Update();
    }
}

void PXShatter_Draw() {
    if (!bIsInitialised) {
        return;
    }
    for (PXShatter** p = liveObjects.firstUsed; p < liveObjects.end; p++) {
        (*p)->Draw();
    }
}

void PlayShatterSnd(int sound, QEVector3* position) {
    if (sound == 0 || bShatterSndPlayed) {
        return;
    }
    PXSound_Play3d(sound, position);
    bShatterSndPlayed = true;
    sndShatterCurrentPlayTime = 0.0f;
}

void UpdateShatterStatus() {
    if (!bShatterSndPlayed) {
        return;
    }
    sndShatterCurrentPlayTime += gUpdateTimeDelta;
    // The gap ends on a whole frame: with frames of 0.04 s the sum goes 0.04, 0.08, 0.12, and
    // sounds are let through again on the third.
    if (sndShatterCurrentPlayTime >= kSoundGap) {
        bShatterSndPlayed = false;
    }
}

// ------------------------------------------------------------------ record

bool PXShatter::Reserve(int count, int subObjectCount) {
    // Rounds up to whole 32-bit words: 32 sub-objects need 1 word, 33 need 2.
    const int words = (subObjectCount + 31) / 32;
    if (pieces && count <= pieceCapacity && words <= savedWords) {
        return true;
    }
    // Both sizes take the larger of old and new, so growing one does not shrink the other. A
    // record with room for 12 pieces and 1 word, asked for 8 pieces and 40 sub-objects, gets 12
    // pieces and 2 words.
    const int newCount = count > pieceCapacity ? count : pieceCapacity;
    const int newWords = words > savedWords ? words : savedWords;
    // From the general allocator, not the current heap: a stack heap ignores
    // frees, and records may be added at any time of the level.
    const size_t bytes = sizeof(PieceStruct) * (size_t)newCount + sizeof(u32) * (size_t)newWords;
    void* block = ::operator new(bytes, std::nothrow);
    // The old block is freed only after the new one exists, so on failure the record keeps a valid
    // array and capacity.
    if (!block) {
        return false;
    }
    memset(block, 0, bytes);
    ::operator delete(pieces);
    pieces = (PieceStruct*)block;
    pieceCapacity = newCount;
    // The visibility words sit right behind the pieces in the same block; deleting pieces frees
    // both, and savedVisible must not be freed by itself.
    savedVisible = (u32*)(pieces + newCount);
    savedWords = newWords;
    return true;
}

void PXShatter::GetFragInfo() {
    const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    memset(savedVisible, 0, sizeof(u32) * (size_t)savedWords);
    for (int i = 0; i < n && i < savedWords * 32; i++) {
        if (pModel->IsSubObjectEnabled(SUBOBJECT_MESH, i)) {
            // Sub-object 37 is bit 5 of word 1 (37 >> 5 = 1, 37 & 31 = 5).
            savedVisible[i >> 5] |= 1u << (i & 31);
        }
    }
    bVisibilitySaved = true;
}

void PXShatter::SetFragInfo() {
    const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int i = 0; i < n && i < savedWords * 32; i++) {
        pModel->EnableSubObject(SUBOBJECT_MESH, i, (savedVisible[i >> 5] >> (i & 31)) & 1u, SUBOBJECT_FLAG_HIDDEN);
    }
}

void PXShatter::Reset() {
    // Without a saved state the bits mean nothing, so a freshly added record leaves visibility
    // alone.
    if (bVisibilitySaved) {
        SetFragInfo();
    }
    // Reset does not take the record off the live list; the next Update sees bActive at 0 and does
    // that.
    bActive = 0;
    for (int i = 0; i < pieceCount; i++) {
        PieceStruct* p = &pieces[i];
        p->matrix.SetIdentity();
        p->offset = QEVector(0.0f, 0.0f, 0.0f);
        p->velocity = QEVector(0.0f, 0.0f, 0.0f);
        p->planeNormal = QEVector(0.0f, 0.0f, 0.0f);
        p->planePoint = QEVector(0.0f, 0.0f, 0.0f);
        p->state = 0;
        p->spin = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    SetAlpha(pModel, 1.0f);
    origin = QEVector(0.0f, 0.0f, 0.0f);
    pNextHitPiece = nullptr;
    time = 0.0f;
    bSlowMotion = 0;
}

bool PXShatter::Activate() {
    // A record already in flight passes even when the list is full, since it holds its place
    // there.
    if (!bActive && bAddToLiveList && liveObjects.Count() >= PXSHATTER_MAX_LIVE) {
        return false; // nothing is changed for a request that cannot fly
    }
    // Must run before anything is hidden. The Reset that follows writes the same bits back and
    // clears bActive, origin and the pieces, so those are set up after it.
    GetFragInfo();
    Reset();
    const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
    for (int i = 0; i < n; i++) {
        // Everything is hidden first, then the remains and the fragments are shown, so the
        // unbroken parts vanish whatever their earlier state.
        pModel->EnableSubObject(SUBOBJECT_MESH, i, false, SUBOBJECT_FLAG_HIDDEN);
    }
    if (remainsSubObject >= 0) {
        pModel->EnableSubObject(SUBOBJECT_MESH, remainsSubObject, true, SUBOBJECT_FLAG_HIDDEN);
    }
    for (int i = 0; i < pieceCount; i++) {
        pModel->EnableSubObject(SUBOBJECT_MESH, pieces[i].subObject, true, SUBOBJECT_FLAG_HIDDEN);
    }
    Matrix* m = pModel->GetLocalToWorld();
    origin = *m->Translation3();
    Matrix inverse;
    inverse.Inverse(m);
    // World-down gravity turned into model axes once, here; a model that rotates during the flight
    // keeps the direction it had at activation.
    localGravity = ApplyRotMatrix(QEVector(0.0f, -gravity, 0.0f), &inverse);
    if (bAddToLiveList && !IsLive(this)) {
        *liveObjects.Take() = this;
    }
    bActive = 1;
    return true;
}

void PXShatter::Explode(QEVector3* direction, float spin, float power, bool bSlow, int sound) {
    if (!Activate()) {
        return;
    }
    // Set after Activate, whose Reset clears it.
    bSlowMotion = bSlow ? 1 : 0;
    // Update applies the whole spin quaternion once a frame, so the rate is turned into a step
    // here: 5 radians a second at a frame of 0.02 s gives up to 0.1. Slow motion scales the step
    // by the same 0.2 that Update uses for time.
    float spinStep = spin * gUpdateTimeDelta;
    if (bSlowMotion) {
        spinStep *= 0.2f;
    }
    QEVector3 d = QEVector(0.0f, 0.0f, 0.0f);
    if (direction) {
        Matrix inverse;
        inverse.Inverse(pModel->GetLocalToWorld());
        // direction is taken in world axes and rotated into the model axes in which velocities are
        // kept.
        d = ApplyRotMatrix(*direction, &inverse);
    }
    for (int i = 0; i < pieceCount; i++) {
        PieceStruct* p = &pieces[i];
        // This assignment wipes a sinking mark, so SetInitialGroundPlane, which may add one, has
        // to come after the loop.
        p->state = PXSHATTER_PIECE_FLYING;
        p->velocity = QERand_Box(power) + d;
        p->spin.ConvertVector(QERand_Box(spinStep));
    }
    SetInitialGroundPlane();
    PlayShatterSnd(sound, &origin);
}

float PXShatter::GetRadius(PieceStruct* piece) {
    const BoundingVolume* b = pModel->GetBoundingVolume(SUBOBJECT_MESH, piece->subObject);
    // Half the mean of the three extents: a 12 x 6 x 6 box gives 24 / 6 = 4.
    return (b->size.x + b->size.y + b->size.z) / 6.0f;
}

QEVector3 PXShatter::GetLocalFragmentPosition(int i) {
    if (i < 0 || i >= pieceCount) {
        return QEVector(0.0f, 0.0f, 0.0f);
    }
    return pModel->GetSubObjectOrigin(SUBOBJECT_MESH, pieces[i].subObject) + pieces[i].offset;
}

// Gives all pieces a first ground plane from one ray straight down from the model's centre, so
// they have something to land on before their own turn in SetHitPlane comes.
void PXShatter::SetInitialGroundPlane() {
    Matrix frame, inverse;
    ModelFrame(pModel, origin, &frame, &inverse);
    const QEVector3 centre = pModel->GetWorldCentre();
    QECollisionResult hit;
    hit.Init();
    QEVector3 normal = QEVector(0.0f, 1.0f, 0.0f);
    QEVector3 point = QEVector(0.0f, kFarPlane, 0.0f);
    bool bSink = false;
    if (QECollision_RayCollide(centre, centre + QEVector(0.0f, -1000000.0f, 0.0f), &hit, QECOLLISION_MODE_ALL,
                               ignoreFlags)) {
        normal = Normalise(ApplyRotMatrix(hit.normal, &inverse));
        point = ApplyMatrix(hit.pos, &inverse);
        bSink = (hit.collisionFlags & sinkMask) != 0;
    }
    for (int i = 0; i < pieceCount; i++) {
        PieceStruct* p = &pieces[i];
        if (bSink) {
            p->state |= PXSHATTER_PIECE_SINKING;
        }
        p->planeNormal = normal;
        // The plane is raised by the radius and shifted by the fragment's origin, so Update can
        // test the bare offset against it. Ground at -20, radius 4 and origin height 10 give -26:
        // at that offset the fragment's origin is at -16, 4 above the ground.
        p->planePoint = point + QEVector(0.0f, GetRadius(p), 0.0f) -
                        pModel->GetSubObjectOrigin(SUBOBJECT_MESH, p->subObject);
    }
}

// Refreshes one piece's plane by predicting its path and casting a ray from where it is to where
// it will be. Called from Update, so gUpdateTimeDelta already holds the slowed time.
void PXShatter::SetHitPlane(PieceStruct* p) {
    const float dt = gUpdateTimeDelta;
    const float radius = GetRadius(p);
    const QEVector3 subOrigin = pModel->GetSubObjectOrigin(SUBOBJECT_MESH, p->subObject);
    // Far enough ahead to cover the frames until this piece's next turn.
    QEVector3 pos = subOrigin + p->offset;
    QEVector3 v = p->velocity;
    // Pieces take turns, one a frame, so a piece waits pieceCount frames for its next ray; the
    // extra step leaves a margin. The steps match Update's integration: gravity, then drag, then
    // movement.
    for (int k = 0; k < pieceCount + 1; k++) {
        v += localGravity * dt;
        v -= v * (airResistance * dt);
        pos += v * dt;
    }
    // Lowers the end of the ray to the piece's underside, so ground that the underside would reach
    // is found as well.
    pos.y -= radius;
    Matrix frame, inverse;
    ModelFrame(pModel, origin, &frame, &inverse);
    const QEVector3 start = ApplyMatrix(subOrigin + p->offset, &frame);
    const QEVector3 end = ApplyMatrix(pos, &frame);
    QECollisionResult hit;
    hit.Init();
    if (!(p->state & PXSHATTER_PIECE_SINKING) &&
        QECollision_RayCollide(start, end, &hit, QECOLLISION_MODE_ALL, ignoreFlags)) {
        p->planeNormal = Normalise(ApplyRotMatrix(hit.normal, &inverse));
        p->planePoint = ApplyMatrix(hit.pos, &inverse) + QEVector(0.0f, radius, 0.0f) - subOrigin;
        if (hit.collisionFlags & sinkMask) {
            p->state |= PXSHATTER_PIECE_SINKING;
        }
    } else {
        // With no ground ahead, or for a piece already marked as sinking, the old plane is
        // replaced by the far one.
        p->planeNormal = QEVector(0.0f, 1.0f, 0.0f);
        p->planePoint = QEVector(0.0f, kFarPlane + radius, 0.0f) - subOrigin;
    }
}

void PXShatter::Update() {
    const float frameTime = gUpdateTimeDelta;
    const float dt = bSlowMotion ? frameTime * 0.2f : frameTime;
    if (dt == 0.0f) {
        return; // a paused frame: the bounce would divide by it
    }
    if (time >= life || !bActive) {
        // With remains, the rest is hidden and the pieces stay where they ended; without, Reset
        // brings the whole model back at full alpha.
        if (remainsSubObject >= 0) {
            const int n = pModel->GetNmbrOfSubObjects(SUBOBJECT_MESH);
            for (int i = 0; i < n; i++) {
                pModel->EnableSubObject(SUBOBJECT_MESH, i, false, SUBOBJECT_FLAG_HIDDEN);
            }
            pModel->EnableSubObject(SUBOBJECT_MESH, remainsSubObject, true, SUBOBJECT_FLAG_HIDDEN);
            bActive = 0;
        } else {
            Reset();
        }
        RemoveLive(this);
        return;
    }
    // Set after the early returns, so the single exit at the end of the function is enough to
    // restore it. SetHitPlane reads it.
    gUpdateTimeDelta = dt;
    // In the last second no rays are cast and the planes are ignored, so pieces fall through the
    // ground while they fade. Alpha is the time left: life 4 at time 3.25 gives 0.75. A life under
    // 1 is spent entirely in this phase.
    const bool bLastSecond = time > life - 1.0f;
    if (bLastSecond) {
        if (bFadeOut && remainsSubObject < 0) {
            SetAlpha(pModel, life - time);
        }
    } else if (pieceCount > 0) {
        // Starts at the first piece and wraps after the last.
        pNextHitPiece = (!pNextHitPiece || pNextHitPiece >= pieces + pieceCount - 1) ? pieces : pNextHitPiece + 1;
        SetHitPlane(pNextHitPiece);
    }
    const bool bKeepAbove = !bLastSecond;
    for (int i = 0; i < pieceCount; i++) {
        PieceStruct* p = &pieces[i];
        if (!(p->state & PXSHATTER_PIECE_FLYING)) {
            continue;
        }
        const bool bSinking = (p->state & PXSHATTER_PIECE_SINKING) != 0;
        // Taken before the lift below, because the piece's matrix still contains this offset and
        // it has to be removed from it exactly.
        const QEVector3 oldOffset = p->offset;
        // Depth below the plane: positive means under it, negative above.
        float d0 = (p->planePoint - p->offset).Dot(p->planeNormal);
        if (d0 > 0.0f && !bSinking && bKeepAbove) {
            // Lifts a piece that is under its plane, for instance after a new ray found higher
            // ground. At d0 = 0.5 it moves 0.6 along the unit normal and ends 0.1 above, so the
            // crossing test below, which needs d0 < 0, can see it land again.
            p->offset += p->planeNormal * (d0 + 0.1f);
            d0 = -0.1f;
        }
        p->velocity += localGravity * dt;
        p->velocity -= p->velocity * (airResistance * dt);
        const QEVector3 next = p->offset + p->velocity * dt;
        const float d1 = (p->planePoint - next).Dot(p->planeNormal);
        if (bKeepAbove && d0 < 0.0f && d1 >= 0.0f) {
            // Fraction of the step at which the plane is met: d0 = -3 and d1 = 1 give 0.75. The
            // test above makes d0 - d1 negative, so this cannot divide by zero.
            const float s = d0 / (d0 - d1);
            const QEVector3 contact = p->offset + (next - p->offset) * s;
            if (bSinking) {
                p->velocity = QEVector(0.0f, 0.0f, 0.0f);
                // Stops the piece one unit under the plane. From then on d0 is positive, so the
                // crossing test no longer fires and the piece sinks under gravity from rest.
                p->offset = contact - p->planeNormal;
            } else {
                QEVector3 v = next - p->offset;
                // v is the displacement of the whole step, not a speed. Falling 4 with bounce 0.5
                // removes 1.5 x -4, leaving 2 upwards; the remaining quarter of the step then
                // moves it up 0.5, and dividing by dt makes v a velocity again.
                v -= p->planeNormal * ((1.0f + bounce) * v.Dot(p->planeNormal));
                p->offset = contact + v * (1.0f - s);
                p->velocity = v * (1.0f / dt);
            }
        } else {
            p->offset = next;
        }
        // Turn about the fragment's own origin, then move by the offset.
        const QEVector3 subOrigin = pModel->GetSubObjectOrigin(SUBOBJECT_MESH, p->subObject);
        Matrix spin, turned;
        spin.SetIdentity();
        spin.SetRotationQ(&p->spin);
        Matrix m = p->matrix;
        // Takes out last frame's offset and the fragment's origin, so the spin turns the piece
        // about itself and not about the model's origin. Both are added back after the turn, with
        // the new offset.
        m.SetTranslation(*m.Translation3() - oldOffset - subOrigin);
        turned.Multiply(&m, &spin);
        turned.SetTranslation(*turned.Translation3() + subOrigin + p->offset);
        p->matrix = turned;
    }
    // Counts the slowed time, so in slow motion a life of 2 lasts 10 real seconds.
    time += dt;
    gUpdateTimeDelta = frameTime;
}

void PXShatter::Draw() {
    if (pModel) {
        pModel->Draw();
    }
}

void PXShatter::Delete() {
    // After PXShatter_Deinit the pool and the pieces are gone, so a late call does nothing.
    if (!bIsInitialised) {
        return;
    }
    RemoveLive(this);
    if (pModel) {
        for (int i = 0; i < pieceCount; i++) {
            // Has to happen while pieceCount and pModel are still set; the record's next owner
            // will overwrite the matrices these pointers lead to.
            pModel->SetSubObjectLocalMatrix(pieces[i].subObject, nullptr);
        }
    }
    // The array stays with the record for its next use.
    pieceCount = 0;
    pModel = nullptr;
    bActive = 0;
    shatterObjects.Destroy(this);
}
