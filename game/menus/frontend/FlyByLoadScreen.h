// The fly-by loading screen of area changes ("RescueWing.ui"): instead of a
// progress bar, an endless run of short shots in which the camera stands at
// one of the cloudscape's "R_C" reference points and a small plane flies
// past trailing two contrails, the sky and clouds scrolling. Five kinds of
// shot follow each other at random, never the same kind twice running nor
// the same camera point; when a shot ends after loading has finished the
// screen pops itself. Main thread only.
#pragma once

#include "engine/core/math/QEMatrix.h"
#include "engine/render/View.h"
#include "framework/PXSpline.h"
#include "framework/PXStateMachine.h"
#include "game/flow/states/LoadingScreen.h"
#include "game/menus/frontend/Contrail.h"

class Material;
class Model;

class FlyByLoadScreen : public PausedLoadingScreen {
public:
    UI_DECLARE_DESCRIPTOR();

    enum Shot { SHOT_NORMAL, SHOT_LOWANGLE, SHOT_LOCK, SHOT_SWEEP, SHOT_SLOWPASS, SHOT_COUNT };
    enum { PATH_NODES = 11 };
    // Sound events of the global sound table.
    enum { SOUND_ENGINE = 783, SOUND_PASS = 1064, SOUND_LOCK = 1067 };

    void Init() override;
    void Deinit() override;
    void Update() override;
    // The screen's own camera over the clouds; its UI children are not drawn.
    void Draw(const RenderContext& ctx) override;
    // Finds the cloudscape, the plane, their materials and points.
    void LoadResources() override;
    void OnEnter() override;
    void OnExit() override;

    // The shot states' rows.
    void NormalEnter();
    void LowAngleEnter();
    void LockEnter();
    void SweepEnter();
    void SlowPassEnter();
    void NormalExit();
    void NormalUpdate();

    // The camera point of the next shot: another one than the last while
    // there are two or more; -1 without any (the cloudscape's origin).
    int ChooseCloudPoint();
    // Where the camera looks now.
    QEVector3 CameraTarget() const { return lookTarget; }
    QEVector3 PlanePosition() const;

    View view;
    Matrix camMatrix;
    Model* background;
    Model* plane;
    Material* skyMaterial;
    Material* cloudMaterial;
    PXUniformSpline path;
    f32 pathTime;
    s32 glideLeft, glideRight;
    s32 hEngineSound;
    s32 numCloudPoints;
    s32* cloudPoints;
    s32 lastCloudPoint;
    f32 speed;
    f32 uvScroll;
    u8 bLockOn;
    Contrail contrails[2];
    PXStateMachine<FlyByLoadScreen> fsm;
    // Not the original's: whether "BaseScreen" was found (without it each
    // shot is a 2 s wait), the point the camera looks at, and the plane's
    // place when there is no plane model.
    u8 bHasBaseScreen;
    QEVector3 lookTarget;
    Matrix planeMatrix;

    static const PXStateMachine<FlyByLoadScreen>::State fsmStates[SHOT_COUNT];

private:
    void StartShot(Shot kind);
    void BuildPath(Shot kind, const QEVector3& start, const QEVector3& end);
    void PlacePlane();
    void LookAt(const QEVector3& target);
    void StateTransition();
    void FreeCloudPoints();
};

// Registers the screen type for the loader's "RescueWing.ui" (at start-up,
// before the loader builds its screen systems).
void FlyByLoadScreen_Register();
