/*
 * Carries props along with a moving matrix by holding their positions in the platform's own space
 * for the length of a move. BeginUpdate takes the inverse of the old matrix and turns the riders'
 * answers into local positions in scratch; the caller then changes translation and angles, and
 * EndUpdate rebuilds the matrix and sends the positions back out through it. bMoving links the two
 * halves: it is set when something aboard was counted, and without it EndUpdate still rebuilds the
 * matrix but tells nobody. The PlatformRider functions are the other end, turning changes of floor
 * contact into attach and detach messages.
 */
#include "game/actors/PlatformObject.h"

#include "engine/collision/QECollisionItem.h"
#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/actors/CollisionObject.h"

// --------------------------------------------------------------- lifecycle

void PlatformObject::Init(PlatformObjectDesc* desc, QECollisionInfo* info) {
    pDesc = desc;
    pCollisionInfo = info;
    angles = QEVector(0.0f, 0.0f, 0.0f);
    pMatrix = nullptr;
    riders.Init("PlatformAttachments", MAX_RIDERS);
    scale = QEVector(1.0f, 1.0f, 1.0f);
    crystalCount = 0;
    pCollisionHandles = nullptr;
    scratch.riderCount = 0;
    bMoving = false;
}

void PlatformObject::LoadDone(Matrix* m, QECollisionHandle* handles, QEVector3* newScale) {
    pMatrix = m;
    pCollisionHandles = handles;
    if (newScale) {
        scale = *newScale;
    }
}

void PlatformObject::Reset() {
    // An EndUpdate that follows finds no move to finish and sends nothing. Riders stay listed; the
    // crystals are the ones let go.
    bMoving = false;
    DetachIceCrystals();
    angles = QEVector(0.0f, 0.0f, 0.0f);
}

void PlatformObject::Deinit() {
    // Must come first, since it walks the rider list that the next line frees.
    DetachAll();
    riders.Deinit();
}

void PlatformObject::Message(QEMessage* message) {
    if (!riders.pFirst) {
        return; // taken down already
    }
    switch (message->id) {
        case MSG_PLATFORM_MOVE: {
            PlatformMoveMsg* m = static_cast<PlatformMoveMsg*>(message);
            // The old matrix and angles have to be captured before either changes. The turn added
            // below then counts as change for this platform's own riders, so a stack of platforms
            // passes the motion upward.
            BeginUpdate();
            if (pMatrix && m->pNewPos) {
                pMatrix->SetTranslation(*m->pNewPos);
            }
            if (m->pAngleChange) {
                angles += *m->pAngleChange;
            }
            EndUpdate();
            break;
        }
        case MSG_PLATFORM_ATTACH: {
            PlatformAttachDetachMsg* m = static_cast<PlatformAttachDetachMsg*>(message);
            // The answer goes into the sender's own record, which PlatformRider_Attach reads as
            // soon as Message returns.
            m->bAccepted = Attach(m->pRider);
            break;
        }
        case MSG_PLATFORM_DETACH: {
            PlatformAttachDetachMsg* m = static_cast<PlatformAttachDetachMsg*>(message);
            m->bAccepted = Detach(m->pRider);
            break;
        }
        default:
            break;
    }
}

// ------------------------------------------------------------------ riders

bool PlatformObject::Attach(QEProp* prop) {
    if (!prop) {
        return false;
    }
    PlatformPropHandle* h = riders.Get();
    if (!h) {
        return false;
    }
    h->Set(prop);
    return true;
}

bool PlatformObject::Detach(QEProp* prop) {
    for (PlatformPropHandle** p = riders.Begin(); *p; p++) {
        if ((*p)->Holds(prop)) {
            // Destroying an entry rearranges the slots, so the walk stops here. A prop listed
            // twice keeps its other entry.
            riders.Destroy(p);
            break;
        }
    }
    return true;
}

void PlatformObject::DetachAll() {
    // The list is emptied before anyone is told: a rider that answers by
    // detaching itself finds nothing left to change.
    PlatformPropHandle dropped[MAX_RIDERS];
    int n = 0;
    for (PlatformPropHandle** p = riders.Begin(); *p && n < MAX_RIDERS; p++) {
        dropped[n++] = **p;
    }
    while (!riders.IsEmpty()) {
        riders.Destroy(riders.Begin());
    }
    for (int i = 0; i < n; i++) {
        if (QEProp* rider = dropped[i].Get()) {
            PlatformAttachDetachMsg m;
            m.Init(MSG_PLATFORM_DETACH, nullptr, nullptr, false);
            rider->Message(&m);
        }
    }
    DetachIceCrystals();
}

bool PlatformObject::AttachIceCrystal(QEProp* crystal, const QEVector3& pos) {
    if (!crystal || crystalCount >= MAX_ICE_CRYSTALS) {
        return false;
    }
    crystals[crystalCount].crystal.Set(crystal);
    crystals[crystalCount].pos = pos;
    crystalCount++;
    return true;
}

void PlatformObject::DetachIceCrystals() {
    IceCrystalEntry dropped[MAX_ICE_CRYSTALS];
    int n = crystalCount;
    for (int i = 0; i < n; i++) {
        dropped[i] = crystals[i];
    }
    // Emptied before the messages go out: a crystal that calls back in finds none held, and one
    // attached meanwhile goes into the member array without disturbing the local copy being
    // walked.
    crystalCount = 0;
    for (int i = 0; i < n; i++) {
        if (QEProp* crystal = dropped[i].crystal.Get()) {
            crystal->SimpleMessage(MSG_SHATTER);
        }
    }
}

void PlatformObject::DropStaleRiders() {
    for (PlatformPropHandle** p = riders.Begin(); *p;) {
        if ((*p)->Get()) {
            p++;
            continue;
        }
        // The front entry moves into this slot, to be looked at again;
        // when this was the front, the list now starts after it.
        const bool bFront = p == riders.Begin();
        riders.Destroy(p);
        if (bFront) {
            p++;
        }
    }
    int kept = 0;
    for (int i = 0; i < crystalCount; i++) {
        if (crystals[i].crystal.Get()) {
            // Closes the gaps in place and keeps the order; kept never passes i, so no entry is
            // overwritten before it has been read.
            crystals[kept++] = crystals[i];
        }
    }
    crystalCount = kept;
}

bool PlatformObject::IsListed(const QEProp* prop) const {
    for (PlatformPropHandle** p = riders.Begin(); *p; p++) {
        if ((*p)->Holds(prop)) {
            return true;
        }
    }
    return false;
}

// -------------------------------------------------------------------- move

void PlatformObject::BeginUpdate() {
    // Cleared up front so that every early return below leaves no move under way, and EndUpdate
    // cannot send positions left over from an earlier one.
    bMoving = false;
    if (!pMatrix) {
        return;
    }
    DropStaleRiders();
    if (riders.IsEmpty() && crystalCount == 0) {
        return;
    }
    // Snapshot first: a rider's answer may change the list.
    int listed = 0;
    for (PlatformPropHandle** p = riders.Begin(); *p && listed < MAX_RIDERS; p++) {
        scratch.riders[listed++] = **p;
    }
    scratch.oldInverse.Inverse(pMatrix);
    scratch.oldAngles = angles;
    QEVector3 sum = QEVector(0.0f, 0.0f, 0.0f);
    int answered = 0;
    for (int i = 0; i < listed; i++) {
        QEProp* rider = scratch.riders[i].Get();
        if (!rider) {
            continue;
        }
        GetPosMsg query;
        query.Init();
        rider->Message(&query);
        if (!query.pPos) {
            continue;
        }
        QEVector3 local = ApplyMatrix(*query.pPos, &scratch.oldInverse);
        // Riders that answered are packed to the front. With three listed and the second silent,
        // the third lands in slot 1, and riders[i] and riderPos[i] still belong together.
        scratch.riders[answered] = scratch.riders[i];
        scratch.riderPos[answered] = local;
        answered++;
        sum += local;
    }
    for (int i = 0; i < crystalCount; i++) {
        sum += crystals[i].pos;
    }
    int n = answered + crystalCount;
    // Everything listed may have failed to answer, and the mean below would then divide by zero.
    if (n == 0) {
        return;
    }
    scratch.riderCount = answered;
    // A plain mean in which riders and crystals weigh the same: a rider at x = 2 and a crystal at
    // x = -4 give -1.
    scratch.centreOfMass = sum * (1.0f / (float)n);
    bMoving = true;
}

void PlatformObject::EndUpdate() {
    if (pMatrix) {
        Matrix pitch, roll, yaw;
        pitch.SetRotationPitch(angles.x);
        roll.SetRotationRoll(angles.z);
        yaw.SetRotationYaw(angles.y);
        // The rotation is built anew from the angles each time, not added to the old one, so the
        // scale applied last does not build up from move to move.
        pMatrix->Multiply3x3(&pitch, &roll);
        pMatrix->Multiply3x3(pMatrix, &yaw);
        pMatrix->Scale3x3(pMatrix, scale);
        // Collision is refreshed before the riders hear of the move, so one that reacts at once
        // meets the platform at its new place.
        RefreshCollision();
        UpdateAttached();
    }
    bMoving = false;
}

void PlatformObject::RefreshCollision() {
    if (!pCollisionInfo || !pCollisionInfo->handle) {
        return;
    }
    // Each item is refreshed by the manager that made it, the only one
    // that accepts it.
    int count = pDesc ? pDesc->collisionModelCount : 0;
    if (count <= 0) {
        QECollisionHandle h = pCollisionInfo->handle;
        h->manager->ForceUpdate(h);
        return;
    }
    for (int i = 0; pCollisionHandles && i < count; i++) {
        if (QECollisionHandle h = pCollisionHandles[i]) {
            h->manager->ForceUpdate(h);
        }
    }
}

void PlatformObject::UpdateAttached() {
    if (!bMoving) {
        return;
    }
    QEVector3 change = angles - scratch.oldAngles;
    u8 flag = pDesc ? pDesc->flag : 0;
    for (int i = 0; i < scratch.riderCount; i++) {
        QEProp* rider = scratch.riders[i].Get();
        // One that let go while the platform moved is not carried.
        if (!rider || !IsListed(rider)) {
            continue;
        }
        // Local position through the new matrix gives the new world position. Without rotation or
        // scale, a rider at x = 12 on a platform at 10 is stored as 2; once the platform is at 15
        // it is sent 17.
        scratch.riderPos[i] = ApplyMatrix(scratch.riderPos[i], pMatrix);
        PlatformMoveMsg m;
        m.Init(MSG_PLATFORM_MOVE, &scratch.riderPos[i], &change, &scratch.oldInverse, pMatrix, flag);
        rider->Message(&m);
    }
}

void PlatformObject::UpdateTilt() {
    if (!pDesc || pDesc->maxTiltAngle <= 0.0f) {
        return;
    }
    float targetPitch = 0.0f, targetRoll = 0.0f;
    const float full = pDesc->fullTiltDistance;
    const float level = pDesc->levelDistance;
    // bMoving holds only between BeginUpdate and EndUpdate, so a call outside that bracket levels
    // the platform out whatever stands on it.
    if (bMoving && full > 0.0f && scratch.centreOfMass.MagSquared() > level * level) {
        QEVector3 v = scratch.centreOfMass;
        v.y = 0.0f;
        // Tilt grows linearly with distance up to full. With full 2, maxTiltAngle 0.2 and a centre
        // at (3, 0, 0), v is clamped to (2, 0, 0) and scaled by 0.1, giving a roll of 0.2 and no
        // pitch.
        v = ClampMagnitude(v, full) * (pDesc->maxTiltAngle / full);
        targetPitch = -v.z;
        targetRoll = v.x;
    }
    angles.x = PXMath_Smooth<float>(angles.x, targetPitch, pDesc->tiltSpeed, gUpdateTimeDelta);
    angles.z = PXMath_Smooth<float>(angles.z, targetRoll, pDesc->tiltSpeed, gUpdateTimeDelta);
}

QEVector3 PlatformObject::GetCentreOfMass() const {
    return bMoving ? scratch.centreOfMass : QEVector(0.0f, 0.0f, 0.0f);
}

// ------------------------------------------------------------------ riders

void PlatformRider_Update(PlatformPropHandle* ridden, QEProp* rider, CollisionObject* collision) {
    // GetInfo hands out nothing once the floor's chunk is no longer ready.
    const QECollisionResult* last = collision->floor.LastResult();
    QECollisionInfo* floorInfo = last ? last->GetInfo() : nullptr;
    QEProp* floorProp = floorInfo ? floorInfo->prop : nullptr;
    // Tests the raw pointer, not Get, so a handle whose prop has gone is still noticed here and
    // cleared.
    if (ridden->pProp && !ridden->Holds(floorProp)) {
        PlatformRider_Detach(ridden, rider);
    }
    // A refusal leaves the handle clear, so the same floor is asked again on the next update for
    // as long as the contact lasts.
    if (floorProp && !ridden->Holds(floorProp)) {
        PlatformRider_Attach(ridden, rider, floorProp, floorInfo);
    }
}

void PlatformRider_Attach(PlatformPropHandle* ridden, QEProp* rider, QEProp* platform, QECollisionInfo* info) {
    PlatformRider_Detach(ridden, rider);
    if (!platform) {
        return;
    }
    // Recorded before asking, so the handle already names the platform while the message is being
    // handled; a refusal takes it back.
    ridden->Set(platform);
    PlatformAttachDetachMsg m;
    m.Init(MSG_PLATFORM_ATTACH, rider, info, false);
    platform->Message(&m);
    if (!m.bAccepted) {
        ridden->Clear();
    }
}

void PlatformRider_Detach(PlatformPropHandle* ridden, QEProp* rider) {
    if (!ridden->pProp) {
        return;
    }
    if (QEProp* p = ridden->Get()) {
        PlatformAttachDetachMsg m;
        m.Init(MSG_PLATFORM_DETACH, rider, nullptr, false);
        ridden->Clear(); // a platform that answers with 128 finds the rider gone
        p->Message(&m);
    }
    ridden->Clear();
}
