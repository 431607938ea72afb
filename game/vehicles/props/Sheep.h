// A sheep of the hook-carrier game: it wanders inside a square around where
// it was placed (and inside the region path that encloses it), stands
// still while the hero is near or while it rides a platform, bleats, can be
// scorched and iced, answers the hook's search for something to lift,
// hangs from the hook while carried and, set down in its zone, counts as
// rescued and is thrown clear. Created by the class name "CLS_Sheep".
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "engine/core/math/QEMatrix.h"
#include "framework/PXStateMachine.h"
#include "game/craft/rescue/BaseVehicleRescueProp.h"
#include "game/flow/level/BoundingRegion.h"

class PXPathSegment;
struct QEAnim;

class SheepDescriptor : public BaseVehicleRescuePropDescriptor {
public:
    enum : u32 { PROP_EXPLODE_MSG = 0x2000000 };
    static constexpr float kSphereRadius = 50.0f;
    static constexpr float kSphereHeight = 70.0f;

    void Init() override;
    // The base's keys, then "launchPitch", then "sndLaunch".
    bool LoadLine(QEIniLine* line) override;
    // Explosions reach sheep (PROP_EXPLODE_MSG joins the search mask).
    void LoadDone() override;

    int sndLaunch; // an ice crystal lands on the underside
    float launchPitch;
};

class Sheep : public BaseVehicleRescueProp {
public:
    enum State { STATE_IDLE = 0, STATE_PICKED_UP = 1 };
    enum { SND_BLEAT = 354, SND_RESCUED = 132, BLIP_SHEEP = 19 };
    static constexpr float SPEED = 40.0f;
    static constexpr float GRAVITY = 2000.0f;
    static constexpr float IDLE_BLEAT_DELAY_MIN = 5.0f;
    static constexpr float IDLE_BLEAT_DELAY_MAX = 10.0f;
    static constexpr float kNotCarried = -10.0f; // carry yaw offset while not carried
    static constexpr float kHeroNear = 250.0f;
    static constexpr float kRescuedRange = 100.0f;
    static constexpr float kFallOverSpeed = -1000.0f;
    static constexpr float kHopSpeed = 999.0f;
    static constexpr float kScorchSeconds = 2.5f;
    static constexpr float kIceFromBelow = -0.656f; // hit normal y at or below: a crystal from below stays

    void Init() override;
    // The base's keys, then "pickDist", then "range" (hundreds of units).
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    // Adds the sheep's dynamic collision sphere.
    void OnPropSwapIn() override;
    void Resolve() override;
    void Reset() override;
    void Deinit() override;
    void Update() override;
    void Message(QEMessage* message) override;

    // The y of "r_044_sheep" in model space (0 without it).
    float GetAttachYOffset() const;
    void SetupSheepRegion(const QEVector3& pos);
    void SetNewTargetPoint();
    // x and z strictly inside the wander square.
    bool InArea(const QEVector3& pos) const;
    void DetermineNextBleatTime();
    void SoundIdleBleat();
    void PlatformAttach(QEProp* prop);
    void PlatformDetach();
    void DisableCollision() { collision.enabled = 0; }
    void EnableCollision() { collision.enabled = 1; }
    // Every sheep of this type off (saving each one's enabled byte), and
    // back on where it was on. Each sheep walks them all once a frame:
    // O(n^2), 2,500 steps for 50 sheep; cheap beside the sweeps.
    void DisableAllSheepCollision();
    void EnableAllSheepCollision();
    void UnderWaterColorChange();

    void IdleEnter();
    void IdleUpdate();
    void PickedUpEnter();
    void PickedUpExit();

    int GetState() const { return states.GetState(); }
    SheepDescriptor* GetDescriptor() const { return (SheepDescriptor*)pDescriptor; }

    static const PXStateMachine<Sheep>::State stateTable[2];

    QECollisionInfo collision;
    u8 savedEnable;
    PXStateMachine<Sheep> states;
    float yaw;
    float wobblePhase;
    QEVector3 areaMin, areaMax;
    QEVector3 targetPoint;
    QEVector3 previousPos;
    QEVector3 homePos;
    int attachPoint;
    QEAnim* pWalk;
    QEAnim* pIdle;
    QEAnim* pPanic;
    QEAnim* pFallOver;
    QEVector3 groundNormal;
    QEVector3 velocity;       // units per second
    QEVector3 launchVelocity; // after a rescue; decays
    float carryYawOffset;
    float range; // half-size of the wander square
    Matrix initialMatrix;
    float pickUpBlend;
    u8 bHasRegion;
    PXPathSegment* pRegionSegment;
    BoundingRegion region;
    u8 bAirborne;
    u8 bInZone;
    float fadeTimer;
    float pickDist;
    float nextBleat;
    QEProp* pPlatform;
    float scorchTimer;

private:
    void PlayAnim(QEAnim* anim, float tween);
    bool AnimFinished() const;
    void SetColour(float r, float g, float b, float a);
    void OnHookRequest(QEMessage* message);
    bool OnPickUp(QEMessage* message);
    void OnPutDown(QEMessage* message);
    void OnSpawnIce(QEMessage* message);
    void Scorch();
    void Ground();
};
