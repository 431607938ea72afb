/*
 * Drives a door gate as a state machine fed by messages, a trigger around the gate and open/close
 * timers. Requests such as open, close or a hit record a change in the machine or park one in
 * pending. The machine.Update that ends PropUpdate then makes the change, running the new state's
 * enter and update. The moving states wait for their animation, send their event list, then take
 * up pending or settle. Doors and animations are found by name in the descriptor's LoadDone, so it
 * has to run before a gate can play or test them.
 */
#include "game/props/hits/Gate.h"

#include <cmath>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/messages/HeroMessages.h"
#include "engine/core/System_GC.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/base/PropMessages.h"

namespace {

// Indexed by the value of Gate::State, so the rows must keep the enum's order. Row 0, STATE_NONE,
// has no handlers, and no state has an exit handler.
const StateMachine<Gate>::State gateDoorStates[] = {
    {nullptr, nullptr, nullptr},
    {&Gate::Open_Init, nullptr, &Gate::Open_Update},
    {&Gate::Opening_Init, nullptr, &Gate::Opening_Update},
    {&Gate::Closed_Init, nullptr, &Gate::Closed_Update},
    {&Gate::Closing_Init, nullptr, &Gate::Closing_Update},
    {&Gate::Wobble_Init, nullptr, &Gate::Wobble_Update},
    {&Gate::Lock_Init, nullptr, &Gate::Lock_Update},
    {&Gate::Unlock_Init, nullptr, &Gate::Unlock_Update},
};

// Returns false and leaves out untouched when the line does not give this key, which lets a
// LoadLine chain go on to its next key.
bool LoadName(QEIniLine* line, const char* key, char* out, size_t size) {
    const char* s = nullptr;
    if (!line->LoadString(key, &s)) {
        return false;
    }
    // strncpy writes no terminator when the source fills the buffer, so the last byte is set by
    // hand: a 32-byte name keeps at most 31 characters.
    strncpy(out, s ? s : "", size - 1);
    out[size - 1] = 0;
    return true;
}

QEAnim* FindAnim(QEAnimScript* script, const char* name) { return script ? script->GetAnim(name) : nullptr; }

// Gives -1 for a type without a model or without a name for this door. The hit tests reject
// negative sub-objects first, so such a door can never be matched.
int DoorIndex(Model* model, const char* name) {
    return model && name[0] ? model->GetSubObjectIndex(SUBOBJECT_MESH, name) : -1;
}

} // namespace

// ------------------------------------------------------------------ descriptor

void GateDescriptor::Init() {
    GamePropDescriptor::Init();
    pOpen = pClose = pOpened = pClosed = pLocked = pUnlocked = nullptr;
    pWobbleClosedLR = pWobbleOpenL = pWobbleOpenR = pWobbleOpenM = nullptr;
    leftDoor = rightDoor = middleDoor = -1;
    rightDoorName[0] = leftDoorName[0] = middleDoorName[0] = knockBackRefPtName[0] = 0;
    // Radius given to the gate's trigger sphere; the sphere is polled only when autoOpen is not
    // zero.
    activateDist = 1000.0f;
    bLockable = bNoPunchAfterClosing = bRespondToProjectiles = false;
    autoOpen = 0;
    knockBackRefPt = -1;
    yBoundingOffset = 0.0f;
    bBoundsRaised = false;
    flags |= ENGINE_FLAGS;
}

bool GateDescriptor::LoadLine(QEIniLine* line) {
    // The first reader that takes the line ends the chain, and the base keys come first.
    return GamePropDescriptor::LoadLine(line) || LoadName(line, "rightDoor", rightDoorName, NAME_LENGTH) ||
           LoadName(line, "leftDoor", leftDoorName, NAME_LENGTH) ||
           LoadName(line, "middleDoor", middleDoorName, NAME_LENGTH) || line->LoadInt("autoOpen", &autoOpen) ||
           line->LoadFloat("activateDist", &activateDist) || line->LoadFloat("yBoundingOffset", &yBoundingOffset) ||
           LoadName(line, "knockBackRefPt", knockBackRefPtName, NAME_LENGTH) ||
           line->LoadBool("bLockable", &bLockable) || line->LoadBool("bNoPunchAfterClosing", &bNoPunchAfterClosing) ||
           line->LoadBool("bRespondToProjectiles", &bRespondToProjectiles);
}

void GateDescriptor::LoadDone() {
    GamePropDescriptor::LoadDone();
    leftDoor = DoorIndex(pModel, leftDoorName);
    rightDoor = DoorIndex(pModel, rightDoorName);
    middleDoor = DoorIndex(pModel, middleDoorName);
    pOpen = FindAnim(pAnimScript, "open");
    pClose = FindAnim(pAnimScript, "close");
    pOpened = FindAnim(pAnimScript, "opened");
    pClosed = FindAnim(pAnimScript, "closed");
    // A type that cannot be locked keeps both pointers null, and Play ignores a null animation.
    if (bLockable) {
        pLocked = FindAnim(pAnimScript, "locked");
        pUnlocked = FindAnim(pAnimScript, "unlocked");
    }
    pWobbleClosedLR = FindAnim(pAnimScript, "wobbleClosedLR");
    pWobbleOpenL = FindAnim(pAnimScript, "wobbleOpenL");
    pWobbleOpenR = FindAnim(pAnimScript, "wobbleOpenR");
    pWobbleOpenM = FindAnim(pAnimScript, "wobbleOpenM");
    // An index of -1 switches KnockBack off for the whole type.
    knockBackRefPt = pModel && knockBackRefPtName[0] ? pModel->GetRefPointIndex(knockBackRefPtName) : -1;
}

// ------------------------------------------------------------------ life cycle

void Gate::Init() {
    GameProp::Init();
    onClose.Clear();
    onOpen.Clear();
    onHit.Clear();
    onUnlocked.Clear();
    onLocked.Clear();
    // Reads the type's distance, so the descriptor must have its keys loaded before its gates are
    // initialised.
    trigger.Init(GetDescriptor()->activateDist);
    // Leaves the machine without a table: its Update does nothing until LoadDone hands it one.
    machine.Deinit();
    hitResult.Init();
    bStartsAsOpen = bStartLocked = timed = false;
    openTime = closeTime = timer = 0.0f;
    bResetOnChunkEnabled = true;
    // pending holds the state to take up once the present one allows it; -1 means none.
    pending = -1;
    bRespondToRadizuPunch = true;
    twinID = 0;
    bSyncedFromTwin = false;
}

bool Gate::LoadLine(QEIniLine* line) {
    return GameProp::LoadLine(line) || line->LoadBool("bStartsAsOpen", &bStartsAsOpen) ||
           line->LoadFloat("openTime", &openTime) || line->LoadFloat("closeTime", &closeTime) ||
           line->LoadBool("bResetOnChunkEnabled", &bResetOnChunkEnabled) ||
           line->LoadBool("bRespondToRadizuPunch", &bRespondToRadizuPunch) ||
           line->LoadBool("bStartLocked", &bStartLocked) || line->LoadInt("twinID", &twinID) ||
           onClose.LoadLine(line, "onClose") || onOpen.LoadLine(line, "onOpen") || onHit.LoadLine(line, "onHit") ||
           onUnlocked.LoadLine(line, "onUnlocked") || onLocked.LoadLine(line, "onLocked");
}

void Gate::LoadDone() {
    GameProp::LoadDone();
    // NaN fails both tests and would keep a timer that never runs out.
    openTime = openTime > 0.0f ? openTime : 0.0f;
    closeTime = closeTime > 0.0f ? closeTime : 0.0f;
    // One positive time is enough to make the gate timed. With openTime 3 and closeTime 0 it
    // closes after 3 seconds open, then stays closed until something asks it to open.
    timed = openTime > 0.0f || closeTime > 0.0f;
    trigger.LoadDone();
    if (pLocalToWorld) {
        trigger.SetPos(GetPos());
    }
    // This only records CLOSED. It is entered at the first machine.Update, unless Reset records
    // another start state before that.
    machine.Init(gateDoorStates, STATE_CLOSED);
}

void Gate::Deinit() {
    machine.Deinit();
    trigger.Deinit();
    GameProp::Deinit();
}

void Gate::Resolve() {
    GameProp::Resolve();
    trigger.Resolve();
    GateDescriptor* d = GetDescriptor();
    if (d->yBoundingOffset != 0.0f && !d->bBoundsRaised && d->pModel) {
        BoundingVolume* bv = d->pModel->GetBoundingVolume(SUBOBJECT_MESH, -1);
        if (bv) {
            // Only min moves, so the box is shifted up by the offset and keeps its size.
            bv->min.y += d->yBoundingOffset;
            d->bBoundsRaised = true;
        }
    }
}

void Gate::Reset() {
    // Lock_Init sees this flag and keeps onLocked quiet, so a gate that merely starts locked does
    // not report being locked.
    flags |= FLAG_RESETTING;
    GameProp::Reset();
    trigger.Reset();
    pending = -1;
    bSyncedFromTwin = false;
    // A locked start wins over bStartsAsOpen. The changes are forced, so a gate already in its
    // start state enters it again, restarting its animation and timer.
    if (GetDescriptor()->bLockable && bStartLocked) {
        machine.SetState(STATE_LOCKED, true);
    } else if (bStartsAsOpen) {
        machine.SetState(STATE_OPEN, true);
    } else {
        machine.SetState(STATE_CLOSED, true);
    }
    // Enters the start state at once, while FLAG_RESETTING is still set; left to the next
    // PropUpdate, Lock_Init would send its event.
    machine.Update(this);
    flags &= ~FLAG_RESETTING;
}

void Gate::PropUpdate() {
    GameProp::PropUpdate();
    // Counts on in every state. The resting and locking states set it back to zero as they are
    // entered, so it measures the time since then.
    timer += gUpdateTimeDelta;
    const int state = machine.current;
    if (state == STATE_OPENING || state == STATE_CLOSING) {
        ShatterIceCrystals();
    }
    // The gate sends itself the ordinary open and close messages, so the functioning test and the
    // queueing in MessageOpen and MessageClose apply here too. Doing it before machine.Update lets
    // the change start in this frame.
    if (GetDescriptor()->autoOpen) {
        const u32 t = trigger.Update();
        if (t & TriggerObject::FLAG_ENTERED) {
            SimpleMessage(MSG_GATE_OPEN);
        }
        if (t & TriggerObject::FLAG_LEFT) {
            SimpleMessage(MSG_GATE_CLOSE);
        }
    }
    machine.Update(this);
}

// ------------------------------------------------------------------ helpers

bool Gate::ClosedLike() const {
    // During a wobble, machine.last is the state the gate wobbled from, so a shaking closed gate
    // still counts as closed.
    return machine.current == STATE_CLOSED || (machine.current == STATE_WOBBLE && machine.last == STATE_CLOSED);
}

bool Gate::OpenLike() const {
    return machine.current == STATE_OPEN || (machine.current == STATE_WOBBLE && machine.last == STATE_OPEN);
}

bool Gate::AnimDone() const {
    // With nothing playing there is nothing to wait for: a gate without a script or a current
    // animation passes straight through its moving states.
    if (!animScript || !animScript->GetCurrentAnim()) {
        return true;
    }
    // WRAPPED counts as done as well, or a looping animation would hold the gate in its moving
    // state for ever.
    return (animScript->current.flags & (QEAnimScript_AnimInfo::FINISHED | QEAnimScript_AnimInfo::WRAPPED)) != 0;
}

void Gate::Play(QEAnim* anim) {
    if (anim && animScript) {
        animScript->SetAnim(anim, 1.0f, 0.0f, 0);
    }
}

bool Gate::HasHitDoor(const QECollisionResult* result) const {
    if (!result) {
        return true;
    }
    const int s = result->subObject;
    if (s < 0) {
        return false;
    }
    const GateDescriptor* d = GetDescriptor();
    return s == d->leftDoor || s == d->rightDoor || s == d->middleDoor;
}

// ------------------------------------------------------------------ states

void Gate::Open_Init() {
    Play(GetDescriptor()->pOpened);
    timer = 0.0f;
}

void Gate::Open_Update() {
    // A timed gate does not look at pending while it rests, here or in Closed_Update; it leaves by
    // its timer or by a direct SetState. The moving states take up pending for both kinds of gate.
    if (timed) {
        if (openTime > 0.0f && timer >= openTime) {
            machine.SetState(STATE_CLOSING);
        }
    } else if (pending >= 0) {
        machine.SetState(pending);
        pending = -1;
    }
}

void Gate::Opening_Init() {
    Play(GetDescriptor()->pOpen);
    ShatterIceCrystals();
}

void Gate::Opening_Update() {
    if (!AnimDone()) {
        return;
    }
    // The event goes out even if the gate does not stay open. A close received while opening waits
    // in pending as CLOSING, so the gate goes from OPENING to CLOSING without entering OPEN.
    onOpen.Send(this);
    if (pending >= 0) {
        machine.SetState(pending);
        pending = -1;
    } else {
        machine.SetState(STATE_OPEN);
    }
}

void Gate::Closed_Init() {
    Play(GetDescriptor()->pClosed);
    timer = 0.0f;
}

void Gate::Closed_Update() {
    if (timed) {
        if (closeTime > 0.0f && timer >= closeTime) {
            machine.SetState(STATE_OPENING);
        }
    } else if (pending >= 0) {
        machine.SetState(pending);
        pending = -1;
    }
}

void Gate::Closing_Init() {
    ShatterIceCrystals();
    Play(GetDescriptor()->pClose);
    // From its first closing on, this gate ignores the mech's punch.
    if (GetDescriptor()->bNoPunchAfterClosing) {
        bRespondToRadizuPunch = false;
    }
}

void Gate::Closing_Update() {
    // Tested in each frame of the closing move, the last one included, because the hero may step
    // into range at any moment of it.
    KnockBack();
    if (!AnimDone()) {
        return;
    }
    onClose.Send(this);
    if (pending >= 0) {
        machine.SetState(pending);
        pending = -1;
    } else {
        machine.SetState(STATE_CLOSED);
    }
}

// Picks the animation by the state the gate came from. A closed gate has one for all its doors; an
// open one has one per door, chosen by the sub-object in hitResult.
void Gate::Wobble_Init() {
    const GateDescriptor* d = GetDescriptor();
    switch (machine.last) {
    case STATE_CLOSED:
        if (d->pWobbleClosedLR) {
            Play(d->pWobbleClosedLR);
        } else {
            machine.SetState(STATE_CLOSED);
        }
        break;
    case STATE_OPEN: {
        // A punch clears hit because it names no door. Nothing is played then, and Wobble_Update
        // goes back as soon as the animation already running is done.
        if (!hitResult.hit) {
            break;
        }
        const int s = hitResult.subObject;
        QEAnim* anim = s < 0 ? nullptr
                     : s == d->leftDoor ? d->pWobbleOpenL
                     : s == d->rightDoor ? d->pWobbleOpenR
                     : s == d->middleDoor ? d->pWobbleOpenM
                                          : nullptr;
        const bool bDoor = s >= 0 && (s == d->leftDoor || s == d->rightDoor || s == d->middleDoor);
        if (anim) {
            Play(anim);
        } else if (bDoor) {
            machine.SetState(STATE_OPEN);
        }
        break;
    }
    default:
        break;
    }
}

// Going back enters OPEN or CLOSED anew, which zeroes the timer: a gate with openTime 3 that is
// hit after 2 seconds stays open another 3 once the wobble ends.
void Gate::Wobble_Update() {
    if (AnimDone() && machine.last >= 0) {
        machine.SetState(machine.last);
    }
}

void Gate::Lock_Init() {
    Play(GetDescriptor()->pLocked);
    timer = 0.0f;
    if (!(flags & FLAG_RESETTING)) {
        onLocked.Send(this);
    }
}

void Gate::Unlock_Init() {
    Play(GetDescriptor()->pUnlocked);
    timer = 0.0f;
}

void Gate::Unlock_Update() {
    const QEAnim* unlocked = GetDescriptor()->pUnlocked;
    const bool bLooped = animScript && (animScript->current.flags & QEAnimScript_AnimInfo::WRAPPED) && pending >= 0;
    // Without an unlock animation the message goes out at once. It is repeated each frame while
    // the condition holds, and MessageUnlocked needs two of them to finish an unlock begun on this
    // gate.
    if (!unlocked || AnimDone() || bLooped) {
        SimpleMessage(MSG_GATE_UNLOCKED);
    }
}

// ------------------------------------------------------------------ knock-back

// The side is d along the gate's Z axis: the hero's side of the gate, the
// same wherever the gate stands.
void Gate::KnockBack() {
    const GateDescriptor* d = GetDescriptor();
    BaseHeroInterface* hero = gb.pHeroInterface;
    QEProp* heroProp = hero ? hero->GetProp() : nullptr;
    if (d->knockBackRefPt < 0 || !pModel || !pLocalToWorld || !heroProp || !heroProp->pLocalToWorld) {
        return;
    }
    // The hero's position is lifted by kKnockHeroRaise before it is measured against the reference
    // point.
    const QEVector3 diff = heroProp->GetPos() + QEVector(0.0f, kKnockHeroRaise, 0.0f) -
                           pModel->GetRefPointWorldPosition(d->knockBackRefPt);
    // Compares squares to save the root: 150 units of range means 22500 here.
    if (diff.Dot() >= kKnockRange * kKnockRange) {
        return;
    }
    const QEVector3 z = *pLocalToWorld->ZAxis3();
    const bool bFront = diff.Dot(z) > 0.0f;
    QEVector3 axis = bFront ? -z : z;
    axis.y = 0.0f;
    // After flattening, the axis can be shorter than 1. Dividing by its length keeps the push at
    // kKnockSpeed whatever the tilt, and a gate whose Z axis is vertical is left out, as it would
    // divide by zero.
    const float len = std::sqrt(axis.Dot());
    if (len <= 0.0f) {
        return;
    }
    HurtMessage hurt;
    hurt.Init(bFront ? HurtMessage::TYPE_KNOCK_BACK : HurtMessage::TYPE_KNOCK_FORWARD, nullptr,
              axis * (kKnockSpeed / len), true, HurtMessage::RUMBLE_STRONG, 0.0f, false, true);
    hero->Message(&hurt);
}

// ------------------------------------------------------------------ messages

void Gate::MessageOpen() {
    // The latest request wins: a close still waiting for the end of the opening move is forgotten.
    if (pending == STATE_CLOSING) {
        pending = -1;
    }
    const int next = machine.next;
    const int cur = machine.current;
    // Nothing to do for a gate that is open, opening or locked, unless a change to closed or
    // closing is already recorded.
    if (next != STATE_CLOSED && next != STATE_CLOSING &&
        (cur == STATE_OPEN || cur == STATE_OPENING || cur == STATE_LOCKED)) {
        return;
    }
    if (next == STATE_CLOSING) {
        machine.next = -1;
    }
    // A gate in the middle of closing is not turned round: OPENING waits in pending and
    // Closing_Update takes it up when the doors are shut. A machine that has not entered a state
    // yet may start opening directly.
    if (ClosedLike() || cur <= STATE_NONE) {
        machine.SetState(STATE_OPENING);
    } else {
        pending = STATE_OPENING;
    }
}

void Gate::MessageClose() {
    if (pending == STATE_OPENING) {
        pending = -1;
    }
    if (machine.next == STATE_OPENING) {
        machine.next = -1;
    }
    // An opening gate finishes its move first. In the remaining states, such as locked or closed,
    // the request has no effect.
    if (OpenLike()) {
        machine.SetState(STATE_CLOSING);
    } else if (machine.current == STATE_OPENING) {
        pending = STATE_CLOSING;
    }
}

void Gate::MessageUnlocked() {
    if (machine.current != STATE_UNLOCKING && machine.next != STATE_UNLOCKING) {
        return;
    }
    // The first call marks the unlock by parking CLOSED in pending and passes it to the twin; the
    // next call finishes it. The twin receives pending already set to CLOSED, so its first call
    // finishes.
    if (pending != STATE_CLOSED) {
        pending = STATE_CLOSED;
        if (!bSyncedFromTwin) {
            SimpleMessage(MSG_GATE_SYNC_PROP);
        }
        return;
    }
    pending = -1;
    bSyncedFromTwin = false;
    machine.SetState(STATE_CLOSED, true);
    onUnlocked.Send(this);
}

void Gate::Hit(const QECollisionResult* result) {
    const int cur = machine.current;
    // machine.last stays UNLOCKING until the gate leaves CLOSED, so a gate that has just been
    // unlocked takes no hits before its next move.
    const bool bAfterUnlock = cur == STATE_CLOSED && machine.last == STATE_UNLOCKING;
    if (!(cur == STATE_OPEN || cur == STATE_LOCKED || (cur == STATE_CLOSED && !bAfterUnlock))) {
        return;
    }
    if (result) {
        hitResult = *result;
    }
    if (!HasHitDoor(result)) {
        return;
    }
    // A locked gate, or a closed one without a wobble animation, stays still but reports the hit
    // through onHit all the same.
    if (cur != STATE_LOCKED && cur != STATE_UNLOCKING &&
        (cur == STATE_OPEN || (cur == STATE_CLOSED && GetDescriptor()->pWobbleClosedLR))) {
        machine.SetState(STATE_WOBBLE);
    }
    onHit.Send(this);
}

// The mech's punch carries no collision result: only its type 1 wobbles a
// door it does not name.
void Gate::Punch(QEMessage* message) {
    const RadizuPunchMsg* m = static_cast<RadizuPunchMsg*>(message);
    const bool bFunctioning = (flags & PROPFLAG_FUNCTIONING) != 0;
    const int cur = machine.current;
    // A functioning closed gate is opened by a punch of any type, without onHit; the wobble is for
    // an open gate or one that is not functioning.
    if (cur == STATE_CLOSED && bFunctioning) {
        machine.SetState(STATE_OPENING);
    } else if (cur == STATE_CLOSED || cur == STATE_OPEN) {
        if (m->hitType == 1) {
            hitResult.hit = 0;
            machine.SetState(STATE_WOBBLE);
            onHit.Send(this);
        }
    } else if (cur == STATE_WOBBLE && machine.last == STATE_CLOSED && bFunctioning) {
        machine.SetState(STATE_OPENING);
    }
}

void Gate::SyncProp() {
    QEProp* twin = twinID != 0 ? QESceneManager::PropResolver_Resolve(twinID) : nullptr;
    if (!twin) {
        return;
    }
    SyncPropDataMsg m;
    m.pSender = this;
    QEAnim* anim = animScript ? animScript->GetCurrentAnim() : nullptr;
    if (anim && anim->name) {
        strncpy(m.animName, anim->name, SyncPropDataMsg::ANIM_NAME_LENGTH - 1);
        m.animName[SyncPropDataMsg::ANIM_NAME_LENGTH - 1] = 0;
        m.frame = animScript->GetCurrentFrame();
    }
    // SetState only records, so a change not yet made is in next. Sending current would give the
    // twin the state this gate is about to leave.
    m.state = machine.next >= 0 ? machine.next : machine.current;
    m.pending = pending;
    twin->Message(&m);
}

void Gate::TakeSync(const SyncPropDataMsg* m) {
    // The state indexes the eight-row table, so a value outside it is refused and the gate keeps
    // its own state.
    if (m->state >= STATE_NONE && m->state <= STATE_UNLOCKING) {
        machine.SetState(m->state);
        bSyncedFromTwin = m->state == STATE_UNLOCKING;
    }
    pending = m->pending >= STATE_NONE && m->pending <= STATE_UNLOCKING ? m->pending : -1;
    QEAnim* anim = animScript && m->animName[0] ? animScript->GetAnim(m->animName) : nullptr;
    if (anim) {
        // The animation is looked up by name in this gate's own script, then moved to the sender's
        // frame so that both gates show the same pose. A zero length has no frame to move to.
        animScript->SetAnim(anim, 1.0f, 0.0f, 0);
        if (animScript->GetLength() != 0.0f) {
            animScript->SetCurrentFrame(m->frame);
        }
    }
}

void Gate::Message(QEMessage* message) {
    if (!message) {
        return;
    }
    const bool bFunctioning = (flags & PROPFLAG_FUNCTIONING) != 0;
    const GateDescriptor* d = GetDescriptor();
    switch (message->id) {
    case MSG_GATE_OPEN:
        if (bFunctioning) {
            MessageOpen();
        }
        break;
    case MSG_GATE_CLOSE:
        if (bFunctioning) {
            MessageClose();
        }
        break;
    case MSG_GATE_TOGGLE:
        if (bFunctioning) {
            // Unlike open and close, a toggle is not queued: a gate that is moving, locked or
            // unlocking ignores it.
            if (ClosedLike()) {
                machine.SetState(STATE_OPENING);
            } else if (OpenLike()) {
                machine.SetState(STATE_CLOSING);
            }
        }
        break;
    case MSG_GATE_CAMERA_SHAKE:
        if (machine.current == STATE_CLOSED || machine.current == STATE_OPEN) {
            machine.SetState(STATE_WOBBLE);
        }
        break;
    case MSG_BOOMERANG:
        Hit(static_cast<BoomerangMessage*>(message)->pResult);
        break;
    case MSG_HIT_BY_PROJECTILE:
        if (d->bRespondToProjectiles) {
            Hit(static_cast<HitByProjectileMessage*>(message)->pResult);
        }
        break;
    case MSG_RADIZU_PUNCH:
        if (bRespondToRadizuPunch) {
            Punch(message);
        }
        break;
    case MSG_GATE_LOCK:
        if (d->bLockable) {
            if (machine.current == STATE_CLOSED) {
                machine.SetState(STATE_LOCKED);
            } else {
                // Not closed at this moment, so the lock waits in pending: a closing gate goes
                // from the end of its move straight to LOCKED.
                pending = STATE_LOCKED;
            }
        }
        break;
    case MSG_GATE_UNLOCK:
        if (d->bLockable && machine.current == STATE_LOCKED) {
            machine.SetState(STATE_UNLOCKING);
        }
        break;
    case MSG_GATE_UNLOCKED:
        if (d->bLockable) {
            MessageUnlocked();
        }
        break;
    case MSG_GATE_SYNC_PROP:
        SyncProp();
        break;
    case MSG_SYNC_PROP_DATA:
        TakeSync(static_cast<SyncPropDataMsg*>(message));
        break;
    case MSG_CHUNK_SWITCHED_ON:
        // With the key off, the gate keeps the state it had when its chunk is switched on again.
        if (bResetOnChunkEnabled) {
            Reset();
        }
        break;
    default:
        break;
    }
    // The trigger and the base class see every message, including those handled above.
    trigger.Message(message);
    GameProp::Message(message);
}

// ------------------------------------------------------------------ C1_Gate

void C1_Gate::Init() {
    Gate::Init();
    targetID = 0;
    bGoodPath = true;
    inverse.SetIdentity();
}

bool C1_Gate::LoadLine(QEIniLine* line) {
    return Gate::LoadLine(line) || line->LoadInt("targetID", &targetID) || line->LoadBool("bGoodPath", &bGoodPath);
}

void C1_Gate::LoadDone() {
    Gate::LoadDone();
    // Taken once from the placed matrix; it does not follow a gate that is moved later.
    if (pLocalToWorld) {
        inverse.Inverse(pLocalToWorld);
    }
}
