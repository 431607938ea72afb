// The demo level as the game runs it, headless on the build's demo disc:
// the platform, the file system, packages, collision, textures, materials
// and models started as at start-up, then the level loaded as the game's
// level loader does and played a frame at a time through the in-game
// state. The tests and the demo level's benchmark share it.
#pragma once

#include <string>
#include <vector>

#include <cmath>
#include <cstdio>

#include "engine/core/DiscFixture.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/Zu.h"
#include "game/hero/states/ZuStubStates.h"
#include "game/standins/StandIns.h"


// The level's hero (every hero of the creation table is a Zu), or null.
inline Zu* DemoZu() { return (Zu*)Hero_Find(gb.pHero); }
// The hero stands on a floor in a land state: its collision object's last
// move touched one and it no longer comes down (the landing frame slides
// on along a slope).
inline bool DemoZuOnFloor() {
    Zu* zu = DemoZu();
    const int s = zu ? zu->GetState() : -1;
    return (s == Zu::STATE_IDLE || s == Zu::STATE_MOVE) && zu->OnFloor() && zu->velocity.y > -1.0f;
}

class DemoLevelRun : public DiscFixture {
protected:
    // With bRealClock set before, on the host's clock (benchmarks).
    void Begin();
    void End();
    // One game frame of 1/30 s: the game's chunk steps, the load's last
    // step once nothing is queued, then the in-game update and the cloth
    // steps; with bDraw, a black frame with the in-game drawing and the
    // drawing finished.
    void Frame(bool bDraw = false);
    // Every chunk ready.
    static bool AllReady();
    // Frames until every chunk is ready; false after 300.
    bool RunUntilReady();
    // Queues the level's chunk of that name through the chunk manager (it
    // takes the least recently used level slot not kept) and runs frames
    // until it is ready, then makes it current; false when it is not ready
    // after 300 frames.
    bool StreamIn(const char* name);
    // Frames until the level's chunk of that name is ready; false after 300.
    bool RunUntilChunkReady(const char* name);
    // Once the named start chunk is ready, the other chunk queued beside it
    // and made current once it alone is ready (a level slot may stay free,
    // which StreamIn's every-chunk wait never sees ready); false, with a
    // failure added, when either does not come in.
    bool StreamInBeside(const char* start, const char* name);

    float seconds = 0.0f; // game time stepped so far
    const char* commandLine = ""; // the game's switches, set before Begin

private:
    // What the run sets of the frame's values, given back by End.
    f32 savedDelta = 0.0f;
    QERenderState savedRenderState = {};
    int savedSeed = 0;
    float savedGameTime = 0.0f, savedCameraButtonTime = 0.0f;
    EffectServices savedEffects = {};
};

// The running level with the hero's services as the game installs them at
// start-up and a pad of the test's own as the hero's input (nothing reads a
// real pad here).
class DemoHeroRun : public DemoLevelRun {
protected:
    void SetUp() override {
        saved = gHeroServices;
        savedInputs = gb.inputs;
        pad.Init(INPUT_PAD0);
        gb.inputs.pHeroInputs[0] = &pad;
        Zu_InstallServices();
        Begin();
    }
    void TearDown() override {
        End();
        gb.inputs = savedInputs;
        gHeroServices = saved;
    }
    // The hero sent to a place facing yaw (0: along -Z) as a teleport
    // message sends it, then frames run.
    void TeleportHero(const QEVector3& to, float yaw, int frames = 0);
    // A frame with the pad's stick magnitude as a device's update gives it
    // (the tests set the stick's X and Y only).
    void Frame(bool bDraw = false) {
        const float m = std::sqrt(pad.leftStickX * pad.leftStickX + pad.leftStickY * pad.leftStickY);
        pad.leftStickMagnitude = m < 1.0f ? m : 1.0f;
        DemoLevelRun::Frame(bDraw);
    }
    // One frame with the control going down, then one with it up.
    void Press(int control) {
        pad.prevControls[control] = 0.0f;
        pad.controls[control] = 1.0f;
        Frame();
        pad.prevControls[control] = 1.0f;
        pad.controls[control] = 0.0f;
        Frame();
        pad.prevControls[control] = 0.0f;
    }

    HeroServices saved = {};
    PXControlInputs savedInputs = {};
    PXInput pad;
};

// A hero run that starts on the named level instead of the default one
// (the start level is put back after the test).
class DemoHeroLevelRun : public DemoHeroRun {
protected:
    explicit DemoHeroLevelRun(const char* level) : levelName(level) {}
    void SetUp() override {
        savedLevelName = pStartLevelName;
        pStartLevelName = levelName;
        DemoHeroRun::SetUp();
    }
    void TearDown() override {
        DemoHeroRun::TearDown();
        pStartLevelName = savedLevelName;
    }

    const char* levelName;
    const char* savedLevelName = nullptr;
};

// What Game_Init does before the demo level starts: the level records
// (Level::InitModule), the chunk manager and the start chunk; and their end.
void DemoGame_StartRecords();
void DemoGame_StopRecords();
// What Game_Update runs before the game states (and so before the demo's
// update): the scene manager's state, then the chunk manager.
void DemoGame_ChunkSteps();
// What the level loader does for the start chunk: the level's start-up and
// resources, then the global chunk, the start chunks and (with more than
// one level slot) the environment chunk queued. False, with gQE left down,
// without a start level or descriptors.
bool DemoGame_StartLevel();
// One frame of the level: the chunk steps, the start chunk made current
// and the level's resources finalised once nothing is queued (the in-game
// state begins then), then the in-game update while it runs.
void DemoGame_LevelFrame();
// The in-game drawing (nothing before the in-game state begins).
void DemoGame_DrawLevel();
// The in-game state and the level ended, as leaving the level does.
void DemoGame_StopLevel();

// The dynamic props of that type in the named chunk, in the chunk's list
// order; none while the chunk is not in.
std::vector<QEProp*> DemoChunkProps(const char* chunkName, const char* typeName);
template <class T> std::vector<T*> DemoChunkPropsAs(const char* chunkName, const char* typeName) {
    std::vector<T*> out;
    for (QEProp* p : DemoChunkProps(chunkName, typeName)) {
        out.push_back(static_cast<T*>(p));
    }
    return out;
}

// A replay's trace: a frame's line of states is kept, after the frame's
// number, only when it differs from the last one kept.
struct DemoTrace {
    void Add(int frame, const std::string& line) {
        if (line != last) {
            char at[16];
            std::snprintf(at, sizeof at, "%4d ", frame);
            text += at + line;
            last = line;
        }
    }
    std::string text, last;
};

// The picture of the demo tests: the EFB cleared to black at the far depth,
// and the pixels of rows top .. bottom - 1 of the 512 x 448 picture that are
// not black.
void DemoPicture_Clear();
int DemoPicture_LitPixels(int top, int bottom);
