// The enemy's frame: chrono time, frozen and burnt frames, the lash spin,
// the normal frame with its environmental deaths, the parts of every frame
// (flash, sounds, head sphere, the critters' obstacle notice), and drawing.
#include <cmath>

#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/enemies/base/Enemy.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

namespace {

// Runs one frame of the enemy and then draws it. Update picks a single branch, frozen, burnt,
// spinning or normal, and runs it on time slowed by the chrono scale; UpdateAlways follows on real
// time. The normal branch looks for a target, runs the state machine and then moves. UpdateAlways
// has to come last, because it clears the attack request and bDrawn, which the state handlers
// read.
const float kHalfPi = 1.5707964f;
const float kSpinTime = 1.2f;
const u32 kFlashPropFlag = 0x80;
const int kLavaType = 1;

// The result stops at zero: 0.03 less a frame of 0.05 gives 0, not -0.02.
float RunDown(float t, float dt) { return t > dt ? t - dt : 0.0f; }

} // namespace

bool Enemy::StandsOnFloor() { return collision.HasHitFloor(); }

void Enemy::Update() {
    if (!(flags & PROPFLAG_UPDATING) || HeldByCutscene()) {
        return;
    }
    const float unscaled = gUpdateTimeDelta;
    if (chronoTime > 0.0f) {
        // The global itself is scaled, so handlers that read it slow down too: a scale of 0.25
        // turns 0.04 into 0.01. It must be restored below, or everything updated later would be
        // slowed as well.
        gUpdateTimeDelta *= chronoTimeScale;
    }
    const float dt = gUpdateTimeDelta;
    // While the crystal holds, neither the state machine nor stateTime advances, so the state
    // resumes where it stopped.
    if (pIceCrystal) {
        if (StandsOnFloor()) {
            if (bShatterOnLanding) {
                bShatterOnLanding = false;
                ShatterIceCrystal();
            }
            movement.velocity.y = 0.0f;
        }
        UpdateMovement();
    } else if (GetState() == STATE_BURNT) {
        UpdateVelocity();
        UpdateMovement();
        stateTime += dt;
        stateMachine.Update(this);
    } else if (spinTimer > 0.0f) {
        UpdateSpin(dt);
    } else {
        UpdateNormalFrame(dt);
        UpdateEnvironmentalDeath();
        EnemyPostUpdate();
    }
    gUpdateTimeDelta = unscaled;
    UpdateAlways(unscaled);
}

void Enemy::UpdateNormalFrame(float dt) {
    runningTime += dt;
    stateTime += dt;
    noticeCooldown = RunDown(noticeCooldown, dt);
    biteCooldown = RunDown(biteCooldown, dt);
    countdownTimer = RunDown(countdownTimer, dt);
    punchCooldown = RunDown(punchCooldown, dt);
    // The flag is read once, before the states run, so a rag doll started or released by a handler
    // changes the movement from the next frame on.
    const bool bRagDoll = pRagDoll && (stateFlags & CHARACTER_STATE_RAGDOLL_ACTIVE);
    if (!bRagDoll) {
        UpdateTargetInfo();
        UpdateVelocity();
    }
    // The target search must come before the state machine, whose handlers read attackRequest.
    EnemyPreUpdate();
    stateMachine.Update(this);
    if (!bRagDoll) {
        UpdateMovement();
    }
    if (collision.HasHitWall()) {
        wallFrames++;
        wallTime += dt;
    } else {
        wallFrames = 0;
        wallTime = 0.0f;
    }
    if (StandsOnFloor()) {
        floorFrames++;
        floorTime += dt;
    } else {
        floorFrames = 0;
        floorTime = 0.0f;
    }
    Character::Update();
}

void Enemy::UpdateSpin(float dt) {
    EnemyPreUpdate();
    spinTimer -= dt;
    if (spinTimer > 0.0f) {
        // The sine eases the spin out: its factor is 1 at a spinTimer of 1.2, about 0.71 at 0.6
        // and close to 0 at the end.
        movement.rotation.y += RUZEZIDIR_ROT_SPEED * std::sin(kHalfPi + kHalfPi * (kSpinTime - spinTimer) / kSpinTime) * dt;
        UpdateModel();
        if (IsDead() && !pRagDoll && StandsOnFloor() && pLocalToWorld) {
            QEVector3 at = *pLocalToWorld->Translation3();
            // Each count lowers the body by a tenth of its radius: a sinkCount of 3 and a radius
            // of 40 give 12 units.
            at.y -= (float)sinkCount / 10.0f * GetDescriptor()->collisionRadius;
            pLocalToWorld->SetTranslation(at);
        }
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
    } else {
        spinTimer = 0.0f;
        // An immortal enemy flinches at the end of the spin even with its health gone.
        if (IsDead() && !GetDescriptor()->bImmortal) {
            DieInPlace(GetDescriptor()->rangKnockBackSpd);
        } else {
            SetState(STATE_FLINCH, true);
        }
    }
    if (GetDescriptor()->bDrawShadowInUpdate) {
        UpdateDropShadow();
    }
    EnemyPostUpdate();
}

void Enemy::DieInPlace(float knockSpeed) {
    GetGameData()->IncEnemyKills(1);
    const QEVector3 back = pLocalToWorld ? *pLocalToWorld->ZAxis3() : QEVector(0.0f, 0.0f, 1.0f);
    // The source lies ten units along the negative Z axis, so the death has a direction without an
    // attacker. Source and speed are set first because DeathEnter uses them.
    knockBackSource = GetPos() - back * 10.0f;
    knockBackSpeed = knockSpeed;
    SetState(STATE_DEATH, false);
}

// The fall distance is the height lost while airborne. It is cleared on
// every landing (after the test), so that many small steps down, or two
// falls each short of the limit, do not add up to a death.
void Enemy::UpdateEnvironmentalDeath() {
    EnemyDescriptor* d = GetDescriptor();
    const float y = GetPos().y;
    const bool bOnFloor = StandsOnFloor();
    if (d->fallDeathHeight != 0.0f && !bOnFloor) {
        fallDistance += y - prevY;
        // Falling adds negative steps, so the limit is negative too: with -500, drops of 300 and
        // 250 in one fall reach -550 and set the flag. Zero switches the test off.
        if (fallDistance < d->fallDeathHeight) {
            bFellTooFar = true;
        }
    }
    prevY = y;
    const int state = GetState();
    const bool bCanDie = !d->bImmortal && state != STATE_NONE && state != STATE_DEATH && state != STATE_WAIT &&
                         state != STATE_SLEEP;
    if (bCanDie) {
        const bool bLava = d->bDieInLava && InLavaVolume();
        // A fall kills on landing, not in the air, while lava and deep water kill at once.
        if (bLava || (bFellTooFar && bOnFloor) || DeepEnoughToDie()) {
            if (bLava) {
                QEVector3 at = GetPos();
                PXSound_Play3d(LAVA_DEATH_SOUND, &at, 0, 0, 1.0f, false);
            }
            DieInPlace(0.0f);
        }
    }
    if (bOnFloor) {
        fallDistance = 0.0f;
    }
}

void Enemy::UpdateAlways(float unscaledDt) {
    PlatformUpdate();
    if (flashTimer > 0.0f) {
        flashTimer -= unscaledDt;
        if (flashTimer > 0.0f) {
            bFlicker = QERand_Int(0, 2) != 0;
        } else {
            flashTimer = 0.0f;
            flags &= ~kFlashPropFlag;
            bFlicker = false;
        }
    }
    if (chronoTime > 0.0f) {
        // The effect is counted in real time: two seconds at a scale of 0.25 last two seconds, not
        // eight.
        chronoTime -= unscaledDt;
        if (chronoTime <= 0.0f) {
            chronoTime = 0.0f;
            ActivateChronoParticle(false);
        }
    }
    UpdateSounds();
    UpdateHeadCollisionSphere();
    const int state = GetState();
    if (state != STATE_DEATH && state != STATE_NONE && gCritterServices.CritterSystemSendMessage) {
        CSObstacleMSG obstacle;
        obstacle.pObstacle = this;
        obstacle.bPresent = true;
        BoundingVolume* box = pModel ? pModel->GetBoundingVolume(-1) : nullptr;
        gCritterServices.CritterSystemSendMessage(&obstacle, GetPos(), box ? box->min.w : 0.0f);
    }
    // The offer must be renewed every frame. targetPos is left as it was, so movement aimed at it
    // keeps the last known place.
    attackRequest.bActive = false;
    attackRequest.bInRegion = false;
    bDrawn = false;
}

void Enemy::EnemyPreUpdate() {
    const int state = GetState();
    if (state == STATE_DEATH || state == STATE_RESPAWN || state == STATE_NONE) {
        return;
    }
    gAttackManager.GetNearestAttackTarget(this, GetPos(), 0);
}

void Enemy::EnemyPostUpdate() {
    if (bodyPoint.nodeIndex >= 0 && pModel) {
        bodyPoint.position = pModel->GetRefPointWorldPosition(bodyPoint.nodeIndex);
    }
}

void Enemy::UpdateSounds() {
    QEVector3 at = GetPos();
    // The condition is passed every frame, so the sound object also learns when the spin ends or
    // leaves the floor.
    spinSound.Update(GetDescriptor()->sndRuzezidirSpin, true, spinTimer > 0.0f && StandsOnFloor(), this, &at, 0, -1);
}

bool Enemy::InLavaVolume() {
    int types = 0;
    float surface = 0.0f;
    // types is filled by the call on its left, and testing one bit lets a volume of several types
    // count as lava.
    return PXWaterVolume::IsWithin(GetPos(), &surface, &types) && (types & kLavaType);
}

bool Enemy::DeepEnoughToDie() {
    EnemyDescriptor* d = GetDescriptor();
    if (!d->bDieInWater) {
        return false;
    }
    float surface = 0.0f;
    const QEVector3 at = GetPos();
    // Depth is measured from the surface down to the enemy's position: a collisionOffsetY of 30
    // needs more than 60.
    return PXWaterVolume::IsWithin(at, &surface, nullptr) && surface - at.y > 2.0f * d->collisionOffsetY;
}

// ---------------------------------------------------------------- drawing

void Enemy::Draw() {
    const float dt = gUpdateTimeDelta;
    healthBarTime = RunDown(healthBarTime, dt);
    if (!(flags & PROPFLAG_VISIBLE) || HeldByCutscene()) {
        return;
    }
    // This is set before the respawn test, so a hidden enemy waiting to return still reports that
    // its place is in view.
    bDrawn = true;
    if (respawnWait > 0.0f) {
        return;
    }
    EnemyDescriptor* d = GetDescriptor();
    if (healthBarTime > 0.0f) {
        gb.closeCombat.DrawHealthHud(GetPos() + QEVector(0.0f, d->healthHudYOffset, 0.0f), health < 0 ? 0 : health,
                                     d->maxHealth, d->healthHudWidth, d->healthHudHeight);
    }
    if (pModel) {
        if (GetState() == STATE_BURNT) {
            pModel->colour[0] = pModel->colour[1] = pModel->colour[2] = 0.0f;
        } else if (!(d->pxFlags & PXPROP_USE_GROUND_COLOR)) {
            for (int i = 0; i < 3; i++) {
                // Colour returns at one unit a second, so a blackened model takes a second to
                // recover.
                pModel->colour[i] = pModel->colour[i] + dt > 1.0f ? 1.0f : pModel->colour[i] + dt;
            }
        }
    }
    // The override is global, so it is put back at the end, or the flash would spread to whatever
    // is drawn next.
    Material* saved = gRenderState.pOverrideMaterial;
    if (bFlicker && d->pFlashMaterial) {
        gRenderState.pOverrideMaterial = d->pFlashMaterial;
    }
    const bool bSink = GetState() == STATE_DEATH && sinkCount > 0 && pLocalToWorld;
    const QEVector3 at = bSink ? *pLocalToWorld->Translation3() : QEVector(0.0f, 0.0f, 0.0f);
    if (bSink) {
        pLocalToWorld->SetTranslation(at - QEVector(0.0f, (float)sinkCount / 10.0f * d->collisionRadius, 0.0f));
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
    }
    Character::Draw();
    if (bSink) {
        // The sinking is for drawing alone; putting the height back keeps it from adding up frame
        // after frame.
        pLocalToWorld->SetTranslation(at);
        if (pModel) {
            pModel->SetLocalToWorldDirty();
        }
    }
    gRenderState.pOverrideMaterial = saved;
}
