// A cutscene prop until the game's cutscene system lands: on "CutsceneBegin"
// (297) it plays the track "cs<level>_<cutscene1, two digits><language>.tq2"
// with the game camera in its cutscene state, draws the track's own actors
// and hands the camera back at the track's end, sliding the letter box in
// and out; while it plays, the idle cutscene system's subtitle pass shows
// the track's subtitle lines in the game font. Nothing else of a cutscene
// shows: the hero keeps its controls and walks on. Key: "cutscene1" (int,
// the cutscene number).
#pragma once

#include "engine/core/QEProp.h"
#include "engine/render/BoundingVolume.h"
#include "game/cutscene/PXTempraPlayer3.h"

class StandInCutsceneProp : public QEProp {
public:
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void LoadDone() override;
    void Update() override;
    void Draw() override;
    void Message(QEMessage* message) override;
    void Deinit() override;
    // The playing prop's subtitle lines at the foot of the screen (640 x
    // 512), in slot order; nothing while no prop plays.
    static void DrawSubtitles();

    alignas(16) Matrix placement;
    BoundingVolume everywhere;
    PXTempraPlayer3 player;
    s32 cutscene = 0;
    bool bRunning = false;
    bool bCameraHeld = false;

private:
    void Finish();
};

QEProp* StandInCutsceneProp_Create(QEPropDescriptor* descriptor);
