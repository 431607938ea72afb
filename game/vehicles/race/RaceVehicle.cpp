/*
 * Runs a racing vehicle, human or AI, from loading through the countdown, the race and the finish,
 * on top of the base Vehicle. The descriptor reads the tuning of a vehicle type, bends it by
 * weight and can finish a postponed load from its own Update, after which the racer repeats its
 * load steps. Until then a racer is a placeholder without physics, so many methods test IsLoaded
 * or pPhysics first. Messages start and stop racing and collect hits, Update applies them around
 * the base update, and MoveUpdate handles driving, freezing, rails and pick-ups. Timed effects are
 * kept as end times compared with gb.gameTime.
 */
#include "game/vehicles/race/RaceVehicle.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/input/Controls.h"
#include "framework/input/PXControlsGame.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/BoxCollisionObject.h"
#include "game/camera/PXCamera.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/effects/screen/LockOnTarget.h"
#include "game/effects/screen/RainbowEffect.h"
#include "game/hud/race/RaceHud.h"
#include "game/vehicles/land/VehicleMessages.h"
#include "game/flow/states/SplitScreen.h"
#include "game/vehicles/race/RaceProp.h"
#include "platform/os.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kFlattenMessageId = 40;
constexpr u32 kStickyTypeBit = 0x400000;

enum {
    MSG_COUNTDOWN_START = 34,
    MSG_CAMERA_CLOSE_CART = 1184, // the camera's close distance set for a cart
    MSG_FINISHED = 44,
    MSG_LOCK_ON_END = 56,
    MSG_FLATTENED_QUERY = 41,
};

// The comparison is strict: an effect that ends exactly now is already over. Setting an end time
// to 0 is therefore how the rest of the code cancels an effect.
bool InFuture(float t) { return t > gb.gameTime; }

} // namespace

// Placeholder racers all point at this one matrix, so it must not be written through any of them.
// RaceVehicle::Deinit drops the pointer before the base cleans up.
Matrix RaceVehicleDescriptor::tempLocalToWorld = Matrix::identity;

// ---------------------------------------------------------------- descriptor

void RaceVehicleDescriptor::Init() {
    // Runs first because the lines below write through pPhysics and are meant to win over the base
    // defaults.
    VehicleDescriptor::Init();
    Weight = 1.0f;
    RaceLineDistance = 300.0f;
    RaceLineMultiplier = 500.0f;
    IntelligenceLevel = 1.0f;
    HeadTurningNode[0] = '\0';
    sndSpeedBump = sndGrindRail = sndLockingOn = sndLockedOn = sndInvicibility = sndSlowDown = 0;
    sndIceBombReleaseSnd = sndIceBombTriggerSnd = 0;
    lockingOnPitch = 0.0f;
    pPhysics->PowerSildeRandTime = 0.25f;
    pPhysics->PowerSlideRandAmount = 0.8f;
    // No keys, no extra gravity.
    ExtraGravKickInTime = kNoKickIn;
    // With a multiplier of 0 the gravity formula in MoveUpdate yields plain gravity however long
    // the vehicle is in the air.
    ExtraGravMultiplier = 0.0f;
    NumberPumps = 5;
    LevelLoad = true;
    UseCollectables = true;
    modelName[0] = '\0';
    // -1 means no override: Update then takes the racer's own modelNumber.
    modelNumberOverride = -1;
    bLoadPending = false;
    bRaceStarted = false;
    headNodeIndex = -1;
    flattenMessage.id = 0;
    flattenMessage.data = 0;
    pRacerToLoad = nullptr;
    bStickSteeringOnly = 1;
}

// Returns true once a field has been consumed. The base is asked before the tables below, so a key
// known to both is handled by the base.
bool RaceVehicleDescriptor::LoadLine(QEIniLine* line) {
    const char* s = nullptr;
    // The base keeps the model name only until the geometry is made; a
    // deferred load needs it later.
    if (line->IsField("Model") && line->LoadString("Model", &s) && s) {
        // The line is only copied here, not consumed; it goes on to the base, which must see the
        // model name too.
        snprintf(modelName, sizeof modelName, "%s", s);
    }
    if (VehicleDescriptor::LoadLine(line)) {
        return true;
    }
    // Each row pairs an ini key with a pointer to member, so a new float setting needs a row here
    // and a default in Init.
    static const struct {
        const char* key;
        float RaceVehicleDescriptor::*field;
    } kFloats[] = {
        {"Weight", &RaceVehicleDescriptor::Weight},
        {"RaceLineDistance", &RaceVehicleDescriptor::RaceLineDistance},
        {"RaceLineMultiplier", &RaceVehicleDescriptor::RaceLineMultiplier},
        {"IntelligenceLevel", &RaceVehicleDescriptor::IntelligenceLevel},
        {"lockingOnPitch", &RaceVehicleDescriptor::lockingOnPitch},
        {"ExtraGravKickInTime", &RaceVehicleDescriptor::ExtraGravKickInTime},
        {"ExtraGravMultiplier", &RaceVehicleDescriptor::ExtraGravMultiplier},
    };
    for (const auto& k : kFloats) {
        if (line->LoadFloat(k.key, &(this->*k.field))) {
            return true;
        }
    }
    static const struct {
        const char* key;
        float VehiclePhysicsDescriptor::*field;
    } kPhysics[] = {
        {"TurnRadiusFactor", &VehiclePhysicsDescriptor::TurnRadiusFactor},
        {"PowerSlideAccelMulti", &VehiclePhysicsDescriptor::PowerSlideAccelMulti},
        {"PowerSildeRandTime", &VehiclePhysicsDescriptor::PowerSildeRandTime},
        {"PowerSlideRandAmount", &VehiclePhysicsDescriptor::PowerSlideRandAmount},
    };
    for (const auto& k : kPhysics) {
        if (line->LoadFloat(k.key, &(pPhysics->*k.field))) {
            return true;
        }
    }
    static const struct {
        const char* key;
        int RaceVehicleDescriptor::*field;
    } kSounds[] = {
        {"sndSpeedBump", &RaceVehicleDescriptor::sndSpeedBump},
        {"sndGrindRail", &RaceVehicleDescriptor::sndGrindRail},
        {"sndLockingOn", &RaceVehicleDescriptor::sndLockingOn},
        {"sndLockedOn", &RaceVehicleDescriptor::sndLockedOn},
        {"sndInvicibility", &RaceVehicleDescriptor::sndInvicibility},
        {"sndSlowDown", &RaceVehicleDescriptor::sndSlowDown},
        {"sndIceBombReleaseSnd", &RaceVehicleDescriptor::sndIceBombReleaseSnd},
        {"sndIceBombTriggerSnd", &RaceVehicleDescriptor::sndIceBombTriggerSnd},
    };
    for (const auto& k : kSounds) {
        if (PXSound_LoadLine(line, k.key, &(this->*k.field))) {
            return true;
        }
    }
    if (line->LoadString("HeadTurningNode", &s)) {
        // A null value is stored as an empty name, which RaceVehicle::LoadDone reads as no turning
        // head.
        snprintf(HeadTurningNode, sizeof HeadTurningNode, "%s", s ? s : "");
        return true;
    }
    // Evaluation stops at the first key that matches, and a line matching none of them returns
    // false to the caller.
    return line->LoadInt("NumberPumps", &NumberPumps) || line->LoadBool("LevelLoad", &LevelLoad) ||
           line->LoadBool("UseCollectables", &UseCollectables);
}

// Scales handling around a weight of 1, at which the factors are all 1. At 1.2 the turn rate is
// multiplied by 0.92, side grip by 1.22, acceleration by 0.95 and each friction by 0.9. It changes
// the values in place, so every further call compounds: two calls at 1.2 leave frictions at 0.9 *
// 0.9 = 0.81.
void RaceVehicleDescriptor::ApplyWeight() {
    const float w = Weight;
    VehiclePhysicsDescriptor* p = pPhysics;
    const float r = p->rotateRate + p->rotateRate * 0.4f * (1.0f - w);
    // The limits 0.05 to 1 hold even at weight 1, and they refer to the rate after LoadDone has
    // divided it by 5.
    p->rotateRate = r < 0.05f ? 0.05f : (r > 1.0f ? 1.0f : r);
    p->sideGrip += p->sideGrip * 1.1f * (w - 1.0f);
    AccelerationRate += AccelerationRate * 0.25f * (1.0f - w);
    float* frictions[] = {&p->airFriction, &p->waterFriction, &p->groundFriction, &p->slickFriction,
                          &p->lavaFriction};
    // The array holds pointers so that the loop changes the descriptor's own fields and not
    // copies.
    for (float* f : frictions) {
        *f += *f * 0.5f * (1.0f - w);
    }
}

void RaceVehicleDescriptor::LoadDone() {
    // Done on both paths, so a type that postpones its model still asks for its pools now.
    CreatePools();
    if (LevelLoad) {
        VehicleDescriptor::LoadDone();
        // The tuning below keeps every value positive only inside these.
        if (!(Weight >= kMinWeight && Weight <= kMaxWeight)) {
            // The negated test above also catches a NaN weight, which then fails this comparison
            // and becomes kMinWeight.
            const float w = Weight > kMaxWeight ? kMaxWeight : kMinWeight;
            OSReport("race vehicle type %s: Weight %g is outside [%g, %g]; %g is used\n", name ? name : "", Weight,
                     kMinWeight, kMaxWeight, w);
            Weight = w;
        }
        // Must come before ApplyWeight, whose limits expect the divided rate: a loaded 2.5 becomes
        // 0.5 and passes, while undivided it would be cut to 1. RaceVehicle::Resolve multiplies by
        // 5 again for baseTurnRate.
        pPhysics->rotateRate /= 5.0f;
        ApplyWeight();
    } else {
        // Without LevelLoad the vehicle part is skipped, as are the weight check and the tuning,
        // and Resolve stops early as well.
        QEPropDescriptor::LoadDone();
    }
    collision.floor.capacity = collision.wall.capacity = collision.roof.capacity = 8;
    searchMask |= PROP_RaceVehicle;
    flattenMessage.id = kFlattenMessageId;
    bRaceStarted = false;
    bUseGameCamera = 0;
}

void RaceVehicleDescriptor::Resolve() {
    VehicleDescriptor::Resolve();
    if (!LevelLoad) {
        return;
    }
    // Applied a second time on purpose: a weight other than 1 acts twice.
    ApplyWeight();
    pPhysics->bSpeedSteering = 1;
    DeactivatePools();
}

// Finishes a postponed load. The type's geometry, LoadDone and Resolve come first, because the
// racer's own steps in CompleteDeferredLoad read the tuning these produce.
void RaceVehicleDescriptor::Update() {
    VehicleDescriptor::Update();
    if (!bLoadPending) {
        return;
    }
    // Cleared before the work, so a request is tried once, even when there is no racer to load.
    bLoadPending = false;
    RaceVehicle* r = pRacerToLoad;
    if (!r) {
        return;
    }
    const int number = modelNumberOverride == -1 ? r->modelNumber : modelNumberOverride;
    // If there is no name for this number, modelName keeps what LoadLine copied from the ini.
    if (const char* n = r->GetDescriptor()->GetModelName(number)) {
        snprintf(modelName, sizeof modelName, "%s", n);
    }
    r->GetDescriptor()->SetCurrentNumber(number);
    // An empty name is passed on as null, so CreateGeometry does not get a pointer to an empty
    // string.
    pModelName = modelName[0] ? modelName : nullptr;
    CreateGeometry();
    LoadDone();
    Resolve();
    r->CompleteDeferredLoad();
}

// Repeats the load sequence that the placeholder could not complete. CreatePhysics, LoadDone,
// Resolve and Reset do their real work only if IsLoaded is true by now, and Reset also needs the
// physics made two steps earlier.
void RaceVehicle::CompleteDeferredLoad() {
    CreateGeometry();
    CreatePhysics();
    LoadDone();
    OnPropSwapIn();
    Resolve();
    Reset();
}

// Human and AI racers are both read through pInput. Pointing it at the racer's own aiController is
// also the mark that IdleUpdate and MoveUpdate test before running the driver.
void RaceVehicle::SetAIDriven() {
    bPlayer = false;
    aiController.Init(this);
    pInput = &aiController;
    if (pBoxCollision) {
        // There is no pad behind an AI racer, so collisions must not try to shake one.
        pBoxCollision->pRumble = nullptr;
    }
}

void RaceVehicleDescriptor::Deinit() {
    // The props belong to the level.
    for (int i = 0; i < POOL_SIZE; i++) {
        // Only the handles are emptied; the props they refer to are not destroyed.
        pFlameMine[i].Clear();
        pStorm[i].Clear();
    }
    // Falls together with the handles, so the flag does not claim pools that nothing points to any
    // more.
    bPoolsCreated = false;
    VehicleDescriptor::Deinit();
}

// ------------------------------------------------------------------ lifecycle

void RaceVehicle::Init() {
    for (PropHandle& h : frostyMissiles) {
        h.Clear();
    }
    for (int i = 0; i < RACK_SLOTS; i++) {
        flameMissiles[i].Clear();
        flameTrails[i].Clear();
        doomMissiles[i].Clear();
        ultraMissiles[i].Clear();
    }
    sectionBits = nullptr;
    sectionWordCount = 0;
    race = nullptr;
    racerIndex = 0;
    mapSlot = -1;
    // LoadDone inverts this flag. Left false it makes a human racer; set to true before LoadDone
    // it makes an AI racer.
    bPlayer = false;
    modelNumber = 0;
    playerArrow = nullptr;
    missileTarget = lockingRacer = nullptr;
    bLockedOn = false;
    bShowWrongWay = true;
    bWrongWayShown = false;
    baseTurnRate = 0.0f;
    lockOnMarker = warpMarker = activeMarker = nullptr;
    rainbowEffect = nullptr;
    sparksEffect = nullptr;
    bumpSoundTimer = 0.0f;
    grindRail = nullptr;
    sparksMatrix.SetIdentity();
    arrowColour = QEVector(1.0f, 0.1f, 0.1f, 1.0f);
    // Comes last, so anything the base sets overrides the values above.
    Vehicle::Init();
}

bool RaceVehicle::LoadLine(QEIniLine* line) { return Vehicle::LoadLine(line); }

void RaceVehicle::CreatePhysics() {
    if (IsLoaded()) {
        // Physics may be created again after a postponed load, so an earlier object is freed
        // first. Deleting a null pointer does nothing, which covers the first call.
        delete pPhysics;
        Vehicle::CreatePhysics();
    }
}

void RaceVehicle::SetupCollision() {
    if (!IsLoaded()) {
        return;
    }
    Vehicle::SetupCollision();
    if (pBoxCollision) {
        pBoxCollision->mass = GetDescriptor()->Weight;
        // Only a human racer's collisions reach a pad. The countdown message sets this pointer
        // again, because LoadDone may have changed pInput since.
        pBoxCollision->pRumble = bPlayer ? pInput : nullptr;
    }
}

void RaceVehicle::SetupPhysics() {
    if (IsLoaded() && pPhysics) {
        Vehicle::SetupPhysics();
    }
}

void RaceVehicle::SetGroundColour(bool atLoad) {
    if (IsLoaded() && pPhysics) {
        Vehicle::SetGroundColour(atLoad);
    }
}

// Fills empty slots only. LoadDone runs twice for a racer with a postponed load, and the second
// pass must not create the missiles again.
void RaceVehicle::CreateRack() {
    QESceneManager* scene = QESceneManager::GetInstance();
    const struct {
        PropHandle* slots;
        int count;
        const char* type;
    } racks[] = {
        {frostyMissiles, FROSTY_SLOTS, "FrostyMissile"}, {flameMissiles, RACK_SLOTS, "FlameMissile"},
        {flameTrails, RACK_SLOTS, "FlameTrail"},         {doomMissiles, RACK_SLOTS, "DoomMissile"},
        {ultraMissiles, RACK_SLOTS, "UltraMissile"},
    };
    for (const auto& r : racks) {
        for (int i = 0; i < r.count; i++) {
            // Without a scene the slots stay empty, which ResetRack tolerates.
            if (!r.slots[i].Get() && scene) {
                r.slots[i].Set(scene->CreateProp(r.type));
            }
        }
    }
}

void RaceVehicle::ResetRack() {
    PropHandle* racks[] = {frostyMissiles, flameMissiles, flameTrails, doomMissiles, ultraMissiles};
    // The counts match the racks above by position, so both arrays must be changed together.
    const int counts[] = {FROSTY_SLOTS, RACK_SLOTS, RACK_SLOTS, RACK_SLOTS, RACK_SLOTS};
    for (int k = 0; k < 5; k++) {
        for (int i = 0; i < counts[k]; i++) {
            if (QEProp* p = racks[k][i].Get()) {
                p->Reset();
            }
        }
    }
}

// A racer with a postponed load comes here twice. The first pass ends after the arrow and the
// rack; the second finds both in place and does the rest, so the inversion of bPlayer happens
// once.
void RaceVehicle::LoadDone() {
    if (!playerArrow) {
        playerArrow = Model::Create("P0529_PlayerArrow", nullptr, 0);
    }
    CreateRack();
    if (!IsLoaded()) {
        QEProp::LoadDone();
        pLocalToWorld = &RaceVehicleDescriptor::tempLocalToWorld;
        // Keeps Update and Draw from doing anything until the countdown message sets the flag.
        flags &= ~(u32)PROPFLAG_UPDATING;
        return;
    }
    // A plain race vehicle is the player's; the kart sets the flag first.
    bPlayer = !bPlayer;
    sectionBits = nullptr;
    bStartBoost = false;
    accelerationRate = GetDescriptor()->AccelerationRate;
    Vehicle::LoadDone();
    if (bPlayer) {
        PXControlInputs* inputs = Controls_GetInputs();
        // A camera index of 0 or less takes the first pad and any higher one the second. With no
        // inputs or no pad there, pInput stays as the base left it.
        if (PXInput* pad = inputs ? inputs->pCartInputs[cameraIndex <= 0 ? 0 : 1] : nullptr) {
            pInput = pad;
        }
    } else {
        SetAIDriven();
    }
    RaceVehicleDescriptor* d = GetDescriptor();
    d->headNodeIndex = -1;
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    // The model, the animation and the name are tested before the lookup, which writes the index
    // straight into the descriptor. The else branch puts -1 back, so a failed lookup cannot leave
    // a stray index behind.
    if (anim && d->HeadTurningNode[0] && anim->NodeExists(d->HeadTurningNode, &d->headNodeIndex)) {
        headLookAt.Init(pModel, d->headNodeIndex, NLSTYLE_MODEL);
    } else {
        d->headNodeIndex = -1;
    }
    dda.Init(this);
    CreateEffects();
    grindFader.Init(0.25f, 0.25f);
    invincibilityFader.Init(0.25f, 0.25f);
    slowDownFader.Init(0.25f, 0.25f);
    // Repeated at the end, so the racer stays idle whatever the steps above did to the flag.
    flags &= ~(u32)PROPFLAG_UPDATING;
}

void RaceVehicle::Resolve() {
    if (!IsLoaded()) {
        return;
    }
    Vehicle::Resolve();
    VehiclePhysicsDescriptor* p = GetDescriptor()->pPhysics;
    if (bPlayer) {
        // Must precede the line that derives baseTurnRate, so that the human factor is part of the
        // racer's own copy.
        p->rotateRate *= kHumanTurnFactor;
    }
    // The racer's own: a type shared by a human and an AI racer would
    // otherwise hand the human's factor to the other.
    baseTurnRate = 5.0f * p->rotateRate;
    dda.baseTurnRate = baseTurnRate;
}

void RaceVehicle::Reset() {
    if (!IsLoaded() || !pPhysics) {
        return;
    }
    Vehicle::Reset();
}

// Puts all race state back to the grid: no effects running, no waypoint, no pick-up and an empty
// section history. The rack props are reset, not released.
void RaceVehicle::ClearData() {
    Vehicle::ClearData();
    shrink.Init(this);
    safePosState = SAFE_WATCHING;
    safePosTimer = 0.0f;
    stuckCount = 0;
    stuckPosition = QEVector(0.0f, 0.0f, 0.0f);
    grindRail = nullptr;
    railTime = railSpeed = railSavedBoost = 0.0f;
    railDirection = railBlend = 1.0f;
    bRailFacing = true;
    bLockedOnSoundPlayed = bLockingSoundPlayed = bSlowDownSound = false;
    iceCrystal = nullptr;
    pumpCount = 0;
    // At -1 the progress worked out in IdleUpdate lies a full lap below that of lap 0.
    lapCount = -1;
    currentWaypoint = nextWaypoint = previousWaypoint = nullptr;
    branchEntryMain = branchEntryAlt = nullptr;
    aiDriveTimer = aiStuckTime = brakeEndTime = 0.0f;
    segmentFraction = raceProgress = previousProgress = backtrackValue = trappedTime = 0.0f;
    spinEndTime = spinRate = spinCameraYaw = airTime = 0.0f;
    frozenEndTime = invincibleEndTime = warpShieldEndTime = hitTimer = 0.0f;
    aiSteerJitter = aiAvoidSteer = aiAvoidBrake = 0.0f;
    warpTimer = -10.0f;
    resetFade = 1.0f;
    // Stays true on the grid; MoveEnter clears it when driving starts.
    bWrongWay = true;
    bSafePosTracking = true;
    bStartBoost = false;
    bHeadTurning = false;
    bShieldVisible = false;
    // A random phase, so the arrows of two players seldom bob in step.
    arrowPhase = QERand_Float(-kPi, kPi);
    pickUpKind = -1;
    pickUpShots = 0;
    if (pLocalToWorld) {
        // Matching the current pose means the next comparison with the previous frame sees no
        // jump.
        previousMatrix = *pLocalToWorld;
    } else {
        previousMatrix.SetIdentity();
    }
    collisionImpulses.offsets = collisionImpulses.velocities = QEVector(0.0f, 0.0f, 0.0f);
    collisionImpulses.count = 0.0f;
    ResetRack();
}

void RaceVehicle::Deinit() {
    if (playerArrow) {
        playerArrow->Destroy();
        playerArrow = nullptr;
    }
    FreeSectionData();
    grindFader.Reset();
    invincibilityFader.Reset();
    slowDownFader.Reset();
    if (!IsLoaded()) {
        // Nothing of the vehicle was made; the matrix is the shared one.
        pLocalToWorld = nullptr;
    }
    Vehicle::Deinit();
}

// Either timer is enough. Protection refuses flattening, is reported in the speed reply and makes
// an AI racer ignore an obstacle.
bool RaceVehicle::IsProtected() const { return InFuture(invincibleEndTime) || InFuture(warpShieldEndTime); }

// True only in the frame in which a control crosses the threshold. Holding it gives one press, and
// the next needs a release first; without an input nothing counts as pressed.
bool RaceVehicle::Pressed(int control) const {
    return pInput && pInput->controls[control] >= PXINPUT_PRESS_THRESHOLD &&
           pInput->prevControls[control] < PXINPUT_PRESS_THRESHOLD;
}

// Also ends the freeze, so MoveUpdate returns to normal at once. Callers need not check for a
// crystal: with none, only the fields are cleared.
void RaceVehicle::ShatterIceCrystal() {
    if (iceCrystal) {
        iceCrystal->SimpleMessage(271);
    }
    iceCrystal = nullptr;
    frozenEndTime = 0.0f;
}

// The player's controls and slot are a human racer's only. A human racer
// without a camera of its own takes the main game camera, and keeps it in
// the split screen: the hero leaves it when told so by the control set-up.
void RaceVehicle::SetUpControls() {
    if (!bPlayer) {
        return;
    }
    if (!pCamera) {
        // Has to be set before the base call and the split-screen set-up below, which both come
        // after the racer has its camera.
        pCamera = (PXCamera*)gb.GetCamera();
    }
    Vehicle::SetUpControls();
    if (pCamera) {
        gSplitScreen.AddCamera(pCamera, cameraIndex > 0 ? cameraIndex : 0);
        pCamera->SimpleMessage(MSG_CAMERA_CLOSE_CART);
    }
}

void RaceVehicle::RestoreControls() {
    if (bPlayer) {
        Vehicle::RestoreControls();
    }
}

void RaceVehicle::Teleport(const QEVector3& p) {
    Vehicle::Teleport(p);
    if (pCamera) {
        // The camera info is refreshed from the new place before the camera is told of the jump.
        UpdateCameraInfo();
        pCamera->SimpleMessage(1137);
    }
}

// ------------------------------------------------------------------- frame

void RaceVehicle::Update() {
    if (!(flags & PROPFLAG_UPDATING) || !pPhysics) {
        return;
    }
    RaceVehicleDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    // Hits gathered by Message are averaged, not summed: two hits with velocities 100 and 300
    // along one axis add 200. The test also keeps the division away from a count of zero.
    if (collisionImpulses.count != 0.0f) {
        const float n = collisionImpulses.count;
        pPhysics->velocity = pPhysics->velocity + collisionImpulses.velocities * (1.0f / n);
        pPhysics->SetImpulseVelocity(collisionImpulses.offsets * (1.0f / n));
        collisionImpulses.offsets = collisionImpulses.velocities = QEVector(0.0f, 0.0f, 0.0f);
        collisionImpulses.count = 0.0f;
    }
    if (pLocalToWorld) {
        // Taken before anything moves, so it holds the pose at the end of the last frame.
        previousMatrix = *pLocalToWorld;
    }
    // Saved and put back as they were, not divided back.
    const float savedRadius = d->collision.radius, savedSecond = d->collision.heightOffset;
    // The descriptor is shared by all racers of the type, so the shrunken size may only exist
    // during this racer's update. A return added between here and the restore would leave the
    // others shrunk.
    d->collision.radius *= shrink.scale;
    d->collision.heightOffset *= shrink.scale;
    if (pBoxCollision) {
        pBoxCollision->scale = shrink.scale;
    }
    if (!InFuture(spinEndTime)) {
        spinRate = 0.0f;
    } else if (pInput) {
        // A spinning racer cannot steer: the stick is zeroed before the base update reads it.
        pInput->leftStickX = 0.0f;
    }
    pPhysics->rotation.y += spinRate * dt;
    if (!InFuture(invincibleEndTime)) {
        pExtraCollisionMessage = nullptr;
    }
    // Collision info is switched off just for the base update. A value written to it during that
    // call is replaced by the saved one afterwards.
    const u8 enabled = collisionInfo.enabled;
    collisionInfo.enabled = 0;
    Vehicle::Update();
    collisionInfo.enabled = enabled;
    // Runs after the base update, so a change of scale takes effect on the collision size in the
    // next frame.
    shrink.Update(this);
    d->collision.radius = savedRadius;
    d->collision.heightOffset = savedSecond;
    arrowPhase += 1.6f * kPi * dt;
    // One turn is subtracted at most, which suffices while a frame is shorter than a full bob: 2
    // pi / 1.6 pi = 1.25 time units.
    if (arrowPhase > 2.0f * kPi) {
        arrowPhase -= 2.0f * kPi;
    }
    UpdateSafePos();
    TurnHead();
    if (warpShieldEndTime >= gb.gameTime) {
        const float left = warpShieldEndTime - gb.gameTime;
        // The shield blinks as it runs out: hidden while 0.8 to 1.0 or 0.25 to 0.5 is left,
        // visible otherwise. With 0.9 left it is off, at 0.6 on, at 0.4 off and at 0.1 on again.
        bShieldVisible = !((left > 0.8f && left <= 1.0f) || (left > 0.25f && left <= 0.5f));
        flags |= 0x400;
    } else {
        bShieldVisible = false;
        flags &= ~0x400u;
    }
    hitTimer -= dt;
    UpdateEffects();
}

void RaceVehicle::Draw() {
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    const float fade = fadeAlpha;
    // The reset fade applies to the vehicle alone; the arrow and the effects below are drawn with
    // the original alpha back in place.
    fadeAlpha *= resetFade;
    Vehicle::Draw();
    fadeAlpha = fade;
    DrawArrow();
    DrawEffects();
}

void RaceVehicle::DrawArrow() {
    // Seen only from the other player's view: never from this racer's own
    // camera, and not before the countdown.
    GameCameraBase* main = gb.GetCamera();
    if (!playerArrow || !bPlayer || !main || (QEProp*)pCamera == (QEProp*)main || !GetDescriptor()->bRaceStarted ||
        !pPhysics || !main->pLocalToWorld) {
        return;
    }
    const QEVector3 pos = GetPos();
    // Growing with distance keeps the arrow about the same size on screen: scale 1 at 275 units, 2
    // at 550.
    const float scale = (main->GetPos() - pos).Magnitude() / 275.0f;
    Matrix* m = playerArrow->GetLocalToWorld();
    Matrix turned;
    turned.SetIdentity();
    turned.SetRotationPYR(QEVector(0.0f, pPhysics->rotation.y, 0.0f));
    m->Scale3x3(&turned, scale);
    // Bobs around 2.25 collision radii above the racer. With radius 40 and scale 1 the height
    // swings between 80 and 100.
    const float lift = scale * 10.0f * sinf(arrowPhase) + 2.25f * GetDescriptor()->collision.radius;
    // Set after the scaled rotation, so the position itself is not scaled.
    m->SetTranslation(pos + QEVector(0.0f, lift, 0.0f));
    for (int i = 0; i < 4; i++) {
        // Reads the vector as four floats in a row starting at x, so it depends on the components
        // being stored contiguously.
        playerArrow->colour[i] = (&arrowColour.x)[i];
    }
    playerArrow->Draw(nullptr);
}

// Sends the stored raceProgress, so callers must work it out first.
void RaceVehicle::ReportProgress(TAWayPointData* wp) {
    if (!race) {
        return;
    }
    TimeAttackPosUpdate m;
    m.progress = raceProgress;
    m.bPlayer = bPlayer;
    m.racerIndex = racerIndex;
    m.pWaypoint = wp;
    race->Message(&m);
}

void RaceVehicle::IdleEnter() {
    Vehicle::IdleEnter();
    if (race && race->startWaypoint) {
        currentWaypoint = race->startWaypoint;
        previousWaypoint = currentWaypoint->previous;
        nextWaypoint = currentWaypoint->next;
    }
    if (GetDescriptor()->headNodeIndex >= 0) {
        bHeadTurning = false;
    }
}

void RaceVehicle::IdleUpdate() {
    if (pInput == &aiController) {
        aiController.Update();
    }
    if (race && currentWaypoint) {
        TAWayPointData* p = currentWaypoint->previous;
        segmentFraction = race->GetDistance(p, GetPos());
        // Progress is one number that orders racers across laps. With 20 waypoints a lap is worth
        // 6.1 * 20 = 122, more than the 5 * 19 = 95 of the last index, so a higher lap wins. On
        // the grid, with lap -1, previous index 19 and a fraction of 0.5, it is 0.5 + 95 - 122 =
        // -26.5.
        raceProgress = segmentFraction + 5.0f * p->index + (float)lapCount * 6.1f * (float)race->mainWaypointCount;
        ReportProgress(currentWaypoint);
    }
    aiSteerJitter = aiAvoidSteer = aiAvoidBrake = 0.0f;
    // The AI driver writes an AI racer's controls here once it exists.
    pPhysics->turn = 0.0f;
    pPhysics->pitchInput = 0.0f;
    pPhysics->Update();
    if (race) {
        // The race manager answers through the message's reply field.
        GetCountDown m;
        race->Message(&m);
        // The start boost needs a fresh press in the last 0.25 of the countdown. Holding the
        // control from earlier does not count, but releasing and pressing again in that window
        // does.
        if (m.reply <= 0.25f && Pressed(CONTROL_ACCELERATE)) {
            bStartBoost = true;
        }
    }
    aiDriveTimer = aiStuckTime = 0.0f;
}

void RaceVehicle::MoveEnter() {
    Vehicle::MoveEnter();
    if (currentWaypoint) {
        previousWaypoint = currentWaypoint->previous;
    }
    if (!bPlayer) {
        // A saved value is clamped before use so that n stays at least 2.
        float level = GetGameData()->GetCurrentDDALevel();
        // A level of 0 gives n = 52, 0.5 gives 27 and 1 gives 2, so AI racers get the start boost
        // more often as the level rises.
        level = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
        const int n = (int)(50.0f * (1.0f - level)) + 2;
        if (QERand_Int(0, n) == 0) {
            bStartBoost = true;
        }
    }
    if (bStartBoost && pLocalToWorld) {
        SpeedPowerupEffectActive boost;
        boost.Init(0.2f, GetDir(), 0.5f);
        // Sent through the racer's own Message, so the boost takes the same path as one from
        // outside.
        Message(&boost);
    }
    // Cleared whether or not it was used, so an earned boost cannot carry over to a later start.
    bStartBoost = false;
    bWrongWay = false;
    if (GetDescriptor()->headNodeIndex >= 0) {
        bHeadTurning = true;
    }
    collisionInfo.enabled = 1;
    // Begins lap tracking at the start waypoint again, whatever was selected before.
    if (race && race->startWaypoint) {
        currentWaypoint = race->startWaypoint;
        previousWaypoint = currentWaypoint->previous;
        nextWaypoint = currentWaypoint->next;
    }
}

void RaceVehicle::MoveUpdate() {
    RaceVehicleDescriptor* d = GetDescriptor();
    const float dt = gUpdateTimeDelta;
    // The driver reads the avoidance the race manager's messages added
    // since the last frame; then it starts again from nothing.
    if (pInput == &aiController) {
        aiController.Update();
    }
    // The race manager's messages add to these, so without the clearing the avoidance would pile
    // up from frame to frame.
    aiAvoidSteer = aiAvoidBrake = 0.0f;
    if (shrink.state == Shrunk::FLATTENED) {
        // Comes after the AI driver has written its controls, so the block holds for AI racers as
        // well as for pads.
        BlockFlattenedControls();
    }
    dda.Update(this);
    if (InFuture(invincibleEndTime)) {
        // Works on the rate dda.Update leaves behind, as the frozen factor below does. Both
        // together give 1.1 * 0.5 = 0.55 of it.
        accelerationRate *= 1.1f;
    }
    if (InFuture(frozenEndTime)) {
        bSafePosTracking = false;
        // A human breaks out early by pressing accelerate repeatedly. The short circuit counts
        // fresh presses only, so with the default of 5 the fifth one shatters the crystal. An AI
        // racer waits for the timer.
        if (bPlayer && Pressed(CONTROL_ACCELERATE) && ++pumpCount >= d->NumberPumps) {
            pumpCount = 0;
            ShatterIceCrystal();
        }
        if (frozenEndTime - gb.gameTime <= 0.5f) {
            // Position tracking resumes half a time unit before the thaw.
            bSafePosTracking = true;
        }
        accelerationRate *= 0.5f;
    } else {
        // A crystal still present here means the freeze ran out by time and not by pumping.
        if (iceCrystal) {
            ShatterIceCrystal();
        }
        pumpCount = 0;
    }
    UpdateRacePosition();
    if (grindRail) {
        GridRailUpdate();
    } else {
        Vehicle::MoveUpdate();
        // Looks for a rail only after normal movement, so a rail caught now takes over movement
        // from the next frame.
        GrindRailEnter();
    }
    // A negative kind means empty hands; a racer holding a pick-up does not ask for another.
    if (pickUpKind < 0 && race && race->pickUpBoxCount > 0 && d->UseCollectables) {
        RequestPickUp();
    }
    if (grindRail) {
        airTime = 0.0f;
    } else {
        // Counts as in the air if either flag says so, and drops to zero on the first frame with
        // floor contact.
        airTime = (pPhysics->HasFlag(VehiclePhysicsObject::FLAG_AIRBORNE) ||
                   !pPhysics->HasFlag(VehiclePhysicsObject::FLAG_ON_FLOOR))
                      ? airTime + dt
                      : 0.0f;
    }
    const float g = d->pPhysics->gravity;
    if (airTime > d->ExtraGravKickInTime) {
        // Extra gravity grows with time past the kick-in. With a kick-in of 0.5, a multiplier of 2
        // and 1.0 in the air it is g + g * 0.5 * 2 = 2g.
        pPhysics->gravity = g + g * (airTime - d->ExtraGravKickInTime) * d->ExtraGravMultiplier;
    } else if (!grindRail) {
        // Skipped on a rail, where the current gravity is left alone.
        pPhysics->gravity = g;
    }
    // Growing gravity would fall without bound off the track.
    if (pPhysics->velocity.y < -kMaxFallSpeed) {
        pPhysics->velocity.y = -kMaxFallSpeed;
    }
    PushFromStickyFloor(dt);
}

void RaceVehicle::PushFromStickyFloor(float dt) {
    // The push stops at speed 500, so a sticky floor cannot accelerate a racer without limit.
    if (!pBoxCollision || !pLocalToWorld || pPhysics->speed >= 500.0f) {
        return;
    }
    for (int i = 0; i < pBoxCollision->floor.count; i++) {
        QEProp* p = pBoxCollision->floor.results[i].GetProp();
        if (!p || !p->pDescriptor || !(p->pDescriptor->searchMask & kStickyTypeBit)) {
            continue;
        }
        // The model faces along -Z: backward while reversing or rolling
        // back, forward otherwise.
        const QEVector3 push = *pLocalToWorld->ZAxis3() * (150.0f * dt);
        const bool bBackward = (movementState & (MOVE_REVERSING | MOVE_ACCEL_FROM_BACKWARD | MOVE_ROLLING_BACK)) != 0;
        pPhysics->velocity = bBackward ? pPhysics->velocity + push : pPhysics->velocity - push;
        // One sticky contact is enough: standing on several pushes no harder than standing on one.
        return;
    }
}

void RaceVehicle::FindTargetPos() {
    if (InFuture(brakeEndTime)) {
        // Braking wins over both driving directions until brakeEndTime passes.
        movementState = (movementState | MOVE_BRAKING) & ~(u32)(MOVE_ACCELERATING | MOVE_REVERSING);
    }
    if (!race || !currentWaypoint) {
        return;
    }
    const QEVector3 p0 = currentWaypoint->previous->position, p1 = currentWaypoint->position;
    const QEVector3 seg = p1 - p0;
    const float ss = seg.Dot(seg);
    const QEVector3 pos = pPhysics->GetPos();
    // The foot of the perpendicular from the racer to the line through both waypoints. If the
    // waypoints coincide the length is zero, and p0 is used to avoid dividing by it.
    const QEVector3 q = ss > 0.0f ? p0 + seg * ((pos - p0).Dot(seg) / ss) : p0;
    if (!nextWaypoint) {
        nextWaypoint = currentWaypoint->branch ? SelectNewSection() : currentWaypoint->next;
    }
    const float r = (p1 - q).Magnitude();
    if (r < turnDistance) {
        // Near the waypoint the target slides on towards the next one, which rounds the corner.
        // With a turn distance of 300 and 100 left, it lies 200 beyond the waypoint.
        targetPosition = p1 + Normalise(currentWaypoint->next->position - p1) * (turnDistance - r);
    } else {
        targetPosition = p1;
    }
}

// Drives a racer along the track without reading pInput: it picks a target, turns towards it,
// moves gently and settles the body on the ground.
void RaceVehicle::FinishUpdate() {
    // Must be set before FindTargetPos, which may replace it with braking; the other way round the
    // brake would be lost.
    movementState = MOVE_ACCELERATING;
    FindTargetPos();
    UpdateRacePosition();
    if (!pLocalToWorld) {
        return;
    }
    const QEVector3 z = *pLocalToWorld->ZAxis3();
    // Heights are dropped, so slopes do not affect the steering.
    const QEVector3 f = Normalise(QEVector(z.x, 0.0f, z.z));
    const QEVector3 to = targetPosition - GetPos();
    const QEVector3 t = Normalise(QEVector(to.x, 0.0f, to.z));
    // The standard f x t (the engine's Cross takes its operands the other way).
    const QEVector3 c = Cross(t, f);
    // For unit vectors this is the sine of the angle between them: 30 degrees off gives 0.5.
    // Without speed steering it becomes 2.5 and is limited to 1 below.
    float s = c.Magnitude();
    if (!GetDescriptor()->pPhysics->bSpeedSteering) {
        s *= 5.0f;
    }
    // The magnitude has no sign, so the side of the target is taken from the vertical component.
    if (c.y > 0.0f) {
        s = -s;
    }
    const float steer = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
    if (steer > 0.0f) {
        movementState |= MOVE_STEER_RIGHT;
    } else if (steer < 0.0f) {
        movementState |= MOVE_STEER_LEFT;
    }
    steerInput = sinf(steer);
    // Cubing softens small corrections and keeps full lock: 0.5 turns by 0.125, while 1 stays 1.
    pPhysics->turn = steer * steer * steer;
    pPhysics->SetDesiredAcceleration(0.1f * accelerationRate);
    lastPosition = GetPos();
    pPhysics->Update();
    if (pBoxCollision) {
        pPhysics->rotation.x = pBoxCollision->rotation.x;
    }
    if (GetDescriptor()->controlScheme != VehicleDescriptor::SCHEME_GLIDE) {
        const float yaw = pPhysics->rotation.y;
        float c = groundNormal.Dot(QEVector(cosf(yaw), 0.0f, sinf(yaw)));
        // Rounding can push the dot product slightly past 1, for which acosf would return NaN.
        c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
        // Roll equals the arcsine of c: level ground has c = 0 and no roll, while c = 0.5 leans by
        // 30 degrees. The next line eases towards it instead of snapping.
        const float target = kPi * 0.5f - acosf(c);
        pPhysics->rotation.z = PXMath_SmoothToAngle(pPhysics->rotation.z, target, 6.0f * pPhysics->rotateRate, gUpdateTimeDelta);
    }
}

// ----------------------------------------------------------------- messages

void RaceVehicle::ShowWrongWay(bool bShow) {
    if (!bPlayer || !race) {
        return;
    }
    // Recorded even without a HUD, so the flag follows the last request and not what is on screen.
    bWrongWayShown = bShow;
    if (!race->hud) {
        return;
    }
    if (bShow) {
        Hud_RaceHud_ShowWrongWay(race->hud, racerIndex);
    } else {
        Hud_RaceHud_HideWrongWay(race->hud, racerIndex);
    }
}

void RaceVehicle::RaceEnd() {
    GetDescriptor()->ResetModelData();
    ShowWrongWay(false);
    FreeSectionData();
    collisionInfo.enabled = 0;
    missileTarget = nullptr;
    // Also hides the player arrow, which DrawArrow shows only once the race has started.
    GetDescriptor()->bRaceStarted = false;
    // The pools belong to the type and not to this racer, so each racer that ends the race resets
    // them again.
    RaceVehicleDescriptor::ResetFlameMines();
    RaceVehicleDescriptor::ResetStorms();
    if (pBoxCollision) {
        pBoxCollision->bIgnoreProps = 1;
    }
    if (sparksEffect) {
        sparksEffect->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        sparksEffect->SimpleMessage(PROPFLAG_MSG_DISABLE);
        sparksEffect->Disable();
    }
    ShatterIceCrystal();
    spinEndTime = spinRate = invincibleEndTime = warpShieldEndTime = 0.0f;
    if (rainbowEffect) {
        RainbowEffect_ServiceStop(rainbowEffect);
    }
    if (activeMarker) {
        activeMarker->Stop(true);
        activeMarker->Reset();
        activeMarker = nullptr;
    }
    ResetRack();
    if (pPhysics) {
        pPhysics->Reset();
    }
    // Stops Update and Draw until the next countdown message sets the flag again.
    flags &= ~(u32)PROPFLAG_UPDATING;
    QESimpleMessage left;
    left.id = QEPROP_MSG_UPDATE_OFF;
    left.data = 0;
    MessageEffects(&left);
}

// In this switch a break passes the message on to the base Vehicle, while a return means it is
// fully dealt with or refused. A new case has to choose between the two deliberately.
void RaceVehicle::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case QEPROP_MSG_UPDATE_OFF:
        if (state == STATE_MOVE && currentWaypoint && pPhysics) {
            // A racer switched off while driving is first put on its current waypoint, so it is
            // not left off the track.
            Teleport(currentWaypoint->position);
        }
        grindFader.Reset();
        invincibilityFader.Reset();
        slowDownFader.Reset();
        break;
    case InTimeAttack::ID:
        static_cast<InTimeAttack*>(message)->bReply = shrink.state == Shrunk::NORMAL;
        break;
    case kFlattenMessageId:
        // A protected racer, or one that Flatten turns down, swallows the message, and the base
        // never hears of it.
        if (IsProtected() || !shrink.Flatten(this)) {
            return;
        }
        ShatterIceCrystal();
        break;
    case MSG_FLATTENED_QUERY:
        // Swallowed while flat; in any other state the base gets to handle it.
        if (shrink.state == Shrunk::FLATTENED) {
            return;
        }
        break;
    case EnemyVehicleMsg::ID:
        if (shrink.state == Shrunk::SMALL || shrink.state == Shrunk::FLATTENED) {
            static_cast<EnemyVehicleMsg*>(message)->bAnswered = 1;
        }
        break;
    case SlowMessage::ID:
        if (pPhysics) {
            pPhysics->velocity = pPhysics->velocity * static_cast<SlowMessage*>(message)->factor;
        }
        // A reset already under way keeps its tracking flag.
        if (safePosState != SAFE_RESET_PENDING) {
            bSafePosTracking = false;
        }
        UpdateBumpSound();
        break;
    case MSG_COUNTDOWN_START: {
        if (!pPhysics) {
            // A placeholder is not in the race until its model is loaded.
            return;
        }
        GetDescriptor()->bRaceStarted = true;
        if (sparksEffect) {
            sparksEffect->Enable();
            sparksEffect->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
        }
        // The base is told here, in the middle of the set-up, and the case returns afterwards so
        // that it does not receive the message twice.
        Vehicle::Message(message);
        // Only the first human racer is red. AI racers get blue as well, though their arrow is
        // never drawn.
        arrowColour = (bPlayer && cameraIndex <= 0) ? QEVector(1.0f, 0.1f, 0.1f, 1.0f) : QEVector(0.1f, 0.1f, 1.0f, 1.0f);
        if (race) {
            currentWaypoint = race->startWaypoint;
        }
        // Comes after the start waypoint is set, so the racer already has its place on the track
        // when section data is made.
        if (!SetSectionData()) {
            // No bits, no lap tracking: this racer stays out of the race.
            flags &= ~(u32)PROPFLAG_UPDATING;
            return;
        }
        collisionInfo.enabled = 1;
        flags |= PROPFLAG_UPDATING;
        if (pBoxCollision) {
            pBoxCollision->bIgnoreProps = 0;
            if (bPlayer) {
                pBoxCollision->pRumble = pInput;
            }
        }
        QESimpleMessage joined;
        joined.id = QEPROP_MSG_UPDATE_ON;
        joined.data = 0;
        MessageEffects(&joined);
        return;
    }
    case MSG_FINISHED:
        ShowWrongWay(false);
        ShatterIceCrystal();
        slowDownFader.Reset();
        if (pEngineFader) {
            pEngineFader->Reset();
        }
        if (activeMarker) {
            activeMarker->Stop(false);
        }
        if (missileTarget) {
            // The target hears that the lock is over before the pointer to it is dropped.
            missileTarget->SimpleMessage(MSG_LOCK_ON_END);
        }
        missileTarget = nullptr;
        break;
    case CollisionMoveMsg::ID: {
        ShatterIceCrystal();
        CollisionMoveMsg* m = static_cast<CollisionMoveMsg*>(message);
        // Hits are only added up here; the next Update averages and applies them.
        collisionImpulses.offsets = collisionImpulses.offsets + m->offset.ToVector3();
        collisionImpulses.velocities = collisionImpulses.velocities + m->velocity.ToVector3();
        collisionImpulses.count += 1.0f;
        break;
    }
    case MSG_TELEPORT: {
        if (!pPhysics) {
            return;
        }
        TeleportMsg* m = static_cast<TeleportMsg*>(message);
        pPhysics->rotation.x = pPhysics->rotation.z = 0.0f;
        // The yaw is set and the matrix rebuilt before Teleport, so the move starts from the new
        // heading.
        pPhysics->rotation.y = m->yaw;
        if (pLocalToWorld) {
            pLocalToWorld->SetRotationPYR(pPhysics->rotation.ToVector3());
            pLocalToWorld->SetTranslation(pPhysics->GetPos());
        }
        RaceVehicleDescriptor* d = GetDescriptor();
        const float second = d->collision.heightOffset;
        // For the move the height offset is set to the radius, then put back, since the descriptor
        // is shared with other racers.
        d->collision.heightOffset = d->collision.radius;
        Teleport(m->position);
        d->collision.heightOffset = second;
        // The new place also becomes the start pose kept by the physics object.
        pPhysics->startPosition = QEVector(pPhysics->GetPos(), 1.0f);
        lastPosition = pPhysics->GetPos();
        if (pLocalToWorld) {
            previousMatrix = *pLocalToWorld;
        }
        pPhysics->startRotation = pPhysics->rotation;
        break;
    }
    case GetSpeedMsg::ID: {
        GetSpeedMsg* m = static_cast<GetSpeedMsg*>(message);
        // A placeholder without physics still answers, with zero velocity.
        m->velocity = QEVector(pPhysics ? pPhysics->velocity : QEVector(0.0f, 0.0f, 0.0f), 0.0f);
        m->mass = GetDescriptor()->Weight;
        m->bProtected = IsProtected() ? 1 : 0;
        if (bPlayer && pInput) {
            pInput->RumblePlay(0.15f, 0.3f, 0.2f, 0, 4.0f);
        }
        return;
    }
    case MSG_RACE_END:
        RaceEnd();
        break;
    case ObsticleMsg::ID:
        if (HandleObstacle(static_cast<ObsticleMsg*>(message))) {
            return; // a protected racer shrugs it off
        }
        break;
    default:
        break;
    }
    Vehicle::Message(message);
}

// Returns true only when a protected AI racer ignores an obstacle of kind 1. Otherwise it returns
// false, and the base handles the message too.
bool RaceVehicle::HandleObstacle(ObsticleMsg* m) {
    if (!pPhysics || !pLocalToWorld || !m->pPosition) {
        return false;
    }
    const QEVector3 P = *m->pPosition;
    const QEVector3 pos = GetPos();
    switch (m->kind) {
    case 1: {
        if (bPlayer) {
            return false;
        }
        if (IsProtected()) {
            return true;
        }
        const QEVector3 w = P - pos;
        const float len = w.Magnitude();
        float range = 600.0f;
        // The first racer to handle a message without its distance fills
        // it in and looks closer.
        if (m->distance <= 0.0f && m->direction <= 1.0f) {
            m->distance = len;
            // Cosine of the angle to the Z axis, which points backward: -1 is straight ahead, and
            // a positive value is behind and ends the case below. Both values stay in the message
            // for the racers that handle it later.
            m->direction = len > 0.0f ? (w * (1.0f / len)).Dot(*pLocalToWorld->ZAxis3()) : 0.0f;
            range = 400.0f;
        }
        if (m->direction > 0.0f) {
            return false;
        }
        const QEVector3 u = pPhysics->travelDir;
        // Distance of the obstacle from the line of travel, found by removing the part of w along
        // that line.
        float lateral = (w - u * u.Dot(w)).Magnitude();
        if (lateral < 1.2f * GetDescriptor()->collision.radius) {
            // Within 1.2 radii the obstacle counts as dead centre, so no steering is taken off for
            // being to one side.
            lateral = 0.0f;
        }
        // With range 400, distance 200 and lateral 100 this is 200 * 0.75 / 680, about 0.22. The X
        // axis then decides its sign.
        float a = m->distance * ((range - lateral) / range) / (1.7f * range);
        if (w.Dot(*pLocalToWorld->XAxis3()) < 0.0f) {
            a = -a;
        }
        aiAvoidSteer += a;
        if (m->distance <= 200.0f) {
            // Braking starts at 200 and grows as the gap closes: 0.75 at a distance of 50. It adds
            // up over several obstacles until the driver has read it.
            aiAvoidBrake += 1.0f - m->distance / 200.0f;
        }
        return false;
    }
    case 2:
        if (pPhysics->HasFlag(VehiclePhysicsObject::FLAG_ON_FLOOR)) {
            aiSteerJitter += QERand_Float(0.0f, 0.5f);
        }
        return false;
    case 4: {
        const float dx = P.x - pos.x, dz = P.z - pos.z;
        const float d2 = dx * dx + dz * dz;
        // The pull towards the point fades with horizontal distance: 300 at 100 units and nothing
        // at 200.
        pPhysics->velocity = pPhysics->velocity + Normalise(P - pos) * ((40000.0f - d2) / 100.0f);
        return false;
    }
    case 5:
        // The index comes from the message, so it is checked against the waypoint count before
        // use; human racers are never redirected.
        if (!bPlayer && race && m->value >= 0 && m->value < race->mainWaypointCount) {
            currentWaypoint = &race->mainWaypoints[m->value];
        }
        return false;
    default:
        return false;
    }
}

// Offers this racer to the pick-up boxes. It uses race without a test, which MoveUpdate makes
// before calling.
void RaceVehicle::RequestPickUp() {
    RaceVehicleDescriptor* d = GetDescriptor();
    const int place = racerIndex >= 0 && racerIndex < RaceProp::MAX_RACERS ? race->racers[racerIndex].place : -1;
    // Groups places for the request: 1st gives 0, 2nd to 4th 1, 5th to 7th 2 and the rest 3. An
    // unknown place of -1 falls into group 1.
    const int bracket = place == 1 ? 0 : (place < 5 ? 1 : (place < 8 ? 2 : 3));
    CollectRequestMsg m;
    m.collectionType = 4;
    m.pCollector = this;
    m.pCollectorPos = GetPosPtr();
    m.collectHeight = d->collision.heightOffset;
    // Reach follows size: a radius of 40 collects within 110 and broadcasts to 220.
    m.collectRadius = 2.75f * d->collision.radius;
    m.fieldStrength = 1.0f;
    m.broadcastRadius = 5.5f * d->collision.radius;
    m.count = bracket;
    m.bFlag = 0;
    // Stops as soon as a box has given the racer something, so one request cannot yield two
    // pick-ups.
    for (int i = 0; i < race->pickUpBoxCount && pickUpKind < 0; i++) {
        if (race->pickUpBoxes[i]) {
            race->pickUpBoxes[i]->Message(&m);
        }
    }
}

// Finds the racer's place first and then whoever holds the next one, since the array need not be
// in race order. Returns null for an unknown or unplaced racer and when nobody holds the next
// place.
RaceVehicle* RaceProp::GetRacerBehind(RaceVehicle* racer) const {
    int place = -1;
    for (int i = 0; i < racerCount && i < MAX_RACERS; i++) {
        if (racers[i].vehicle == racer) {
            place = racers[i].place;
        }
    }
    if (place < 0) {
        return nullptr;
    }
    for (int i = 0; i < racerCount && i < MAX_RACERS; i++) {
        if (racers[i].place == place + 1) {
            return racers[i].vehicle;
        }
    }
    return nullptr;
}
