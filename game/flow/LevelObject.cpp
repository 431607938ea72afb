// Placeholder bodies of the running level until its object is built.
#include "game/flow/Level.h"

// Radians: pi / 3, which is 60 degrees.
float Level::fov = 1.0471976f;
float Level::clipNear = 50.0f;
float Level::clipFar = 2000000.0f;

void Level::Init() {}
void Level::LoadGlobalResources() {}
void Level::CreateNormalResources() {}
void Level::FinaliseResources() {}
void Level::Deinit() {}
void Level::FreeGlobalResources() {}
void Level::FreeTempMemory() {}
void Level::Update() {}
void Level::SwitchTo(ChunkInfo*, int) {}
void Level::SwitchTo(LevelInfo*, int) {}
// SwitchTo drops its request here, so none can be pending.
bool Level::IsSwitchPending() { return false; }
void Level::SetProjectionToDefaults() {}
void Level::DOFSetPlanes(float, float, float, float) {}
// Writes nothing through its four pointers, so a caller that reads the values back must have set
// them beforehand.
void Level::DOFGetPlanes(float*, float*, float*, float*) {}
void Level::DOFApplyEffect() {}
void Level::LockCaptureMaterial() {}
void Level::ReleaseCaptureMaterial() {}
