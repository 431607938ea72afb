/*
 * Loads a cannon type's settings and runs the cannons placed in a level, from creation through
 * health, input and messages to teardown. A four-state machine drives each cannon, and its current
 * state is updated at the end of PropUpdate. A press of "action" does not change state here:
 * HandleInput checks whether it is allowed and raises bUseRequested. Messages do change it, for
 * cutscenes, for being switched on or off by the level, and for death. Health is kept in the
 * on-screen meter as a fraction of the type's maxHealth. LoadDone builds the parts, Resolve
 * switches the trigger on, and Deinit undoes both.
 */
#include "game/mech/cannon/MortarCannon.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/core/System_GC.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "engine/collision/QECollisionManager.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/camera/PXCamera.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Zu.h"
#include "game/hud/Hud.h"
#include "game/hud/MechHud.h"
#include "game/props/base/PropMessages.h"
#include "game/props/mission/TriggerProp.h"
#include "game/props/pickups/Collectable.h"

namespace {

// Columns are enter, exit and update, with null where a state has no exit step. The rows carry no
// state number, so they must stay in the order of the STATE_ enum.
const PXStateMachine<MortarCannon>::State kStates[MortarCannon::STATE_COUNT] = {
    {&MortarCannon::NoneEnter, nullptr, &MortarCannon::NoneUpdate},
    {&MortarCannon::BeingPickedUpEnter, nullptr, &MortarCannon::BeingPickedUpUpdate},
    {&MortarCannon::AttachedToCannonEnter, &MortarCannon::AttachedToCannonExit, &MortarCannon::AttachedToCannonUpdate},
    {&MortarCannon::DeathEnter, &MortarCannon::DeathExit, &MortarCannon::DeathUpdate},
};

const QEVector4 kMeterBackColour = {1.0f, 0.0f, 0.0f, 0.25f};
const QEVector4 kMeterPieColour = {0.0f, 1.0f, 0.0f, 1.0f};
// Used for both the meter's backing and its pie, which are told apart by colour: a faint red lies
// behind the green of the remaining health.
const char* const kMeterMaterial = "Fe_26_Health";
const float kMinReloadTime = 1.0f / 3.0f;

QEAnim* FindAnim(QEAnimScript* script, const char* name) { return script ? script->GetAnim(name) : nullptr; }

// The game's main input; while "any pad" leaves it unset, the first
// player's hero input, so that the cannon still reads a pad.
PXInput* MainInput() { return gb.inputs.pGlobalInput ? gb.inputs.pGlobalInput : gb.inputs.pHeroInputs[0]; }

} // namespace

// ------------------------------------------------------------------ descriptor

void MortarCannonDescriptor::Init() {
    GamePropDescriptor::Init();
    cameraFOV = cameraZoomSpeed = maxCameraZoom = 0.0f;
    // Health is divided by this, so it starts at 1 and not 0 in case the data leaves it out.
    maxHealth = 1;
    enterSound = exitSound = laserPulseSound = laserFireSound = laserHitSound = 0;
    controlText.Init();
    mortarName[0] = '\0';
    maxMortars = mortarClipSize = 0;
    mortarReloadTime = mortarFireSpeed = enterDistance = 0.0f;
    pTurnLeftAnim = pTurnRightAnim = pFireAnim = pIdleAnim = pFirstPersonAnim = nullptr;
    baseSubObject = -1;
}

bool MortarCannonDescriptor::LoadLine(QEIniLine* line) {
    // The base class sees the line first, so a key it claims never reaches the fields below.
    if (GamePropDescriptor::LoadLine(line)) {
        return true;
    }
    const char* name = nullptr;
    if (line->LoadString("mortarName", &name)) {
        snprintf(mortarName, sizeof(mortarName), "%s", name ? name : "");
        return true;
    }
    // Stops at the first loader that takes the line; false means that no field here knew the key.
    return line->LoadFloat("cameraFOV", &cameraFOV) || line->LoadFloat("cameraZoomSpeed", &cameraZoomSpeed) ||
           line->LoadFloat("maxCameraZoom", &maxCameraZoom) || line->LoadInt("maxHealth", &maxHealth) ||
           PXSound_LoadLine(line, "enterSound", &enterSound) || PXSound_LoadLine(line, "exitSound", &exitSound) ||
           PXSound_LoadLine(line, "laserPulseSound", &laserPulseSound) ||
           PXSound_LoadLine(line, "laserFireSound", &laserFireSound) ||
           PXSound_LoadLine(line, "laserHitSound", &laserHitSound) || line->LoadInt("maxMortars", &maxMortars) ||
           line->LoadInt("mortarClipSize", &mortarClipSize) ||
           line->LoadFloat("mortarReloadTime", &mortarReloadTime) ||
           line->LoadFloat("mortarFireSpeed", &mortarFireSpeed) ||
           line->LoadFloat("enterDistance", &enterDistance) || controlText.LoadLine(line);
}

void MortarCannonDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    flags |= 0x40;
    // Also catches a type that gives no reload time, as Init leaves it at 0. A value of 0.1
    // becomes 0.333.
    if (mortarReloadTime < kMinReloadTime) {
        mortarReloadTime = kMinReloadTime;
    }
    // The meter shows health / maxHealth.
    if (maxHealth < 1) {
        OSReport("MortarCannon: maxHealth %d is below 1, taken as 1\n", maxHealth);
        maxHealth = 1;
    }
    // Looked up after the base LoadDone. Each stays null when the type has no animation script,
    // and FirePoint::Play skips a null animation.
    pTurnLeftAnim = FindAnim(pAnimScript, "TurnLeft");
    pTurnRightAnim = FindAnim(pAnimScript, "TurnRight");
    pFireAnim = FindAnim(pAnimScript, "Fire");
    pIdleAnim = FindAnim(pAnimScript, "Idle");
    pFirstPersonAnim = FindAnim(pAnimScript, "FirstPerson");
    // Without "m_base" nothing is hidden while manned.
    baseSubObject = pModel ? pModel->GetSubObjectIndex("m_base") : -1;
    controlText.LoadDone();
}

void MortarCannonDescriptor::Deinit() {
    controlText.Deinit();
    GamePropDescriptor::Deinit();
}

// ------------------------------------------------------------------ fire points

void MortarCannon::FirePoint::Init(MortarCannon* cannon, const char* nodeName, const char* muzzleName) {
    Model* model = cannon->pModel;
    Animation* animation = model ? model->GetAnimation() : nullptr;
    // A missing model, node or point is recorded as -1 and is not an error.
    node = animation ? animation->GetNodeIndex(nodeName) : -1;
    muzzle = model ? model->GetRefPointIndex(muzzleName) : -1;
    QEAnimScript* type = cannon->GetDescriptor()->pAnimScript;
    // Records whether script was set up. Play and Deinit test it, so a fire point with no model or
    // no animation script never touches an uninitialised script.
    bScript = type && model;
    if (bScript) {
        script.Init(type, model);
    }
}

void MortarCannon::FirePoint::Deinit() {
    if (bScript) {
        script.Deinit();
        bScript = false;
    }
}

void MortarCannon::FirePoint::Play(QEAnim* anim, float blend) {
    if (bScript && anim) {
        script.SetAnim(anim, 1.0f, blend, 0);
    }
}

// ------------------------------------------------------------------ lifecycle

void MortarCannon::Init() {
    GameProp::Init();
    // Paired with the Remove in Deinit; the list would otherwise keep a cannon that is gone.
    LivePropList<MortarCannon>::Add(this);
    trigger.Init(kTriggerRadius);
    onStart.Clear();
    onEnd.Clear();
    // Defaults, set here because LoadLine may overwrite them afterwards.
    bTriggerOnStartOnce = bTriggerOnEndOnce = true;
    bOnStartSent = bOnEndSent = false;
    bDisplayControlsOnEnter = false;
    bEnterAnimation = false;
    placementYaw = placementPitch = 0.0f;
    yawClamp = pitchClamp = 0.0f;
    pInput = nullptr;
    bListening = false;
    sphereInfo = QECollisionInfo();
    sphereInfo.prop = this;
    sphereInfo.enabled = 0;
    bSphereAdded = false;
    rotateGunsNode = cameraRefPoint = -1;
    rotateGuns.SetIdentity();
    bBoundsSaved = false;
    // Marks the scripts as not set up, so that Deinit can run even if LoadDone never did.
    for (FirePoint& f : firePoints) {
        f.bScript = false;
        f.node = f.muzzle = -1;
    }
    lasers.Init();
    pZaps = nullptr;
    pSmoke = nullptr;
    pMeter = nullptr;
    pScope = nullptr;
    enterVoice = exitVoice = pulseVoice = 0;
    lastPulseTime = lastKnockTime = 0.0f;
    lastZoomLevel = savedZoomLevel = 0.0f;
    stickValue = 0.0f;
    zapTimer = 0.0f;
    bInFirstPerson = bManned = bUseRequested = bRestoreByReAim = false;
    bObjectiveSucceeded = bControlTextShown = false;
    // Only hands over the table. The first state is entered at the end of LoadDone.
    stateMachine.Init(kStates, this, nullptr);
}

bool MortarCannon::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    if (onStart.LoadLine(line, "OnStart") || onEnd.LoadLine(line, "OnEnd")) {
        return true;
    }
    float degrees = 0.0f;
    if (line->LoadFloat("yawClamp", &degrees)) {
        // Level data gives the clamps in degrees and the cannon keeps radians: 45 is stored as
        // about 0.785.
        yawClamp = degrees * kDegreesToRadians;
        return true;
    }
    if (line->LoadFloat("pitchClamp", &degrees)) {
        pitchClamp = degrees * kDegreesToRadians;
        return true;
    }
    return line->LoadBool("bTriggerOnStartOnce", &bTriggerOnStartOnce) ||
           line->LoadBool("bTriggerOnEndOnce", &bTriggerOnEndOnce) ||
           line->LoadBool("bDisplayControlsOnEnter", &bDisplayControlsOnEnter) ||
           line->LoadBool("bEnterAnimation", &bEnterAnimation) || lasers.LoadLine(line);
}

void MortarCannon::LoadDone() {
    GameProp::LoadDone();
    trigger.LoadDone();
    trigger.flags &= ~(u32)TriggerObject::FLAG_ENABLED; // tests nothing until Resolve
    bOnStartSent = bOnEndSent = false;
    lasers.LoadDone(this);
    pInput = MainInput();
    if (pLocalToWorld) {
        const QEVector3 pyr = pLocalToWorld->GetRotationPYR();
        // The angles the cannon was placed with, pitch from x and yaw from y.
        placementPitch = pyr.x;
        placementYaw = pyr.y;
        if (QECollisionManager* manager = gQE.GetCollisionManager()) {
            // The manager gets the address of sphereInfo, a member, so setting its enabled flag is
            // enough to switch the sphere off without removing it.
            manager->AddSphere(GetPosPtr(), kCollisionRadius, 0.0f, QEVector4{1.0f, 1.0f, 1.0f, 1.0f},
                               QECOLLISION_MODE_DYNAMIC, &sphereInfo, 0);
            bSphereAdded = true;
        }
    }
    sphereInfo.enabled = 0;
    // A missing node or point leaves its feature off (-1).
    Animation* animation = pModel ? pModel->GetAnimation() : nullptr;
    rotateGunsNode = animation ? animation->GetNodeIndex("z_RotateGuns") : -1;
    // The guns turn by a custom matrix of that node.
    if (animation && rotateGunsNode >= 0 && !animation->pCustomMatrices) {
        animation->EnableCustomMatrices(true);
    }
    cameraRefPoint = pModel ? pModel->GetRefPointIndex("r_camera") : -1;
    if (pBoundingVolume) {
        // A copy of the placed bounds; bBoundsSaved tells whether there was a volume to copy.
        savedBounds = *pBoundingVolume;
        bBoundsSaved = true;
    }
    firePoints[BlastLasers::GUN_LEFT].Init(this, "z_GunLeft", "R_GunLeft");
    firePoints[BlastLasers::GUN_RIGHT].Init(this, "z_GunRight", "R_GunRight");
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        pZaps = (PXEnvParticleSystem*)scene->CreateProp("RadizuCannonZapsPS");
        // The scene gets the address of pSmoke and fills it in later, so the pointer can stay null
        // for a while after this call and has to be tested before use.
        scene->CreatePropDeferred("BlackSmokePS", (QEProp**)&pSmoke);
    }
    pMeter = (SimpleHealthMeter*)SimpleHealthMeter::descriptor.CreateInstance();
    if (pMeter) {
        pMeter->image->textureName = kMeterMaterial;
        pMeter->image->attributes.colour = kMeterBackColour;
        pMeter->pie->textureName = kMeterMaterial;
        pMeter->pie->attributes.colour = kMeterPieColour;
        // Placed after the state change, which would place it by its alignment.
        pMeter->SetAlwaysOnScreen(true, false);
        pMeter->attributes.position = QEVector3{64.0f, 151.0f, 0.0f, 1.0f};
        // Sets the meter to full: maxHealth / maxHealth is 1. It has to come after the meter is
        // created, because SetHealth does nothing without one.
        SetHealth(GetDescriptor()->maxHealth);
        pMeter->ResetMeter(pMeter->value);
    }
    pScope = (MortarScopeHud*)MortarScopeHud::descriptor.CreateInstance();
    if (pScope) {
        pScope->LoadResources();
    }
    if (gb.pInputRegistry) {
        // bListening remembers the registration, so Deinit removes only a listener that was added.
        listener.Init(this, 1, gb.pInputRegistry);
        bListening = true;
    }
    // Comes last, so the first state starts with the meter, scope, lasers and fire points already
    // in place.
    stateMachine.SetState(this, STATE_NONE, true);
}

void MortarCannon::Deinit() {
    LivePropList<MortarCannon>::Remove(this);
    trigger.Deinit();
    if (bListening && gb.pInputRegistry) {
        gb.pInputRegistry->RemoveListener(&listener);
    }
    bListening = false;
    // Shut down before the meter, scope, fire points and lasers are released, so they still exist
    // if the machine needs them.
    stateMachine.Deinit(this);
    // Each member is handled through its address, so the loop can null it as well. Reading it as a
    // UIObject pointer requires UIObject to sit at the start of both classes.
    for (UIObject** item : {(UIObject**)&pMeter, (UIObject**)&pScope}) {
        if (*item) {
            // Taken off the HUD before it is destroyed, so the HUD is not left with a dead item.
            Hud_RemoveItem(*item);
            (*item)->Destroy();
            *item = nullptr;
        }
    }
    for (FirePoint& f : firePoints) {
        f.Deinit();
    }
    fireSound.Deinit();
    hitSound.Reset();
    PXSound_Stop(&enterVoice);
    PXSound_Stop(&exitVoice);
    PXSound_Stop(&pulseVoice);
    if (QESceneManager* scene = QESceneManager::GetInstance()) {
        // A smoke prop still on order would be written to the address of pSmoke, inside an object
        // that is going away.
        scene->CancelPropDeferred((QEProp**)&pSmoke);
    }
    // The sphere stays with the level's manager, which goes with the level.
    sphereInfo.enabled = 0;
    lasers.Deinit();
    GameProp::Deinit();
}

void MortarCannon::Resolve() {
    GameProp::Resolve();
    lasers.Resolve();
    trigger.Resolve();
    // Lifts the block set in LoadDone; from now on PropUpdate can notice the hero coming and
    // going.
    trigger.flags |= TriggerObject::FLAG_ENABLED;
    if (pLocalToWorld) {
        trigger.SetPos(GetPos());
    }
    // The smoke may not have arrived yet. When it has, it is moved to the cannon's placement.
    if (pSmoke && pLocalToWorld) {
        pSmoke->matrix = *pLocalToWorld;
    }
    fireSound.Init(GetDescriptor()->laserFireSound, 0.25f, 0.25f, this, true);
    hitSound.Init(0.25f, 0.25f);
}

void MortarCannon::Reset() {
    GameProp::Reset();
    lasers.Reset();
    // A press made before the reset must not be acted on after it.
    bUseRequested = false;
    trigger.Reset();
    PXSound_Stop(&enterVoice);
    PXSound_Stop(&exitVoice);
    PXSound_Stop(&pulseVoice);
    zapTimer = 0.0f;
}

// ------------------------------------------------------------------ health

int MortarCannon::GetHealth() const {
    return pMeter ? (int)(pMeter->value * (float)GetDescriptor()->maxHealth) : 0;
}

void MortarCannon::SetHealth(int h) {
    if (pMeter) {
        pMeter->value = (float)h / (float)GetDescriptor()->maxHealth;
    }
}

// Takes one point off, which is 1 / maxHealth on the meter. With a maxHealth of 4 the value goes
// 0.75, 0.5, 0.25, 0, and the fourth hit sends MSG_DIE, which Message turns into STATE_DEATH while
// the cannon is manned.
void MortarCannon::DecHealth() {
    if (pInput) {
        pInput->RumblePlay(0.5f, 0.6f, 0.2f, 0, 4.0f);
    }
    if (pMeter) {
        pMeter->value -= 1.0f / (float)GetDescriptor()->maxHealth;
    }
    if (GetHealth() <= 0) {
        SimpleMessage(MSG_DIE);
    }
}

// ------------------------------------------------------------------ input

bool MortarCannon::CutscenePlaying() const { return gb.pCutsceneSystem && gb.pCutsceneSystem->IsPlaying(); }

// Decides whether a press of "action" belongs to this cannon. True marks the input message as
// handled; the press itself is only noted in bUseRequested.
bool MortarCannon::HandleInput(InputController* controller) {
    if (!controller || !Collectable_EnabledInWorkingChunk(this) || !(flags & PROPFLAG_UPDATING)) {
        return false;
    }
    const float maxDist = GetDescriptor()->maxUpdateDist;
    // Compares squares, which saves a root: a maximum of 50 is tested as 2500.
    if (distanceSq > maxDist * maxDist) {
        return false;
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    // Only the current hero's own controller counts, not that of another prop.
    if (!hero || !controller->prop || controller->prop != hero->GetProp()) {
        return false;
    }
    // Getting on requires standing in the trigger; getting off does not, since an attached hero
    // may not count as inside.
    if (!trigger.IsInside() && GetState() != STATE_ATTACHED) {
        return false;
    }
    if (CutscenePlaying()) {
        return false;
    }
    PXInput* input = controller->input;
    if (!input || !input->WasPressed(ZU_ACTION)) {
        return false;
    }
    if (hero->IsInFirstPerson() || hero->IsDieing()) {
        return false;
    }
    // A hero claiming a pick-up only gets off a manned cannon.
    Zu* zu = (Zu*)Hero_Find(hero->GetProp());
    if (zu && zu->IsClaiming() && GetState() != STATE_ATTACHED) {
        return false;
    }
    bUseRequested = true;
    return true;
}

PXCamera* MortarCannon::GetCamera() const { return (PXCamera*)gb.GetCamera(); }

// ------------------------------------------------------------------ frame

void MortarCannon::PropUpdate() {
    GameProp::PropUpdate();
    // Runs before the state machine, so the states see whether the hero is inside as of this
    // frame.
    const u32 result = trigger.Update();
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEVector3* heroPos = hero ? hero->GetPosPtr() : nullptr;
    // The exclamation appears when the hero steps into the trigger and is stopped, through the
    // same position pointer, when he leaves. The service entries may be unset, so they are tested
    // before the call.
    if ((result & TriggerObject::FLAG_ENTERED) && heroPos && gTriggerPropServices.ExclamationSpawn) {
        gTriggerPropServices.ExclamationSpawn(EXCLAMATION_KIND, heroPos, hero->GetExclamationYOffset());
    } else if ((result & TriggerObject::FLAG_LEFT) && heroPos && gTriggerPropServices.ExclamationStop) {
        gTriggerPropServices.ExclamationStop(heroPos, true);
    }
    stateMachine.Update(this);
}

// ------------------------------------------------------------------ messages

void MortarCannon::Message(QEMessage* message) {
    // A cannon that is not updating passes the message to the base class alone: no state change,
    // no damage, and nothing for its sounds.
    if (!(flags & PROPFLAG_UPDATING)) {
        GameProp::Message(message);
        return;
    }
    switch (message->id) {
    case MSG_CUTSCENE_LOADING:
        if (gb.pHeroInterface && gb.pHeroInterface->GetInput()) {
            pInput = gb.pHeroInterface->GetInput();
        }
        break;
    case MSG_CUTSCENE_START:
        if (bManned) {
            if (GameCameraBase* camera = gb.GetCamera()) {
                // Read while the cannon is still manned, before the change to STATE_NONE below.
                savedZoomLevel = camera->GetFirstPersonFOVZoomLevel();
            }
            stateMachine.SetState(this, STATE_NONE, true);
            lasers.StopLasers();
            bUseRequested = false;
        }
        break;
    case MSG_CUTSCENE_STOP:
        // Undoes the switch to the hero's input made by MSG_CUTSCENE_LOADING.
        pInput = MainInput();
        if (bManned) {
            PXCamera* camera = GetCamera();
            // After the alternative start message the first-person camera is kept and only told
            // its own angles again. Otherwise the view is left and entered afresh.
            if (bRestoreByReAim && camera) {
                FirstPersonSetPitchYawMessage set;
                // Yaw goes into x and pitch into y.
                set.Init(QEVector(camera->GetYaw(), camera->GetPitch(), 0.0f));
                camera->Message(&set);
            } else {
                ExitFirstPersonCamera();
                EnterFirstPersonCamera();
            }
            bRestoreByReAim = false;
        }
        break;
    case MSG_CUTSCENE_START_ALT: bRestoreByReAim = true; break;
    case MSG_KNOCK:
        // Knocks closer together than kKnockInterval count as one, so lasting contact does not
        // drain the health in a few frames. Projectile hits below have no such limit.
        if (bManned && GetHealth() > 0 && gb.gameTime - lastKnockTime > kKnockInterval) {
            lastKnockTime = gb.gameTime;
            DecHealth();
        }
        break;
    case MSG_HIT_BY_PROJECTILE:
        // The player's own shots (the cannon's beams among them) never count.
        if (!static_cast<HitByProjectileMessage*>(message)->bOwnedByHero && bManned && GetHealth() > 0) {
            DecHealth();
        }
        break;
    case MSG_COLLISION_SUSPEND:
        // The old setting travels in the message, so the sender has to hand the same value back
        // with MSG_COLLISION_RESTORE.
        static_cast<CollisionMsg*>(message)->bFlag = collisionInfo.enabled;
        collisionInfo.enabled = 0;
        SetSphere(false);
        // Returns instead of breaking, so neither the sounds nor the base class see this message.
        return;
    case MSG_COLLISION_RESTORE:
        collisionInfo.enabled = static_cast<CollisionMsg*>(message)->bFlag;
        SetSphere(true);
        return;
    case INPUT_MESSAGE_ID: {
        InputMessage* m = static_cast<InputMessage*>(message);
        m->bHandled = HandleInput(m->controller) ? 1 : 0;
        break;
    }
    case MSG_FUNCTION_OFF:
        if (bManned) {
            stateMachine.SetState(this, STATE_NONE, true);
            lasers.StopLasers();
            bUseRequested = false;
        }
        // Outside the test on purpose: an unmanned cannon falls silent too.
        ActivateAmbientSound(false);
        break;
    case MSG_FUNCTION_ON:
        // Mans the cannon without a button press, but only from rest. Clearing bUseRequested keeps
        // an earlier press from carrying over into the new state.
        if (GetState() == STATE_NONE) {
            stateMachine.SetState(this, STATE_BEING_PICKED_UP, true);
            bUseRequested = false;
        }
        break;
    case MSG_OBJECTIVE_SUCCESS: bObjectiveSucceeded = true; break;
    case MSG_DIE:
        // Death applies only to a manned cannon; otherwise the message just passes on to the base
        // class.
        if (bManned) {
            stateMachine.SetState(this, STATE_DEATH, true);
        }
        break;
    case MSG_CAMERA_UPDATED:
        // The guns are turned on the camera's own message and not in PropUpdate, so they follow
        // the view after it has moved. During a cutscene they are left alone.
        if (!CutscenePlaying() && bManned) {
            TurnGuns();
        }
        break;
    default: break;
    }
    // Messages handled above with a break still reach both sounds and the base class.
    fireSound.Message(message);
    hitSound.player.Message(message);
    GameProp::Message(message);
}

QEPropDescriptor* MortarCannonDescriptor_Create() {
    return PXPropExCreationRow<MortarCannonDescriptor, MortarCannon>::CreateDescriptor();
}

// The descriptor has to be one made by MortarCannonDescriptor_Create, because the cannon reads its
// settings through it as that type.
QEProp* MortarCannon_Create(QEPropDescriptor* d) {
    return PXPropExCreationRow<MortarCannonDescriptor, MortarCannon>::CreateProp(d);
}
