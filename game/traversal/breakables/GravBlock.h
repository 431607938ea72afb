// The gravity block: a heavy block hanging in the air that the mech's
// gravity weapon (punch type 7) moves. Hit while idle it drops to the
// ground at 300 a second, or with a path travels it one point at a time.
// It kills enemies within 250 while it moves, breaks itself instead of
// crushing the hero and comes back at home once that place is clear. After
// a drop it rises home when its idle time runs out. Riders move with it.
//
// The gravity-block base passes the gravity punch it takes to a list of
// blocks, so one target can set several moving.
//
// Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXStateMachine.h"
#include "game/actors/PlatformObject.h"
#include "game/props/breakables/Shatterable.h"

class GravBlockDescriptor : public ShatterableDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    int sndMoving;
    int sndStop;
    PlatformObjectDesc platformDesc;
};

class GravBlock : public Shatterable {
public:
    enum BlockState { DISABLED = 0, IDLE = 1, MOVE_DOWN = 2, MOVE_UP = 3, FOLLOW_PATH = 4, SHATTER = 5 };
    enum { PUNCH_GRAVITY = 7, MSG_DIE = 342, SKIP_SURFACE = 0x200 };
    static constexpr float kDropSpeed = 300.0f;
    static constexpr float kEnemyReach = 250.0f;
    static constexpr float kHomeClear = 350.0f;
    static constexpr float kHeroHead = 220.0f;
    static constexpr float kArrive = 5.0f;
    static constexpr float kGroundDepth = 5000.0f;
    static constexpr float kNoGroundDrop = 1980.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    // An enemy within reach dies.
    void CheckEnemy();
    int GetState() const { return states.GetState(); }
    bool HasPath() const { return pathID > 0 && pSegment; }
    GravBlockDescriptor* GetDescriptor() const { return (GravBlockDescriptor*)pDescriptor; }

    void DisabledEnter();
    void DisabledUpdate();
    void IdleEnter();
    void IdleUpdate();
    void MoveDownEnter();
    void MoveDownUpdate();
    void MoveUpEnter();
    void MoveUpUpdate();
    void FollowPathEnter();
    void FollowPathUpdate();
    void ShatterEnter();
    void ShatterUpdate();

    s32 pathID;
    f32 pathMoveSpeed;
    f32 pathMoveTime;
    f32 idleTime;
    bool bEnabledAtStart;
    PlatformObject platform;
    PXStateMachine<GravBlock> states;
    QEVector3 home;
    QEVector3 homeRot;
    QEVector3 target;
    f32 idleTimer;
    PXPathIterator path;
    PXPathSegment* pSegment;
    f32 blockAlpha;
    u8 bMoving;
    PXSoundFader movingSound;

private:
    void MoveTo(const QEVector3& p);
    void Stop(int next);
    // True when the block broke over the hero.
    bool CrushTest(bool bDropping);
    bool HeroInBox(const QEVector3& at, const QEVector3& blockAt);
    void RewindPath();
};

class GravBlockBase : public GameProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Message(QEMessage* message) override;

    s32* pIds;
    s32 count;
    s32 filled;
};
