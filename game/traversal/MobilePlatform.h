// A platform that travels a spline through its waypoints carrying its
// riders: for ever on its own clock (round a closed loop, or out and back
// along an open path), one waypoint per "MoveForward", once out, or from
// end to end on "MoveForward" and "MoveToStart". It grows in on "Enable"
// and shrinks away on "Disable", tells the level when the hero has stayed
// aboard (OnAttach) or off (OnDetach) for a while and when it reached the
// end of its path (OnPathEnd), and can wait for a special rider before it
// carries out a "MoveToStart".
//
// Every loaded mobile-platform type stands in one class-wide list, so
// that other code can ask whether a descriptor is one of them.
//
// Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/flow/messages/EventMessage.h"
#include "game/traversal/Platform.h"

class QELevelChunk;

enum {
    MSG_MOVE_FORWARD = 299,
    MSG_MOVE_TO_START = 300,
    MSG_WAIT_FOR_SPECIAL_RIDER = 396,
    MSG_SPECIAL_RIDER_WAITING = 397,
    MSG_SPECIAL_RIDER_QUERY = 247, // GenericQuery: is the asked prop the special rider
};

class MobilePlatformDescriptor : public PlatformDescriptor {
public:
    void Init() override;
    // The platform keys, then "attachTimeout", "detachTimeout", "BobFreq",
    // "BobMag" and the five sounds.
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;

    // The list's descriptors whose chunk is in play (ready or held by the
    // game; one made outside a chunk always is).
    static MobilePlatformDescriptor* GetFirstLinkedDesc();
    MobilePlatformDescriptor* GetNextLinkedDesc();
    static bool IsDescriptor(QEPropDescriptor* d);

    f32 attachTimeout;
    f32 detachTimeout;
    f32 BobFreq; // read and kept; nothing bobs
    f32 BobMag;
    int sndScaleIn, sndScaleOut, sndMoving, sndStop, sndStart; // 0: none
    QELevelChunk* pChunk;
    MobilePlatformDescriptor* pPrevDesc;
    MobilePlatformDescriptor* pNextDesc;

    static MobilePlatformDescriptor* pFirstDesc;
};

class MobilePlatform : public Platform {
public:
    static constexpr f32 kDefaultSpeed = 7.0f;
    static constexpr f32 kCollisionOffBelow = 0.35f;

    // What one placement's lines give its LoadDone.
    struct LoadInfo {
        f32 speed;
        f32 period;
        f32 startTime;
        bool bNonCircular; // read and kept
    };
    static LoadInfo mpfLoadInfo;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;
    void UpdateMove() override;
    void UpdateScale() override;

    virtual void Event_ReachedEndOfPath();
    virtual void Event_ReachedStartOfPath() {}

    // The path parameter now (0 at the first waypoint, 1 at the last); sets
    // the leg (direction).
    float GetTime();
    // Turns the yaw toward the path's direction at t by at most maxStep.
    void SetYaw(float t, float maxStep);
    // The scale factor at a growth progress in [0, 1]: 0 at 0, 1.2 near
    // 0.79 and 1 at 1.
    static float ScaleCurve(float progress);

    MobilePlatformDescriptor* GetDescriptor() const { return (MobilePlatformDescriptor*)pDescriptor; }
    int WaypointCount() const { return path.GetNumPoints(); }
    bool ScaleAtRest() const {
        return (scaleProgress >= 1.0f && scaleDirection > 0.0f) || (scaleProgress <= 0.0f && scaleDirection < 0.0f);
    }

    f32 turnSpeed; // radians per call: the frame-rate look of the turn is kept
    s32 direction;
    s32 lastDirection;
    f32 tripTime;
    f32 startOffset;
    f32 startTime;
    f32 timeOffset;
    f32 bobPhase; // drawn, never read
    PXSplinePathSegment path;
    QEVector3 placedScale;
    bool bMoveOne;
    bool bMoveEndToEnd;
    f32 cycleTime;
    bool bSingleMove;
    s32 targetNode;
    f32 stopParameter;
    f32 lastParameter;
    f32 fFlipDelay; // read and kept
    EventMessage OnAttach;
    EventMessage OnDetach;
    EventMessage OnPathEnd;
    f32 heroTimer;
    bool bHeroAboard;
    bool bMoving;
    PXSoundFader movingSound;
    f32 scaleProgress;
    f32 scaleDirection;
    bool bSpecialRiderWaiting;
    bool bWaitForSpecialRider;
    s32 postponedMessage;
    bool bSpecialRiderAboard;

protected:
    // The path placed through the carrier, the model's matrix kept dirty.
    void PlaceAt(const QEVector3& pos);
    void PlaceAtTime(float t);
    void ApplyRotation();
    void ComputeTiming(float speed, float period);
    void RecomputeTimeOffset();
    float CycleNow() const;
    float NodeParameter(int node) const;
    void SendSelf(int id);
    void PlaySound(int id);

private:
    void StopRun();
    bool HandleRiders(QEMessage* message);
    bool HandleMoveCommand(QEMessage* message);
    void HandleReset();
    bool UpdateEndToEnd(float* t);
};
