/*
 * Moves a mine, reacts to what it touches and turns its end into a blast. The descriptor's bStatic
 * splits the behaviour: a static mine is fired with no velocity at Reset and only bobs, while a
 * free one gets gravity, a steady drift and a headway check in UpdateMovement. Event_FireEnter
 * sets the point and timer that the check measures from. Collisions with walls, roofs and the hero
 * first deliver their own hit and then meet in Explode, which hides the mine, spawns the effect
 * and broadcasts to nearby props.
 */
#include "game/enemies/plasma/CloudMine.h"

#include <cmath>

#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "game/actors/HurtMessage.h"
#include "game/enemies/plasma/PlasmaBlast.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"
#include "game/props/base/PropMessages.h"

const float CloudMine::kDriftSpeed = 200.0f;
const float CloudMine::kHeadwayTime = 0.5f;
// A level drift at 200 units a second covers 100 units in half a second, and 100 squared is this
// limit. The check waits for slightly more than that time, so an unhindered mine passes it.
const float CloudMine::kMinHeadwaySq = 10000.0f;
const float CloudMine::kBobRate = 3.0f * 3.14159265f / 2.0f;
const float CloudMine::kBobAmplitude = 120.0f;
const float CloudMine::kDustSpeed = 100.0f;
const float CloudMine::kBlastRadius = 500.0f;

void CloudMineDescriptor::Init() {
    ProjectileDescriptor::Init();
    bStatic = false;
    pAnimIdle = pAnimSpike = nullptr;
}

bool CloudMineDescriptor::LoadLine(QEIniLine* line) {
    return line->LoadBool("bStatic", &bStatic) || ProjectileDescriptor::LoadLine(line);
}

// Runs once the ini lines are read, so these values replace whatever LoadLine stored; bStatic is
// the one key read here, to choose the life time. The knock-back speed and the sounds are not set
// here.
void CloudMineDescriptor::LoadDone() {
    maxLifeTime = bStatic ? 99999.9f : 30.0f;
    collideRadius = 200.0f;
    speedXZ = 0.0f;
    gravity = -980.0f;
    // Needs collideRadius set first: with 200 the factor is 1 and the spin is 0.7, and a larger
    // radius would turn more slowly.
    spinSpeed = 0.7f * (200.0f / collideRadius);
    rotateTypeYaw = 2;
    rotateTypePitch = 1;
    bCheckHero = true;
    bCheckWater = bEnableDropShadow = bEnableBounce = bEnableBounceParticles = false;
    bEnableLookTarget = true;
    bounceReductionFactor = bounceParticleScale = 0.0f;
    numberOfBounceParticles = 0;
    enableCollisionDelay = 0.0f;
    bSpawnExplosionOnHit = false;
    explosionScale = 1.0f;
    bUseQuickCollision = true;
    bSpawnTrail = bAlphaFadeOut = false;
    alphaFadeOutTime = 0.0f;
    bScaleFadeIn = true;
    scaleFadeInStart = 0.05f;
    scaleFadeInTarget = 0.9f;
    scaleFadeInTime = 1.2f;
    ProjectileDescriptor::LoadDone();
    pAnimIdle = pAnimScript ? pAnimScript->GetAnim("idle") : nullptr;
    pAnimSpike = pAnimScript ? pAnimScript->GetAnim("spike") : nullptr;
}

void CloudMine::Init() {
    Projectile::Init();
    headwayTimer = bobPhase = 0.0f;
    homePosition = lastPosition = QEVector(0.0f, 0.0f, 0.0f);
}

bool CloudMine::LoadLine(QEIniLine* line) {
    // The line goes on to GameProp even when it was "pos", and the projectile's own LoadLine is
    // passed over.
    line->LoadVector3("pos", &homePosition);
    return GameProp::LoadLine(line);
}

void CloudMine::LoadDone() {
    Projectile::SetPos(homePosition);
    Projectile::LoadDone();
}

void CloudMine::Reset() {
    Projectile::Reset();
    if (GetDescriptor()->bStatic) {
        Projectile::StartFire(homePosition, QEVector(0.0f, 0.0f, 0.0f), true, true);
    }
}

void CloudMine::Message(QEMessage* message) {
    if (message && message->id == MSG_HIT_BY_PROJECTILE) {
        Explode();
    }
    Projectile::Message(message);
}

void CloudMine::Event_IdleEnter() {
    if (animScript && GetDescriptor()->pAnimIdle) {
        animScript->SetAnim(GetDescriptor()->pAnimIdle, 1.0f, 0.2f, QEAnimScript::RESTART);
    }
}

void CloudMine::Event_FireEnter() {
    if (animScript && GetDescriptor()->pAnimSpike) {
        animScript->SetAnim(GetDescriptor()->pAnimSpike, 1.0f, 0.2f, QEAnimScript::RESTART);
    }
    ActivateAmbientSound(true);
    headwayTimer = 0.0f;
    // A mine can be fired again after a reset, so the headway must be measured from the new firing
    // point and not from where the last flight ended.
    lastPosition = position;
}

void CloudMine::UpdateMovement() {
    const float dt = gUpdateTimeDelta;
    if (GetDescriptor()->bStatic) {
        bobPhase += kBobRate * dt;
        // The sine drives a speed, not a position. From phase 0 its sum swings between 0 and 2 *
        // 120 / 4.71, about 51 units above the start, once every 1.33 s.
        QEVector3 bob = QEVector(0.0f, kBobAmplitude * std::sin(bobPhase) * dt, 0.0f);
        UpdatePos(&bob);
        return;
    }
    velocity.y += GetDescriptor()->gravity * dt;
    headwayTimer += dt;
    if (headwayTimer > kHeadwayTime) {
        if ((position - lastPosition).Dot() < kMinHeadwaySq) {
            Explode();
            // Explode has already hidden the mine, so the rest of the movement is skipped.
            return;
        }
        headwayTimer = 0.0f;
        lastPosition = position;
    }
    // A velocity shorter than a frame's drift has its horizontal part
    // divided by the frame time (kept as written: it spares normalising a
    // zero vector).
    const float length = velocity.Magnitude();
    if (length < kDriftSpeed * dt) {
        velocity.x /= dt;
        velocity.z /= dt;
    } else {
        // A level velocity of (30, 0, 40) has length 50 and becomes (120, 0, 160), which is 200
        // long with the same heading. The vertical part is left to gravity and the bounce.
        velocity.x = kDriftSpeed * velocity.x / length;
        velocity.z = kDriftSpeed * velocity.z / length;
    }
    QEVector3 move = velocity * dt;
    UpdatePos(&move);
}

void CloudMine::Event_CollideWithFloor(QECollisionResult*) {
    velocity.y *= -0.5f;
    // The speed is tested after the halving, so dust needs an impact faster than 200: landing at
    // -300 leaves 150 and raises it, landing at -180 leaves 90 and does not.
    if (std::fabs(velocity.y) > kDustSpeed && gb.pFootParticles && gPropEffectServices.EmitGroundParticles) {
        const QEVector3 at = position - QEVector(0.0f, GetDescriptor()->collideRadius, 0.0f);
        gPropEffectServices.EmitGroundParticles(gb.pFootParticles, 1, 3.3f, at, QEVector(0.0f, 1.0f, 0.0f),
                                                QEVector4{1.0f, 1.0f, 1.0f, 1.0f}, GetFloorMatID());
    }
    CloudMineDescriptor* d = GetDescriptor();
    // Switches only away from idle, so later bounces do not restart a spike animation that is
    // already playing.
    if (animScript && d->pAnimIdle && animScript->GetCurrentAnim() == d->pAnimIdle && d->pAnimSpike) {
        animScript->SetAnim(d->pAnimSpike, 0.5f, 0.2f, QEAnimScript::RESTART);
    }
}

void CloudMine::Event_CollideWithWall(QECollisionResult*) {
    DamageProp();
    Explode();
}

void CloudMine::Event_CollideWithRoof(QECollisionResult* result) { Event_CollideWithWall(result); }

void CloudMine::Event_CollideWithHero() {
    DamageHero();
    Explode();
}

void CloudMine::Event_EndOfLife() {
    // A static mine stays in place even if its very long life time runs out.
    if (!GetDescriptor()->bStatic) {
        Explode();
    }
}

void CloudMine::DamageProp() {
    QECollisionResult* contact = Projectile_NewestContact(this);
    // The contact may be missing or belong to plain geometry without a prop; then there is nobody
    // to hit and only the explosion follows.
    if (QEProp* prop = contact ? contact->GetProp() : nullptr) {
        Projectile_SendHit(this, prop, contact);
    }
}

void CloudMine::DamageHero() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    // An invincible hero takes no hit, yet Event_CollideWithHero still blows the mine up.
    if (!hero || hero->IsInvincible()) {
        return;
    }
    CloudMineDescriptor* d = GetDescriptor();
    QEVector3 knock = hero->GetPos() - position;
    knock.y = 0.0f;
    knock = Normalise(knock) * d->knockBackVelocity;
    const bool bPowered = gHeroServices.HasPowerRadizu && gHeroServices.HasPowerRadizu();
    HurtMessage hurt;
    // The knock is horizontal with the length of knockBackVelocity, so its square exceeds 100, and
    // type 2 is chosen, when that speed is above 10. The factor is 3 instead of 1 while the hero
    // has the power; an unset service counts as not having it.
    hurt.Init(knock.Dot() > 100.0f ? 2 : 1, this, knock, true, HurtMessage::RUMBLE_STRONG, bPowered ? 3.0f : 1.0f,
              false, true);
    hero->Message(&hurt);
    if (d->sndHitHero != PXSOUND_NO_SOUND) {
        PXSound_Play3d(d->sndHitHero, &position);
    }
}

void CloudMine::Explode() {
    StartHide();
    CloudMineDescriptor* d = GetDescriptor();
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit init;
        init.Init(position, this, d->sndExplode, true);
        init.scale = d->explosionScale;
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
    }
    // Sent even when no explosion effect could be spawned. The same message goes to the enemy list
    // and the prop list, both limited to 500 units around the mine.
    ExplodeMsg msg;
    msg.pSource = this;
    msg.bHurtEnemies = 1;
    gb.enemyList.SendMessage(&msg, PROP_ExplodeMsg, position, kBlastRadius);
    gb.propList.SendMessage(&msg, PROP_ExplodeMsg, position, kBlastRadius);
    ActivateAmbientSound(false);
}
