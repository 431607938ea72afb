// Hero and boomerangs: a placeholder hero (see StandInHero.h) that gb holds
// while one is placed; close combat is never entered (message 221 goes
// unanswered, reply false), the boomerang manager counts no kinds and the
// completion has no boomerang share. The hero's camera is the gameplay
// camera it makes at load (Hero::LoadDone).
#include "game/standins/StandInHero.h"

#include <cmath>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/QEChunkSceneManager.h"
#include "engine/core/Input_GC.h"
#include "engine/core/QEIni.h"
#include "engine/core/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/Model.h"
#include "framework/PXControlsGame.h"
#include "framework/PXDropShadow.h"
#include "framework/PXInput.h"
#include "framework/PXMath.h"
#include "framework/PXPrimitive.h"
#include "engine/render/Material.h"
#include "game/actors/CharacterDescriptor.h"
#include "game/actors/HurtMessage.h"
#include "game/actors/PlatformObject.h"
#include "game/actors/ToolsShape.h"
#include "game/camera/GameCamera2.h"
#include "game/demo/DemoProp.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/SplitScreen.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroInterface.h"
#include "game/props/PropMessages.h"
#include "game/standins/StandIns.h"
#include "platform/os.h"

const float StandInHero::kWalkSpeed = 600.0f;
const float StandInHero::kEyeHeight = 70.0f;
const float StandInHero::kMaxFallSpeed = -1500.0f;
const float StandInHero::kMeterHeight = 110.0f;
const float StandInHero::kMeterSquare = 12.0f;
const float StandInHero::kMeterSpacing = 18.0f;

namespace {

StandInHero* gpHero = nullptr;

// The props the hero keeps near it each frame (as the real hero does
// before its targeting): everything targetable within this range.
const float kNearbyRange = 1500.0f;
const int kNearbyMask = 0x22e;
// The blob shadow: its size over the sphere's radius, its alpha, and how
// far below the hero in the air it is looked for.
const float kBlobScale = 1.4f;
const float kBlobAlpha = 0.8f;
const float kBlobDepth = 800.0f;

enum { MSG_SET_ALPHA_ID = MSG_SET_ALPHA, MSG_HERO_MOVEMENT_OFF = 258, MSG_HERO_MOVEMENT_ON = 259 };

// The raw slot of pad button A, whatever the command map binds to it.
int RawASlot() {
    for (int id = 0; id < PXINPUT_BUTTONS; id++) {
        if (ButtonMasks[id] == PAD_BUTTON_A) {
            return defaultMapping[id];
        }
    }
    return -1;
}

bool HeldByCutscene() {
    CutsceneSystem* c = gb.pCutsceneSystem;
    return c && c->IsPlaying() && c->GetMode() == 0;
}

void BoomerangSounds_Init() {}
bool HeroExists() { return gpHero != nullptr; }
int NoRangs() { return 0; }
bool NotOnVehicle() { return false; }
void UpdateBoomerangs(bool) {}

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

// ------------------------------------------------------------------ type

void StandInHeroDescriptor::Init() {
    HeroDescriptor::Init();
    collisionRadius = 40.0f;
    collisionOffsetY = 40.0f;
    // The walk's collision and movement objects, as characters have them.
    CharacterDescriptor_InitWalker(&colObjDesc, &movementDesc);
}

bool StandInHeroDescriptor::LoadLine(QEIniLine* line) {
    if (HeroDescriptor::LoadLine(line)) {
        return true;
    }
    return line->LoadFloat("charaColRadius", &collisionRadius) ||
           line->LoadFloat("charaColOffsetY", &collisionOffsetY) ||
           line->LoadFloat("movementGravity", &movementDesc.gravity);
}

// ------------------------------------------------------------------ life

void StandInHero::Init() {
    Hero::Init();
    flags |= QEPROP_NOT_DRAWN;
    collisionInfo.ownerWord = 0;
    collisionInfo.enabled = 1;
    collisionInfo.prop = this;
    collisionInfo.handle = nullptr;
    collision.ResetResults();
    platform.Clear();
    lightHint.Init();
    cameraAlpha = 1.0f;
    bMovementEnabled = true;
    bWasWalking = bWasTurning = bFirstPerson = bLockOnHeld = bCameraLocked = false;
}

void StandInHero::LoadDone() {
    Hero::LoadDone();
    StandInHeroDescriptor* d = GetType();
    const QEVector3 start = startPos.ToVector3();
    collision.Init(&d->colObjDesc, start, true, &collisionInfo, false, false, 0, nullptr, false);
    movement.Init(&d->movementDesc, nullptr, &collision);
    movement.startPosition = QEVector(collision.GetPos(), 1.0f);
    movement.startRotation = QEVector(0.0f, startYaw, 0.0f, 0.0f);
    movement.position = movement.startPosition;
    movement.rotation = movement.startRotation;
    UpdateModel();
    gpHero = this;
    gb.pHero = this;
    if (!GetCamera() && QESceneManager::GetInstance() && cameraIndex >= 0) {
        OSReport("StandInHero: no \"GameCamera2\" camera could be made\n");
    }
}

void StandInHero::OnPropSwapIn() {
    Hero::OnPropSwapIn();
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!manager || !pLocalToWorld) {
        return;
    }
    StandInHeroDescriptor* d = GetType();
    const bool bDynamic = (d->flags & QEPROP_TYPE_MASK) == QEPROP_TYPE_DYNAMIC;
    const QEVector4 one = QEVector(1.0f, 1.0f, 1.0f, 1.0f);
    manager->AddSphere(pLocalToWorld->Translation3(), d->collisionRadius, d->collisionOffsetY, one,
                       bDynamic ? QECOLLISION_MODE_DYNAMIC : QECOLLISION_MODE_STATIC, &collisionInfo, 0);
}

void StandInHero::Deinit() {
    PlatformDetach();
    collision.Deinit();
    if (gpHero == this) {
        gpHero = nullptr;
    }
    if (gb.pHero == this) {
        gb.pHero = nullptr;
    }
    Hero::Deinit();
}

void StandInHero::Reset() {
    Hero::Reset();
    movement.Reset();
    movement.drag = 0.0f;
    TeleportPos(movement.startPosition.ToVector3(), &movement.startRotation.ToVector3());
    movement.velocity = QEVector(0.0f, 0.0f, 0.0f, 0.0f);
    collisionInfo.enabled = 1;
    bMovementEnabled = true;
    if (pModel) {
        pModel->colour[3] = 1.0f;
    }
}

QEVector3 StandInHero::GetCollideCentre() { return GetPos() + QEVector(0.0f, GetType()->collisionOffsetY, 0.0f); }

// ------------------------------------------------------------------ frame

void StandInHero::Update() {
    if (IsDisabled() || HeldByCutscene()) {
        return;
    }
    pSendMessageHelper->StoreClosestProps(GetPos(), kNearbyRange, kNearbyMask);
    Hero::Update();
    PXCamera* camera = GetCamera();
    PXInput* input = GetInput();
    CameraButtons(input, camera);
    if (bMovementEnabled) {
        Walk(input, camera);
        Step();
        PlatformUpdate();
    }
    UpdateCameraInfo(GetPos());
}

void StandInHero::Walk(PXInput* input, PXCamera* camera) {
    QEVector3 walk = QEVector(0.0f, 0.0f, 0.0f);
    // In first person the main stick looks round: the hero stands.
    if (input && !bFirstPerson) {
        walk = camera ? StandInHero_WalkVector(input->leftStickX, input->leftStickY, camera->GetMoveYaw())
                      : StandInHero_WalkVector(input->leftStickX, input->leftStickY, gb.pCamera);
    }
    const float amount = std::sqrt(walk.x * walk.x + walk.z * walk.z);
    QEVector3 v = QEVector(0.0f, 0.0f, 0.0f);
    if (amount > 0.0f) {
        movement.rotation.y = PXMath_NormaliseAngle(PXMath_GetYaw(walk));
        v = PXMath_GetDirection(movement.rotation.y) * (kWalkSpeed * amount);
    }
    movement.velocity.x = v.x;
    movement.velocity.z = v.z;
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
    static const int kRawA = RawASlot();
    if (input && collision.HasHitFloor() && (input->WasPressed(ZU_JUMP) || input->WasPressed(kRawA))) {
        movement.velocity.y = ZU_JUMP_Y_VELOCITY;
    }
}

// One movement step: the hero's own sphere must not stop its sweep.
void StandInHero::Step() {
    const u8 bWasOn = collisionInfo.enabled;
    collisionInfo.enabled = 0;
    movement.Update(0.0f);
    if (movement.gravity < 0.0f) {
        if (collision.HasHitFloor()) {
            movement.velocity.y = 0.0f;
        } else if (movement.velocity.y < kMaxFallSpeed) {
            movement.velocity.y = kMaxFallSpeed;
        }
    }
    collisionInfo.enabled = bWasOn;
    UpdateModel();
}

void StandInHero::UpdateModel() {
    if (!pLocalToWorld) {
        return;
    }
    movement.PlaceMatrix(pLocalToWorld);
    if (pModel) {
        pModel->SetLocalToWorldDirty();
    }
}

void StandInHero::TeleportPos(const QEVector3& pos, const QEVector3* rot) {
    const u8 bWasOn = collisionInfo.enabled;
    collisionInfo.enabled = 0;
    collision.Teleport(pos, 2.0f, 20);
    movement.position = QEVector(collision.GetPos(), movement.position.w);
    lightHint.Init();
    if (rot) {
        movement.rotation = QEVector(*rot, movement.rotation.w);
    }
    collisionInfo.enabled = bWasOn;
    UpdateModel();
}

// ------------------------------------------------------------------ platforms

void StandInHero::PlatformUpdate() { PlatformRider_Update(&platform, this, &collision); }

void StandInHero::PlatformDetach() { PlatformRider_Detach(&platform, this); }

// 126 and 129: the carrier moved the hero and turned it by the angle
// change's yaw.
void StandInHero::OnPlatformMove(QEMessage* message) {
    PlatformMoveMsg* m = static_cast<PlatformMoveMsg*>(message);
    if (!m->pNewPos) {
        return;
    }
    if (m->pAngleChange) {
        movement.rotation.y += m->pAngleChange->y;
    }
    collision.Move(*m->pNewPos); // placed without tests
    movement.position = QEVector(collision.GetPos(), movement.position.w);
    UpdateModel();
}

// ------------------------------------------------------------------ drawing

void StandInHero::CastBlobShadow() {
    PXDropShadow* blob = (PXDropShadow*)gb.pDropShadow;
    if (!blob || !shadow.IsEnabled()) {
        return;
    }
    const float size = kBlobScale * GetType()->collisionRadius;
    if (collision.floor.count > 0) {
        blob->Add(GetPos() + QEVector(0.0f, 1.0f, 0.0f), collision.floor.results[0].normal, size, kBlobAlpha);
        return;
    }
    QECollisionResult ground;
    ground.Init();
    if (Tools_TestFloor(GetCollideCentre(), &ground, kBlobDepth, QECOLLISION_MODE_STATIC)) {
        blob->Add(ground.pos + QEVector(0.0f, 1.0f, 0.0f), ground.normal, size, kBlobAlpha);
    }
}

void StandInHero::Draw() {
    if (!bVisible || !pModel || HeldByCutscene()) {
        return;
    }
    CastBlobShadow();
    pModel->colour[3] = fadeAlpha * cameraAlpha;
    // The props' point lights for this draw, with the demo's sun in light
    // 2 as its lit props have it.
    SetLighting();
    {
        DemoSunInLight2 sun(&lightHint);
        GameLightManager::LightBegin(this, GetPos(), &lightHint);
        pModel->Draw(nullptr);
        GameLightManager::LightEnd();
    }
    ResetLighting();
    if (gb.bDevButton) {
        DrawDevMeter();
    }
}

void StandInHero::DrawDevMeter() {
    const HeroHealthInfo* info = health.GetInfo();
    const int segments = info->numSegments < kMaxMeterSquares ? info->numSegments : kMaxMeterSquares;
    PXCamera* camera = GetCamera();
    const QEVector3 right = camera ? *camera->cameraMatrix.XAxis3() : QEVector(1.0f, 0.0f, 0.0f);
    const QEVector3 above = GetPos() + QEVector(0.0f, kMeterHeight, 0.0f);
    const QEVector4 full = {1.0f, 0.25f, 0.2f, 1.0f}, empty = {0.25f, 0.25f, 0.25f, 0.6f};
    // Flat vertex colour, whatever material the level left current.
    Material::UseNone(-1);
    for (int i = 0; i < segments; i++) {
        const float along = ((float)i - 0.5f * (float)(segments - 1)) * kMeterSpacing;
        const bool bFull = i * info->unitsPerSegment < info->current;
        PXPrimitive_DrawCameraFacingSprite(above + right * along, QEVector(kMeterSquare, kMeterSquare, 0.0f), 0.0f,
                                           0.0f, 1.0f, 1.0f, 0.0f, bFull ? full : empty);
    }
}

// ------------------------------------------------------------------ input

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

// ------------------------------------------------------------------ messages

void StandInHero::PlayStarts() {
    // Behind the hero where it stands now, whatever the camera was told.
    PXCamera* camera = GetCamera();
    if (!camera || !pLocalToWorld) {
        return;
    }
    UpdateCameraInfo(GetPos());
    camera->ResetCamera();
    // The player's own camera control, and the swing back behind the hero
    // after the stick is let go.
    camera->SimpleMessage(MSG_GC2_PLAYER_ADJUST_ON);
    camera->SimpleMessage(MSG_GC2_HELPER_AUTO_CENTER_ON);
    // The camera stick's vertical axis (and the triggers) set the distance.
    camera->SimpleMessage(MSG_GC2_DELTA_TIME_ADJUST_ALL);
}

void StandInHero::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    const QEVector3 aim = GetCollideCentre();
    switch (message->id) {
    case MSG_TELEPORT: {
        const TeleportMsg* m = (const TeleportMsg*)message;
        const QEVector3 rot = QEVector(movement.rotation.x, PXMath_NormaliseAngle(m->yaw), movement.rotation.z);
        TeleportPos(m->position, &rot);
        return;
    }
    case MSG_STABLE_REPOSITION_HERO: {
        const StableRepositionHero* m = (const StableRepositionHero*)message;
        const QEVector3 rot = QEVector(movement.rotation.x, PXMath_NormaliseAngle(m->yaw), movement.rotation.z);
        TeleportPos(m->position, &rot);
        return;
    }
    case MSG_PLAY_STARTS:
        PlayStarts();
        break;
    case MSG_PLATFORM_MOVE:
    case MSG_PLATFORM_MOVE_ANY:
        OnPlatformMove(message);
        return;
    case MSG_PLATFORM_DETACH:
        // The platform let go of us.
        platform.Clear();
        return;
    case HurtMessage::ID:
        // No damage yet: the hit is only told.
        OSReport("StandInHero: hurt, type %u\n", ((const HurtMessage*)message)->type);
        return;
    case MSG_TARGET_REQUEST_BITE:
    case MSG_TARGET_REQUEST_RANG: {
        TargetRequestMsg* m = msg_cast<TargetRequestMsg>(message);
        // The hero's own auto-target gets no answer from it.
        if (m->pAutoTarget != pAutoTarget) {
            // The third flag 0 marks the hero.
            TargetRequestMsg::TargetNode node = {aim, aim, this, {0, 0, 0, 0}};
            m->answers.Add(node);
        }
        return;
    }
    case MSG_LOOK_REQUEST: {
        LookRequestMsg* m = msg_cast<LookRequestMsg>(message);
        if (m->pAutoTarget != pAutoTarget) {
            LookRequestMsg::LookNode node = {aim, aim, this};
            m->answers.Add(node);
        }
        return;
    }
    case MSG_TARGET_POSITION_REQUEST: {
        TargetPositionRequest* request = (TargetPositionRequest*)message;
        request->position = aim;
        request->bAnswered = 1;
        return;
    }
    case MSG_HERO_CAMERA_LOCK:
    case MSG_HERO_CAMERA_UNLOCK:
        bCameraLocked = message->id == MSG_HERO_CAMERA_LOCK;
        return;
    case MSG_SET_ALPHA_ID:
        cameraAlpha = ((const SetAlphaMessage*)message)->value;
        return;
    case MSG_HERO_MOVEMENT_OFF:
    case MSG_HERO_MOVEMENT_ON:
        bMovementEnabled = message->id == MSG_HERO_MOVEMENT_ON;
        break;
    default:
        break;
    }
    Hero::Message(message);
}

// ------------------------------------------------------------------ services

StandInHero* StandInHero_Get() { return gpHero; }

BaseHeroInterface* StandInHero_GetInterface() { return gpHero ? (BaseHeroInterface*)gpHero->GetInterface() : nullptr; }

QEPropDescriptor* StandInHero_CreateDescriptor() { return DescriptorCreatorHelper<StandInHeroDescriptor>::Create(); }

QEProp* StandInHero_Create(QEPropDescriptor* descriptor) { return PropCreatorHelper<StandInHero>::Create(descriptor); }

void StandInHero_Install() {
    gHeroServices.BoomerangSoundsInit = BoomerangSounds_Init;
    gHeroServices.HeroExists = HeroExists;
    gHeroServices.GetTotalRangs = NoRangs;
    gHeroServices.GetNumberOfAvailableRangs = NoRangs;
    gHeroServices.HeroDraw = Hero_Draw;
    gHeroServices.IsOnVehicle = NotOnVehicle;
    gHeroServices.UpdateBoomerangs = UpdateBoomerangs;
}
