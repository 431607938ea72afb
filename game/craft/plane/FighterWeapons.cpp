// The plane's guns, turbo lasers, guided missiles with their target and
// lock-on marker, the bomb with its reticule and target, the muzzle
// flashes, and the pick-up state with its timers and effects.
#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "engine/render/View.h"
#include "framework/PXDataMessage.h"
#include "framework/PXMath.h"
#include "framework/PXPrimitive.h"
#include "framework/particles/PXParticleEmitter.h"
#include "framework/sound/PXSound.h"
#include "game/camera/PXCamera.h"
#include "game/craft/plane/FighterBomb.h"
#include "game/craft/plane/FighterPlane.h"
#include "game/effects/screen/LockOnTarget.h"
#include "game/effects/screen/RainbowEffect.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/GenericLaser.h"
#include "game/traversal/ZeveviMissile.h"

namespace {

// Each update CheckFire turns a held fire button into FireBullet calls, and the pick-up state
// decides whether a shot is a laser, a guided missile or a bullet. UpdateLasersAndMissiles keeps
// the beams on the muzzles and lets GetMissileTarget choose the target that the next missile takes
// once the lock-on marker is ready. UpdateBombReticule moves the ground point that
// DrawBombReticule draws and CheckBomb passes to the bomb. Collect fills the pick-up timers and
// counts these methods read, and clears the previous weapon pick-up first.
constexpr float kLaserLength = 8000.0f;
constexpr float kLaserTime = 0.2f;
constexpr float kSlowFireTime = 0.25f;
constexpr float kFastFireTime = 0.07f;
constexpr float kFlashTime = 0.05f;
constexpr float kBombTargetRange = 2500.0f;
// The square of kBombTargetRange, compared with squared distances; the two must change together.
constexpr float kBombTargetRangeSq = 6250000.0f;
constexpr float kCrosshairHalf = 90.0f;
constexpr float kReticuleHalf = 250.0f;
// Raises the reticule quad off the ground point so that the two surfaces don't fight for the same
// depth.
constexpr float kReticuleLift = 10.0f;
constexpr float kWarpScale = 0.1f;
constexpr float kWarpRate = 4.0f;
constexpr int kAdventureMode = 4;
constexpr int kMsgWarpOn = 1173;
constexpr int kMsgWarpOff = 1174;
constexpr int kMsgViewOff = 1061;
constexpr int kMaxAnswers = 10;

void CameraMessage(int id) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        ((QEProp*)camera)->SimpleMessage(id);
    }
}

} // namespace

// ---------------------------------------------------------------- pick-ups

void FighterPlane::pickupParams::Reset() {
    // A held timer survives the reset, so picking up a weapon doesn't cut short the health display
    // or a hit shield.
    if (!bHealthHold) {
        healthTime = 0.0f;
    }
    if (!bShieldHold) {
        shieldTime = 0.0f;
    }
    turboTime = 0.0f;
    missileCount = 0;
    fireBombCount = 0;
    warpTime = 0.0f;
    EndEffects();
}

// The camera messages go out whether or not a warp or bomb view was running, so a caller needn't
// check first.
void FighterPlane::pickupParams::EndEffects() {
    if (pRainbow) {
        pRainbow->endTime = gb.gameTime;
        pRainbow->DestroyAllParticles();
    }
    CameraMessage(kMsgWarpOff);
    CameraMessage(kMsgViewOff);
}

void FighterPlane::pickupParams::UpdateTimers(float dt) {
    // Returns true only in the update that brings a running timer to zero. A timer already at zero
    // returns false, so the warp-off message below is sent once per warp and not on every idle
    // update.
    auto fall = [dt](f32* t) {
        if (*t > 0.0f) {
            *t = fmaxf(*t - dt, 0.0f);
            return *t <= 0.0f;
        }
        return false;
    };
    if (fall(&healthTime)) {
        // The hold ends with its timer; left set, it would shield the next timer from Reset as
        // well.
        bHealthHold = false;
    }
    if (fall(&shieldTime)) {
        bShieldHold = false;
    }
    fall(&turboTime);
    if (fall(&warpTime)) {
        CameraMessage(kMsgWarpOff);
    }
}

void FighterPlane::pickupParams::UpdateEffects(float dt, bool othersWarp) {
    if (pRainbow) {
        pRainbow->Update();
    }
    // A reference into the global time scale, so the writes below slow or restore the whole game
    // and not just this plane.
    float& scale = gb.timeScale[0];
    if (warpTime > 0.0f) {
        scale = PXMath_Smooth(scale, kWarpScale, kWarpRate, dt);
        // The snap ends the easing on the exact value once the scale is within 0.0001 of it; the
        // return to 1 below does the same.
        if (scale < 0.1001f) {
            scale = kWarpScale;
        }
    } else if (!othersWarp) {
        // Two human planes would each pull the one scale their own way.
        scale = PXMath_Smooth(scale, 1.0f, kWarpRate, dt);
        if (scale > 0.9999f) {
            scale = 1.0f;
        }
    }
}

// Ignored for AI planes, during a cutscene, for an unknown kind, and while the low 16 bits of the
// screen mask's state are not zero.
void FighterPlane::Collect(int kind) {
    if (!bPlayerControlled || CutscenePlaying() || kind < PICKUP_HEALTH || kind > PICKUP_WARP ||
        (gb.pScreenMask && (gb.pScreenMask->GetState() & 0xFFFF) != 0)) {
        return;
    }
    FighterPlaneDescriptor* d = GetDescriptor();
    // Weapon, shield and warp pick-ups replace each other, while health leaves the running one in
    // place. The reset has to come before the switch, or it would wipe the timer or count just
    // granted and send warp-off after warp-on.
    if (kind != PICKUP_HEALTH) {
        pickup.Reset();
    }
    switch (kind) {
    case PICKUP_HEALTH:
        health = d->maxHealth;
        SetParticlesOnHealth();
        pickup.healthTime = 2.0f;
        // Held, so that another pick-up within these two seconds doesn't clear the timer.
        pickup.bHealthHold = true;
        if (d->healthUpSound) {
            PXSound_Play(d->healthUpSound);
        }
        break;
    case PICKUP_SHIELD:
        pickup.shieldTime = 10.0f;
        if (pickup.pRainbow && pLocalToWorld) {
            pickup.pRainbow->StartEffect(10.0f, GetPosPtr(), 210.0f, QEVector(0.0f, 0.0f, 0.0f));
        }
        bShieldSoundOn = true;
        break;
    case PICKUP_TURBO:
        pickup.turboTime = 16.0f;
        break;
    case PICKUP_MISSILES:
        pickup.missileCount = gb.gameMode == kAdventureMode ? 20 : 4;
        break;
    case PICKUP_FIRE_BOMBS:
        pickup.fireBombCount = 2;
        break;
    case PICKUP_WARP: {
        if (pCamera) {
            PXDataMessage<float, kMsgWarpOn> on;
            on.Init(1.0f);
            pCamera->Message(&on);
        }
        ViewOff();
        pickup.warpTime = 10.0f;
        if (d->warpUpSound) {
            PXSound_Play(d->warpUpSound);
        }
        break;
    }
    default:
        break;
    }
    if (kind != PICKUP_SHIELD) {
        bShieldSoundOn = false;
    }
}

// ---------------------------------------------------------------- guns

void FighterPlane::CheckFire() {
    // The delay runs down before the cutscene test, so a gun is ready again when the cutscene
    // ends.
    if (fireTime > 0.0f) {
        fireTime -= dt;
    }
    if (CutscenePlaying()) {
        return;
    }
    FighterPlaneDescriptor* d = GetDescriptor();
    if (!Held(CONTROL_FIRE) || fireTime > 0.0f || !bullets.CanFire() || d->validMuzzles == 0) {
        return;
    }
    FireBullet();
    // Read after the shot, so the last missile of a pick-up has already brought the count to 0 and
    // is followed by the short delay, unless bUseGuidedMissiles is set. The delays allow about 4
    // shots a second for lasers and missiles and 14 for bullets.
    const bool slow = pickup.turboTime > 0.0f || pickup.missileCount >= 1 || pickup.bUseGuidedMissiles;
    fireTime = slow ? kSlowFireTime : kFastFireTime;
    // The guns take turns: with two guns the index runs 0, 1, 0, with one it stays 0. It moves on
    // even if FireBullet found no free missile to launch.
    if (++gunIndex >= d->gunCount) {
        gunIndex = 0;
    }
}

// Turbo comes before missiles and missiles before bullets. The first two apply to player planes
// only, and each returns even when it could launch nothing, so a bullet never stands in for a
// missing laser or a busy missile pool.
void FighterPlane::FireBullet() {
    FighterPlaneDescriptor* d = GetDescriptor();
    if (!pLocalToWorld || gunIndex < 0 || gunIndex >= 2) {
        return;
    }
    Matrix m = *pLocalToWorld;
    // A gun without its muzzle point fires from the plane's nose.
    if (!(pModel && d->gunRefPoint[gunIndex] >= 0 && pModel->GetRefPointWorldMatrix(d->gunRefPoint[gunIndex], &m))) {
        // Set again, so the fallback doesn't depend on what the failed lookup left in m.
        m = *pLocalToWorld;
    }
    QEVector3 muzzle = *m.Translation3();
    // The muzzle's Z axis: the plane's forward is its -Z, its guns point
    // the same way.
    QEVector3 barrel = Normalise(-*m.ZAxis3());
    // The plane's own speed is added so that it can't catch up with its bullets: at speed 1000
    // with a maxSpeed of 1200 they fly at 7000.
    const float bulletSpeed = speed + 5.0f * d->maxSpeed;

    if (bPlayerControlled && pickup.turboTime > 0.0f) {
        if (GenericLaser* laser = (GenericLaser*)lasers[gunIndex]) {
            laserStart[gunIndex] = muzzle;
            laserEnd[gunIndex] = muzzle + barrel * kLaserLength;
            // Ended first, so a beam still showing from this gun starts afresh. The beam lasts 0.2
            // s against a firing delay of 0.25 s, and UpdateLasersAndMissiles ends it when
            // laserTime runs out.
            laser->End();
            laser->Start();
            laser->UpdateTrail();
            laser->team = team;
            laserTime[gunIndex] = kLaserTime;
            // One voice serves all shots, so the previous sound is cut before the next starts; 0
            // means no voice.
            PXSound_Stop(&fireVoice);
            fireVoice = d->laserSound ? PXSound_Play3d(d->laserSound, GetPosPtr()) : 0;
        }
        return;
    }
    if (bPlayerControlled && (pickup.missileCount > 0 || pickup.bUseGuidedMissiles)) {
        for (int i = 0; i < MISSILES; i++) {
            ZeveviMissile* missile = (ZeveviMissile*)missiles[i];
            // State 0 marks a missile free to launch; the first free one is taken.
            if (!missile || missile->GetState() != (ZeveviMissileState)0) {
                continue;
            }
            // Clears what the slot kept from its last launch, so without a completed lock the
            // missile can't inherit an old target.
            missileTargets[i] = nullptr;
            missileTargetPos[i] = nullptr;
            if (pLockOn && pLockOn->state == 2) {
                missileTargets[i] = pMissileTarget;
                missileTargetPos[i] = pMissileTargetPos;
            }
            if (!missileTargets[i] || !missileTargetPos[i]) {
                // Without a lock the missile aims at a point far along the barrel. Launch receives
                // a pointer, so the point lives in a member and not on the stack, with one per
                // missile so that a later launch doesn't move it.
                missileOwnTarget[i] = muzzle + barrel * 100000.0f;
                missileTargetPos[i] = &missileOwnTarget[i];
            }
            QEVector3 side = *pLocalToWorld->XAxis3();
            // Turns the side vector towards the wing the muzzle is on, so missiles leave outwards
            // from either gun.
            if ((muzzle - GetPos()).Dot(side) < 0.0f) {
                side = -side;
            }
            // Gives 0.25 sideways and 0.125 forward, to which 0.5 to 1.0 upward is added: the
            // missile mainly jumps up before it homes.
            QEVector3 launch = (side + GetDir() * 0.5f) * 0.25f;
            launch.y += QERand_Float(0.5f, 1.0f);
            missile->pOwner = this;
            missile->damage = 6.0f;
            missile->bFiredByPlayer = true;
            missile->team = team;
            missile->lifetime = 5.0f;
            missile->pIgnoredCollision = &collisionInfo;
            missile->Launch(muzzle, launch, true, missileTargetPos[i], true, 3.14159265f, launch);
            // With bUseGuidedMissiles the count can go below zero; the tests on it ask for more
            // than 0 or at least 1, so a negative count still means none.
            pickup.missileCount--;
            return;
        }
        return;
    }
    if (pShellEmitter) {
        // One burst of cases from the muzzle, its matrix lent for the burst
        // only (nothing is left pointing at this frame's locals).
        const Matrix* savedMatrix = pShellEmitter->pMatrix;
        const QEVector3* savedPosition = pShellEmitter->pPosition;
        pShellEmitter->pMatrix = &m;
        pShellEmitter->pPosition = m.Translation3();
        m.SetTranslation(muzzle);
        pShellEmitter->Burst();
        pShellEmitter->pMatrix = savedMatrix;
        pShellEmitter->pPosition = savedPosition;
    }
    SwitchGunFlash(gunIndex, true);
    gunFlashes[gunIndex].time = kFlashTime;
    bullets.Fire(&muzzle, &barrel, bulletSpeed);
    PXSound_Stop(&fireVoice);
    fireVoice = d->fireSound ? PXSound_Play3d(d->fireSound, GetPosPtr()) : 0;
}

void FighterPlane::DrawCrosshairs() {
    FighterPlaneDescriptor* d = GetDescriptor();
    if (!d->pCrosshair || !pModel || !pLocalToWorld) {
        return;
    }
    d->pCrosshair->Use();
    for (int ref : d->crossHairRefPoint) {
        if (ref >= 0) {
            PXPrimitive_DrawCameraFacingSprite(pModel->GetRefPointWorldPosition(ref),
                                               QEVector(2.0f * kCrosshairHalf, 2.0f * kCrosshairHalf, 0.0f), 0.0f,
                                               0.0f, 1.0f, 1.0f, 0.0f, QEVector(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }
}

void FighterPlane::DrawBombReticule() {
    Material* m = GetDescriptor()->pReticule;
    const View* view = View::GetCurrent();
    if (!m || !view) {
        return;
    }
    // Green fades in as the reticule closes on its target, and the square
    // shrinks from twice its size.
    float half = kReticuleHalf;
    QEVector4 colour = QEVector(1.0f, 1.0f, 0.0f, 1.0f);
    if (pAttackTarget) {
        const QEVector3 gap = bombAim - bombReticule;
        // The squared gap as a share of the squared range: a gap of 1250 gives 0.25, hence a half
        // size of 437.5 and a green of 0.25. At no gap the square is red with a half size of 500.
        const float closing = gap.Dot() / kBombTargetRangeSq;
        half = kReticuleHalf * (2.0f - closing);
        colour = QEVector(1.0f, closing, 0.0f, 1.0f);
    }
    // Flat on the ground, turned to the camera's heading (its -Z).
    QEVector3 ahead = -*view->cameraMatrix.ZAxis3();
    ahead.y = 0.0f;
    // A camera looking straight down leaves no horizontal heading, and normalising a zero vector
    // would give a broken quad, so world -Z is used.
    ahead = ahead.Dot() > 1e-6f ? Normalise(ahead) : QEVector(0.0f, 0.0f, -1.0f);
    // The heading turned a quarter in the ground plane: (0, 0, -1) gives (1, 0, 0).
    const QEVector3 side = QEVector(-ahead.z, 0.0f, ahead.x);
    const QEVector3 at = bombReticule + QEVector(0.0f, kReticuleLift, 0.0f);
    m->alphaRef = 0.75f;
    m->Use();
    PXPrimitive_DrawQuad(at, ahead * half, side * half, 0.0f, 0.0f, 1.0f, 1.0f, colour);
}

void FighterPlane::SwitchGunFlash(int gun, bool on) {
    if (gun < 0 || gun >= 2) {
        return;
    }
    // The flag is set even when the model has no flash part, so the timer in UpdateGunFlashes
    // still runs and clears it.
    gunFlashes[gun].bOn = on;
    const int index = GetDescriptor()->gunFlashIndex[gun];
    if (index != -1 && pModel) {
        pModel->EnableSubObject((SubObjectType)0, index, on, 1);
    }
}

void FighterPlane::TurnAllGunFlashOff() {
    SwitchGunFlash(0, false);
    SwitchGunFlash(1, false);
}

void FighterPlane::UpdateGunFlashes() {
    for (GunFlash& f : gunFlashes) {
        if (f.bOn) {
            f.time -= dt;
            if (f.time <= 0.0f) {
                // Switches by the stored gun number, which must match the entry's place in
                // gunFlashes; otherwise another entry would be cleared and this one would stay on.
                SwitchGunFlash(f.gun, false);
            }
        }
    }
}

// ---------------------------------------------------------------- lasers and missiles

void FighterPlane::UpdateLasersAndMissiles() {
    FighterPlaneDescriptor* d = GetDescriptor();
    for (int i = 0; i < 2; i++) {
        GenericLaser* laser = (GenericLaser*)lasers[i];
        if (!laser) {
            continue;
        }
        Matrix m = *pLocalToWorld;
        if (pModel && d->gunRefPoint[i] >= 0) {
            pModel->GetRefPointWorldMatrix(d->gunRefPoint[i], &m);
        }
        // Both ends are recomputed from the muzzle in each update, so a beam swings with the plane
        // while it shows.
        laserStart[i] = *m.Translation3();
        laserEnd[i] = laserStart[i] - Normalise(*m.ZAxis3()) * kLaserLength;
        laser->UpdateTrail();
        laserTime[i] -= dt;
        if (laserTime[i] <= 0.0f) {
            laser->End();
        }
    }
    // Guided missiles that need no pick-up stop aiming during turbo, because FireBullet then fires
    // lasers.
    const bool aiming = pickup.missileCount > 0 || (pickup.bUseGuidedMissiles && pickup.turboTime <= 0.0f);
    if (aiming && pLocalToWorld) {
        // The search reaches 10000 but a target is kept up to 14000, so one hovering at the edge
        // of the search isn't gained and lost over and over.
        GetMissileTarget(10000.0f, GetPos());
    }
    if (pLockOn) {
        if (!aiming) {
            pLockOn->Stop(false);
            pLockOn->Reset();
            pLockOn->Disable();
        }
        pLockOn->Update();
    }
}

// Takes the nearest enemy in a cone around the plane's forward, then tests the target it holds,
// new or old, and drops it if it no longer qualifies. Finding nothing new doesn't by itself clear
// the target.
void FighterPlane::GetMissileTarget(const float& range, const QEVector3& from) {
    if (!pLocalToWorld) {
        return;
    }
    const QEVector3 forward = GetDir();
    if (pNearbyProps) {
        TargetRequestMsg request;
        request.Init(TargetRequestMsg::kIdAlt);
        pNearbyProps->SendMessage(&request, PROP_Enemy, range);
        float best = 1e9f;
        QEProp* found = nullptr;
        QEVector3* foundPos = nullptr;
        const unsigned int n = request.answers.GetCount();
        for (unsigned int i = 0; i < n && (int)i < kMaxAnswers; i++) {
            TargetRequestMsg::TargetNode& node = request.answers.GetItem(i);
            QEProp* prop = node.pProp;
            if (!prop || prop == this || !prop->pDescriptor || !(prop->pDescriptor->searchMask & PROP_Enemy) ||
                !prop->pLocalToWorld) {
                continue;
            }
            // A pointer and not a copy, so the marker and the missile can follow a moving target;
            // a prop that names no aim point is followed by its own position.
            QEVector3* aim = node.pFollowPos ? node.pFollowPos : prop->GetPosPtr();
            const QEVector3 to = *aim - from;
            const float d2 = to.MagSquared();
            // A dot product of 0.8 is a cone of about 37 degrees to each side of forward.
            if (forward.Dot(Normalise(to)) >= kMissileDot && d2 < best && d2 <= kMaxMissileDistSq) {
                best = d2;
                found = prop;
                foundPos = aim;
            }
        }
        // The marker restarts only when the prop or its aim point changes. Restarting for an
        // unchanged target would begin the lock again in every update, and FireBullet needs it to
        // reach state 2.
        if (found && (found != pMissileTarget || foundPos != pMissileTargetPos)) {
            pMissileTarget = found;
            pMissileTargetPos = foundPos;
            if (pLockOn) {
                pLockOn->Reset();
                pLockOn->Start(foundPos, QEVector(0.0f, 0.0f, 0.0f), 1000.0f, bPlayerControlled, true, false, false,
                               8.0f);
            }
        }
    }
    if (pMissileTarget && pMissileTargetPos) {
        // Asks the prop itself whether it is destroyed; it answers through bFlag.
        TestFlagMsg dying(MSG_IS_DESTROYED_TEST);
        pMissileTarget->Message(&dying);
        const QEVector3 to = *pMissileTargetPos - from;
        if (dying.bFlag || to.MagSquared() > kMaxMissileDistSq || forward.Dot(Normalise(to)) < kMissileDot) {
            pMissileTarget = nullptr;
            pMissileTargetPos = nullptr;
            if (pLockOn) {
                pLockOn->Stop(false);
            }
        }
    }
}

// ---------------------------------------------------------------- bomb

FighterBomb* FighterPlane::IsBombAvailable() const {
    FighterBomb* bomb = FighterBomb_FromProp(pBomb);
    return bomb && !bomb->IsFalling() ? bomb : nullptr;
}

bool FighterPlane::CheckBomb() {
    if (!GetDescriptor()->bCanBomb || CutscenePlaying() || !NewlyPressed(CONTROL_BOMB) || !bBombArmed ||
        !pLocalToWorld) {
        return false;
    }
    // Checked before anything changes, so a press without a free bomb costs neither the armed flag
    // nor a fire bomb.
    FighterBomb* bomb = IsBombAvailable();
    if (!bomb) {
        return false;
    }
    bBombArmed = false;
    bomb->fireBomb = pickup.fireBombCount > 0;
    bomb->playerBomb = bPlayerControlled;
    bomb->pOwnerInfo = &collisionInfo;
    if (pickup.fireBombCount > 0) {
        pickup.fireBombCount--;
    }
    // Only a plane with its own camera gets the bomb view, and a view already running isn't
    // entered twice. The enter message is left pending here, not sent.
    if (pCamera && !bViewOverride) {
        bViewOverride = bViewEnterPending = true;
    }
    // Last: a bomb with no flight goes off at once and re-arms the plane.
    bomb->Fire(GetPos(), bombReticule, GetDir(), speed, this, 0.5f);
    return true;
}

void FighterPlane::UpdateBombReticule(bool snap) {
    if (!pLocalToWorld) {
        return;
    }
    const QEVector3 at = GetPos();
    const QEVector3 forward = GetDir();
    // The old reticule is the default, so it stays where it is when the ray hits nothing.
    QEVector3 aim = bombReticule;
    if (bInBossLevel) {
        aim = at + forward * GetDescriptor()->bombLead - *pLocalToWorld->YAxis3() * 5000.0f;
    } else {
        QECollisionResult hit;
        hit.Init();
        // From level flight the ray drops 0.32 for each unit forward: at a height of 1000 over
        // flat ground it lands 3125 ahead. It ends 6400 below the plane, so from higher up it
        // misses level ground.
        const QEVector3 end = at + (forward + QEVector(0.0f, -0.32f, 0.0f)) * 20000.0f;
        if (QECollision_RayCollide(at, end, &hit, (QECollisionMode)4, 0)) {
            aim = hit.pos;
        }
    }
    // Handled before the player test, so an AI plane's reticule can be snapped too, though it is
    // never eased.
    if (snap) {
        bSnapReticule = false;
        bombAim = bombReticule = aim;
        return;
    }
    if (!bPlayerControlled) {
        return;
    }
    // The search is centred on the aim point and not on the target, so steering the aim more than
    // 2500 away lets the target go. The call sets pAttackTarget, which the rest of the condition
    // then relies on.
    if (!bInBossLevel && FindAttackTargetProp(kBombTargetRange, aim) && pAttackTarget->pLocalToWorld) {
        bombAim = pAttackTarget->GetPos();
        bombReticule = PXMath_Smooth(bombReticule, bombAim, 3.0f, dt);
    } else {
        bombAim = aim;
        bombReticule = PXMath_Smooth(bombReticule, aim, 6.0f, dt);
    }
}

bool FighterPlane::FindAttackTargetProp(float range, QEVector3 point) {
    TargetRequestMsg request;
    request.Init(TargetRequestMsg::kIdAlt);
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->SendMessage(&request, PROP_Enemy, false, &point, range, true);
    }
    // Overwritten by every search, so a failed one also clears the previous target.
    pAttackTarget = FindAttackTargetProp(&request, PROP_Enemy, point);
    return pAttackTarget != nullptr;
}

// Picks the nearest suitable prop among the first ten answers; on equal distances the earlier one
// stays.
QEProp* FighterPlane::FindAttackTargetProp(TargetRequestMsg* msg, unsigned int typeMask, QEVector3 point) {
    QEProp* best = nullptr;
    float bestD2 = 0.0f;
    const unsigned int n = msg->answers.GetCount();
    for (unsigned int i = 0; i < n && (int)i < kMaxAnswers; i++) {
        QEProp* prop = msg->answers.GetItem(i).pProp;
        if (!prop || !prop->pDescriptor || !(prop->pDescriptor->searchMask & typeMask) || !prop->pLocalToWorld) {
            continue;
        }
        const QEVector3 d = prop->GetPos() - point;
        const float d2 = d.MagSquared();
        // Rejects props more than 500 above the point or steeper than 45 degrees from it, up or
        // down. One 400 across and 300 up, about 37 degrees, passes; one 300 across and 400 up,
        // about 53, does not.
        if (d2 > kBombTargetRangeSq || d.y > 500.0f || fabsf(PXMath_GetPitch(d) * 57.29578f) > 45.0f) {
            continue;
        }
        if (!best || d2 < bestD2) {
            best = prop;
            bestD2 = d2;
        }
    }
    return best;
}
