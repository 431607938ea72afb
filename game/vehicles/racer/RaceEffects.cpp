// The racer's presentation: its effect props (lock-on and warp markers,
// invincibility rainbow, rail sparks), the head turned toward a rival
// close ahead, the sounds of racing (rail grind, lock-on, invincibility,
// frozen, bump), where a human racer's sounds are placed, and the data its
// camera gets each frame. Main thread only.
#include <cmath>

#include "engine/core/System_GC.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/collision/QECloth.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/effects/screen/LockOnTarget.h"
#include "game/effects/screen/RainbowEffect.h"
#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "game/vehicles/race/RaceProp.h"
#include "game/vehicles/race/RaceVehicle.h"

namespace {

constexpr int kBumpSound = 394;
constexpr float kBumpInterval = 1.0f;
constexpr float kHeadRange = 1500.0f;
constexpr float kHeadAhead = -0.3f; // the direction value of a rival ahead
constexpr float kFastHeading = 10000.0f;
constexpr int kLockedState = 2;

// Strict comparison: an end time equal to the current game time already counts as over.
bool InFuture(float t) { return t > gb.gameTime; }

} // namespace

// ------------------------------------------------------------------ effects

bool RaceVehicle::DrivesEffects() const { return gb.gameMode == 1 || gb.gameMode == 3; }

void RaceVehicle::CreateEffects() {
    QESceneManager* scene = QESceneManager::GetInstance();
    if (!scene) {
        return;
    }
    // A type the data lacks stays null and its feature off.
    QEProp** slots[4] = {(QEProp**)&lockOnMarker, (QEProp**)&warpMarker, (QEProp**)&rainbowEffect, &sparksEffect};
    // Names and slots are matched by index, so both arrays must keep the same order. A slot that
    // is already filled is skipped, which lets a repeated call create only what is still missing.
    const char* names[4] = {"LockOnTarget", "WarpTarget", "ZuRainbowEffect", "FX011_cartsparks"};
    for (int i = 0; i < 4; i++) {
        if (*slots[i]) {
            continue;
        }
        *slots[i] = scene->CreateProp(names[i]);
        // The flags take the prop out of the scene's own update and draw, because UpdateEffects
        // and DrawEffects run it from the racer in these modes. Without them it would run twice.
        // The mode is read here only at creation, so it must not change while the props live.
        if (*slots[i] && DrivesEffects()) {
            (*slots[i])->flags |= QEPROP_NOT_UPDATED | QEPROP_NOT_DRAWN;
        }
    }
    // The sparks ride under the racer on its rail (GridRailUpdate); a
    // sparks prop with a model keeps its model's matrix, which is copied.
    if (sparksEffect && !sparksEffect->pModel) {
        // The prop now points into this racer's own storage, so it must not use the matrix after
        // the racer is gone.
        sparksEffect->pLocalToWorld = &sparksMatrix;
    }
}

void RaceVehicle::MessageEffects(QEMessage* message) {
    if (!DrivesEffects()) {
        return;
    }
    // Of the two markers only the active one is forwarded; activeMarker may be null, hence the
    // test in the loop.
    QEProp* props[3] = {activeMarker, rainbowEffect, sparksEffect};
    for (QEProp* p : props) {
        if (p) {
            p->Message(message);
        }
    }
}

void RaceVehicle::UpdateEffects() {
    if (!DrivesEffects()) {
        return;
    }
    QEProp* props[3] = {activeMarker, rainbowEffect, sparksEffect};
    for (QEProp* p : props) {
        if (p) {
            p->Update();
        }
    }
}

void RaceVehicle::DrawEffects() {
    if (!DrivesEffects()) {
        return;
    }
    QEProp* props[3] = {activeMarker, rainbowEffect, sparksEffect};
    for (QEProp* p : props) {
        if (p) {
            p->Draw();
        }
    }
}

// Picks the nearest visible rival ahead from the race's per-racer records, where row racerIndex
// holds this racer's view of the others. The index is checked first because it selects that row.
void RaceVehicle::TurnHead() {
    if (GetDescriptor()->headNodeIndex < 0 || !race || racerIndex < 0 || racerIndex >= RaceProp::MAX_RACERS) {
        return;
    }
    const RaceProp::RacerRecord& me = race->racers[racerIndex];
    RaceVehicle* nearest = nullptr;
    float best = kHeadRange;
    for (int j = 0; j < race->racerCount && j < RaceProp::MAX_RACERS; j++) {
        RaceVehicle* other = race->racers[j].vehicle;
        // Lower direction values lie further ahead: -0.8 passes, while -0.3 itself is rejected.
        if (j == racerIndex || !other || !other->pLocalToWorld || !me.visible[j] || me.directions[j] >= kHeadAhead) {
            continue;
        }
        // best starts at the range limit, so a rival at exactly 1500 still counts. With <= a tie
        // goes to the later index: two rivals at 900 leave the second one chosen.
        if (me.distances[j] <= best) {
            best = me.distances[j];
            nearest = other;
        }
    }
    if (nearest) {
        QEVector3 target = nearest->GetPos();
        headLookAt.Update(&target);
    } else {
        // The look-at is updated even without a rival, with null, so that it doesn't go on with
        // the target of an earlier frame.
        headLookAt.Update(nullptr);
    }
}

void RaceVehicle::UpdateCloth(Model* m) {
    if (!m || !m->pCloth || !m->GetLocalToWorld()) {
        return;
    }
    // The rigid motion from the last frame's matrix to this one.
    Matrix inverse, motion;
    inverse.Inverse(&previousMatrix);
    // Undoing the old matrix and then applying the new one carries world points along with the
    // racer: a move from x 100 to x 130 without turning gives a shift of 30. previousMatrix must
    // still hold last frame's matrix here; were it refreshed earlier, the motion would be identity
    // and the cloth would stay behind.
    motion.Multiply4x4(&inverse, m->GetLocalToWorld());
    for (int i = 0; i < m->pCloth->clothCount; i++) {
        m->pCloth->pCloths[i].Teleport(motion);
    }
}

// ------------------------------------------------------------------- sounds

void RaceVehicle::UpdateSounds() {
    Vehicle::UpdateSounds();
    UpdatePickUpSounds();
}

void RaceVehicle::UpdatePickUpSounds() {
    UpdateLockOnSound();
    UpdateInvincibilitySound();
    UpdateSlowDownSound();
}

void RaceVehicle::SetSoundPosition() {
    const QEVector3 pos = GetPos();
    // Set before the early return, so racers that are not players and levels without a distance
    // still get a valid position. The sound methods below pass this field by address.
    soundPosition = pos;
    const WorldInfo* world = Level::GetWorldInfo();
    // A level without a sound distance places the sound at the racer (a
    // distance of 0 would put every human racer on the listener).
    const float D = world ? world->maxSndDistForMultiPlayerRace : 0.0f;
    if (!bPlayer || !(D > 0.0f)) {
        return;
    }
    const QEVector3 listener = PXSound_GetListenerPos();
    const QEVector3 gap = pos - listener;
    const float len = gap.Magnitude();
    // Beyond D the sound is pulled in along the line to the racer. With D 1000 and a gap of (3000,
    // 0, 4000), len is 5000 and the sound sits at (600, 0, 800) from the listener. As D is above 0
    // here, len can't be 0 in the division.
    if (len > D) {
        const QEVector3 d = gap * (1.0f / len);
        soundPosition = listener + QEVector(d.x * D, d.y, d.z * D);
    }
}

void RaceVehicle::UpdateTerrainSounds() {
    const RaceVehicleDescriptor* d = GetDescriptor();
    // A racer without a grind sound has no terrain sound either.
    if (!d->sndGrindRail) {
        return;
    }
    if (grindRail) {
        if (pTerrainFader) {
            pTerrainFader->FadeOut();
        }
        grindFader.Update(d->sndGrindRail, true, true, nullptr, &soundPosition, 0, 255);
    } else {
        Vehicle::UpdateTerrainSounds();
        // The grind fader is updated off the rail too, with its third argument false; that is how
        // it learns that the ride has ended.
        grindFader.Update(d->sndGrindRail, true, false, nullptr, &soundPosition, 0, 255);
    }
}

void RaceVehicle::UpdateLockOnSound() {
    const RaceVehicleDescriptor* d = GetDescriptor();
    // Both sounds must be set: a type with just one of them plays neither.
    if (!d->sndLockedOn || !d->sndLockingOn || !bPlayer) {
        return;
    }
    if (bLockedOn) {
        // The flag makes this a one-shot: it plays on the first frame of a lock and is re-armed
        // only once bLockedOn drops.
        if (!bLockedOnSoundPlayed) {
            PXSound_Play3d(d->sndLockedOn, &soundPosition);
            bLockedOnSoundPlayed = true;
        }
    } else {
        bLockedOnSoundPlayed = false;
    }
    LockOnTarget* marker = (LockOnTarget*)activeMarker;
    if (marker && marker->state == kLockedState) {
        if (!bLockingSoundPlayed) {
            const int h = PXSound_Play3d(d->sndLockingOn, &soundPosition);
            // The pitch is applied through the handle that the play call returns, so it has to
            // come second.
            PXSound_SetPitch(h, d->lockingOnPitch);
            bLockingSoundPlayed = true;
        }
    } else {
        bLockingSoundPlayed = false;
    }
}

void RaceVehicle::UpdateInvincibilitySound() {
    invincibilityFader.Update(GetDescriptor()->sndInvicibility, true, InFuture(invincibleEndTime), nullptr,
                              &soundPosition, 0, -1);
}

void RaceVehicle::UpdateSlowDownSound() {
    bSlowDownSound = InFuture(frozenEndTime);
    slowDownFader.Update(GetDescriptor()->sndSlowDown, true, bSlowDownSound, nullptr, &soundPosition, 0, -1);
}

void RaceVehicle::UpdateBumpSound() {
    // Limits the bump to one per second however often contacts call this: a bump at 12.0 blocks
    // further ones until 13.0.
    if (gb.gameTime >= bumpSoundTimer) {
        bumpSoundTimer = gb.gameTime + kBumpInterval;
        PXSound_Play3d(kBumpSound, &soundPosition);
    }
}

// ------------------------------------------------------------------- camera

float RaceVehicle::CameraHeading() const {
    Matrix* m = pLocalToWorld;
    if (!m || !pPhysics) {
        return 0.0f;
    }
    // A spin-out keeps the heading it had when it began.
    if (spinEndTime >= gb.gameTime && pPhysics->HasFlag(VehiclePhysicsObject::FLAG_SPINNING)) {
        return spinCameraYaw;
    }
    // At or below 10000, or outside the Move state, the heading comes from the racer's matrix;
    // only a fast racer in Move gets the heading of its travel.
    if (state != STATE_MOVE || pPhysics->horizontalSpeed <= kFastHeading) {
        return PXMath_GetYaw(m);
    }
    const QEVector3 t = pPhysics->travelDir;
    const QEVector3 d = QEVector(t.x, 0.0f, t.z);
    // The racer faces along its negative Z axis, so a positive dot product means it moves tail
    // first. Using the travel heading then would swing the camera round to the other side.
    if (d.MagSquared() > 0.0f && Normalise(d).Dot(*m->ZAxis3()) > 0.0f) {
        return PXMath_GetYaw(m); // travelling backward
    }
    return PXMath_GetYaw(Normalise(d));
}

void RaceVehicle::UpdateCameraInfo() {
    if (!pCamera || !pLocalToWorld || !pPhysics) {
        return;
    }
    Matrix roll, pitch, yaw, rp, m;
    roll.SetIdentity();
    pitch.SetIdentity();
    yaw.SetIdentity();
    roll.SetRotationRoll(pPhysics->rotation.z);
    pitch.SetRotationPitch(pPhysics->rotation.x);
    yaw.SetRotationYaw(CameraHeading());
    // Roll is applied first, then pitch, then yaw, so the tilt stays relative to the racer while
    // the heading is replaced by CameraHeading. The position is set after the products, which
    // would otherwise overwrite it.
    rp.Multiply(&roll, &pitch);
    m.Multiply(&rp, &yaw);
    m.SetTranslation(GetPos());
    HeroDataMessage msg;
    msg.Init(m);
    msg.value = pPhysics->rotation.z;
    // Without a valid floor contact there is no normal to read, so world up stands in.
    msg.up = (pBoxCollision && pBoxCollision->floor.IsValid()) ? pBoxCollision->floor.LastResult()->normal
                                                                : QEVector(0.0f, 1.0f, 0.0f);
    // Only the hopping flag counts: a racer that leaves the ground without it is reported as 0.
    msg.bInAir = pPhysics->HasFlag(VehiclePhysicsObject::FLAG_HOPPING) ? 1 : 0;
    // The message carries a pointer to the racer's own collision data, and the message itself
    // lives on the stack, so its address is good only during the call.
    msg.pCollisionInfo = &collisionInfo;
    pCamera->Message(&msg);
}
