// A cutscene prop until the game's cutscene system lands: on "CutsceneBegin"
// (297) it plays the track "cs<level>_<cutscene1, two digits><language>.tq2"
// with the game camera in its cutscene state, draws the track's own actors
// and hands the camera back at the track's end, sliding the letter box in
// and out; while it plays, the idle cutscene system's subtitle pass shows
// the track's subtitle lines in the game font. Nothing else of a cutscene
// shows: the hero keeps its controls and walks on. Key: "cutscene1" (int,
// the cutscene number).
//
// With "seconds" (float, above 0) it plays no track: it only "plays" for
// that long, broadcasting the cutscene start (118) and then the stop (119,
// skipped when bSkipNext was set), and the idle cutscene system reports
// it as playing and as the current cutscene meanwhile.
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
    f32 seconds = 0.0f;
    f32 endTime = 0.0f;
    bool bTimed = false;    // a timed play is running
    bool bSkipNext = false; // the next timed play ends as skipped (tests)

    // A timed play runs (the idle system plays while it does), and the prop
    // whose play runs or ended last.
    static bool TimedPlaying();
    static bool IsCurrent(const QEProp* prop);

private:
    void Finish();
    void StartTimed();
    void EndTimed();
};

QEProp* StandInCutsceneProp_Create(QEPropDescriptor* descriptor);
