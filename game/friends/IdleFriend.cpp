/*
 * Runs a stationary friend as a two-state machine, idle and cower, over data its descriptor reads
 * from ini lines. The descriptor goes through Init, LoadLine and then LoadDone, which turns names
 * into animations and completes the weights ChooseIdle relies on. Reset puts the friend on the
 * floor and into idle; from then on Update compares the number of attackers with the current state
 * and switches between the two. Message plays the phrase for a hit, DoHitAction the flinch
 * animation.
 */
#include "game/friends/IdleFriend.h"

#include "engine/core/files/QEIni.h"
#include "engine/core/math/QERand.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/boomerang/Boomerang.h"

namespace {

typedef PXStateMachine<Character>::State Row;
typedef void (Character::*CharacterFn)();
// The state table stores Character member pointers, so each handler is cast to that type. Calling
// one is valid only on an object that really is an IdleFriend.
CharacterFn C(void (IdleFriend::*fn)()) { return static_cast<CharacterFn>(fn); }

// Rows are indexed by the STATE_ enum and hold enter, exit and update in that order, so a new
// state needs its row at the matching position.
const Row kStates[] = {
    {nullptr, nullptr, nullptr},
    {C(&IdleFriend::IdleEnter), nullptr, C(&IdleFriend::IdleUpdate)},
    {C(&IdleFriend::CowerEnter), C(&IdleFriend::CowerExit), C(&IdleFriend::CowerUpdate)},
};

const char* const kDefaultIdles[IdleFriendDescriptor::DEFAULT_IDLES] = {"idle01", "idle02", "idle03"};

QEAnim* FindAnim(QEAnimScript* script, const char* name) { return script && name ? script->GetAnim(name) : nullptr; }

} // namespace

bool Friend_IsHeroHit(const QEMessage* message) {
    if (message->id == Friend::MSG_RADIZU_PUNCH) {
        return true;
    }
    if (message->id != MSG_BOOMERANG) {
        return false;
    }
    // The cast is valid only once the id has been checked. A boomerang without an owner, or owned
    // by anyone but the hero, gives false, and so does a missing hero interface.
    const BoomerangMessage* hit = (const BoomerangMessage*)message;
    const QEProp* owner = hit->pBoomerang ? static_cast<Boomerang*>(hit->pBoomerang)->GetOwnersQEProp() : nullptr;
    return owner && gb.pHeroInterface && owner == gb.pHeroInterface->GetProp();
}

// ------------------------------------------------------------ descriptor

void IdleFriendDescriptor::Init() {
    FriendDescriptor::Init();
    idleCount = DEFAULT_IDLES;
    idleList = nullptr;
    attackBroadcastRadius = 0.0f;
    pCowerName = pFlinchName = nullptr;
    cowerAnim = flinchAnim = nullptr;
    rangHitPhrase.Init("rangHitPhrase");
}

bool IdleFriendDescriptor::LoadLine(QEIniLine* line) {
    if (FriendDescriptor::LoadLine(line)) {
        return true;
    }
    if (line->IsField("idleCount")) {
        int n = 0;
        if (idleList) {
            // As the data is read: the list was sized at its first line.
            OSReport("friend: \"idleCount\" after \"idleAnimName\"; ignored\n");
        } else if (!line->AsInt(0, &n) || n < 1) {
            // A list of none would leave nothing to play.
            OSReport("friend: \"idleCount\" %d is below 1; ignored\n", n);
        } else {
            idleCount = n;
        }
        return true;
    }
    if (line->IsField("idleAnimName")) {
        // The first name line fixes the array size. The () zeroes the entries, and the search
        // below depends on that because a null name marks a free slot.
        if (!idleList) {
            idleList = new Idle[idleCount]();
        }
        int filled = 0;
        while (filled < idleCount && idleList[filled].name) {
            filled++;
        }
        if (filled < idleCount) {
            line->AsString(0, &idleList[filled].name);
            idleList[filled].weight = line->GetFloat(1);
            // A line without a name must still occupy its slot, or the next line would land in the
            // same one.
            if (!idleList[filled].name) {
                idleList[filled].name = "";
            }
        }
        return true;
    }
    if (line->IsField("attackBroadcastRadius")) {
        line->AsFloat(0, &attackBroadcastRadius);
        return true;
    }
    if (line->IsField("animCower")) {
        line->AsString(0, &pCowerName);
        return true;
    }
    if (line->IsField("animFlinch")) {
        line->AsString(0, &pFlinchName);
        return true;
    }
    return rangHitPhrase.LoadLine(line);
}

void IdleFriendDescriptor::LoadDone() {
    FriendDescriptor::LoadDone();
    if (!idleList) {
        idleCount = DEFAULT_IDLES;
        idleList = new Idle[idleCount]();
        for (int i = 0; i < idleCount; i++) {
            idleList[i].name = kDefaultIdles[i];
            idleList[i].weight = 0.33f;
        }
    }
    int given = 0;
    float sum = 0.0f;
    for (int i = 0; i < idleCount; i++) {
        idleList[i].anim = FindAnim(pAnimScript, idleList[i].name);
        if (idleList[i].weight > 0.0f) {
            given++;
            sum += idleList[i].weight;
        }
    }
    // Entries without a positive weight split what is left of 1. Weights 0.5, 0 and 0 give sum 0.5
    // and rest 2, so both open entries get 0.25.
    const int rest = idleCount - given;
    for (int i = 0; i < idleCount && rest > 0; i++) {
        if (idleList[i].weight <= 0.0f) {
            idleList[i].weight = (1.0f - sum) / (float)rest;
        }
    }
    bNoRayCollideShadow = true;
    cowerAnim = FindAnim(pAnimScript, pCowerName);
    flinchAnim = FindAnim(pAnimScript, pFlinchName);
}

void IdleFriendDescriptor::Deinit() {
    delete[] idleList;
    idleList = nullptr;
    rangHitPhrase.Deinit();
    FriendDescriptor::Deinit();
}

int IdleFriendDescriptor::ChooseIdle(float r) const {
    if (!idleList || idleCount < 1) {
        return -1;
    }
    // With the default weights the sums run 0.33, 0.66, 0.99: r 0.5 picks entry 1, while r 0.995
    // is reached by none and falls to the last entry.
    float running = 0.0f;
    for (int i = 0; i < idleCount; i++) {
        running += idleList[i].weight;
        if (running >= r) {
            return i;
        }
    }
    return idleCount - 1;
}

// ------------------------------------------------------------ friend

void IdleFriend::Init() {
    Friend::Init();
    stateMachine.Init(kStates, this, nullptr);
    lastIdle = -1;
}

void IdleFriend::LoadDone() {
    Friend::LoadDone();
    phrase.Init(&GetDescriptor()->rangHitPhrase);
    MissionData_UpdatePropFromStatus(this, &missionIDs);
}

void IdleFriend::Deinit() {
    phrase.Unload();
    stateMachine.Deinit();
    Friend::Deinit();
}

void IdleFriend::Reset() {
    Friend::Reset();
    QECollisionResult hit;
    // The friend starts standing on what lies below it.
    if (FindAnyCollisionPosY(GetPos(), 200.0f, &hit)) {
        // The probe result replaces the whole floor list. When nothing is found within reach, the
        // list stays as Friend::Reset left it.
        collision.floor.count = 0;
        collision.floor.Add(&hit);
    }
    stateMachine.SetState(this, STATE_IDLE, true);
    phrase.Init(&GetDescriptor()->rangHitPhrase);
}

void IdleFriend::SetIdleAnim() {
    IdleFriendDescriptor* d = GetDescriptor();
    lastIdle = d->ChooseIdle(QERand_Float(0.0f, 1.0f));
    // An entry whose animation was not found is still recorded in lastIdle, but no new animation
    // is set.
    if (lastIdle >= 0 && d->idleList[lastIdle].anim) {
        SetAnim(d->idleList[lastIdle].anim, 0.15f, 1.0f, true);
    }
}

void IdleFriend::IdleEnter() { SetIdleAnim(); }

void IdleFriend::IdleUpdate() {
    if (AnimFinished()) {
        SetIdleAnim();
    }
}

void IdleFriend::CowerEnter() { SetAnim(GetDescriptor()->cowerAnim, 0.15f, 1.0f, true); }

void IdleFriend::CowerUpdate() {
    if (AnimFinished()) {
        SetAnim(GetDescriptor()->cowerAnim, 0.15f, 1.0f, true);
    }
}

void IdleFriend::Update() {
    if (!(flags & PROPFLAG_UPDATING) || HeldByCutscene()) {
        return;
    }
    Friend::Update();
    phrase.Update();
    if (GetDescriptor()->attackBroadcastRadius != 0.0f) {
        // A radius of 0 turns this switching off. The state changes only when it differs from what
        // the attackers call for, because entering it on each update would restart the animation.
        const int attackers = gAttackManager.GetNumOfAttackers(this);
        if (attackers > 0 && GetState() == STATE_IDLE) {
            stateMachine.SetState(this, STATE_COWER, true);
        } else if (attackers == 0 && GetState() == STATE_COWER) {
            stateMachine.SetState(this, STATE_IDLE, true);
        }
    }
}

void IdleFriend::Draw() {
    if (GetState() > STATE_NONE) {
        Friend::Draw();
    }
}

void IdleFriend::DoHitAction() {
    // The state is left alone: when the flinch ends, IdleUpdate or CowerUpdate sees AnimFinished
    // and starts its own animation again.
    if (GetDescriptor()->flinchAnim) {
        SetAnim(GetDescriptor()->flinchAnim, 0.15f, 1.0f, true);
    }
}

void IdleFriend::Message(QEMessage* message) {
    if (Friend_IsHeroHit(message)) {
        phrase.Play(&currentPos.ToVector3());
    }
    Friend::Message(message);
}
