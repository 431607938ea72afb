/*
 * Loads vehicle types from settings lines and runs the vehicles made from them, from placing and
 * driving to hits, ground tilt and the handover of control from the hero. Messages steer a small
 * state machine: MSG_VEHICLE_START resets the vehicle and takes the controls, MSG_RACE_START lets
 * it drive, and MSG_RACE_END returns it to idle and gives the controls back. Update runs the
 * current state, which steps the physics, and then applies boost, collisions and tilt to the
 * outcome. Position is held by the collision box, the physics object and the world matrix, so code
 * that moves the vehicle has to bring all three into line.
 */
#include "game/vehicles/land/Vehicle.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/collision/QECollision.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/effects/trails/Wakes.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/base/PropMessages.h"
#include "game/vehicles/land/VehicleMessages.h"
#include "platform/os.h"

namespace {

constexpr float kPi = 3.14159265f;

// The hero's answers while the player drives (their meaning is the hero's).
enum {
    MSG_HERO_CAMERA_FOLLOW_ON = 70,
    MSG_HERO_CAMERA_FOLLOW_OFF = 71,
    MSG_HERO_SPLIT_SCREEN_ADD = 72,
    MSG_HERO_SPLIT_SCREEN_REMOVE = 73,
    MSG_HERO_CONTROLS_OFF = 256,
    MSG_HERO_CONTROLS_ON = 257,
    MSG_HERO_MOVEMENT_OFF = 258,
    MSG_HERO_MOVEMENT_ON = 259,
};
// The camera's answers (GameCamera2's own).
enum {
    MSG_CAMERA_PLAYER_ADJUST_OFF = 1076,
    MSG_CAMERA_FLAG_SET = 1137,
    MSG_CAMERA_TARGET_MODE_3 = 1158,
    MSG_CAMERA_TARGET_MODE_0 = 1159,
    MSG_CAMERA_FLAG_CLEAR = 1169,
    MSG_CAMERA_1178 = 1178,
};

// Null becomes an empty name, and a name too long for the buffer is cut but still terminated.
void CopyName(char* out, const char* in) { snprintf(out, VehicleDescriptor::NAME_LENGTH, "%s", in ? in : ""); }

void HeroMessage(int messageId) {
    if (gb.pHero) {
        gb.pHero->SimpleMessage(messageId);
    }
}

} // namespace

// ---------------------------------------------------------------- descriptor

void VehicleSoundSettings::Init() {
    // Clearing the whole record this way works only while it holds plain data; a virtual method or
    // a member with a constructor would be overwritten too.
    memset(this, 0, sizeof *this);
    sndPowerUp = 378;
    sndCollision = 379;
    normalSkidVol = -1;
}

bool VehicleSoundSettings::LoadLine(QEIniLine* line) {
    static const struct {
        const char* key;
        int VehicleSoundSettings::*field;
    } kSounds[] = {
        {"sndPowerUp", &VehicleSoundSettings::sndPowerUp},
        {"engineSoundEvent", &VehicleSoundSettings::engineSoundEvent},
        {"engineStartupSoundEvent", &VehicleSoundSettings::engineStartupSoundEvent},
        {"skidSoundEvent", &VehicleSoundSettings::skidSoundEvent},
        {"terrainSoundEvent", &VehicleSoundSettings::terrainSoundEvent},
        {"sndCollision", &VehicleSoundSettings::sndCollision},
        {"sndVehicleCollision", &VehicleSoundSettings::sndVehicleCollision},
        {"sndWallScrape", &VehicleSoundSettings::sndWallScrape},
        {"extraLoopingSoundEvent", &VehicleSoundSettings::extraLoopingSoundEvent},
    };
    // Each table ties a key to the field it fills, so a new setting needs just one row. The first
    // loader to accept the line ends the search.
    for (const auto& k : kSounds) {
        if (PXSound_LoadLine(line, k.key, &(this->*k.field))) {
            return true;
        }
    }
    static const struct {
        const char* key;
        bool VehicleSoundSettings::*field;
    } kBools[] = {
        {"bEngineSound", &VehicleSoundSettings::bEngineSound},
        {"bSkidSound", &VehicleSoundSettings::bSkidSound},
        {"bTerrainSound", &VehicleSoundSettings::bTerrainSound},
        {"bExtraLoopingSound", &VehicleSoundSettings::bExtraLoopingSound},
        {"bSndWallColCheck", &VehicleSoundSettings::bSndWallColCheck},
    };
    for (const auto& k : kBools) {
        if (line->LoadBool(k.key, &(this->*k.field))) {
            return true;
        }
    }
    if (line->LoadInt("normalSkidVol", &normalSkidVol)) {
        return true;
    }
    static const struct {
        const char* key;
        float VehicleSoundSettings::*field;
    } kFloats[] = {
        {"engineSoundFadeIn", &VehicleSoundSettings::engineSoundFadeIn},
        {"engineSoundFadeOut", &VehicleSoundSettings::engineSoundFadeOut},
        {"engineSoundMinPitch", &VehicleSoundSettings::engineSoundMinPitch},
        {"engineSoundAdditionalPitch", &VehicleSoundSettings::engineSoundAdditionalPitch},
        {"skidSoundFadeInTime", &VehicleSoundSettings::skidSoundFadeInTime},
        {"skidSoundFadeOutTime", &VehicleSoundSettings::skidSoundFadeOutTime},
        {"minSkidTurnValue", &VehicleSoundSettings::minSkidTurnValue},
        {"minSkidSpeed", &VehicleSoundSettings::minSkidSpeed},
        {"terrainSoundVehicleMinSpeed", &VehicleSoundSettings::terrainSoundVehicleMinSpeed},
        {"terrainSoundMinPitch", &VehicleSoundSettings::terrainSoundMinPitch},
        {"terrainSoundAdditionalPitch", &VehicleSoundSettings::terrainSoundAdditionalPitch},
        {"terrainSoundFadeInTime", &VehicleSoundSettings::terrainSoundFadeInTime},
        {"terrainSoundFadeOutTime", &VehicleSoundSettings::terrainSoundFadeOutTime},
        {"sndCollisionMinSpeed", &VehicleSoundSettings::sndCollisionMinSpeed},
        {"sndCollisionMinSpeedVol", &VehicleSoundSettings::sndCollisionMinSpeedVol},
        {"sndCollisionMaxSpeed", &VehicleSoundSettings::sndCollisionMaxSpeed},
        {"maxColVolSpeed", &VehicleSoundSettings::maxColVolSpeed},
        {"wallScrapeFadeInTime", &VehicleSoundSettings::wallScrapeFadeInTime},
        {"wallScrapeFadeOutTime", &VehicleSoundSettings::wallScrapeFadeOutTime},
        {"sndScrapeMinSpeed", &VehicleSoundSettings::sndScrapeMinSpeed},
        {"sndScrapeMinSpeedPitchAddition", &VehicleSoundSettings::sndScrapeMinSpeedPitchAddition},
        {"sndScrapeMaxSpeed", &VehicleSoundSettings::sndScrapeMaxSpeed},
        {"sndScrapeMaxSpeedPitchAddition", &VehicleSoundSettings::sndScrapeMaxSpeedPitchAddition},
        {"powerSlidePitchAddition", &VehicleSoundSettings::powerSlidePitchAddition},
        {"minHandBrakeSpeed", &VehicleSoundSettings::minHandBrakeSpeed},
    };
    for (const auto& k : kFloats) {
        if (line->LoadFloat(k.key, &(this->*k.field))) {
            return true;
        }
    }
    return false;
}

void VehicleDescriptor::CreatePhysicsDescriptor() { pPhysics = QE_NEW VehiclePhysicsDescriptor(); }

void VehicleDescriptor::Init() {
    GamePropDescriptor::Init();
    pPhysics = nullptr;
    // The physics settings must exist before any line is loaded, because LoadLine writes
    // RotateRate, Gravity and MaxSpeed straight into them.
    CreatePhysicsDescriptor();
    pPhysics->Init();
    pPhysics->rotateRate = 1.5f;
    pPhysics->gravity = -980.0f;
    pPhysics->maxSpeed = 500.0f;
    pPhysics->grip = 8.0f;
    collision.Init();
    collision.radius = 50.0f;
    // The settings' second radius and sweep retry count are the existing
    // record's height offset and pass count.
    collision.heightOffset = 50.0f;
    collision.maxIterations = 10; // the base default is 1
    AccelerationRate = 100.0f;
    shatterSpeed = 1000.0f;
    TurnDistance = 100.0f;
    BrakingPower = 0.97f;
    BounceOffRate = 0.3f;
    bUseGameCamera = 1;
    AddDynamicCollision = 1;
    bSnapToGroundOnReset = 1;
    bCanAlterPitch = 0;
    bStickSteeringOnly = 0;
    bAnalogueThrottle = 0;
    controlScheme = SCHEME_BUTTON;
    refPointBL[0] = refPointBR[0] = refPointF[0] = shadow[0] = KartNumber[0] = '\0';
    bUpdateRollWithGround = 1;
    bBrakeHold = 1;
    bReverseSteering = 1;
    sounds.Init();
    searchMask |= PROP_Controllable | PROP_Vehicle;
}

bool VehicleDescriptor::LoadLine(QEIniLine* line) {
    // The base class sees the line first, so a key it accepts never reaches the tables below.
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    static const struct {
        const char* key;
        float VehicleDescriptor::*field;
    } kFloats[] = {
        {"AccelerationRate", &VehicleDescriptor::AccelerationRate},
        {"TurnDistance", &VehicleDescriptor::TurnDistance},
        {"BrakingPower", &VehicleDescriptor::BrakingPower},
        {"BounceOffRate", &VehicleDescriptor::BounceOffRate},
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
        {"RotateRate", &VehiclePhysicsDescriptor::rotateRate},
        {"Gravity", &VehiclePhysicsDescriptor::gravity},
        {"MaxSpeed", &VehiclePhysicsDescriptor::maxSpeed},
    };
    for (const auto& k : kPhysics) {
        if (line->LoadFloat(k.key, &(pPhysics->*k.field))) {
            return true;
        }
    }
    static const struct {
        const char* key;
        u8 VehicleDescriptor::*field;
    } kBools[] = {
        {"bUseGameCamera", &VehicleDescriptor::bUseGameCamera},
        {"AddDynamicCollision", &VehicleDescriptor::AddDynamicCollision},
        {"bCanAlterPitch", &VehicleDescriptor::bCanAlterPitch},
        {"bUpdateRollWithGround", &VehicleDescriptor::bUpdateRollWithGround},
    };
    for (const auto& k : kBools) {
        // The fields are u8 while LoadBool fills a bool, hence the local; the field is written
        // only when the key matched.
        bool b = false;
        if (line->LoadBool(k.key, &b)) {
            this->*k.field = b;
            return true;
        }
    }
    static const struct {
        const char* key;
        char (VehicleDescriptor::*field)[NAME_LENGTH];
    } kNames[] = {
        {"refPointBL", &VehicleDescriptor::refPointBL},
        {"refPointBR", &VehicleDescriptor::refPointBR},
        {"refPointF", &VehicleDescriptor::refPointF},
        {"shadow", &VehicleDescriptor::shadow},
        {"KartNumber", &VehicleDescriptor::KartNumber},
    };
    for (const auto& k : kNames) {
        const char* s = nullptr;
        if (line->LoadString(k.key, &s)) {
            CopyName(this->*k.field, s);
            return true;
        }
    }
    if (line->LoadFloat("ObjectRadius", &collision.radius)) {
        return true;
    }
    return sounds.LoadLine(line);
}

void VehicleDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    // RotateRate is scaled in place, so the default 1.5 becomes 7.5 from here on. A second
    // LoadDone on the same type would scale it again.
    pPhysics->rotateRate *= 5.0f;
    // The physics and the sounds divide by it.
    if (!(pPhysics->maxSpeed > 0.0f)) {
        // The negated comparison also catches a NaN, which a plain test for zero or less would let
        // through.
        OSReport("vehicle type %s: MaxSpeed %g is not above 0, 1 is used\n", name ? name : "", pPhysics->maxSpeed);
        pPhysics->maxSpeed = 1.0f;
    }
    // Repeated after loading because ObjectRadius changes only the radius: a value of 80 makes
    // both 80, where Init had left the offset at 50.
    collision.heightOffset = collision.radius;
    searchMask |= PROP_ExplodeMsg;
}

void VehicleDescriptor::Deinit() {
    delete pPhysics;
    pPhysics = nullptr;
    GamePropDescriptor::Deinit();
}

// ------------------------------------------------------------------ lifecycle

void Vehicle::Init() {
    GameProp::Init();
    pInput = nullptr;
    pCamera = nullptr;
    pBoxCollision = nullptr;
    pWake = nullptr;
    pPhysics = nullptr;
    cameraIndex = -1;
    state = STATE_NONE;
    IgnoreID = -1;
    // Copied from the type so that one vehicle's rates can change without affecting the others.
    accelerationRate = GetDescriptor()->AccelerationRate;
    turnDistance = GetDescriptor()->TurnDistance;
    speedLines.Init();
    soundPosition = QEVector(0.0f, 0.0f, 0.0f);
    nextCollisionSoundTime = gb.gameTime;
    pEngineFader = pSkidFader = pExtraFader = nullptr;
    pTerrainFader = pScrapeFader = nullptr;
    engineVolume = terrainVolume = -1;
    bEngineOn = bExtraOn = bPowerUpSoundPlayed = bCollideMsgSent = bScraping = bSkidding = 0;
    scrapeEndTime = 0.0f;
    bControlsSetUp = 0;
    heading = 0.0f;
    speed = 0.0f;
    lastPosition = targetPosition = QEVector(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; i++) {
        refPointPos[i] = QEVector(0.0f, 0.0f, 0.0f);
        refPointIndex[i] = -1;
        bInWater[i] = 0;
    }
    bOnWater = 0;
    // The physics object has to be there by LoadDone, which stores the start position in it first
    // of all. ClearData in turn needs speedLines to be initialised, as it disables them.
    CreatePhysics();
    ClearData();
}

bool Vehicle::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadInt("cameraIndex", &cameraIndex) || line->LoadInt("IgnoreID", &IgnoreID);
}

void Vehicle::CreatePhysics() {
    pPhysics = QE_NEW VehiclePhysicsObject();
    pPhysics->pIgnoredProp = nullptr;
    pPhysics->IgnoreID = -1;
}

void Vehicle::LoadDone() {
    VehicleDescriptor* d = GetDescriptor();
    // The start is recorded before anything is set up, because SetGroundColour(true) below casts
    // its ray from this point and then adjusts the height.
    pPhysics->startPosition = QEVector(loadInfo.pos, 1.0f);
    pPhysics->startRotation = QEVector(loadInfo.rot, 0.0f);
    lastPosition = loadInfo.pos;
    GameProp::LoadDone();
    // The box is made before the physics, which is handed the pointer; in the other order it would
    // get null.
    SetupCollision();
    SetupPhysics();
    pPhysics->IgnoreID = IgnoreID;
    pPhysics->LoadDone();
    SetGroundColour(true);
    // Front, back left, back right: UpdateRoll builds the ground normal from the points in this
    // order.
    const char* names[3] = {d->refPointF, d->refPointBL, d->refPointBR};
    for (int i = 0; i < 3; i++) {
        // An index stays -1 when the point has no name or the type does not follow the ground.
        // Without the front point UpdateRoll and UpdatePitch do nothing; a missing back point is
        // replaced by the vehicle's position.
        refPointIndex[i] = -1;
        if (d->bUpdateRollWithGround && pModel && names[i][0]) {
            pModel->RefPointExists(names[i], &refPointIndex[i]);
        }
    }
    ClearData();
    ShadowInit();
    pInput = PXInput::GetCurrentInput();
    pCamera = nullptr;
    // An index of 0 or more gives the vehicle a camera of its own, left disabled here. With the
    // default -1 it shares the game's camera if the type asks for one. Either way pCamera may end
    // up null, so its users test it.
    if (cameraIndex > -1) {
        QESceneManager* scene = QESceneManager::GetInstance();
        pCamera = scene ? GameCamera2_FromProp(scene->CreateProp("GameCamera2")) : nullptr;
        if (pCamera) {
            pCamera->Disable();
        }
    } else if (d->bUseGameCamera) {
        // The game's camera is the gameplay camera, a PXCamera.
        pCamera = (PXCamera*)gb.GetCamera();
    }
    CreateSoundPlayers();
}

void Vehicle::SetupCollision() {
    // The box is the model's: a type whose model is missing moves
    // without one.
    BoundingVolume* box = pModel ? pModel->GetBoundingVolume(SUBOBJECT_MESH, -1) : nullptr;
    // pBoxCollision then stays null, which the rest of the code has to allow for.
    if (!pLocalToWorld || !box) {
        return;
    }
    VehicleDescriptor* d = GetDescriptor();
    pBoxCollision = QE_NEW BoxCollisionObject();
    pBoxCollision->Init(&d->collision, pLocalToWorld, box, &collisionInfo, d->AddDynamicCollision != 0, false, 5);
    pBoxCollision->SetOwner(this);
    // The box's names for the vehicle's bounce factor, shatter speed and
    // pass-through and smash-through masks.
    pBoxCollision->wallRestitution = 1.0f + d->BounceOffRate;
    pBoxCollision->speedThreshold = d->shatterSpeed;
    pBoxCollision->ignoredTypes = PROP_Knockable;
    pBoxCollision->fastIgnoredTypes = PROP_Ignorable;
}

// The model and the box may both be null here.
void Vehicle::SetupPhysics() { pPhysics->Init(GetDescriptor()->pPhysics, pModel, pBoxCollision); }

// The common clean slate for Init, LoadDone, IdleEnter and FinishExit. It drops boost, steering
// and the extra collision message, but leaves position and velocity to PlaceAtStart.
void Vehicle::ClearData() {
    boostTimeLeft = boostAmount = 0.0f;
    boostDirection = QEVector(0.0f, 0.0f, 0.0f);
    speedLines.Disable();
    groundNormal = QEVector(0.0f, 1.0f, 0.0f);
    movementState = 1;
    steerInput = pitchInput = 0.0f;
    brakeTimer = 0.0f;
    pExtraCollisionMessage = nullptr;
}

void Vehicle::ShadowInit() { shadow.Init(pModel, 500.0f, nullptr, 500.0f, nullptr); }

void Vehicle::OnPropSwapIn() {
    GameProp::OnPropSwapIn();
    if (pModel) {
        pModel->SetRenderTypeOverride(-1);
    }
}

void Vehicle::Deinit() {
    // A vehicle freed while driven (a level ending mid-race) leaves no
    // player slot pointing at it.
    const int slot = PlayerSlot();
    if (slot >= 0) {
        gb.pPlayerVehicles[slot] = nullptr;
    }
    StopSoundPlayers();
    if (pTerrainFader) {
        pTerrainFader->Deinit();
    }
    if (pScrapeFader) {
        pScrapeFader->Deinit();
    }
    pEngineFader = pSkidFader = pExtraFader = nullptr;
    pTerrainFader = pScrapeFader = nullptr;
    shadow.Deinit();
    // The box was given the vehicle's matrix and collision info in SetupCollision, so it is taken
    // down before GameProp::Deinit.
    if (pBoxCollision) {
        pBoxCollision->Deinit();
        delete pBoxCollision;
        pBoxCollision = nullptr;
    }
    if (pPhysics) {
        pPhysics->Deinit();
        delete pPhysics;
        pPhysics = nullptr;
    }
    speedLines.Deinit();
    GameProp::Deinit();
}

void Vehicle::Reset() {
    GameProp::Reset();
    speedLines.Reset();
    speedLines.Disable();
    // Reset leaves the vehicle disabled; MSG_VEHICLE_START sets the flag again straight
    // afterwards.
    PropFlagsClear(&flags, PROPFLAG_ENABLED);
    if (pPhysics) {
        if (GetDescriptor()->bSnapToGroundOnReset) {
            const QEVector3 start = pPhysics->startPosition.ToVector3();
            QECollisionResult r;
            r.Init();
            // Searching from 50 above lets a start point sunk a little into the ground still find
            // it. Ground at 200 gives a start height of 201; a miss keeps the old height.
            if (QECollision_GetGroundPoint(start + QEVector(0.0f, 50.0f, 0.0f), 150.0f, &r, 4, 0x200, nullptr,
                                           (QECollisionMode)6)) {
                pPhysics->startPosition.y = r.pos.y + 1.0f;
            }
        }
        if (pBoxCollision) {
            pBoxCollision->Reset(pPhysics->startPosition.ToVector3(), pPhysics->startRotation.ToVector3());
        }
        pPhysics->Reset();
        pPhysics->turn = 0.0f;
        if (pBoxCollision) {
            // The box may come to rest somewhere other than the requested start, so its position
            // is the one the physics takes over, after its own reset.
            pPhysics->position = QEVector(pBoxCollision->GetPos(), 1.0f);
        }
    }
    // SetState does nothing when the vehicle is already idle, so the placing above cannot be left
    // to IdleEnter.
    SetState(STATE_IDLE);
    if (pWake) {
        pWake->Reset();
    }
    speed = 0.0f;
    heading = pPhysics ? pPhysics->rotation.y : 0.0f;
}

// ------------------------------------------------------------------- frame

void Vehicle::Update() {
    if (!(flags & PROPFLAG_UPDATING)) {
        return;
    }
    // Read before the physics step, so this is the speed that the previous step left behind.
    speed = pPhysics->speed;
    GameProp::Update();
    SetGroundColour(false);
    StateUpdate();
    // The camera is fed only while a player drives. It gets the ground normal of the frame before,
    // since UpdateRoll runs further down.
    if (pCamera && bControlsSetUp) {
        UpdateCameraDeltaStage();
        UpdateCameraInfo();
    }
    if (speedLines.state != SpeedLines::OFF && pLocalToWorld) {
        const QEVector3 f = GetDir();
        speedLines.Update(GetPos(), QEVector(PXMath_GetPitch(f), PXMath_GetYaw(f), 0.0f));
    }
    // Boost velocity is added after this frame's physics step and so moves the vehicle from the
    // next step on.
    UpdateSpeedPowerup();
    HandleCollisions();
    // UpdateRoll refreshes groundNormal and UpdatePitch reads it, so the two must stay in this
    // order.
    UpdateRoll();
    UpdatePitch();
    UpdateWake();
    UpdateGrassPushAway();
    UpdateSounds();
}

void Vehicle::Draw() {
    if (!pModel) {
        return;
    }
    pModel->SetFlag(MODEL_FLAG_NEAR, false);
    // The two fades multiply: at 0.5 each, the model is drawn with an alpha of 0.25.
    pModel->colour[3] = fadeAlpha * cameraAlpha;
    GameLightManager::LightBegin(this, GetPos(), nullptr);
    pModel->Draw(nullptr);
    GameLightManager::LightEnd();
    GameLightManager::ResetLights();
    speedLines.Draw();
}

// STATE_NONE, set by Init, has no case here, so a new vehicle does not step its physics until a
// reset makes it idle.
void Vehicle::StateUpdate() {
    switch (state) {
    case STATE_IDLE: IdleUpdate(); break;
    case STATE_MOVE: MoveUpdate(); break;
    case STATE_FINISH: FinishUpdate(); break;
    default: break;
    }
}

bool Vehicle::SetState(int s) {
    // Asking for the current state runs neither its exit nor its enter code and returns false.
    if (s == state) {
        return false;
    }
    switch (state) {
    case STATE_IDLE: IdleExit(); break;
    case STATE_MOVE: MoveExit(); break;
    case STATE_FINISH: FinishExit(); break;
    default: break;
    }
    // The state changes between the two switches, so exit code still sees the old state and enter
    // code already sees the new one.
    state = s;
    switch (state) {
    case STATE_IDLE: IdleEnter(); break;
    case STATE_MOVE: MoveEnter(); break;
    case STATE_FINISH: FinishEnter(); break;
    default: break;
    }
    return true;
}

void Vehicle::PlaceAtStart() {
    const QEVector3 start = pPhysics->startPosition.ToVector3();
    if (pLocalToWorld) {
        pLocalToWorld->SetRotationPYR(pPhysics->startRotation.ToVector3());
        pLocalToWorld->SetTranslation(start);
    }
    // Turn is matched to the current yaw, and motion is cleared, so that nothing from the last
    // drive carries over.
    pPhysics->turn = pPhysics->rotation.y;
    pPhysics->SetAcceleration(QEVector(0.0f, 0.0f, 0.0f));
    pPhysics->velocity = QEVector(0.0f, 0.0f, 0.0f);
    if (pBoxCollision) {
        pBoxCollision->Teleport(start, 1.0f, 10);
    }
}

void Vehicle::IdleEnter() {
    ClearData();
    if (pPhysics) {
        PlaceAtStart();
        if (pBoxCollision) {
            // The box may have settled away from the requested point, so matrix and physics are
            // both set from it. The matrix needs no test, because SetupCollision makes a box only
            // when there is one.
            pLocalToWorld->SetTranslation(pBoxCollision->GetPos());
            pPhysics->position = QEVector(pBoxCollision->GetPos(), 1.0f);
        }
    }
    boostTimeLeft = 0.0f;
    speedLines.Disable();
    // Besides the tint, this call also corrects the stored start height.
    SetGroundColour(true);
}

// Physics keeps running while idle, but without the throttle methods that MoveUpdate calls.
void Vehicle::IdleUpdate() { pPhysics->Update(); }

void Vehicle::MoveEnter() {
    if (pLocalToWorld) {
        // Driving begins from where the idle physics left the vehicle, not from the recorded
        // start, and always from rest.
        pLocalToWorld->SetRotationPYR(pPhysics->rotation.ToVector3());
        pLocalToWorld->SetTranslation(pPhysics->GetPos());
    }
    pPhysics->turn = pPhysics->rotation.y;
    pPhysics->SetAcceleration(QEVector(0.0f, 0.0f, 0.0f));
    pPhysics->velocity = QEVector(0.0f, 0.0f, 0.0f);
    if (pLocalToWorld) {
        const QEVector3 f = GetDir();
        // A direction of (0, 0, 1) gives heading 0, and (-1, 0, 0) gives atan2f(1, 0), a quarter
        // turn.
        heading = atan2f(-f.x, f.z);
    }
}

void Vehicle::MoveUpdate() {
    // Runs first because the flags tested next decide whether the normal drive happens: either
    // special flag skips both the throttle and the physics step. The engine pitch is updated
    // regardless.
    CheckForSpecialStates();
    if (!(movementState & (MOVE_SPECIAL_A | MOVE_SPECIAL_B))) {
        switch (GetDescriptor()->controlScheme) {
        case VehicleDescriptor::SCHEME_STICK: UpdateJoyStickAccel(); break;
        case VehicleDescriptor::SCHEME_GLIDE: UpdateGlideAccel(); break;
        default: UpdateButtonAccel(); break;
        }
        // Stepped after the throttle so that this frame's input counts in this frame's movement.
        pPhysics->Update();
    }
    UpdateEngineSoundPitchMoving();
}

void Vehicle::FinishExit() {
    ClearData();
    PlaceAtStart();
}

// ----------------------------------------------------------------- messages

void Vehicle::Message(QEMessage* message) {
    // Sounds see the message before the switch below can change the state.
    SoundMessage(message);
    switch (message->id) {
    case MSG_VEHICLE_START:
        Reset();
        // Must follow Reset, which clears this flag.
        PropFlagsSet(&flags, PROPFLAG_ENABLED);
        SetUpControls();
        shadow.SetEnabled(true);
        break;
    case MSG_SPEED_POWERUP: {
        SpeedPowerupEffectActive* m = static_cast<SpeedPowerupEffectActive*>(message);
        ApplySpeedPowerup(m->direction, m->increase, m->duration);
        break;
    }
    case GetSpeedMsg::ID: {
        // A plain vehicle is never protected.
        GetSpeedMsg* m = static_cast<GetSpeedMsg*>(message);
        // The sender's message doubles as the reply: the answer is written into its fields.
        m->velocity = QEVector(pPhysics->velocity, 0.0f);
        m->mass = 1.0f;
        m->bProtected = 0;
        break;
    }
    case PROPFLAG_MSG_FUNCTION_OFF:
        SimpleMessage(MSG_VEHICLE_STOP);
        SimpleMessage(MSG_RACE_END);
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        // A vehicle already driving is left alone; starting it again would throw it back to its
        // start point. The start message goes first because its Reset makes the vehicle idle,
        // which would undo MSG_RACE_START.
        if (state != STATE_MOVE) {
            SimpleMessage(MSG_VEHICLE_START);
            SimpleMessage(MSG_RACE_START);
        }
        break;
    case MSG_RACE_START:
        SetState(STATE_MOVE);
        if (pWake) {
            pWake->Reset();
        }
        break;
    case MSG_RACE_END:
        if (pWake) {
            pWake->Reset();
        }
        // Entering idle also puts the vehicle back at its start point.
        SetState(STATE_IDLE);
        PropFlagsClear(&flags, PROPFLAG_ENABLED);
        shadow.SetEnabled(false);
        RestoreControls();
        break;
    default:
        break;
    }
    // The base class gets every message, including those handled above.
    GameProp::Message(message);
}

int Vehicle::PlayerSlot() const {
    for (int i = 0; i < 2; i++) {
        if (gb.pPlayerVehicles[i] == this) {
            return i;
        }
    }
    // -1 means that no player slot holds this vehicle.
    return -1;
}

void Vehicle::SetUpControls() {
    bControlsSetUp = 1;
    // The hero is switched off and hidden while the vehicle is driven. RestoreControls sends the
    // opposite of each of these messages, so a change to one list needs the same change in the
    // other.
    HeroMessage(PROPFLAG_MSG_DISABLE);
    HeroMessage(PROPFLAG_MSG_DRAW_OFF);
    HeroMessage(MSG_HERO_MOVEMENT_OFF);
    HeroMessage(MSG_HERO_CONTROLS_OFF);
    HeroMessage(MSG_HERO_CAMERA_FOLLOW_OFF);
    HeroMessage(MSG_HERO_SPLIT_SCREEN_REMOVE);
    // A vehicle taken again keeps its slot.
    if (PlayerSlot() < 0) {
        // Slot 0 is filled first; when it is taken, slot 1 is used.
        gb.pPlayerVehicles[gb.pPlayerVehicles[0] ? 1 : 0] = this;
    }
    if (pCamera) {
        // The camera is given the vehicle's matrix before its mode changes, so that it already has
        // current data when it switches.
        UpdateCameraInfo();
        pCamera->SimpleMessage(MSG_CAMERA_TARGET_MODE_3);
        pCamera->SimpleMessage(MSG_CAMERA_FLAG_SET);
        pCamera->SimpleMessage(MSG_CAMERA_PLAYER_ADJUST_OFF);
        pCamera->SimpleMessage(MSG_CAMERA_FLAG_CLEAR);
    }
}

void Vehicle::RestoreControls() {
    // The hero is brought back even if this vehicle was never driven; only the slot depends on
    // bControlsSetUp.
    HeroMessage(PROPFLAG_MSG_ENABLE);
    HeroMessage(PROPFLAG_MSG_DRAW_ON);
    // Only this vehicle's own slot, and only when it was driven: another
    // player's vehicle keeps its slot.
    const int slot = bControlsSetUp ? PlayerSlot() : -1;
    if (slot >= 0) {
        gb.pPlayerVehicles[slot] = nullptr;
    }
    HeroMessage(MSG_HERO_MOVEMENT_ON);
    HeroMessage(MSG_HERO_CONTROLS_ON);
    HeroMessage(MSG_HERO_CAMERA_FOLLOW_ON);
    HeroMessage(MSG_HERO_SPLIT_SCREEN_ADD);
    if (pCamera) {
        pCamera->SimpleMessage(MSG_CAMERA_TARGET_MODE_0);
        pCamera->SimpleMessage(MSG_CAMERA_FLAG_SET);
        pCamera->SimpleMessage(MSG_CAMERA_1178);
    }
    // Cleared last, because the slot lookup above still reads it. From here on Update stops
    // feeding the camera.
    bControlsSetUp = 0;
}

void Vehicle::SendExtraCollideMsg(QEProp* prop) {
    // ClearData empties the pointer, so by default a hit sends nothing extra.
    if (pExtraCollisionMessage) {
        prop->Message(pExtraCollisionMessage);
    }
}

void Vehicle::UpdateCameraInfo() {
    if (!pCamera || !pLocalToWorld) {
        return;
    }
    // The message lives on the stack, so the camera has to copy whatever it wants to keep beyond
    // this call.
    HeroDataMessage m;
    m.Init(*pLocalToWorld);
    m.up = groundNormal;
    m.pCollisionInfo = &collisionInfo;
    pCamera->Message(&m);
}

// ---------------------------------------------------------------- collisions

bool Vehicle::HandleCollisions() {
    // Returns false only when there is no horizontal speed; true does not mean that something was
    // hit. The same speed serves as the shatter test and as the strength of the knock.
    const float h = pPhysics->horizontalSpeed;
    if (!(h > 0.0f)) {
        return false;
    }
    if (!pBoxCollision || (!pBoxCollision->HasHitWall() && !pBoxCollision->HasHitFloor())) {
        return true;
    }
    ContextInfo* lists[2] = {&pBoxCollision->floor, &pBoxCollision->wall};
    for (ContextInfo* list : lists) {
        // Messages go out per contact, so a prop touched at several points, or by both floor and
        // wall lists, gets them several times in a frame.
        for (int i = 0; i < list->count; i++) {
            QECollisionResult* r = &list->results[i];
            QEProp* prop = r->GetProp();
            // Contacts that belong to no prop have nobody to notify.
            if (!prop) {
                continue;
            }
            if (h > GetDescriptor()->shatterSpeed) {
                ShatterExtendedMsg s;
                s.Init();
                s.pSoundPos = &soundPosition;
                prop->Message(&s);
                prop->SimpleMessage(MSG_SHATTER);
            }
            KnockMessage k;
            // The push goes against the contact normal: at speed 300 with normal (1, 0, 0) the
            // prop is knocked by (-300, 0, 0).
            k.Init(-r->normal * h, this, false, false, true);
            prop->Message(&k);
            SendExtraCollideMsg(prop);
            CSReactionMSG c;
            c.Init(prop, r->pos);
            prop->Message(&c);
        }
    }
    return true;
}

// ----------------------------------------------------------------- ground

void Vehicle::UpdateRoll() {
    VehicleDescriptor* d = GetDescriptor();
    // Off the floor, the roll and the last ground normal are simply kept.
    if (!d->bUpdateRollWithGround || refPointIndex[REF_FRONT] < 0 || !pBoxCollision || !pBoxCollision->HasHitFloor() ||
        !pModel) {
        return;
    }
    QEVector3 g[3];
    {
        // The probes must not find the vehicle itself.
        QECollisionTempDisableHelper own(&collisionInfo, false);
        const QEVector3 pos = GetPos();
        for (int i = 0; i < 3; i++) {
            refPointPos[i] = refPointIndex[i] >= 0 ? pModel->GetRefPointWorldPosition(refPointIndex[i]) : pos;
            // Each probe starts halfway between the reference point and the vehicle's position,
            // raised by 50. If both lie at height 0 it starts at 50, and a miss assumes ground at
            // -50.
            const QEVector3 mid = (refPointPos[i] + pos) * 0.5f + QEVector(0.0f, 50.0f, 0.0f);
            QECollisionResult r;
            r.Init();
            g[i] = QECollision_GetGroundPoint(mid, 150.0f, &r, 7, 1, nullptr, (QECollisionMode)6)
                       ? r.pos
                       : mid - QEVector(0.0f, 100.0f, 0.0f);
        }
    }
    for (int i = 0; i < 3; i++) {
        refPointPos[i].y -= 5.0f;
    }
    // (g0 - g2) x (g0 - g1) in the usual sense; the engine's Cross(a, b)
    // is b x a.
    QEVector3 n = Cross(g[0] - g[1], g[0] - g[2]);
    // Probes that coincide or lie on one line span no plane. Normalising their near-zero product
    // would be meaningless, so the last normal stays. On level ground (0, 4, 0) and (0, -4, 0)
    // both end as (0, 1, 0).
    if (n.MagSquared() > 1e-12f) {
        n = Normalise(n);
        // A model with its back-left point on the wrong side would turn
        // the ground (and the camera's up) over.
        groundNormal = n.y < 0.0f ? -n : n;
    }
    // Gliding vehicles leave here with the new normal, which the camera uses, but with their roll
    // untouched.
    if (d->controlScheme == VehicleDescriptor::SCHEME_GLIDE) {
        return;
    }
    // (cos psi, 0, sin psi) is the model's left (+X), not its right.
    const float psi = pPhysics->rotation.y;
    const QEVector3 side = QEVector(cosf(psi), 0.0f, sinf(psi));
    float c = groundNormal.Dot(side);
    // Rounding can push the dot product of two unit vectors just past 1, where acosf would return
    // NaN and spoil the rotation for good.
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    // A quarter turn minus the arc cosine is the arc sine: c of 0.5 gives 90 - 60 = 30 degrees of
    // roll. The roll eases toward that angle, at a rate of 6 * 7.5 = 45 for the default
    // RotateRate.
    pPhysics->rotation.z =
        PXMath_SmoothToAngle(pPhysics->rotation.z, kPi * 0.5f - acosf(c), 6.0f * pPhysics->rotateRate, gUpdateTimeDelta);
}

void Vehicle::UpdatePitch() {
    VehicleDescriptor* d = GetDescriptor();
    // The same conditions as for the roll, with gliding vehicles left out altogether.
    if (!d->bUpdateRollWithGround || refPointIndex[REF_FRONT] < 0 || !pBoxCollision || !pBoxCollision->HasHitFloor() ||
        d->controlScheme == VehicleDescriptor::SCHEME_GLIDE) {
        return;
    }
    const float psi = pPhysics->rotation.y;
    // A yaw of 0 gives (0, 0, -1). A normal leaning 30 degrees toward this direction makes the
    // target pitch +30 degrees, and one leaning away makes it -30.
    const QEVector3 f = QEVector(sinf(psi), 0.0f, -cosf(psi));
    float c = groundNormal.Dot(f);
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    pPhysics->rotation.x =
        PXMath_SmoothToAngle(pPhysics->rotation.x, kPi * 0.5f - acosf(c), 6.0f * pPhysics->rotateRate, gUpdateTimeDelta);
}

void Vehicle::SetGroundColour(bool atLoad) {
    if (!pModel) {
        return;
    }
    QEVector4 c;
    if (atLoad) {
        // At load there is no floor contact to read yet, so a ray is cast up to 200 down from the
        // start point. A miss changes neither colour nor height.
        const QEVector3 start = pPhysics->startPosition.ToVector3();
        QECollisionResult r;
        r.Init();
        if (!QECollision_RayCollide(start, start - QEVector(0.0f, 200.0f, 0.0f), &r, (QECollisionMode)4, 0x200)) {
            return;
        }
        c = PXProp_GroundColor(&r);
        // Ground at 40 puts the start at 41. The one unit of clearance keeps the next ray from
        // starting on the surface itself, so repeated calls on the same ground give the same
        // height.
        pPhysics->startPosition.y = r.pos.y + 1.0f;
    } else {
        // In the air the model keeps the colour of the last ground it touched.
        if (!pBoxCollision || !pBoxCollision->HasHitFloor()) {
            return;
        }
        c = PXProp_GroundColor(pBoxCollision->floor.LastResult());
    }
    // Only the three colour channels are set; the fourth is the alpha that Draw writes.
    pModel->colour[0] = c.x;
    pModel->colour[1] = c.y;
    pModel->colour[2] = c.z;
}

// --------------------------------------------------------------- teleports

void Vehicle::Teleport(const QEVector3& p) {
    QEVector3 at = p;
    if (pBoxCollision) {
        pBoxCollision->Teleport(p, 1.0f, 10);
        // The box may settle away from p, so physics and matrix take its final position. Without a
        // box, p is used as it is. Velocity is not cleared here, so a moving vehicle keeps its
        // motion.
        at = pBoxCollision->GetPos();
    }
    pPhysics->position = QEVector(at, 1.0f);
    if (pLocalToWorld) {
        pLocalToWorld->SetTranslation(at);
    }
}

void Vehicle::Teleport(const QEVector3& p, const QEVector3& r) {
    // Physics and matrix both get the new angles before the move; setting just one would leave the
    // two disagreeing about the facing.
    pPhysics->rotation = QEVector(r, 0.0f);
    if (pLocalToWorld) {
        pLocalToWorld->SetRotationPYR(r);
    }
    Teleport(p);
}

void Vehicle::Teleport(Matrix* m) {
    // The matrix is broken down into angles because the physics holds its rotation as pitch, yaw
    // and roll.
    const QEVector3 r = m->GetRotationPYR();
    pPhysics->rotation = QEVector(r, 0.0f);
    if (pLocalToWorld) {
        pLocalToWorld->SetRotationPYR(r);
    }
    Teleport(*m->Translation3());
}
