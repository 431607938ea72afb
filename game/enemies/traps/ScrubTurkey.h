// The scrub turkey: a ground bird that carries a prize. It waits for its
// mission, watches the hero, and when he comes close runs off along its
// path network from junction to junction, for a while faster after a
// boomerang or an explosion startles it (neither hurts it). Only a bite
// catches it; it then drops its prize, or an opal bag when the prize was
// collected before, and the drop is collected at once. It attacks no one.
//
// Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "game/enemies/base/Enemy.h"

struct QEAnim;

class ScrubTurkeyDescriptor : public EnemyDescriptor {
public:
    enum { ANIM_IDLE = 0, ANIM_ALERT, ANIM_ALERT_IDLE, ANIM_RUN, ANIM_DEATH, ANIM_FLINCH, ANIM_RUN_FLINCH, ANIM_COUNT };
    enum { DUST_EVENTS = 3, NAME_LENGTH = 32 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The animations by name, the script's code events numbered by the
    // three dust events.
    void LoadDone() override;
    virtual float GetRunSpeed() const { return runSpeed; }
    virtual const char* GetDustEvent(int i) const { return i >= 0 && i < DUST_EVENTS ? dustEvents[i] : nullptr; }

    char animNames[ANIM_COUNT][NAME_LENGTH];
    QEAnim* anims[ANIM_COUNT];
    char dustEvents[DUST_EVENTS][NAME_LENGTH];
    const char* eventList[DUST_EVENTS + 1]; // the script's numbering, ended by null
    int soundBitten;
    int soundRanged;
    int soundAlertEnter;
    float runSpeed;
};

class ScrubTurkey : public Enemy {
public:
    enum { MSG_EXPLOSION = 2, MSG_TOGGLE = 274, MSG_BE_COLLECTED = 270, MSG_EMITTER_OFF = 371, MSG_EMITTER_ON = 372 };
    enum { NUM_COLLECT_TYPES = 15, FIRST_STONE_TYPE = 3 };
    static constexpr float kTween = 0.15f;
    static constexpr float kPointRange = 100.0f;
    static constexpr float kBiteSeenSq = 160000.0f; // 400 units
    static constexpr float kHurry = 1.1f;
    static constexpr float kAmble = 0.9f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void EnemyPostUpdate() override;
    void IdleEnter() override;
    void IdleUpdate() override;
    void AlertEnter() override;
    void AlertUpdate() override;
    void DeathEnter() override;
    void RunEnter() override;
    void RunUpdate() override;
    void RunExit() override;

    ScrubTurkeyDescriptor* GetDescriptor() const { return (ScrubTurkeyDescriptor*)pDescriptor; }
    // The prop type of a prize kind and the collectable set it is kept in;
    // null (and -1) outside 0 to 14.
    static const char* PrizeTypeName(int collectType);
    static int PrizeSet(int collectType);
    bool HasPath() const { return path.GetCurrentSegment() != nullptr; }

    int collectType;
    int collectID;
    int pathType;
    PXPathIterator path;
    QEProp* pPrize;
    QEProp* pOpalBag;
    float runSpeed;
    bool bFirstAlert;
    bool bHurried;
    bool bJunctionAhead;
    float alertTimer;
    float wariness;
    bool bBiteSeen;
    int runSound;
    // Not in the game's list: the points it turns and runs toward.
    QEVector3 heroPos;
    QEVector3 runTarget;

private:
    void Play(int anim);
    void SelfMessage(int id);
    float HeroDistSq();
    bool AtJunction() const;
    void Drop();
};

QEPropDescriptor* ScrubTurkey_CreateDescriptor();
QEProp* ScrubTurkey_Create(QEPropDescriptor* descriptor);
