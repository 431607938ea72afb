// The crab boss's lifecycle, frame update and messages.
#include "game/bosses/crab/HermitCrab.h"

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "engine/render/model/Model.h"
#include "framework/sound/PXSound.h"
#include "framework/PXWaterVolume.h"
#include "game/bosses/BossTools.h"
#include "game/bosses/crab/EyeProp.h"
#include "game/bosses/crab/HermitCrabAttack.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/effects/particles/LiquidParticles.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

namespace {

typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();

// The state table stores Character member pointers. The cast from a HermitCrab member is valid
// only because the machine is initialised with a HermitCrab as its owner, so the functions are
// called on a real crab.
CharacterFn C(void (HermitCrab::*fn)()) { return static_cast<CharacterFn>(fn); }

// Indexed by HermitCrab::State, so the rows must stay in the order of that enum. A row holds
// enter, exit and update, in that order, and null where the state has none.
const Row kStates[HermitCrab::NUM_STATES] = {
    {C(&HermitCrab::IdleEnter), nullptr, C(&HermitCrab::IdleUpdate)},
    {C(&HermitCrab::ClawAttackEnter), C(&HermitCrab::ClawAttackExit), C(&HermitCrab::ClawAttackUpdate)},
    {C(&HermitCrab::CannonAttackEnter), C(&HermitCrab::CannonAttackExit), C(&HermitCrab::CannonAttackUpdate)},
    {C(&HermitCrab::FlinchEnter), C(&HermitCrab::FlinchExit), C(&HermitCrab::FlinchUpdate)},
    // Death has no update of its own: the eyes and the lock point still run
    // in the crab's frame.
    {C(&HermitCrab::DeathEnter), nullptr, nullptr},
};

// Indexed by HermitCrabDescriptor::Anim. A name moved here without the enum would play the wrong
// anim with no error.
const char* const kAnimNames[HermitCrabDescriptor::ANIM_COUNT] = {
    "Idle01", "Attack_L", "Attack_R", "HeadSwivel", "Flinch", "Death", "EyeShrink", "EyesinHead", "EyeGrow",
};

// Indexed by HermitCrab::RefPoint. The mouth has to stay last, because SetupCollisionSphere builds
// spheres for the entries before REF_MOUTH, and the left eye must be directly followed by the
// right, because the eye code adds the eye's index to REF_EYE_L.
const char* const kRefPointNames[HermitCrab::NUM_REF_POINTS] = {
    "R_A348_Claw_L", "R_A348_Claw_R",     "R_A348_Eye_L",      "R_A348_Eye_R", "R_A348_Head",
    "R_A348_Body",   "R_A348_Engine_RL", "R_A348_Engine_RR", "R_A348_Mouth",
};

// Nodes turned by code, indexed by NODE_NECK, NODE_SHOULDER_L and NODE_SHOULDER_R.
const char* const kOverrideNodes[3] = {"Z_A348_Neck", "Z_A348_Shoulder_L", "Z_A348_Shoulder_R"};
// Nodes driven by the extra scripts: entry 0 belongs to neckScript, entry 1 + eye to that eye's
// script.
const char* const kScriptNodes[3] = {"Z_A348_Neck", "Z_A348_EyeStem01_L", "Z_A348_EyeStem01_R"};

// The bubbles' volume: the type's, 600 taller; shared by every crab.
BoundingVolume vol;

} // namespace

QEPropDescriptor* HermitCrabDescriptor_Create() {
    return PXPropExCreationRow<HermitCrabDescriptor, HermitCrab>::CreateDescriptor();
}

QEProp* HermitCrab_Create(QEPropDescriptor* descriptor) {
    return PXPropExCreationRow<HermitCrabDescriptor, HermitCrab>::CreateProp(descriptor);
}

// ---------------------------------------------------------------- descriptor

void HermitCrabDescriptor::LoadDone() {
    BossDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        // Looked up once by name, so that the states can use an index. A missing anim stays null,
        // which EyePlays reports as not playing.
        anims[i] = pAnimScript ? pAnimScript->GetAnim(kAnimNames[i]) : nullptr;
    }
    clawRangeSq = CLAW_RANGE_SQ;
    // An index of -1 makes DestroyEye skip hiding the mesh and place the flying eye at the
    // reference point instead.
    eyeSubObjects[0] = pModel ? pModel->GetSubObjectIndex("M_A348_Eye_L") : -1;
    eyeSubObjects[1] = pModel ? pModel->GetSubObjectIndex("M_A348_Eye_R") : -1;
    searchMask |= (u32)PROP_Enemy;
    bEnableDropShadow = false;
    if (pModel) {
        vol = *pModel->GetBoundingVolume(SUBOBJECT_MESH, -1);
        vol.size.y += 600.0f;
    }
}

// ---------------------------------------------------------------- lifecycle

void HermitCrab::Init() {
    Boss::Init();
    stateMachine.Init(kStates, this, nullptr);
    // Null until the deferred creations requested in LoadDone fill them; the code that uses them
    // tests for null, as a level may lack the sections.
    water = targetProp = inkFX = nullptr;
    bubbles = nullptr;
    eyeProps[0] = eyeProps[1] = nullptr;
    for (int i = 0; i < 2; i++) {
        eyeInfos[i].enabled = 1;
        eyeInfos[i].prop = this;
        // The shares depend on maxHealth, so the real values are given in LoadDone.
        eyeHealth[i] = 0;
    }
    for (int i = 0; i < 3; i++) {
        overrideNodes[i] = scriptNodes[i] = -1;
        nodePitch[i] = nodePitchTarget[i] = 0.0f;
    }
    attackSide = 0;
    hitEye = -1;
    requestRecentlyHit = clawHitDone = false;
    lockPos = requestPos = targetPos = QEVector(0.0f, 0.0f, 0.0f);
    mouthForward = QEVector(0.0f, 0.0f, -1.0f);
    requestRadius = waterHeight = 0.0f;
    bubbleTimer = 4.0f;
    otherEyeDelay = OTHER_EYE_DELAY;
    eyesHiddenTimer = 0.0f;
    stateTimer = 0.0f;
    bScriptsReady = false;
    onDeath.Clear();
    fader.Init(0.25f, 0.25f);
    QESceneManager* scene = QESceneManager::GetInstance();
    // The jet is created here and not deferred like the other helpers. Without it the cannon
    // attack still runs its course, with no ink.
    inkAttack = scene ? (HermitCrabAttack*)scene->CreateProp("HermitCrabAttack") : nullptr;
}

// The base has the first look at a line; onDeath is offered only what the base did not take.
bool HermitCrab::LoadLine(QEIniLine* line) { return Boss::LoadLine(line) || onDeath.LoadLine(line, "OnDeath"); }

void HermitCrab::LoadDone() {
    for (QECollisionInfo& info : eyeInfos) {
        info.enabled = 1;
        info.prop = this;
    }
    Boss::LoadDone();
    HermitCrabDescriptor* d = GetDesc();
    // Cleared before Idle is entered, because IdleEnter aims the crab at targetProp.
    targetProp = nullptr;
    SetState(STATE_IDLE);
    if (animScript && pModel) {
        neckScript.Init(animScript, pModel);
        for (QEAnimScript& s : eyeScripts) {
            s.Init(animScript, pModel);
        }
        // Must be set before the two calls below: PlayEye does nothing while the flag is false,
        // and the eyes would start without an anim.
        bScriptsReady = true;
        PlayEye(EYE_LEFT, HermitCrabDescriptor::ANIM_EYE_GROW, 0.0f);
        PlayEye(EYE_RIGHT, HermitCrabDescriptor::ANIM_EYE_GROW, 0.0f);
        // Both events share one callback. ClawStrike finds out which claw is meant from the body
        // anim that is playing.
        animScript->AddEventCallback("AttackL", AECallbackClawAttack, this);
        animScript->AddEventCallback("AttackR", AECallbackClawAttack, this);
    }
    turnRateSmooth = 3.0f;
    attackSide = 0;
    requestRecentlyHit = false;
    requestPos = QEVector(0.0f, 0.0f, 0.0f);
    requestRadius = waterHeight = 0.0f;
    eyeHealth[EYE_LEFT] = EyeShare(EYE_LEFT);
    eyeHealth[EYE_RIGHT] = EyeShare(EYE_RIGHT);
    hitEye = -1;
    otherEyeDelay = OTHER_EYE_DELAY;
    eyesHiddenTimer = 0.0f;
    // The first bubbles come 4 to 6 seconds after the crab starts updating, as the timer only runs
    // down in Update.
    bubbleTimer = 4.0f + QERand_Float(0.0f, 2.0f);
    Animation* anim = pModel ? pModel->GetAnimation() : nullptr;
    for (int i = 0; i < 3; i++) {
        overrideNodes[i] = anim ? anim->GetNodeIndex(kOverrideNodes[i]) : -1;
        scriptNodes[i] = anim ? anim->GetNodeIndex(kScriptNodes[i]) : -1;
        nodePitch[i] = nodePitchTarget[i] = 0.0f;
    }
    for (int i = 0; i < NUM_REF_POINTS; i++) {
        // A point the rig lacks gets index -1 and radius 0, and UpdateRefPoints then keeps it at
        // the crab's own position.
        refPoints[i].nodeIndex = pModel ? pModel->GetRefPointIndex(kRefPointNames[i]) : -1;
        refPoints[i].radius = refPoints[i].nodeIndex >= 0 ? pModel->GetRefPointRadius(refPoints[i].nodeIndex) : 0.0f;
    }
    // Has to come before the next line, which copies the left eye's position as the lock point to
    // answer with until there is a target.
    UpdateRefPoints();
    lockPos = RefPos(REF_EYE_L);
    shadow.Init(pModel, 1500.0f, nullptr, 1500.0f, this);
    shadow.SetEnabled(true);
    (void)d;
    // These calls are given the addresses of the members to fill in, so the crab must not go away
    // while a request is pending; Deinit cancels the same five addresses.
    Boss_CreateDeferred("CLS_BubblePS", (QEProp**)&bubbles);
    Boss_CreateDeferred("LiquidWater", &water);
    Boss_CreateDeferred("EyePropL", (QEProp**)&eyeProps[EYE_LEFT]);
    Boss_CreateDeferred("EyePropR", (QEProp**)&eyeProps[EYE_RIGHT]);
    Boss_CreateDeferred("HermitInkFX", &inkFX);
}

void HermitCrab::SetupCollisionSphere() {
    QECollisionManager* manager = gQE.GetCollisionManager();
    if (!manager || !pModel) {
        return;
    }
    const u32 sphereFlags = (u32)GetDesc()->materialID;
    const QEVector4 tint = QEVector(1.0f, 1.0f, 0.0f, 1.0f);
    for (int i = 0; i < REF_MOUTH; i++) {
        // The index and radius are looked up here again, so the spheres do not depend on LoadDone
        // having filled refPoints first.
        refPoints[i].nodeIndex = pModel->GetRefPointIndex(kRefPointNames[i]);
        if (refPoints[i].nodeIndex < 0) {
            continue; // a rig without the point has no sphere there
        }
        refPoints[i].radius = pModel->GetRefPointRadius(refPoints[i].nodeIndex);
        // The eyes get collision infos of their own because EyeHit recognises the struck eye by
        // the info's address, and DestroyEye can then switch off one eye and leave the other and
        // the body as they are.
        QECollisionInfo* info = i == REF_EYE_L ? &eyeInfos[0] : (i == REF_EYE_R ? &eyeInfos[1] : &collisionInfo);
        // The sphere is given the address of the point's position, the same field that
        // UpdateRefPoints rewrites in the frame update, so refPoints must stay where it is in
        // memory.
        manager->AddSphere(&refPoints[i].position, refPoints[i].radius, 0.0f, tint, QECOLLISION_MODE_DYNAMIC, info,
                           sphereFlags);
    }
}

void HermitCrab::Resolve() {
    Boss::Resolve();
    // A level that lacks one of these sections leaves it null: the crab
    // fights on without that effect.
    if (!bubbles) {
        OSReport("HermitCrab: no \"CLS_BubblePS\": the crab makes no bubbles\n");
    }
    if (water && water->pLocalToWorld && pLocalToWorld) {
        *water->pLocalToWorld = *pLocalToWorld;
    } else if (!water) {
        OSReport("HermitCrab: no \"LiquidWater\" section\n");
    }
    for (int i = 0; i < 2; i++) {
        if (!eyeProps[i]) {
            OSReport("HermitCrab: no \"%s\": the destroyed eye does not fly off\n", i ? "EyePropR" : "EyePropL");
        }
    }
    if (!inkFX) {
        OSReport("HermitCrab: no \"HermitInkFX\": a destroyed eye bursts without ink\n");
    }
    // Outside any water volume waterHeight keeps the 0 from LoadDone. SpawnBubbles hands the
    // height to each bubble.
    float surface = 0.0f;
    if (pLocalToWorld && PXWaterVolume::IsWithin(GetPos(), &surface, nullptr)) {
        waterHeight = surface;
    }
    // Held still until the level switches it on: the placement's flags too,
    // which the character's Reset puts back after Resolve.
    flags &= ~(u32)PROPFLAG_UPDATING;
    defaultFlags &= ~(u32)PROPFLAG_UPDATING;
}

void HermitCrab::Deinit() {
    // Cancelled first, so that no pending request can write into a crab that is being taken down.
    Boss_CancelDeferred((QEProp**)&bubbles);
    Boss_CancelDeferred(&water);
    Boss_CancelDeferred((QEProp**)&eyeProps[EYE_LEFT]);
    Boss_CancelDeferred((QEProp**)&eyeProps[EYE_RIGHT]);
    Boss_CancelDeferred(&inkFX);
    Boss::Deinit();
    fader.Reset();
    // The scripts were initialised only if LoadDone found an anim script and a model. Clearing the
    // flag also keeps a second Deinit from releasing them twice.
    if (bScriptsReady) {
        neckScript.Deinit();
        eyeScripts[0].Deinit();
        eyeScripts[1].Deinit();
        bScriptsReady = false;
    }
    SendCameraProp(MSG_GC2_LOCK_ON_SET_ON_DEAD_LIST, false);
    shadow.Deinit();
}

// ---------------------------------------------------------------- frame

void HermitCrab::Update() {
    // Nothing below runs until BOSS_MSG_FUNCTION_ON sets the flag, so the bubble and state timers
    // stand still as well.
    if (!IsUpdating()) {
        return;
    }
    const float dt = gb.savedFrameTime;
    UpdateTargetInfo();
    UpdateVelocity();
    // The order from here on matters. The base update comes first, the neck script, the eyes and
    // the node pitches are then laid over the pose, and UpdateRefPoints reads the claws, eyes and
    // mouth from the result. Read earlier, they would miss the neck and eye movement of this
    // frame.
    Boss::Update();
    // A finished swivel is no longer applied, which leaves the neck to the body's anim and the
    // pitch override.
    if (bScriptsReady && scriptNodes[0] >= 0 && !(neckScript.current.flags & QEAnimScript_AnimInfo::FINISHED)) {
        neckScript.Animate(pModel->GetAnimation(), scriptNodes[0]);
    }
    UpdateEyes();
    UpdateNodeOverrides();
    stateTimer += dt;
    UpdateRefPoints();
    if (GetState() != STATE_DEATH) {
        bubbleTimer -= dt;
        if (bubbleTimer <= 0.0f) {
            bubbleTimer = 4.0f + QERand_Float(0.0f, 2.0f);
            SpawnBubbles(QERand_Int(5, 10), false);
        }
    }
    // UpdateLockPoint uses targetProp without a test, so this return has to stay in front of it.
    // The target comes from ChooseAttack.
    if (!targetProp) {
        return;
    }
    UpdateLockPoint();
    // The loop is wanted only during the cannon attack; in the other states the condition is false
    // and the fader takes the sound out.
    fader.Update(SND_INK_LOOP, true, GetState() == STATE_CANNON_ATTACK, this, nullptr, 0, -1);
}

void HermitCrab::UpdateRefPoints() {
    for (CharacterRefPoint& p : refPoints) {
        p.position = pModel && p.nodeIndex >= 0 ? pModel->GetRefPointWorldPosition(p.nodeIndex)
                                                : (pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f));
    }
    // Taken here, after the neck's script and pitch: during the states'
    // update the body's anim still holds the neck, and the crab has not
    // turned yet, so the jet would miss the head's swing.
    mouthForward = MouthAxis();
}

// ---------------------------------------------------------------- messages

void HermitCrab::SendCamera(int id) {
    if (GameCameraBase* camera = gb.GetCamera()) {
        camera->SimpleMessage(id);
    }
}

void HermitCrab::SendCameraProp(int id, bool bAdd) {
    GameCameraBase* camera = gb.GetCamera();
    if (!camera) {
        return;
    }
    // bAdd matters only for the dead list message. Whatever other id is passed also ends up as
    // that message, so a new id needs a branch of its own.
    if (id == MSG_GC2_LOCK_ON_NEXT_PROP) {
        LockOnPropNextPropMessage m;
        m.Init(this);
        camera->Message(&m);
    } else {
        LockOnPropSetOnDeadListMessage m;
        m.Init(this, bAdd);
        camera->Message(&m);
    }
}

void HermitCrab::Message(QEMessage* message) {
    const bool bDead = GetState() == STATE_DEATH;
    // A case that breaks goes on to the fader's player and the base at the end; a case that
    // returns keeps the message from both.
    switch (message->id) {
    case BOSS_MSG_FUNCTION_ON:
        if (bDead) {
            return;
        }
        // Only flags is changed. defaultFlags keeps the bit cleared in Resolve, so a Reset puts
        // the crab back to being held still.
        flags |= PROPFLAG_UPDATING;
        yawMode = CHARACTER_TURN_SMOOTH;
        moveMode = CHARACTER_MOVE_NONE;
        SetTargetPosPtr(targetProp && targetProp->pLocalToWorld ? targetProp->GetPosPtr() : nullptr);
        ShowBossHealth();
        SendCameraProp(MSG_GC2_LOCK_ON_SET_ON_DEAD_LIST, false);
        SendCamera(1182); // the "Zevevi" distance set
        break;
    case BOSS_MSG_FUNCTION_OFF:
        flags &= ~(u32)PROPFLAG_UPDATING;
        SendCameraProp(MSG_GC2_LOCK_ON_NEXT_PROP, false);
        SendCamera(1178); // the "Default" distance set
        SetTargetPosPtr(nullptr);
        // With the target gone, an attack interrupted here falls back to Idle at its next update
        // after the crab is switched on again.
        targetProp = nullptr;
        HideBossHealth();
        break;
    case BoomerangMessage::kId:
        if (!EyeHit((BoomerangMessage*)message)) {
            return;
        }
        break;
    case LookRequestMsg::kId:
        // A dead crab adds no answer, so it is not offered as something to look at; the targeting
        // request below follows the same rule.
        if (!bDead) {
            LookRequestMsg::LookNode node;
            node.pos = node.pos2 = lockPos;
            node.pProp = this;
            ((LookRequestMsg*)message)->answers.Add(node);
        }
        return;
    case TargetRequestMsg::kIdAlt:
        if (!bDead) {
            TargetRequestMsg::TargetNode node;
            node.pos = node.pos2 = lockPos;
            node.pProp = this;
            node.flags[0] = 1;
            node.flags[1] = node.flags[2] = node.flags[3] = 0;
            ((TargetRequestMsg*)message)->answers.Add(node);
        }
        return;
    case MSG_TARGET_POSITION_REQUEST: {
        TargetPositionRequest* r = (TargetPositionRequest*)message;
        // Answered in death too, with the last lock point, since the asker already refers to this
        // crab.
        r->position = lockPos;
        r->bAnswered = 1;
        return;
    }
    case AttackRequestMsg::MSG_ID:
        ChooseAttack((AttackRequestMsg*)message);
        break;
    default:
        break;
    }
    fader.player.Message(message);
    Boss::Message(message);
}
