// Placeholder bodies of the automatic level switch until it is built.
#include "game/flow/InGame.h"

void InGame_UpdateAutoLevelSwitch() {}
QEProp* InGame_GetNextShop(QEProp*, ChunkInfo*) { return nullptr; }
