// The teleporter ("CLS_Teleporter"): a pad with a sphere trigger
// ("triggerPoint": "pos", "radius" (95), "bUseTrigger"). While the hero
// stands in it a countdown of "delay" seconds runs, with the "TeleportPS"
// column, the "Wobble" anim, a light circling the hero and sound 225 in its
// last second; at the end (or on 268) the hero is re-placed at the prop
// "destinationID" facing "Yaw", and the destination is told 139 so that it
// does not send him straight back. A dying hero stays where he is.
//
// Main thread only.
#pragma once

#include "engine/render/model/QEAnimScript.h"
#include "game/flow/level/TriggerObject.h"
#include "game/props/base/GameProp.h"

class TeleportPS;

class TeleporterDescriptor : public GamePropDescriptor {
public:
    void Init() override;

    QEAnim* pWobbleAnim; // of the last instance's script to load
};

class Teleporter : public GameProp {
public:
    enum { MSG_ARRIVED = 139, SOUND_COUNTDOWN = 225 };
    static constexpr f32 kDefaultRadius = 95.0f;
    static constexpr f32 kEffectHeight = 50.0f;
    static constexpr f32 kLightSpeed = 3.72f;
    static constexpr f32 kLightRadius = 140.0f;
    static constexpr f32 kLightCircle = 50.0f;
    static constexpr f32 kLightHeight = 150.0f;
    static constexpr f32 kSoundLead = 1.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Resolve() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    TeleporterDescriptor* GetDescriptor() const { return (TeleporterDescriptor*)pDescriptor; }
    void Teleport();
    bool CountingDown() const { return countdownEnd >= 0.0f; }

    QEAnimScript ownScript;
    bool bOwnScript;
    TriggerSphereObject trigger;
    QEVector3 effectPos;
    f32 delay;
    f32 yaw;
    f32 countdownEnd; // game time; -1 when none runs
    f32 lightPhase;
    s32 swapGroup; // kept; nothing here reads it
    bool bSoundPlayed;
    bool bArrived;
    s32 destinationID;
    TeleportPS* pColumn;
    bool bUseScreenMask;

private:
    void CancelCountdown();
    // Stands the pad on the ground under it.
    void PlaceOnGround();
};
