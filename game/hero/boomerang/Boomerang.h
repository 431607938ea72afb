// One boomerang prop. Each hand's weapon (BoomerangManager.h) creates its
// kind's ammunition count of them and keeps them queued; a boomerang is
// unloaded (not shown), loaded (held, following the hand) or fired
// (flying, then caught back into the queue). The scene neither updates it
// (layer flag 0x4) nor draws it: its weapon does both. Main thread only.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "framework/sound/PXSoundPlayer.h"
#include "framework/PXSpline.h"
#include "game/flow/level/PropHandle.h"
#include "game/effects/trails/Trails.h"
#include "game/flow/services/Tools.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangSounds.h"

class BoomerangRope;
class BoomerangWeapon;
class Material;
class PXInput;
class PXVolume;
class TargetList;
struct Matrix;
struct BoomerangMessage;
struct QECollisionResult;

// Messages the boomerang answers besides the engine's.
enum {
    MSG_RANG_UNDER_WATER = 183,      // the hero went under water
    MSG_RANG_LEFT_WATER = 184,       // the hero left the water
    MSG_RANG_CRITTER_COLLIDE = 111,  // RangCritterCollideMessage
    MSG_RANG_POS_CHECK = 252,        // CheckDoomerangPosHackMessage
};

// 111: a critter touched a flying boomerang; the boomerang plays soundId.
struct RangCritterCollideMessage : QEMessage {
    RangCritterCollideMessage() : word(0), soundId(0) { id = MSG_RANG_CRITTER_COLLIDE; }
    s32 word;
    s32 soundId;
};

// 252: a prop's box, against which a steered boomerang tests its position.
struct CheckDoomerangPosHackMessage : QEMessage {
    CheckDoomerangPosHackMessage() : word(0), pBox(nullptr) { id = MSG_RANG_POS_CHECK; }
    s32 word;
    const PXVolume* pBox;
};

class Boomerang : public QEProp {
public:
    enum State { STATE_UNLOADED = 0, STATE_LOADED = 1, STATE_FIRED = 2 };
    // Chosen once by Fire and kept for that flight.
    enum Flight { FLIGHT_NORMAL = 0, FLIGHT_CONTROL, FLIGHT_LASH, FLIGHT_MULTI_TARGET, FLIGHT_STRAIGHT };
    enum { MAX_PATH_NODES = 8 };
    enum Flags : u32 {
        FLAG_UNHOOK = 0x1,
        FLAG_SCALE_WITH_DISTANCE = 0x2,
        FLAG_CATCH_STARTED = 0x4,
        FLAG_RETURNING = 0x8,
        FLAG_LOCKED = 0x10,
        FLAG_ROPE_SOUND = 0x20,
        FLAG_THROW_SOUND = 0x40,
        FLAG_FROM_WATER = 0x80,
        FLAG_DEFLECT = 0x100,
        FLAG_NEW_THROW_SOUND = 0x200,
        FLAG_TOUCHED_CRITTER = 0x400,
        FLAG_STEER_DEFLECT = 0x800,
    };

    void Init() override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* m) override;

    // Called by the weapon.
    void Setup(BoomerangWeapon* weapon, bool bScaleWithDistance);
    virtual void Load();
    virtual void Unload();
    virtual bool Fire(QEVector3* dir, QEVector3* target);
    // The weapon's catch: Reset.
    virtual void Deactivate();
    // A hit, in this order (BoomerangHits.cpp): the hit message, the turn
    // for home, the element effects; then DoDeflection builds the way home.
    virtual bool SendHitMessage(QECollisionResult* result, bool bMelee, int hitCount, bool* pDeflected);
    virtual void HitWorld(const QEVector3& hitPos, int materialFlags);
    virtual void CollideWithEnvironment(QECollisionResult* result, bool bSurfaceOnly, bool bForce);
    virtual void DoDeflection(const QECollisionResult& result);
    // The segment from..to against the hero (kinds that may hit it), the
    // world and props (ice crystals flown through) and the water surface.
    bool RayCollide(const QEVector3& from, const QEVector3& to, QECollisionResult* result, int mode);
    void SendExplodeMessage();
    bool SpawnIceBerg(QECollisionResult* result);
    bool SpawnIceCrystal(QECollisionResult* result);
    virtual void InitLoaded();
    virtual void UpdateLoaded();
    virtual void InitFired();
    virtual void UpdateFired();
    virtual void UpdateParticleEffect();
    // The flight the kind's abilities give, in Fire's order.
    int ChooseFlight() const;
    // The throw frame: forward toward the target or along the throw, from
    // the world up, at pos; dir (its Z axis) points back at the thrower.
    void BuildThrowFrame(QEVector3* throwDir, QEVector3* target, Matrix* out);
    // The normal flight: out one range along a bend and back to the hand.
    void SetNodesNormal(QEVector3* dir, QEVector3* target);
    void UpdateNormalFired();
    // The path's last node stays on the hand.
    void UpdateSplineEndPosition();
    // The other flights: steered (BoomerangSteer.cpp), lash, target to
    // target (BoomerangMultiTarget.cpp) and straight (BoomerangStraight.cpp).
    void SetNodesControllable(QEVector3* dir, QEVector3* target);
    void SetNodesLashable(QEVector3* dir, QEVector3* target);
    void SetNodesMultiTarget(QEVector3* dir, QEVector3* target);
    void SetNodesStraightPath(QEVector3* dir, QEVector3* target);
    void UpdateControllableFired();
    void UpdateLashableFired();
    void UpdateMultiTargetFired();
    void UpdateStraightPathFired();
    // The hit or the path's end stops a straight flight (and its partner's).
    void StopStraightPath(QECollisionResult* result, bool bHit);
    // Multi-target flight.
    void UpdateTargetList(QEVector3& searchCentre);
    void UpdateEndPosition();
    // The aim point of the current target (its answer to 197, else its
    // position raised by targetHeight).
    QEVector3 TargetAimPoint() const;
    // The next leg of a multi-target flight at the end of one; false when
    // it goes home.
    bool StartNextLeg(QECollisionResult* result, bool bHitTarget);
    // Steerable flight: the hero's controls and camera go to the boomerang
    // and come back.
    void EnableRangCam();
    void DisableRangCam();
    void SteerFrame();
    void EndSteering();
    // Appearance (BoomerangLook.cpp).
    void SetOrientation(float tiltAngle, float faceAmount);
    void OrientTowardsCamera(float amount);
    void ScaleRang();
    void ShowShadow(bool bOn);
    void SetShadowDir(const QEVector3& lightDir);
    void UpdateTrail();
    void UpdateColor();
    void SendOpalCollectMessage();
    void UpdateCameraInfo();
    void ClearData();

    // Sounds (BoomerangSounds.h chooses them).
    void UpdateThrowSound();
    void CatchSound();
    void UpdateRopeSounds();
    void PlayHitSound(BoomerangMessage* m);
    void PlayDeflectSound(int materialFlags);

    // The lash flight (BoomerangLash.cpp): the hook ahead, unhooking and the
    // rope's sound.
    void CheckForHooks();
    void Unhook() { flags |= FLAG_UNHOOK; }
    void SetRopeAdjusted(bool bOn) { flags = bOn ? flags | FLAG_ROPE_SOUND : flags & ~(u32)FLAG_ROPE_SOUND; }
    void StopRopeSounds();
    // The catch begins: its flag, the catch sound and the weapon's catch
    // (which may reset the boomerang at once).
    void BeginCatch();
    // The rope back to the pool, if one was taken.
    void ReturnRope();

    // The two ropes every lash boomerang shares: a third flies without one.
    struct Ropes {
        enum { NUM_ROPES = 2 };
        void Init();
        void Deinit();
        BoomerangRope* GetAvailableRope();
        void ReturnRope(BoomerangRope* rope);

        u32 users = 0;
        u32 freeMask = 0;
        BoomerangRope* ropes[NUM_ROPES] = {};
        Material* material = nullptr;
    };
    static Ropes ropes;

    // Shadow shown (the weapon's SetShadow, ShowShadow).
    void SetShadow(bool bOn);

    const QEVector3& GetCatchPos() const;
    const QEVector3& GetRopeStartPos() const { return GetCatchPos(); }
    const QEVector3& GetRopeEndPos() const { return pos; }
    int GetSide() const;
    QEProp* GetOwnersQEProp() const;
    BoomerangDescriptor* GetDescriptor() const { return (BoomerangDescriptor*)pDescriptor; }
    bool GetBoolFlag(u32 mask) const { return (flags & mask) != 0; }
    // The last frame's displacement, not per second (callers that call it
    // a velocity scale it themselves).
    QEVector3 GetVelocity() const { return pos - oldPos; }
    int GetState() const { return state; }
    // A fired boomerang's position moves with the hero's teleport.
    void Teleport(const QEVector3& offset);
    // Flips the model's Y axis (the left hand's boomerang is drawn
    // mirrored).
    void MirrorModel();

    static BoomerangSounds sounds;

    QEVector3 pos = {};
    QEVector3 oldPos = {};
    QEVector3 startPos = {};
    QEVector3 dir = {};
    QEVector3 centre = {};
    PXSpline path;
    QEVector3 trailEdges[2] = {};
    BoomerangTrail trail;
    QEVector3 shadowDir = {};
    Shadow shadow;
    u8 bShadow = 0;
    PXSoundFader throwSound;
    Tools_Timer hitSoundTimer = {};
    s32 state = STATE_UNLOADED;
    s32 lashStage = 0;
    s32 flight = FLIGHT_NORMAL;
    u32 flags = 0;
    f32 t = 0.0f;
    f32 flightTime = 0.0f;
    f32 steerTimer = 0.0f;
    f32 tilt = 0.0f;
    f32 faceCamera = 0.0f;
    s32 attachRefPoint = -1;
    s32 motionSubObject = -1;
    f32 span = 0.0f;
    f32 scale = 1.0f;
    s32 retargetDelay = 0;
    f32 targetHeight = 0.0f;
    s32 targetsHit = 0;
    f32 orbitAngle = 0.0f;
    f32 orbitRadius = 0.0f;
    s32 critterWeapon = -1;
    f32 particleTime = 0.0f;
    BoomerangWeapon* pWeapon = nullptr;
    PXSoundFader* pRopeSound = nullptr; // owned, lash kinds
    PXInput* pInput = nullptr;
    Boomerang* pPartner = nullptr;
    QEProp* pTarget = nullptr;
    TargetList* pTargetList = nullptr; // owned; none for lash kinds
    QEProp* pHero = nullptr; // the current hero when LoadDone ran
    QEProp* pBubbles = nullptr;
    PropHandle pHook = {}; // its chunk may go while the boomerang hangs on it
    BoomerangRope* pRope = nullptr; // from the pool while a lash flight has one
    u8 bRopeUser = 0;               // counted among the pool's users

private:
    // "a_motion" shown or hidden.
    void ShowMotion(bool bShow);
    // 252: a steered boomerang inside the sender's box turns for home.
    void CheckPosition(CheckDoomerangPosHackMessage* m);
};

// The creation table's row "CLS_Boomerang".
QEPropDescriptor* Boomerang_CreateDescriptor();
QEProp* Boomerang_Create(QEPropDescriptor* descriptor);
