// Hero and boomerangs: a placeholder hero (see StandInHero.h) that gb holds
// while one is placed; close combat is never entered (message 221 goes
// unanswered, reply false), the boomerang manager counts no kinds and the
// completion has no boomerang share. The hero's camera is the gameplay
// camera it makes at load.
#include "game/standins/StandInHero.h"

#include <cmath>

#include "engine/core/Input_GC.h"
#include "engine/core/QESceneManager.h"
#include "framework/PXControlsGame.h"
#include "framework/PXInput.h"
#include "framework/PXMath.h"
#include "framework/PropFlags.h"
#include "game/camera/GameCamera2.h"
#include "game/actors/HurtMessage.h"
#include "game/demo/DemoProp.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/states/SplitScreen.h"
#include "game/props/PropMessages.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

const float StandInHero::kWalkSpeed = 600.0f;
const float StandInHero::kFadeFarDistance = 150.0f;
const float StandInHero::kFadeNearDistance = 75.0f;
const float StandInHero::kEyeHeight = 70.0f;

namespace {

StandInHero* gpHero = nullptr;

// The raw slot of pad button A, whatever the command map binds to it.
int RawASlot() {
    for (int id = 0; id < PXINPUT_BUTTONS; id++) {
        if (ButtonMasks[id] == PAD_BUTTON_A) {
            return defaultMapping[id];
        }
    }
    return -1;
}

class HeroInterface : public BaseHeroInterface {
public:
    int GetHeroType() override { return 0; }
    QEProp* GetProp() override { return gpHero; }
    void Message(QEMessage* message) override {
        if (gpHero && message) {
            gpHero->Message(message);
        }
    }
    void Enable() override {
        if (gpHero) {
            gpHero->Enable();
        }
    }
    void Disable() override {
        if (gpHero) {
            gpHero->Disable();
        }
    }
    PXInput* GetInput() override {
        return gb.inputs.pHeroInputs[0] ? gb.inputs.pHeroInputs[0] : gb.inputs.pGlobalInput;
    }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    void Update() override {
        if (gpHero) {
            gpHero->Update();
        }
    }
    QEProp* GetCamera() override { return gpHero ? gpHero->GetCamera() : nullptr; }
    float GetCollideRadius() override { return gpHero ? gpHero->GetDescriptor()->collisionRadius : 0.0f; }
    QEVector3 GetCollideCentre() override {
        if (!gpHero) {
            return QEVector(0.0f, 0.0f, 0.0f);
        }
        return gpHero->GetPos() + QEVector(0.0f, gpHero->GetDescriptor()->collisionOffsetY, 0.0f);
    }
    QECollisionInfo* GetCollisionInfo() override { return gpHero ? &gpHero->collisionInfo : nullptr; }
    bool CollidingWithSphere(const QEVector3& centre, float radius) override {
        if (!gpHero) {
            return false;
        }
        const float reach = radius + GetCollideRadius();
        return (GetCollideCentre() - centre).Dot() < reach * reach;
    }
};

HeroInterface gInterface;

void BoomerangSounds_Init() {}
bool HeroExists() { return gpHero != nullptr; }
int NoRangs() { return 0; }
// The demo's lights as its lit props have them (the sun in light 2) for
// the character's own light bracket.
void HeroDraw() {
    if (gpHero) {
        DemoSunInLight2 sun(&gpHero->lightHint);
        gpHero->DrawHero();
    }
}
bool NotOnVehicle() { return false; }
void UpdateBoomerangs(bool) {}

} // namespace

namespace {

// Stick up along forward (unit, on the ground), stick right to its right.
QEVector3 WalkAlong(const QEVector3& forward, float stickX, float stickY) {
    // The camera's right on the ground, as View builds it from the look.
    const QEVector3 right = QEVector(forward.z, 0.0f, -forward.x);
    QEVector3 v = forward * stickY + right * stickX;
    const float mag = std::sqrt(v.x * v.x + v.z * v.z);
    if (mag > 1.0f) {
        v = v * (1.0f / mag);
    }
    return v;
}

} // namespace

QEVector3 StandInHero_WalkVector(float stickX, float stickY, const GameCameraBase* camera) {
    QEVector3 forward = QEVector(0.0f, 0.0f, 1.0f);
    if (camera) {
        const Matrix& m = camera->cameraMatrix;
        QEVector3 look = *m.ZAxis3();
        look.y = 0.0f;
        // Looking straight down, the top of the picture is the camera's up.
        if (look.x * look.x + look.z * look.z < 1e-6f) {
            look = *m.YAxis3();
            look.y = 0.0f;
        }
        const float len = std::sqrt(look.x * look.x + look.z * look.z);
        if (len > 1e-6f) {
            forward = QEVector(look.x / len, 0.0f, look.z / len);
        }
    }
    return WalkAlong(forward, stickX, stickY);
}

QEVector3 StandInHero_WalkVector(float stickX, float stickY, float moveYaw) {
    return WalkAlong(-PXMath_GetDirection(moveYaw), stickX, stickY);
}

void StandInHero::LoadDone() {
    Character::LoadDone();
    gpHero = this;
    gb.pHero = this;
    gb.SetHero(&gInterface);
    // One camera per player; this hero is the first player's.
    QESceneManager* scene = QESceneManager::GetInstance();
    pCameraProp = scene ? scene->CreateProp("GameCamera2") : nullptr;
    if (PXCamera* camera = GetCamera()) {
        camera->pAssignedInput = gInterface.GetInput();
        // Only a running level keeps a list of cameras.
        if (gSplitScreen.active) {
            gSplitScreen.AddCamera(camera, 0);
        }
    } else if (scene) {
        OSReport("StandInHero: no \"GameCamera2\" camera could be made\n");
    }
}

PXCamera* StandInHero::GetCamera() const { return GameCamera2_FromProp(pCameraProp); }

void StandInHero::SendHeroData(PXCamera* camera) {
    HeroDataMessage data;
    data.Init(*pLocalToWorld);
    data.up = QEVector(0.0f, 1.0f, 0.0f);
    data.bInAir = !collision.HasHitFloor();
    data.collideRadius = GetDescriptor()->collisionRadius;
    data.pCollisionInfo = &collisionInfo;
    data.pHeroProp = this;
    // The camera fades the hero out as it comes closer than these.
    data.values[0] = kFadeFarDistance;
    data.values[1] = kFadeNearDistance;
    camera->Message(&data);
}

void StandInHero::Deinit() {
    // The camera is a prop of the same chunk, which takes it down.
    pCameraProp = nullptr;
    if (gpHero == this) {
        gpHero = nullptr;
        if (gb.pHeroInterface == &gInterface) {
            gb.SetHero(nullptr);
        }
        if (gb.pHero == this) {
            gb.pHero = nullptr;
        }
    }
    Character::Deinit();
}

void StandInHero::Update() {
    Character::Update();
    // The base's own gate.
    if (!(flags & PROPFLAG_UPDATING) || HeldByCutscene()) {
        return;
    }
    PXInput* input = gInterface.GetInput();
    PXCamera* camera = GetCamera();
    CameraButtons(input, camera);
    QEVector3 walk = QEVector(0.0f, 0.0f, 0.0f);
    // In first person the main stick looks round: the hero stands.
    if (input && !bFirstPerson) {
        walk = camera ? StandInHero_WalkVector(input->leftStickX, input->leftStickY, camera->GetMoveYaw())
                      : StandInHero_WalkVector(input->leftStickX, input->leftStickY, gb.pCamera);
    }
    const float amount = std::sqrt(walk.x * walk.x + walk.z * walk.z);
    if (amount > 0.0f) {
        movement.rotation.y = PXMath_NormaliseAngle(PXMath_GetYaw(walk));
        moveMode = CHARACTER_MOVE_YAW;
        moveSpeed = kWalkSpeed * amount;
    } else {
        moveMode = CHARACTER_MOVE_NONE;
        moveSpeed = 0.0f;
    }
    yawMode = pitchMode = CHARACTER_TURN_NONE;
    // As a hero's states would as it sets off, and as the player lets the
    // camera go: auto-centre afresh, so the camera swings back behind the
    // hero 1.5 s later (a turn made near the hero holds it off until then).
    const bool bWalking = amount > 0.0f;
    const bool bTurning = input && (input->rightStickX != 0.0f || input->rightStickY != 0.0f);
    if (camera && !bCameraLocked && ((bWalking && !bWasWalking) || (!bTurning && bWasTurning))) {
        camera->SimpleMessage(MSG_GC2_HELPER_AUTO_CENTER_OFF);
        camera->SimpleMessage(MSG_GC2_HELPER_AUTO_CENTER_ON);
    }
    bWasWalking = bWalking;
    bWasTurning = bTurning;
    UpdateVelocity();
    static const int kRawA = RawASlot();
    if (input && collision.HasHitFloor() && (input->WasPressed(ZU_JUMP) || input->WasPressed(kRawA))) {
        movement.velocity.y = ZU_JUMP_Y_VELOCITY;
    }
    UpdateMovement();
    UpdateModel();
    PlatformUpdate();
    if (camera && pLocalToWorld) {
        SendHeroData(camera);
    }
}

void StandInHero::CameraButtons(PXInput* input, PXCamera* camera) {
    if (!input || !camera) {
        return;
    }
    if (input->WasPressed(ZU_FIRSTPERSON)) {
        if (bFirstPerson) {
            camera->SimpleMessage(MSG_GC2_FIRST_PERSON_EXIT);
            bFirstPerson = false;
        } else if (!bCameraLocked && pLocalToWorld) {
            FirstPersonEnterMessage enter;
            GameCamera2::FirstPersonInitEnterMessage(&enter, this, camera, kEyeHeight);
            camera->Message(&enter);
            bFirstPerson = true;
        }
    }
    const bool bHeld = input->controls[ZU_ENEMYCAMERA] >= PXINPUT_PRESS_THRESHOLD;
    if (bHeld != bLockOnHeld) {
        camera->SimpleMessage(bHeld ? MSG_GC2_LOCK_ON_ENTER : MSG_GC2_LOCK_ON_EXIT);
        bLockOnHeld = bHeld;
    }
}

void StandInHero::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    if (message->id == MSG_TELEPORT || message->id == MSG_STABLE_REPOSITION_HERO) {
        QEVector3 pos;
        float yaw;
        if (message->id == MSG_TELEPORT) {
            const TeleportMsg* m = (const TeleportMsg*)message;
            pos = m->position;
            yaw = m->yaw;
        } else {
            const StableRepositionHero* m = (const StableRepositionHero*)message;
            pos = m->position;
            yaw = m->yaw;
        }
        QEVector3 rot = QEVector(movement.rotation.x, PXMath_NormaliseAngle(yaw), movement.rotation.z);
        TeleportPos(pos, &rot);
        return;
    }
    if (message->id == MSG_PLAY_STARTS) {
        // Behind the hero where it stands now, whatever the camera was told.
        PXCamera* camera = GetCamera();
        if (camera && pLocalToWorld) {
            SendHeroData(camera);
            camera->ResetCamera();
            // The player's own camera control, and the swing back behind
            // the hero after the stick is let go.
            camera->SimpleMessage(MSG_GC2_PLAYER_ADJUST_ON);
            camera->SimpleMessage(MSG_GC2_HELPER_AUTO_CENTER_ON);
            // The camera stick's vertical axis (and the triggers) set the
            // distance.
            camera->SimpleMessage(MSG_GC2_DELTA_TIME_ADJUST_ALL);
        }
    }
    if (message->id == HurtMessage::ID) {
        // No health yet: the hit is only told.
        const HurtMessage* hurt = (const HurtMessage*)message;
        OSReport("StandInHero: hurt, damage %u\n", hurt->damage);
        return;
    }
    if (message->id == MSG_TARGET_REQUEST_BITE || message->id == MSG_TARGET_REQUEST_RANG) {
        // Aimed at the collision centre; the third flag 0 marks the hero.
        const QEVector3 aim = gInterface.GetCollideCentre();
        TargetRequestMsg::TargetNode node = {aim, aim, this, {0, 0, 0, 0}};
        ((TargetRequestMsg*)message)->answers.Add(node);
        return;
    }
    if (message->id == MSG_LOOK_REQUEST) {
        const QEVector3 aim = gInterface.GetCollideCentre();
        LookRequestMsg::LookNode node = {aim, aim, this};
        ((LookRequestMsg*)message)->answers.Add(node);
        return;
    }
    if (message->id == MSG_TARGET_POSITION_REQUEST) {
        TargetPositionRequest* request = (TargetPositionRequest*)message;
        request->position = gInterface.GetCollideCentre();
        request->bAnswered = 1;
        return;
    }
    if (message->id == MSG_HERO_CAMERA_LOCK || message->id == MSG_HERO_CAMERA_UNLOCK) {
        bCameraLocked = message->id == MSG_HERO_CAMERA_LOCK;
        return;
    }
    if (message->id == MSG_SET_ALPHA) {
        cameraAlpha = ((const SetAlphaMessage*)message)->value;
        return;
    }
    Character::Message(message);
}

StandInHero* StandInHero_Get() { return gpHero; }

BaseHeroInterface* StandInHero_GetInterface() { return &gInterface; }

QEPropDescriptor* StandInHero_CreateDescriptor() {
    return ExDescriptorCreatorHelper<StandInHero, CharacterDescriptor>::Create();
}

QEProp* StandInHero_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<StandInHero, CharacterDescriptor>::Create(descriptor);
}

void StandInHero_Install() {
    gHeroServices.BoomerangSoundsInit = BoomerangSounds_Init;
    gHeroServices.HeroExists = HeroExists;
    gHeroServices.GetTotalRangs = NoRangs;
    gHeroServices.GetNumberOfAvailableRangs = NoRangs;
    gHeroServices.HeroDraw = HeroDraw;
    gHeroServices.IsOnVehicle = NotOnVehicle;
    gHeroServices.UpdateBoomerangs = UpdateBoomerangs;
}
