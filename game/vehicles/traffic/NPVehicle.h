// A vehicle no one drives: it follows a path of the level's road network
// (type 22) on its own, turns at junctions when told (53), switches itself
// off at the end of a one-way road, waits a second after bumping into a
// prop, knocks the hero down when it hits from the front, kills what it
// collides with (Die), freezes under ice, stops while a cutscene runs and
// can carry riders on its roof. It moves by the ray-floor physics while
// it stands in loaded collision within its draw range; elsewhere it
// slides along its path without gravity. Main thread only.
#pragma once

#include "framework/PXPath.h"
#include "game/actors/PlatformObject.h"
#include "game/vehicles/land/Vehicle.h"

class NPVehicleDescriptor : public VehicleDescriptor {
public:
    enum { MAX_WHEELS = 32, WHEEL_NAME_LENGTH = 32 };
    static constexpr s32 kDieMessage = 342;

    struct Wheel {
        QEVector4 origin;
        s32 subObject; // -1 when the model has no sub-object of the name
        char name[WHEEL_NAME_LENGTH];
    };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    // Once per frame: which instances fall under gravity.
    void Update() override;

    // Every prop the vehicle collides with receives it.
    QEMessage collideMessage;
    s32 collideWord;
    PlatformObjectDesc* pPlatformSettings;
    s32 NumberOfWheels;
    bool UsePlatformObject;
    f32 WheelRadius;
    s32 sndLongHornBeep, sndShortHornBeep, sndSkid, sndHitByJeep;
    Wheel* pWheels;
    s32 wheelCount; // records allocated, at most MAX_WHEELS
};

class NPVehicle : public Vehicle {
public:
    static constexpr s32 kRoadPathType = 22;
    static constexpr f32 kFreezeSeconds = 2.0f;
    static constexpr f32 kHornSpacing = 2.0f;
    static constexpr f32 kBlockedSeconds = 1.0f;
    static constexpr f32 kHurtSpeed = 30.0f;
    static constexpr f32 kSnapRange = 75.0f;
    static constexpr s32 kHurtSound = 6;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Resolve() override;
    void Reset() override;
    void Deinit() override;
    void Update() override;
    void Message(QEMessage* message) override;
    void ClearData() override;
    void IdleEnter() override {}
    void IdleUpdate() override;
    void MoveUpdate() override;
    void FinishEnter() override {}
    void FinishUpdate() override;
    void FinishExit() override;
    void UpdateRoll() override {}
    void UpdatePitch() override {}

    virtual void UpdateTargetPos() { UpdateTargetPosNormal(); }
    virtual void UpdateMovement();
    virtual void SetAcceleration();

    void UpdateTargetPosNormal();
    void UpdateWheels();
    void SetUseGravity(bool use);
    // Hurts the hero when a collision object of the hero touched the front.
    void HurtHeroOnContact(QEMessage* message);

    NPVehicleDescriptor* GetDescriptor() const { return (NPVehicleDescriptor*)pDescriptor; }
    bool IsFrozen() const;
    bool HasPath() const { return iterator.pSegment != nullptr; }

    Matrix* pWheelMatrices;
    u8 HurtHero;
    u8 bUseGravity;
    f32 groundSnapTimer;
    PXPathIterator iterator;
    PXPathSegment* pJunction;
    s32 pathID;
    f32 lookAhead;
    f32 wheelSpin;
    f32 steer;
    f32 blockedTimer;
    u8 bLooping;
    u8 bAutoStart;
    f32 frozenUntil;
    PlatformObject* pPlatform;
    u8 bStopped;
    f32 hornTime;

private:
    // c: the point after the current one (the junction's first leg when set).
    bool NextTargetPoint(QEVector3* out);
    void Slide();
};
