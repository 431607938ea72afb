// MorayEel: its type and chain, the lunge, the snap and the retraction.
#include "game/enemies/water/MorayEel.h"

#include <cmath>
#include <cstdio>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropMessages.h"

namespace {

const int kExplosion = 2;
const int kMechPunch = 4;
const float kTween = 0.15f;
// Extension is a share of extensionRange, 0 in the hole and 1 fully out. From rest this ramp
// reaches the top speed in 0.5 / 2.5 = 0.2 s, and a lunge gets to 0.9 in about 1.9 s.
const float kLungeRamp = 2.5f;   // per second squared
const float kLungeTop = 0.5f;    // per second
const float kRetractTop = -0.5f;
const float kHomeSpeed = -0.1f;  // the slow slide of the last tenth
const float kLungeEnd = 0.9f;
const float kHomeZone = 0.1f;
const float kSnapCooldown = 3.0f;
const float kDeathTime = 3.0f;
const float kHeadFlipScale = 200.0f;
const int kMechDamage = 4;

// Runs from head to root. This index is shared by the nodes, the look-at links, the spheres and
// the tables below, so they must change together.
const char* const kNodeParts[MorayEelDescriptor::NUM_NODES] = {"Head", "Neck", "Body", "Body", "Body", "Tail", "Root"};
// The body parts count down from the head; 0 means the name has no number.
const int kBodyNumbers[MorayEelDescriptor::NUM_NODES] = {0, 0, 3, 2, 1, 0, 0};
// The share of the bend each link below the head takes over from the one
// above.
const float kInherited[MorayEelDescriptor::NUM_NODES] = {0.5f,        6.0f / 7.0f, 5.0f / 6.0f, 4.0f / 5.0f,
                                                         3.0f / 4.0f, 2.0f / 3.0f, 1.0f / 2.0f};

float DistSq(const QEVector3& a, const QEVector3& b) { return (a - b).MagSquared(); }

} // namespace

// The head turns at twenty times the rate of the links behind it: it tracks the target while the
// body trails.
const float MorayEel::kFollowRate = 0.5f;
const float MorayEel::kHeadFollowRate = 10.0f;
// In radians, about 78 degrees.
const float MorayEel::kPitchLimit = 1.36591f;

// ---------------------------------------------------------------- descriptor

void MorayEelDescriptor::Init() {
    EnemyDescriptor::Init();
    extensionRange = 3000.0f;
    biteRange = 100.0f;
    meleeHitRange = 100.0f;
    pNodePrefix = nullptr;
    nodePrefix[0] = 0;
    for (int i = 0; i < NUM_NODES; i++) {
        // -1 marks a node or sphere that was not found. Each later use tests for it, so an eel
        // with an incomplete model still runs.
        nodes[i] = spherePoints[i] = -1;
    }
    for (f32& l : segmentLengths) {
        l = 0.0f;
    }
    pBiteAnim = nullptr;
}

bool MorayEelDescriptor::LoadLine(QEIniLine* line) {
    if (EnemyDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("extensionRange")) {
        line->AsFloat(0, &extensionRange);
        return true;
    }
    if (line->IsField("biteRange")) {
        line->AsFloat(0, &biteRange);
        return true;
    }
    if (line->IsField("NodePrefix")) {
        // Only the pointer is kept here. LoadDone makes the copy in nodePrefix that later lookups,
        // such as the jaw's in CreateGeometry, are built from.
        line->AsString(0, &pNodePrefix);
        return true;
    }
    return false;
}

void MorayEelDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    // Cleared after the base's LoadDone, so that a mask set there can't bring the bit back.
    searchMask &= ~(u32)PROP_ExplodeMsg;
    // The eel's place in the world stays fixed: its reach comes from OffsetRoot sliding the
    // skeleton, so nothing may pull it down.
    movementDesc.gravity = 0.0f;
    // A prefix longer than the buffer names no node (the lookups miss).
    std::snprintf(nodePrefix, sizeof(nodePrefix), "%s", pNodePrefix ? pNodePrefix : "");
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    char name[96];
    for (int i = 0; i < NUM_NODES; i++) {
        if (kBodyNumbers[i]) {
            // With a prefix of "Eel_" index 2 looks for "z_Eel_Body3", and index 0, which has no
            // number, for "z_Eel_Head".
            std::snprintf(name, sizeof(name), "z_%s%s%d", nodePrefix, kNodeParts[i], kBodyNumbers[i]);
        } else {
            std::snprintf(name, sizeof(name), "z_%s%s", nodePrefix, kNodeParts[i]);
        }
        nodes[i] = animation ? animation->GetNodeIndex(name) : -1;
    }
    pBiteAnim = pAnimScript ? pAnimScript->GetAnim("bite") : nullptr;
    for (int i = 0; i < NUM_SEGMENTS; i++) {
        // Stays 0 if either end is missing, and TransferBend skips such a segment. The node
        // indices must all be known first, hence the separate loop.
        segmentLengths[i] = 0.0f;
        if (animation && nodes[i] >= 0 && nodes[i + 1] >= 0) {
            segmentLengths[i] =
                std::sqrt(DistSq(animation->GetNodeOrigin(nodes[i]), animation->GetNodeOrigin(nodes[i + 1])));
        }
    }
    for (int i = 0; i < NUM_NODES; i++) {
        // Numbered from 1 and padded to two digits: index 0 is Sphere01.
        std::snprintf(name, sizeof(name), "r_%sSphere%.2d", nodePrefix, i + 1);
        spherePoints[i] = pModel ? pModel->GetRefPointIndex(name) : -1;
    }
}

// ---------------------------------------------------------------- set-up

void MorayEel::Init() {
    Enemy::Init();
    for (QEVector3& c : sphereCentres) {
        c = QEVector(0.0f, 0.0f, 0.0f);
    }
    for (NodeLookAtIK& l : lookAt) {
        l = NodeLookAtIK();
        l.node = -1;
        // EnemyPreUpdate updates only links that have a model, so the chain rests until
        // CreateGeometry has set it up.
        l.pModel = nullptr;
        l.bEnabled = false;
    }
    extension = extensionSpeed = 0.0f;
    pTargetProp = nullptr;
    bLunging = bRetractSoundPlayed = false;
}

void MorayEel::CreateGeometry() {
    Enemy::CreateGeometry();
    WarnOnDeathUnsent("MorayEel", "by this species");
    MorayEelDescriptor* d = GetDescriptor();
    flags |= CHARACTER_PROPFLAG_LOOK_AT;
    char name[64];
    // Needs the descriptor's LoadDone to have run, as the prefix and node indices are filled
    // there. The jaw is the point from which both the snap and the hurt are measured.
    std::snprintf(name, sizeof(name), "r_%slowerJaw", d->nodePrefix);
    meleeRefPoint = pModel ? pModel->GetRefPointIndex(name) : -1;
    for (int i = 0; i < MorayEelDescriptor::NUM_NODES; i++) {
        NodeLookAtIK& l = lookAt[i];
        if (pModel && d->nodes[i] >= 0) {
            l.Init(pModel, d->nodes[i]);
        } else {
            // No node: the link stays out of the chain's updates.
            l.pModel = nullptr;
            l.node = -1;
        }
        // Each link points at its neighbour in the same array, so the array must stay where it is.
        // The head has no parent and takes the target instead.
        l.pParent = i > 0 ? &lookAt[i - 1] : nullptr;
        l.speed = i == 0 ? kHeadFollowRate : kFollowRate;
        l.maxPitch = kPitchLimit;
        l.followFactor = kInherited[i];
    }
    StopMovement();
    moveMode = CHARACTER_MOVE_NONE;
    yawMode = CHARACTER_TURN_NONE;
    extension = extensionSpeed = 0.0f;
    pTargetProp = nullptr;
}

void MorayEel::SetupCollisionSphere() {
    QECollisionManager* manager = gQE.GetCollisionManager();
    MorayEelDescriptor* d = GetDescriptor();
    if (!manager || !pModel) {
        return;
    }
    const int hole = pModel->GetSubObjectIndex("C_Collide");
    if (hole >= 0) {
        // The model's own collision part is added as static, while the body is covered by moving
        // spheres.
        manager->AddModel(pModel, hole, QECOLLISION_MODE_STATIC, &collisionInfo, 0);
    }
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < MorayEelDescriptor::NUM_NODES; i++) {
        if (d->spherePoints[i] >= 0) {
            // The manager gets the address of the centre, which EnemyPreUpdate refreshes each
            // frame.
            manager->AddSphere(&sphereCentres[i], pModel->GetRefPointRadius(d->spherePoints[i]), 0.0f, one,
                               QECOLLISION_MODE_DYNAMIC, &collisionInfo, 0);
        }
    }
}

void MorayEel::Message(QEMessage* message) {
    switch (message->id) {
    case kExplosion:
    case kMechPunch:
    case MSG_TARGET_REQUEST_RANG:
    case MSG_LOOK_REQUEST:
    case MSG_BOOMERANG:
    case MSG_HIT_BY_PROJECTILE:
        // These messages end here, so the eel shows none of the base's reactions to them. Any
        // other message is passed on.
        return;
    default:
        Enemy::Message(message);
    }
}

// ---------------------------------------------------------------- frame

void MorayEel::TransferBend(float s) {
    MorayEelDescriptor* d = GetDescriptor();
    if (s <= 0.0f) {
        // Kept as the game has it: the head's bend is scaled by s / 200, which
        // clears it at rest and flips its sign each frame of the retraction
        // (a visible jitter; 1 + s / 200 was likely meant).
        lookAt[0].yaw *= s / kHeadFlipScale;
        lookAt[0].pitch *= s / kHeadFlipScale;
    }
    for (int i = 0; i < MorayEelDescriptor::NUM_SEGMENTS; i++) {
        // Two nodes at one rest origin make a segment of no length: nothing
        // travels over it (it would divide by 0).
        if (!(d->segmentLengths[i] > 0.0f)) {
            continue;
        }
        // The share of the segment covered this frame. Sliding out 25 over a length of 100 gives
        // 0.25: a yaw of 0.4 in the upper link hands 0.1 to the lower one and keeps 0.3. Sliding
        // back gives -0.25, and the same sums move 0.1 from the lower link to the upper.
        const float k = s / d->segmentLengths[i];
        NodeLookAtIK& a = lookAt[i];
        NodeLookAtIK& b = lookAt[i + 1];
        // Coming out the bend runs down the body; going back, toward the head.
        const NodeLookAtIK& from = s > 0.0f ? a : b;
        // Both amounts are taken before either link changes, because the source is a reference to
        // one of the two.
        const float yaw = k * from.yaw;
        const float pitch = k * from.pitch;
        a.yaw -= yaw;
        b.yaw += yaw;
        a.pitch -= pitch;
        b.pitch += pitch;
    }
}

void MorayEel::OffsetRoot() {
    MorayEelDescriptor* d = GetDescriptor();
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    const int root = d->nodes[MorayEelDescriptor::ROOT];
    if (!animation || root < 0 || !animation->pCustomMatrices) {
        return;
    }
    Animation::FrameInstance* frame = animation->GetFrameInstance(root);
    Matrix m;
    if (frame && (frame->flags & Animation::FRAME_CUSTOM)) {
        // Keeps what is already in the root's matrix, such as a turn, and adds only the slide to
        // it.
        m = animation->pCustomMatrices[root];
    } else {
        m.SetIdentity();
    }
    QEVector3 t = *m.Translation3();
    // With a range of 3000 the root is pushed back 3000 along z at extension 0, 1500 at 0.5 and
    // not at all at 1.
    t.z += d->extensionRange * (1.0f - extension);
    m.SetTranslation(t);
    animation->SetNodeMatrix(root, &m, false);
}

void MorayEel::EnemyPreUpdate() {
    Enemy::EnemyPreUpdate();
    MorayEelDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    extension += extensionSpeed * dt;
    // The same step in units of length: a range of 3000 at speed 0.5 over 0.02 s is 30. It must
    // use the speed that just moved the extension, or bend and body drift apart.
    TransferBend(d->extensionRange * extensionSpeed * dt);
    QEVector3 aim;
    QEVector3* target = nullptr;
    if (pTargetProp && pTargetProp->pLocalToWorld) {
        // The aim is raised above the target's origin by the bite range, 100 by default.
        aim = pTargetProp->GetPos() + QEVector(0.0f, d->biteRange, 0.0f);
        target = &aim;
    }
    // Head first, since each link has the one before it as parent. Only the head is given the
    // target.
    for (int i = 0; i < MorayEelDescriptor::NUM_NODES; i++) {
        if (lookAt[i].pModel) {
            lookAt[i].Update(i == 0 ? target : nullptr);
        }
    }
    // Comes after the links, because it adds to the root's matrix, and before the sphere centres
    // are read, so that they include the slide.
    OffsetRoot();
    for (int i = 0; i < MorayEelDescriptor::NUM_NODES; i++) {
        if (pModel && d->spherePoints[i] >= 0) {
            sphereCentres[i] = pModel->GetRefPointWorldPosition(d->spherePoints[i]);
        }
    }
}

// ---------------------------------------------------------------- states

void MorayEel::IdleEnter() {
    pTargetProp = nullptr;
    for (NodeLookAtIK& l : lookAt) {
        l.bEnabled = false;
    }
}

// No range or sight test: the attack requests that make the target valid
// decide.
void MorayEel::IdleUpdate() {
    if (noticeCooldown == 0.0f && attackRequest.bActive) {
        SetState(STATE_ATTACK, true);
    }
}

void MorayEel::AttackEnter() {
    // The target is taken once and kept until idle, even if another request arrives during the
    // attack.
    pTargetProp = attack.pAttackTarget;
    bLunging = true;
    lookAt[0].bEnabled = true;
    PlaySound(LUNGE_SOUND);
    bRetractSoundPlayed = false;
}

void MorayEel::HurtInReach() {
    MorayEelDescriptor* d = GetDescriptor();
    const QEVector3 jaw = GetMeleePos();
    const QEVector3 at = pTargetProp->GetPos();
    // A target of radius 50 and a hit range of 100 give a reach of 150, compared as squares
    // (22500) so that a miss needs no root.
    const float reach = attackRequest.targetRadius + d->meleeHitRange;
    if (DistSq(jaw, at) >= reach * reach) {
        return;
    }
    QEVector3 away = at - jaw;
    const float length = std::sqrt(away.MagSquared());
    // With jaw and target at the same point there is no direction, so the hit carries no push
    // instead of dividing by 0.
    away = length > 0.0f ? away * (1.0f / length) : QEVector(0.0f, 0.0f, 0.0f);
    const bool bMech = gb.pHeroInterface && gb.pHeroInterface->GetHeroType() == 1;
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, away * d->heroKnockBackSpeed, true, HurtMessage::RUMBLE_STRONG,
              bMech ? (float)kMechDamage : 1.0f, false, true);
    pTargetProp->Message(&hurt);
}

void MorayEel::AttackUpdate() {
    MorayEelDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    if (!pTargetProp || !pTargetProp->pLocalToWorld) {
        bLunging = false; // the target went: slide home
    }
    if (bLunging) {
        extensionSpeed = std::fmin(kLungeTop, extensionSpeed + kLungeRamp * dt);
        // A lunge that met nothing. The speed is still 0.5 and needs 0.2 s to fall to 0, so the
        // eel coasts on and turns near 0.95.
        if (extension >= kLungeEnd) {
            noticeCooldown = kSnapCooldown;
            lookAt[0].bEnabled = false;
            bLunging = false;
        }
        const float snap = attackRequest.targetRadius + d->biteRange;
        // Tests the flag again, as the block above may just have ended the lunge. While it is set
        // the target is known to be valid.
        if (bLunging && DistSq(GetMeleePos(), pTargetProp->GetPos()) <= snap * snap) {
            noticeCooldown = kSnapCooldown;
            if (d->pBiteAnim) {
                SetAnim(d->pBiteAnim, kTween, 1.0f, true);
            }
            bLunging = false;
        }
    } else {
        if (pTargetProp && pTargetProp->pLocalToWorld) {
            // Runs in each frame of the way back, after a miss as well as after a snap, so the
            // damage comes from here and not from the bite clip.
            HurtInReach();
        }
        if (extension > kHomeZone) {
            extensionSpeed = std::fmax(kRetractTop, extensionSpeed - kLungeRamp * dt);
        } else {
            // Coming in at -0.5 this brakes to -0.1 in 0.16 s. The minimum keeps the speed from
            // rising above -0.1, so the eel can't stop short of home.
            extensionSpeed = std::fmin(kHomeSpeed, extensionSpeed + kLungeRamp * dt);
            if (!bRetractSoundPlayed) {
                bRetractSoundPlayed = true;
                PlaySound(RETRACT_SOUND);
            }
        }
        if (extension <= 0.0f) {
            // Removes the small overshoot below 0 and leaves the eel at rest, since AttackEnter
            // doesn't reset the speed for the next lunge.
            extension = extensionSpeed = 0.0f;
            SetState(STATE_IDLE, true);
            return;
        }
    }
    for (int i = 1; i < MorayEelDescriptor::NUM_NODES; i++) {
        // A link joins once its share is out: at extension 0.5 links 1 to 3 are on (3/7 is 0.43)
        // and link 4 (0.57) is not. The loop skips the head, which the lunge switches itself.
        lookAt[i].bEnabled = extension > (float)i / 7.0f;
    }
}

// Its own death start: no health drop and no death broadcast; it ends
// without the enemy's death update, so no "OnDeath" (warned about at load).
void MorayEel::DeathEnter() {
    // Switched off at once, as the body stays for another 3 s before DeathUpdate removes it.
    DisableCollision();
    CameraNextTarget();
    if (bSpawnsOpals) {
        SpawnOpals(GetPos(), GetDescriptor()->numOpals);
    }
    if (gHudServices.OpalHudEnemyKilled) {
        gHudServices.OpalHudEnemyKilled();
    }
}

void MorayEel::DeathUpdate() {
    // Death is timed and waits for no clip, so it also ends for a model without animations.
    if (stateTime < kDeathTime) {
        return;
    }
    SpawnGhost();
    RespawnOrDeactivate();
}

QEPropDescriptor* MorayEel_CreateDescriptor() {
    return ExDescriptorCreatorHelper<MorayEel, MorayEelDescriptor>::Create();
}
// Needs a descriptor from MorayEel_CreateDescriptor: the eel's methods use it as that type.
QEProp* MorayEel_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<MorayEel, MorayEelDescriptor>::Create(descriptor);
}
