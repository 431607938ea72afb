// The shadow mech's nucleon shield: a prop with a model that follows the
// matrix it is given (the mech's). "FunctionOn" (268) switches it on for
// "duration" seconds, during which it punches every prop within "radius"
// once per "hitInterval" with a RadizuPunchMsg of type 11 naming the
// shield as the sender (the mech ignores those); "FunctionOff" (267) and
// the end of the duration switch it off. Row "CLS_NucleonShield".
//
// Main thread only.
#pragma once

#include "framework/PXPropEx.h"

class NucleonShieldDescriptor : public PXPropExDescriptor {
public:
    void Init() override;
    // A negative duration, radius or interval is taken as 0 and logged.
    bool LoadLine(QEIniLine* line) override;

    f32 duration;    // seconds on; "duration", 5
    f32 radius;      // "radius", 250
    f32 hitInterval; // seconds between two punches; "hitInterval", 0.25
};

class NucleonShield : public PXPropEx {
public:
    enum { MSG_FUNCTION_OFF = 267, MSG_FUNCTION_ON = 268, PUNCH_SHIELD = 11, PUNCH_VALUE = 67, MAX_HITS = 16 };

    void Init() override;
    void Reset() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;

    void SwitchOn();
    void SwitchOff();
    // One punch to every prop in the radius; the number punched.
    int Strike();
    bool IsOn() const { return bOn; }
    NucleonShieldDescriptor* GetDesc() const { return (NucleonShieldDescriptor*)pDescriptor; }

    bool bOn;
    f32 timeOn;
    f32 hitTimer;
};

QEPropDescriptor* NucleonShieldDescriptor_Create();
QEProp* NucleonShield_Create(QEPropDescriptor* descriptor);
