// A game camera for flow tests: counts what flow asks of it, remembers the
// messages it was sent, and answers with fields the test sets.
#pragma once

#include <vector>

#include "engine/core/scene/QEProp.h"
#include "game/flow/services/GameCamera.h"

class CameraDouble : public GameCameraBase {
public:
    CameraDouble() { cameraMatrix.SetIdentity(); }

    void UpdateCamera() override { updates++; }
    void Use() override { uses++; }
    float GetFieldOfView() override { return fieldOfView; }
    void DrawCamera() override { draws++; }
    bool IsUnderwater() override { return bUnderwater; }
    bool IsDebugCameraActive() override { return bDebugCamera; }
    void Message(QEMessage* message) override { messages.push_back(message->id); }

    int updates = 0;
    int uses = 0;
    int draws = 0;
    float fieldOfView = 1.0f;
    bool bUnderwater = false;
    bool bDebugCamera = false;
    std::vector<int> messages;
};
