// The damageable prop: a breakable that takes several hits and shows its
// damage in up to five phases, each a set of the model's sub-objects with
// its own hit points. After the last phase it shatters, or, when its type
// says so, stays in that phase. It may stand in the attack manager's
// targets and answers boomerang target requests.
//
// Every damageable type of the loaded chunks stands in one list, newest
// first, that the fighter plane's map walks.
//
// Main thread only.
#pragma once

#include "game/props/breakables/Shatterable.h"

class QELevelChunk;

class DamageablePropDescriptor : public ShatterableDescriptor {
public:
    enum { MAX_PHASES = 5, MAX_NAMES = 30, NAME_LENGTH = 32, END = 0xFFFF };

    // A phase's record: its count, the sub-object indices closed by END,
    // then its hit points.
    struct Phase {
        u16 count;
        u16 indices[MAX_NAMES + 1];
        s32 hitPoints;
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    // The first type (the one after this) whose chunk updates its props;
    // null at the end.
    static DamageablePropDescriptor* GetFirstLinkedDesc();
    DamageablePropDescriptor* GetNextLinkedDesc() const;
    static DamageablePropDescriptor* GetListHead() { return pHead; }

    s32 numOfPhases;
    bool bFriend;
    bool bTurnToShatter;
    bool bRespondtoShatterMsg;
    bool bSetAttackable;
    Phase phases[MAX_PHASES];
    QELevelChunk* pChunk;
    DamageablePropDescriptor* pPrev;
    DamageablePropDescriptor* pNext;

private:
    static DamageablePropDescriptor* SkipIdle(DamageablePropDescriptor* d);
    bool LoadPhaseNames(QEIniLine* line, int phase);

    static DamageablePropDescriptor* pHead;
};

class DamageableProp : public Shatterable {
public:
    enum DamageState { DAMAGE_INTACT = 0, DAMAGE_SHATTERED = 1 };
    enum { MSG_DIE = 342, ATTACK_GROUP = 2 };

    void Init() override;
    void LoadDone() override;
    void Reset() override;
    void Deinit() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Shatter(bool slowSpin, QEVector3* soundPos, int sound, QEVector3* push) override;

    // Only the record's sub-objects shown; a null record hides them all.
    void SetVisible(const DamageablePropDescriptor::Phase* record);
    void SetPhase(int phase);
    void DecrementHealth(float amount);
    void SetAttackable(bool bOn, int group);

    DamageablePropDescriptor* GetDescriptor() const { return (DamageablePropDescriptor*)pDescriptor; }

    s32 damageState;
    s32 phase;
    s32 hitsLeft;
    DamageablePropDescriptor* pDamageDesc;

private:
    bool HitGuard() const { return Intact() && shattererID == 0; }
    void AnswerTargetRequest(QEMessage* message);
};
