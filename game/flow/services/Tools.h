// The gameplay toolbox: small functions and value types that game code of
// every subsystem shares: shaping curves for arcs and pops, a game-clock
// timer, angle and vector helpers, model-node lookups, the save-file date,
// and queries about the running game (minigame, split screen). None keeps
// state except Tools_Timer and RefSphereManager. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

class Model;
class QEPropDescriptor;
class View;
struct TimerInfo;

// ------------------------------------------------------------ curves

// 1 - 4 (t - 0.5)^2: 0 at t = 0 and 1, 1 at t = 0.5, negative outside 0..1
// (the height factor of arcs, bounces and pops). Two names for the same
// curve, each with its own callers.
float Tools_GetCurve(float t);
float Tools_GetPointOnCurve(float t);
// 0.6 (1 - cos 3.9826 t): 0 at t = 0, a peak of 1.2 near t = 0.789 and about
// 1.0 at t = 1 (the overshooting grow-back of respawning props).
float Tools_GetRespawnScale(float t);

// ------------------------------------------------------------ chances

// One draw QERand_Int(0, 100) <= percent: a chance of percent + 1 in 100
// (0 still succeeds once in 100, 100 always).
bool Tools_RollPercent(int percent);
// The dynamic-difficulty roll: with f = min(1, 1.5 - the game data's
// current difficulty value), true (go on alert rather than attack) when a
// draw QERand_Int(0, 1000) lies below 1000 f.
bool Tools_RollDifficultyAlert();

// ------------------------------------------------------------ timer

// The game-clock time (GameGlobals::gameTime, seconds) at which a timed
// thing ends; the owner sets it to the clock plus the duration.
struct Tools_Timer {
    float endTime;

    void Init() { endTime = 0.0f; }
    // The fraction of duration that has passed by now, clamped to 0..1: 1
    // for an end already passed and for a timer never started.
    float GetNormalised(float now, float duration) const;
};

// ------------------------------------------------------------ angles and vectors

// angle held within range of centre (by the smallest signed turn); an angle
// inside the range comes back unchanged, not normalised.
float Tools_GetClampedAngle(float angle, float centre, float range);
// (v.x, 0, v.z) normalised (zero for a vertical v).
QEVector3 Tools_GetXZVectorN(const QEVector3& v);
// The downhill direction in the plane of a floor normal; the zero vector
// for a flat or vertical normal.
QEVector3 Tools_GetGradient(const QEVector3& normal);
// Gives the 3x3 part the uniform scale "scale" (measured by the first row);
// a degenerate matrix (first row shorter than 0.00001) is left unchanged.
void Tools_SetMatrixScale(Matrix* m, float scale);

// ------------------------------------------------------------ model nodes

enum { TOOLS_NO_NODE = 0xFFFF };

// The first node of the model's animation whose name, after everything up
// to and including its second underscore, equals name ignoring case
// ("z_abc_head" matches "head"); TOOLS_NO_NODE when none or without an
// animation. A node name with fewer than two underscores compares as "".
int Tools_GetMatchingNodeIndex(Model* model, const char* name);
// For each name of the null-terminated array, at most max: list[1], list[2],
// ... get the matching node indices; list[0] = their number and the entry
// after the last = TOOLS_NO_NODE. list needs room for max + 2 entries.
void Tools_BuildNodeList(Model* model, const char** names, unsigned short* list, int max);
// Hides every mesh sub-object whose name begins with "f_" (any case).
void Tools_RemoveFrags(Model* model);

// A model's reference spheres: the reference points named "r_sphereNN..."
// with their sphere numbers and radii.
class RefSphereManager {
public:
    struct Entry {
        int refPoint; // the reference point's index in the model
        int sphere;   // the number read from the name's tenth character on
        float radius; // the reference point's radius
    };

    // Entries for every reference point whose name begins with "r_sphere"
    // (any case), in model order. No such point takes no memory. Memory comes
    // from the current heap (or the general allocator).
    void Init(Model* model, float scale);
    // Frees the entries; count 0, scale 0.
    void Deinit();

    int count = 0;
    float scale = 0.0f;
    Entry* entries = nullptr;
};

// ------------------------------------------------------------ time and date

// "%d %s %02d" of day, month name and year - 2000 ("5 Mar 04"), in the
// rotating print buffer (Str_Printf): copy what you keep. A month outside
// 0..12 prints as "_".
const char* Tools_GetDateString(TimerInfo* time);
// month * 2592000 + day * 86400 + hours * 3600 + minutes * 60 + seconds of
// the console clock: 30-day months, year and milliseconds ignored (the
// random seed at start-up).
int Tools_GetTimeInSeconds();
// The system's and the HUD's wide-screen modes, then the aspect ratio
// (0.75, 1) when on, (1, 1) when off, of the given view, the default view
// and the pause, HUD and message-box views that exist.
void Tools_EnableWideScreen(View* view, bool bOn);

// ------------------------------------------------------------ game state

// Asks the minigame prop which minigame it runs; the constructor sets the
// type to 1 and the receiver overwrites it with its own.
struct DetermineMiniGameMsg : QEMessage {
    enum { ID = 172 };
    DetermineMiniGameMsg() {
        id = ID;
        word = 0;
        type = 1;
    }
    s32 word;
    s32 type;
};

// False without a minigame prop (GameGlobals::pMinigame); else whether the
// prop answers DetermineMiniGameMsg with this type.
bool Tools_IsMinigameActive(int type);
// The split screen is active with more than one camera.
bool Tools_IsMultiplayerActive();
// Resumes every paused sound.
void Tools_UnPauseAll();
// The virtual Reset of every instance of the descriptor, in list order;
// nothing for a null descriptor.
void Tools_ResetEachInstance(QEPropDescriptor* descriptor);
