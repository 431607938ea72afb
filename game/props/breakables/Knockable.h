// The loose objects of the levels that explosions, boomerangs of the right
// kind, the mech's punch and knock messages push about. A knocked prop
// moves in one of four modes chosen at load: along one of up to three
// spline paths, as a simple swept sphere, as a rigid sphere, or as a rigid
// box on spring contacts at its corners (Mechanics). It bounces off walls,
// comes to rest, may break into pieces, explode, land on an enemy and send
// it a message, and explodes away when it leaves its home chunk.
//
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "framework/physics/PXShatter2.h"
#include "game/actors/Mechanics.h"
#include "game/actors/PropCreator.h"
#include "game/props/base/GameProp.h"

class QELevelChunk;
class PXUniformSpline;

class KnockableDescriptor : public GamePropDescriptor {
public:
    enum { MAX_NAMES = 32, NAME_LENGTH = 32, END_MARK = 0xFFFF };
    enum { LIST_INTACT, LIST_FLYING, LIST_SHATTERED, LIST_COUNT };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    // The gathered sub-object names become indices of the model's meshes
    // (a name the model lacks is skipped, with a message).
    void LoadDone() override;

    f32 contactStiffness; // set by box-mode instances
    f32 contactDamping;
    f32 gravity;
    f32 airResistance;
    f32 friction;
    f32 mass;
    f32 objectRadius;
    f32 minExplodeVel;
    f32 maxExplodeVel;
    bool bUseSphere;
    bool bUseSimplePhysics;
    s32 rangAbility;
    bool bDoKnock;
    bool bDoBoomerangKnock;
    bool bDoExplosion;
    bool bKnockOnExplodeMsg;
    bool bDoRadizuPunch;
    bool bWorldRotationInCenter;
    bool bBroadcastExplodeMessage; // kept; no behaviour reads it
    f32 explosionScale;
    s32 hitMessage; // -1: none
    f32 shatterUpVel;
    f32 shatterPower;
    f32 shatterBounce;
    f32 shatterGravity;
    f32 shatterLife;
    f32 shatterAirResistance;
    f32 shatterSpinRate;
    bool bFragable;
    char remainingCollision[NAME_LENGTH];
    // count, indices, end mark (the framework shatter's form)
    unsigned short lists[LIST_COUNT][MAX_NAMES + 2];
    char names[LIST_COUNT][MAX_NAMES][NAME_LENGTH];
    s32 nameCounts[LIST_COUNT];
    int sndKnock;
    int sndShatter;
    int sndLand;
    f32 knockSoundTime; // level time before which no prop of the type plays its knock sound
    bool bPlayBassOnLand;
};

class Knockable : public GameProp {
public:
    enum Mode { MODE_PATH = 0, MODE_SIMPLE = 1, MODE_SPHERE = 2, MODE_BOX = 3 };
    enum State { STATE_REST = 0, STATE_MOVING = 1, STATE_BROKEN = 2 };
    enum { PATH_COUNT = 3, MAX_CONTACTS = 30, MAX_ENEMIES = 30, CORNERS = 8, BOX_SUBSTEPS = 5 };
    enum { MSG_OBJECTIVE_REST = 179, MSG_OBJECTIVE_NOTE = 180, MSG_CAN_BE_PICKED_UP = 181, MSG_TARGET_REQUEST = 82 };
    enum { SOUND_EXPLODE = 373, SOUND_LEFT_CHUNK = 49, SOUND_BASS = 1112 };
    static constexpr f32 kExplodeRange = 400.0f;
    static constexpr f32 kKnockSoundGap = 0.3f;
    static constexpr f32 kKnockSoundMinSpeed2 = 160000.0f; // 400 units/s
    static constexpr f32 kBoomerangSpeed = 500.0f;
    static constexpr f32 kBoomerangLift = 200.0f;
    static constexpr f32 kPunchSpeed = 500.0f;
    static constexpr f32 kPathSpin = 1.0471976f; // 60 degrees a second
    static constexpr f32 kFarBelow = -1e18f;

    struct FollowPath {
        Tools_ResolvableProp paths[PATH_COUNT];
        bool bModifyPathOnKnock;
        f32 progress;
        f32 rate;
        f32 moveSpeed;
        s32 currentPath;
        f32 rollTarget;
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;

    virtual void UpdateSimple();
    virtual void UpdateMatrix();
    virtual void Explode();
    virtual void Frag(QEVector3* velocity);

    void Knock(const QEVector3& velocity, QEVector3* spinAxis, bool force, bool playSound);
    void SetKnockableState(int state);
    void SendHitMessage(QEProp* prop);
    void UpdateKnockSound();
    int GetFollowPathCount() const;
    // With "bModifyPathOnKnock": whether another knockable of the type is
    // on one of its paths (warned about at Resolve).
    bool SharesModifiedPath() const;
    // The spline of the current path's prop, or null.
    PXUniformSpline* GetCurrentSpline() const;
    KnockableDescriptor* GetDescriptor() const { return (KnockableDescriptor*)pDescriptor; }
    QEVector3 GetPos() const { return position; }

    // Motion (KnockableMotion.cpp).
    void UpdatePath();
    // False, with nothing started, when no path has two nodes and a length.
    bool SetFollowPath();
    void UpdateFollowPath();
    void UpdateSphere();
    void UpdateBox();
    bool UpdateCollision();
    void UpdateResistance(float dt);
    bool UpdateSphereCollision(int* count, QEVector3* normal, float* unused);
    bool UpdateBoxCollision(QECollisionResult* results, QEVector3* corners);
    void UpdateBoxForces(float dt, QECollisionResult* results, QEVector3* corners);
    // The mode's choice and its constants (LoadDone).
    void ChooseMode();
    // The settle test and the chunk exit after a motion step.
    void Settle();
    void LeaveChunkTest();

    Mechanics body;
    QEVector3 centre;
    QEVector3 velocity;
    QEVector3 homePosition;
    QEVector3 homeRotation;
    QEVector3 scale;
    QEVector3 position;
    QEVector3 rotation;
    bool bRebuildMatrix;
    bool bInContact;
    s32 mode;
    s32 objectiveId;
    QEProp* pObjective;
    QELevelChunk* pHomeChunk;
    s32 knockState;
    FollowPath follow;
    QECollisionResult collision;
    PXShatter2 shatter;
    QECollisionInfo remainingInfo;
    QECollisionHandle sphereHandle;

private:
    bool HandleKnockMessage(QEMessage* message);
    void RegisterCollision();
    void BoxCorners(QEVector3* corners) const;
    void SpawnExplosionAt(const QEVector3& at, int sound, float explosionScale);
};
