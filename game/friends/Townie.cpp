/*
 * Moves townspeople along town paths and lets them look at, stop for and greet whoever is near.
 * PreUpdate surveys the hero and the other townies and sets bBlocked and the look target; Update
 * picks the full friend update or CheapUpdate, and the idle and walk states act on bBlocked. Draw
 * raises bDrawn and Update lowers it again, so the flag tells whether the townie was drawn since
 * the last Update. Resolve must find a path before a townie can walk; without one it stays idle.
 */
#include "game/friends/Townie.h"

#include <cmath>
#include <cstdio>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/friends/FriendServices.h"
#include "game/friends/IdleFriend.h"

Townie* Townie::pTownieList = nullptr;

namespace {

typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();
CharacterFn C(void (Townie::*fn)()) { return static_cast<CharacterFn>(fn); }

const Row kStates[] = {
    {nullptr, nullptr, nullptr},
    {C(&Townie::IdleEnter), nullptr, C(&Townie::IdleUpdate)},
    {C(&Townie::WalkEnter), nullptr, C(&Townie::WalkUpdate)},
};

QEAnim* Find(QEAnimScript* script, const char* name) { return script && name ? script->GetAnim(name) : nullptr; }

// Whether p lies on the facing side of the plane through pos with the
// matrix Z axis as normal.
bool Facing(const Matrix* m, const QEVector3& pos, const QEVector3& p) {
    // The negative Z side is the front, so a point ahead gives a negative dot product; a point
    // exactly on the plane counts as ahead too. World Z stands in when there is no matrix.
    const QEVector3 z = m ? *m->ZAxis3() : QEVector(0.0f, 0.0f, 1.0f);
    return (p - pos).Dot(z) <= 0.0f;
}

} // namespace

// ------------------------------------------------------------ descriptor

void TownieDescriptor::Init() {
    FriendDescriptor::Init();
    colObjDesc.floor.threshold = 0.5f;
    colObjDesc.floor.approachLimit = 0.5f;
    colObjDesc.wall.threshold = 0.8f;
    colObjDesc.wall.approachLimit = -1.0f;
    walkAnim = nullptr;
    for (QEAnim*& a : idleAnims) {
        a = nullptr;
    }
    walkSpeed = 100.0f;
    pFlinchName = nullptr;
    flinchAnim = nullptr;
    rangHitPhrase.Init("rangHitPhrase");
    bUseLookAtNodes = true;
    headNode = -1;
}

bool TownieDescriptor::LoadLine(QEIniLine* line) {
    if (FriendDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("walkSpeed")) {
        line->AsFloat(0, &walkSpeed);
        return true;
    }
    if (line->IsField("animFlinch")) {
        line->AsString(0, &pFlinchName);
        return true;
    }
    if (line->IsField("bUseLookAtNodes")) {
        line->AsBool(0, &bUseLookAtNodes);
        return true;
    }
    return rangHitPhrase.LoadLine(line);
}

void TownieDescriptor::LoadDone() {
    FriendDescriptor::LoadDone();
    walkAnim = Find(pAnimScript, "walk");
    for (int i = 0; i < IDLES; i++) {
        char name[8];
        // Gives Idle01, Idle02 and Idle03: six characters and the terminator, which fit the buffer
        // of 8.
        snprintf(name, sizeof(name), "Idle%.2d", i + 1);
        idleAnims[i] = Find(pAnimScript, name);
    }
    flinchAnim = Find(pAnimScript, pFlinchName);
    headNode = -1;
    if (pAnimation && pModel && pModel->GetName()) {
        char name[32];
        // A model named abcdef looks for the node z_abcd_head. CreateGeometry needs this index, so
        // LoadDone must have run before it.
        snprintf(name, sizeof(name), "z_%.4s_head", pModel->GetName());
        headNode = pAnimation->GetNodeIndex(name);
    }
}

void TownieDescriptor::Deinit() {
    rangHitPhrase.Deinit();
    FriendDescriptor::Deinit();
}

// ------------------------------------------------------------ lifecycle

void Townie::Init() {
    Friend::Init();
    stateMachine.Init(kStates, this, nullptr);
    greetingCutscene = 0;
    pLastGreeted = nullptr;
    timeSinceGreeting = 0.0f;
    pathIter.Init();
    pathIter.pSegment = nullptr;
    bHasPath = false;
    walkTarget = stallPos = lookTarget = QEVector(0.0f, 0.0f, 0.0f);
    pLookAt = nullptr;
    bBlocked = bDrawn = false;
    cheapUpdates = 0;
    // Pushed at the head of the list. Init must be paired with Deinit: a second Init in between
    // would close the list into a ring, and the loop in PreUpdate would never end.
    pNextTownie = pTownieList;
    pTownieList = this;
}

void Townie::CreateGeometry() {
    Friend::CreateGeometry();
    TownieDescriptor* d = GetDescriptor();
    if (d->bUseLookAtNodes && pModel && d->headNode >= 0) {
        pLookAt = new NodeLookAt;
        pLookAt->Init(pModel, d->headNode, NLSTYLE_MODEL);
        // Init leaves the switch to its owner: a townie's head always looks.
        pLookAt->bEnabled = true;
        // The yaw limits are 60 degrees to either side (pi / 3 radians).
        pLookAt->minYaw = -1.0471976f;
        pLookAt->maxYaw = 1.0471976f;
    }
}

bool Townie::LoadLine(QEIniLine* line) {
    if (Friend::LoadLine(line)) {
        return true;
    }
    if (line->IsField("greetingCutscene")) {
        line->AsInt(0, &greetingCutscene);
        return true;
    }
    return false;
}

void Townie::Deinit() {
    for (Townie** link = &pTownieList; *link; link = &(*link)->pNextTownie) {
        if (*link == this) {
            *link = pNextTownie;
            break;
        }
    }
    delete pLookAt;
    pLookAt = nullptr;
    phrase.Unload();
    stateMachine.Deinit();
    Friend::Deinit();
}

void Townie::Resolve() {
    Friend::Resolve();
    PXPathIterator nearest = PXPathManager::NearestPoint(TOWN_PATH_TYPE, GetPos());
    bHasPath = nearest.pSegment != nullptr;
    if (bHasPath) {
        pathIter = nearest;
        pathIter.Next();
        SetPathTarget();
    }
    stateMachine.SetState(this, STATE_IDLE, true);
}

void Townie::Reset() {
    Friend::Reset();
    // Of this class's methods only Reset sets up the phrase, so it must come before the first hit.
    // The path position and the last greeting are left as they are.
    phrase.Init(&GetDescriptor()->rangHitPhrase);
    stateMachine.SetState(this, STATE_IDLE, true);
}

void Townie::SetPathTarget() {
    if (!bHasPath) {
        return;
    }
    QEVector3 t = pathIter.pSegment->GetPointTangent(pathIter.index);
    if (pathIter.bReversed) {
        t = -t;
    }
    // The tangent turned a quarter in the ground plane. Tangent (0, 0, 1) gives (1, 0, 0), so with
    // a collision radius of 30 the target lies 55 units toward negative X; reversed, it lies 55
    // toward positive X, which keeps opposite walkers apart. A vertical tangent leaves side zero
    // and the target on the path itself.
    QEVector3 side = QEVector(t.z, 0.0f, -t.x);
    const float len = std::sqrt(side.MagSquared());
    if (len > 0.0f) {
        side = side * (1.0f / len);
    }
    walkTarget = pathIter.GetCurrentPos() - side * (SIDE_STEP + GetDescriptor()->collisionRadius);
    SetTargetPosPtr(&walkTarget);
}

QEVector3 Townie::GetHeadPos() {
    const int node = GetDescriptor()->headNode;
    if (pModel && node >= 0) {
        return pModel->GetNodeWorldPosition(node);
    }
    return GetPos() + QEVector(0.0f, 1.5f * GetDescriptor()->collisionRadius, 0.0f);
}

// ------------------------------------------------------------ update

void Townie::Update() {
    TownieDescriptor* d = GetDescriptor();
    const float far = 50.0f + d->maxDrawDist;
    if (distanceSq > far * far) {
        flags &= ~PROPFLAG_UPDATING;
        movement.flags &= ~1u;
    } else if (!(flags & PROPFLAG_UPDATING)) {
        // Back in range: resynchronise with where it was left.
        const QEVector3 pos = GetPos();
        TeleportPos(pos, nullptr);
        flags |= PROPFLAG_UPDATING;
        movement.flags |= 1u;
    }
    phrase.Update();
    if (flags & PROPFLAG_UPDATING) {
        // In range, a townie with a look-at gets the full update even when not drawn. Out of range
        // the cheap update still runs, so timers, states and strolling go on.
        if (pLookAt || bDrawn) {
            Friend::Update();
        } else {
            CheapUpdate();
        }
    } else {
        CheapUpdate();
    }
    bDrawn = false;
}

void Townie::Draw() {
    if (flags & PROPFLAG_VISIBLE) {
        bDrawn = true;
        Friend::Draw();
    }
}

void Townie::PreUpdate() {
    bBlocked = false;
    // Shrinks with each accepted candidate, so the survey ends with the nearest one ahead within
    // LOOK_RANGE.
    float nearestSq = LOOK_RANGE * LOOK_RANGE;
    QEProp* candidate = nullptr;
    const QEVector3 pos = GetPos();
    TownieDescriptor* d = GetDescriptor();
    bool bLook = false;
    // This branch leaves candidate null, so a townie that is not drawn and has no look-at starts
    // no greeting.
    if (!pLookAt && !bDrawn) {
        bBlocked = collision.HasHitWall();
    } else {
        BaseHeroInterface* hero = gb.pHeroInterface;
        if (hero) {
            const QEVector3 heroPos = hero->GetPos();
            const QEVector3 toHero = heroPos - pos;
            const float distSq = toHero.MagSquared();
            if (distSq < nearestSq && Facing(pLocalToWorld, pos, heroPos)) {
                nearestSq = distSq;
                lookTarget = hero->GetHeadPos();
                bLook = true;
                candidate = hero->GetProp();
                // The hero's reach is twice the sum of the radii. Radii 30 and 20 give r 100, and
                // with BLOCK_DEPTH 0.7 a hero straight ahead blocks at more than 70 and less than
                // 100 units.
                const float r = 2.0f * (d->collisionRadius + hero->GetCollideRadius());
                const QEVector3 z = pLocalToWorld ? *pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, 1.0f);
                const float depth = -toHero.Dot(z);
                bBlocked = distSq < r * r && depth > BLOCK_DEPTH * r;
            }
        }
        for (Townie* other = pTownieList; other; other = other->pNextTownie) {
            if (other == this) {
                continue;
            }
            const QEVector3 otherPos = other->GetPos();
            const QEVector3 toOther = otherPos - pos;
            const float distSq = toOther.MagSquared();
            if (distSq >= nearestSq || !Facing(pLocalToWorld, pos, otherPos)) {
                continue;
            }
            nearestSq = distSq;
            lookTarget = other->GetHeadPos();
            bLook = true;
            candidate = other;
            const float r = d->collisionRadius + other->GetDescriptor()->collisionRadius;
            const QEVector3 z = pLocalToWorld ? *pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, 1.0f);
            const float depth = -toOther.Dot(z);
            // Overwrites the hero's result: only the nearest candidate decides whether the way is
            // blocked. The reach here is the plain sum of the radii, without the factor 2.
            bBlocked = distSq < r * r && depth > BLOCK_DEPTH * r;
        }
        if (pLookAt) {
            pLookAt->Update(bLook ? &lookTarget : nullptr);
        }
    }
    // The greeting cutscene.
    timeSinceGreeting += gUpdateTimeDelta;
    BaseHeroInterface* hero = gb.pHeroInterface;
    // The hero need only be within GREET_RANGE, not be the partner, so two townies can greet each
    // other while the hero is near.
    const bool bHeroNear = hero && (hero->GetPos() - pos).MagSquared() < GREET_RANGE * GREET_RANGE;
    const bool bCutscene = gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying();
    // A new partner can be greeted at once, the same one only after GREET_REPEAT seconds.
    // pLastGreeted starts null, so the first greeting does not wait for the timer.
    if (!ScreenMaskActive() && !gb.bTriggerActed && greetingCutscene && !bCutscene && bHeroNear &&
        !PhrasePlayer::pCurrent && candidate && (candidate != pLastGreeted || timeSinceGreeting > GREET_REPEAT) &&
        (!pLookAt || pLookAt->IsLookingAtTarget(0.1f))) {
        gb.bTriggerActed = true;
        pLastGreeted = candidate;
        timeSinceGreeting = 0.0f;
        if (gFriendServices.PlayCutscene) {
            gFriendServices.PlayCutscene(greetingCutscene, this);
        }
    }
}

void Townie::CheapUpdate() {
    cheapUpdates++;
    const float dt = gUpdateTimeDelta;
    // Friend::Update is bypassed on this path, so the clocks are advanced by hand; the 5 second
    // limit in IdleUpdate depends on StateTime.
    StateTime() += dt;
    RunningTime() += dt;
    UpdateTargetInfo();
    if (GetState() == STATE_WALK && !bBlocked) {
        float* yaw = &movement.rotation.y;
        *yaw = PXMath_TurnToAngle(*yaw, targetYaw, turnRateLinear, dt);
        QEVector3 pos = movement.position.ToVector3() + PXMath_GetDirection(*yaw) * (moveSpeed * dt);
        QECollisionResult hit;
        const bool bWas = collisionInfo.enabled;
        // Switched off during the cast to keep the ray from hitting the townie itself, then put
        // back to its former value. The ray runs from 27.5 above the new position to 55 below: a
        // floor in that span sets the height, and a miss keeps the old one.
        collisionInfo.enabled = 0;
        if (QECollision_RayCollide(pos + QEVector(0.0f, 27.5f, 0.0f), pos - QEVector(0.0f, 55.0f, 0.0f), &hit,
                                   QECOLLISION_MODE_ALL, 0)) {
            pos.y = hit.pos.y;
            movement.velocity.y = 0.0f;
        }
        collisionInfo.enabled = bWas;
        movement.position = QEVector(pos, 1.0f);
        collision.Move(pos);
    }
    UpdateModel();
    collision.ResetResults();
    stateMachine.Update(this);
}

// ------------------------------------------------------------ states

void Townie::PlayRandomIdle() {
    TownieDescriptor* d = GetDescriptor();
    QEAnim* anim = d->idleAnims[QERand_Int(0, TownieDescriptor::IDLES)];
    SetAnim(anim ? anim : d->idleAnims[0], 0.2f, 1.0f, true);
}

void Townie::IdleEnter() {
    StateTime() = 0.0f;
    PlayRandomIdle();
    StopMovement();
}

void Townie::IdleUpdate() {
    // Out of range, more than 5 seconds in the state also end the idle, whether or not the
    // animation has finished.
    const bool bEnded = AnimFinished() || (!(flags & PROPFLAG_UPDATING) && StateTime() > 5.0f);
    if (!bEnded) {
        return;
    }
    // A draw of 0 stays idle with a new animation; a higher one starts the walk, given a path and
    // a free way.
    if (bHasPath && !bBlocked && QERand_Int(0, 3) > 0) {
        stateMachine.SetState(this, STATE_WALK, true);
    } else {
        PlayRandomIdle();
    }
}

void Townie::WalkEnter() {
    TownieDescriptor* d = GetDescriptor();
    StateTime() = 0.0f;
    SetPathTarget();
    SetAnim(d->walkAnim, 0.2f, 1.0f, true);
    moveMode = CHARACTER_MOVE_YAW;
    yawMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = d->turnRateLinear;
    moveSpeed = d->walkSpeed;
    stallPos = GetPos();
}

void Townie::WalkUpdate() {
    if (bBlocked) {
        stateMachine.SetState(this, STATE_IDLE, true);
        return;
    }
    const QEVector3 pos = GetPos();
    const float r = GetDescriptor()->collisionRadius;
    // Either test advances the path, so a townie that swings wide of the offset target still moves
    // on once it has passed the point. With radius 30 the second test needs a squared distance
    // below 900.
    if (bHasPath && (pathIter.IsPastPoint(pos) || (walkTarget - pos).MagSquared() < r * r)) {
        pathIter.Next();
        SetPathTarget();
    }
}

void Townie::DoHitAction() {
    TownieDescriptor* d = GetDescriptor();
    if (d->flinchAnim) {
        // Idle comes before the flinch because IdleEnter sets an animation of its own, which would
        // otherwise replace it. When the flinch ends, IdleUpdate carries on.
        stateMachine.SetState(this, STATE_IDLE, false);
        SetAnim(d->flinchAnim, 0.15f, 1.0f, true);
    }
}

void Townie::Message(QEMessage* message) {
    if (Friend_IsHeroHit(message)) {
        phrase.Play(&currentPos.ToVector3());
    }
    Friend::Message(message);
}
