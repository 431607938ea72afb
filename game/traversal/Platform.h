// The base of every prop that carries riders: a gameplay prop with a
// platform object (riders, tilt toward their centre of mass, every rider
// moved with each move), an idle sway while nobody rides, a drop shadow
// cast straight down after each move, black smoke from up to four pairs
// of reference points, a spinning "M_Propeller" with its loop, and a rider
// record so that a platform may itself ride another (platformID).
//
// Subclasses move it through the virtual steps, which the per-frame update
// calls inside the platform object's bracket: UpdateMove, UpdateSway,
// UpdateRotate, UpdateScale; UpdateSmoke after the bracket.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/messages/HeroMessages.h" // CollisionInfoRequest (130)
#include "game/props/base/GameProp.h"

class BlackSmokePS;

enum {
    PLATFORM_PROPELLER_SOUND = 207, // the propeller's loop, a fixed event of the global sound list
};

class PlatformDescriptor : public GamePropDescriptor {
public:
    void Init() override;
    // The gameplay keys first, then "maxTilt", "rotVel", "maxShadowHeight"
    // and "EnableSway".
    bool LoadLine(QEIniLine* line) override;
    // The tilt radius from the model's box (the length of its minimum
    // corner), the dead zone a tenth of it, the collision handle count.
    void LoadDone() override;

    PlatformObjectDesc platformDesc; // maxTilt, radius, dead zone, smoothing rate, flag, handles
    f32 rotVel;                      // read and kept; nothing turns by it
    f32 maxShadowHeight;             // 0 or less: no shadow
    s32 propellerSound;
    bool EnableSway;
    f32 swayPitchFreq, swayPitchAmp, swayRollFreq, swayRollAmp;
};

// A prop's record of the platform it rides.
class PlatformRider {
public:
    enum { MAX_CARRIER_LINKS = 8 };

    void Init();
    // "platformID"; true when the line was that key.
    bool LoadLine(QEIniLine* line);
    // The prop of platformID (null when it does not resolve).
    void Resolve();
    // Asks the platform to carry rider (127) once. Refused without a
    // message when the platform rides rider, directly or through up to
    // MAX_CARRIER_LINKS carriers: a cycle would move its members for ever.
    void Attach(QEProp* rider);
    // Through the platform's matrix while attached; unchanged otherwise.
    QEVector3 ToWorld(const QEVector3& point) const;
    QEVector3 ToWorldDir(const QEVector3& direction) const;

    QEProp* platform;
    s32 platformID;
    bool attached;
};

class Platform : public GameProp {
public:
    enum { SMOKE_PAIRS = 4 };
    static constexpr f32 kShadowRayDrop = 10.0f;
    static constexpr f32 kPropellerIceRadius = 150.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Message(QEMessage* message) override;
    void PropUpdate() override;

    virtual void UpdateSmoke();
    virtual void UpdateMove() {}
    virtual void UpdateScale() {}
    virtual void UpdateSway();
    virtual void UpdateRotate() {}

    PlatformDescriptor* GetDescriptor() const { return (PlatformDescriptor*)pDescriptor; }
    // The platform this one rides through its rider record, or null.
    static QEProp* CarrierOf(QEProp* prop);
    // Shadow rays cast by every platform so far (the benchmark and tests count them).
    static u32 shadowRayCount;

    BlackSmokePS* pSmoke; // filled by the deferred creation
    s32 smokeOrigin[SMOKE_PAIRS];
    s32 smokeTarget[SMOKE_PAIRS];
    s32 smokeCounter;
    Matrix* pPropellerMatrix;
    Matrix propellerMatrix;
    f32 nextSmokeTime;
    PlatformObject platform;
    QEVector3 initialRotation;
    PlatformRider rider;
    QEVector3 lastShadowStart;
    QEVector3 shadowPoint;
    QEVector3 shadowNormal;
    bool bShadowValid;
    bool bUseDropShadow;
    f32 swayPitchRate;
    f32 swayRollRate;
    PXSoundPlayer propellerSound;

protected:
    void UpdateShadow();
    void HandleSpawnIce(QEMessage* message);

private:
    // Every live platform, so that a carrier chain can be walked.
    Platform* pNextLive;
    Platform* pPrevLive;
    static Platform* pFirstLive;
    void Link();
    void Unlink();
};
