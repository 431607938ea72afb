/*
 * Turns ini settings into animations, script events and a hidden prize, then drives a bird through
 * the idle, alert, run and death states of Enemy. Distance to the hero moves it between the first
 * three, while a path iterator set in Resolve supplies the points it runs to. Messages and the
 * hero's bites change the running speed and the alert wait, which the state methods pick up later.
 * The prize and opal bag are requested in LoadDone and set up in Resolve, so that Drop can hand
 * out one of them at death.
 */
#include "game/enemies/traps/ScrubTurkey.h"

#include <cstdio>
#include <cstring>

#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/level/PropCreation.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Collectable.h"

namespace {

// Key i fills animNames[i], so the order must match the ANIM_ enum.
const char* const kAnimKeys[ScrubTurkeyDescriptor::ANIM_COUNT] = {
    "animIdle", "animAlert", "animAlertIdle", "animRun", "animDeath", "animFlinch", "animRunFlinch",
};
// The order fixes the event numbers that EnemyPostUpdate checks: 0 for the body, 1 and 2 for the
// feet.
const char* const kDustKeys[ScrubTurkeyDescriptor::DUST_EVENTS] = {"DustEvent01", "DustEvent02", "DustEvent03"};

// Returns false when the line holds another key, leaving out untouched. A null value becomes an
// empty name, and a long one is cut to size - 1 characters, because strncpy alone would leave it
// without a terminator.
bool LoadName(QEIniLine* line, const char* key, char* out, size_t size) {
    const char* s = nullptr;
    if (!line->LoadString(key, &s)) {
        return false;
    }
    strncpy(out, s ? s : "", size - 1);
    out[size - 1] = 0;
    return true;
}

// Collectable sets of the game data (frames 2, orbs 3, berries 0, stones 6).
enum { SET_BERRIES = 0, SET_FRAMES = 2, SET_ORBS = 3, SET_STONES = 6 };

} // namespace

// ------------------------------------------------------------------ descriptor

void ScrubTurkeyDescriptor::Init() {
    EnemyDescriptor::Init();
    for (int i = 0; i < ANIM_COUNT; i++) {
        animNames[i][0] = 0;
        anims[i] = nullptr;
    }
    for (int i = 0; i < DUST_EVENTS; i++) {
        dustEvents[i][0] = 0;
        // The list points into this descriptor's own buffers, so names that LoadLine writes later
        // show up here without another assignment.
        eventList[i] = dustEvents[i];
    }
    eventList[DUST_EVENTS] = nullptr;
    soundBitten = soundRanged = soundAlertEnter = 0;
    runSpeed = 100.0f;
}

bool ScrubTurkeyDescriptor::LoadLine(QEIniLine* line) {
    if (EnemyDescriptor::LoadLine(line)) {
        return true;
    }
    for (int i = 0; i < ANIM_COUNT; i++) {
        if (LoadName(line, kAnimKeys[i], animNames[i], NAME_LENGTH)) {
            return true;
        }
    }
    for (int i = 0; i < DUST_EVENTS; i++) {
        if (LoadName(line, kDustKeys[i], dustEvents[i], NAME_LENGTH)) {
            return true;
        }
    }
    // The || chain stops at the first key that matches, so one line sets at most one field.
    return PXSound_LoadLine(line, "soundBitten", &soundBitten) || PXSound_LoadLine(line, "soundRanged", &soundRanged) ||
           PXSound_LoadLine(line, "soundAlertEnter", &soundAlertEnter) || line->LoadFloat("runSpeed", &runSpeed);
}

void ScrubTurkeyDescriptor::LoadDone() {
    EnemyDescriptor::LoadDone();
    for (int i = 0; i < ANIM_COUNT; i++) {
        // A missing script or an empty name leaves a null animation, which Play passes on to
        // SetAnim.
        anims[i] = pAnimScript && animNames[i][0] ? pAnimScript->GetAnim(animNames[i]) : nullptr;
    }
    // An event left unnamed keeps its place in the numbering and matches
    // nothing.
    if (pAnimScript) {
        pAnimScript->InitEvents(eventList);
    }
}

// ------------------------------------------------------------------ prizes

const char* ScrubTurkey::PrizeTypeName(int type) {
    if (type < 0 || type >= NUM_COLLECT_TYPES) {
        return nullptr;
    }
    static const char* const kNames[FIRST_STONE_TYPE] = {"PickupFrame", "NuvexiumOrb", "DirizoBerry"};
    // Types 0 to 2 have their own prop; 3 to 14 share one, and Resolve tells the stones apart by
    // number.
    return type < FIRST_STONE_TYPE ? kNames[type] : "RangStone";
}

int ScrubTurkey::PrizeSet(int type) {
    static const int kSets[FIRST_STONE_TYPE] = {SET_FRAMES, SET_ORBS, SET_BERRIES};
    if (type < 0 || type >= NUM_COLLECT_TYPES) {
        return -1;
    }
    return type < FIRST_STONE_TYPE ? kSets[type] : SET_STONES;
}

// ------------------------------------------------------------------ prop

void ScrubTurkey::Init() {
    Enemy::Init();
    collectType = 0;
    collectID = -1;
    pathType = 0;
    path.Init();
    pPrize = pOpalBag = nullptr;
    runSpeed = 0.0f;
    bFirstAlert = true;
    bHurried = bJunctionAhead = bBiteSeen = false;
    alertTimer = wariness = 0.0f;
    runSound = 0;
    heroPos = runTarget = QEVector(0.0f, 0.0f, 0.0f);
}

bool ScrubTurkey::LoadLine(QEIniLine* line) {
    return Enemy::LoadLine(line) || line->LoadInt("collectType", &collectType) ||
           line->LoadInt("collectID", &collectID) || line->LoadInt("PathType", &pathType);
}

void ScrubTurkey::LoadDone() {
    Enemy::LoadDone();
    QESceneManager* scene = QESceneManager::GetInstance();
    const char* prize = PrizeTypeName(collectType);
    if (!prize) {
        printf("ScrubTurkey %d: collectType %d is no prize, it drops nothing\n", id, collectType);
    }
    if (scene) {
        if (prize) {
            // The address of the member is handed over, so the pointer may still be null here;
            // Resolve is where it is tested and used.
            scene->CreatePropDeferred(prize, &pPrize);
        }
        scene->CreatePropDeferred("OpalBag", &pOpalBag);
    }
    ActivateAmbientSound(false);
}

void ScrubTurkey::Resolve() {
    Enemy::Resolve();
    if (pPrize) {
        static_cast<Collectable*>(pPrize)->SetTypeID(collectID);
        pPrize->Disable();
        if (collectType >= FIRST_STONE_TYPE && gPropServices.RangStoneSetType) {
            // Stones count from zero: collectType 5 becomes stone 5 - 3 = 2.
            gPropServices.RangStoneSetType(pPrize, collectType - FIRST_STONE_TYPE);
        }
    } else if (PrizeTypeName(collectType)) {
        printf("ScrubTurkey %d: no prize of type %s, it drops nothing\n", id, PrizeTypeName(collectType));
    }
    if (pOpalBag) {
        static_cast<Collectable*>(pOpalBag)->pOwner = this;
        pOpalBag->flags &= ~(u32)PROPFLAG_ENABLED;
        pOpalBag->Disable();
    }
    // The iterator starts at the point nearest to the placement and then moves on one, so the
    // first run has a target ahead of it. HasPath is false from here on if no segment was found.
    path = PXPathManager::NearestPoint(pathType, GetPos());
    if (HasPath()) {
        path.Next();
    } else {
        // Nothing to run along: it watches the hero and stays alert.
        printf("ScrubTurkey %d: no path of type %d, it never runs\n", id, pathType);
    }
    runSpeed = GetDescriptor()->GetRunSpeed();
}

void ScrubTurkey::Reset() {
    Enemy::Reset();
    bFirstAlert = true;
    bHurried = false;
    moveSpeed = 0.0f;
    runSpeed = GetDescriptor()->GetRunSpeed();
    alertTimer = wariness = 0.0f;
    bBiteSeen = false;
    SelfMessage(MSG_EMITTER_OFF);
}

// Returns the squared distance and, as a side effect, refreshes heroPos, which the alert state
// uses as its turning target. Without a hero it leaves heroPos alone and returns a huge value, so
// that range tests of the "near" kind fail.
float ScrubTurkey::HeroDistSq() {
    if (!gb.pHeroInterface) {
        return 1e30f;
    }
    heroPos = HeroPosOr(GetPos());
    return (heroPos - GetPos()).Dot();
}

void ScrubTurkey::Update() {
    Enemy::Update();
    BaseHeroInterface* hero = gb.pHeroInterface;
    if (hero && hero->IsBiting()) {
        bHurried = true;
        // Tested on each update of a bite, so coming within 400 units (160000 squared) at some
        // moment of it is enough.
        if (HeroDistSq() < kBiteSeenSq) {
            bBiteSeen = true;
        }
    } else if (bBiteSeen) {
        // Each bite it saw makes it slower to be caught napping.
        wariness += (1.0f - wariness) / 32.0f;
        bBiteSeen = false;
    }
}

void ScrubTurkey::EnemyPostUpdate() {
    Enemy::EnemyPostUpdate();
    if (!animScript) {
        return;
    }
    // Event numbers are positions in the descriptor's eventList, registered by InitEvents.
    if (animScript->CheckEvent(0)) {
        AddFootEffect(GetPos(), 1.0f);
    }
    if (animScript->CheckEvent(1)) {
        AddFootEffect(false, 10.0f, 1.0f);
    }
    if (animScript->CheckEvent(2)) {
        AddFootEffect(true, 10.0f, 1.0f);
    }
}

// Calls Message directly, so the message is fully handled before this returns, and the local on
// the stack can be passed. It may be used from within Message itself, as the startle case does.
void ScrubTurkey::SelfMessage(int messageId) {
    QEMessage m = {messageId};
    Message(&m);
}

void ScrubTurkey::Play(int anim) { SetAnim(GetDescriptor()->anims[anim], kTween, 1.0f, true); }

void ScrubTurkey::Message(QEMessage* message) {
    ScrubTurkeyDescriptor* d = GetDescriptor();
    switch (message->id) {
    case MSG_RESET:
        Reset();
        break;
    case MSG_MISSION_CHANGED: {
        const MissionChangedMessage* m = reinterpret_cast<const MissionChangedMessage*>(message);
        // Only a bird that has not started yet is woken, and a mission id of 0 means that none is
        // set. The message still goes on to Enemy afterwards.
        if (GetState() <= STATE_NONE && missionIDs.during != 0 && m->missionId == missionIDs.during) {
            SetState(STATE_IDLE, true);
        }
        break;
    }
    case MSG_EXPLOSION:
    case MSG_BOOMERANG: {
        // Startled, never hurt: these never reach the enemy's handling.
        QEAnim* now = GetCurrentAnim();
        const bool bFlinching = now && (now == d->anims[ScrubTurkeyDescriptor::ANIM_FLINCH] ||
                                        now == d->anims[ScrubTurkeyDescriptor::ANIM_RUN_FLINCH]);
        // A second hit during a flinch is swallowed, so the animation and sound do not restart;
        // once the flinch has finished, a new one may begin.
        if (bFlinching && !AnimFinished()) {
            return;
        }
        Play(GetState() == STATE_RUN ? ScrubTurkeyDescriptor::ANIM_RUN_FLINCH : ScrubTurkeyDescriptor::ANIM_FLINCH);
        SelfMessage(MSG_TOGGLE);
        // With a base speed of 100 the bird runs at 110 up to the next junction. There bHurried
        // gives it 100 for one stretch, and without a new scare the junction after that drops it
        // to 90.
        runSpeed = kHurry * d->GetRunSpeed();
        bHurried = true;
        ActivateAmbientSound(false);
        if (d->soundRanged > 0) {
            QEVector3 at = GetPos();
            // The voice is kept so that RunUpdate can hold back the running sound until this one
            // has ended.
            runSound = PXSound_Play3d(d->soundRanged, &at);
        }
        return;
    }
    default:
        break;
    }
    Enemy::Message(message);
}

// ------------------------------------------------------------------ states

void ScrubTurkey::IdleEnter() {
    moveSpeed = 0.0f;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_NONE;
    // Clears the pointer to heroPos or runTarget that an earlier state may have left set.
    SetTargetPosPtr(nullptr);
    Play(ScrubTurkeyDescriptor::ANIM_IDLE);
    SelfMessage(MSG_EMITTER_OFF);
}

void ScrubTurkey::IdleUpdate() {
    if (AnimFinished()) {
        Play(ScrubTurkeyDescriptor::ANIM_IDLE);
        SelfMessage(MSG_EMITTER_OFF);
    }
    if (HeroDistSq() < GetDescriptor()->alertRange) {
        SetState(STATE_ALERT, true);
    }
}

void ScrubTurkey::AlertEnter() {
    PlaySound(GetDescriptor()->soundAlertEnter);
    // Called for its side effect: heroPos must be current before its address becomes the turning
    // target.
    HeroDistSq();
    SetTargetPosPtr(&heroPos);
    yawMode = CHARACTER_TURN_LINEAR;
    moveSpeed = 0.0f;
    Play(bFirstAlert ? ScrubTurkeyDescriptor::ANIM_ALERT : ScrubTurkeyDescriptor::ANIM_ALERT_IDLE);
    bFirstAlert = false;
    SelfMessage(MSG_EMITTER_OFF);
    // Wariness starts at 0 and approaches 1, so the wait grows from 1 towards 2; a wariness of 0.5
    // gives 1.5.
    alertTimer = 1.0f + wariness < 3.0f ? 1.0f + wariness : 3.0f;
}

// The wait runs down only while the hero is within startAttackRange. Stepping back pauses it
// without refilling it, since only AlertEnter sets it. HeroDistSq also keeps the bird turning
// after him.
void ScrubTurkey::AlertUpdate() {
    if (AnimFinished()) {
        Play(ScrubTurkeyDescriptor::ANIM_ALERT_IDLE);
        SelfMessage(MSG_EMITTER_OFF);
    }
    const float d = HeroDistSq();
    if (d > GetDescriptor()->remainAlertRange) {
        SetState(STATE_IDLE, true);
        return;
    }
    if (d < GetDescriptor()->startAttackRange) {
        alertTimer -= gUpdateTimeDelta;
        // Without a path the bird stays alert here even after the timer has run out.
        if (alertTimer <= 0.0f && HasPath()) {
            SetState(STATE_RUN, true);
        }
    }
}

// A junction is either end of the current segment: with five points, indices 0 and 4.
bool ScrubTurkey::AtJunction() const {
    if (!HasPath()) {
        return false;
    }
    const int index = path.GetCurrentIndex();
    return index == 0 || index == path.GetCurrentSegment()->GetNumPoints() - 1;
}

void ScrubTurkey::RunEnter() {
    Enemy::RunEnter();
    Play(ScrubTurkeyDescriptor::ANIM_RUN);
    SelfMessage(MSG_EMITTER_ON);
    // The pointer set next stays in use for the whole run, so RunUpdate steers by overwriting
    // runTarget.
    runTarget = HasPath() ? path.GetCurrentPos() : GetPos();
    SetTargetPosPtr(&runTarget);
    ActivateAmbientSound(true);
    moveSpeed = runSpeed;
    moveMode = CHARACTER_MOVE_TARGET_YAW;
    yawMode = CHARACTER_TURN_SMOOTH;
}

// Steps from point to point, choosing speed and whether to stop only at junctions. The junction
// test comes before path.Next(), which would move the iterator off the point just reached.
// Stopping leaves the iterator there, so the next run resumes from that junction.
void ScrubTurkey::RunUpdate() {
    Enemy::RunUpdate();
    if (AnimFinished()) {
        Play(ScrubTurkeyDescriptor::ANIM_RUN);
        SelfMessage(MSG_EMITTER_ON);
    }
    if (!HasPath()) {
        return;
    }
    const QEVector3 at = GetPos();
    const bool bNear = path.IsNearPoint(at, kPointRange);
    if (AtJunction() && bNear) {
        // The flag is raised when a junction becomes the target and cleared on arrival, so waiting
        // near one does not choose the speed again and lose the hurried stretch.
        if (bJunctionAhead) {
            const float base = GetDescriptor()->GetRunSpeed();
            runSpeed = bHurried ? base : kAmble * base;
            bJunctionAhead = bHurried = false;
        }
        if (HeroDistSq() > GetDescriptor()->startAttackRange) {
            SetState(STATE_ALERT, true);
            return;
        }
    }
    if (bNear && path.Next()) {
        runTarget = path.GetCurrentPos();
        if (!bJunctionAhead && AtJunction()) {
            bJunctionAhead = true;
            moveSpeed = runSpeed;
        }
    }
    // A startle sound still playing delays the running loop, which Message switched off.
    if (!runSound || !PXSound_IsVoicePlaying(runSound)) {
        ActivateAmbientSound(true);
    }
    // Copied on every update because Message may change runSpeed in the middle of a run.
    moveSpeed = runSpeed;
}

void ScrubTurkey::RunExit() {
    Enemy::RunExit();
    ActivateAmbientSound(false);
}

void ScrubTurkey::DeathEnter() {
    Enemy::DeathEnter();
    Play(ScrubTurkeyDescriptor::ANIM_DEATH);
    SelfMessage(MSG_EMITTER_OFF);
    moveSpeed = 0.0f;
    PlaySound(GetDescriptor()->soundBitten);
    Drop();
}

// Chooses the opal bag if the game data already has this prize, otherwise the prize itself. A
// negative collectID or an unknown type never counts as collected. If the chosen prop does not
// exist, nothing is dropped.
void ScrubTurkey::Drop() {
    const int set = PrizeSet(collectType);
    GameData* data = GetGameData();
    const bool bCollected =
        collectID >= 0 && set >= 0 && data && data->GetCollectableData(set)->GetCollected(collectID);
    QEProp* drop = bCollected ? pOpalBag : pPrize;
    if (!drop) {
        return;
    }
    Collectable* item = static_cast<Collectable*>(drop);
    drop->Enable();
    if (drop == pPrize && collectType != 0) {
        item->scale = item->fade = 0.0f; // it grows into view
    }
    item->SetPos(GetPos());
    drop->Enable();
    if (pOpalBag) {
        pOpalBag->flags |= PROPFLAG_ENABLED;
    }
    // Sent last, when the drop is enabled and already stands at the bird's position.
    QEMessage collect = {MSG_BE_COLLECTED};
    drop->Message(&collect);
}

QEPropDescriptor* ScrubTurkey_CreateDescriptor() {
    return ExDescriptorCreatorHelper<ScrubTurkey, ScrubTurkeyDescriptor>::Create();
}
QEProp* ScrubTurkey_Create(QEPropDescriptor* descriptor) {
    return ExPropCreatorHelper<ScrubTurkey, ScrubTurkeyDescriptor>::Create(descriptor);
}
