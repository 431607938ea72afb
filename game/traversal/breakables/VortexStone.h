// Two shatterable enemy pieces of the mech levels.
//
// The vortex stone holds an energy barrier while it stands: two beams of
// the shared energy-beam effect between its two waypoints, with a hum
// midway. An extended shatter message switches the barrier off with a
// sound; the shatterable does the breaking itself.
//
// The generator is worn down only by the mech's flame weapon (punch type
// 5), 2 of its 100 health a hit; at the end it shatters and sends
// "Shatter" to every prop within its explosion radius.
//
// Main thread only.
#pragma once

#include "game/effects/weather/ElectricRibbons.h"
#include "framework/sound/PXSoundPlayer.h"
#include "game/props/breakables/Shatterable.h"

class VortexStoneDescriptor : public ShatterableDescriptor {
public:
    void Init() override;
    void LoadDone() override;

    VorrathEnergyBeam* pBeams;
};

class VortexStone : public Shatterable {
public:
    enum { SND_OFF = 49, SND_HUM = 215 };

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Reset() override;
    void Update() override;
    void Message(QEMessage* message) override;

    void FreeEnergyBeams();
    VortexStoneDescriptor* GetDescriptor() const { return (VortexStoneDescriptor*)pDescriptor; }

    QEVector3 start;
    QEVector3 end;
    u8 bHasWaypoints;
    VorrathEnergyBeam::EnergyBeam* beams[2];
    QEVector3 humPos;
    u8 bBeamsOn;
    PXSoundFader hum;

private:
    void TakeBeams();
};

class VorrathGeneratorDescriptor : public ShatterableDescriptor {
public:
    void Init() override;
};

class VorrathGenerator : public Shatterable {
public:
    enum { PUNCH_FLAME = 5, FULL_HEALTH = 100, FLAME_DAMAGE = 2 };
    static constexpr float kDefaultRadius = 1000.0f;

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void Deinit() override;
    void Message(QEMessage* message) override;

    void DecrementHealth();

    s32 flameHealth;
    f32 explodeRadius;
};
