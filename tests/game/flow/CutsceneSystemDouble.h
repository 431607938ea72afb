// A main cutscene system that does nothing but say whether it plays and in
// which mode; tests set both.
#pragma once

#include "game/flow/services/GameServices.h"

class CutsceneSystemDouble : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    bool IsPlaying() override { return bPlaying; }
    bool IsRunning() override { return bPlaying; }
    int GetState() override { return bPlaying ? 5 : 0; }
    int GetMode() override { return mode; }

    bool bPlaying = false;
    int mode = 0;
};
