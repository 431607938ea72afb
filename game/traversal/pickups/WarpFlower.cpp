/*
 * Runs a launch as an exchange of messages and animation events. Update polls the trigger and
 * sends the flower its own function-on message; StartLaunch then offers the hero the spline and,
 * if the launch goes ahead, enters the launch state, where events of the spit-out animation time
 * what the hero is told next. A state table ties each state to its entry and per-frame methods.
 * The spline depends on the flower's place and the selected path, so a new selection has to
 * rebuild it. A disable request that arrives outside idle is parked in a flag, which Update
 * replays once the flower is idle.
 */
#include "game/traversal/pickups/WarpFlower.h"

#include "engine/core/files/QEIni.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/traversal/pickups/PickupShared.h"

namespace {

// The rows are in the order of the STATE_ enum and must stay so. The first slot is the entry
// method and the last the per-frame one; idle has no per-frame method because a message, not
// polling in the state, starts a launch.
const PXStateMachine<WarpFlower>::State kWarpFlStates[WarpFlower::NUM_STATES] = {
    {&WarpFlower::IdleInit, nullptr, nullptr},
    {&WarpFlower::LaunchInit, nullptr, &WarpFlower::LaunchUpdate},
    {nullptr, nullptr, &WarpFlower::PostLaunchUpdate},
};

// Ids 13 and 14 go through the hero interface, as the warp start does.
void TellHero(BaseHeroInterface* hero, int id) {
    QESimpleMessage m;
    m.id = id;
    m.data = 0;
    hero->Message(&m);
}

} // namespace

void WarpFlowerDescriptor::Init() {
    AnimatedPropDescriptor::Init();
    pIdleAnim = pSpitOutAnim = nullptr;
    // A negative index makes RebuildPath start the spline at the flower's own position.
    startRefPoint = -1;
    sndLaunch = PXSOUND_NO_SOUND;
}

bool WarpFlowerDescriptor::LoadLine(QEIniLine* line) {
    return PXSound_LoadLine(line, "sndLaunch", &sndLaunch) || AnimatedPropDescriptor::LoadLine(line);
}

void WarpFlowerDescriptor::LoadDone() {
    AnimatedPropDescriptor::LoadDone();
    startRefPoint = pModel ? pModel->GetRefPointIndex("r_startPoint") : -1;
}

void WarpFlower::Init() {
    GameProp::Init();
    trigger.Init(kTriggerRadius);
    currentPath = 0;
    for (int i = 0; i < 2; i++) {
        midPt[i] = QEVector(0.0f, 0.0f, 0.0f);
        endPt[i] = QEVector(0.0f, 0.0f, 0.0f);
    }
    onLaunch.Clear();
    states.Init(kWarpFlStates, this, nullptr);
    path = PXSpline();
    path.Init(3, false);
    bDisablePending = false;
    bMustStandOn = false;
    holdTime = kDefaultHoldTime;
    launchVoice = 0;
}

bool WarpFlower::LoadLine(QEIniLine* line) {
    if (line->LoadInt("defaultPath", &currentPath)) {
        // Only 0 and 1 index the two-element point arrays, so a level value of 5, say, falls back
        // to path 0.
        currentPath = currentPath == 1 ? 1 : 0;
        return true;
    }
    // "midPt" and "endPt" are second spellings for path 0 and write the same elements as "midPt0"
    // and "endPt0"; path 1 has only the numbered keys.
    return line->LoadVector3("midPt0", &midPt[0]) || line->LoadVector3("midPt", &midPt[0]) ||
           line->LoadVector3("endPt0", &endPt[0]) || line->LoadVector3("endPt", &endPt[0]) ||
           line->LoadVector3("midPt1", &midPt[1]) || line->LoadVector3("endPt1", &endPt[1]) ||
           onLaunch.LoadLine(line, "OnLaunch") || line->LoadBool("bMuststandOn", &bMustStandOn) ||
           line->LoadFloat("holdTime", &holdTime) || AnimatedProp::LoadLine(line);
}

void WarpFlower::LoadDone() {
    AnimatedProp::LoadDone();
    if (animScript) {
        GetDescriptor()->pIdleAnim = animScript->GetAnim("Idle");
        GetDescriptor()->pSpitOutAnim = animScript->GetAnim("SpitOut");
    }
    // Has to follow the level lines, since the mid and end points and the default path come from
    // them.
    RebuildPath();
    states.SetState(this, STATE_IDLE, true);
    trigger.LoadDone();
    if (pLocalToWorld) {
        trigger.SetPos(GetPos());
    }
    trigger.Reset();
}

void WarpFlower::Deinit() {
    // The sound was started with a pointer to this flower's position, so it is stopped before the
    // flower is torn down.
    if (launchVoice) {
        PXSound_Stop(&launchVoice);
    }
    states.Deinit();
    path.Deinit();
    trigger.Deinit();
    AnimatedProp::Deinit();
}

void WarpFlower::RebuildPath() {
    // The old nodes are dropped first; otherwise a change of path would add three more nodes to a
    // spline set up for three.
    path.numNodes = 0;
    QEVector3 start = pLocalToWorld ? GetPos() : QEVector(0.0f, 0.0f, 0.0f);
    const int ref = GetDescriptor()->startRefPoint;
    if (pModel && ref >= 0 && ref < pModel->GetNmbrOfRefPoints(true)) {
        start = pModel->GetRefPointWorldPosition(ref);
    }
    path.AddNode(start);
    path.AddNode(midPt[currentPath]);
    path.AddNode(endPt[currentPath]);
}

void WarpFlower::ApplyCollideFlag() { collisionInfo.enabled = (flags & PROPFLAG_COLLIDE_ON) ? 1 : 0; }

void WarpFlower::Resolve() {
    AnimatedProp::Resolve();
    trigger.Resolve();
    ApplyCollideFlag();
}

void WarpFlower::Reset() {
    AnimatedProp::Reset();
    ApplyCollideFlag();
}

void WarpFlower::Update() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (trigger.IsEnabled() && hero) {
        const u32 t = trigger.Update();
        const bool bTouched = !bMustStandOn || hero->OnProp() == this;
        if ((t & TriggerObject::FLAG_INSIDE) && bTouched) {
            // Sent on each frame the hero qualifies. StartLaunch ignores it outside idle, so
            // standing in the trigger does not restart a running launch.
            SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
        }
    }
    if (states.GetState() == STATE_IDLE && bDisablePending) {
        // Cleared before sending: the flower is idle now, so Message lets the request through to
        // the base and the trigger.
        bDisablePending = false;
        SimpleMessage(PROPFLAG_MSG_DISABLE);
    }
    states.Update(this);
    AnimatedProp::Update();
}

void WarpFlower::Draw() { GameProp::Draw(); }

void WarpFlower::StartLaunch() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (!(flags & PROPFLAG_ENABLED) || states.GetState() != STATE_IDLE || !hero) {
        return;
    }
    if (hero->GetHeroType() == 0) {
        collisionInfo.enabled = 0;
    }
    WarpStartMessage warp;
    warp.pPath = &path;
    // Cleared beforehand, so the launch counts as accepted only if the receiver sets it.
    warp.bAccepted = 0;
    warp.holdTime = holdTime;
    hero->Message(&warp);
    // A refusal stops the launch only when there is a hold time. With 1.5 the flower stays idle
    // and becomes solid again; with 0 it spits out even without an acceptance.
    if (!warp.bAccepted && holdTime > 0.0f) {
        collisionInfo.enabled = 1;
        return;
    }
    states.SetState(this, STATE_LAUNCH);
}

void WarpFlower::Message(QEMessage* message) {
    switch (message->id) {
    case PROPFLAG_MSG_FUNCTION_ON:
        StartLaunch();
        break;
    case PROPFLAG_MSG_DISABLE:
        if (states.GetState() != STATE_IDLE) {
            bDisablePending = true;
            // Returning here keeps the request from the base and the trigger as well, so the
            // flower stays enabled until the launch has run out.
            return;
        }
        break;
    case MSG_ACTIVATE_PATH0:
    case MSG_ACTIVATE_PATH1:
        currentPath = message->id == MSG_ACTIVATE_PATH1 ? 1 : 0;
        RebuildPath();
        break;
    default:
        break;
    }
    AnimatedProp::Message(message);
    trigger.Message(message);
}

void WarpFlower::IdleInit() {
    if (animScript && GetDescriptor()->pIdleAnim) {
        animScript->SetAnim(GetDescriptor()->pIdleAnim, 1.0f, 0.0f, 0);
    }
}

void WarpFlower::LaunchInit() {
    if (animScript && GetDescriptor()->pSpitOutAnim) {
        animScript->SetAnim(GetDescriptor()->pSpitOutAnim, 1.0f, 0.0f, 0);
    }
    const int snd = GetDescriptor()->sndLaunch;
    if (snd != PXSOUND_NO_SOUND && snd != 0 && !PXSound_IsVoicePlaying(launchVoice) && pLocalToWorld) {
        launchVoice = PXSound_Play3d(snd, GetPosPtr());
    }
}

void WarpFlower::LaunchUpdate() {
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (animEvents.IsRaised(EVENT_HOLD) && holdTime > 0.0f && hero) {
        TellHero(hero, WarpStartMessage::ID_HIDE);
    }
    // This event is the only way out of the launch state, so the "SpitOut" animation has to raise
    // it.
    if (animEvents.IsRaised(EVENT_LAUNCH)) {
        if (hero) {
            TellHero(hero, WarpStartMessage::ID_LAUNCH);
        }
        collisionInfo.enabled = 1;
        onLaunch.Send(this);
        states.SetState(this, STATE_POST_LAUNCH);
    }
}

void WarpFlower::PostLaunchUpdate() {
    // Idle returns only when the animation has ended, which keeps a hero still inside the trigger
    // from starting a second launch halfway through it.
    if (Pickup_AnimEnded(animScript)) {
        states.SetState(this, STATE_IDLE);
    }
}
