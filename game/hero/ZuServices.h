// The player hero ("CLS_Zu") for the creation table, and the hero services
// of game flow (GameServices.h) it answers.
#pragma once

class QEProp;
class QEPropDescriptor;

QEPropDescriptor* Zu_CreateDescriptor();
QEProp* Zu_Create(QEPropDescriptor* descriptor);
// Fills gHeroServices' hero entries (whether a hero exists, drawing the
// heroes, vehicle, first person, the boomerangs' update); the boomerang
// kinds' entries are the boomerangs'.
void Zu_InstallServices();
