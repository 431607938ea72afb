// What the enemy knows of the world and does to it: its waypoint path, its
// region, its sight, the attack manager's offers, who may attack, and the
// blow against the hero.
#include <cmath>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/enemies/base/Enemy.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Gives the enemy its walking point, its region and sight tests, and the record of the target it
// acts on. HandleAttackRequest copies an accepted offer into attackRequest, and the aim and
// contact tests read that record. IsThisVisible keeps its latest answer in bSeen and may hand it
// back in place of a new ray. Descriptor ranges that are compared with distSq hold squared
// distances.
const float kHalfPi = 1.5707964f;
const float kHeroHitSoundGap = 0.2f;
const int kRegionPathList = 1;
const int kSightIgnoreWhileAttacking = 2;
const int kMaxMeleeContacts = 5;

} // namespace

// ---------------------------------------------------------------- waypoints

void Enemy::UpdateSplinePos(float* speed) {
    const int nodes = waypointPath.spline.numNodes;
    if (nodes == 0) {
        splinePoint = movement.startPosition.ToVector3();
        return;
    }
    if (nodes == 1) {
        pathParameter = 0.0f;
        splinePoint = waypointPath.spline.nodes[0].position;
        return;
    }
    // pathParameter is a fraction of the path, so speed is scaled by invPathLength: speed 100,
    // invPathLength 0.001 and a 0.05 second frame give a step of 0.005.
    const float step = (speed ? *speed : moveSpeed) * invPathLength * gUpdateTimeDelta;
    if (waypointPath.bLooped) {
        pathParameter += bReversing ? -step : step;
        // Subtracting the floor wraps both ways round the loop: 1.02 becomes 0.02 and -0.02
        // becomes 0.98.
        pathParameter -= std::floor(pathParameter);
    } else if (!bReversing) {
        pathParameter += step;
        // On an open path the overshoot is dropped at the end and the walk turns round, so the
        // parameter stays within 0 to 1.
        if (pathParameter >= 1.0f) {
            pathParameter = 1.0f;
            bReversing = true;
        }
    } else {
        pathParameter -= step;
        if (pathParameter <= 0.0f) {
            pathParameter = 0.0f;
            bReversing = false;
        }
    }
    splinePoint = waypointPath.GetPosition(pathParameter);
}

// ---------------------------------------------------------------- region

void Enemy::SetupEnemyRegion(const QEVector3& position) {
    bRegionEnabled = true;
    pRegionPath = nullptr;
    if (!GetDescriptor()->bCanUseEnemyRegion) {
        bRegionEnabled = false;
        return;
    }
    PXPathSegment* path = nullptr;
    if (PXPathManager::GetPathList(kRegionPathList)) {
        path = PXPathManager::NearestPoint(kRegionPathList, position).GetCurrentSegment();
    }
    if (!path) {
        // With no path near, a positive radius keeps the region on; without one InEnemyRegion
        // accepts every point.
        bRegionEnabled = regionRadius > 0.0f;
        return;
    }
    region.Init(path);
    if (region.IsPointWithin(position)) {
        pRegionPath = path;
        // The negative radius makes InEnemyRegion skip the distance test and use the path's shape.
        regionRadius = -1.0f;
    }
}

bool Enemy::InEnemyRegion(const QEVector3& point) {
    if (!bRegionEnabled) {
        return true;
    }
    if (regionRadius > 0.0f) {
        const QEVector3 d = point - movement.startPosition.ToVector3();
        return d.MagSquared() <= regionRadius * regionRadius;
    }
    // A point inside the shape is still refused when GetIntersectCount between it and the enemy is
    // above one.
    return pRegionPath && region.IsPointWithin(point) && region.GetIntersectCount(point, GetPos()) <= 1;
}

// ---------------------------------------------------------------- sight

bool Enemy::IsThisVisible(const QEVector3& target, bool bUseViewCone, bool bTimeShared) {
    EnemyDescriptor* d = GetDescriptor();
    const QEVector3 at = GetPos();
    if (bUseViewCone) {
        const QEVector3 facing = PXMath_GetDirection(movement.rotation.y);
        const QEVector3 to = target - at;
        const float length = std::sqrt(to.MagSquared());
        const float dot = length > 0.0f ? facing.Dot(to) / length : 1.0f;
        // sin(a/2 + pi/2) equals cos(a/2), so visibleAngle is the full cone in radians: pi/2 needs
        // a dot of at least 0.707. No ray is cast here, so walls do not count.
        bSeen = dot >= std::sin(d->visibleAngle * 0.5f + kHalfPi);
        return bSeen;
    }
    // Out of its turn the enemy gets the previous answer, which can be some frames old.
    if (bTimeShared && !d->IsTimeShareTurn(timeShareSlot)) {
        return bSeen;
    }
    const u8 bProp = collisionInfo.enabled;
    const u8 bHead = headCollision.enabled;
    // The ray starts at the enemy's own centre, so its two collision shapes are switched off
    // first. The saved values are put back afterwards, since either may already have been off.
    collisionInfo.enabled = headCollision.enabled = 0;
    int ignore = d->ignoreMatID;
    {
        TempDisablePropCollision off(attackRequest.bActive ? attack.pAttackTarget : nullptr);
        if (attackRequest.bActive) {
            ignore |= kSightIgnoreWhileAttacking;
        }
        QECollisionResult hit;
        hit.Init();
        bSeen = !QECollision_RayCollide(GetCentre(), target, &hit, QECOLLISION_MODE_ALL, ignore);
    }
    collisionInfo.enabled = bProp;
    headCollision.enabled = bHead;
    return bSeen;
}

// ---------------------------------------------------------------- attack requests

void Enemy::HandleAttackRequest(AttackRequestMsg* request) {
    const int state = GetState();
    if (CutscenePlayingNormal() || CutsceneIsLoading() || state == STATE_NONE || state == STATE_DEATH ||
        state == STATE_RESPAWN || state == STATE_KNOCK_DOWN || respawnWait > 0.0f) {
        return;
    }
    const QEVector3 at = GetPos();
    const QEVector3 to = request->pos - at;
    const float distSq = to.MagSquared();
    // A held request gives way just to one of no lower priority that is strictly nearer: with
    // distSq 400 held, an offer at 900 is dropped and one at 100 is taken.
    if (attackRequest.bActive && (request->priority < attackRequest.priority || distSq >= attackRequest.distSq)) {
        return;
    }
    const bool bInRegion = InEnemyRegion(request->pos);
    // The old target's list entry and approach offset must go before the offset is added to the
    // new target's position below.
    if (request->pTarget != attack.pAttackTarget) {
        gAttackManager.RemoveAttackerFromAttackList(this);
        attack.approachOffset = QEVector(0.0f, 0.0f, 0.0f);
    }
    EnemyAttackRequestInfo& r = attackRequest;
    r.bActive = true;
    r.targetPos = request->pos + attack.approachOffset;
    r.targetVel = request->dir;
    r.targetRadius = request->radius;
    r.bNoHits = request->bFlag;
    r.bHero = request->flags[0];
    r.bRadizu = request->flags[1];
    r.bVehicle = request->flags[2];
    r.bWake = request->flags[3];
    r.bNoticeable = request->flags[4];
    r.matrix = request->matrix;
    r.priority = request->priority;
    r.bInRegion = bInRegion;
    r.flatDistSq = to.x * to.x + to.z * to.z;
    r.distSq = distSq;
    EnemyDescriptor* d = GetDescriptor();
    // Within alert range the manager must accept the enemy; a refusal cancels the request just
    // stored and forgets the target.
    if (distSq <= d->alertRange) {
        if (!gAttackManager.AddAttackerToAttackList(this, request->pTarget)) {
            r.bActive = false;
            attack.pAttackTarget = nullptr;
            attack.approachOffset = QEVector(0.0f, 0.0f, 0.0f);
            return;
        }
    } else {
        attack.pAttackTarget = request->pTarget;
    }
    // The lead reads the stored (squared) maxAnticipateDist: at 300 units
    // a target at 300 is led by one frame's motion, at 1,200 by sixteen.
    if (d->maxAnticipateDist != 0.0f) {
        r.targetPos = r.targetPos + r.targetVel * (gUpdateTimeDelta * (distSq / d->maxAnticipateDist));
    }
    // Four times a squared range is twice the distance: startAttackRange 10,000 stands for 100
    // units, so the enemy is counted up to 200. The counts go back to the sender in the message.
    if (distSq < 4.0f * d->startAttackRange) {
        request->numAttackers++;
        if (d->searchMask & PROP_Vorrath) {
            request->numVorrath++;
        }
    }
}

bool Enemy::IsMainAttacker() {
    if (!gb.closeCombat.mode) {
        return true;
    }
    // In this mode a missing service means that no enemy is the main attacker.
    return gHeroServices.GetRangTargetProp && gHeroServices.GetRangTargetProp() == this;
}

bool Enemy::CanAssistAttack() {
    if (!gb.closeCombat.mode) {
        return true;
    }
    if (gHeroServices.GetRangTargetProp && gHeroServices.GetRangTargetProp() == this) {
        return false;
    }
    // Each call rolls afresh, so asking twice in a frame gives two chances.
    return Tools_RollPercent(25);
}

// ---------------------------------------------------------------- blows

bool Enemy::HurtHero(float damage, bool bExtra, bool bBlockable) {
    QEProp* target = attack.pAttackTarget;
    if (!target) {
        return false;
    }
    const QEVector3 flat = Tools_GetXZVectorN(attackRequest.targetPos - GetPos());
    HurtMessage hurt;
    hurt.Init(HurtMessage::TYPE_KNOCK_BACK, this, flat * GetDescriptor()->heroKnockBackSpeed, true,
              HurtMessage::RUMBLE_STRONG, damage, false, bBlockable);
    hurt.bExtra = bExtra;
    target->Message(&hurt);
    // The target handles the message first, so a soundID written into it there is the one played.
    // The true returned means that the blow was sent, not that damage was taken.
    PlayHeroHitSound(&hurt);
    return true;
}

void Enemy::PlayHeroHitSound(HurtMessage* message) {
    // One enemy's hit sounds are at least 0.2 seconds apart: after one at 10.0 the next can start
    // at 10.2.
    if (gb.gameTime < heroHitSoundTime.endTime) {
        return;
    }
    const int id = message->soundID ? message->soundID : GetDescriptor()->sndHeroHit;
    PXSound_Play3d(id, &attackRequest.targetPos, 0, 0, 1.0f, false);
    heroHitSoundTime.endTime = gb.gameTime + kHeroHitSoundGap;
}

bool Enemy::CheckMeleeHitHero(int count, int* refPoints) {
    const EnemyAttackRequestInfo& r = attackRequest;
    if (!r.bActive || r.bNoHits) {
        return false;
    }
    const float reach = r.targetRadius + GetDescriptor()->meleeHitRange;
    if (!refPoints) {
        // Without a list, count is ignored and the current meleeRefPoint is tested once. A
        // targetRadius of 20 and a range of 50 reach 70, compared as 4,900.
        return SquareDistance(GetMeleePos(), r.targetPos) < reach * reach;
    }
    for (int i = 0; i < count; i++) {
        // GetMeleePos takes no argument, so the point is chosen through the member, which stays on
        // the last one tried.
        meleeRefPoint = refPoints[i];
        const QEVector3 from = GetMeleePos();
        // For a hero in a vehicle, touching any vehicle prop counts, and targetRadius plays no
        // part.
        if (r.bHero && r.bVehicle) {
            QECollisionResult hits[kMaxMeleeContacts];
            const int n = QECollision_SphereCollide(from, GetDescriptor()->meleeHitRange, hits, kMaxMeleeContacts,
                                                    QECOLLISION_MODE_DYNAMIC, 0);
            for (int h = 0; h < n; h++) {
                QECollisionInfo* info = hits[h].info;
                QEProp* prop = info ? info->prop : nullptr;
                if (prop && prop->pDescriptor && (prop->pDescriptor->searchMask & PROP_Vehicle)) {
                    return true;
                }
            }
        } else if (SquareDistance(from, r.targetPos) < reach * reach) {
            return true;
        }
    }
    return false;
}
