// The camp's grunts until the ground enemies come: an enemy that shows its
// super states with its type's base animations (idle, sleep, walk along
// its waypoints, death), so that the camp can be walked through and its
// grunts seen idling, asleep and dying of a fall. Main thread only.
#pragma once

#include "game/enemies/Enemy.h"

class DemoGruntCamp : public Enemy {
public:
    void IdleEnter() override;
    void SleepEnter() override;
    void DeathEnter() override;

private:
    void Play(int slot);
};

QEPropDescriptor* DemoGruntCamp_CreateDescriptor();
QEProp* DemoGruntCamp_Create(QEPropDescriptor* descriptor);
