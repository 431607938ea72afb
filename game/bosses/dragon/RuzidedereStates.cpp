// The dragon's 17 flight and attack states and what they move it with:
// path flying, hovering over the plane with fireball volleys or the laser,
// and in the last stage diving under the plane, shadowing it from below
// and climbing back.
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PXSpline.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/dragon/Ruzidedere.h"
#include "game/bosses/dragon/RuzidedereWeapons.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"

namespace {

const float kPi = 3.14159265f;
const float kDegrees = kPi / 180.0f;
typedef RuzidedereDescriptor RD;

QEVector3 Flat(const QEVector3& v) { return QEVector(v.x, 0.0f, v.z); }

float FlatLength(const QEVector3& v) { return sqrtf(v.x * v.x + v.z * v.z); }

// The enabled block entries that stand for their prop's own position.
template <class Fn> void ForEachBlock(Fn fn) {
    // Visits nothing while there is no block manager, so the blocked tests then answer false and
    // steering goes straight for its goal. Entries with a position pointer of their own are passed
    // over, and the matrix check means fn can read the prop's position without testing it again.
    BlockPropManager* blocks = gb.pBlockManager;
    if (!blocks) {
        return;
    }
    for (const BlockPropEntry& e : blocks->blocks) {
        if (e.pProp && e.bEnabled && !e.pPosition && e.pProp->pLocalToWorld) {
            fn(e);
        }
    }
}

// One particle of a particle prop (a ballistic system) with its motion.
void Emit(QEProp* system, const QEVector3& at, const QEVector4& colour, float spin, float size,
          const QEVector3& velocity) {
    // The cast is unchecked, so system has to be null or a prop that really is a particle system.
    // With a null system, or when no particle comes back, the effect is dropped quietly.
    QEParticleSystem* ps = (QEParticleSystem*)system;
    QEParticle* p = ps ? ps->CreateParticle() : nullptr;
    if (!p) {
        return;
    }
    p->position = at;
    p->colour = colour;
    p->scale = size;
    QEParticleSystem::ParticleData* data = QEParticleSystem::Data(p);
    data->spin = spin;
    data->velocity = velocity;
}

// The yaw whose model matrix faces along dir: the matrix's -Z axis is
// (sin yaw, 0, -cos yaw).
float YawOf(const QEVector3& dir) { return atan2f(dir.x, -dir.z); }

QEVector3 Scatter() { return QEVector(QERand_Float(-20.0f, 20.0f), 0.0f, QERand_Float(-20.0f, 20.0f)); }

} // namespace

typedef PXStateMachine<Ruzidedere> Machine;
typedef Ruzidedere R;
// Indexed by the state's number, so the rows must stay in the order of the State enum; each row
// holds enter, exit, update. The rows for STATE_NONE and STATE_DIE are empty, which leaves the
// dragon without any state code while it is in them.
const Machine::State Ruzidedere::kStates[NUM_STATES] = {
    {nullptr, nullptr, nullptr},
    {&R::PathFlyEnter, nullptr, &R::PathFlyUpdate},
    {&R::PathFlyAndFireEnter, nullptr, &R::PathFlyAndFireUpdate},
    {&R::AttackIdleEnter, nullptr, &R::AttackIdleUpdate},
    {&R::AttackFireBallEnter, nullptr, &R::AttackFireBallUpdate},
    {&R::AttackFireLaserEnter, &R::AttackFireLaserExit, &R::AttackFireLaserUpdate},
    {&R::AttackToFlyEnter, nullptr, &R::AttackToFlyUpdate},
    {&R::FlyAboveEnter, nullptr, &R::FlyAboveUpdate},
    {&R::FlyUnderMoveBehindEnter, nullptr, &R::FlyUnderMoveBehindUpdate},
    {&R::FlyUnderLerpEnter, nullptr, &R::FlyUnderLerpUpdate},
    {&R::FlyUnderMatchEnter, nullptr, &R::FlyUnderMatchUpdate},
    {&R::FlyUnderFlyAwayEnter, nullptr, &R::FlyUnderFlyAwayUpdate},
    {&R::DiveDownEnter, nullptr, &R::DiveDownUpdate},
    {&R::DiveUpEnter, nullptr, &R::DiveUpUpdate},
    {&R::StageEndEnter, nullptr, &R::StageEndUpdate},
    {nullptr, nullptr, nullptr},
    {&R::WaitCutsceneEnter, nullptr, &R::WaitCutsceneUpdate},
};

// ------------------------------------------------------------------ animation

void Ruzidedere::SetAnim(QEAnim* anim, float tween, float speed) {
    // The clip being replaced is tested before the new one is set, so leaving a flinch clip by any
    // call of this method clears bFlinching. Code that wants the flag to stay up has to set it
    // again afterwards.
    if (IsAnim(RD::ANIM_FLY_FLINCH) || IsAnim(RD::ANIM_ATTACK2_FLINCH)) {
        FlinchEnd();
    }
    // A missing animation leaves the current clip playing. Note the argument order: the script
    // takes speed before tween, the reverse of this method.
    if (animScript && anim) {
        animScript->SetAnim(anim, speed, tween, 0);
    }
}

// A null anim never matches, so a state branch for an animation the model lacks is simply not
// taken.
bool Ruzidedere::IsAnim(QEAnim* anim) const { return anim && animScript && animScript->GetCurrentAnim() == anim; }

bool Ruzidedere::FinishedAnim() const {
    // No script counts as finished, so a state that waits on this alone cannot hang. A looping
    // clip counts as well once it has wrapped.
    return !animScript ||
           (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

void Ruzidedere::FlinchStart() {
    // No flinch starts while the dragon climbs over the plane to attack. Elsewhere bAttackPose
    // picks the clip that fits the current pose, which is why the hover states set it and path
    // flying clears it.
    if (GetState() == STATE_FLY_ABOVE) {
        return;
    }
    bFlinching = true;
    SetAnim(bAttackPose ? RD::ANIM_ATTACK2_FLINCH : RD::ANIM_FLY_FLINCH, 0.5f, 1.0f);
    bFlinching = true; // SetAnim ended any flinch before this one
}

bool Ruzidedere::FlinchEnding() {
    // Once "fly" has replaced the flinch this test fails, so callers see true for a single update
    // and must act on it there. The attack pose's flinch is not handled here; the hovering states
    // end it themselves.
    if (IsAnim(RD::ANIM_FLY_FLINCH) && FinishedAnim()) {
        FlinchEnd();
        SetAnim(RD::ANIM_FLY, 0.5f, 1.0f);
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ movement

QEVector3 Ruzidedere::Forward() const {
    // Built from the angles and not read from pLocalToWorld, so it is right even when the angles
    // have changed and RebuildMatrix has not run yet.
    Matrix m;
    m.SetIdentity();
    m.SetRotationPYR(QEVector(pitch, yaw, roll));
    return -*m.ZAxis3();
}

QEVector3 Ruzidedere::TargetPos() const {
    // Without a target this is a point 1000 units straight ahead, so aiming and steering code
    // still gets a usable direction.
    return target && target->pLocalToWorld ? target->GetPos() : position + Forward() * 1000.0f;
}

QEVector3 Ruzidedere::HeadForward() const {
    if (pModel && headNode >= 0 && pModel->GetAnimation()) {
        const QEVector3 head = pModel->GetNodeWorldPosition(headNode);
        if (head.x != position.x || head.z != position.z || head.y != position.y) {
            // The head's own matrix is not kept: its facing is the body's,
            // turned by the head look-at's yaw and pitch.
            Matrix m;
            m.SetIdentity();
            m.SetRotationPYR(QEVector(pitch + headLook.pitch, yaw + headLook.yaw, roll));
            return -*m.ZAxis3();
        }
    }
    return Forward();
}

QEVector3 Ruzidedere::TurnedByYaw(const QEVector3& dir, float a) {
    // Positive angles turn the same way as a growing yaw: (0, 0, -1) turned by 90 degrees gives
    // (1, 0, 0), which is also what YawOf reads as 90 degrees. Height and length are unchanged.
    const float c = cosf(a), s = sinf(a);
    return QEVector(dir.x * c - dir.z * s, dir.y, dir.x * s + dir.z * c);
}

void Ruzidedere::RebuildMatrix() {
    // Code that writes position, pitch, yaw or roll directly must raise the matching dirty flag,
    // or the change does not reach the matrices. The prop's and the model's matrix are written
    // together so they cannot drift apart here.
    if (!pLocalToWorld || (!bRotDirty && !bPosDirty)) {
        return;
    }
    Matrix m;
    m.SetIdentity();
    m.SetRotationPYR(QEVector(pitch, yaw, roll));
    m.SetTranslation(position);
    *pLocalToWorld = m;
    if (pModel) {
        *pModel->GetLocalToWorld() = m;
    }
    bRotDirty = bPosDirty = false;
}

void Ruzidedere::FaceTarget(float rate) {
    // Height is dropped, so this turns yaw and levels roll but leaves pitch alone. Straight above
    // or below the target there is no direction to face, and yaw stays as it is.
    const QEVector3 to = Flat(TargetPos() - position);
    if (to.x != 0.0f || to.z != 0.0f) {
        yaw = PXMath_SmoothToAngle(yaw, YawOf(to), rate, gUpdateTimeDelta);
    }
    roll = PXMath_SmoothToAngle(roll, 0.0f, rate, gUpdateTimeDelta);
    bRotDirty = true;
}

void Ruzidedere::StopRoll() {
    roll = PXMath_SmoothToAngle(roll, 0.0f, 0.8f, gUpdateTimeDelta);
    bRotDirty = true;
}

void Ruzidedere::UpdateHeight(float h, float rate) {
    // Moves at a constant rate and lands exactly on h once the rest is no longer than one step.
    // The hover and dive states rely on that: they compare position.y with their height by ==.
    if (position.y == h) {
        return;
    }
    const float step = rate * gUpdateTimeDelta;
    position.y = fabsf(h - position.y) <= step ? h : position.y + (h > position.y ? step : -step);
    bPosDirty = true;
}

float Ruzidedere::PitchFor(bool up, float y, float b) {
    // Pitch is a function of height alone, peaking at 30 degrees partway and fading to 0 at both
    // ends, b + 200 and b - 1800. The two halves meet at the peak: climbing, both give -k at b -
    // 500; diving, both give k at b - 1000. A dive at b - 400 has k * 600 / 1200, or 15 degrees.
    const float k = kPi / 6.0f;
    if (up) {
        return y >= b - 500.0f ? -k * (b + 200.0f - y) / 700.0f : -k * (y - (b - 1800.0f)) / 1300.0f;
    }
    return y >= b - 1000.0f ? k * (b + 200.0f - y) / 1200.0f : k * (y - (b - 1800.0f)) / 800.0f;
}

void Ruzidedere::UpdatePitch(bool up) {
    pitch = PitchFor(up, position.y, baseHeight);
    bRotDirty = true;
}

bool Ruzidedere::UpdateSplineMovement(bool turnOnly) {
    bRotDirty = bPosDirty = true;
    if (!pSpline) {
        return true; // no path: the dragon keeps to where it hovers
    }
    if (!turnOnly) {
        // Despite its name fSplineAccel serves as a speed: at 300, with an inverse length of
        // 0.0001, the dragon covers 0.03 of the path a second.
        fSplineTime += gUpdateTimeDelta * fSplineAccel * fInvSplineLength;
        if (fSplineTime > 1.0f) {
            // Subtracting keeps the overshoot, so 1.004 goes on at 0.004 and the lap has no hitch.
            fSplineTime -= 1.0f;
        }
        const QEVector3 at = pSpline->GetPosition(fSplineTime);
        // The path gives x and z only; height belongs to UpdateHeight.
        position.x = at.x;
        position.z = at.z;
    }
    const QEVector3 v = Flat(pSpline->GetVelocity(fSplineTime));
    // A point with no horizontal velocity has no heading. Reporting true keeps AttackToFlyUpdate
    // from waiting for a turn that cannot be measured.
    if (v.x == 0.0f && v.z == 0.0f) {
        return true;
    }
    const float pathYaw = YawOf(v);
    // In this mode the dragon turns on the spot, half a circle a second, and the result tells
    // whether it is lined up to within 0.01 radians. Path flying sets yaw outright, so resuming it
    // without this turn would snap the dragon round.
    if (turnOnly) {
        yaw = PXMath_TurnToAngle(yaw, pathYaw, kPi, gUpdateTimeDelta);
        return fabsf(PXMath_GetSmallestAngle(yaw, pathYaw)) <= 0.01f;
    }
    yaw = pathYaw;
    return true;
}

// Kept as written: between a blocker's collision and influence radii the
// steering S(1 - t) + B t leans toward the blocker, yet never brings the
// dragon inside the collision radius. The divisions are by c (d < c) and
// by i - c (c <= d < i), neither of which can be 0 for an entry that is
// used, an entry whose influence equals its collision radius included.
void Ruzidedere::MoveToTarget(const QEVector3& goal, float speed) {
    const float dt = gUpdateTimeDelta;
    // Steering works on the ground plane in three steps: pick a wanted yaw toward the goal, let
    // the nearest blocker ahead replace it, then turn toward it and move along the yaw reached.
    // Height is left to the caller.
    QEVector3 T = Flat(goal - position);
    const float dist = FlatLength(T);
    if (dist > 0.0f) {
        T = T * (1.0f / dist);
    }
    float wanted = dist > 0.0f ? YawOf(T) : yaw;
    float nearest = 3.4e38f;
    ForEachBlock([&](const BlockPropEntry& e) {
        QEVector3 B = Flat(e.pProp->GetPos() - position);
        const float d = FlatLength(B);
        // A blocker out of its influence range is ignored, and one at exactly the dragon's
        // position gives no direction to steer by.
        if (!(d < e.influenceRadius) || d <= 0.0f) {
            return;
        }
        B = B * (1.0f / d);
        QEVector3 S = QEVector(B.z, 0.0f, -B.x);
        if (T.z * S.x - T.x * S.z > 0.0f) {
            S = -S;
        }
        // Only blockers on the goal's side count, and of those the nearest decides, whatever the
        // list order. The distance is recorded after both tests so that a blocker behind cannot
        // hide one ahead.
        if (B.x * T.x + B.z * T.z <= 0.0f || !(d < nearest)) {
            return;
        }
        nearest = d;
        const float c = e.collisionRadius, i = e.influenceRadius;
        QEVector3 steer;
        // Inside the collision radius the steering mixes sideways with straight away, more
        // strongly away the deeper the dragon is. At d = 400 and c = 500 it is 0.8 sideways and
        // 0.2 away.
        if (d < c) {
            const float t = d / c;
            steer = S * t - B * (1.0f - t);
        } else {
            const float t = (d - c) / (i - c);
            steer = S * (1.0f - t) + B * t;
        }
        if (steer.x != 0.0f || steer.z != 0.0f) {
            wanted = YawOf(steer);
        }
    });
    // A sharp turn costs speed, which keeps the curve tight. Up to 45 degrees off there is no
    // loss, at 90 degrees half the speed is left, and at 180 the floor of 0.2 still keeps the
    // dragon moving.
    float a = fabsf(PXMath_GetSmallestAngle(yaw, wanted));
    if (a < kPi / 4.0f) {
        a = 0.0f;
    }
    float k = 1.0f - a / kPi;
    k = k < 0.2f ? 0.2f : (k > 1.0f ? 1.0f : k);
    speed *= k;
    // The step is cut to the distance left, so a long frame cannot carry the dragon past its goal.
    // The dt test also guards the division.
    if (dt > 0.0f && speed * dt > dist) {
        speed = dist / dt;
    }
    yaw = PXMath_SmoothToAngle(yaw, wanted, 3.0f, dt);
    // Moves along the yaw just reached and not along the wanted one, so the dragon flies a curve
    // into its new heading.
    position = position + QEVector(sinf(yaw), 0.0f, -cosf(yaw)) * (speed * dt);
    pitch = PXMath_NormaliseAngle(pitch);
    roll = PXMath_NormaliseAngle(roll);
    bRotDirty = bPosDirty = true;
    RebuildMatrix();
}

bool Ruzidedere::IsPosBlocked(const QEVector3& pos, float radius) const {
    bool blocked = false;
    ForEachBlock([&](const BlockPropEntry& e) {
        // Two circles on the ground plane, heights ignored. With radius 100 and a collision radius
        // of 500, a centre closer than 600 blocks; exactly 600 does not.
        const float r = radius + e.collisionRadius;
        const QEVector3 d = Flat(e.pProp->GetPos() - pos);
        blocked = blocked || d.x * d.x + d.z * d.z < r * r;
    });
    return blocked;
}

bool Ruzidedere::IsRayBlocked(const QEVector3& from, const QEVector3& to) const {
    QEVector3 dir = Flat(to - from);
    const float len = FlatLength(dir);
    bool blocked = false;
    ForEachBlock([&](const BlockPropEntry& e) {
        const QEVector3 p = Flat(e.pProp->GetPos() - from);
        const float r2 = e.collisionRadius * e.collisionRadius;
        // Starting inside a blocker's circle counts as blocked in whatever direction the ray goes,
        // even when both points coincide.
        if (p.x * p.x + p.z * p.z < r2) {
            blocked = true;
            return;
        }
        if (len <= 0.0f) {
            return;
        }
        const float along = (p.x * dir.x + p.z * dir.z) / len;
        if (along <= 0.0f) {
            return; // behind the start
        }
        // Pythagoras gives the squared distance from the blocker's centre to the line. For p =
        // (300, 400) and a ray along x, along is 300 and side2 is 160000, so a collision radius
        // above 400 blocks.
        const float side2 = p.x * p.x + p.z * p.z - along * along;
        blocked = blocked || side2 < r2;
    });
    return blocked;
}

void Ruzidedere::StartAttack() {
    // Volleys are filled here and not on entering the fireball state, so a switch to that state by
    // another route would use whatever count was left.
    volleysLeft = GetDescriptor()->attack1NumVolleys;
    SetState(stage == 0 ? STATE_ATTACK_FIREBALL : STATE_ATTACK_FIRE_LASER);
}

void Ruzidedere::SpawnCloud(bool fromAbove) {
    // Looks from each body sphere straight down or up for a ground surface and throws up one
    // particle in the colour found there. Spheres that hit nothing within 3000 units add none. The
    // dive states call this every update, for up to five particles each time.
    const QEVector3 ray = QEVector(0.0f, fromAbove ? -3000.0f : 3000.0f, 0.0f);
    for (const QEVector3& c : bodyCentres) {
        QECollisionResult hit;
        hit.Init();
        if (!QECollision_RayCollide(c, c + ray, &hit, QECOLLISION_MODE_GROUND, 0x200)) {
            continue;
        }
        const QEVector3 v = QEVector(QERand_Float(-1000.0f, 1000.0f), 0.0f, QERand_Float(-1000.0f, 1000.0f));
        Emit(cloudPS, hit.pos + Scatter(), hit.color, QERand_Float(-kPi, kPi), 10.0f, v);
    }
}

void Ruzidedere::BreathFire() {
    // One particle per call, spread up to 11.25 degrees to either side of where the head points.
    const QEVector3 dir = TurnedByYaw(HeadForward(), QERand_Float(-kPi / 16.0f, kPi / 16.0f));
    const QEVector4 white = {1.0f, 1.0f, 1.0f, 1.0f};
    Emit(firePS, firePos + Scatter(), white, QERand_Float(-kPi, kPi), 5.0f, dir * QERand_Float(500.0f, 1000.0f));
}

void Ruzidedere::SpawnRock(const QEVector3& pos) {
    const QEVector4 white = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 5; i++) {
        const QEVector3 v = QEVector(QERand_Float(-1000.0f, 1000.0f), QERand_Float(500.0f, 1000.0f),
                                     QERand_Float(-1000.0f, 1000.0f));
        Emit(debrisPS, pos + Scatter(), white, QERand_Float(-kPi, kPi), 3.0f, v);
    }
}

void Ruzidedere::Shoot(const QEVector3& dir, float speed) {
    RuzideDereProjectile* p = projectiles[nextProjectile];
    if (!p || p->state == PROJECTILE_FIRE) {
        return; // the pool is in flight: the shot is skipped
    }
    PXSound_Play3d(SND_FIREBALL, &firePos);
    QEVector3 d = dir;
    p->Fire(firePos, d, TargetPos(), speed);
    p->SimpleMessage(MSG_FUNCTION_ON);
    // The index moves on only after a real shot, so a skipped one retries the same slot next time.
    nextProjectile = (nextProjectile + 1) % PROJECTILES;
}

// ------------------------------------------------------------------ path flying

void Ruzidedere::PathFlyEnter() {
    bAttackPose = false;
    SetAnim(RD::ANIM_FLY, 0.5f, stage == 0 ? 1.0f : 2.0f);
}

void Ruzidedere::PathFlyUpdate() {
    UpdateHeight(baseHeight, 1000.0f);
    // The first stage flies at up to 300, later ones at 600, gaining 100 a second. The second
    // clamp catches the step that passes the top, such as 299 plus 1.7.
    const float top = stage == 0 ? 300.0f : 600.0f;
    fSplineAccel = fSplineAccel > top ? top : fSplineAccel + 100.0f * gUpdateTimeDelta;
    fSplineAccel = fSplineAccel > top ? top : fSplineAccel;
    UpdateSplineMovement(false);
    RebuildMatrix();
    if (IsAnim(RD::ANIM_FLY_FLINCH) && FinishedAnim()) {
        FlinchEnd();
        // In the first stage a hit is what makes the dragon stop and attack: when the flinch ends
        // it goes over to hovering. The state test is needed because PathFlyAndFireUpdate runs
        // this method too and picks its own next state.
        if (stage == 0 && GetState() == STATE_PATH_FLY) {
            SetState(STATE_ATTACK_IDLE);
        }
    }
}

void Ruzidedere::PathFlyAndFireEnter() {
    const RD* d = GetDescriptor();
    stateTimer = d->attack2TimeBeforeFirstFire;
    flyTimer = d->attack2FlyTime;
    PathFlyEnter();
}

void Ruzidedere::PathFlyAndFireUpdate() {
    const RD* d = GetDescriptor();
    // Sampled before PathFlyUpdate, which clears the flinch flag for the same finished clip but
    // leaves starting "fly" again to this method.
    const bool flinchDone = IsAnim(RD::ANIM_FLY_FLINCH) && FinishedAnim();
    PathFlyUpdate();
    UpdateHeight(baseHeight, 1000.0f);
    const float dt = gb.savedFrameTime;
    stateTimer -= dt;
    flyTimer -= dt;
    if (flinchDone) {
        // Each flinch taken here brings the next hovering attack five seconds closer.
        flyTimer -= 5.0f;
        SetAnim(RD::ANIM_FLY, 0.5f, stage == 0 ? 1.0f : 2.0f);
    }
    // When the time is up but a blocker stands toward the plane, the dragon stays on its path and
    // tries again each update until the way is clear.
    if (flyTimer < 0.0f && !IsRayBlocked(position, TargetPos())) {
        SetAnim(RD::ANIM_FLY, stage == 0 ? 1.0f : 2.0f, 1.0f);
        SetState(STATE_FLY_ABOVE);
        return;
    }
    if (!IsAnim(RD::ANIM_FLY)) {
        return;
    }
    if (stateTimer < 0.0f && !bOverlayActive) {
        QEVector3 to = TargetPos() - position;
        const float len = sqrtf(to.Dot());
        const QEVector3 fwd = Forward();
        // The cosine limit of 0.8 lets it fire only when the plane is within about 37 degrees of
        // straight ahead.
        if (len > 0.0f && (to.x * fwd.x + to.y * fwd.y + to.z * fwd.z) / len > 0.8f) {
            bOverlayActive = true;
            if (bOverlayScript && d->anims[RD::ANIM_ATTACK_WHILE_FLYING]) {
                overlayScript.SetAnim(d->anims[RD::ANIM_ATTACK_WHILE_FLYING], 0.8f, 0.1f, 12);
            }
        }
    }
    if (!bOverlayActive) {
        return;
    }
    // Without an overlay script the attack counts as done at once: the wait starts again and no
    // fireball is shot, since the fire event comes from that script.
    const bool overlayDone =
        !bOverlayScript ||
        (overlayScript.current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
    if (overlayDone) {
        // The wait runs from the end of the attack clip, not from the moment the fireballs leave.
        stateTimer = d->attack2TimeBeforeNextFire;
        bOverlayActive = false;
    } else if (overlayScript.CheckEvent(EVENT_FIRE)) {
        const QEVector3 head = HeadForward();
        // The index into the ten-entry fireAngle is not checked here; the loop depends on the
        // count having been clamped at load.
        for (int i = 0; i < d->attack2NumFireballs; i++) {
            Shoot(TurnedByYaw(head, -fireAngle[i] * kDegrees), 7000.0f);
        }
    }
}

// ------------------------------------------------------------------ hovering attacks

void Ruzidedere::AttackIdleEnter() {
    bAttackPose = true;
    SetAnim(RD::ANIM_FLY_TO_ATTACK2_IDLE, 0.5f, 2.0f);
    stateTimer = 0.1f;
}

void Ruzidedere::AttackIdleUpdate() {
    StopRoll();
    FaceTarget(3.0f);
    // The clip that is playing serves as the sub-state: turn to hover, idle for 0.1 seconds,
    // charge if the model has it, then StartAttack. A flinch drops the attack and sends the dragon
    // back to its path.
    if (IsAnim(RD::ANIM_ATTACK2_FLINCH)) {
        if (FinishedAnim()) {
            FlinchEnd();
            SetState(STATE_ATTACK_TO_FLY);
        }
    } else if (IsAnim(RD::ANIM_FLY_TO_ATTACK2_IDLE)) {
        if (FinishedAnim()) {
            SetAnim(RD::ANIM_ATTACK2_IDLE, 0.5f, 2.0f);
        }
    } else if (IsAnim(RD::ANIM_ATTACK2_IDLE)) {
        stateTimer -= gb.savedFrameTime;
        if (stateTimer < 0.0f) {
            if (HasAnim(RD::ANIM_ATTACK2_CHARGE)) {
                SetAnim(RD::ANIM_ATTACK2_CHARGE, 0.5f, 2.0f);
            } else {
                StartAttack();
            }
        }
    } else if (IsAnim(RD::ANIM_ATTACK2_CHARGE) && FinishedAnim()) {
        StartAttack();
    }
}

void Ruzidedere::AttackFireBallEnter() {
    bAttackPose = true;
    SetAnim(RD::ANIM_ATTACK2_FIRE, 0.5f, 1.0f);
    fireballsLeft = GetDescriptor()->attack1NumFireballs;
    // Zero makes the first fireball leave on the first update of the fire loop.
    stateTimer = 0.0f;
}

void Ruzidedere::AttackFireBallUpdate() {
    const RD* d = GetDescriptor();
    FaceTarget(3.0f);
    if (IsAnim(RD::ANIM_ATTACK2_FIRE)) {
        if (FinishedAnim()) {
            SetAnim(RD::ANIM_ATTACK2_FIRE_LOOP, 0.5f, 1.0f);
        }
        return;
    }
    if (IsAnim(RD::ANIM_ATTACK2_RECOVER)) {
        if (FinishedAnim()) {
            SetAnim(RD::ANIM_ATTACK2_IDLE, 0.5f, 1.0f);
        }
        return;
    }
    if (IsAnim(RD::ANIM_ATTACK2_IDLE)) {
        stateTimer -= gb.savedFrameTime;
        if (stateTimer <= 0.0f) {
            SetAnim(RD::ANIM_ATTACK2_FIRE, 0.5f, 1.0f);
        }
        return;
    }
    // Clips not handled above end up here: the fire loop, but also the attack flinch, so a hit
    // does not interrupt a volley.
    BreathFire();
    stateTimer -= gb.savedFrameTime;
    if (stateTimer > 0.0f) {
        return;
    }
    // Ten shots a second while the volley lasts.
    stateTimer = 0.1f;
    QEVector3 aim = TargetPos();
    if (target && target->pLocalToWorld) {
        // Aims 150 units in front of the plane along its own facing (-Z), then a random 1000 to
        // 2000 lower, drawn anew for each shot.
        aim = aim - *target->pLocalToWorld->ZAxis3() * 150.0f;
    }
    aim.y -= QERand_Float(1000.0f, 2000.0f);
    QEVector3 dir = aim - firePos;
    const float len = sqrtf(dir.Dot());
    dir = len > 0.0f ? dir * (1.0f / len) : Forward();
    const int slot = fireballsLeft >= 0 && fireballsLeft < 10 ? fireballsLeft : 0;
    Shoot(TurnedByYaw(dir, -fireAngle[slot] * kDegrees), 2000.0f);
    // The count runs down through 0 and doubles as the index into the fan. With
    // attack1NumFireballs at 3 the shots use angles 3, 2, 1 and 0, four in all.
    fireballsLeft--;
    if (fireballsLeft >= 0) {
        return;
    }
    volleysLeft--;
    if (volleysLeft <= 0) {
        SetState(STATE_ATTACK_TO_FLY);
    } else {
        SetAnim(RD::ANIM_ATTACK2_RECOVER, 0.5f, 1.0f);
        // This timer runs only in the idle clip, so the pause between volleys is the recover clip
        // plus this time.
        stateTimer = d->attack1TimeBetweenVolleys;
        fireballsLeft = d->attack1NumFireballs;
    }
}

void Ruzidedere::AttackFireLaserEnter() {
    bAttackPose = true;
    laserVoice = 0;
    SetAnim(RD::ANIM_ATTACK2_FIRE, 0.5f, 1.0f);
    laserEnd = firePos;
    if (laser) {
        laser->sideWidth = 1.0f;
        laser->extension = 50000.0f;
    }
    stateTimer = GetDescriptor()->attack2LaserAttackTime;
    // Exactly 1 marks a beam that has not started. The update tests for that value, starts the
    // laser and then grows fDist away from it, so anything else that sets fDist to 1 restarts the
    // beam.
    fDist = 1.0f;
    headLook.maxPitch = 60.0f * kDegrees;
}

void Ruzidedere::AttackFireLaserExit() {
    if (laser) {
        laser->End();
    }
    PXSound_Stop(&laserVoice);
    // Undoes the wider limit from AttackFireLaserEnter, which let the head tilt up to 60 degrees
    // to keep the beam on the plane.
    headLook.maxPitch = 30.0f * kDegrees;
    bAttackPose = false;
}

void Ruzidedere::AttackFireLaserUpdate() {
    const RD* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    if (!PXSound_IsVoicePlaying(laserVoice)) {
        laserVoice = PXSound_Play3d(SND_LASER_LOOP, &firePos);
    }
    if (fDist == 1.0f) {
        laserEnd = firePos;
        laserDir = HeadForward();
        if (laser) {
            laser->Reset();
            laser->Start();
        }
    }
    FaceTarget(3.0f);
    stateTimer -= gb.savedFrameTime;
    if (laser) {
        // The last two seconds thin the beam out. With an attack time of 5 it widens at 20 a
        // second for 3 seconds, then narrows at 25 a second.
        if (stateTimer > 2.0f) {
            laser->AddSideWidth(20.0f * dt, 70.0f);
        } else {
            laser->AddSideWidth(-25.0f * dt, 0.1f);
        }
    }
    if (stateTimer < 0.0f) {
        SetState(stage == 1 ? STATE_ATTACK_TO_FLY : STATE_DIVE_DOWN);
        return;
    }
    const QEVector3 to = TargetPos() - firePos;
    const float toLen = sqrtf(to.Dot());
    // The beam may reach 500 units past the plane but not beyond its own maximum: with a maximum
    // of 6000, a plane 4000 away gives 4500 and one 5800 away gives 6000.
    const float longest = d->attack2LaserMaxDist < toLen + 500.0f ? d->attack2LaserMaxDist : toLen + 500.0f;
    // A short beam points where the head does; from 3000 units on it swings toward the plane by a
    // share of 2 a second, so the plane can outfly it. Capping the share at 1 stops a long frame
    // from overshooting.
    if (fDist < 3000.0f) {
        laserDir = HeadForward();
    } else if (toLen > 0.0f) {
        const float k = 2.0f * dt < 1.0f ? 2.0f * dt : 1.0f;
        laserDir = laserDir + (to * (1.0f / toLen) - laserDir) * k;
    }
    if (FinishedAnim()) {
        if (IsAnim(RD::ANIM_ATTACK2_FLINCH)) {
            FlinchEnd();
            // A flinch shortens the laser attack by a second but does not break it off.
            stateTimer -= 1.0f;
            SetAnim(RD::ANIM_ATTACK2_FIRE_LOOP, 0.5f, 1.0f);
        } else if (IsAnim(RD::ANIM_ATTACK2_FIRE)) {
            SetAnim(RD::ANIM_ATTACK2_FIRE_LOOP, 0.5f, 1.0f);
        }
    }
    laserEnd = firePos + laserDir * fDist;
    fDist += d->attack2LaserGrowRate * dt;
    fDist = fDist > longest ? longest : fDist;
}

void Ruzidedere::AttackToFlyEnter() { SetAnim(RD::ANIM_ATTACK2_RECOVER, 0.5f, 2.0f); }

void Ruzidedere::AttackToFlyUpdate() {
    const bool aligned = UpdateSplineMovement(true);
    if (!FinishedAnim()) {
        return;
    }
    if (IsAnim(RD::ANIM_ATTACK2_FLINCH)) {
        FlinchEnd();
    } else if (IsAnim(RD::ANIM_ATTACK2_RECOVER) && HasAnim(RD::ANIM_ATTACK2_TO_FLY)) {
        SetAnim(RD::ANIM_ATTACK2_TO_FLY, 0.5f, 2.0f);
    }
    // Leaving needs both a finished clip and the turn into the path's direction. The speed carried
    // over is cut to three quarters, so 300 becomes 225 and takes 0.75 seconds to build up again.
    if (aligned) {
        fSplineAccel *= 0.75f;
        SetState(stage == 0 ? STATE_PATH_FLY : STATE_PATH_FLY_AND_FIRE);
    }
}

void Ruzidedere::FlyAboveEnter() {
    bAttackPose = true;
    SetAnim(RD::ANIM_FLY_TO_ATTACK2_IDLE, 0.5f, 2.0f);
    stateTimer = 1.0f;
}

void Ruzidedere::FlyAboveUpdate() {
    const RD* d = GetDescriptor();
    StopRoll();
    // In the second stage the hover height shrinks with the tail: with attack2HeightAbove at 800,
    // 8 sections left give 600 above the base and 4 give 300. In the last stage it is the full
    // height.
    const float h = stage == 1 ? baseHeight + (float)tailCount * 0.75f * d->attack2HeightAbove * 0.125f
                               : baseHeight + d->attack2HeightAbove;
    UpdateHeight(h, 2000.0f);
    if (stage == 2) {
        SpawnCloud(true);
    }
    if (IsAnim(RD::ANIM_ATTACK2_FLINCH)) {
        if (FinishedAnim()) {
            FlinchEnd();
            SetState(stage == 1 ? STATE_PATH_FLY_AND_FIRE : STATE_DIVE_DOWN);
        }
        return;
    }
    if (IsAnim(RD::ANIM_FLY_TO_ATTACK2_IDLE)) {
        if (FinishedAnim()) {
            SetAnim(RD::ANIM_ATTACK2_IDLE, 0.5f, 2.0f);
        }
        FaceTarget(3.0f);
        return;
    }
    FaceTarget(3.0f);
    if (IsAnim(RD::ANIM_ATTACK2_IDLE)) {
        stateTimer -= gb.savedFrameTime;
        // Both the one-second wait and the climb must be over; the exact comparison works because
        // UpdateHeight lands on h.
        if (stateTimer < 0.0f && position.y == h) {
            if (HasAnim(RD::ANIM_ATTACK2_CHARGE)) {
                SetAnim(RD::ANIM_ATTACK2_CHARGE, 0.5f, 2.0f);
            } else {
                StartAttack();
            }
        }
    } else if (IsAnim(RD::ANIM_ATTACK2_CHARGE) && FinishedAnim()) {
        StartAttack();
    }
}

// ------------------------------------------------------------------ under the plane

void Ruzidedere::FlyUnderMoveBehindEnter() { SetAnim(RD::ANIM_FLY, 0.5f, 1.0f); }

void Ruzidedere::FlyUnderMoveBehindUpdate() {
    const bool over = FlinchEnding();
    const QEVector3 z = target && target->pLocalToWorld ? *target->pLocalToWorld->ZAxis3() : QEVector(0, 0, 0);
    // The plane faces along -Z, so adding its Z axis gives a point 1000 units behind it.
    const QEVector3 goal = TargetPos() + z * 1000.0f;
    MoveToTarget(goal, 4000.0f);
    // In each of the four under-plane states the end of a flinch wins over the other exits and
    // sends the dragon up to attack from above.
    if (over) {
        SetState(STATE_FLY_ABOVE);
    } else if (FlatLength(goal - position) < 500.0f) {
        SetState(IsPosBlocked(TargetPos(), 100.0f) ? STATE_FLY_UNDER_FLY_AWAY : STATE_FLY_UNDER_LERP);
    }
}

void Ruzidedere::FlyUnderLerpEnter() { factor = 0.1f; }

static float TargetForwardYaw(const QEProp* target, float fallback) {
    if (!target || !target->pLocalToWorld) {
        // The fallback also covers a plane pointing straight up or down, which has no horizontal
        // heading.
        return fallback;
    }
    const QEVector3 f = -*target->pLocalToWorld->ZAxis3();
    return f.x == 0.0f && f.z == 0.0f ? fallback : YawOf(f);
}

void Ruzidedere::FlyUnderLerpUpdate() {
    const bool over = FlinchEnding();
    // The share of the gap closed per update grows from 0.1 to 1 in 0.9 seconds. At 1 the dragon
    // sits right under the plane, so a fast plane cannot keep it from getting within the 50 units
    // needed to go on.
    factor = factor + gUpdateTimeDelta < 1.0f ? factor + gUpdateTimeDelta : 1.0f;
    const QEVector3 t = TargetPos();
    position.x += (t.x - position.x) * factor;
    position.z += (t.z - position.z) * factor;
    bPosDirty = true;
    if (over) {
        SetState(STATE_FLY_ABOVE);
        return;
    }
    // It is the plane's place that is tested, not the dragon's, because that is where the dragon
    // is being pulled.
    if (IsPosBlocked(t, 100.0f)) {
        SetState(STATE_FLY_UNDER_FLY_AWAY);
        return;
    }
    const float want = TargetForwardYaw(target, yaw);
    yaw = PXMath_TurnToAngle(yaw, want, kPi, gUpdateTimeDelta);
    bRotDirty = true;
    if (FlatLength(t - position) < 50.0f && fabsf(PXMath_GetSmallestAngle(yaw, want)) < 0.1f) {
        SetState(STATE_FLY_UNDER_MATCH);
    }
}

void Ruzidedere::FlyUnderMatchEnter() { stateTimer = 3.0f; }

void Ruzidedere::FlyUnderMatchUpdate() {
    const bool over = FlinchEnding();
    const QEVector3 t = TargetPos();
    const float dt = gUpdateTimeDelta < 1.0f ? gUpdateTimeDelta : 1.0f;
    position.x = PXMath_Smooth(position.x, t.x, 2.0f, dt);
    position.z = PXMath_Smooth(position.z, t.z, 2.0f, dt);
    yaw = PXMath_SmoothToAngle(yaw, TargetForwardYaw(target, yaw), 6.0f, gUpdateTimeDelta);
    bPosDirty = bRotDirty = true;
    if (over) {
        SetState(STATE_FLY_ABOVE);
    } else if (IsPosBlocked(t, 100.0f)) {
        SetState(STATE_FLY_UNDER_FLY_AWAY);
    } else {
        stateTimer -= gb.savedFrameTime;
        if (stateTimer < 0.0f && !IsAnim(RD::ANIM_FLY_FLINCH)) {
            // The flag flips on each pass, so the dragon takes turns between bursting up past the
            // plane and rising to attack with the laser.
            bDiveUpNext = !bDiveUpNext;
            SetState(bDiveUpNext ? STATE_DIVE_UP : STATE_FLY_ABOVE);
        }
    }
}

void Ruzidedere::FlyUnderFlyAwayEnter() { flyTimer = 3.0f; }

void Ruzidedere::FlyUnderFlyAwayUpdate() {
    const bool over = FlinchEnding();
    const QEVector3 z = target && target->pLocalToWorld ? *target->pLocalToWorld->ZAxis3() : QEVector(0, 0, 0);
    MoveToTarget(TargetPos() + z * 2000.0f, 4000.0f);
    if (over) {
        SetState(STATE_FLY_ABOVE);
        return;
    }
    flyTimer -= gb.savedFrameTime;
    // After three seconds of making for a point 2000 units behind the plane, the approach starts
    // over.
    if (flyTimer < 0.0f) {
        SetState(STATE_FLY_UNDER_MOVE_BEHIND);
    }
}

void Ruzidedere::DiveDownEnter() { SetAnim(RD::ANIM_FLY, 0.5f, 1.0f); }

void Ruzidedere::DiveDownUpdate() {
    FlinchEnding();
    const bool flinching = IsAnim(RD::ANIM_FLY_FLINCH) && !FinishedAnim();
    StopRoll();
    UpdatePitch(false);
    // The same bottom height as in PitchFor, so the dragon has levelled out when it arrives.
    // Changing one means changing the other.
    const float h = baseHeight - 1800.0f;
    UpdateHeight(h, 1000.0f);
    SpawnCloud(false);
    // The goal is just a point ahead, so the dive goes straight on and bends only around blockers.
    MoveToTarget(position + Forward() * 300.0f, 2000.0f);
    if (position.y == h && !flinching) {
        SetState(STATE_FLY_UNDER_MOVE_BEHIND);
    }
}

void Ruzidedere::DiveUpEnter() {
    SetAnim(RD::ANIM_FLY, 0.5f, 1.0f);
    stateTimer = 1.0f;
    PXSound_Play3d(SND_DIVE_UP, &firePos);
}

void Ruzidedere::DiveUpUpdate() {
    StopRoll();
    FlinchEnding();
    const bool flinching = IsAnim(RD::ANIM_FLY_FLINCH) && !FinishedAnim();
    // From 1800 below to 200 above the base height is 2000 units, one second at this rate. The
    // dragon then holds the top for the second in stateTimer before diving again.
    const float h = baseHeight + 200.0f;
    UpdateHeight(h, 2000.0f);
    SpawnCloud(true);
    MoveToTarget(position + Forward() * 300.0f, 2000.0f);
    // Runs after MoveToTarget has rebuilt the matrix, so the new pitch shows at the next rebuild.
    UpdatePitch(true);
    if (position.y == h) {
        stateTimer -= gb.savedFrameTime;
        if (stateTimer < 0.0f && !flinching) {
            SetState(STATE_DIVE_DOWN);
        }
    }
}

// ------------------------------------------------------------------ stage end

void Ruzidedere::StageEndEnter() {
    if (stage < 2) {
        stateTimer = 0.5f;
        SetAnim(RD::ANIM_FLY_FLINCH, 0.5f, 1.0f);
    } else {
        stateTimer = 0.0f;
    }
    // Set after SetAnim, which clears the flag when a flinch clip was already playing.
    bFlinching = true;
    fVelocity = 2500.0f;
    bodyBlastTimer = 0.0f;
}

void Ruzidedere::StageEndUpdate() {
    const float dt = gUpdateTimeDelta;
    if (stage < 2) {
        UpdateSplineMovement(false);
        RebuildMatrix();
        // Between stages the dragon keeps to its path and flinches over and over until the half
        // second is up.
        if (FinishedAnim()) {
            SetAnim(RD::ANIM_FLY_FLINCH, 0.5f, 1.0f);
            bFlinching = true;
        }
        stateTimer -= gb.savedFrameTime;
        if (stateTimer <= 0.0f) {
            SetState(STATE_WAIT_CUTSCENE);
        }
        return;
    }
    bodyBlastTimer -= gb.savedFrameTime;
    if (bodyBlastTimer <= 0.0f) {
        CreateBodyExplosion();
        bodyBlastTimer = QERand_Float(0.5f, 1.0f);
    }
    // Goes straight to the script and not through the dragon's own SetAnim, which would clear
    // bFlinching on each update of the fall.
    if (animScript && GetDescriptor()->anims[RD::ANIM_FLY_FLINCH]) {
        animScript->SetAnim(GetDescriptor()->anims[RD::ANIM_FLY_FLINCH], 1.0f, 0.1f, 4);
    }
    // Starting at 2500 upward and losing 2000 a second, the dragon rises for 1.25 seconds, about
    // 1560 units, before it drops.
    fVelocity -= 2000.0f * dt;
    position.y += fVelocity * dt;
    roll += 5.0f * dt;
    bPosDirty = bRotDirty = true;
    // Ends the fall 3000 units below the base height, and only on the way down.
    if (fVelocity < 0.0f && position.y < baseHeight - 3000.0f) {
        SetState(STATE_WAIT_CUTSCENE);
    }
}

void Ruzidedere::WaitCutsceneEnter() { events[stage < 2 ? stage : 2].Send(this); }

void Ruzidedere::WaitCutsceneUpdate() {
    // The cutscene must be playing by this state's first update; if it is not, or there is no
    // cutscene system, the next stage begins at once.
    if (!gb.pCutsceneSystem || !gb.pCutsceneSystem->IsPlaying()) {
        AttackStageNext();
    }
}
