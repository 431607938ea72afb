// A friend that stands in one place playing idle animations chosen at
// random by weight, cowers while enemies attack it, flinches when hit and
// says its phrase when the hero's boomerang or a mech punch hits it.
//
// Creation table row "CLS_IdleFriend". Main thread only.
#pragma once

#include "game/flow/audio/PhrasePlayer.h"
#include "game/friends/Friend.h"

struct QEAnim;

class IdleFriendDescriptor : public FriendDescriptor {
public:
    struct Idle {
        const char* name; // into the descriptor ini, until LoadDone
        QEAnim* anim;
        f32 weight;
    };
    enum { DEFAULT_IDLES = 3 };

    void Init() override;
    // "idleCount" (before the list; once the list exists it is ignored with
    // a warning, and below 1 it is ignored with a warning), "idleAnimName"
    // (name, optional weight; lines beyond the count are ignored),
    // "attackBroadcastRadius", "animCower", "animFlinch", "rangHitPhrase".
    bool LoadLine(QEIniLine* line) override;
    // The default idles when none was given; the anims; entries of weight 0
    // or less share what the others leave. Weights summing above 1 leave
    // negative shares, which are never chosen.
    void LoadDone() override;
    void Deinit() override;

    // The entry that r in [0, 1] picks by the running sum of weights (the
    // last when none reaches it); -1 with an empty list.
    int ChooseIdle(float r) const;

    s32 idleCount;
    Idle* idleList; // idleCount entries, owned
    f32 attackBroadcastRadius;
    const char* pCowerName;
    QEAnim* cowerAnim;
    const char* pFlinchName;
    QEAnim* flinchAnim;
    PhrasePlayerDescriptor rangHitPhrase;
};

class IdleFriend : public Friend {
public:
    enum { STATE_NONE = 0, STATE_IDLE = 1, STATE_COWER = 2 };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void DoHitAction() override;

    IdleFriendDescriptor* GetDescriptor() const { return (IdleFriendDescriptor*)pDescriptor; }
    int GetState() const { return stateMachine.GetState(); }
    void SetIdleAnim();

    void IdleEnter();
    void IdleUpdate();
    void CowerEnter();
    void CowerExit() {}
    void CowerUpdate();

    PhrasePlayer phrase;
    s32 lastIdle; // the entry SetIdleAnim chose last, -1 none
};

// The phrase rule shared by the light friends: the hero's boomerang or a
// mech punch plays the hit phrase at the friend.
bool Friend_IsHeroHit(const QEMessage* message);
