// The wall-climbing ground enemy: marked AttackWall, it walks up to a
// climbable wall (static geometry of surface flag 0x1, upright to it),
// turns onto it, climbs, punches at the top of its climb and jumps down at
// the hero when the hero comes within 1000; a boomerang knocks it off the
// wall without hurting it, and it never dies of a fall. The wall runs in
// the Other super state with a sub-state table of its own; on the ground
// it fights as any ground enemy. Main thread only.
#pragma once

#include "game/enemies/land/LandEnemy.h"

class VorrithDescriptor : public LandEnemyDescriptor {
public:
    enum Anim { GROUND_TO_WALL, JUMP_OFF, JUMP_LOOP, JUMP_LAND, NUM_ANIMS };
    static const char* const pVorrithAnimName[NUM_ANIMS];

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;

    const char* animNames[NUM_ANIMS];
    QEAnim* vorrithAnims[NUM_ANIMS];
};

class Vorrith : public LandEnemy {
public:
    enum WallSubState { AttachToWall, ClimbWall, AttackWall, JumpFromWall, JumpLand, NUM_WALL_SUB_STATES };
    static const PXStateMachine<LandEnemy>::State wallSubStates[NUM_WALL_SUB_STATES];
    static const float WALL_ATTACK_DISTANCE; // 1000 units, squared
    static const u32 CLIMBABLE_FLAG = 0x1;

    void Init() override;
    // The enemy's placement keys, then AttackWall.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void EnemyPostUpdate() override;
    void OtherEnter() override;
    void OtherUpdate() override;
    void OtherExit() override;
    VorrithDescriptor* GetDesc() const { return (VorrithDescriptor*)pDescriptor; }
    // To JumpFromWall when the hero (or the mech) is within 1000.
    bool WallToJumpTransition();
    static void AECallbackRotateToWall(QEAnimScript* script, void* data);
    // Static geometry of the climbable flag, upright to the enemy.
    bool Climbable(const QECollisionResult& contact);

    void AttachToWallEnter();
    void AttachToWallUpdate();
    void AttachToWallExit();
    void ClimbWallEnter();
    void ClimbWallUpdate();
    void ClimbWallExit();
    void AttackWallEnter();
    void AttackWallUpdate();
    void JumpFromWallEnter();
    void JumpFromWallUpdate();
    void JumpLandEnter();
    void JumpLandUpdate();

    QEVector3 wallNormal;
    f32 wallOffset;
    f32 wallYaw;
    bool bAttackWall;

private:
    void PlayVorrith(int anim, float blend);
    void PlaceAt(const QEVector3& pos);
    QEVector3 YAxis() const;
};

QEPropDescriptor* Vorrith_CreateDescriptor();
QEProp* Vorrith_Create(QEPropDescriptor* descriptor);
