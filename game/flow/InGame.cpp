// Placeholder bodies of the in-game state until it is built.
#include "game/flow/InGame.h"

float inGameTime = 0.0f;
Matrix sndCameraMat;
QEVector3 listenerPos = {};

void InGame_Init() {}
void InGame_Update() {}
void InGame_Draw() {}
void InGame_Deinit() {}
bool CanUpdateLevel() { return true; }
void InGame_DrawLevel(int) {}
void InGame_DrawOverlays() {}
void InGame_DrawWarpEffect(unsigned int) {}
void InGame_UseScreenWarp() {}
void InGame_UpdateCamera() {}
void UpdateListenerPos(int) {}
void ConfigureRaceKartListenerPos(int) {}
void SetListenerToCamera() {}
