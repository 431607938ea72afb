/*
 * Steers computer-flown planes by writing the stick and control values that an input device would
 * supply. FighterPlane::UpdateAITargeting looks for a target, drops it if it is too far away or
 * hidden, and turns the result into behaviour flags and pointers on the AIModule before updating
 * the input. AIModule::Update then runs the flagged behaviours in a fixed order on one shared
 * stick, where later ones replace or add to what earlier ones wrote. The leader and wingman links
 * kept at the end decide whether a plane holds formation or acts alone.
 */
#include "game/craft/plane/AIModule.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"

namespace {

// A NaN passes straight through, as both comparisons fail; AIModule_AvoidSteer therefore tests for
// a finite value first.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Positive when dir lies to the plane's right of its forward f (as the
// stick reads it, negated).
float SideOf(const QEVector3& f, const QEVector3& dir) { return -f.z * dir.x + f.x * dir.z; }

} // namespace

// ---------------------------------------------------------------- pilot

void AIModule::Init(InputDevices device, float radius) {
    PXInput::Init(device);
    avoidRadius = radius;
    flags = 1;
    buttons = {6, 11, 4, 5};
    pPlane = nullptr;
    pTarget = nullptr;
    pLeader = nullptr;
    // AvoidCollisions does nothing until this points at the plane's motion.
    pVelocity = nullptr;
    path.Init();
    toTarget = QEVector(0.0f, 0.0f, 0.0f);
    fireTime = targetDistance = evadeTime = boostTime = 0.0f;
    bToTargetValid = false;
}

float AIModule::Dt() const { return gUpdateTimeDelta; }

void AIModule::Press(int control) {
    // An index outside the control array is ignored.
    if (control >= 0 && control < PXINPUT_CONTROLS) {
        controls[control] = kPressed;
    }
}

void AIModule::Update() {
    for (int c = 0; c < PXINPUT_CONTROLS; c++) {
        // The old values are saved before clearing, so a new press can be told from a held one.
        // Each behaviour has to press its control again every frame to hold it.
        prevControls[c] = controls[c];
        controls[c] = 0.0f;
    }
    // Stick Y keeps the last value written.
    leftStickX = 0.0f;
    rightStickY = 0.0f;
    // GetVectorToTarget works out the target vector once per frame, and the behaviours that need
    // it share the result.
    bToTargetValid = false;
    if (!pPlane || !pPlane->pLocalToWorld) {
        return;
    }
    // The order matters: path, target and formation steering set the stick, collision avoidance
    // adds to it, and evasion may overwrite it. The boost check comes last, so it sees a boostTime
    // set in the same frame.
    if (HasFlag(AI_FOLLOW_PATH)) {
        FollowPath();
    }
    if (HasFlag(AI_TURN_TO_TARGET)) {
        TurnToTarget();
    }
    if (HasFlag(AI_ATTACK)) {
        Attack();
    }
    if (HasFlag(AI_FOLLOW)) {
        Follow();
    }
    if (HasFlag(AI_VFORMATION)) {
        VFormation();
    }
    if (HasFlag(AI_AVOID_COLLISIONS)) {
        AvoidCollisions();
    }
    if (HasFlag(AI_AVOID_ATTACKS)) {
        AvoidAttacks();
    }
    CheckAcceleration();
}

void AIModule::GetVectorToTarget() {
    // On failure the old vector and distance stay in place, so callers need to look at
    // bToTargetValid.
    if (bToTargetValid || !pTarget || !pTarget->pLocalToWorld) {
        return;
    }
    QEVector3 d = pTarget->GetPos() - pPlane->GetPos();
    targetDistance = sqrtf(d.MagSquared());
    toTarget = Normalise(d);
    bToTargetValid = true;
}

void AIModule::SteerTo(const QEVector3& dir) {
    const QEVector3 f = pPlane->GetDir();
    const float s = SideOf(f, dir);
    // Rounding can push the dot product of unit vectors just past 1, where acosf returns NaN; the
    // clamp prevents that.
    const float angle = acosf(Clamp(f.Dot(dir), -1.0f, 1.0f));
    IsLeaderMessage leads;
    pPlane->Message(&leads);
    const float limit = leads.reply ? kLeaderStick : 1.0f;
    // The stick grows with the angle and is full at a right angle: 45 degrees off gives 0.5. A
    // plane that leads others is held to kLeaderStick.
    const float value = Clamp(angle / kHalfPi, 0.0f, limit);
    leftStickX = Clamp(s > 0.0f ? -value : value, -1.0f, 1.0f);
}

void AIModule::TurnToTarget() {
    if (!pTarget) {
        return;
    }
    GetVectorToTarget();
    if (bToTargetValid) {
        SteerTo(toTarget);
    }
}

void AIModule::Attack() {
    // Runs down without a target too, so a plane that has waited can fire as soon as one is in its
    // sights.
    fireTime -= Dt();
    if (!pTarget) {
        return;
    }
    GetVectorToTarget();
    if (bToTargetValid && pPlane->GetDir().Dot(toTarget) > kFireDot && fireTime <= 0.0f) {
        fireTime = QERand_Float(0.01f, 0.1f);
        Press(buttons.fire);
        // Firing restarts the evasion timer, so a plane that keeps shooting puts off its next
        // evasive move.
        evadeTime = 0.0f;
    }
}

void AIModule::FindPath() {
    if (!pPlane || !pPlane->pLocalToWorld) {
        return;
    }
    path = PXPathManager::NearestPoint(kPathType, pPlane->GetPos());
    path.bBiDirectional = path.bBounce = path.bReversed = path.bLoop = true;
}

void AIModule::FollowPath() {
    if (!path.pSegment) {
        return;
    }
    const QEVector3 at = pPlane->GetPos();
    // A point counts as reached when it is passed as well as when it is near, so a wide turn
    // doesn't send the plane back for it. At most one point is advanced per update.
    if (path.IsPastPoint(at) || path.IsNearPoint(at, kPathReach)) {
        path.Next();
    }
    const QEVector3 dir = Normalise(path.GetCurrentPos() - at);
    // Exactly on the point there is no direction to steer by, and the stick is left as it was.
    if (dir.MagSquared() > 0.0f) {
        SteerTo(dir);
    }
}

// The vectors are taken by value, so flattening them doesn't touch the caller's.
bool AIModule::IsNearXZ(QEVector3 a, QEVector3 b, float range) {
    a.y = b.y = 0.0f;
    return (a - b).MagSquared() < range * range;
}

float AIModule_AvoidSteer(float closing, float along, float across, float radius) {
    // On the course line (across 0) or abeam (along 0) the formula tends to
    // the clamp's top; dividing there would steer by NaN.
    if (along < 1.0f || across < 1.0f) {
        return 2.0f;
    }
    // Steering grows with speed and radius and shrinks with distance ahead and to the side. Speed
    // 960, 480 ahead, radius 50 and 100 across give 960 / 480 * 50 / 100 = 1; at 240 ahead it
    // reaches the top value, 2.
    const float steer = closing / along * radius / across;
    return std::isfinite(steer) ? Clamp(steer, 0.0f, 2.0f) : 2.0f;
}

void AIModule::AvoidCollisions() {
    BlockPropManager* blocks = gb.pBlockManager;
    const float dt = Dt();
    // The time step is divided by further down, so a paused frame must stop here.
    if (!pVelocity || !blocks || !(dt > 0.0f)) {
        return;
    }
    const QEVector3 at = pPlane->GetPos();
    const QEVector3 f = pPlane->GetDir();
    const QEVector3 motion = *pVelocity;
    const float motionLength = sqrtf(motion.MagSquared());
    for (BlockPropEntry& e : blocks->blocks) {
        QEProp* prop = e.pProp;
        if (!prop || !e.bEnabled || prop == pPlane || !prop->pLocalToWorld) {
            continue;
        }
        const QEVector3 propPos = prop->GetPos();
        if (!IsNearXZ(at, propPos, e.influenceRadius)) {
            continue;
        }
        QEVector3 rel = propPos - at;
        rel.y = 0.0f;
        // The dot products are of the raw per-frame displacements (about 16
        // units a frame, so near 256 for two planes flying alike), not of
        // unit vectors: the skips act on props that move roughly the same
        // way, as the pilots were tuned.
        const QEVector3* other = e.pPosition;
        // An entry without this pointer is treated as standing still: its dot product is 0,
        // neither skip applies, and the closing speed isn't doubled.
        const float motionDot = other ? other->Dot(motion) : 0.0f;
        if (prop == pLeader && other && motionDot > 0.65f) {
            continue;
        }
        if (other && motionDot > 0.95f) {
            continue;
        }
        if (rel.Dot(f) < -0.95f) {
            continue;
        }
        // The point on the course line nearest the prop, relative to the plane; the offset from
        // there is how far the plane would miss by. Moving along z with the prop at (30, 0, 400),
        // this is (0, 0, 400) and the miss is 30.
        const QEVector3 p = motion.MagSquared() > 0.0f ? Projection(rel, motion) : QEVector(0.0f, 0.0f, 0.0f);
        QEVector3 offset = propPos - (at + p);
        offset.y = 0.0f;
        const float r = e.collisionRadius;
        const float k = other && motionDot < 0.0f ? 2.0f : 1.0f;
        // Motion is a displacement per frame, so dividing by the step gives units per second: 16
        // units in 1/60 s is 960. It is doubled for a prop moving against the plane.
        const float closing = k * motionLength / dt;
        const float offset2 = offset.MagSquared();
        float steer = 0.0f;
        // Steering starts at a miss distance under three collision radii, and the power turn below
        // at under two. For radius 50 these are 150 and 100.
        if (offset2 < 9.0f * r * r) {
            steer = AIModule_AvoidSteer(closing, sqrtf(p.MagSquared()), sqrtf(offset2), r);
        }
        // A prop on the right leaves the value positive, which SteerTo uses for left, so the plane
        // turns away from it.
        if (SideOf(f, rel) < 0.0f) {
            steer = -steer;
        }
        // The wider range lets avoidance overrule full stick from the other behaviours: -1 plus 2
        // still ends at 1. Several props add up within it.
        leftStickX = Clamp(leftStickX + steer, -2.0f, 2.0f);
        if (offset2 < 4.0f * r * r) {
            Press(buttons.powerTurn);
        }
    }
}

void AIModule::AvoidAttacks() {
    if (!pTarget || !pTarget->pLocalToWorld) {
        return;
    }
    GetVectorToTarget();
    const QEVector3 f = pPlane->GetDir();
    // Only a pursuer counts: within 5000 units, heading within about 26 degrees of the plane's
    // own, and behind it within the same angle.
    if (!(targetDistance <= 5000.0f && pTarget->GetDir().Dot(f) >= 0.9f && toTarget.Dot(f) <= -0.9f)) {
        return;
    }
    // Time adds up only while pursued, but a break in the pursuit doesn't clear it; a shot in
    // Attack or an evasive move does.
    evadeTime += Dt();
    if (evadeTime < kEvadeInterval) {
        return;
    }
    evadeTime = 0.0f;
    switch (QERand_Int(0, 11)) {
    case 1:
        leftStickX = 0.0f;
        leftStickY = 1.0f;
        Press(buttons.stunt);
        break;
    case 2:
        leftStickX = leftStickY = 0.0f;
        Press(buttons.stunt);
        break;
    case 3:
        leftStickX = 1.0f;
        leftStickY = 0.0f;
        Press(buttons.stunt);
        break;
    case 4:
        leftStickX = -1.0f;
        leftStickY = 0.0f;
        Press(buttons.stunt);
        break;
    case 5:
    case 6:
    case 7:
        // Keeps the side the stick is already on, as the default case does. They differ only for a
        // centred stick, which goes to 0.7 here and to -0.7 there.
        leftStickX = leftStickX < 0.0f ? -0.7f : 0.7f;
        boostTime = 2.0f;
        break;
    default: // 0, 8, 9, 10
        leftStickX = leftStickX > 0.0f ? 0.7f : -0.7f;
        boostTime = 2.0f;
        break;
    }
}

void AIModule::CheckAcceleration() {
    // Falls below zero when unused, which does no harm because the behaviours assign a new time
    // instead of adding to it.
    boostTime -= Dt();
    if (boostTime > 0.0f) {
        Press(buttons.boost);
    }
}

void AIModule::VFormation() {
    if (!pLeader || !pLeader->pLocalToWorld) {
        return;
    }
    WingSideMessage side0;
    pPlane->Message(&side0);
    const QEVector3 lz = *pLeader->pLocalToWorld->ZAxis3();
    // Built from the leader's forward axis without its height, so the slot lies level beside the
    // leader. The wing side reply chooses left or right.
    QEVector3 side = QEVector(-lz.z, 0.0f, lz.x);
    if (side0.reply) {
        side = -side;
    }
    const QEVector3 at = pPlane->GetPos();
    const QEVector3 f = pPlane->GetDir();
    const QEVector3 slot = pLeader->GetPos() + side * avoidRadius;
    // The aim point lies ahead of the slot, so a plane in its slot still has somewhere to fly:
    // with avoidRadius 500, it is 400 further along the leader's heading.
    const QEVector3 aim = slot + lz * (0.8f * avoidRadius);
    const QEVector3 toAimRaw = aim - at;
    const float dist = sqrtf(toAimRaw.MagSquared());
    const QEVector3 toAim = Normalise(toAimRaw);
    const QEVector3 toSlot = Normalise(slot - at);
    const float s = SideOf(f, toSlot);
    // The slot decides which way to turn, but the difference in heading from the leader decides
    // how hard. A plane flying parallel to its leader gets no stick.
    const float angle = acosf(Clamp(pLeader->GetDir().Dot(f), -1.0f, 1.0f));
    const float value = Clamp(angle / kHalfPi, 0.0f, 1.0f);
    if (toAim.Dot(f) > 0.9f && dist > 800.0f) {
        // Lasts a tenth of a second, so the boost ends soon after the plane gets close or turns
        // off the aim point.
        boostTime = 0.1f;
    }
    // The aim point is near but behind, so the plane has overshot and turns hard.
    if (dist < 1500.0f && toAim.Dot(f) < 0.0f) {
        Press(buttons.powerTurn);
    }
    leftStickX = Clamp(s > 0.0f ? -value : value, -1.0f, 1.0f);
}

// ---------------------------------------------------------------- the plane's part

void FighterPlane::UpdateAITargeting() {
    attackHoldTime -= dt;
    pAttackTarget = nullptr;
    if (gb.pAttackManager && pLocalToWorld) {
        // The manager answers with the target's attack request (138).
        gb.pAttackManager->GetNearestAttackTarget(this, GetPos(), bFriendly ? 1 : 0);
    }
    // Runs before the target can be dropped, so a pass is noticed even if the target is then found
    // out of range or hidden. The flags must follow the drop, and the input must follow the flags,
    // to act on this frame's target.
    CheckForFlyBy();
    DropUnreachableTarget();
    UpdateAttackFlags();
    if (pInput) {
        pInput->Update();
    }
}

void FighterPlane::DropUnreachableTarget() {
    if (pAttackTarget && (!pAttackTarget->pLocalToWorld || !pLocalToWorld ||
                          !pAttackTarget->GetPos().IsNear(GetPos(), attackDistance))) {
        pAttackTarget = nullptr;
    }
    if (bDoVisibilityTests && pAttackTarget && pLocalToWorld) {
        // The ray starts inside the plane, so its own collision is switched off for the test and
        // then put back to its former value.
        const u8 was = collisionInfo.enabled;
        collisionInfo.enabled = 0;
        QECollisionResult hit;
        hit.Init();
        if (QECollision_RayCollide(GetPos(), pAttackTarget->GetPos(), &hit, (QECollisionMode)7, 512) &&
            hit.GetProp() != pAttackTarget) {
            pAttackTarget = nullptr;
        }
        collisionInfo.enabled = was;
        FighterBullet::rayCount++;
    }
}

void FighterPlane::CheckForFlyBy() {
    if (!pAttackTarget || !pAttackTarget->pLocalToWorld || !pLocalToWorld) {
        return;
    }
    // A pass means being within six collision radii with headings more than about 114 degrees
    // apart. The plane then stops turning after the target for 1.5 to 5 seconds.
    const float r = 6.0f * GetDescriptor()->CollisionRadius;
    if ((pAttackTarget->GetPos() - GetPos()).MagSquared() < r * r &&
        pAttackTarget->GetDir().Dot(GetDir()) < -0.4f) {
        attackHoldTime = QERand_Float(1.5f, 5.0f);
    }
}

void FighterPlane::UpdateAttackFlags() {
    if (!pAI) {
        return;
    }
    // Formation comes before everything else. The plane still fires at a target that comes into
    // its sights, but doesn't turn towards it or evade.
    if (pLeader && CanFollowLeader()) {
        pAI->ClearFlag(AIModule::AI_FOLLOW_PATH | AIModule::AI_AVOID_ATTACKS | AIModule::AI_FOLLOW |
                       AIModule::AI_TURN_TO_TARGET);
        if (pAttackTarget) {
            pAI->SetFlag(AIModule::AI_ATTACK);
        } else {
            pAI->ClearFlag(AIModule::AI_ATTACK);
        }
        pAI->SetFlag(AIModule::AI_VFORMATION);
        pAI->pTarget = pAttackTarget;
        pAI->pLeader = pLeader;
        return;
    }
    pAI->ClearFlag(AIModule::AI_VFORMATION);
    if (pAttackTarget) {
        pAI->ClearFlag(AIModule::AI_FOLLOW_PATH | AIModule::AI_FOLLOW);
        pAI->SetFlag(AIModule::AI_ATTACK | AIModule::AI_AVOID_ATTACKS);
        // After a head-on pass the plane keeps firing but flies on.
        if (attackHoldTime <= 0.0f) {
            pAI->SetFlag(AIModule::AI_TURN_TO_TARGET);
        } else {
            pAI->ClearFlag(AIModule::AI_TURN_TO_TARGET);
        }
        pAI->pTarget = pAttackTarget;
        return;
    }
    if (bFollowPaths) {
        // FindPath runs only when the flag goes from off to on. Attacking or flying in formation
        // clears it, so afterwards the plane joins the path nearest to where it has ended up.
        if (!pAI->HasFlag(AIModule::AI_FOLLOW_PATH)) {
            pAI->SetFlag(AIModule::AI_FOLLOW_PATH);
            pAI->FindPath();
        }
        pAI->ClearFlag(AIModule::AI_FOLLOW | AIModule::AI_ATTACK | AIModule::AI_TURN_TO_TARGET);
    } else {
        pAI->ClearFlag(AIModule::AI_FOLLOW_PATH | AIModule::AI_FOLLOW | AIModule::AI_ATTACK |
                       AIModule::AI_TURN_TO_TARGET);
    }
}

void FighterPlane::SetLeader(FighterPlane* leader) {
    if (leader) {
        pLeader = leader;
        leader->bIsLeader = true;
        wingSide = leader->SetWingMan(this);
    } else {
        wingSide = -1;
    }
}

// A plane without a leader takes up to two wingmen and returns -1 when both places are full. A
// plane that has a leader takes one, on its own side, and hands any other down to that wingman, so
// the line grows outwards.
int FighterPlane::SetWingMan(FighterPlane* plane) {
    if (pLeader) {
        const int side = wingSide >= 0 && wingSide < 2 ? wingSide : 0;
        if (pWingMen[side] && pWingMen[side] != plane) {
            return pWingMen[side]->SetWingMan(plane);
        }
        pWingMen[side] = plane;
        return wingSide;
    }
    for (int i = 0; i < 2; i++) {
        if (!pWingMen[i]) {
            pWingMen[i] = plane;
            return i;
        }
    }
    return -1;
}

void FighterPlane::SwapWingSide() {
    // A plane with no side, -1, is left alone.
    if (wingSide == 0 || wingSide == 1) {
        wingSide = 1 - wingSide;
    }
}

void FighterPlane::SwapWingManSide() {
    if (pLeader) {
        // A plane that follows a leader has a single wingman, stored under its own side; a side
        // out of range reads slot 0, just as in SetWingMan.
        const int side = wingSide >= 0 && wingSide < 2 ? wingSide : 0;
        if (pWingMen[side]) {
            pWingMen[side]->SwapWingSide();
        }
        return;
    }
    for (FighterPlane* w : pWingMen) {
        if (w) {
            w->SwapWingSide();
        }
    }
}

bool FighterPlane::CanFollowLeader() const {
    if (!pLeader) {
        return false;
    }
    const int s = pLeader->GetState();
    // Only a leader with no leader of its own can be followed in formation. Planes further down a
    // chain get false and go on to the attack and path choices in UpdateAttackFlags, as do planes
    // whose leader is dying or dead.
    return !pLeader->pLeader && s != STATE_DIEING && s != STATE_DEAD;
}
