/*
 * Plays a chain of random fly-by shots until the loader is done, then pops the screen.
 * LoadResources must run first: it borrows the models, creates the materials and lists the camera
 * points. From then on a state machine drives the shots: an enter function has StartShot fix the
 * camera and build the path, NormalUpdate moves pathTime from 0 to 1 and places the plane, and
 * StateTransition picks the next shot or ends the screen. The update works without a plane model,
 * since planeMatrix stands in for it. Draw uses the screen's own view and then puts the previous
 * one back.
 */
#include "game/menus/frontend/FlyByLoadScreen.h"

#include <cmath>
#include <cstring>

#include "engine/core/QEHeap.h"
#include "engine/core/math/QERand.h"
#include "engine/core/sound/SoundVoice.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/model/Model.h"
#include "framework/PXMath.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIElements.h"
#include "game/flow/services/GameServices.h"
#include "game/flow/services/Tools.h"
#include "game/flow/states/LoadLevel.h"

UI_DEFINE_DESCRIPTOR(FlyByLoadScreen, "FlyByLoadScreen", &PausedLoadingScreen::descriptor);

// The rows differ only in their enter function, so what sets a kind apart is settled once, in
// StartShot, and carried by speed, uvScroll, bLockOn and the path. OnEnter and StateTransition
// draw a row number below SHOT_COUNT, so a new Shot value without a row here would let them pick
// an empty row.
const PXStateMachine<FlyByLoadScreen>::State FlyByLoadScreen::fsmStates[SHOT_COUNT] = {
    {&FlyByLoadScreen::NormalEnter, &FlyByLoadScreen::NormalExit, &FlyByLoadScreen::NormalUpdate},
    {&FlyByLoadScreen::LowAngleEnter, &FlyByLoadScreen::NormalExit, &FlyByLoadScreen::NormalUpdate},
    {&FlyByLoadScreen::LockEnter, &FlyByLoadScreen::NormalExit, &FlyByLoadScreen::NormalUpdate},
    {&FlyByLoadScreen::SweepEnter, &FlyByLoadScreen::NormalExit, &FlyByLoadScreen::NormalUpdate},
    {&FlyByLoadScreen::SlowPassEnter, &FlyByLoadScreen::NormalExit, &FlyByLoadScreen::NormalUpdate},
};

namespace {

const f32 kDefaultSpeed = 5000.0f;
// Multiplies the curve value that BuildPath takes off the height of a sweep's nodes.
const f32 kSweepDip = 1800.0f;
// Without "BaseScreen" a shot is a wait of this long.
const f32 kNoSceneShotSeconds = 2.0f;
// The value of LoadLevel_GetState() on which StateTransition pops the screen instead of starting
// another shot.
const int kLoaderDone = 5;

// Sum gives w = 1, a point, and Scale gives w = 0, a direction, whatever w the inputs carry;
// nested sums such as T + Z + Y therefore stay points.
QEVector3 Sum(const QEVector3& a, const QEVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 1.0f}; }
QEVector3 Scale(const QEVector3& a, f32 s) { return {a.x * s, a.y * s, a.z * s, 0.0f}; }
// Y ∘ (r Y): the up axis's components squared, times r.
QEVector3 UpOffset(const QEVector3& Y, f32 r) { return {Y.x * Y.x * r, Y.y * Y.y * r, Y.z * Y.z * r, 0.0f}; }

UIModel* FindModel(UIContainer* screen, const char* name) { return ui_cast<UIModel*>(screen->FindChild(name)); }

// The game's cutscene system plays a cutscene (its states from 5 on).
bool CutscenePlaying() {
    // Without the cutscene service this answers false, so OnExit takes the bars away.
    CutsceneSystemBase* cs = gCutsceneServices.GetMainSystem ? gCutsceneServices.GetMainSystem() : nullptr;
    return cs && cs->IsRunning() && cs->GetState() >= 5;
}

// The service pointer may be null; the shots then run without bars.
void LetterBox(bool bIn) {
    if (gEffectServices.LetterBoxActivate) {
        gEffectServices.LetterBoxActivate(bIn, true);
    }
}

} // namespace

void FlyByLoadScreen_Register() { UIObjectDescriptor::Register(&FlyByLoadScreen::descriptor); }

void FlyByLoadScreen::Init() {
    PausedLoadingScreen::Init();
    path.Init(PATH_NODES, false);
    view.Init();
    view.SetProjection(1.5707964f, 100.0f, 20000000.0f);
    fsm.Init(fsmStates, this, nullptr);
    // This screen ends itself at a shot's end: no prompt, no press.
    bWaitForLoad = 0;
    bLockOn = 0;
    camMatrix.SetIdentity();
    planeMatrix.SetIdentity();
    background = plane = nullptr;
    skyMaterial = cloudMaterial = nullptr;
    pathTime = 0.0f;
    // -1 stands for "no such point"; Update then starts that contrail at the plane's own position.
    glideLeft = glideRight = -1;
    hEngineSound = -1;
    numCloudPoints = 0;
    cloudPoints = nullptr;
    lastCloudPoint = -1;
    speed = kDefaultSpeed;
    uvScroll = 0.0f;
    bHasBaseScreen = 0;
    lookTarget = {0.0f, 0.0f, 1.0f, 1.0f};
    for (Contrail& c : contrails) {
        c.Setup("FX_330", 60, 30.0f);
    }
}

// The count is cleared together with the pointer, because ChooseCloudPoint decides by the count
// alone whether there is a point to index.
void FlyByLoadScreen::FreeCloudPoints() {
    ::operator delete((void*)cloudPoints);
    cloudPoints = nullptr;
    numCloudPoints = 0;
}

// The two materials were created by LoadResources and are destroyed here. The models are borrowed
// from UIModel elements, so their pointers are merely cleared, before the base class takes down
// its own part.
void FlyByLoadScreen::Deinit() {
    if (skyMaterial) {
        skyMaterial->Destroy();
        skyMaterial = nullptr;
    }
    if (cloudMaterial) {
        cloudMaterial->Destroy();
        cloudMaterial = nullptr;
    }
    for (Contrail& c : contrails) {
        c.Deinit();
    }
    fsm.Deinit();
    path.Deinit();
    FreeCloudPoints();
    background = plane = nullptr;
    PausedLoadingScreen::Deinit();
}

void FlyByLoadScreen::LoadResources() {
    PausedLoadingScreen::LoadResources();
    background = plane = nullptr;
    // A repeated load would otherwise lose the materials of the one before; FreeCloudPoints below
    // does the same for the point list.
    if (skyMaterial) {
        skyMaterial->Destroy();
    }
    if (cloudMaterial) {
        cloudMaterial->Destroy();
    }
    skyMaterial = cloudMaterial = nullptr;
    pathTime = 0.0f;
    bLockOn = 0;
    speed = kDefaultSpeed;
    uvScroll = 0.0f;
    lastCloudPoint = -1;
    // AddNode appends, so the path is emptied by hand first. The nodes then added form a straight
    // line from x = -5.5 to x = 4.5, which holds until StartShot builds a real path.
    path.numNodes = 0;
    path.totalLength = 0.0f;
    for (int k = 0; k < PATH_NODES; k++) {
        path.AddNode({-5.5f + (f32)k, 0.0f, 0.0f, 1.0f});
    }
    FreeCloudPoints();
    UIObject* root = GetRoot();
    // Without a root container or a "BaseScreen" the models, materials and points stay unset, and
    // NormalUpdate falls back to timed waits.
    UIContainer* base = root && root->IsContainer() ? ui_cast<UIContainer*>(((UIContainer*)root)->FindChild("BaseScreen")) : nullptr;
    bHasBaseScreen = base != nullptr;
    if (base) {
        UIModel* bg = FindModel(base, "Background");
        background = bg ? bg->GetModel() : nullptr;
        if (background) {
            background->SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
            background->SetFlag(MODEL_FLAG_NEAR, true);
            // The points are counted first so the array can be allocated at its exact size, then
            // collected in a second pass. Only the first three characters are compared: names
            // "R_C01", "R_GlideLeft01", "R_C02" give cloudPoints {0, 2}. If the allocation fails
            // the second pass is skipped and numCloudPoints stays 0, which leaves the camera at
            // the origin.
            int count = 0;
            for (int i = 0; i < background->GetNmbrOfRefPoints(true); i++) {
                const char* name = background->GetRefPointName(i);
                count += name && strncmp(name, "R_C", 3) == 0 ? 1 : 0;
            }
            cloudPoints = QEHeap_NewZeroedArray<s32>(count);
            for (int i = 0; cloudPoints && i < background->GetNmbrOfRefPoints(true); i++) {
                const char* name = background->GetRefPointName(i);
                if (name && strncmp(name, "R_C", 3) == 0 && numCloudPoints < count) {
                    cloudPoints[numCloudPoints++] = i;
                }
            }
        }
        skyMaterial = Material::Create("P_SkyDome");
        cloudMaterial = Material::Create("P_CloudTiles");
        UIModel* pl = FindModel(base, "Plane");
        plane = pl ? pl->GetModel() : nullptr;
        glideLeft = plane ? plane->GetRefPointIndex("R_GlideLeft01") : -1;
        glideRight = plane ? plane->GetRefPointIndex("R_GlideRight01") : -1;
    }
    for (Contrail& c : contrails) {
        c.Reset();
    }
}

void FlyByLoadScreen::OnEnter() {
    PausedLoadingScreen::OnEnter();
    // The upper bound is exclusive, so this draws 0 to 4. Entering the state builds the first path
    // at once, from what LoadResources found.
    fsm.SetState(this, QERand_Int(0, SHOT_COUNT), true);
    LetterBox(true);
    // A negative handle makes the next NormalUpdate start the engine loop.
    hEngineSound = -1;
}

void FlyByLoadScreen::OnExit() {
    UIScreen::OnExit();
    // A cutscene starting in the new area keeps its bars.
    if (!CutscenePlaying()) {
        LetterBox(false);
    }
    if (hEngineSound > 0) {
        PXSound_Stop(&hEngineSound);
    }
    hEngineSound = -1;
}

// Returns an index into cloudPoints, not a reference point number. With three points and 1 used
// last, it draws until 0 or 2 comes up; with two points the shots alternate. The loop needs at
// least two points to end, hence the test around it.
int FlyByLoadScreen::ChooseCloudPoint() {
    // One point serves every shot; none leaves the camera at the origin.
    if (numCloudPoints <= 0) {
        lastCloudPoint = -1;
        return -1;
    }
    int index = 0;
    if (numCloudPoints >= 2) {
        do {
            index = QERand_Int(0, numCloudPoints);
        } while (index == lastCloudPoint);
    }
    lastCloudPoint = index;
    return index;
}

// Reads the model's matrix when there is a model, else the copy PlacePlane keeps. The cast is
// needed because GetLocalToWorld is not const.
QEVector3 FlyByLoadScreen::PlanePosition() const {
    const Matrix& m = plane ? *const_cast<Model*>(plane)->GetLocalToWorld() : planeMatrix;
    return *m.Translation3();
}

// Takes the camera's place from camMatrix, so that must be set for the shot before this is called.
void FlyByLoadScreen::LookAt(const QEVector3& target) {
    lookTarget = target;
    view.SetCameraLookAt(*camMatrix.Translation3(), target);
}

// Puts the plane at pathTime along the path, its nose turned along the velocity and without roll.
// An empty path gives the identity matrix.
void FlyByLoadScreen::PlacePlane() {
    Matrix m;
    m.SetIdentity();
    if (path.numNodes > 0) {
        const QEVector3 v = path.GetVelocity(pathTime);
        m.SetRotationPYR({PXMath_GetPitch(v), PXMath_GetYaw(v), 0.0f, 0.0f});
        QEVector3 p = path.GetPosition(pathTime);
        p.w = 1.0f;
        m.SetTranslation(p);
    }
    planeMatrix = m;
    if (plane) {
        *plane->GetLocalToWorld() = m;
        // The matrix was written through its pointer, so the model has to be told of the change.
        plane->SetLocalToWorldDirty();
    }
}

void FlyByLoadScreen::BuildPath(Shot kind, const QEVector3& start, const QEVector3& end) {
    path.numNodes = 0;
    path.totalLength = 0.0f;
    for (int k = 0; k < PATH_NODES; k++) {
        // Dividing by 10 makes the 11 nodes reach both ends: node 0 is start, node 10 is end. From
        // x = -1000 to x = 3000, node 5 lies at 1000.
        const f32 t = (f32)k / 10.0f;
        QEVector3 node = {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t,
                          start.z + (end.z - start.z) * t, 1.0f};
        if (kind == SHOT_SWEEP) {
            node.y -= kSweepDip * Tools_GetPointOnCurve((f32)k / 11.0f);
        }
        path.AddNode(node);
    }
}

// Every shot: a camera point, a side, a path past the camera built from the
// kind's ranges, the plane at its start, the kind's speed and sound.
void FlyByLoadScreen::StartShot(Shot kind) {
    const int point = ChooseCloudPoint();
    // Identity first, so that without a usable point the shot is still set up, from the origin and
    // along the world's axes.
    camMatrix.SetIdentity();
    if (background && point >= 0) {
        background->GetRefPointMatrix(cloudPoints[point], &camMatrix);
    }
    const QEVector3 T = *camMatrix.Translation3();
    const QEVector3 X = *camMatrix.XAxis3();
    const QEVector3 Y = *camMatrix.YAxis3();
    const QEVector3 Z = *camMatrix.ZAxis3();
    // The side of the shot. The plane starts at -s * h0 along the camera's X axis and ends at +s *
    // h1, so it crosses the view one way for 1 and the other way for -1.
    const f32 s = QERand_Int(0, 2) == 0 ? 1.0f : -1.0f;
    // The plane's length, used to widen the path so that a longer model starts and ends further to
    // the side; 0 without a model.
    const f32 L = plane ? plane->pTemplate->pData->box.size.z : 0.0f;
    const QEVector3 worldUp = {0.0f, 1.0f, 0.0f, 0.0f};
    f32 d0 = 0.0f, d1 = 0.0f, h0 = 0.0f, h1 = 0.0f;
    QEVector3 up0 = {}, up1 = {};
    switch (kind) {
    // The height offsets are equal and opposite, so the plane climbs or dives evenly through the
    // shot. With d0 = 1000, r = 300 and s = -1 it starts 300 below and ends 300 above.
    case SHOT_NORMAL: {
        d0 = QERand_Float(450.0f, 8500.0f);
        d1 = QERand_Float(450.0f, 8500.0f);
        h0 = d0 + 1.5f * L;
        h1 = d1 + 1.5f * L;
        const f32 r = QERand_Float(-0.5f * d0, 0.5f * d0);
        up0 = Scale(worldUp, s * r);
        up1 = Scale(worldUp, -s * r);
        break;
    }
    // Both offsets are zero or more along each axis, since UpOffset squares the components: Y =
    // (0.6, 0.8, 0) and r = 100 give (36, 64, 0). Half the default speed makes the pass slower,
    // and the scroll's sign follows the side.
    case SHOT_LOWANGLE:
        d0 = QERand_Float(450.0f, 3400.0f);
        d1 = QERand_Float(450.0f, 3400.0f);
        h0 = d0 + 1.75f * L;
        h1 = d1 + 1.75f * L;
        up0 = UpOffset(Y, QERand_Float(0.0f, 0.25f * d0));
        up1 = UpOffset(Y, QERand_Float(0.0f, 0.25f * d1));
        speed = 2500.0f;
        uvScroll = -0.03f * s;
        break;
    // Starts far ahead and ends close to the camera, so the plane comes nearer; bLockOn has
    // NormalUpdate turn the camera after it.
    case SHOT_LOCK:
        d0 = QERand_Float(5100.0f, 8500.0f);
        d1 = QERand_Float(450.0f, 900.0f);
        h0 = d0 * QERand_Float(0.5f, 1.0f);
        h1 = d1 * QERand_Float(1.0f, 1.1f);
        up0 = UpOffset(Y, QERand_Float(-0.5f * d0, 0.5f * d0));
        up1 = UpOffset(Y, QERand_Float(-0.5f * d1, 0.5f * d1));
        bLockOn = 1;
        break;
    // The reverse of the lock: starts near and to one side and ends far off, straight ahead, since
    // h1 and up1 stay zero. BuildPath adds the dip.
    case SHOT_SWEEP:
        d0 = QERand_Float(450.0f, 900.0f);
        d1 = QERand_Float(6800.0f, 8500.0f);
        h0 = d0 * QERand_Float(0.5f, 1.0f);
        h1 = 0.0f;
        up0 = UpOffset(Y, QERand_Float(0.35f * d0, 0.55f * d0));
        break;
    // Depth and sideways distance are the same at both ends, so the plane crosses the view almost
    // parallel to the camera's X axis.
    case SHOT_SLOWPASS: {
        d0 = d1 = QERand_Float(540.0f, 2550.0f);
        h0 = h1 = d0 + 1.5f * L;
        up0 = UpOffset(Y, QERand_Float(-0.05f * d0, 0.05f * d0));
        up1 = UpOffset(Y, QERand_Float(-0.05f * d0, 0.05f * d0));
        speed = 2500.0f;
        uvScroll = -0.02f * s;
        break;
    }
    default:
        break;
    }
    // The plane is about to jump to a new start; the old trails must not be continued from there.
    for (Contrail& c : contrails) {
        c.Reset();
    }
    // The camera looks ahead; a low angle looks up too; a lock looks at
    // the plane, once it is placed.
    if (kind != SHOT_LOCK) {
        LookAt(kind == SHOT_LOWANGLE ? Sum(Sum(T, Z), Y) : Sum(T, Z));
    }
    // With the camera at the origin on the world's axes, s = 1, d0 = 1000 and L = 400, a normal
    // shot starts at x = -1600, z = 1000, plus the height offset.
    const QEVector3 start = Sum(Sum(Sum(T, Scale(Z, d0)), Scale(X, -s * h0)), up0);
    const QEVector3 end = Sum(Sum(Sum(T, Scale(Z, d1)), Scale(X, s * h1)), up1);
    BuildPath(kind, start, end);
    // PlacePlane samples the path at pathTime, and the lock's LookAt needs the position it sets,
    // so the order of these steps matters.
    pathTime = 0.0f;
    PlacePlane();
    if (kind == SHOT_LOCK) {
        LookAt(PlanePosition());
    }
    PXSound_Play(kind == SHOT_LOCK ? SOUND_LOCK : SOUND_PASS, 0, -1);
}

void FlyByLoadScreen::NormalEnter() { StartShot(SHOT_NORMAL); }
void FlyByLoadScreen::LowAngleEnter() { StartShot(SHOT_LOWANGLE); }
void FlyByLoadScreen::LockEnter() { StartShot(SHOT_LOCK); }
void FlyByLoadScreen::SweepEnter() { StartShot(SHOT_SWEEP); }
void FlyByLoadScreen::SlowPassEnter() { StartShot(SHOT_SLOWPASS); }

// Puts back the defaults that StartShot overrides for some kinds only. Without this a sweep after
// a slow pass would still fly at 2500 and scroll the sky.
void FlyByLoadScreen::NormalExit() {
    pathTime = 0.0f;
    bLockOn = 0;
    speed = kDefaultSpeed;
    uvScroll = 0.0f;
}

void FlyByLoadScreen::NormalUpdate() {
    const f32 dt = gUpdateTimeDelta;
    // pathTime is a fraction of the path, so speed is divided by its length: 10000 units at 5000
    // per second take 2 seconds, and a step of 0.02 s adds 0.01.
    if (!bHasBaseScreen) {
        pathTime += dt / kNoSceneShotSeconds;
    } else if (path.totalLength > 0.0f) {
        pathTime += dt * speed / path.totalLength;
    } else {
        pathTime = 1.0f; // a path of no length ends its shot at once
    }
    // Keeps the path from being sampled beyond its end on the last step.
    if (pathTime > 1.0f) {
        pathTime = 1.0f;
    }
    PlacePlane();
    // The clouds scroll against the sky at three times its rate: uvScroll = -0.03 moves the sky by
    // -0.03 and the clouds by 0.09 per second. In shots that leave uvScroll at 0 both stand still.
    if (skyMaterial) {
        skyMaterial->ScrollUVOffset(uvScroll * dt, 0.0f);
    }
    if (cloudMaterial) {
        cloudMaterial->ScrollUVOffset(-3.0f * uvScroll * dt, 0.0f);
    }
    const QEVector3 T = *camMatrix.Translation3();
    if (bLockOn) {
        // Half-way between straight ahead (at the plane's distance) and the
        // plane.
        const QEVector3 p = PlanePosition();
        const QEVector3 toPlane = {p.x - T.x, p.y - T.y, p.z - T.z, 0.0f};
        // Both points lie at distance D, so the middle between them halves the angle. Camera at
        // the origin facing Z, plane at (600, 0, 800): D = 1000, ahead is (0, 0, 1000) and the
        // target (300, 0, 900).
        const f32 D = sqrtf(toPlane.x * toPlane.x + toPlane.y * toPlane.y + toPlane.z * toPlane.z);
        const QEVector3 ahead = Sum(T, Scale(*camMatrix.ZAxis3(), D));
        LookAt({(ahead.x + p.x) * 0.5f, (ahead.y + p.y) * 0.5f, (ahead.z + p.z) * 0.5f, 1.0f});
    }
    // A copy, so that shifting the listener by one X and one Y axis leaves the camera where it is.
    Matrix listener = camMatrix;
    const QEVector3 X = *camMatrix.XAxis3();
    const QEVector3 Y = *camMatrix.YAxis3();
    listener.SetTranslation(Sum(Sum(T, X), Y));
    Sound_SetListener(&listener);
    PXSound_SetListenerPos(camMatrix.Translation3());
    if (hEngineSound < 0) {
        // The engine's loop at the plane; the event's own volume.
        QEVector3 p = PlanePosition();
        hEngineSound = PXSound_Play3d(SOUND_ENGINE, &p, 0, -1, 1.0f, false);
    }
    // Comes last, because it may pop the screen or replace the path the lines above work on.
    StateTransition();
}

// Loading is checked only at a shot's end, so a shot under way is played out even when the level
// is ready.
void FlyByLoadScreen::StateTransition() {
    if (pathTime < 1.0f) {
        return;
    }
    if (LoadLevel_GetState() == kLoaderDone) {
        if (UISystem* system = ui_cast<UISystem*>(GetRoot())) {
            system->PopScreen();
        }
        return;
    }
    const int current = fsm.GetState();
    int next = current;
    // Draws again until the kind differs; this ends only because there is more than one kind.
    while (next == current) {
        next = QERand_Int(0, SHOT_COUNT);
    }
    fsm.SetState(this, next, true);
}

void FlyByLoadScreen::Update() {
    PausedLoadingScreen::Update();
    // Moves the plane first, so the contrails below are fed its new place and heading.
    fsm.Update(this);
    if (gEffectServices.LetterBoxUpdate) {
        gEffectServices.LetterBoxUpdate();
    }
    if (!plane) {
        return;
    }
    const QEVector3 z = *plane->GetLocalToWorld()->ZAxis3();
    const QEVector3 back = {-z.x, -z.y, -z.z, 0.0f};
    const s32 points[2] = {glideLeft, glideRight};
    for (int k = 0; k < 2; k++) {
        const QEVector3 tip = points[k] >= 0 ? plane->GetRefPointWorldPosition(points[k]) : PlanePosition();
        contrails[k].Update(tip, back, 100.0f);
    }
}

// The letterbox is drawn after the scene so that it covers it. SetOrtho acts on this screen's
// view, so its mode is restored before the previous view is put back in use.
void FlyByLoadScreen::Draw(const RenderContext&) {
    View* previous = View::GetCurrent();
    view.Use();
    view.ClearZBuffer(true);
    const bool bWasOrtho = view.SetOrtho(false);
    if (background) {
        background->Draw();
    }
    if (plane) {
        plane->Draw();
    }
    for (Contrail& c : contrails) {
        c.Draw();
    }
    if (gEffectServices.LetterBoxDraw) {
        gEffectServices.LetterBoxDraw();
    }
    view.SetOrtho(bWasOrtho);
    if (previous && previous != &view) {
        previous->Use();
    }
}
