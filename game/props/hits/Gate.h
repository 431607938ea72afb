// Gates: a gameplay prop with one to three animated doors that opens and
// closes on messages, by itself as the hero comes near ("autoOpen") or on a
// timer; can be locked and unlocked, wobbles when a boomerang, projectile
// or mech punch hits a door, knocks the hero back when it closes on him,
// and mirrors its state to a twin gate. Every move is an animation of the
// type's script by a fixed name, reported by event lists. Rows
// "CLS_Gate" and "CLS_C1_Gate". Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "game/flow/level/TriggerObject.h"
#include "game/flow/messages/EventMessage.h"
#include "game/props/base/GameProp.h"

struct QEAnim;

// A machine that records a change and makes it at its next Update: the
// old state's exit, last = current, current = next, the new state's
// enter; then the current state's update. A machine that is not updated
// keeps its recorded change.
template <class T> class StateMachine {
public:
    struct State {
        void (T::*Enter)();
        void (T::*Exit)();
        void (T::*Update)();
    };
    void Init(const State* rows, int state) {
        table = rows;
        current = last = -1;
        next = state;
    }
    void Deinit() {
        table = nullptr;
        current = next = last = -1;
    }
    // Forced: always recorded; else only when it differs from the current.
    void SetState(int state, bool force = false) {
        if (force || state != current) {
            next = state;
        }
    }
    void Update(T* owner) {
        if (next >= 0 && table) {
            Call(owner, current, &State::Exit);
            last = current;
            current = next;
            next = -1;
            Call(owner, current, &State::Enter);
        }
        Call(owner, current, &State::Update);
    }

    s32 current = -1;
    s32 next = -1;
    s32 last = -1;
    const State* table = nullptr;

private:
    void Call(T* owner, int state, void (T::*State::*which)()) {
        if (state < 0 || !table) {
            return;
        }
        if (void (T::*fn)() = table[state].*which) {
            (owner->*fn)();
        }
    }
};

enum GateMessageId {
    MSG_SYNC_PROP_DATA = 195,
    MSG_GATE_OPEN = 272,
    MSG_GATE_CLOSE = 273,
    MSG_GATE_TOGGLE = 274,
    MSG_GATE_CAMERA_SHAKE = 334,
    MSG_GATE_LOCK = 337,
    MSG_GATE_UNLOCK = 338,
    MSG_GATE_UNLOCKED = 339,
    MSG_GATE_SYNC_PROP = 354,
    MSG_CHUNK_SWITCHED_ON = 136,
};

// 195: the state a gate hands its twin.
struct SyncPropDataMsg : QEMessage {
    enum { ANIM_NAME_LENGTH = 32 };
    SyncPropDataMsg() : word(0), frame(0), state(-1), pending(-1), pSender(nullptr) {
        id = MSG_SYNC_PROP_DATA;
        animName[0] = 0;
    }
    s32 word;
    char animName[ANIM_NAME_LENGTH]; // empty: none
    s32 frame;
    s32 state;
    s32 pending;
    QEProp* pSender;
};

class GateDescriptor : public GamePropDescriptor {
public:
    enum : u32 { ENGINE_FLAGS = 0x4002 };
    enum { NAME_LENGTH = 32 };

    void Init() override;
    // The gameplay keys, then "rightDoor", "leftDoor", "middleDoor",
    // "autoOpen", "activateDist", "yBoundingOffset", "knockBackRefPt",
    // "bLockable", "bNoPunchAfterClosing", "bRespondToProjectiles".
    bool LoadLine(QEIniLine* line) override;
    // Door sub-objects and the reference point by name; the fixed anims.
    void LoadDone() override;

    QEAnim* pOpen;
    QEAnim* pClose;
    QEAnim* pOpened;
    QEAnim* pClosed;
    QEAnim* pLocked;
    QEAnim* pUnlocked;
    QEAnim* pWobbleClosedLR;
    QEAnim* pWobbleOpenL;
    QEAnim* pWobbleOpenR;
    QEAnim* pWobbleOpenM;
    s32 leftDoor;
    s32 rightDoor;
    s32 middleDoor;
    char rightDoorName[NAME_LENGTH];
    char leftDoorName[NAME_LENGTH];
    char middleDoorName[NAME_LENGTH];
    char knockBackRefPtName[NAME_LENGTH];
    f32 activateDist;
    bool bLockable;
    bool bNoPunchAfterClosing;
    s32 autoOpen;
    bool bRespondToProjectiles;
    s32 knockBackRefPt;
    f32 yBoundingOffset;
    bool bBoundsRaised; // the type's shared bounds are raised once, not per gate
};

class Gate : public GameProp {
public:
    enum State {
        STATE_NONE = 0,
        STATE_OPEN,
        STATE_OPENING,
        STATE_CLOSED,
        STATE_CLOSING,
        STATE_WOBBLE,
        STATE_LOCKED,
        STATE_UNLOCKING,
    };
    enum : u32 { FLAG_RESETTING = 0x100000 };
    static constexpr f32 kKnockRange = 150.0f;
    static constexpr f32 kKnockSpeed = 400.0f;
    static constexpr f32 kKnockHeroRaise = 30.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;

    GateDescriptor* GetDescriptor() const { return (GateDescriptor*)pDescriptor; }
    // True for no result; false for a result without a sub-object; else
    // whether it is one of the doors.
    bool HasHitDoor(const QECollisionResult* result) const;
    int GetState() const { return machine.current; }

    void Open_Init();
    void Open_Update();
    void Opening_Init();
    void Opening_Update();
    void Closed_Init();
    void Closed_Update();
    void Closing_Init();
    void Closing_Update();
    void Wobble_Init();
    void Wobble_Update();
    void Lock_Init();
    void Lock_Update() {}
    void Unlock_Init();
    void Unlock_Update();

    EventMessage onClose;
    EventMessage onOpen;
    EventMessage onHit;
    EventMessage onUnlocked;
    EventMessage onLocked;
    TriggerSphereObject trigger;
    StateMachine<Gate> machine;
    QECollisionResult hitResult;
    bool bStartsAsOpen;
    bool bStartLocked;
    bool timed;
    f32 openTime;
    f32 closeTime;
    f32 timer;
    bool bResetOnChunkEnabled;
    s32 pending;
    bool bRespondToRadizuPunch;
    s32 twinID;
    // The unlock came from the twin (195): it is not synced back, or two
    // gates naming each other would hand it back and forth for ever.
    bool bSyncedFromTwin;

private:
    bool ClosedLike() const;
    bool OpenLike() const;
    bool AnimDone() const;
    void Play(QEAnim* anim);
    void MessageOpen();
    void MessageClose();
    void MessageUnlocked();
    void Hit(const QECollisionResult* result);
    void Punch(QEMessage* message);
    void SyncProp();
    void TakeSync(const SyncPropDataMsg* m);
    void KnockBack();
};

// A gate whose placement also takes "targetID" and "bGoodPath" (kept, with
// the inverse of its matrix, for nothing further).
class C1_Gate : public Gate {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    s32 targetID;
    bool bGoodPath;
    Matrix inverse;
};
