/*
 * Runs one objective as a small state machine whose state sits in the high bits of typeFlags.
 * Message turns level messages and mission changes into Start, Increment, Decrement, Success, Fail
 * or Abort, while Update reads the clock, which can also bring success or failure. Start resets
 * the run's values before it marks the objective active. Success, Fail and Abort act only while it
 * is active and the hero is not awaited, and clear the active bit before they send their events.
 * They lead to End, at once or, for a counter that stays on screen, from a later Update.
 */
#include "game/props/mission/LevelObjective.h"

#include <cstdio>
#include <initializer_list>

#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/sound/PXSound.h"
#include "framework/PropFlags.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/records/GameData.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

// The position in this table is also the index into events, so the order must follow the EVENT_
// enum; a key out of place would load its line into the wrong event.
const char* const LevelObjective::eventKeys[EVENT_COUNT] = {"onStart", "onSuccess",   "onFail",      "onAbort",
                                                            "onEnd",   "onIncrement", "onDecrement", "onReset"};

namespace {

// Built zeroed in Reset, so word goes out as 0 beside the mission's id.
struct MissionResetMsg : QEMessage {
    s32 word;
    s32 missionId;
};

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

void UpdateDDA(int kind) {
    if (GameData* g = GetGameData()) {
        g->GetDDA()->UpdateDDA(kind, 1.0f);
    }
}

} // namespace

// Sets the values that hold when the data leaves a field out. pitchRate stays 0 until Reset, which
// Start runs before the clock is first read.
void LevelObjective::Init() {
    QEProp::Init();
    for (EventMessage& e : events) {
        e.Clear();
    }
    pMission = nullptr;
    missionId = 0;
    pTimerItem = pCounterItem = nullptr;
    counterMaterial[0] = '\0';
    counterType = 0;
    counterStayTimer = 1.0f;
    stayTime = 0.0f;
    typeFlags = 0;
    countGoal = timeGoal = bestMultiplier = count = 0;
    warningVoice = 0;
    warningPitch = kWarningPitch;
    pitchRate = 0.0f;
    time = 0.0f;
    bTicking = false;
    bSetTruce = false;
}

// Reads the grouped form, an "events" line with sub-lines under it. A sub-line goes to the first
// event that takes it and is skipped if none does; the line counts as handled even when the group
// is empty.
bool LevelObjective::LoadEvents(QEIniLine* line) {
    if (!line->IsField("events")) {
        return false;
    }
    QEIni* ini = line->GetIni();
    for (QEIniLine* sub = ini ? ini->GetSubLine(line) : nullptr; sub; sub = ini->GetNextLine(sub)) {
        for (int i = 0; i < EVENT_COUNT; i++) {
            if (events[i].LoadLine(sub, eventKeys[i])) {
                break;
            }
        }
    }
    return true;
}

bool LevelObjective::LoadLine(QEIniLine* line) {
    if (QEProp::LoadLine(line) || MissionData_LoadID(line, "missionID", &missionId)) {
        return true;
    }
    // The event keys may also stand directly among the prop's own lines, outside an "events"
    // group.
    for (int i = 0; i < EVENT_COUNT; i++) {
        if (events[i].LoadLine(line, eventKeys[i])) {
            return true;
        }
    }
    if (LoadEvents(line) || line->LoadInt("counterType", &counterType)) {
        return true;
    }
    const char* material = nullptr;
    if (line->LoadString("counterMaterial", &material)) {
        // A name longer than 31 characters is cut, since the 32 bytes include the terminator; a
        // null string becomes an empty name.
        snprintf(counterMaterial, sizeof counterMaterial, "%s", material ? material : "");
        return true;
    }
    int flagsValue = 0;
    if (line->LoadInt("typeFlags", &flagsValue)) {
        // The run-time state bits are never the data's.
        typeFlags = (u32)flagsValue & ~(u32)(STATE_ACTIVE | STATE_DONE | STATE_WAITING_FOR_HERO);
        return true;
    }
    return line->LoadFloat("counterStayTimer", &counterStayTimer) || line->LoadInt("countGoal", &countGoal) ||
           line->LoadInt("timeGoal", &timeGoal);
}

bool LevelObjective::CompletedBefore() const { return pMission && pMission->completionCount != 0; }

// Takes the goal time from the mission when both TYPE_MISSION_TIME and TYPE_TIME_LIMIT are set;
// otherwise timeGoal stays as loaded. A restartable objective whose mission was completed before
// runs against the best time with its fraction dropped (42.7 gives 42), any other against the
// mission's limit. Reset calls this again because a completion in between changes the choice.
void LevelObjective::ReadMissionTime() {
    if (!pMission || !(typeFlags & TYPE_MISSION_TIME) || !(typeFlags & TYPE_TIME_LIMIT)) {
        return;
    }
    timeGoal = CompletedBefore() && (typeFlags & TYPE_RESTARTABLE) ? (int)pMission->bestTime : pMission->timeLimit;
}

// Does the steps that need the complete data: missionID, typeFlags and countGoal may come in any
// order, so the mission lookup and the HUD items wait until the last line is read.
void LevelObjective::LoadDone() {
    QEProp::LoadDone();
    MissionData* data = GetMissionData();
    pMission = data && missionId ? data->FindMission(missionId) : nullptr;
    // The mission's retry setting overrides the loaded TYPE_RESTARTABLE. This has to come before
    // ReadMissionTime, which tests that flag.
    if (pMission && (typeFlags & TYPE_MISSION_TIME)) {
        if (pMission->typeFlags & Mission::TYPE_ALLOW_RETRY) {
            typeFlags |= TYPE_RESTARTABLE;
        } else {
            typeFlags &= ~(u32)TYPE_RESTARTABLE;
        }
        ReadMissionTime();
    }
    AddTimer();
    AddCounter(counterMaterial);
}

void LevelObjective::AddTimer() {
    if ((typeFlags & (TYPE_TIME_LIMIT | TYPE_TIMER)) && !pTimerItem && gHudServices.ObjectiveTimerCreate) {
        pTimerItem = gHudServices.ObjectiveTimerCreate();
    }
}

// Makes the HUD counter at most once. A goal of 0 or less, or a counter type of 0, means none is
// wanted; pCounterItem then stays null and its users check for that.
void LevelObjective::AddCounter(const char* material) {
    if (countGoal <= 0 || counterType == 0 || pCounterItem || !gHudServices.ObjectiveCounterCreate) {
        return;
    }
    pCounterItem = gHudServices.ObjectiveCounterCreate(counterType, material, countGoal,
                                                       (typeFlags & TYPE_COUNT_DOWN) != 0);
}

void LevelObjective::ShowItems(bool bShow) {
    if (!gHudServices.ObjectiveItemShow) {
        return;
    }
    for (UIObject* item : {pTimerItem, pCounterItem}) {
        if (item) {
            gHudServices.ObjectiveItemShow(item, bShow);
        }
    }
}

// Gives back just what this objective took: bSetTruce tells whether it raised bObjectiveRunning,
// and pMinigame is cleared only while it points here, so another objective's minigame is kept. A
// second call changes nothing.
void LevelObjective::ReleaseGlobals() {
    if (bSetTruce) {
        gb.bObjectiveRunning = false;
        bSetTruce = false;
    }
    if (gb.pMinigame == this) {
        gb.pMinigame = nullptr;
    }
}

void LevelObjective::Deinit() {
    StopWarning();
    for (UIObject** item : {&pCounterItem, &pTimerItem}) {
        if (*item && gHudServices.ObjectiveItemDestroy) {
            gHudServices.ObjectiveItemDestroy(*item);
        }
        *item = nullptr;
    }
    // Taken down in mid-run, the objective puts its mission back to waiting, so that it is not
    // left activated with nothing running it. A mission that has moved on to another status is
    // left alone. The active bit is needed for this test and is therefore cleared further down.
    if (IsActive() && pMission &&
        (pMission->GetStatus() == Mission::ACTIVATED || pMission->GetStatus() == Mission::RETRY_ACTIVATED)) {
        pMission->SetStatus(pMission->Retry(Mission::WAITING), false, nullptr);
    }
    // Taken down while running: the truce and the pause menu's minigame
    // must not outlive it.
    ReleaseGlobals();
    typeFlags &= ~(u32)STATE_ACTIVE;
    QEProp::Deinit();
}

// Also puts the pitch back, so that the next warning starts low again. It may be called with no
// warning running, as UpdateClock does on each reading outside the warning range.
void LevelObjective::StopWarning() {
    if (warningVoice) {
        PXSound_Stop(&warningVoice);
    }
    warningVoice = 0;
    warningPitch = kWarningPitch;
    bTicking = false;
}

// Rewinds the clock, the counter and the best multiplier but leaves the active and done bits as
// they are. A count-down starts full (a goal of 6 gives 6), a count-up at 0. A stay time still
// running is dropped, so its End does not follow.
void LevelObjective::Reset() {
    QEProp::Reset();
    ReadMissionTime();
    time = (float)timeGoal;
    if (pTimerItem && gHudServices.ObjectiveTimerStart) {
        gHudServices.ObjectiveTimerStart(pTimerItem, (float)timeGoal);
    }
    bestMultiplier = 0;
    stayTime = 0.0f;
    count = (typeFlags & TYPE_COUNT_DOWN) ? countGoal : 0;
    if ((typeFlags & TYPE_RESET_BROADCAST) && pMission) {
        MissionResetMsg m = {};
        m.id = MSG_MISSION_RESET;
        m.missionId = pMission->id;
        if (QESceneManager* scene = QESceneManager::GetInstance()) {
            scene->SendMessage(&m, 0, true, nullptr, 0.0f, false);
        }
    }
    // Sent only for a reset in mid-run: Start calls Reset before it sets the active bit and Fail
    // after clearing it, so neither sends onReset.
    if (IsActive()) {
        events[EVENT_RESET].Send(nullptr);
    }
    StopWarning();
    pitchRate = kPitchRate;
}

// Refuses a second start while active, and a repeat after success unless TYPE_RESTARTABLE is set.
// Fail and Abort do not set the done bit, so a run that ended in one of them can be started again.
void LevelObjective::Start(bool cutscene) {
    if (IsActive() || (IsDone() && !(typeFlags & TYPE_RESTARTABLE))) {
        return;
    }
    // The mission can refuse as well: one completed before needs TYPE_ALLOW_RETRY, and an
    // unavailable, completed or closed status blocks the start whatever that flag says.
    if (pMission) {
        const int s = pMission->GetStatus();
        if ((CompletedBefore() && !(pMission->typeFlags & Mission::TYPE_ALLOW_RETRY)) || s == Mission::UNAVAILABLE ||
            s == Mission::COMPLETED || s == Mission::CLOSED) {
            return;
        }
    }
    Reset();
    // Set before the event and the status change below: should either come back as a message that
    // starts this objective, the nested Start returns at its first test.
    typeFlags |= STATE_ACTIVE;
    typeFlags &= ~(u32)STATE_DONE;
    if (typeFlags & TYPE_MINIGAME) {
        gb.pMinigame = this;
    }
    events[EVENT_START].Send(nullptr);
    if (typeFlags & TYPE_TRUCE) {
        gb.bObjectiveRunning = true;
        bSetTruce = true;
    }
    if (pMission) {
        pMission->SetStatus(pMission->Retry(Mission::ACTIVATED), cutscene, this);
    }
    ShowItems(true);
    // Reset changed count without telling the HUD, so the counter gets its starting value here.
    UpdateCounter();
}

// The HUD clock keeps the time and this only reads it; without a clock no time limit takes effect.
// False is returned only on the failing branch, and Update then stops for this frame. After
// Success the result is true, and Update goes on to the counter's stay time.
bool LevelObjective::UpdateClock() {
    if (!pTimerItem || !gHudServices.ObjectiveTimerUpdate) {
        return true;
    }
    time = gHudServices.ObjectiveTimerUpdate(pTimerItem);
    if (time > 1.0f && time <= 30.0f) {
        if (!bTicking) {
            bTicking = true;
            warningPitch = kWarningPitch;
        }
        // The sound is played again whenever its voice has ended, while the pitch carries on from
        // where it was, so it keeps rising across the repeats.
        if (!PXSound_IsVoicePlaying(warningVoice)) {
            warningVoice = PXSound_Play(SOUND_WARNING, 0, -1);
        }
        // At about 0.02586 a second the pitch gains 0.75 over the 29 seconds from 30 down to 1, so
        // it climbs from 0.75 to about 1.5, well inside the clamp.
        warningPitch = Clamp(warningPitch + pitchRate * gUpdateTimeDelta, 0.01f, 10.0f);
        if (warningVoice) {
            PXSound_SetPitch(warningVoice, warningPitch);
        }
    } else {
        StopWarning();
    }
    if (time > 0.0f) {
        return true;
    }
    StopWarning();
    // A time limit that runs out is a failure. With TYPE_TIMER alone, lasting the time is a
    // success, but a counter must stand at its goal: counting up to 10, a count of 8 fails and 10
    // succeeds.
    if ((typeFlags & TYPE_TIME_LIMIT) || ((typeFlags & TYPE_COUNTER) && count != countGoal)) {
        Fail();
        return false;
    }
    Success();
    return true;
}

void LevelObjective::Update() {
    QEProp::Update();
    if (IsActive()) {
        if ((typeFlags & TYPE_MULTIPLIER_GOAL) && gHudServices.OpalHudGetOpalMultiplier) {
            const int m = gHudServices.OpalHudGetOpalMultiplier();
            // Keeps the highest multiplier of the run, so one that has dropped again by the time
            // of Success still meets the goal.
            bestMultiplier = m > bestMultiplier ? m : bestMultiplier;
        }
        if ((typeFlags & (TYPE_TIME_LIMIT | TYPE_TIMER)) && !UpdateClock()) {
            return;
        }
    }
    // Runs after a success with a counter. With the default counterStayTimer of 1, stayTime starts
    // at 2: the capped alpha shows the counter in full for one second, then it fades over the last
    // one, and End follows at 0.
    if (pCounterItem && stayTime > 0.0f) {
        stayTime -= gUpdateTimeDelta;
        stayTime = stayTime > 0.0f ? stayTime : 0.0f;
        if (gHudServices.ObjectiveItemSetAlpha) {
            gHudServices.ObjectiveItemSetAlpha(pCounterItem, stayTime < 1.0f ? stayTime : 1.0f);
        }
        if (stayTime <= 0.0f) {
            End();
        }
    }
    // Second half of an attract run's ending: End set the mask closing, and once the mask is held
    // the main menu takes over.
    if (gb.pScreenMask && gb.pScreenMask->GetState() == ScreenMask::HELD && !IsActive() && (typeFlags & TYPE_ATTRACT) &&
        gMenuServices.FrontEndGotoMainMenu) {
        gMenuServices.FrontEndGotoMainMenu();
    }
}

// Tests the extra goal before it changes any state, because a missed goal turns into Fail, which
// needs the active bit still set. When both goal flags are set, only health is tested.
void LevelObjective::Success() {
    if (!IsActive() || IsWaitingForHero()) {
        return;
    }
    StopWarning();
    float health = 0.0f;
    if (typeFlags & TYPE_HEALTH_GOAL) {
        BaseHeroInterface* hero = gb.pHeroInterface;
        const int most = hero ? hero->GetMaxHealth() : 0;
        // The share of full health: 40 of 100 gives 0.4, which misses the 0.5 asked for without a
        // mission. With no hero the share is 0.
        health = most > 0 ? (float)hero->GetCurrentHealth() / (float)most : 0.0f;
        if (health < (pMission ? pMission->otherWinningCondition : 0.5f)) {
            Fail();
            return;
        }
    } else if ((typeFlags & TYPE_MULTIPLIER_GOAL) &&
               bestMultiplier < (pMission ? (int)pMission->otherWinningCondition : 0)) {
        Fail();
        return;
    }
    if (pMission && (typeFlags & TYPE_HEALTH_GOAL)) {
        pMission->SetOtherWinningCondition(health);
    } else if (pMission && (typeFlags & TYPE_MULTIPLIER_GOAL)) {
        pMission->SetOtherWinningCondition((float)bestMultiplier);
    }
    typeFlags &= ~(u32)STATE_ACTIVE;
    typeFlags |= STATE_DONE;
    if (!(typeFlags & TYPE_ATTRACT)) {
        events[EVENT_SUCCESS].Send(nullptr);
        if (pMission && (typeFlags & TYPE_COMPLETES_MISSION)) {
            pMission->MakeCompleted(true, this);
        } else if (pMission) {
            pMission->SetStatus(pMission->Retry(Mission::FULFILLED), true, this);
        }
    }
    if (typeFlags & TYPE_DDA) {
        UpdateDDA(DDA_SUCCESS);
    }
    // Puts End off until Update has run the stay time down, and with it onEnd, the hiding of the
    // HUD items and the release of the globals.
    if ((typeFlags & TYPE_COUNTER) && counterStayTimer != 0.0f) {
        stayTime = 1.0f + counterStayTimer;
        return;
    }
    End();
}

// Ends the run and rewinds it for another try. Reset is virtual, so a derived mission rewinds its
// own progress here too.
void LevelObjective::Fail() {
    if (!IsActive() || IsWaitingForHero()) {
        return;
    }
    StopWarning();
    typeFlags &= ~(u32)STATE_ACTIVE;
    if (!(typeFlags & TYPE_ATTRACT)) {
        events[EVENT_FAIL].Send(nullptr);
    }
    Reset();
    if (typeFlags & TYPE_DDA) {
        UpdateDDA(DDA_FAIL);
    }
    if (pMission && !(typeFlags & TYPE_ATTRACT)) {
        pMission->MakeFailed(true, this);
    }
    End();
}

// Stops the run as neither success nor failure: the mission returns to waiting and UpdateDDA is
// not called. The clock and count keep their values until the next Start resets them.
void LevelObjective::Abort() {
    if (!IsActive() || IsWaitingForHero()) {
        return;
    }
    StopWarning();
    typeFlags &= ~(u32)STATE_ACTIVE;
    // Cleared before onAbort is sent; End would do it only afterwards.
    if ((typeFlags & TYPE_MINIGAME) && gb.pMinigame == this) {
        gb.pMinigame = nullptr;
    }
    if (!(typeFlags & TYPE_ATTRACT)) {
        events[EVENT_ABORT].Send(nullptr);
    }
    if (pMission) {
        pMission->SetStatus(pMission->Retry(Mission::WAITING), false, nullptr);
    }
    End();
}

// Counts up to countGoal and no further. With TYPE_TIMER, reaching the goal does not end the run;
// UpdateClock judges the count when the time is up.
void LevelObjective::Increment() {
    if (!IsActive() || !(typeFlags & TYPE_COUNTER) || count >= countGoal) {
        return;
    }
    count++;
    events[EVENT_INCREMENT].Send(nullptr);
    UpdateCounter();
    if (count == countGoal && !(typeFlags & TYPE_TIMER)) {
        Success();
    }
}

// Stops at 0. In a count-down from 6 the sixth call reaches 0 and brings Success, unless
// TYPE_TIMER leaves the ending to the clock. Success is virtual: M2Mission may begin another wave
// there instead of ending.
void LevelObjective::Decrement() {
    if (!IsActive() || !(typeFlags & TYPE_COUNTER) || count <= 0) {
        return;
    }
    count--;
    events[EVENT_DECREMENT].Send(nullptr);
    UpdateCounter();
    if (count == 0 && !(typeFlags & TYPE_TIMER)) {
        Success();
    }
}

void LevelObjective::UpdateCounter() {
    if (countGoal >= 0 && pCounterItem && gHudServices.ObjectiveCounterSet) {
        gHudServices.ObjectiveCounterSet(pCounterItem, count);
    }
}

// An attract run sends no onEnd but sets the screen mask closing, and Update waits for that mask.
// The truce and the minigame are released only after onEnd has been sent.
void LevelObjective::End() {
    if (typeFlags & TYPE_ATTRACT) {
        if (gb.pScreenMask) {
            gb.pScreenMask->SetState(ScreenMask::CLOSING, true);
        }
    } else {
        events[EVENT_END].Send(nullptr);
    }
    ReleaseGlobals();
    ShowItems(false);
}

// Cases that return keep the message to this class; those that break also hand it on to
// QEProp::Message.
void LevelObjective::Message(QEMessage* message) {
    switch (message->id) {
    case MSG_HERO_DIED:
        // The outcome waits for the hero: while this bit is set Success, Fail and Abort do
        // nothing, so a clock that runs out meanwhile decides nothing yet.
        if (IsActive() && (typeFlags & (TYPE_FAIL_ON_DEATH | TYPE_RESET_ON_DEATH))) {
            typeFlags |= STATE_WAITING_FOR_HERO;
        }
        break;
    case MSG_HERO_BACK:
        if (IsWaitingForHero()) {
            // Cleared first, since Fail returns at once while it is set. With both death flags
            // set, failing wins over resetting.
            typeFlags &= ~(u32)STATE_WAITING_FOR_HERO;
            if (typeFlags & TYPE_FAIL_ON_DEATH) {
                Fail();
            } else if (typeFlags & TYPE_RESET_ON_DEATH) {
                Reset();
            }
        }
        break;
    case MSG_QUIT_MINIGAME:
        if (typeFlags & TYPE_MINIGAME) {
            Abort();
        }
        return;
    case MSG_TEXT_BOX_NO:
    case MSG_TEXT_BOX_CLOSED:
        End();
        break;
    case MSG_MISSION_CHANGED: {
        const MissionChangedMessage* m = reinterpret_cast<const MissionChangedMessage*>(message);
        if (pMission && m->missionId == pMission->id) {
            if (m->newStatus == Mission::ACTIVATED || m->newStatus == Mission::RETRY_ACTIVATED) {
                Start(true);
            } else if (m->newStatus == Mission::FULFILLED || m->newStatus == Mission::RETRY_FULFILLED) {
                Success();
            }
        }
        break;
    }
    case MSG_OBJECTIVE_ACTIVATE:
        Start(true);
        return;
    case MSG_OBJECTIVE_ABORT:
        Abort();
        return;
    case MSG_OBJECTIVE_INCREMENT:
        // One message serves both kinds of counter: in a count-down, one more done is one fewer to
        // go.
        if (typeFlags & TYPE_COUNT_DOWN) {
            Decrement();
        } else {
            Increment();
        }
        return;
    case MSG_OBJECTIVE_DECREMENT:
        Decrement();
        return;
    case MSG_OBJECTIVE_FAILURE:
        Fail();
        return;
    case MSG_OBJECTIVE_SUCCESS:
        Success();
        return;
    case MSG_OBJECTIVE_RESET:
        Reset();
        return;
    case MSG_OBJECTIVE_RESET_TIMER:
        // The clock starts again at its goal, and its ticking stops.
        time = (float)timeGoal;
        if (pTimerItem && gHudServices.ObjectiveTimerStart) {
            gHudServices.ObjectiveTimerStart(pTimerItem, (float)timeGoal);
        }
        StopWarning();
        return;
    default:
        break;
    }
    QEProp::Message(message);
}

QEProp* LevelObjective_Create(QEPropDescriptor*) { return QE_NEW LevelObjective; }
