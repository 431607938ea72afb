// The mech's punches with the torso twist toward a target, the target
// choice, the weapon state and the aim reticule.
#include <math.h>

#include "engine/collision/QECollision.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/QEAnimScript.h"
#include "engine/render/QEPrimitive.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/camera/PXCamera.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/mech/Radizu.h"
#include "game/props/base/IceCrystalList.h"

namespace {

constexpr int kPunchSound = 468;
constexpr int kPunchHitSound = 67;
constexpr float kPunchRadius = 85.0f;
constexpr int kMaxPunchResults = 10;
constexpr float kMaxTargetPitch = 0.78539816f; // 45 degrees
constexpr float kMaxTargetHeight = 100.0f;
constexpr float kAimReach = 500.0f;

// A missing script or animation counts as finished, so a mech without an upper-body script still
// gets out of a punch. A looping animation counts as finished once it has wrapped.
bool ScriptFinished(const QEAnimScript* s) {
    if (!s || !s->GetCurrentAnim()) {
        return true;
    }
    return (s->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

// The yaw whose matrix faces from one point toward the other.
float YawTo(const QEVector3& from, const QEVector3& to) { return PXMath_GetYaw(to - from); }

} // namespace

// ---------------------------------------------------------------- punches

void Radizu::ProcessPunch() {
    PXInput* in = GetInput();
    if (!in) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    RadizuAnims& a = GetDesc()->anims;
    // A punch goes through two phases, the swing and then the recovery, and StartPunch makes sure
    // only one flag is set. The script moves the bones from the waist up while the legs keep their
    // own animation.
    if (bPunching || bRecovering) {
        if (pUpperBodyScript && pModel && waistNode >= 0) {
            pUpperBodyScript->Animate(pModel->GetAnimation(), waistNode);
        }
        torsoTwist = PXMath_Smooth(torsoTwist, torsoTwistTarget, 9.0f, dt);
        if (pUpperBodyScript && pUpperBodyScript->CheckEvent(RADIZU_EVENT_GROUND_HIT_LEFT)) {
            // The hit is tested when the animation raises its event, not when the button is
            // pressed.
            PunchSphereCollideCheck(GetPunchPos(), kPunchRadius, 0);
        }
        if (in->WasPressed(ZU_BITE)) {
            // A press during the swing is kept until the swing ends. During the recovery bPunching
            // is already false, so the block at the end uses it in the same call.
            bPunchQueued = true;
        }
        // The swing has ended: the torso heads back to the front and the arm that struck plays its
        // own recovery.
        if (bPunching && !bRecovering && ScriptFinished(pUpperBodyScript)) {
            bPunching = false;
            bRecovering = true;
            torsoTwistTarget = 0.0f;
            if (pUpperBodyScript) {
                pUpperBodyScript->SetAnim(a.anims[armSide == 0 ? RadizuAnims::PUNCH_RECOVER1 : RadizuAnims::PUNCH_RECOVER2],
                                          1.0f, 0.0f, 8);
            }
        } else if (bRecovering && !bPunching && !bPunchQueued && ScriptFinished(pUpperBodyScript)) {
            // The recovery played out: the legs' animation has the whole
            // body again.
            bRecovering = false;
        }
    }
    // Reached in the same call that ends a swing, so a queued press replaces the recovery at once
    // with a queued punch. The queue is then emptied, so several presses during one swing give one
    // further punch.
    if (!bPunching) {
        const bool bQueued = bPunchQueued;
        if (bQueued || in->WasPressed(ZU_BITE)) {
            StartPunch(bQueued);
        }
        bPunchQueued = false;
    }
}

// The swing always starts, with or without a target; the rest only decides whether the torso
// turns. The early returns therefore leave a straight punch behind, not a cancelled one.
void Radizu::StartPunch(bool bQueued) {
    bPunching = true;
    bRecovering = false;
    QEVector3 at = GetPos();
    PXSound_Play3d(kPunchSound, &at);
    // The arms alternate. The side is changed before the animation is chosen, and ProcessPunch
    // reads the same value for the matching recovery.
    armSide = armSide == 0 ? 1 : 0;
    if (pUpperBodyScript) {
        RadizuAnims& a = GetDesc()->anims;
        const int slot = bQueued ? RadizuAnims::PUNCH_QUEUED1 : RadizuAnims::PUNCH1;
        // The side is added to the slot, so the two animations of a pair must stay next to each
        // other in the enum.
        pUpperBodyScript->SetAnim(a.anims[slot + armSide], 1.0f, 0.1f, 4);
    }
    torsoTwistTarget = 0.0f;
    if (!FindAttackTargetProp(GetDesc()->punchTargetRange) || !pPunchTarget) {
        return;
    }
    TargetPositionRequest ask;
    ask.Init();
    pPunchTarget->Message(&ask);
    // A target may name a better point to aim at; without an answer its position is used.
    const QEVector3 aim = ask.bAnswered ? ask.position : pPunchTarget->GetPos();
    QEVector3 dir = aim - at;
    const float len = sqrtf(dir.Dot());
    // A target exactly at the mech's position gives no direction, and the division below would
    // fail.
    if (len <= 0.0f || !pLocalToWorld) {
        return;
    }
    dir = dir * (1.0f / len);
    const QEVector3 forward = QEVector(-pLocalToWorld->m[8], -pLocalToWorld->m[9], -pLocalToWorld->m[10]);
    // Despite its name the limit is compared with the dot product of two directions, so it works
    // as a cosine: 0.5 would allow 60 degrees to either side, and a larger value narrows the cone.
    if (dir.Dot(forward) < GetDesc()->maxAttackAngle) {
        return;
    }
    AttackIntentMessage intent;
    // The target hears of the attack only after it has passed the angle test.
    intent.Init(at, true, 0);
    pPunchTarget->Message(&intent);
    torsoTwistTarget = PXMath_GetSmallestAngle(movement.rotation.y, YawTo(at, aim));
}

bool Radizu::PunchSphereCollideCheck(const QEVector3& centre, float radius, int type) {
    QECollisionResult results[kMaxPunchResults];
    int n = 0;
    {
        // The mech's own body is left out of the query, where it would use up one of the ten
        // results. The inner block ends this before any message goes out, so receivers find the
        // mech's collision in place.
        QECollisionTempDisableHelper own(&collisionInfo, false);
        n = QECollision_SphereCollide(centre, radius, results, kMaxPunchResults, (QECollisionMode)3, 0);
    }
    bool bHit = false;
    for (int i = 0; i < n; i++) {
        QEProp* prop = results[i].info ? results[i].info->prop : nullptr;
        // Hits without a prop, such as plain level geometry, do not count as a hit.
        if (!prop || prop == this) {
            continue;
        }
        bHit = true;
        // The null test matters: without it a prop that has no descriptor would match a missing
        // crystal descriptor.
        if (gb.pIceCrystalDesc && prop->pDescriptor == gb.pIceCrystalDesc) {
            IceCrystalList_Shatter(prop);
        } else {
            SendPunchMessage(prop, centre, radius, type, &results[i]);
        }
    }
    return bHit;
}

void Radizu::SendPunchMessage(QEProp* prop, const QEVector3& centre, float radius, int type,
                              QECollisionResult* result) {
    // One message refilled for every send; the replies stay as the last
    // receiver left them.
    static RadizuPunchMsg msg;
    // The message points at this static and at the caller's result array. The next send overwrites
    // the first and the array ends with the check, so a receiver must copy what it wants to keep.
    static QEVector3 position;
    position = centre;
    msg.id = MSG_RADIZU_PUNCH;
    msg.pPuncher = this;
    msg.pHitPos = &position;
    msg.radius = radius;
    msg.hitType = type;
    msg.hitSound = kPunchHitSound;
    msg.pResult = result;
    prop->Message(&msg);
}

void Radizu::ReturnUpperBodyToZero() {
    // During a swing ProcessPunch steers the twist toward the target, and the two would pull
    // against each other.
    if (bPunching) {
        return;
    }
    const float diff = PXMath_GetSmallestAngle(torsoTwist, 0.0f);
    // The signed shortest turn is added to the present angle, so the smoothing runs the short way
    // round. Below 0.01 the twist snaps to 0, since smoothing alone only creeps closer.
    torsoTwist = PXMath_Smooth(torsoTwist, torsoTwist + diff, 6.0f, gUpdateTimeDelta);
    if (fabsf(torsoTwist) < 0.01f) {
        torsoTwist = 0.0f;
    }
}

// ---------------------------------------------------------------- targets

bool Radizu::FindAttackTargetProp(float range) {
    pPunchTarget = nullptr;
    if (PXCamera* cam = GetCamera()) {
        // A lock-on target that answers the request wins outright; the range, height and pitch
        // limits below are not applied to it. One that does not answer is passed over for the
        // search.
        if (QEProp* lock = cam->GetCurrentLockOnProp()) {
            TargetPositionRequest ask;
            ask.Init();
            lock->Message(&ask);
            if (ask.bAnswered) {
                pPunchTarget = lock;
                return true;
            }
        }
    }
    static TargetRequestMsg request;
    request.Init(MSG_TARGET_REQUEST_RANG);
    nearby.SendMessage(&request, (int)GetDesc()->targetSearchMask, range);
    const QEVector3 here = GetPos();
    static const u32 kGroups[3] = {PROP_Enemy, PROP_Friend, PROP_Prop};
    const unsigned count = request.answers.GetCount();
    // The group order beats distance: an enemy at 300 is chosen over a friend at 50. Within a
    // group the nearest wins, and on a tie the earlier answer stays.
    for (u32 group : kGroups) {
        float best = 0.0f;
        QEProp* pick = nullptr;
        for (unsigned i = 0; i < count; i++) {
            TargetRequestMsg::TargetNode& node = request.answers.GetItem(i);
            QEProp* p = node.pProp;
            if (!p || !p->pDescriptor || !(p->pDescriptor->searchMask & group)) {
                continue;
            }
            const QEVector3 d = node.pos - here;
            const float flat = sqrtf(d.x * d.x + d.z * d.z);
            // Two limits work together, as 100 units of height alone would allow steep targets
            // close by. At 80 up, a target 60 away is at about 53 degrees and is dropped, while
            // one 100 away is at about 39 and stays.
            if (fabsf(d.y) > kMaxTargetHeight || atan2f(fabsf(d.y), flat) > kMaxTargetPitch) {
                continue;
            }
            const float distSq = d.Dot();
            if (!pick || distSq < best) {
                pick = p;
                best = distSq;
            }
        }
        if (pick) {
            pPunchTarget = pick;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- weapons

bool Radizu::GetIsWeaponEnabled(int weapon) {
    RadizuDescriptor* d = GetDesc();
    // The range is tested before the table is read, so any number may be passed in.
    if (!d->pWeapons || weapon < 0 || weapon >= d->GetWeaponCount()) {
        return false;
    }
    const RadizuWeapons& w = d->pWeapons[weapon];
    // A weapon without an item needs no unlocking. With one, either owning the item or the
    // override is enough.
    if (!w.pItem) {
        return true;
    }
    return w.pItem->ObjectGained() || w.bUnlockOverride != 0;
}

void Radizu::SetCurrentWeapon(int weapon) {
    // A change during an attack is put off so that the attack ends with the weapon it began with.
    // A second request replaces the first.
    if (CurrentlyAttacking()) {
        pendingWeapon = weapon;
        bWeaponPending = true;
        return;
    }
    currentWeapon = weapon;
    bWeaponPending = false;
}

bool Radizu::CanUpdateAndDrawWeaponTargetReticule(int weapon) {
    const int s = GetState();
    return (s == STATE_IDLE || s == STATE_MOVE || s == STATE_OTHER) && weapon == currentWeapon && Held(ZU_THROW);
}

void Radizu::UpdateWeaponTargetReticule(float height) {
    const QEVector3 pos = GetPos();
    const float yaw = movement.rotation.y + torsoTwist;
    // The aim follows the torso, not just the legs. With aimReach at 0 the spot lies 500 ahead of
    // the mech.
    QEVector3 target = pos + PXMath_GetDirection(yaw) * (kAimReach + aimReach);
    QECollisionResult r;
    r.Init();
    // The ray drops from height above the spot to the mech's own level. A hit puts the spot 5
    // above the surface, clear of it when drawn; without one it stays at the mech's level.
    if (QECollision_RayCollide(target + QEVector(0.0f, height, 0.0f), target, &r, (QECollisionMode)1, 0)) {
        target = r.pos + QEVector(0.0f, 5.0f, 0.0f);
    }
    aimTarget = QEVector(target, 1.0f);
    const QEVector3 launch = pos + QEVector(0.0f, 160.0f, 0.0f);
    // The spline is rebuilt from nothing on each call; without these resets the new nodes would
    // join the old ones.
    aimArc.numNodes = 0;
    aimArc.totalLength = 0.0f;
    aimArc.AddNode(launch);
    // The middle node is the midpoint raised by height: a launch at 160, a target at 0 and a
    // height of 300 put it at 380.
    aimArc.AddNode((launch + target) * 0.5f + QEVector(0.0f, height, 0.0f));
    aimArc.AddNode(target);
}

void Radizu::DrawWeaponTargetReticule() {
    Material* m = GetDesc()->pGlowMaterial;
    if (!m) {
        return;
    }
    const QEVector3 at = aimTarget.ToVector3();
    QEVector3 fwd = at - GetPos();
    fwd.y = 0.0f;
    const float len = sqrtf(fwd.Dot());
    // Right above or below the mech there is no heading, so a fixed one stands in and the quad
    // keeps its size.
    fwd = len > 0.0f ? fwd * (1.0f / len) : QEVector(0.0f, 0.0f, -1.0f);
    // The flat heading turned by 90 degrees. Both half axes are 90 long, which makes a level
    // square 180 on a side.
    const QEVector3 side = QEVector(-fwd.z, 0.0f, fwd.x) * 90.0f;
    fwd = fwd * 90.0f;
    m->Use();
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_UNLIT, 0);
    QESetMatrix(Matrix::identity);
    QEBegin(4);
    QESetColor(1.0f, 1.0f, 1.0f, 1.0f);
    QESetTexCoord1(0.0f, 0.0f);
    QESetPosition(at - side - fwd);
    QESetTexCoord1(1.0f, 0.0f);
    QESetPosition(at + side - fwd);
    QESetTexCoord1(0.0f, 1.0f);
    QESetPosition(at - side + fwd);
    QESetTexCoord1(1.0f, 1.0f);
    QESetPosition(at + side + fwd);
    QEEnd();
    QEEndPrimitive();
}

namespace {

// The ribbon's side at spline time t: across the arc, level.
QEVector3 ArcSide(const PXUniformSpline& s, float t, float halfWidth) {
    const QEVector3 v = s.GetVelocity(t);
    QEVector3 side = QEVector(-v.z, 0.0f, v.x); // velocity x up
    const float len = sqrtf(side.Dot());
    // Where the arc runs straight up or down there is no level side, and the ribbon shrinks to a
    // point instead of dividing by zero.
    return len > 0.0f ? side * (halfWidth / len) : QEVector(0.0f, 0.0f, 0.0f);
}

} // namespace

void Radizu::DrawWeaponTargetArc(QEVector4 colour) {
    // A curve needs two nodes; before the first reticule update there may be none.
    if (aimArc.numNodes < 2) {
        return;
    }
    Material::UseNone(-1);
    QEPrimitive(QEPRIM_TRIANGLES | QEPRIM_NO_MATERIAL | QEPRIM_UNLIT, 0);
    QESetMatrix(Matrix::identity);
    // The arrow head from 0.9 to the end, 250 wide.
    const QEVector3 base = aimArc.GetPosition(0.9f);
    const QEVector3 head = ArcSide(aimArc, 0.9f, 125.0f);
    QEBegin(3);
    QESetColor(colour);
    QESetPosition(base - head);
    QESetPosition(base + head);
    QESetPosition(aimArc.GetPosition(1.0f));
    QEEnd();
    // The ribbon, 80 wide, from 0.9 back to 0.02 in 45 steps, fading.
    QEPrimitive(QEPRIM_TRIANGLESTRIP | QEPRIM_NO_MATERIAL | QEPRIM_UNLIT, 0);
    QESetMatrix(Matrix::identity);
    // Two vertices per step; this count must match the loop below.
    QEBegin(2 * 45);
    float alpha = colour.w;
    float t = 0.9f;
    // The last of the 45 steps is at 0.9 - 44 * 0.02 = 0.02, just short of the launch point.
    for (int i = 0; i < 45; i++, t -= 0.02f) {
        const QEVector3 p = aimArc.GetPosition(t);
        const QEVector3 side = ArcSide(aimArc, t, 40.0f);
        QESetColor(colour.x, colour.y, colour.z, alpha);
        QESetPosition(p - side);
        QESetPosition(p + side);
        // From an alpha of 1 the fade reaches 0.34 at the last step. A fainter colour stops
        // falling at about 0.2, so the near end stays visible.
        if (alpha > 0.2f) {
            alpha -= 0.015f;
        }
    }
    QEEnd();
    QEEndPrimitive();
}
