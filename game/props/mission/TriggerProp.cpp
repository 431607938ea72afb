/*
 * Turns a target's movement through a shape into enter, exit and action events: the object behind
 * pTrigger does the geometry, and this class decides when an event may go out. Loading reads the
 * keys and arms the events, and LoadDone then snapshots the flag word that Reset restores. In a
 * frame, Update asks the shape for its state, delivers waiting events, then the new one, then an
 * action that HandleInput requested. Two intrusive lists link the props: one of all triggers, and
 * one of entered triggers that UpdateActiveList runs if they were not updated yet that frame.
 */
#include "game/props/mission/TriggerProp.h"

#include "game/props/volumes/MapVolume.h"
#include "game/props/volumes/PropGroupVolume.h"
#include "game/props/pickups/Viduv.h"
#include "game/props/volumes/WeatherProp.h"
#include "game/props/shops/ShopProp.h"

#include "game/props/mission/CheckPoint.h"
#include "game/props/base/Connector.h"
#include "game/props/pickups/Doduz.h"
#include "game/props/mission/CounterObjective.h"
#include "game/props/pickups/DropPoint.h"
#include "game/props/mission/EnemySpawner.h"

#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QELevelChunk.h"
#include "framework/PropFlags.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/input/PXInput.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/Connector.h"
#include "platform/os.h"

// Starts with every entry null, so each call below tests its entry first and a trigger still works
// without captions or exclamations.
TriggerPropServices gTriggerPropServices = {};

TriggerProp* TriggerProp::pFirstActiveTrigger = nullptr;
TriggerProp* TriggerProp::pFirstTrigger = nullptr;

namespace {

// The action command's slot of the controller's input.
constexpr int kActionCommand = 4;
// 203: the objective pointer asks whether to draw its arrow (bit 0).
constexpr int kDrawPointerSectionMsg = 203;

// Message casts a message with id 203 straight to this layout, so whoever sends that id must use
// the same struct.
struct DrawPointerSectionMsg : QEMessage {
    u32 flags;
};

// Returns whether the key matched, not whether it was true. A false value claims the line but
// clears nothing, so bits set by an earlier key stay set.
bool LoadOnceKey(QEIniLine* line, const char* key, u32* flags, u32 bits) {
    bool b = false;
    if (!line->LoadBool(key, &b)) {
        return false;
    }
    if (b) {
        *flags |= bits;
    }
    return true;
}

} // namespace

// ------------------------------------------------------------ descriptors

void TriggerPropDescriptor::Init() {
    QEPropDescriptor::Init();
    // Spans -100 to 100 in x and z and 0 to 200 in y about the prop. A loaded trigger replaces it
    // with its shape's own volume in FinishLoad.
    box.min = {-100.0f, 0.0f, -100.0f, 0.0f};
    box.size = {200.0f, 200.0f, 200.0f, 0.0f};
    pBoundingVolume = &box;
    flags |= 2;
    bUseActiveList = true;
}

void TriggerNoActiveListDescriptor::Init() {
    // The base Init sets bUseActiveList to true, so the override has to come after it.
    TriggerPropDescriptor::Init();
    bUseActiveList = false;
}

QEPropDescriptor* TriggerPropDescriptor_Create() { return QE_NEW TriggerPropDescriptor; }
QEPropDescriptor* TriggerNoActiveListDescriptor_Create() { return QE_NEW TriggerNoActiveListDescriptor; }

// ------------------------------------------------------------ life cycle

void TriggerProp::Init() {
    QEProp::Init();
    onEnter.Clear();
    onAction.Clear();
    onExit.Clear();
    queuedEvents = 0;
    // A shape class has to set pTrigger after this Init, or the pointer is lost here. The other
    // methods accept a null one.
    pTrigger = nullptr;
    textID = 0;
    missionIDs = {0, 0, 0, 0};
    pNextActive = pPrevActive = nullptr;
    bAutoGainObjPtr = false;
    bObjPtrDrawArrow = true;
    savedFlags = 0;
    placement.SetIdentity();
    PropFlagsInit(&flags, PROPFLAG_ENABLED);
    // Remembered because ChunkEnabled asks it later, and UpdateActiveList makes it the working
    // chunk again around an update.
    pChunk = gQE.GetWorkingChunk();
    lastUpdateTime = 0.0f;
    inputListener.Init(this, 0, gb.pInputRegistry);
    // On the list of all triggers until Deinit.
    pPrevTrigger = nullptr;
    // Pushes at the front, so the newest trigger is the head and has no previous link.
    pNextTrigger = pFirstTrigger;
    if (pFirstTrigger) {
        pFirstTrigger->pPrevTrigger = this;
    }
    pFirstTrigger = this;
}

bool TriggerProp::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line)) {
        return true;
    }
    // The shape sees the line before the trigger's own keys, so a key known to both goes to the
    // shape.
    if (pTrigger && pTrigger->LoadLine(line)) {
        return true;
    }
    if (line->LoadInt("textID", &textID)) {
        return true;
    }
    if (line->LoadBool("bAutoGainObjPtr", &bAutoGainObjPtr) || line->LoadBool("bObjPtrDrawArrow", &bObjPtrDrawArrow)) {
        return true;
    }
    if (MissionData_LoadPropMissionID(line, &missionIDs)) {
        return true;
    }
    // A once key sets the armed bit as well as the once bit, so the event is armed even if
    // LoadDone finds no valid target for it.
    if (LoadOnceKey(line, "bEnterOnceOnly", &flags, FLAG_ENTER_ONCE | FLAG_ENTER_ARMED) ||
        LoadOnceKey(line, "bSaveEnterOnceOnly", &flags, FLAG_ENTER_ONCE | FLAG_ENTER_ARMED) ||
        LoadOnceKey(line, "bExitOnceOnly", &flags, FLAG_EXIT_ONCE | FLAG_EXIT_ARMED) ||
        LoadOnceKey(line, "bActionOnceOnly", &flags, FLAG_ACTION_ONCE | FLAG_ACTION_ARMED) ||
        LoadOnceKey(line, "bExclaim", &flags, FLAG_EXCLAIM)) {
        return true;
    }
    if (onEnter.LoadLine(line, "OnEnter") || onAction.LoadLine(line, "OnAction") || onExit.LoadLine(line, "OnExit")) {
        return true;
    }
    return PropFlagsLoadLine(&flags, line);
}

void TriggerProp::FinishLoad() {
    QEProp::LoadDone();
    if (pTrigger && !pTrigger->LoadDone()) {
        OSReport("trigger %d: its shape did not load; it never triggers\n", (int)id);
    }
    // HandleInput refuses a press unless the shape carries this bit, so a trigger without an
    // action event does not claim the button.
    if (pTrigger && onAction.word0 != 0) {
        pTrigger->flags |= TriggerObject::FLAG_ANSWERS_WITHIN;
    }
    placement = loadInfo.matrix;
    // The prop's matrix pointer refers to its own copy, so later changes to the placement do not
    // touch the load data.
    pLocalToWorld = &placement;
    if (pTrigger) {
        pBoundingVolume = &pTrigger->volume;
    }
}

void TriggerProp::LoadDone() {
    flags |= QEPROP_NOT_DRAWN;
    if (onEnter.IsValidTarget()) {
        flags |= FLAG_ENTER_ARMED;
    }
    if (onAction.IsValidTarget()) {
        flags |= FLAG_ACTION_ARMED;
    }
    if (onExit.IsValidTarget()) {
        flags |= FLAG_EXIT_ARMED;
    }
    FinishLoad();
    // Has to stay last: Reset copies this word back, which re-arms spent once-only events and
    // drops a pending action request. A bit set after this line would be lost at the first Reset.
    savedFlags = flags;
}

void TriggerProp::Deinit() {
    if (gb.pInputRegistry) {
        gb.pInputRegistry->RemoveListener(&inputListener);
    }
    // Both the active list and the objective pointer hold this prop by address, so it leaves them
    // before it goes away.
    RemoveFromActiveList(this);
    SetObjectivePointer(false);
    if (pTrigger) {
        pTrigger->Deinit();
    }
    if (pPrevTrigger) {
        // A prop without a previous link is the head only if pFirstTrigger says so. After
        // ClearStatics the head may be null or belong to new triggers, and then it is left alone.
        pPrevTrigger->pNextTrigger = pNextTrigger;
    } else if (pFirstTrigger == this) {
        pFirstTrigger = pNextTrigger;
    }
    if (pNextTrigger) {
        pNextTrigger->pPrevTrigger = pPrevTrigger;
    }
    pNextTrigger = pPrevTrigger = nullptr;
    QEProp::Deinit();
}

void TriggerProp::Resolve() {
    QEProp::Resolve();
    if (pTrigger) {
        pTrigger->Resolve();
    }
}

void TriggerProp::Reset() {
    // The flag word comes back first because the mission status is applied on top of it, and the
    // objective pointer comes last because it depends on whether that status left the prop
    // disabled.
    flags = savedFlags;
    if (pTrigger) {
        pTrigger->Reset();
    }
    RemoveFromActiveList(this);
    queuedEvents = 0;
    MissionData_UpdatePropFromStatus(this, &missionIDs);
    SetObjectivePointer(bAutoGainObjPtr && !IsDisabled());
}

// The shape has its own enabled bit, so each switch of the prop is mirrored there. Message does
// the same for the switching messages.
void TriggerProp::Enable() {
    QEProp::Enable();
    if (pTrigger) {
        pTrigger->flags |= TriggerObject::FLAG_ENABLED;
    }
}

void TriggerProp::Disable() {
    QEProp::Disable();
    if (pTrigger) {
        pTrigger->flags &= ~(u32)TriggerObject::FLAG_ENABLED;
    }
}

// ------------------------------------------------------------ the frame

bool TriggerProp::HeroCanTakeEvents() const {
    BaseHeroInterface* hero = gb.pHeroInterface;
    return hero && hero->IsActive() && !hero->IsDieing();
}

bool TriggerProp::ChunkEnabled() const {
    // A trigger made outside any chunk has no chunk that could stop it, so it counts as enabled.
    return !pChunk || (pChunk->appliedFlags & QECHUNK_APPLY_UPDATED) != 0;
}

void TriggerProp::SetObjectivePointer(bool bOn) {
    void (*set)(QEProp*) = bOn ? gCharacterServices.ObjectivePointerAdd : gCharacterServices.ObjectivePointerRemove;
    if (set) {
        set(this);
    }
}

void TriggerProp::Update() {
    // Stamped before the early returns, so UpdateActiveList does not run a trigger again that has
    // already had its turn this frame.
    lastUpdateTime = gb.gameTime;
    if (!(flags & PROPFLAG_UPDATING) || !pTrigger) {
        return;
    }
    const u32 state = pTrigger->Update();
    // A zero state from the shape also drops whatever was waiting for the hero.
    if (state == 0) {
        queuedEvents = 0;
        return;
    }
    const bool bHero = TestsHero();
    const bool bHeroReady = HeroCanTakeEvents();
    // Waiting events go out before this frame's own, which keeps them in the order they happened.
    // Triggers with another target do not queue, since the hero's condition does not matter to
    // them.
    if (bHero && bHeroReady) {
        CheckQueue();
    }
    // The enter bit is tested first, so a state carrying both bits counts as an enter. The prop
    // joins the active list even when its event has to wait.
    if (state & TriggerObject::FLAG_ENTERED) {
        AddToActiveList(this);
        if (!bHero || bHeroReady) {
            OnEnter();
        } else {
            queuedEvents |= QUEUED_ENTER;
        }
    } else if (state & TriggerObject::FLAG_LEFT) {
        RemoveFromActiveList(this);
        if (!bHero || bHeroReady) {
            OnExit();
        } else {
            queuedEvents |= QUEUED_EXIT;
        }
    }
    // The request is used up here whether or not the action runs, so a press refused by one of
    // these tests does not fire later. bTriggerActed lets one trigger answer a press and makes the
    // others drop theirs while it is set.
    if (flags & FLAG_ACTION_REQUESTED) {
        BaseHeroInterface* hero = gb.pHeroInterface;
        const bool bMaskStill = !gb.pScreenMask || (gb.pScreenMask->GetState() & ScreenMask::STATE_MASK) == 0;
        if ((flags & FLAG_ACTION_ARMED) && bHero && hero && hero->IsInputActive() && bHeroReady && bMaskStill &&
            !gb.bTriggerActed) {
            OnAction();
        }
        flags &= ~FLAG_ACTION_REQUESTED;
    }
}

bool TriggerProp::CheckQueue() {
    bool bRan = false;
    if (queuedEvents & QUEUED_ENTER) {
        // The bit is cleared before the call, so an event queued again from inside the handler is
        // kept.
        queuedEvents &= ~QUEUED_ENTER;
        OnEnter();
        bRan = true;
    }
    if (queuedEvents & QUEUED_EXIT) {
        queuedEvents &= ~QUEUED_EXIT;
        OnExit();
        bRan = true;
    }
    return bRan;
}

void TriggerProp::OnEnter() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if ((flags & FLAG_EXCLAIM) && hero && gTriggerPropServices.ExclamationSpawn) {
        gTriggerPropServices.ExclamationSpawn(EXCLAMATION_KIND, hero->GetPosPtr(), hero->GetExclamationYOffset());
    }
    // Sent first, disarmed afterwards; Reset arms it again. The exclamation and the caption ignore
    // the armed bit, so a spent once-only trigger still shows both on each enter.
    if (flags & FLAG_ENTER_ARMED) {
        onEnter.Send(this);
        if (flags & FLAG_ENTER_ONCE) {
            flags &= ~FLAG_ENTER_ARMED;
        }
    }
    if (textID != 0 && gTriggerPropServices.LocationSetTextID) {
        gTriggerPropServices.LocationSetTextID(textID);
    }
}

void TriggerProp::OnExit() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if ((flags & FLAG_EXCLAIM) && hero && gTriggerPropServices.ExclamationStop) {
        gTriggerPropServices.ExclamationStop(hero->GetPosPtr(), true);
    }
    if (flags & FLAG_EXIT_ARMED) {
        onExit.Send(this);
        if (flags & FLAG_EXIT_ONCE) {
            flags &= ~FLAG_EXIT_ARMED;
        }
    }
}

void TriggerProp::OnAction() {
    // Set before the event list is sent, so the mark already stands while the receivers run.
    // Update has checked the armed bit; this method does not test it again.
    gb.bTriggerActed = true;
    onAction.Send(this);
    BaseHeroInterface* hero = gb.pHeroInterface;
    if ((flags & FLAG_EXCLAIM) && hero && gTriggerPropServices.ExclamationStop) {
        gTriggerPropServices.ExclamationStop(hero->GetPosPtr(), false);
    }
    if (flags & FLAG_ACTION_ONCE) {
        flags &= ~FLAG_ACTION_ARMED;
    }
}

bool TriggerProp::HandleInput(InputController* controller) {
    if (!ChunkEnabled() || !(flags & PROPFLAG_UPDATING) || !pTrigger || !controller) {
        return false;
    }
    // A press counts for the trigger only if it comes from the controller of the very prop the
    // shape is watching.
    if (!controller->prop || controller->prop != pTrigger->GetTarget()) {
        return false;
    }
    const u32 need = TriggerObject::FLAG_INSIDE | TriggerObject::FLAG_ANSWERS_WITHIN;
    if ((pTrigger->flags & need) != need) {
        return false;
    }
    if (!controller->input || !controller->input->WasPressed(kActionCommand)) {
        return false;
    }
    // Input only leaves a mark; the next Update that gets past its early returns judges it, after
    // any enter or exit of the same frame.
    flags |= FLAG_ACTION_REQUESTED;
    return true;
}

// ------------------------------------------------------------ messages

void TriggerProp::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_IS_WITHIN:
        if (pTrigger) {
            pTrigger->Message(message);
        }
        break;
    case MSG_MISSION_CHANGED:
        // A change to a mission this prop does not name is passed over, which leaves its switches
        // as they are.
        if (MissionData_IsPropMission(reinterpret_cast<MissionChangedMessage*>(message)->missionId, missionIDs)) {
            MissionData_UpdatePropFromStatus(this, &missionIDs);
            SetObjectivePointer(bAutoGainObjPtr && !IsDisabled());
        }
        break;
    case MSG_MISSION_RESET:
        // The zero test matters because 0 stands for no mission: an ungated trigger must not reset
        // on a message that carries 0.
        if (missionIDs.during != 0 && missionIDs.during == static_cast<MissionResetMessage*>(message)->missionId) {
            Reset();
        }
        // Nothing else hears of a mission reset.
        return;
    case kDrawPointerSectionMsg: {
        DrawPointerSectionMsg* m = static_cast<DrawPointerSectionMsg*>(message);
        // Answers in bit 0 and keeps the sender's other bits: flags of 6 go back as 7 with the
        // arrow on, and 7 goes back as 6 with it off.
        m->flags = (m->flags & ~1u) | (bObjPtrDrawArrow ? 1u : 0u);
        break;
    }
    case INPUT_MESSAGE_ID: {
        InputMessage* m = static_cast<InputMessage*>(message);
        m->bHandled = HandleInput(m->controller) ? 1 : 0;
        break;
    }
    case PROPFLAG_MSG_FUNCTION_OFF:
    case PROPFLAG_MSG_DISABLE:
        if (pTrigger) {
            pTrigger->flags &= ~(u32)TriggerObject::FLAG_ENABLED;
        }
        // "Disable" also stops the updates that would have dropped them.
        queuedEvents = 0;
        break;
    case PROPFLAG_MSG_FUNCTION_ON:
    case PROPFLAG_MSG_ENABLE:
        if (pTrigger) {
            pTrigger->flags |= TriggerObject::FLAG_ENABLED;
        }
        break;
    case MSG_GAIN_OBJECTIVE_POINTER:
        SetObjectivePointer(true);
        break;
    case MSG_LOSE_OBJECTIVE_POINTER:
        SetObjectivePointer(false);
        break;
    case PXT_MSG_PROP_OFFSET_POS:
        if (pTrigger) {
            pTrigger->Message(message);
        }
        break;
    default:
        break;
    }
    // Cases that break end here, where the base class and the prop's own switches also see the
    // message. The mission reset returns earlier.
    QEProp::Message(message);
    PropFlagsMessage(&flags, message);
}

// ------------------------------------------------------------ active list

bool TriggerProp::IsActiveLinked() const { return pPrevActive || pFirstActiveTrigger == this; }

void TriggerProp::AddToActiveList(TriggerProp* prop) {
    const TriggerPropDescriptor* d = static_cast<const TriggerPropDescriptor*>(prop->pDescriptor);
    if (d && !d->bUseActiveList) {
        return;
    }
    // Linked twice (switched off and on while the target stays inside, so
    // it enters again without having left) the list would loop.
    if (prop->IsActiveLinked()) {
        return;
    }
    prop->pPrevActive = nullptr;
    // New entries go in front, so a trigger that enters during UpdateActiveList's walk is not
    // visited by that same walk.
    prop->pNextActive = pFirstActiveTrigger;
    if (pFirstActiveTrigger) {
        pFirstActiveTrigger->pPrevActive = prop;
    }
    pFirstActiveTrigger = prop;
}

void TriggerProp::RemoveFromActiveList(TriggerProp* prop) {
    // Makes a second removal harmless, which Update, Reset and Deinit rely on, since each calls
    // this without asking first.
    if (!prop->IsActiveLinked()) {
        return;
    }
    if (prop->pPrevActive) {
        prop->pPrevActive->pNextActive = prop->pNextActive;
    } else {
        // Linked but without a previous entry means this prop is the head.
        pFirstActiveTrigger = prop->pNextActive;
    }
    if (prop->pNextActive) {
        prop->pNextActive->pPrevActive = prop->pPrevActive;
    }
    prop->pNextActive = prop->pPrevActive = nullptr;
}

void TriggerProp::UpdateActiveList() {
    TriggerProp* next = nullptr;
    for (TriggerProp* t = pFirstActiveTrigger; t; t = next) {
        // An update may take the prop off the list.
        next = t->pNextActive;
        // The stamp equals the game time for a trigger that was already updated this frame, so
        // just the ones left out get their turn.
        if (t->lastUpdateTime < gb.gameTime && t->ChunkEnabled()) {
            gQE.SetWorkingChunk(t->pChunk);
            t->Update();
            gQE.SetWorkingChunk(nullptr);
        }
    }
}

// Drops the heads without touching the links inside the props.
void TriggerProp::ClearStatics() {
    pFirstActiveTrigger = nullptr;
    pFirstTrigger = nullptr;
}

void TriggerProp::InstallServices() {
    gPropServices.TriggerPropUpdateActiveList = UpdateActiveList;
    // Everything that keeps level-wide statics in the prop code is cleared from this one place; a
    // new class with such a list has to be added or it keeps pointers into the previous level.
    gPropServices.ClearLevelStatics = [] {
        ClearStatics();
        Connector::ClearStatics();
        DropPoint::ClearStatics();
        PropGroupVolume::ClearStatics();
        WeatherProp::ClearStatics();
        CheckPoint::ClearStatics();
        MapVolume::ClearStatics();
        DoduzDescriptor::ClearStatics();
        ViduvDescriptor::ClearStatics();
        EnemySpawner::ClearStatics();
        CounterObjective::bInitiallyActive = false;
        ShopPropDescriptor::ClearStatics();
    };
}
