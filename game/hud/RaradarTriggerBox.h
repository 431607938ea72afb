// A polygon trigger that fences an area for a driven vehicle: at load it
// raises invisible collision walls along its waypoints, all as high as the
// last waypoint stands above the first, and while the hero is inside on a
// vehicle it shows a prompt (text 38) once a stay, which the action command
// or leaving dismisses. Its events, once-only rules and gating are the
// trigger's. Walls name the prop as their owner; its descriptor's engine
// flag 0x2000 tells props that hit them apart from ordinary geometry.
// Main thread only.
#pragma once

#include "engine/collision/QECollision.h"
#include "game/hud/ControlCommandProp.h"
#include "game/props/mission/TriggerProp.h"

class Model;

class RaradarTriggerBoxDescriptor : public TriggerPropDescriptor {
public:
    enum : u32 { FLAG_VEHICLE_WALLS = 0x2000 };
    void Init() override;
};

class RaradarTriggerBox : public TriggerPolyProp {
public:
    enum { PROMPT_STRING = 38, COLLISION_FLAGS = 0x20002005 };
    static constexpr float kDrawDistanceSq = 900000000.0f; // 30000 units

    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Deinit() override;
    void Update() override;
    void Draw() override;
    void OnExit() override;
    void OnAction() override;

    int GetWallCount() const { return wallCount; }
    Model* GetWall(int i) const { return i >= 0 && i < wallCount ? ppWalls[i] : nullptr; }

    QECollisionInfo collisionInfo;
    Model** ppWalls;
    s32 wallCount;
    ControlTextObject prompt;
    bool bPromptShown;

private:
    void BuildWalls();
    bool TargetOnVehicle() const;
    void ClosePrompt();
};

QEPropDescriptor* RaradarTriggerBoxDescriptor_Create();
