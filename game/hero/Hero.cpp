/*
 * Carries a player's character from creation to teardown and ties it to input, camera, targeting
 * and the globals in gb. Init makes the helper objects, CreateGeometry the model, and LoadDone
 * connects input, camera and listeners, which Deinit has to unhook before the helpers go. Each
 * Update handles the development flight, asks for collectables and turns the head toward the
 * target that AutoTarget last chose. While a Radizu is set, the Hero_ methods answer for that mech
 * through the function table gHeroMech, whereas the plain methods go on answering for the hero.
 */
#include "game/hero/Hero.h"

#include <cmath>

#include "engine/collision/QECollision.h"
#include "engine/core/Input_GC.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/PlatformObject.h"
#include "game/actors/ToolsShape.h"
#include "game/camera/GameCamera2.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraDebug.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/SplitScreen.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroInterface.h"

const float Hero::kFlySpeed = 3000.0f;
const float Hero::kFlyTapTime = 0.2f;
const float Hero::kFlyTapLift = 1000.0f;
// The sine of 40 degrees, negated: the steepest downward look that the head follows.
const float Hero::kLookDownLimit = -0.6428f;

// These slots are static and so shared by all heroes. ResetLighting must follow SetLighting before
// another hero sets his lights, or the earlier handles are overwritten and can no longer be
// removed.
GameLight* HeroLighting::pLight[HeroLighting::MAX_LIGHTS] = {nullptr, nullptr};

namespace {

// The named messages the hero sends or answers.
enum {
    MSG_HERO_DEV_FLY_START = 143,
    MSG_HERO_DEV_FLY_END = 144,
    MSG_HEAL_ONE = 64,
    MSG_HEAL_FULL = 65,
    MSG_CAMERA_FOLLOW_ON = 70,
    MSG_CAMERA_FOLLOW_OFF = 71,
    MSG_SPLIT_SCREEN_ADD = 72,
    MSG_SPLIT_SCREEN_REMOVE = 73,
    MSG_HERO_CONTROLS_OFF = 256,
    MSG_HERO_CONTROLS_ON = 257,
    MSG_HERO_MOVEMENT_OFF = 258,
    MSG_HERO_MOVEMENT_ON = 259,
    MSG_DRAW_OFF = 263,
    MSG_DRAW_ON = 264,
    MSG_ENABLE = 277,
    MSG_DISABLE = 278,
};

const float kShadowSize = 500.0f;
const float kShadowFade = 500.0f;
const short kInputPriority = 6;

void ResetMatrix(Matrix* m, const Matrix& from) { *m = from; }

} // namespace

// ------------------------------------------------------------------ lighting

void HeroLighting::ApplyPointLight(QEVector3 pos, float radius, const QEVector4& colour) {
    // Once both places are filled, further lights are dropped in order of arrival, not by distance
    // or strength.
    if (!pHero || !pHero->pLocalToWorld || numLights >= MAX_LIGHTS) {
        return;
    }
    const QEVector3 d = pHero->GetPos() - pos;
    // Dot() without an argument is the squared length, compared with the squared radius. A hero
    // exactly 300 away from a light of radius 300 is not lit.
    if (d.Dot() >= radius * radius) {
        return;
    }
    // The light is only noted here; SetLighting turns the notes into dynamic lights.
    lightPos[numLights] = {pos.x, pos.y, pos.z, 1.0f};
    lightColour[numLights] = colour;
    lightRadius[numLights] = radius;
    numLights++;
}

void Hero::SetLighting() {
    for (int i = 0; i < lighting.numLights; i++) {
        HeroLighting::pLight[i] = GameLightManager::AddDynamicLight(lighting.lightPos[i].ToVector3(),
                                                                    lighting.lightRadius[i], lighting.lightColour[i],
                                                                    nullptr, false);
    }
}

void Hero::ResetLighting() {
    for (int i = 0; i < lighting.numLights; i++) {
        if (HeroLighting::pLight[i]) {
            GameLightManager::RemoveDynamicLight(HeroLighting::pLight[i]);
            HeroLighting::pLight[i] = nullptr;
        }
    }
    // Emptying the count lets ApplyPointLight collect anew. It has to come after the loop, which
    // needs the count to find the lights to remove.
    lighting.numLights = 0;
}

// ------------------------------------------------------------------ lifecycle

void Hero::Init() {
    QEProp::Init();
    startYaw = 0.0f;
    startPos = {87362.5f, -1000000.0f, 0.0f, 0.0f};
    bActive = bVisible = 1;
    health.Init(HERO_HEALTH);
    bCameraFollow = 1;
    pInput = nullptr;
    pCamera = nullptr;
    cameraIndex = 0;
    pSendMessageHelper = QE_NEW Tools_SendMessageHelper;
    pSendMessageHelper->ClearData();
    HeroDescriptor* d = GetDesc();
    AutoTargetInit init = {};
    init.pOwner = this;
    init.biteRange = d->biteRange;
    init.biteScope = d->biteScope;
    init.rangRange = d->rangRange;
    init.rangScope = d->rangScope;
    init.lookRange = d->lookRange;
    init.lookScope = d->lookScope;
    init.maxTargetHeightDiff = d->maxTargetHeightDiff;
    init.closeCombatRange = d->closeCombatRange;
    pAutoTarget = QE_NEW AutoTarget;
    pAutoTarget->Init(init);
    // Must follow Init, which sets the helper to null.
    pAutoTarget->SetMessageHelper(pSendMessageHelper);
    bLookAtTargets = 1;
    lighting.pHero = this;
    lighting.numLights = 0;
    pPowerRadizu = nullptr;
    pHeroInterface = QE_NEW HeroInterface(this);
    // The first hero made is the game's current hero (player one).
    if (!gb.pHeroInterface) {
        gb.SetHero(pHeroInterface);
    }
}

bool Hero::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    QEVector3 rot = QEVector(0.0f, 0.0f, 0.0f);
    if (line->LoadVector3("rot", &rot)) {
        // Only the yaw of the rotation is kept; the x and z angles in the line have no effect.
        startYaw = rot.y;
        return true;
    }
    // The current start position is loaded over and then copied back by component, so that w keeps
    // its value.
    QEVector3 pos = startPos.ToVector3();
    if (line->LoadVector3("pos", &pos)) {
        startPos = {pos.x, pos.y, pos.z, startPos.w};
        return true;
    }
    return line->LoadInt("cameraIndex", &cameraIndex);
}

void Hero::CreateGeometry() {
    QEProp::CreateGeometry();
    HeroDescriptor* d = GetDesc();
    if (d->pModel) {
        pModel = Model::Create(d->pModel->GetName(), d->pAnimation ? d->pAnimation->GetName() : nullptr, 1);
    }
    // A head node index of -1 means that the model has no head to turn; Update makes the same
    // test.
    if (pModel && d->headNodeIndex > -1) {
        headLookAt.Init(pModel, d->headNodeIndex, (NLStyle)0);
    }
}

void Hero::LoadDone() {
    QEProp::LoadDone();
    // A prop that has no matrix by now gets its own, starting from the loaded placement. The
    // pointer then refers to a member of this object.
    if (!pLocalToWorld) {
        ResetMatrix(&ownMatrix, loadInfo.matrix);
        pLocalToWorld = &ownMatrix;
    }
    // Indices 1 to 3 select the input of that number. Anything else, such as -1 or 4, falls back
    // to input 0.
    const int player = cameraIndex > 0 && cameraIndex < 4 ? cameraIndex : 0;
    pInput = gb.inputs.pHeroInputs[player];
    // An index of zero or more gives the hero a camera of his own; a negative one makes him borrow
    // the game's.
    if (cameraIndex >= 0) {
        QESceneManager* scene = QESceneManager::GetInstance();
        pCamera = scene ? GameCamera2_FromProp(scene->CreateProp("GameCamera2")) : nullptr;
        if (pCamera) {
            pCamera->pAssignedInput = pInput;
            // Only a running level keeps a list of cameras.
            if (gSplitScreen.active) {
                gSplitScreen.AddCamera(pCamera, cameraIndex);
            }
            if (cameraIndex == 0) {
                gb.pCamera = pCamera;
            }
        }
    } else {
        pCamera = (PXCamera*)gb.GetCamera();
    }
    // The critter code plugs itself in through this pointer, which may be null.
    if (gHeroCritters.SetHero) {
        gHeroCritters.SetHero(this);
    }
    shadow.Init(pModel, kShadowSize, nullptr, kShadowFade, this);
    inputListener.Init(this, kInputPriority, gb.pInputRegistry);
    inputController.Init(this, pInput, gb.pInputRegistry);
    inputController.bActive = 1;
}

void Hero::Deinit() {
    // Listener and controller are members of this object, so the registry has to drop its pointers
    // to them before the teardown goes on.
    if (gb.pInputRegistry) {
        gb.pInputRegistry->RemoveListener(&inputListener);
        gb.pInputRegistry->RemoveController(&inputController);
    }
    shadow.Deinit();
    pInput = nullptr;
    // The camera that gb hands out is left alone, since a hero with a negative index merely
    // borrows it.
    if (pCamera && pCamera != (PXCamera*)gb.GetCamera()) {
        const bool destroy = true;
        gSplitScreen.RemoveCamera(pCamera, destroy);
    }
    health.Deinit();
    // gb lets go of the interface before it goes (the other order would
    // ask the deleted interface whose it is).
    if (gb.pHeroInterface == pHeroInterface) {
        gb.SetHero(nullptr);
    }
    delete pHeroInterface;
    pHeroInterface = nullptr;
    // AutoTarget still holds this pointer until it is deleted itself, so nothing may run targeting
    // between the two deletes.
    delete pSendMessageHelper;
    pSendMessageHelper = nullptr;
    delete pAutoTarget;
    pAutoTarget = nullptr;
    lighting.pHero = nullptr;
    QEProp::Deinit();
    // The pointer may refer to ownMatrix; as null it makes methods such as SetPos and
    // UpdateCameraInfo do nothing.
    pLocalToWorld = nullptr;
}

void Hero::Resolve() {
    QEProp::Resolve();
    // The first hero of a descriptor claims the game's camera, replacing the one that LoadDone may
    // have set there.
    if (pDescriptor && pDescriptor->pFirstInstance == this) {
        gb.pCamera = pCamera;
    }
}

void Hero::Reset() {
    QEProp::Reset();
    bActive = 1;
    inputController.bActive = 1;
    bVisible = 1;
    health.Reset(HERO_HEALTH);
    lighting.numLights = 0;
    pAutoTarget->Reset(true);
    // With null this also makes the hero's interface the current one in gb and opens him to attack
    // again.
    SetPowerRadizu(nullptr);
}

// ------------------------------------------------------------------ frame

void Hero::UpdateDevFly() {
    if (!gb.bDevButton || PXCameraDebug::gameUpdateMode == 1 || !pLocalToWorld) {
        return;
    }
    const InputDevices device = pInput ? pInput->device : INPUT_PAD0;
    // Movement and controls are switched off before the flight starts; the release below sends the
    // opposite messages in reverse order.
    if (Input_WasButtonPressed(device, gb.devButton, nullptr)) {
        SimpleMessage(MSG_HERO_MOVEMENT_OFF);
        SimpleMessage(MSG_HERO_CONTROLS_OFF);
        SimpleMessage(MSG_HERO_DEV_FLY_START);
        // Kept so that the release can tell a short tap from a hold.
        gb.devButtonTime = gb.gameTime;
    }
    TeleportMsg teleport;
    teleport.id = MSG_TELEPORT;
    teleport.word = 0;
    if (Input_GetButtonState(device, gb.devButton, nullptr) != 0) {
        // World axes that serve when there is no camera; otherwise the stick moves the hero
        // relative to the view.
        QEVector3 forward = QEVector(0.0f, 0.0f, -1.0f);
        QEVector3 side = QEVector(-1.0f, 0.0f, 0.0f);
        if (pCamera) {
            forward = *pCamera->cameraMatrix.ZAxis3();
            side = *pCamera->cameraMatrix.XAxis3();
        }
        // Flattening keeps the flight level, and restoring the length keeps a tilted camera from
        // slowing it. A camera that looks straight down leaves a zero vector, which is not
        // divided.
        forward.y = 0.0f;
        const float len = forward.Magnitude();
        if (len > 0.0f) {
            forward = forward * (1.0f / len);
        }
        const float stickX = pInput ? pInput->leftStickX : 0.0f;
        const float stickY = pInput ? pInput->leftStickY : 0.0f;
        // A full deflection covers 3000 units a second, so a frame of 1/30 s moves the hero by
        // 100.
        const QEVector3 step = (forward * stickY + side * stickX) * (kFlySpeed * gUpdateTimeDelta);
        SetPos(GetPos() + step);
        teleport.position = GetPos();
        teleport.yaw = PXMath_GetYaw(GetDir());
        // SetPos writes only the matrix; the message passes the new position and yaw on to the
        // hero's own message handling.
        Message(&teleport);
    }
    if (Input_WasButtonReleased(device, gb.devButton, nullptr)) {
        // A tap of 0.1 s lifts the hero by 1000 units, while a hold of 0.3 s only ends the flight.
        if (gb.gameTime - gb.devButtonTime < kFlyTapTime) {
            SetPos(GetPos() + QEVector(0.0f, kFlyTapLift, 0.0f));
            teleport.position = GetPos();
            teleport.yaw = PXMath_GetYaw(GetDir());
            Message(&teleport);
        }
        SimpleMessage(MSG_HERO_DEV_FLY_END);
        SimpleMessage(MSG_HERO_MOVEMENT_ON);
        SimpleMessage(MSG_HERO_CONTROLS_ON);
    }
}

void Hero::SendCollectRequest() {
    HeroDescriptor* d = GetDesc();
    CollectRequestMsg request;
    request.collectionType = GetCollectionType();
    request.pCollector = this;
    // Points to the hero's position instead of copying it, so a receiver that keeps the pointer
    // would follow the hero's movement.
    request.pCollectorPos = GetPosPtr();
    request.collectHeight = d->collectionHeight;
    request.collectRadius = d->collectionRadius;
    request.fieldStrength = d->collectionFieldStrength;
    request.broadcastRadius = GetCollectBroadcastRadius(true);
    request.count = 1;
    request.bFlag = 0;
    pSendMessageHelper->SendMessage(&request, PROP_CollectRequestMsg, request.broadcastRadius);
}

// Fills the caller's vector and returns its address, or returns null and leaves the vector
// unwritten. The automatic target has the first claim; if it is missing or rejected, the camera's
// lock-on takes its place.
QEVector3* Hero::FindLookTarget(QEVector3* at) {
    QEVector3* target = bLookAtTargets ? pAutoTarget->GetLookTarget() : nullptr;
    if (target) {
        QECollisionResult hit;
        hit.Init();
        // Only a hit on some other prop, or on something without one, hides the target. A ray that
        // hits nothing leaves it visible, unlike in AutoTarget::CanSee.
        if (QECollision_RayCollide(pAutoTarget->GetLookOrigin(), *target, &hit, QECOLLISION_MODE_ALL, 0) &&
            hit.GetProp() != pAutoTarget->GetLookProp()) {
            target = nullptr;
        }
    }
    if (target) {
        // The angle is measured from the hero's position, not from the origin of the look ray. A
        // target 300 ahead and 400 below gives -400 / 500 = -0.8, below the limit of -0.6428, and
        // is dropped.
        const QEVector3 dir = *target - GetPos();
        const float len = dir.Magnitude();
        // A target at the hero's own position has no direction to test.
        if (len > 0.0f && dir.y / len < kLookDownLimit) {
            target = nullptr;
        }
    }
    if (target) {
        *at = *target;
        return at;
    }
    // The lock-on is taken as it is, with neither the ray nor the angle test.
    QEProp* lockOn = pCamera ? pCamera->GetCurrentLockOnProp() : nullptr;
    if (lockOn && lockOn->pLocalToWorld) {
        *at = lockOn->GetPos();
        return at;
    }
    return nullptr;
}

void Hero::Update() {
    QEProp::Update();
    UpdateDevFly();
    // A dying hero no longer draws collectables.
    if (!IsDieing()) {
        SendCollectRequest();
    }
    // The target pointer refers to this local, so it is valid only until Update returns.
    QEVector3 at;
    QEVector3* target = FindLookTarget(&at);
    if (GetDesc()->headNodeIndex > -1 && headLookAt.pModel) {
        // Called with null as well, so the head look learns when there is nothing to look at.
        headLookAt.Update(target);
    }
}

void Hero::Draw() {
    if (bVisible && pModel) {
        pModel->Draw();
    }
}

// ------------------------------------------------------------------ camera

void Hero::UpdateCameraInfo(const QEVector3& target) {
    if (!bCameraFollow || !pLocalToWorld) {
        return;
    }
    // A copy takes the given target as its position and keeps the hero's orientation; the hero
    // himself is not moved.
    Matrix m = *pLocalToWorld;
    *m.Translation3() = QEVector(target.x, target.y, target.z);
    // The assignment above writes the whole vector, w included, so the matrix needs its 1 put
    // back.
    m.Translation3()->w = 1.0f;
    HeroDataMessage data;
    data.Init(m);
    // Lies one radius above the hero's real position, so that the sphere rests on it, even when
    // the target passed in is somewhere else.
    data.collisionCentre = GetPos() + QEVector(0.0f, GetCollideRadius(), 0.0f);
    data.bInAir = InAir() ? 1 : 0;
    data.bFlag = 0;
    data.collideRadius = GetCollideRadius();
    data.collisionIgnoreMaterials = GetCollisionIgnoreMaterials();
    data.collisionMode = QECOLLISION_MODE_ALL;
    data.pCollisionInfo = GetCollisionInfo();
    data.pHeroProp = this;
    data.values[0] = 150.0f;
    data.values[1] = 100.0f;
    SendCameraInfoMessage(&data);
}

void Hero::SendCameraInfoMessage(HeroDataMessage* message) {
    if (pCamera) {
        pCamera->Message(message);
    }
}

// ------------------------------------------------------------------ messages

void Hero::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    switch (message->id) {
    case MSG_TIME_ATTACK_FINISH_LINE_PASSED:
        ((TimeAttackFinishLinePassed*)message)->bReply = 1;
        break;
    case MSG_HEAL_ONE:
    case MSG_HEAL_FULL:
        // While the mech is active the healing goes to it and the hero's own health stays as it
        // is.
        if (RadizuActivated()) {
            Hero_Message(message);
        } else if (message->id == MSG_HEAL_ONE) {
            health.Inc(1.0f);
        } else {
            HeroHealthInfo* info = health.GetInfo();
            // Full health is the product of the two: 4 segments of 2 units would give 8.
            info->current = info->numSegments * info->unitsPerSegment;
        }
        break;
    case MSG_CAMERA_FOLLOW_ON:
        bCameraFollow = 1;
        // The flag has to be set first, since UpdateCameraInfo does nothing without it. The call
        // brings the camera up to date at once.
        UpdateCameraInfo(GetPos());
        break;
    case MSG_CAMERA_FOLLOW_OFF:
        bCameraFollow = 0;
        break;
    case MSG_SPLIT_SCREEN_ADD:
        if (pCamera) {
            gSplitScreen.AddCamera(pCamera, cameraIndex < 0 ? 0 : cameraIndex);
        }
        break;
    case MSG_SPLIT_SCREEN_REMOVE:
        if (pCamera) {
            // The camera only leaves the list; pCamera stays in use, and a later
            // MSG_SPLIT_SCREEN_ADD can enter it again.
            const bool destroy = false;
            gSplitScreen.RemoveCamera(pCamera, destroy);
        }
        break;
    case MSG_COLLISION_SUSPEND:
        // The former state is stored in the sender's message before collision goes off. The sender
        // must hand the same flag back with MSG_COLLISION_RESTORE, so that a hero who was already
        // without collision stays so.
        if (QECollisionInfo* info = GetCollisionInfo()) {
            ((CollisionMsg*)message)->bFlag = info->enabled;
            info->enabled = 0;
        }
        break;
    case MSG_COLLISION_RESTORE:
        if (QECollisionInfo* info = GetCollisionInfo()) {
            info->enabled = ((CollisionMsg*)message)->bFlag;
        }
        break;
    case MSG_GET_POS:
        ((GetPosMsg*)message)->pPos = GetPosPtr();
        break;
    case INPUT_MESSAGE_ID: {
        InputMessage* input = (InputMessage*)message;
        // The reply tells the sender whether the hero used the input.
        input->bHandled = HandleInput(input->controller) ? 1 : 0;
        break;
    }
    case MSG_HERO_CONTROLS_OFF:
        // The two flags change together: one stops the controller, the other makes GetInput hand
        // out the locked input.
        inputController.bActive = 0;
        bActive = 0;
        break;
    case MSG_HERO_CONTROLS_ON:
        inputController.bActive = 1;
        bActive = 1;
        break;
    case MSG_DRAW_OFF:
        Hide();
        break;
    case MSG_DRAW_ON:
        Show();
        break;
    case MSG_ENABLE:
        Enable();
        break;
    case MSG_DISABLE:
        Disable();
        break;
    default:
        break;
    }
    // Handled messages arrive here too, since the cases above break and do not return. The base
    // class therefore sees each message that is not null.
    QEProp::Message(message);
}

// ------------------------------------------------------------------ state

void Hero::Enable() {
    // With a mech active the disabled bit is left as it is, and only the shadow changes; Disable
    // does the same.
    if (!RadizuActivated()) {
        groupMask &= ~QEPROP_DISABLED;
    }
    shadow.SetEnabled(true);
}

void Hero::Disable() {
    if (!RadizuActivated()) {
        groupMask |= QEPROP_DISABLED;
    }
    shadow.SetEnabled(false);
}

void Hero::Hide() {
    // Stops only drawing and the shadow; unlike Disable it does not touch the group mask, so the
    // hero keeps his place in it.
    bVisible = 0;
    shadow.SetEnabled(false);
}

void Hero::Show() {
    bVisible = 1;
    shadow.SetEnabled(true);
}

// Callers get the locked input in place of the hero's while his controls are off, so they need no
// test of their own.
PXInput* Hero::GetInput() { return bActive ? pInput : gb.inputs.pLockedInput; }

float Hero::GetCollectBroadcastRadius(bool) { return GetDesc()->collectionBroadcastRadius; }

float Hero::GetCollectHeight() { return GetDesc()->collectionHeight; }

bool Hero::CollidingWithSphere(const QEVector3& centre, float radius) {
    const float reach = radius + GetCollideRadius();
    // Squares are compared, and mere contact does not count: radii of 50 and 30 collide at a
    // distance of 79 but not at 80.
    return (GetCollideCentre() - centre).Dot() < reach * reach;
}

void Hero::SetPowerRadizu(Radizu* mech) {
    // Only leaving a mech updates the camera, and it happens while pPowerRadizu is still set.
    if (!mech && pPowerRadizu) {
        UpdateCameraInfo(GetPos());
    }
    pPowerRadizu = mech;
    // Taking a mech leaves the current hero in gb alone here; only giving it up puts the hero's
    // interface back.
    if (!pPowerRadizu) {
        gb.SetHero(pHeroInterface);
    }
    if (gb.pAttackManager) {
        // The hero can be attacked only while he has no mech.
        gb.pAttackManager->SetAttackable(this, pPowerRadizu == nullptr);
    }
}

void Hero::SetPos(const QEVector3& pos) {
    // Before LoadDone has provided a matrix the position is dropped, not remembered.
    if (pLocalToWorld) {
        *pLocalToWorld->Translation3() = QEVector(pos.x, pos.y, pos.z);
        pLocalToWorld->Translation3()->w = 1.0f;
    }
}

void Hero::BroadcastMessage(int id) {
    QEMessage message;
    message.id = id;
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        scene->SendMessage(&message, 0, false, nullptr, 0.0f, false);
    }
}

// ------------------------------------------------------------------ the mech

QEProp* Hero::Hero_GetPropPtr() {
    // If the mech is active but its function is not plugged in, the result is null and not the
    // hero. The methods below likewise give a neutral value: a zero vector, false or 0.
    if (RadizuActivated()) {
        return gHeroMech.GetProp ? gHeroMech.GetProp(pPowerRadizu) : nullptr;
    }
    return this;
}

QEVector3 Hero::Hero_GetCollideCentre() {
    if (RadizuActivated()) {
        return gHeroMech.GetCollideCentre ? gHeroMech.GetCollideCentre(pPowerRadizu) : QEVector(0.0f, 0.0f, 0.0f);
    }
    return GetCollideCentre();
}

QECollisionInfo* Hero::Hero_GetCollisionInfo() {
    if (RadizuActivated()) {
        return gHeroMech.GetCollisionInfo ? gHeroMech.GetCollisionInfo(pPowerRadizu) : nullptr;
    }
    return GetCollisionInfo();
}

bool Hero::Hero_IsInvincible() {
    if (RadizuActivated()) {
        return gHeroMech.IsInvincible && gHeroMech.IsInvincible(pPowerRadizu);
    }
    return IsInvincible();
}

void Hero::Hero_Message(QEMessage* message) {
    if (RadizuActivated()) {
        if (QEProp* mech = gHeroMech.GetProp ? gHeroMech.GetProp(pPowerRadizu) : nullptr) {
            mech->Message(message);
        }
        // The message does not fall back to the hero, even when the mech has no prop to receive
        // it.
        return;
    }
    Message(message);
}

bool Hero::Hero_CollidingWithSphere(const QEVector3& centre, float radius) {
    if (RadizuActivated()) {
        return gHeroMech.CollidingWithSphere && gHeroMech.CollidingWithSphere(pPowerRadizu, centre, radius);
    }
    // The qualified name calls this class's own test even where a derived class has another.
    return Hero::CollidingWithSphere(centre, radius);
}

float Hero::Hero_GetCollideRadius() {
    if (RadizuActivated()) {
        return gHeroMech.GetCollideRadius ? gHeroMech.GetCollideRadius(pPowerRadizu) : 0.0f;
    }
    return GetCollideRadius();
}

// ------------------------------------------------------------------ all heroes

Hero* Hero_Find(QEProp* prop) {
    if (!prop) {
        return nullptr;
    }
    for (HeroDescriptor* d : HeroDescriptor::pDesc) {
        if (d && prop->pDescriptor == d) {
            return (Hero*)prop;
        }
    }
    return nullptr;
}

void Hero_Draw() {
    // Descriptor slots may be empty, so each is tested before its chain of instances is followed.
    for (HeroDescriptor* d : HeroDescriptor::pDesc) {
        if (!d) {
            continue;
        }
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            p->Draw();
        }
    }
}

// Offers the light to each hero in turn; each keeps it only if he is in reach and has a place
// free. It has to run before SetLighting to have an effect on that round.
void Hero_ApplyPointLight(const QEVector3& pos, float radius, const QEVector4& colour) {
    for (HeroDescriptor* d : HeroDescriptor::pDesc) {
        if (!d) {
            continue;
        }
        for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
            ((Hero*)p)->lighting.ApplyPointLight(pos, radius, colour);
        }
    }
}
