// Level objectives: invisible props that run one objective of a level. An
// objective is started, counts toward a goal or runs against a clock (a HUD
// clock and counter show while it runs), and ends in success, failure or
// abort; each step sends its events and, when the objective names a
// mission, moves that mission's status. Level data drives it by messages
// ("ObjectiveActivate", "ObjectiveIncrement", "ObjectiveSuccess" and the
// rest). The base of the enemy-wave mission.
//
// Creation table row "CLS_LevelObjective". Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "game/flow/messages/EventMessage.h"
#include "platform/types.h"

class Mission;
class UIObject;

class LevelObjective : public QEProp {
public:
    enum TypeFlag : u32 {
        TYPE_TIME_LIMIT = 0x1,
        TYPE_TIMER = 0x2,
        TYPE_COUNTER = 0x4,
        TYPE_FAIL_ON_DEATH = 0x8,
        TYPE_RESET_ON_DEATH = 0x10,
        TYPE_COMPLETES_MISSION = 0x20,
        TYPE_RESTARTABLE = 0x40,
        TYPE_MISSION_TIME = 0x80,
        TYPE_DDA = 0x100,
        TYPE_MINIGAME = 0x200,
        TYPE_TRUCE = 0x400,
        TYPE_HEALTH_GOAL = 0x800,
        TYPE_MULTIPLIER_GOAL = 0x1000,
        TYPE_RESET_BROADCAST = 0x2000,
        TYPE_COUNT_DOWN = 0x10000,
        TYPE_ATTRACT = 0x20000,
        STATE_WAITING_FOR_HERO = 0x20000000,
        STATE_DONE = 0x40000000,
        STATE_ACTIVE = 0x80000000,
    };
    enum {
        EVENT_START,
        EVENT_SUCCESS,
        EVENT_FAIL,
        EVENT_ABORT,
        EVENT_END,
        EVENT_INCREMENT,
        EVENT_DECREMENT,
        EVENT_RESET,
        EVENT_COUNT
    };
    enum {
        MSG_HERO_DIED = 83,
        MSG_HERO_BACK = 84,
        MSG_QUIT_MINIGAME = 124,
        MSG_TEXT_BOX_NO = 187,
        MSG_TEXT_BOX_CLOSED = 188,
        MSG_MISSION_CHANGED = 189,
        MSG_MISSION_RESET = 190,
        MSG_OBJECTIVE_ACTIVATE = 283,
        MSG_OBJECTIVE_ABORT = 285,
        MSG_OBJECTIVE_INCREMENT = 286,
        MSG_OBJECTIVE_DECREMENT = 287,
        MSG_OBJECTIVE_FAILURE = 288,
        MSG_OBJECTIVE_SUCCESS = 290,
        MSG_OBJECTIVE_RESET = 291,
        MSG_OBJECTIVE_RESET_TIMER = 292,
    };
    enum { SOUND_WARNING = 142, MATERIAL_LENGTH = 32, DDA_SUCCESS = 5, DDA_FAIL = 6 };
    static constexpr float kWarningPitch = 0.75f;
    static constexpr float kPitchRate = 0.025862069f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    virtual void Start(bool cutscene);
    virtual void Success();
    virtual void Fail();
    virtual void Abort();
    virtual void Increment();
    virtual void Decrement();
    virtual void End();

    bool IsActive() const { return (typeFlags & STATE_ACTIVE) != 0; }
    bool IsDone() const { return (typeFlags & STATE_DONE) != 0; }
    bool IsWaitingForHero() const { return (typeFlags & STATE_WAITING_FOR_HERO) != 0; }
    void AddTimer();
    void AddCounter(const char* material);
    void UpdateCounter();
    bool LoadEvents(QEIniLine* line);
    // The seconds the clock shows; 0 without a clock.
    float GetTime() const { return time; }

    static const char* const eventKeys[EVENT_COUNT];

    EventMessage events[EVENT_COUNT];
    Mission* pMission;
    s32 missionId;
    UIObject* pTimerItem;
    UIObject* pCounterItem;
    char counterMaterial[MATERIAL_LENGTH];
    s32 counterType;
    f32 counterStayTimer;
    f32 stayTime;
    u32 typeFlags;
    s32 countGoal;
    s32 timeGoal;
    s32 bestMultiplier;
    s32 count;
    s32 warningVoice;
    f32 warningPitch;
    f32 pitchRate;
    f32 time;      // the clock's last reading
    bool bTicking; // the last 30 seconds' warning runs (its voice may not)
    // What this objective set in the game globals while active, given back
    // when it ends or is taken down.
    bool bSetTruce;

protected:
    bool CompletedBefore() const;
    void ReadMissionTime();
    void StopWarning();
    void ShowItems(bool bShow);
    void ReleaseGlobals();
    // False when the clock ended the objective this frame.
    bool UpdateClock();
};

QEProp* LevelObjective_Create(QEPropDescriptor* descriptor);
