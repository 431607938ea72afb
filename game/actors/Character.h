// The base of every actor that is not the hero (enemies, friends, bosses,
// the mech): a property prop with a movement object, a sphere collision
// object, a state machine for the subclass's states and the bookkeeping
// all actors share: move and turn targets, mission gating, riding moving
// platforms, rag-doll mode, ground colour, shadows, the time-slowing
// ("chrono") effect and ambient sounds. Per-type data is a
// CharacterDescriptor.
//
// Calling order: Init, LoadLine per placement line, CreateGeometry,
// LoadDone, Resolve, Reset, then Update and Draw each frame and Message on
// demand, Deinit last. A subclass's Update calls Character::Update, runs its
// states, sets the modes, speed and target, then calls UpdateTargetInfo,
// UpdateVelocity, UpdateMovement and PlatformUpdate in its own order.
//
// A character without a model keeps its placement in the descriptor's
// "ltwm" matrix (PXPropEx); every position query reads pLocalToWorld.
// A missing animation counts as a finished clip of no length, so no state
// waits on it. Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEVector.h"
#include "framework/PXPropEx.h"
#include "framework/PXStateMachine.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterDescriptor.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CollisionObject.h"
#include "game/actors/MovementObject.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/flow/records/MissionData.h"
#include "platform/types.h"

class QECharacterDynamics;
struct QEAnim;

// The character's own prop-flag bits, above the game's (framework/PropFlags.h).
enum : u32 {
    CHARACTER_PROPFLAG_LOOK_AT = 0x400000, // "bTempraLookAt": custom node matrices for look-at
    CHARACTER_PROPFLAG_ANIMATE = 0x800000, // "bTempraAnimate": cutscenes animate it
};

// Character::stateFlags.
enum : u8 {
    CHARACTER_STATE_CUTSCENE_SUSPENDED = 0x20, // collision suspended for a cutscene
    CHARACTER_STATE_RAGDOLL_SHADOWS = 0x40,    // sphere shadows by ray even on a floor
    CHARACTER_STATE_RAGDOLL_ACTIVE = 0x80,     // the rag doll drives position and drawing
};

// Move modes (Character::moveMode): what UpdateVelocity writes.
enum {
    CHARACTER_MOVE_NONE = 0,
    CHARACTER_MOVE_YAW = 1,          // along the current yaw
    CHARACTER_MOVE_TARGET_YAW = 2,   // along targetYaw
    CHARACTER_MOVE_YAW_PITCH = 3,    // along yaw and pitch, Y too
    CHARACTER_MOVE_TARGET_3D = 4,    // along targetYaw and targetPitch, Y too
    CHARACTER_MOVE_X_AXIS = 5,       // the model's X axis
    CHARACTER_MOVE_BACK_LEFT = 6,    // -X plus half of -Z
    CHARACTER_MOVE_X_FORWARD = 7,    // X plus 0.3 of -Z
};

// Turn modes (yawMode, pitchMode).
enum {
    CHARACTER_TURN_NONE = 0,
    CHARACTER_TURN_LINEAR = 1, // turnRateLinear, constant
    CHARACTER_TURN_SMOOTH = 2, // turnRateSmooth, smoothed
    CHARACTER_TURN_SNAP = 3,
};

class Character : public PXPropEx {
public:
    // ------------------------------------------------------- prop
    void Init() override;
    void CreateGeometry() override;
    // The placement keys: "pos" and "rot" (movement start), the prop-flag
    // names into defaultFlags, the mission ids, "bDrawDuringCutscenes",
    // "platformID"; "bTempraLookAt" and "bTempraAnimate" set their flag
    // and are still offered to the base. True when consumed.
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void OnPropSwapIn() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Enable() override;
    void Disable() override;

    // ------------------------------------------------------- character
    virtual void DisableCollision();
    virtual void EnableCollision();
    virtual bool IsCollisionEnabled();
    virtual void Activate();
    virtual void Deactivate();
    // Pushed out of geometry (up to 20 passes) at pos; rot, when given,
    // becomes the rotation.
    virtual void TeleportPos(const QEVector3& pos, QEVector3* rot);
    virtual void SetupCollisionSphere();
    virtual void UpdateDropShadow();
    // Nothing for a null anim.
    virtual void SetAnim(QEAnim* anim, float tweenTime, float speed, bool restart);
    // A negative node does nothing.
    virtual void RotateNodeYaw(int node, float yaw);
    virtual void RotateNodePitch(int node, float pitch);
    virtual void RotateNodePYR(int node, const QEVector3& pyr);
    // One movement step with the velocity set: the sweep with the
    // character's own sphere off, the glue probe, then the vertical speed
    // zeroed on a floor or held above -1500.
    virtual void UpdateMovement();
    virtual void SpawnGhost();
    virtual void DoRangSounds(QEMessage* message);
    virtual void DoRadizuSounds(QEMessage* message);
    virtual void RespondRangHit(QEMessage* message);
    virtual void RespondRadizuHit(QEMessage* message);
    virtual void SetupShadowList();
    virtual void CastSphereShadow(const QEVector3& point, float radius, bool hit, QECollisionResult* result);
    // Nothing in the base.
    virtual void SendAttackRequest(QEProp* prop);
    // Refreshes the character's attack-manager entry.
    virtual void UpdateAttackRequest();

    CharacterDescriptor* GetDescriptor() const { return (CharacterDescriptor*)pDescriptor; }
    // The rag doll's pelvis while it is active, else the matrix translation.
    QEVector3 GetPos() const;
    // The collision flags of the last floor contact; 0 without one.
    unsigned int GetFloorID();
    void UpdateVelocity();
    void UpdateTargetInfo();
    void SetTargetPosPtr(QEVector3* p);
    void StopMovement();
    void UpdateModel();
    void GlueToGroundCheck();
    bool OnValidFloor();
    // Downward rays from pos + 10 up to pos - depth; the hit height is in
    // the result.
    bool FindGroundPosY(const QEVector3& pos, float depth, QECollisionResult* result);
    bool FindStaticFloorPosY(const QEVector3& pos, float depth, QECollisionResult* result);
    bool FindAnyFloorPosY(const QEVector3& pos, float depth, QECollisionResult* result);
    bool FindAnyCollisionPosY(const QEVector3& pos, float depth, QECollisionResult* result);
    void UpdatePitchAccordingToFloorNormal(const QEVector3& n, float limit, float rate);
    void UpdateRollAccordingToFloorNormal(const QEVector3& n, float limit, float rate);
    void UpdatePitchAndRollAccordingToFloorNormal(const QEVector3& n, float limit, float rate);
    QEVector3 GetRandomVectorXZ(float min, float max);
    // depth (may be null): the surface minus the character's own height,
    // whatever point was tested.
    bool InWater(float* depth);
    bool InWater(const QEVector3& pos, float* depth);
    void PlatformUpdate();
    void PlatformAttach(QEProp* platform, QECollisionInfo* info);
    void PlatformDetach();
    // The ridden platform, or null (also when its chunk went away).
    QEProp* GetPlatform() const { return platform.Get(); }
    void SetStartPosAndRot(const QEVector3& pos, const QEVector3& rot);
    bool AnimFinished() const;
    QEAnim* GetCurrentAnim() const;
    QEAnimScript* GetAnimScript() const { return animScript; }
    bool IsActive() const { return (flags & PROPFLAG_ENABLED) != 0; }
    bool CutscenePlayingNormal() const;
    bool CutscenePlayingAsync() const;
    bool CutsceneIsLoading() const;
    bool CutsceneLoading() const;
    bool CutsceneActive() const;
    // A normal cutscene plays and the character is not drawn in cutscenes:
    // it neither updates nor draws.
    bool HeldByCutscene() const { return CutscenePlayingNormal() && !bDrawDuringCutscenes; }

    // ------------------------------------------------------- effects
    // Tints the model toward the ground's colour; with find a ray seeks the
    // ground off a floor, and with store its hit becomes the floor contact.
    void SetGroundColour(bool find, bool store);
    void AddFootEffect(bool right, float offset, float scale);
    void AddFootEffect(const QEVector3& pos, float scale);
    // Sends 271 to the crystal when it still reports itself enabled.
    void ShatterIceCrystal();
    void ActivateChronoParticle(bool on);
    void ResetAmbientSound();
    void ActivateAmbientSound(bool on);
    void MessageAmbientSound(QEMessage* message);

    // Fields in the order the game documents them.
    u32 defaultFlags;
    MovementObject movement;
    CollisionObject collision;
    u8 bCollisionWasOn;
    QEVector4 groundColour;
    u32 floorID;
    s32 shadowCount;
    CharacterRefPoint* pShadowList;
    u8 bDrawDuringCutscenes;
    u8 bMissionChangePending;
    s32 pendingMissionID;
    QEProp* pIceCrystal;
    CollisionMsg collisionMsg;
    GameLightHint lightHint;
    // The ridden platform, checked on use; between "platformID" and Resolve
    // platformId holds the id.
    PlatformPropHandle platform;
    s32 platformId;
    f32 subclassFloats[2];
    QECharacterDynamics* pRagDoll;
    u8 stateFlags;
    QEVector4 ragDollBounds[2];
    QEVector3 shadowOffset;
    QEVector4 currentPos;
    QEVector3* pTargetPos;
    QEVector3 targetOffset;
    f32 moveSpeed;
    f32 turnRateLinear;
    f32 turnRateSmooth;
    s32 moveMode;
    s32 yawMode;
    s32 pitchMode;
    f32 targetDistSq;
    f32 targetDistSqXZ;
    f32 targetYaw;
    f32 targetPitch;
    PXStateMachine<Character> stateMachine;
    PropMissionID missionIDs;
    f32 chronoTime;
    f32 chronoTimeScale;
    QEVector3 chronoParticleOffset;
    void* pChronoParticle;   // the time-distortion particle instance, or null
    void* pChronoDistortion; // the time-distort record, or null

private:
    // What a step of Message did with an id: no row for it, handled and on
    // to the flag messages and the base, or handled to the end.
    enum MessageFlow { MESSAGE_NOT_MINE, MESSAGE_THEN_BASE, MESSAGE_DONE };
    MessageFlow MessageNotice(QEMessage* message);
    MessageFlow MessageBody(QEMessage* message);
    MessageFlow MessageNamed(QEMessage* message);
    bool FindPosY(const QEVector3& pos, float depth, QECollisionResult* result, QECollisionMode mode, int flags);
    void SetNodeRotation(int node, Matrix* rotation, Matrix* out);
    void OnPlatformMove(QEMessage* message);
    // Applies the flag messages and the base's handling.
    void MessageBase(QEMessage* message);
};
