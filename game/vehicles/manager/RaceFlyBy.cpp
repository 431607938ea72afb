// The camera's flight over the track while the racers load: along a
// look-at path (type 13, else the route itself) at 2000 units a second,
// the camera on a camera path (type 2) looking at the moving point, or
// without one riding it. Once the racers and the line-of-sight table are
// ready the racers go to the grid and a button press may skip the rest.
#include <cmath>


#include "engine/core/System_GC.h"
#include "engine/core/QEHeap.h"
#include "framework/PXMath.h"
#include "framework/PXPath.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/input/Controls.h"
#include "framework/input/PXControlsGame.h"
#include "framework/input/PXInput.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/services/GameGlobals.h"
#include "game/hud/race/RaceHud.h"
#include "game/vehicles/race/RaceProp.h"

namespace {

enum {
    CAMERA_CUTSCENE_ENTER = 1026,
    CAMERA_CUTSCENE_LEAVE = 1027,
    CAMERA_ADJUST_END = 1076,
    CAMERA_SNAP = 1137,
    CAMERA_FOLLOW = 1186,
    SKIP_COMMAND = 5,
};
constexpr float kFirstLift = 300.0f;
constexpr float kRouteLift = 120.0f;
constexpr float kEndMargin = 1150.0f;
constexpr float kCameraLead = 1000.0f;

void ToCamera(QEMessage* m) {
    if (GameCameraBase* c = gb.GetCamera()) {
        ((QEProp*)c)->Message(m);
    }
}

void ToCamera(int id) {
    QESimpleMessage m;
    m.id = id;
    m.data = 0;
    ToCamera(&m);
}

// A closed loop over a path's points (its first point again at the end).
void LoopOver(PXUniformSpline* s, const PXPathSegment* p) {
    const int n = p->GetNumPoints();
    s->Init(n + 1, false);
    for (int i = 0; i < n; i++) {
        s->AddNode(p->GetPoint(i)->GetPos());
    }
    if (n > 0) {
        s->AddNode(p->GetPoint(0)->GetPos());
    }
}

float Wrap01(float t) {
    t -= floorf(t);
    return t >= 1.0f ? 0.0f : t;
}

void SendFollowMatrix(const Matrix& m) {
    HeroDataMessage h;
    h.Init(m);
    h.data = 0;
    ToCamera(&h);
}

} // namespace

void RaceProp::InitFlyBy() {
    ScreenMask* mask = gb.pScreenMask;
    const int ms = mask ? (mask->GetState() & ScreenMask::STATE_MASK) : ScreenMask::NONE;
    if (ms == ScreenMask::CLOSING || ms == ScreenMask::HELD) {
        mask->SetState(ScreenMask::OPENING, true);
    }
    QEHeap::ActivateTempMemOverride();
    lookSpline.Deinit();
    cameraSpline.Deinit();
    PXPathSegment* camera = PXPathManager::GetPathList(PATH_FLYBY_CAMERA);
    if (camera && camera->GetNumPoints() > 0) {
        cameraMatrix.SetIdentity();
        bFollowRoute = false;
        ToCamera(CAMERA_CUTSCENE_ENTER);
        LoopOver(&cameraSpline, camera);
        const float len = cameraSpline.totalLength;
        // A path shorter than the lead would start before its beginning.
        cameraTime = len > 0.0f ? Wrap01(1.0f - 2.0f * kCameraLead / len) : 0.0f;
        cameraMatrix.SetTranslation(cameraSpline.GetPosition(cameraTime));
    } else {
        bFollowRoute = true;
        if (startWaypoint) {
            PXMath_BuildMatrixFromFwd(&matrix, startWaypoint->position - startWaypoint->previous->position, nullptr);
            matrix.SetTranslation(startWaypoint->position + QEVector(0.0f, 200.0f, 0.0f));
        }
        SendFollowMatrix(matrix);
        ToCamera(CAMERA_FOLLOW);
        ToCamera(CAMERA_SNAP);
        ToCamera(CAMERA_ADJUST_END);
    }
    PXPathSegment* look = PXPathManager::GetPathList(PATH_FLYBY_LOOK);
    if (look && look->GetNumPoints() > 0) {
        LoopOver(&lookSpline, look);
    } else if (startWaypoint && mainWaypointCount > 0) {
        lookSpline.Init(mainWaypointCount + 1, false);
        const TAWayPointData* w = startWaypoint;
        for (int i = 0; i < mainWaypointCount; i++, w = w->next) {
            const float lift = bFollowRoute ? kRouteLift + (i == 0 ? kFirstLift : 0.0f) : 0.0f;
            lookSpline.AddNode(w->position + QEVector(0.0f, lift, 0.0f));
        }
        lookSpline.AddNode(startWaypoint->position);
    }
    bFlyBySplines = true;
    lookTime = 0.0f;
    QEHeap::DeactivateTempMemOverride();
    bFlyByDone = false;
    bTeleported = false;
}

void RaceProp::UpdateFlyBy() {
    if (bFlyByDone) {
        return;
    }
    const float dt = gUpdateTimeDelta;
    const float len = lookSpline.totalLength;
    bool bReachedEnd = false;
    if (len > 0.0f) {
        lookTime += kFlyBySpeed * dt / len;
        const float end = 1.0f - kEndMargin / len;
        if (lookTime > end) {
            lookTime = end;
            bReachedEnd = true;
        }
        matrix.SetTranslation(lookSpline.GetPosition(lookTime));
    } else {
        // Nothing to fly along: the fly-by is over as soon as it may be.
        bReachedEnd = true;
    }
    if (bFollowRoute) {
        SendFollowMatrix(matrix);
    } else if (cameraSpline.numNodes > 0 && len > 0.0f) {
        // The camera's path loops: a step of more than one lap (a path of a
        // few units) wraps whole.
        cameraTime = Wrap01(cameraTime + kFlyBySpeed * dt / len);
        const QEVector3 c = cameraSpline.GetPosition(cameraTime);
        PXMath_BuildMatrixFromFwd(&cameraMatrix, c - *matrix.Translation3(), nullptr);
        cameraMatrix.SetTranslation(c);
        PXT_Message_SetCamera m;
        m.Init(&cameraMatrix, 0.0f, 0.0f, 0.0f);
        ToCamera(&m);
    }
    if (!raceData.bRacersLoaded || !raceData.bLOSDone) {
        return;
    }
    if (!bTeleported) {
        TeleportRacers();
        for (int k = 0; k < 2 && k < racerCount; k++) {
            ShowPlace(k, racers[k].place, false);
        }
        bTeleported = true;
    }
    if (hud) {
        hud->ShowButtonPress(true);
    }
    PXControlInputs* inputs = Controls_GetInputs();
    PXInput* pad = inputs ? inputs->pCartInputs[0] : nullptr;
    if ((pad && pad->WasPressed(SKIP_COMMAND)) || bReachedEnd) {
        EndFlyBy();
    }
}

void RaceProp::EndFlyBy() {
    bFlyByDone = true;
    if (gb.pMusicBox) {
        gb.pMusicBox->StopMusic(flyByMusic, nullptr);
    }
    if (hud) {
        hud->ShowButtonPress(false);
    }
    lookSpline.Deinit();
    if (!bFollowRoute) {
        ToCamera(CAMERA_CUTSCENE_LEAVE);
        cameraSpline.Deinit();
    }
    bFlyBySplines = false;
}
