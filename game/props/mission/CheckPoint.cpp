/*
 * Runs a respawn point as a small state machine driven by messages. Placement lines are read
 * first; LoadDone then picks the starting state from the flags, builds the door roll and seats the
 * trigger sphere. Walking into the sphere and an outside FunctionOn both end in the same branch of
 * Message, which moves the mech bay and then either starts the appear animation or, for a
 * checkpoint without a hut, claims the current slot directly. The static pCurrentCheckPoint is
 * shared between instances: MakeCurrent sets it and Deinit clears it, so it does not outlive the
 * checkpoint it names.
 */
#include "game/props/mission/CheckPoint.h"

#include <cmath>

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/states/GameStateMachine.h"
#include "game/flow/states/LoadLevel.h"

CheckPoint* CheckPoint::pCurrentCheckPoint = nullptr;

namespace {

// Rows are indexed by CheckPoint::State, so they must stay in the enum's order. NONE and ACTIVE
// have empty rows: the checkpoint rests there until a message or Reset moves it on.
const PXStateMachine<CheckPoint>::State checkPointStates[] = {
    {nullptr, nullptr, nullptr},
    {&CheckPoint::DormantEnter, nullptr, nullptr},
    {&CheckPoint::ActivatingEnter, nullptr, &CheckPoint::Activating},
    {nullptr, nullptr, nullptr},
    {&CheckPoint::DeactivatingEnter, nullptr, &CheckPoint::Deactivating},
    {&CheckPoint::OpenDoorEnter, nullptr, &CheckPoint::OpenDoor},
};

const char* const kRollType = "Prop_0092_DunnyRoll";
const int MSG_LEVEL_START = 133;

// A level's own load: the loading state, or (for a level put up without
// it, as the demo's is) before the level clock's first tick. A chunk that
// streams in during play is not part of it.
bool LevelLoading() {
    return LoadLevel_IsActive() || gGMState.currState == GAMESTATE_LOAD_LEVEL || gb.gameTime == 0.0f;
}

// Null when no chunk is being worked on or its slot has no user data; SetCurrentChunk then does
// nothing for that checkpoint.
ChunkInfo* WorkingChunkInfo() {
    QELevelChunk* chunk = gQE.GetWorkingChunk();
    ChunkSlotInfo* slot = chunk ? (ChunkSlotInfo*)chunk->pUserData : nullptr;
    return slot ? slot->pChunk : nullptr;
}

} // namespace

void CheckPointDescriptor::LoadDone() {
    AnimatedPropDescriptor::LoadDone();
    pDormant = pAnimScript ? pAnimScript->GetAnim("dormant") : nullptr;
    pAppear = pAnimScript ? pAnimScript->GetAnim("appear") : nullptr;
    pDoorOpen = pAnimScript ? pAnimScript->GetAnim("dooropen") : nullptr;
    flags = ENGINE_FLAGS;
}

// ------------------------------------------------------------------ life cycle

void CheckPoint::Init() {
    GameProp::Init();
    trigger.Init(kSphereRadius);
    cameraSource = cameraTarget = QEVector(0.0f, 0.0f, 0.0f);
    bCameraSource = false;
    swapGroup = -1;
    bLevelSpawn = bInvisible = false;
    pRollProp = nullptr;
    pChunk = nullptr;
    radizuBayID = 0;
    bOnlyRespondToFunctionOn = false;
    machine.Init(nullptr, this, nullptr);
}

bool CheckPoint::LoadLine(QEIniLine* line) {
    if (GameProp::LoadLine(line)) {
        return true;
    }
    if (line->IsField("sphere")) {
        return trigger.LoadLine("sphere", line);
    }
    if (line->LoadInt("swapGroup", &swapGroup) || line->LoadBool("bLevelSpawn", &bLevelSpawn) ||
        line->LoadBool("bInvisible", &bInvisible) || line->LoadInt("radizuBayID", &radizuBayID) ||
        line->LoadBool("bOnlyRespondToFunctionOn", &bOnlyRespondToFunctionOn)) {
        return true;
    }
    if (!line->IsField("camera")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    // Any other line inside the block is passed over, and the block as a whole still counts as
    // read.
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        if (sub->LoadVector3("cameraSource", &cameraSource)) {
            bCameraSource = true;
        } else {
            sub->LoadVector3("cameraTarget", &cameraTarget);
        }
    }
    return true;
}

void CheckPoint::LoadDone() {
    AnimatedProp::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    if (IsVisible() && pLocalToWorld) {
        // The descriptor is looked up first, so a level that lacks the roll type simply gets a hut
        // without one.
        pRollProp = scene && scene->FindDescriptor(kRollType) ? scene->CreateProp(kRollType) : nullptr;
        if (pRollProp) {
            if (pRollProp->pLocalToWorld) {
                *pRollProp->pLocalToWorld = *pLocalToWorld;
            }
            if (pRollProp->pModel && pModel) {
                for (int i = 0; i < 4; i++) {
                    pRollProp->pModel->colour[i] = pModel->colour[i];
                }
            }
            pRollProp->flags = flags;
            pRollProp->groupMask = groupMask;
            pRollProp->Update();
        }
        // The roll copied the matrix above, before this raise, so it stays at the placed height.
        // Placed at y 100, the roll is at 100 and the hut at 150. The trigger takes its position
        // further down and so follows the raised hut.
        SetPos(GetPos() + QEVector(0.0f, kRaise, 0.0f));
    }
    pChunk = WorkingChunkInfo();
    // The machine gets its table only here, once the placement flags are known; SetState needs
    // both.
    machine.Init(checkPointStates, this, nullptr);
    machine.SetState(this, bLevelSpawn ? STATE_NONE : STATE_DORMANT);
    trigger.LoadDone();
    if (pLocalToWorld) {
        trigger.SetPos(GetPos());
    }
    // Without the LevelLoading test, a start point in a chunk that streams in during play would
    // take the current slot from the checkpoint the hero last reached.
    if (bLevelSpawn && EnabledInWorkingChunk() && LevelLoading()) {
        MakeCurrent();
    }
}

void CheckPoint::Reset() {
    AnimatedProp::Reset();
    // Copied again after the base reset, so the roll keeps matching the hut if that reset changed
    // its colour.
    if (pRollProp && pRollProp->pModel && pModel) {
        for (int i = 0; i < 4; i++) {
            pRollProp->pModel->colour[i] = pModel->colour[i];
        }
    }
    collisionInfo.enabled = IsVisible() ? 1 : 0;
    machine.SetState(this, bLevelSpawn ? STATE_NONE : STATE_DORMANT);
    trigger.Reset();
}

void CheckPoint::Enable() {
    AnimatedProp::Enable();
    // Set after the base call, so that enabling an invisible or level-spawn checkpoint does not
    // leave it solid.
    collisionInfo.enabled = IsVisible() ? 1 : 0;
}

void CheckPoint::OnPropSwapIn() {
    AnimatedProp::OnPropSwapIn();
    // Swapped in without collision, whatever its kind; Enable, Reset or message 19 turns it on for
    // a visible hut.
    collisionInfo.enabled = 0;
}

void CheckPoint::Resolve() {
    AnimatedProp::Resolve();
    trigger.Resolve();
}

void CheckPoint::Deinit() {
    AnimatedProp::Deinit();
    if (pCurrentCheckPoint == this) {
        pCurrentCheckPoint = nullptr;
    }
}

void CheckPoint::Update() {
    // The trigger is updated before bOnlyRespondToFunctionOn is tested, so its inside/outside
    // tracking keeps running even when entering has no effect. An entry is turned into a
    // FunctionOn to itself, which keeps one activation path for the sphere and for scripts.
    if (!bLevelSpawn && (trigger.Update() & TriggerObject::FLAG_ENTERED) && !bOnlyRespondToFunctionOn) {
        SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    }
    // A level spawn stays in NONE, so neither its animation nor its machine runs.
    if (machine.GetState() != STATE_NONE) {
        AnimatedProp::Update();
        machine.Update(this);
    }
}

void CheckPoint::Draw() {
    if (machine.GetState() != STATE_NONE && EnabledInWorkingChunk()) {
        GameProp::Draw();
    }
}

// ------------------------------------------------------------------ current

bool CheckPoint::EnabledInWorkingChunk() {
    QESceneManager* scene = QESceneManager::GetInstance();
    // With no scene manager there is nothing to disable it, so it counts as enabled.
    return !scene || scene->IsEnabled(this, scene->GetWorkingChunkIndex());
}

void CheckPoint::MakeCurrent() {
    CheckPoint* before = pCurrentCheckPoint;
    // The slot changes hands before the old holder is told, so whatever reacts to its FunctionOff
    // already finds the new one. A checkpoint that is current already sends nothing, or it would
    // put itself to sleep.
    pCurrentCheckPoint = this;
    if (before && before != this) {
        before->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    }
}

QEVector3 CheckPoint::GetCameraDir() const {
    const QEVector3 to = GetPos() - cameraSource;
    const float length = std::sqrt(to.Dot());
    // The flag is needed because an unread cameraSource is (0, 0, 0), which is also a valid
    // position. The length test avoids a division by zero. With the source at the origin and the
    // checkpoint at (0, 0, 10), the length is 10 and the result (0, 0, 1).
    if (!bCameraSource || length < 1e-3f) {
        return GetDir();
    }
    return to * (1.0f / length);
}

void CheckPoint::SetCurrentChunk() {
    ChunkManager* manager = gb.GetChunkManager();
    if (!pChunk || !manager) {
        return;
    }
    ChunkInfo* aliasing = pChunk->GetAliasingChunkInfo();
    if (aliasing && aliasing->pLevel && aliasing->pLevel == manager->GetLevel()) {
        manager->SetCurrentChunk(aliasing);
    } else if (pChunk->pLevel) {
        manager->SetCurrentChunk(pChunk);
    }
}

void CheckPoint::SetCurrentRadizuBay() {
    // Bay 0 means none was placed: the bay that is current already stays so. The service is a
    // function pointer and may be unset.
    if (radizuBayID != 0 && gMechServices.SetCurrentBayID) {
        gMechServices.SetCurrentBayID(radizuBayID);
    }
}

void CheckPoint::SpawnRadizu(bool bActivating) {
    QEProp* bay = gMechServices.GetCurrentBay ? gMechServices.GetCurrentBay() : nullptr;
    if (bay && gMechServices.MoveRadizuToHere) {
        gMechServices.MoveRadizuToHere(bay, bActivating);
    }
}

// ------------------------------------------------------------------ messages

void CheckPoint::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    // Read once before the switch, so the cases judge the state as it was when the message
    // arrived.
    const int state = machine.GetState();
    switch (message->id) {
    case MSG_LEVEL_START:
        if (bLevelSpawn && EnabledInWorkingChunk()) {
            MakeCurrent();
        }
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
        // Again while current: the mech bay moves again, as it always did.
        SetCurrentRadizuBay();
        SpawnRadizu(true);
        if (IsVisible()) {
            // In ACTIVATING, ACTIVE or OPEN_DOOR the request changes no state, so a second entry
            // does not replay the appear animation or its sound.
            if (state == STATE_DORMANT || state == STATE_DEACTIVATING) {
                machine.SetState(this, STATE_ACTIVATING);
            }
        } else {
            MakeCurrent();
        }
        break;
    case PROPFLAG_MSG_FUNCTION_OFF:
        // A level spawn must stay in NONE; going dormant would make it update and draw.
        if (!bLevelSpawn && state != STATE_DORMANT) {
            machine.SetState(this, STATE_DORMANT);
        }
        break;
    case MSG_HERO_JUMPS_OUT:
        if (IsVisible()) {
            machine.SetState(this, STATE_OPEN_DOOR);
        }
        break;
    case MSG_JUMP_OUT_OVER:
        if (IsVisible()) {
            collisionInfo.enabled = 1;
        }
        break;
    case MSG_LOOK_REQUEST:
        if (!bLevelSpawn && pLocalToWorld) {
            LookRequestMsg::LookNode node;
            // Offers the hero a point 80 above the checkpoint to look at; a level spawn gives no
            // answer.
            node.pos = node.pos2 = GetPos() + QEVector(0.0f, kLookRaise, 0.0f);
            node.pProp = this;
            static_cast<LookRequestMsg*>(message)->answers.Add(node);
        }
        break;
    default:
        break;
    }
    // The roll and the trigger are not told of messages elsewhere here, so every message that is
    // not null is passed on, including those handled above.
    if (pRollProp) {
        pRollProp->Message(message);
    }
    trigger.Message(message);
    AnimatedProp::Message(message);
}

// ------------------------------------------------------------------ states

bool CheckPoint::AnimDone() const {
    // Nothing to wait for counts as done, so a checkpoint without animations still gets through
    // its states instead of sticking in one.
    if (!animScript || !animScript->GetCurrentAnim()) {
        return true;
    }
    // WRAPPED counts too: a looping animation is done after one pass.
    return (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

void CheckPoint::Play(QEAnim* anim, float speed) {
    // A missing animation leaves the one before it running, and AnimDone then reports on that one.
    if (anim && animScript) {
        animScript->SetAnim(anim, speed, 0.0f, 0);
    }
}

void CheckPoint::DormantEnter() { Play(GetDescriptor()->pDormant, 1.0f); }

void CheckPoint::ActivatingEnter() {
    Play(GetDescriptor()->pAppear, 1.0f);
    // Current from the first frame of the animation, not its end, so a death while the hut is
    // still appearing already counts for this checkpoint.
    MakeCurrent();
    if (pLocalToWorld) {
        PXSound_Play3d(SOUND_ACTIVATED, GetPosPtr());
    }
}

void CheckPoint::Activating() {
    if (AnimDone()) {
        machine.SetState(this, STATE_ACTIVE);
    }
}

void CheckPoint::DeactivatingEnter() {
    Play(GetDescriptor()->pAppear, -1.0f);
    // Played backwards from position 0 the animation would be over at once, so it is moved close
    // to its end first.
    if (animScript && GetDescriptor()->pAppear && animScript->current.position == 0.0f) {
        animScript->JumpToPos(0.99f, -1);
    }
}

void CheckPoint::Deactivating() {
    if (AnimDone()) {
        machine.SetState(this, STATE_DORMANT);
    }
}

void CheckPoint::OpenDoorEnter() {
    Play(GetDescriptor()->pDoorOpen, 1.0f);
    // Collision goes off so the hut does not block the hero coming out. The end of the animation
    // does not restore it.
    collisionInfo.enabled = 0;
}

void CheckPoint::OpenDoor() {
    if (AnimDone()) {
        machine.SetState(this, STATE_ACTIVE);
    }
}
