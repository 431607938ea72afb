/*
 * Runs a rock through idle, fall, hide and respawn. In idle the platform code moves it and the
 * tilt is read back into orientation; in fall and respawn this code sets position, orientation and
 * scale, and UpdateMatrix writes them out. IdleUpdate starts the fall when the lean is too great,
 * CheckShatter ends it on contact with static geometry, and two timed states bring the rock back.
 * Resolve must run first, since it records home, the water height, the shatter record and the
 * corner indices.
 */
#include "game/traversal/mechanisms/SeesawRock.h"

#include <math.h>
#include <stdio.h>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/core/math/QERand.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/physics/PXShatter.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "framework/PropFlags.h"
#include "game/effects/particles/WaterSplash.h"
#include "game/flow/services/GameGlobals.h"

namespace {

const float kPi = 3.14159265359f;
const float kHalfPi = 1.57079632679f;
const u32 kWorldFlags = 0x200;

const PXStateMachine<SeesawRock>::State kStates[SeesawRock::STATE_COUNT] = {
    {&SeesawRock::IdleEnter, nullptr, &SeesawRock::IdleUpdate},
    {&SeesawRock::FallEnter, nullptr, &SeesawRock::FallUpdate},
    {&SeesawRock::HideEnter, nullptr, &SeesawRock::HideUpdate},
    {&SeesawRock::RespawnEnter, nullptr, &SeesawRock::RespawnUpdate},
};

} // namespace

const f32 SeesawRock::START_FALL_ANGLE = 0.5759587f;

float Deg2Rad(float degrees) { return degrees * 0.017453292f; }

void SeesawRockDescriptor::Init() {
    TurningPlatformDescriptor::Init();
    platformDesc.tiltSpeed = 0.7f;
    maxShadowHeight = 0.0f;
    EnableSway = true;
    swayPitchFreq = 0.0f;
    swayPitchAmp = 0.0f;
    swayRollFreq = 0.25f;
    swayRollAmp = 0.0698132f;
    sndSlide = sndShatter = 0;
    doShatter = true;
}

bool SeesawRockDescriptor::LoadLine(QEIniLine* line) {
    return TurningPlatformDescriptor::LoadLine(line) || line->LoadBool("doShatter", &doShatter) ||
           PXSound_LoadLine(line, "sndShatter", &sndShatter) || PXSound_LoadLine(line, "sndSlide", &sndSlide);
}

void SeesawRock::Init() {
    TurningPlatform::Init();
    machine.Init(kStates, this, nullptr);
    stateTime = 0.0f;
    home = position = orientation = fallVelocity = fallDirection = QEVector(0.0f, 0.0f, 0.0f);
    scale = 1.0f;
    waterHeight = 0.0f;
    bWaterAhead = false;
    pShatter = nullptr;
    for (s32& c : corners) {
        c = -1;
    }
}

void SeesawRock::Deinit() {
    if (pShatter) {
        PXShatter_Remove(pShatter);
        pShatter = nullptr;
    }
    machine.Deinit();
    TurningPlatform::Deinit();
}

void SeesawRock::Resolve() {
    Platform::Resolve();
    home = position = GetPos();
    // Water is looked for once, 150 units along the placed yaw, not along the later fall. With
    // none found the height is put 5000 below the probe, and bWaterAhead keeps it from causing a
    // splash.
    QEVector3 probe = home + PXMath_GetDirection(initialRotation.y) * kWaterProbe;
    probe.w = 0.0f;
    // The framework's query takes a depth below the probe; the ray reaches
    // 1000 below it.
    float surface = 0.0f;
    bWaterAhead = PXWaterVolume::GetWaterHeight(probe, kWaterDepth, &surface, nullptr, kWorldFlags);
    waterHeight = bWaterAhead ? surface : probe.y - kNoWaterDrop;
    if (GetDescriptor()->doShatter && pModel && !pShatter) {
        pShatter = PXShatter_Add(pModel, 2600.0f, 0.25f, 1.5f, 0.0f);
    }
    for (int i = 0; i < 4; i++) {
        char name[16];
        // Yields R_corner01 to R_corner04. A negative index stands for a missing corner, and
        // CheckShatter skips the edges that touch it.
        snprintf(name, sizeof name, "R_corner%02d", i + 1);
        corners[i] = pModel ? pModel->GetRefPointIndex(name) : -1;
    }
}

void SeesawRock::Reset() {
    TurningPlatform::Reset();
    position = home;
    orientation = initialRotation;
    scale = 1.0f;
    if (pShatter) {
        pShatter->Reset();
    }
    UpdateMatrix();
    fallVelocity = fallDirection = QEVector(0.0f, 0.0f, 0.0f);
    SetState(STATE_IDLE);
}

void SeesawRock::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    if (message->id == MSG_SHATTER) {
        return; // it breaks by striking the world only
    }
    if (message->id == MSG_TARGET_REQUEST_RANG && !(flags & PROPFLAG_VISIBLE)) {
        return; // a hidden rock is no target
    }
    TurningPlatform::Message(message);
}

void SeesawRock::SetState(int state) {
    stateTime = 0.0f;
    machine.SetState(this, state, true);
}

void SeesawRock::PropUpdate() {
    // No base PropUpdate is called here, because each state's update calls its own: idle uses
    // Platform's, the others go straight to GameProp's. A new state must call one of them itself.
    // The shatter test comes last so that it sees this frame's pose.
    stateTime += gUpdateTimeDelta;
    machine.Update(this);
    if (GetDescriptor()->doShatter) {
        CheckShatter();
    }
}

void SeesawRock::UpdateMatrix() {
    if (!pLocalToWorld) {
        return;
    }
    // The platform gets the new pose together with the matrix, so the two agree when EndUpdate
    // closes the step. Scaling works on the rotation just written and so must follow it.
    platform.BeginUpdate();
    platform.SetPYR(orientation);
    platform.SetScale(scale);
    pLocalToWorld->SetRotationPYR(orientation);
    pLocalToWorld->Scale3x3(pLocalToWorld, QEVector(scale, scale, scale));
    pLocalToWorld->SetTranslation(position);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
    platform.EndUpdate();
}

// ------------------------------------------------------------------ states

void SeesawRock::IdleEnter() { swayRollRate = QERand_Float(0.8f, 1.2f); }

void SeesawRock::IdleUpdate() {
    Platform::PropUpdate();
    orientation = platform.GetPYR();
    if (pLocalToWorld) {
        position = GetPos();
    }
    // Angles are measured the short way from zero: a roll of 6.0 rad counts as 0.28, well short of
    // the 0.576 (33 degrees) that starts a fall.
    const float roll = PXMath_GetSmallestAngle(0.0f, orientation.z);
    const float pitch = PXMath_GetSmallestAngle(0.0f, orientation.x);
    if (fabsf(roll) > START_FALL_ANGLE || fabsf(pitch) > START_FALL_ANGLE) {
        SetState(STATE_FALL);
    }
}

void SeesawRock::FallEnter() {
    const float yaw = orientation.y;
    const float roll = PXMath_GetSmallestAngle(0.0f, orientation.z);
    const float pitch = PXMath_GetSmallestAngle(0.0f, orientation.x);
    // Roll is tested before pitch, so it decides when both are past the limit. It sends the rock
    // sideways: with yaw 0 a positive roll gives a heading of +pi/2, a negative one -pi/2. Pitch
    // sends it along yaw or straight back.
    if (fabsf(roll) > START_FALL_ANGLE) {
        fallDirection = PXMath_GetDirection(roll >= 0.0f ? yaw + kHalfPi : yaw - kHalfPi, fabsf(roll));
    } else if (fabsf(pitch) > START_FALL_ANGLE) {
        fallDirection = PXMath_GetDirection(pitch >= 0.0f ? yaw : yaw + kPi, fabsf(pitch));
    }
    if (GetDescriptor()->sndSlide) {
        PXSound_Play3d(GetDescriptor()->sndSlide, GetPosPtr());
    }
    bTurning = false;
    // Cleared here because a respawn leaves the speed of the last fall in place.
    fallVelocity = QEVector(0.0f, 0.0f, 0.0f);
    // Nobody rides a falling rock.
    platform.DetachAll();
}

void SeesawRock::FallUpdate() {
    GameProp::PropUpdate();
    const float dt = gUpdateTimeDelta;
    // Speed builds up along the lean first: at 0.8 s it is about 400 times fallDirection. From
    // then on a second pull of 500 per second acts straight down.
    fallVelocity += fallDirection * (kFallAccel * dt);
    if (stateTime > kDropAfter) {
        fallVelocity.y -= kFallAccel * dt;
    }
    // The height before the step is needed to catch the crossing: with water at 0, going from 4 to
    // -3 splashes, and the next frame, starting at -3, doesn't.
    const float before = position.y;
    position += fallVelocity * dt;
    position.w = 0.0f;
    UpdateMatrix();
    UpdateSounds(0.0f, 0.0f, false);
    // Without doShatter a rock keeps falling until the level resets it;
    // with no water found ahead it never splashes, however far it falls.
    if (bWaterAhead && before > waterHeight && position.y <= waterHeight) {
        QEVector3 at = QEVector(position.x, waterHeight, position.z);
        if (gb.pWaterSplashDesc) {
            static_cast<WaterSplashDescriptor*>(gb.pWaterSplashDesc)->Spawn(at, 1.0f, 1.0f);
        }
        PXSound_Play3d(SOUND_SPLASH, &at);
    }
}

void SeesawRock::HideEnter() {
    collisionInfo.enabled = 0;
    flags &= ~PROPFLAG_VISIBLE;
    ActivateChronoParticle(false);
}

void SeesawRock::HideUpdate() {
    GameProp::PropUpdate();
    if (stateTime >= kHideSeconds) {
        SetState(STATE_RESPAWN);
    }
}

void SeesawRock::RespawnEnter() {
    collisionInfo.enabled = 1;
    flags |= PROPFLAG_VISIBLE;
    scale = 0.0f;
    orientation = initialRotation;
    position = home;
    currentPoint = 0;
    if (pShatter) {
        pShatter->Reset(); // whole again before it grows
    }
    UpdateMatrix();
}

void SeesawRock::RespawnUpdate() {
    GameProp::PropUpdate();
    if (stateTime >= kGrowSeconds) {
        scale = 1.0f;
        UpdateMatrix();
        SetState(STATE_IDLE);
        return;
    }
    const float s = stateTime < kGrowSeconds ? stateTime : kGrowSeconds;
    // The nested sines rise fast and settle softly: 0 at the start, about 0.90 at half time, 1 at
    // the end. stateTime serves as the 0 to 1 fraction because kGrowSeconds is 1; another length
    // would need a division.
    scale = sinf(kHalfPi * sinf(kHalfPi * s));
    UpdateMatrix();
}

// ------------------------------------------------------------------ shattering

void SeesawRock::CheckShatter() {
    // Idle counts too: a rock tilted into the world breaks without falling first.
    const int state = machine.GetState();
    if ((state != STATE_IDLE && state != STATE_FALL) || !pModel) {
        return;
    }
    QEVector3 at[4];
    for (int i = 0; i < 4; i++) {
        at[i] = corners[i] >= 0 ? pModel->GetRefPointWorldPosition(corners[i]) : QEVector(0.0f, 0.0f, 0.0f);
    }
    // Three edges are cast, 01-02, 02-03 and 03-04. The first hit ends the search because
    // DoShatter has already moved on to the hide state.
    for (int i = 0; i < 3; i++) {
        // An edge with a missing corner would reach to the world's origin.
        if (corners[i] < 0 || corners[i + 1] < 0) {
            continue;
        }
        QECollisionResult hit;
        hit.Init();
        if (QECollision_RayCollide(at[i], at[i + 1], &hit, QECOLLISION_MODE_STATIC, kWorldFlags)) {
            DoShatter();
            return;
        }
    }
}

void SeesawRock::DoShatter() {
    ShatterIceCrystals();
    // A model without fragments has no record: the rock hides whole.
    if (pShatter) {
        QEVector3 up = QEVector(0.0f, 500.0f, 0.0f);
        pShatter->Explode(&up, 4.0f, 360.0f, false, 0);
    }
    if (GetDescriptor()->sndShatter) {
        PXSound_Play3d(GetDescriptor()->sndShatter, GetPosPtr());
    }
    rotateSound.Reset();
    SetState(STATE_HIDE);
}
