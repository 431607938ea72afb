// A townsperson: strolls along the town paths keeping to one side, stops
// when someone stands in its way, turns its head toward the hero or another
// townie, starts a short greeting cutscene when it faces someone, and falls
// back to a cheap update while nobody sees it. Beyond its draw distance it
// does not update at all.
//
// Creation table row "CLS_Townie". Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "game/actors/NodeLookAt.h"
#include "game/flow/audio/PhrasePlayer.h"
#include "game/friends/Friend.h"

struct QEAnim;

class TownieDescriptor : public FriendDescriptor {
public:
    enum { IDLES = 3 };

    // The friend's, then the collision lists: floor thresholds 0.5 and
    // 0.5, wall 0.8 and -1.
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;

    QEAnim* walkAnim;
    QEAnim* idleAnims[IDLES];
    f32 walkSpeed;
    const char* pFlinchName;
    QEAnim* flinchAnim;
    PhrasePlayerDescriptor rangHitPhrase;
    bool bUseLookAtNodes;
    // "z_<first four letters of the model's name>_head", -1 without: the
    // townie's look-at and what other townies look at. It hides the
    // friend's marker node.
    s32 headNode;
};

class Townie : public Friend {
public:
    enum { STATE_NONE = 0, STATE_IDLE = 1, STATE_WALK = 2 };
    enum { TOWN_PATH_TYPE = 13 };
    static constexpr float LOOK_RANGE = 600.0f;
    static constexpr float GREET_RANGE = 1000.0f;
    static constexpr float GREET_REPEAT = 10.0f; // seconds before the same partner is greeted again
    static constexpr float SIDE_STEP = 25.0f;
    static constexpr float BLOCK_DEPTH = 0.7f;

    void Init() override;
    void CreateGeometry() override;
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void PreUpdate() override;
    void DoHitAction() override;

    TownieDescriptor* GetDescriptor() const { return (TownieDescriptor*)pDescriptor; }
    int GetState() const { return stateMachine.GetState(); }
    void SetPathTarget();
    void CheapUpdate();
    // The point others look at: the head node, else 1.5 x the collision
    // radius above the position.
    QEVector3 GetHeadPos();

    void IdleEnter();
    void IdleUpdate();
    void WalkEnter();
    void WalkUpdate();

    static Townie* pTownieList; // every townie from Init to Deinit

    s32 greetingCutscene; // 0: none
    QEProp* pLastGreeted;
    f32 timeSinceGreeting;
    PXPathIterator pathIter;
    bool bHasPath;
    QEVector3 walkTarget;
    QEVector3 stallPos;
    QEVector3 lookTarget;
    NodeLookAt* pLookAt; // with bUseLookAtNodes and a head node
    PhrasePlayer phrase;
    bool bBlocked;
    bool bDrawn;
    s32 cheapUpdates; // frames spent in the cheap update (the benchmark reads it)
    Townie* pNextTownie;

private:
    void PlayRandomIdle();
};
