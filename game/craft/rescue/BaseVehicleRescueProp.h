// The base of props that a hook carrier picks up, carries and lets go, and
// that count as rescued when set down in the right place. It voices what
// every such prop shares: a cry when lifted (played by the subclass),
// thumps and cries when the hooked prop is knocked about, an under-water
// loop while it is dragged through water, a landing thump and a cry after
// it is let go. The carried pose, the rescue rule and sending OnRescued
// belong to the subclass. Main thread only.
#pragma once

#include "framework/sound/PXSoundPlayer.h"
#include "game/craft/rescue/HookMessages.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/services/Tools.h"
#include "game/props/base/GameProp.h"

// Seven sound event ids (0: none), read under their keys after the base's.
class BaseVehicleRescuePropDescriptor : public GamePropDescriptor {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;

    int sndPickupReaction;
    int sndImpact;
    int sndImpactReaction; // with sndImpact, at most once a second
    int sndSplash;         // handed to the carrier in the pick-up reply
    int sndUnderWater;     // looped while the hooked prop is under water
    int sndDropImpact;
    int sndDropReaction; // 0.5 s after sndDropImpact
};

class BaseVehicleRescueProp : public GameProp {
public:
    static constexpr float kImpactGap = 1.0f;     // seconds between two voiced impacts
    static constexpr float kDropReactionDelay = 0.5f;
    static constexpr float kGroundProbe = 50.0f;   // a dropped prop lands when ground is this close below
    static constexpr float kUnderWaterFade = 0.2f; // fade-in and fade-out of the loop

    void Init() override;
    // GameProp's keys, then "OnRescued".
    bool LoadLine(QEIniLine* line) override;
    // Unrescued and releasable again; hooked, falling and the timers keep
    // their values.
    void Reset() override;
    // GameProp's (which takes the prop off the objective pointer), then the
    // under-water voice stops.
    void Deinit() override;
    void Update() override;
    // The hook messages, then always GameProp's.
    void Message(QEMessage* message) override;

    // Impacts stay silent until seconds from now.
    void DelayHurtReactionSnd(float seconds);
    void RespondHookCollide(QEMessage* message);
    void RespondHookEnterWater() { bInWater = 1; }
    void RespondHookExitWater() { bInWater = 0; }
    // Let go, by a put-down or a crash alike.
    void RespondHelicopterCrash();

    BaseVehicleRescuePropDescriptor* GetDescriptor() const { return (BaseVehicleRescuePropDescriptor*)pDescriptor; }

    int impactReactionVoice;
    u8 bInWater;
    PXSoundFader underWater;
    EventMessage onRescued;
    u8 bRescued;
    u8 bReleased; // the under-water loop is no longer updated
    u8 bHooked;   // impacts are voiced only while set
    u8 bFalling;  // let go and not yet on the ground
    u8 bDropReactionPending;
    Tools_Timer nextImpactReaction;
    Tools_Timer dropReactionTime;

private:
    void UpdateSounds();
};
