// The gunship and its bullet: types, switching on, the approach, patrol and
// hover on its spline, banking, the turret with its laser and bursts, the
// damage smoke and fire, and the fall.
#include "game/enemies/small/Gunship.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/effects/particles/SpawnedParticles.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropEffects.h"

namespace {
const float kBlend = 0.2f;
const float kRadius = 120.0f;
const float kApproachSpeed = 800.0f;
const float kApproachSlowDist = 4000.0f;
const float kApproachEndSq = 360000.0f; // 600 units
const float kPatrolSpeed = 200.0f;
const float kHoverTurn = 5.0f;
const float kHalfDegree = 0.00872665f;
const float kAimRise = 40.0f;
const float kBeamLength = 3000.0f;
const float kFireRangeSq = 9000000.0f; // 3000 units
const float kBulletSpeed = 2400.0f;
const float kSmokeGap = 0.08f;
const float kFireGap = 0.06f;
const float kFallGravity = -90.0f;
const float kFallPitch = -1.48353f; // -85 degrees
const float kFallPitchRate = 0.418879f;
const float kFallSpin = 1.74533f; // 100 degrees a second
const float kPi = 3.14159265f;

const int kBite = 1;
const int kExplosion = 2;
const int kMechPunch = 4;
const int kSwallow = 5;
const int kTouch = 9;
const int kBiteTarget = 78;
const int kBoomerangHit = 141;

// The pairs of hull points that smoke, then burn, as health falls: a row
// burns while the health is below its threshold.
struct PointPair {
    int below;
    int first; // the pair's first reference point; the second follows it
};
// Sorted by falling threshold, because the count from PairsBurning is used as a prefix: the first
// that many rows are active. A new row must keep that order. At health 3 the rows for 5 and 4
// smoke, and the row for 3 does not.
const PointPair kSmokePairs[] = {
    {5, Gunship::REF_EFFECT01}, {4, Gunship::REF_EFFECT01 + 6}, {3, Gunship::REF_EFFECT01 + 2},
    {2, Gunship::REF_EFFECT10}, {1, Gunship::REF_EFFECT01 + 4},
};
const PointPair kFirePairs[] = {
    {3, Gunship::REF_EFFECT01}, {2, Gunship::REF_EFFECT01 + 6}, {1, Gunship::REF_EFFECT01 + 2},
};

// The comparison is strict, so a row starts one point below its threshold, and health at or below
// zero activates the whole table.
template <int N> int PairsBurning(const PointPair (&table)[N], int health) {
    int n = 0;
    for (const PointPair& p : table) {
        n += health < p.below ? 1 : 0;
    }
    return n;
}
} // namespace

// Position in this list is the index into refPoints, so it must follow the REF_ constants. The
// smoke and fire tables also rely on the two points of a pair being neighbours here.
const char* const Gunship::kRefPointNames[NUM_REF_POINTS] = {
    "r_V016_Laser",    "r_V014_Rudder",   "r_V014_Effect01", "r_V014_Effect02", "r_V014_Effect03", "r_V014_Effect04",
    "r_V014_Effect05", "r_V014_Effect06", "r_V014_Effect07", "r_V014_Effect08", "r_V014_Effect10", "r_V014_Effect11",
};
// The turn rates are in radians a second: 20 degrees on patrol, 60 on the approach and 8 for the
// turret. The largest bank is 35 degrees.
const float Gunship::PATROL_ROTSPEED = 0.349066f;
const float Gunship::APPROACH_ROTSPEED = kPi / 3.0f;
const float Gunship::RUDDER_ROTSPEED = 0.139626f;
const float Gunship::MAX_ROLL_ANGLE = 0.610865f;
const float Gunship::SHOT_GAP = 0.8f;
const float Gunship::BURST_GAP = 10.0f;
const float Gunship::FIRING_ARC = kPi / 3.0f;
const float Gunship::FALL_TIMEOUT = 10.0f;

// ---------------------------------------------------------------- bullet

void GunshipBulletDescriptor::LoadDone() {
    maxLifeTime = 3.0f;
    collideRadius = 16.0f;
    // No speed is set in the type because UpdateLaserAndBullets hands each shot its velocity. At
    // 2400 units a second the 3 s of life cover up to 7200 units, well past the firing range of
    // 3000.
    speedXZ = 0.0f;
    gravity = 0.0f;
    spinSpeed = 0.0f;
    rotateTypeYaw = rotateTypePitch = 0;
    bOwnedByHero = false;
    bCheckHero = true;
    bCheckWater = true;
    bEnableDropShadow = bEnableRangTarget = bEnableLookTarget = bEnableBounce = bEnableBounceParticles = false;
    enableCollisionDelay = 0.0f;
    bSpawnExplosionOnHit = true;
    explosionScale = 0.11f;
    bUseQuickCollision = false;
    // The base's step comes last, once the values above are in place.
    ProjectileDescriptor::LoadDone();
}

void GunshipBullet::Event_CollideWithWater(float surfaceHeight) {
    if (WaterSplashDescriptor* splash = (WaterSplashDescriptor*)gb.pWaterSplashDesc) {
        const QEVector3 at = GetPos();
        // The splash sits at the water's surface rather than at the bullet, which may already be
        // below it. Without a splash type the bullet just hides.
        splash->Spawn(QEVector(at.x, surfaceHeight, at.z), 0.3f, 0.7f);
    }
    StartHide();
}

// ---------------------------------------------------------------- type

void GunshipDescriptor::Init() {
    EnemyDescriptor::Init();
    hover = nullptr;
}

void GunshipDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    hover = pAnimScript ? pAnimScript->GetAnim("Hover") : nullptr;
    colObjDesc.radius = kRadius;
    collisionRadius = kRadius;
    movementDesc.gravity = 0.0f;
}

// ---------------------------------------------------------------- set-up

typedef void (Enemy::*Handler)();
#define GS(fn) static_cast<Handler>(&Gunship::fn)
// Indexed by sub-state, each row being enter, exit, update. Sub-states that start the laser need
// an exit that ends it: the patrol also stops its movement there, while the hover ends only the
// laser.
const PXStateMachine<Enemy>::State Gunship::subStates[Gunship::NUM_SUB_STATES] = {
    {GS(Patrol_ApproachEnter), GS(Patrol_StopExit), GS(Patrol_ApproachUpdate)},
    {GS(Patrol_PatrolEnter), GS(Patrol_StopLaserExit), GS(Patrol_PatrolUpdate)},
    // No transition enters the leave.
    {nullptr, GS(Patrol_StopExit), nullptr},
    {GS(Patrol_HoverEnter), GS(Patrol_LaserExit), GS(Patrol_HoverUpdate)},
};
#undef GS

// Holds only what changes during a run, so Init and Reset can share it. Node indices, the spawned
// props and bHoverOnSpline come from loading and must survive a Reset.
void Gunship::ClearRun() {
    rudderYaw = rudderPitch = 0.0f;
    burstCounter = 0;
    smokeToggle = fireToggle = 0;
    bulletTimer = smokeTimer = fireTimer = 0.0f;
    bLaserPaused = false;
}

void Gunship::Init() {
    Enemy::Init();
    for (CharacterRefPoint& p : refPoints) {
        p = CharacterRefPoint();
    }
    for (GunshipBullet*& b : bullets) {
        b = nullptr;
    }
    rudderNode = -1;
    laser = smokeSystem = fireSystem = nullptr;
    laserStart = laserEnd = QEVector(0.0f, 0.0f, 0.0f);
    bHoverOnSpline = false;
    ClearRun();
}

bool Gunship::LoadLine(QEIniLine* line) {
    // The base sees each line first, and the gunship's own key is tried only when the base has not
    // taken it.
    return Enemy::LoadLine(line) || line->LoadBool("bHoverOnSpline", &bHoverOnSpline);
}

void Gunship::LoadDone() {
    Enemy::LoadDone();
    // After the base's, which puts its own table on the machine.
    subStateMachine.Init(subStates, this, nullptr);
    for (int i = 0; i < NUM_REF_POINTS; i++) {
        int index = -1;
        // A point the model lacks is kept as -1, and UpdateRefPoints then uses the hull's position
        // for it.
        refPoints[i].nodeIndex = pModel && pModel->RefPointExists(kRefPointNames[i], &index) ? index : -1;
    }
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    rudderNode = animation ? animation->GetNodeIndex("z_V014_Rudder") : -1;
    if (rudderNode >= 0) {
        pModel->SetFlag(MODEL_FLAG_CUSTOM_MATRICES, true);
    }
    // Creation is deferred, so these pointers may still be null later, and the code that uses them
    // checks for that. The scene is given the addresses of the members themselves, which must
    // therefore stay valid until Deinit cancels the requests.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CreatePropDeferred("DemonFluffyTargettingLaser", &laser);
        for (GunshipBullet*& b : bullets) {
            scene->CreatePropDeferred("GunshipBullet", (QEProp**)&b);
        }
        scene->CreatePropDeferred("BlackSmokePS", &smokeSystem);
        scene->CreatePropDeferred("FireParticleSystem", &fireSystem);
    }
    // It does not fall while alive.
    movement.gravity = 0.0f;
    WarnOnDeathUnsent("Gunship", "when it dies");
}

void Gunship::Deinit() {
    // Cancelled before the gunship goes away, as the requests were made with the addresses of its
    // members.
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->CancelPropDeferred(&laser);
        for (GunshipBullet*& b : bullets) {
            scene->CancelPropDeferred((QEProp**)&b);
        }
        scene->CancelPropDeferred(&smokeSystem);
        scene->CancelPropDeferred(&fireSystem);
    }
    Enemy::Deinit();
    subStateMachine.Deinit();
}

void Gunship::Resolve() {
    Enemy::Resolve();
    if (laser) {
        laser->Disable();
        if (gEffectServices.LaserSetPosPtr) {
            // The beam's ends are passed by address, so UpdateLaserAndBullets moves the beam just
            // by writing laserStart and laserEnd.
            gEffectServices.LaserSetPosPtr(laser, &laserStart, &laserEnd, pModel, 0.0f);
        }
    }
    for (GunshipBullet* b : bullets) {
        if (b) {
            b->SetOwnerCollision(&collisionInfo);
        }
    }
}

void Gunship::Reset() {
    Enemy::Reset();
    ClearRun();
    if (laser && gEnemyServices.LaserReset) {
        gEnemyServices.LaserReset(laser);
    }
    // Both ends meet at the hull, which gives the beam no length until the turret is first
    // updated.
    laserStart = laserEnd = GetPos();
    // A reset gunship is left switched off; Message brings it back when the function-on message
    // arrives.
    Deactivate();
}

GunshipBullet* Gunship::GetAvailableBullet() {
    for (GunshipBullet* b : bullets) {
        // Any state other than firing counts as free. Null means that all the bullets are in
        // flight or were not created.
        if (b && b->state != PROJECTILE_FIRE) {
            return b;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- messages

void Gunship::Message(QEMessage* message) {
    // While switched off it acts only on the function-on message, which starts the patrol;
    // PatrolEnter then picks the approach or the hover. Every message, that one included, still
    // goes on to the base, so the damage rules below apply only to a running gunship.
    if (!(flags & PROPFLAG_UPDATING)) {
        if (message->id == PROPFLAG_MSG_FUNCTION_ON) {
            Activate();
            SetState(STATE_PATROL, true);
        }
        Enemy::Message(message);
        return;
    }
    switch (message->id) {
    case kBite:
    case kMechPunch:
    case kSwallow:
    case kTouch:
    case kBiteTarget:
    case kBoomerangHit:
        // Dropped without reaching the base, so none of these has an effect on a running gunship.
        return;
    case kExplosion:
        // No kill count and no knock-back: the hull only loses health.
        if (GetState() != STATE_DEATH) {
            health -= GetDescriptor()->explodeDamage;
            if (health <= 0) {
                SetState(STATE_DEATH, false);
            }
        }
        return;
    default:
        Enemy::Message(message);
    }
}

// ---------------------------------------------------------------- every frame

float Gunship::BankTarget(float headingError) {
    // The error is measured in half degrees and capped at one, so almost any real turn gives the
    // full bank and the sine only softens the crossing through zero. An error of a quarter degree
    // gives t = 0.5 and a roll of about 0.43 radians, or 25 degrees. The roll takes the sign of
    // the error.
    float t = std::fabs(headingError) / kHalfDegree;
    t = t > 1.0f ? 1.0f : t;
    const float roll = MAX_ROLL_ANGLE * std::sin(0.5f * kPi * t);
    return headingError < 0.0f ? -roll : roll;
}

int Gunship::SmokePairs(int h) { return PairsBurning(kSmokePairs, h); }
int Gunship::FirePairs(int h) { return PairsBurning(kFirePairs, h); }

void Gunship::UpdateRefPoints() {
    for (CharacterRefPoint& p : refPoints) {
        // Points without a node follow the hull's position, so smoke, fire and beam still have a
        // place to start from.
        p.position = pModel && p.nodeIndex >= 0 ? pModel->GetRefPointWorldPosition(p.nodeIndex) : GetPos();
    }
}

void Gunship::UpdateSmoke() {
    BlackSmokePS* smoke = (BlackSmokePS*)smokeSystem;
    smokeTimer += gUpdateTimeDelta;
    // A loop rather than a single test, so a long frame catches up: 0.2 s from a zero timer gives
    // two rounds and leaves 0.04 s. The toggle flips each round, so the two points of a pair take
    // turns, each smoking every 0.16 s. The timer also runs at full health, so no backlog bursts
    // out at the first damage.
    while (smokeTimer > kSmokeGap) {
        smokeTimer -= kSmokeGap;
        smokeToggle ^= 1;
        const int pairs = SmokePairs(health);
        for (int i = 0; smoke && i < pairs; i++) {
            const int point = kSmokePairs[i].first + smokeToggle;
            smoke->SpawnParticle(refPoints[point].position, QEVector(0.0f, 50.0f, 0.0f), 1.2f);
        }
    }
}

void Gunship::UpdateFire() {
    QEParticleSystem* fire = (QEParticleSystem*)fireSystem;
    fireTimer += gUpdateTimeDelta;
    // The same scheme as the smoke with a shorter gap, so each point of a pair burns every 0.12 s.
    while (fireTimer > kFireGap) {
        fireTimer -= kFireGap;
        fireToggle ^= 1;
        const int pairs = FirePairs(health);
        for (int i = 0; fire && i < pairs; i++) {
            const int point = kFirePairs[i].first + fireToggle;
            FamilyParticles_Spawn(fire, refPoints[point].position, QEVector(0.0f, 50.0f, 0.0f), 1.5f);
        }
    }
}

void Gunship::EnemyPostUpdate() {
    const float dt = gUpdateTimeDelta;
    // Banking belongs to the steered flight toward a target. A hovering gunship is left level, and
    // a falling one keeps the roll it died with.
    if (GetState() == STATE_PATROL && pTargetPos && !bHoverOnSpline) {
        const float a = PXMath_GetSmallestAngle(movement.rotation.y, PXMath_GetYaw(*pTargetPos - GetPos()));
        movement.rotation.z = PXMath_SmoothToAngle(movement.rotation.z, BankTarget(a), 2.0f, dt);
    }
    // Refreshed ahead of the smoke and fire, which spawn from these positions.
    UpdateRefPoints();
    UpdateSmoke();
    // While a cutscene has the laser paused the fire timer stands still too, but the smoke goes
    // on.
    if (!bLaserPaused) {
        UpdateFire();
    }
    if (GetState() != STATE_DEATH && gHudServices.HudAddBlip) {
        gHudServices.HudAddBlip(GetPos(), BLIP_TYPE);
    }
}

void Gunship::StartLaser() {
    if (laser && gEffectServices.LaserStart) {
        gEffectServices.LaserStart(laser);
    }
}

void Gunship::EndLaser() {
    if (laser && gEffectServices.LaserEnd) {
        gEffectServices.LaserEnd(laser);
    }
    if (laser && gEnemyServices.LaserStopSounds) {
        gEnemyServices.LaserStopSounds(laser);
    }
}

void Gunship::UpdateLaserAndBullets() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    // During a pause the turret neither turns nor fires, and the shot timer keeps its value until
    // play resumes.
    if (bLaserPaused || !hero) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    // Measured from the turret's point, not the hull's centre, to a spot 40 units above the centre
    // of the hero's collision.
    const QEVector3 d = hero->GetCollideCentre() + QEVector(0.0f, kAimRise, 0.0f) - refPoints[REF_RUDDER].position;
    const float distSq = d.MagSquared();
    float yawError = PXMath_GetSmallestAngle(movement.rotation.y, PXMath_GetYaw(d));
    const bool bInArc = std::fabs(yawError) <= FIRING_ARC;
    if (!bInArc) {
        yawError = 0.0f; // out of the arc the turret swings back
    }
    // The turret's angles are relative to the hull. At 8 degrees a second a hero 40 degrees to the
    // side is reached after 5 s, which leaves time to move out of the line.
    rudderYaw = PXMath_TurnToAngle(rudderYaw, yawError, RUDDER_ROTSPEED, dt);
    float pitchError = PXMath_GetSmallestAngle(movement.rotation.x, PXMath_GetPitch(d));
    // Never above the hull's own pitch.
    pitchError = pitchError < 0.0f ? 0.0f : (pitchError > FIRING_ARC ? FIRING_ARC : pitchError);
    rudderPitch = PXMath_TurnToAngle(rudderPitch, pitchError, RUDDER_ROTSPEED, dt);
    // The hull's roll is passed negated, so the turret does not lean along with the bank.
    RotateNodePYR(rudderNode, QEVector(rudderPitch, rudderYaw, -movement.rotation.z));
    // Beam and shots follow where the turret points now, hull angle plus turret angle, and not the
    // hero directly. While the turret lags behind, both miss.
    const QEVector3 dir =
        PXMath_GetDirection(movement.rotation.y + rudderYaw, movement.rotation.x + rudderPitch);
    laserStart = refPoints[REF_LASER].position;
    laserEnd = laserStart + dir * kBeamLength;
    bulletTimer -= dt;
    if (bulletTimer > 0.0f) {
        return;
    }
    if (!bInArc || !(distSq < kFireRangeSq)) {
        bulletTimer = 0.0f; // fires as soon as the hero comes into arc and range
        return;
    }
    // With all five in flight the shot is skipped, not delayed.
    if (GunshipBullet* b = GetAvailableBullet()) {
        b->StartFire(laserStart, dir * kBulletSpeed, true, true);
    }
    // Counted even when no bullet was free, so the rhythm of the bursts does not depend on the
    // shots in flight.
    burstCounter++;
    // Added rather than assigned, so the overshoot carries over: a timer at -0.01 becomes 0.79 and
    // the pace does not drift with the frame rate. The long gap follows each completed burst.
    bulletTimer += burstCounter % BURST == 0 ? BURST_GAP : SHOT_GAP;
}

void Gunship::UpdateCutscenePause() {
    // The flag remembers what was last done to the laser, so it is ended once when a cutscene
    // begins and started once when it is over, not on each update.
    const bool bCutscene = CutscenePlayingNormal();
    if (!bLaserPaused && bCutscene) {
        EndLaser();
        bLaserPaused = true;
    }
    if (bLaserPaused && !bCutscene) {
        StartLaser();
        bLaserPaused = false;
    }
}

// ---------------------------------------------------------------- patrol

void Gunship::PatrolEnter() { SetSubState(bHoverOnSpline ? Patrol_Hover : Patrol_Approach, true); }

void Gunship::PatrolUpdate() { subStateMachine.Update(this); }

// Leaving the patrol runs the current sub-state's exit, which is how the laser is ended when the
// gunship is shot down.
void Gunship::PatrolExit() { subStateMachine.Exit(this); }

void Gunship::Patrol_StopExit() {
    StopMovement();
    movement.velocity.y = 0.0f;
}

void Gunship::Patrol_LaserExit() { EndLaser(); }

void Gunship::Patrol_StopLaserExit() {
    Patrol_StopExit();
    EndLaser();
}

void Gunship::Patrol_ApproachEnter() {
    SetAnim(GetDescriptor()->hover, kBlend, 1.0f, true);
    // The path is not advanced here: the point where its parameter stands.
    SetTargetPosPtr(&splinePoint);
    moveSpeed = kApproachSpeed;
    moveMode = CHARACTER_MOVE_YAW_PITCH;
    yawMode = pitchMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = APPROACH_ROTSPEED;
}

void Gunship::Patrol_ApproachUpdate() {
    const float distSq = (splinePoint - GetPos()).MagSquared();
    if (distSq > 0.0f) {
        // The speed falls in proportion to the distance inside 4000 units: 2000 units away gives
        // 400, and at the 600 units where the approach ends it is down to 120. At distance zero
        // the old speed is kept.
        const float f = std::sqrt(distSq) / kApproachSlowDist;
        moveSpeed = kApproachSpeed * (f < 1.0f ? f : 1.0f);
    }
    if (distSq < kApproachEndSq) {
        SetSubState(Patrol_Patrol, true);
    }
}

void Gunship::Patrol_PatrolEnter() {
    SetAnim(GetDescriptor()->hover, kBlend, 1.0f, true);
    SetTargetPosPtr(&splinePoint);
    moveSpeed = kPatrolSpeed;
    moveMode = CHARACTER_MOVE_YAW_PITCH;
    yawMode = pitchMode = CHARACTER_TURN_LINEAR;
    turnRateLinear = PATROL_ROTSPEED;
    StartLaser();
    burstCounter = 0;
    // The first shot comes a full 10 s after the laser starts, so the hero sees the beam well
    // before any bullet.
    bulletTimer = BURST_GAP;
}

void Gunship::Patrol_PatrolUpdate() {
    // The path point is moved first. The pause check comes last, so a change of cutscene reaches
    // the turret on the next update.
    UpdateSplinePos(&moveSpeed);
    UpdateLaserAndBullets();
    UpdateCutscenePause();
}

void Gunship::Patrol_HoverEnter() {
    SetTargetPosPtr(&splinePoint);
    moveSpeed = kPatrolSpeed;
    moveMode = CHARACTER_MOVE_TARGET_3D;
    // The update turns the hull itself.
    yawMode = pitchMode = CHARACTER_TURN_NONE;
    turnRateSmooth = kHoverTurn;
    // The hover starts from the yaw the gunship was placed with, not from whatever heading it last
    // had.
    movement.rotation.y = movement.startRotation.y;
    StartLaser();
    burstCounter = 0;
    bulletTimer = BURST_GAP;
}

void Gunship::Patrol_HoverUpdate() {
    UpdateSplinePos(&moveSpeed);
    // The movement mode does not turn the hull here, so it is eased toward the path point by hand.
    movement.rotation.y = PXMath_SmoothToAngle(movement.rotation.y, PXMath_GetYaw(splinePoint - GetPos()), 2.0f,
                                               gUpdateTimeDelta);
    UpdateLaserAndBullets();
    UpdateCutscenePause();
}

// ---------------------------------------------------------------- death

void Gunship::DeathEnter() {
    // Enemy::DeathEnter is not run, as the game has it: the wreck keeps its
    // collision and its place on the attack and lock-on lists while it
    // falls, and drops no opals.
    SetAnim(GetDescriptor()->hover, kBlend, 1.0f, true);
    // Drops the climb or dive of the last flight, so the wreck starts falling from rest
    // vertically. Alive it has no gravity; with this one it gains 90 units a second downward each
    // second.
    movement.velocity.y = 0.0f;
    movement.gravity = kFallGravity;
}

void Gunship::Explode() {
    if (gb.pExplosionDesc && gPropEffectServices.SpawnExplosion) {
        ExplosionInit init;
        init.Init(GetPos(), this, SND_EXPLOSION, true);
        init.scale = 1.0f;
        gPropEffectServices.SpawnExplosion(gb.pExplosionDesc, init);
    }
    // Outside the effect test, so the wreck is removed even when no explosion can be spawned.
    Deactivate();
}

void Gunship::DeathUpdate() {
    const float dt = gUpdateTimeDelta;
    // The nose tips at 24 degrees a second, so from level it takes about 3.5 s to reach 85
    // degrees, while the hull spins at 100 degrees a second.
    movement.rotation.x = PXMath_TurnToAngle(movement.rotation.x, kFallPitch, kFallPitchRate, dt);
    movement.rotation.y = PXMath_NormaliseAngle(movement.rotation.y + kFallSpin * dt);
    // Any contact ends the fall; over a void there is none, so the wreck
    // also explodes after FALL_TIMEOUT or once out of the chunk's
    // collision box.
    QECollisionManager* manager = gQE.GetCollisionManager();
    // Without a collision manager the box test is skipped, and contact or the 10 s limit still
    // ends the fall.
    if (collision.HasHitAnything() || stateTime > FALL_TIMEOUT || (manager && !manager->IsWithin(GetPos()))) {
        Explode();
    }
}

QEPropDescriptor* Gunship_CreateDescriptor() { return ExDescriptorCreatorHelper<Gunship, GunshipDescriptor>::Create(); }
QEProp* Gunship_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<Gunship, GunshipDescriptor>::Create(descriptor);
}
QEPropDescriptor* GunshipBullet_CreateDescriptor() {
    return ExDescriptorCreatorHelper<GunshipBullet, GunshipBulletDescriptor>::Create();
}
QEProp* GunshipBullet_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<GunshipBullet, GunshipBulletDescriptor>::Create(descriptor);
}
