// The camp's grunts until the ground enemies come: an enemy of the base
// super states alone (idling, patrolling its waypoints, noticing the hero
// and alerting, flinching, sleeping and waking, dying with its opals and
// respawning), which never strikes: the base Attack does nothing.
// Main thread only.
#pragma once

#include "game/enemies/Enemy.h"

class DemoGruntCamp : public Enemy {};

QEPropDescriptor* DemoGruntCamp_CreateDescriptor();
QEProp* DemoGruntCamp_Create(QEPropDescriptor* descriptor);
