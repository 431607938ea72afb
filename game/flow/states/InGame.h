// The in-game state (game state 5 "InGame"): whether the level runs this
// frame, pause presses, slow motion, missions and cutscenes, the level's
// update, and its drawing once per split-screen camera with the overlays
// after; the sound listener per camera; the automatic level switch.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/math/QEVector.h"

class QEProp;
struct ChunkInfo;

void InGame_Init();
void InGame_Update();
void InGame_Draw();
void InGame_Deinit();

bool CanUpdateLevel();
void InGame_DrawLevel(int camera);
void InGame_DrawOverlays();
void InGame_DrawWarpEffect(unsigned int cameraBit);
void InGame_UseScreenWarp();
void InGame_UpdateCamera();

void UpdateListenerPos(int camera);
void ConfigureRaceKartListenerPos(int player);
void SetListenerToCamera();

// The timer of the in-game state (0 on entry); the automatic level switch
// runs it too.
extern float inGameTime;
extern Matrix sndCameraMat;
extern QEVector3 listenerPos;

// The automatic level switch: one step a call (nothing unless
// gb.autoLevelSwitchMode); the shop after after (null: the first) whose
// chunk is chunk.
void InGame_UpdateAutoLevelSwitch();
QEProp* InGame_GetNextShop(QEProp* after, ChunkInfo* chunk);
