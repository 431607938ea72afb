// The gameplay camera for tests: its descriptor read from ini text as the
// scene manager reads it, and GameCameraRig, which makes one GameCamera2
// over the game's own tables with the hero's data and two pads in gb, and
// runs frames at a fixed frame time (unscaled, as the game's camera runs).
// GameCameraOverlayTest makes a rig afresh for each start; GameCameraWorldTest
// adds a collision world of one manager. Props placed for the camera to look
// at, lock on to or shake from stand on matrices of their own (PlacedProp).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CameraWorld.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/input/PXInput.h"
#include "framework/PXMath.h"
#include "game/camera/GameCamera2.h"
#include "game/flow/records/CameraData.h"
#include "game/flow/messages/EventMessage.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"

// The descriptor read from one section.
struct LoadedType {
    CompiledIni ini;
    GameCamera2Descriptor* d = nullptr;

    explicit LoadedType(const std::string& text) {
        ini.Load(text);
        d = (GameCamera2Descriptor*)GameCamera2_CreateDescriptor();
        d->Init();
        d->ParseGMSection(&ini.ini, ini.ini.GetFirstLine());
        d->LoadDone();
    }
    ~LoadedType() {
        d->Deinit();
        delete d;
    }
};

// The yaw of v in [0, 2 pi), and the smallest turn from one yaw to another.
inline float Yaw(const QEVector3& v) { return PXMath_NormaliseAngle(PXMath_GetYaw(v)); }
inline float Turn(float from, float to) { return PXMath_GetSmallestAngle(from, to); }

// A prop at a place of its own: a matrix of its own (At moves it), in no
// chunk.
class PlacedProp : public QEProp {
public:
    explicit PlacedProp(const QEVector3& at = QEVector(0, 0, 0)) : QEProp() {
        matrix.SetIdentity();
        At(at);
        pLocalToWorld = &matrix;
        chunkIndex = -1;
    }
    void At(const QEVector3& at) { matrix.SetTranslation(at); }

    Matrix matrix;
};

// One the lock-on may take: in its group, with a targetable flag bit.
class LockOnCandidate : public PlacedProp {
public:
    explicit LockOnCandidate(const QEVector3& at = QEVector(0, 0, 0)) : PlacedProp(at) {
        groupMask = 1;
        flags = 0x8000;
    }
};

// The demo's "Default" set: 250/30/80, 333/66/105, 500/100/140.
inline const char* const kGameCameraType =
    "[GameCamera2]\nfieldOfView = 0.9\ndeltaStageType Default\nclosestZDelta = 250\n"
    "closestYDelta = 30\nclosestTargetYOffset = 80\nmiddleZDelta = 333\nmiddleYDelta = 66\n"
    "middleTargetYOffset = 105\nfurtherestZDelta = 500\nfurtherestYDelta = 100\n"
    "furtherestTargetYOffset = 140\n";

struct GameCameraRig {
    explicit GameCameraRig(const std::string& typeText = kGameCameraType) : type(typeText) {}

    // The module's tables, the pads in gb, and a camera at the end of
    // LoadDone with the hero at the origin facing -Z (data not yet sent).
    void Init() {
        GameCamera2::InitModule();
        savedDt = gUpdateTimeDelta;
        savedInputs = gb.inputs;
        savedFrame = gb.savedFrameTime;
        savedCamera = gb.pCamera;
        gb.pCamera = nullptr;
        // The saved camera settings are the program's (the camera keeps its
        // distance there every frame): every rig starts from their defaults.
        savedSettings = *GameData::GetInstance()->GetCameraData();
        GameData::GetInstance()->GetCameraData()->ClearData();
        pad.Init(INPUT_PAD0);
        second.Init(INPUT_PAD1);
        gb.inputs.pHeroInputs[0] = &pad;
        gb.inputs.pHeroInputs[1] = &second;
        gUpdateTimeDelta = gb.savedFrameTime = frameTime;
        Load((GameCamera2*)GameCamera2_Create(type.d));
        SetHero(QEVector(0.0f, 0.0f, 0.0f), 0.0f);
        bInitialised = true;
    }
    // After Init: the camera made again as a T (one that records what it is
    // sent, say), at the end of LoadDone as Init leaves it.
    template <class T>
    T* RemakeCamera() {
        camera->Deinit();
        delete camera;
        T* made = new T;
        Load(made);
        return made;
    }
    // made as the rig's camera: the type's, at the end of LoadDone, on pad.
    void Load(GameCamera2* made) {
        camera = made;
        camera->pDescriptor = type.d;
        camera->Init();
        camera->LoadDone();
        camera->pAssignedInput = &pad;
    }
    // Init, the hero's data sent and the camera reset (the chase state).
    void Start() {
        Init();
        SendHero();
        camera->ResetCamera();
    }
    void Deinit() {
        if (!bInitialised) {
            return;
        }
        camera->Deinit();
        delete camera;
        camera = nullptr;
        gb.pCamera = savedCamera;
        *GameData::GetInstance()->GetCameraData() = savedSettings;
        gb.inputs = savedInputs;
        gb.savedFrameTime = savedFrame;
        gUpdateTimeDelta = savedDt;
        PXCameraDebug::fieldOfViewDegrees = 60.0f;
        bInitialised = false;
    }
    ~GameCameraRig() { Deinit(); }

    // The hero at pos facing yaw (0: along -Z, so the camera sits at +Z).
    void SetHero(const QEVector3& pos, float yaw, bool inAir = false) {
        Matrix m;
        m.SetIdentity();
        m.SetRotationYaw(yaw);
        *m.Translation3() = pos;
        QEProp* prop = hero.pHeroProp;
        QECollisionInfo* info = hero.pCollisionInfo;
        const float far = hero.values[0], nearer = hero.values[1];
        hero.Init(m);
        hero.bInAir = inAir ? 1 : 0;
        hero.pHeroProp = prop;
        hero.pCollisionInfo = info;
        hero.values[0] = far;
        hero.values[1] = nearer;
    }
    void MoveHero(const QEVector3& by) {
        const QEVector3 to = hero.GetPos() + by;
        Matrix m = hero.matrix;
        *m.Translation3() = to;
        QEProp* prop = hero.pHeroProp;
        QECollisionInfo* info = hero.pCollisionInfo;
        const float far = hero.values[0], nearer = hero.values[1];
        const u8 inAir = hero.bInAir;
        hero.Init(m);
        hero.bInAir = inAir;
        hero.pHeroProp = prop;
        hero.pCollisionInfo = info;
        hero.values[0] = far;
        hero.values[1] = nearer;
    }
    void SendHero() { camera->Message(&hero); }
    // A bare id, as a whole message (a stored row never reads past it).
    void Send(int id) { EventMessage::SendTo(camera, id, nullptr); }
    void Send(QEMessage* msg) { camera->Message(msg); }
    // count frames: the hero's data, then the camera update, at frameTime
    // (both the scaled and the unscaled frame time).
    void Frames(int count = 1) {
        for (int i = 0; i < count; i++) {
            gUpdateTimeDelta = gb.savedFrameTime = frameTime;
            SendHero();
            camera->UpdateCamera();
        }
    }

    LoadedType type;
    GameCamera2* camera = nullptr;
    HeroDataMessage hero;
    PXInput pad, second;
    float frameTime = 1.0f / 60.0f;
    bool bInitialised = false;
    PXControlInputs savedInputs = {};
    float savedDt = 0.0f, savedFrame = 0.0f;
    GameCameraBase* savedCamera = nullptr;
    CameraData savedSettings;
};

// A gameplay camera made afresh by each start, for the overlay tests.
class GameCameraOverlayTest : public ::testing::Test {
protected:
    // The camera of type reset behind the hero, who stands at heroAt facing
    // -Z, and one frame run.
    void StartAt(const QEVector3& heroAt, const std::string& type = kGameCameraType, bool inAir = false) {
        rig = std::make_unique<GameCameraRig>(type);
        rig->Init();
        rig->SetHero(heroAt, 0.0f, inAir);
        rig->SendHero();
        cam().ResetCamera();
        rig->Frames(1);
    }
    GameCamera2& cam() { return *rig->camera; }
    PXCameraDelta& delta() { return *cam().GetDelta(); }
    void Frames(int n = 1) { rig->Frames(n); }
    void Send(int id) { rig->Send(id); }
    void Send(QEMessage* m) { rig->Send(m); }
    bool Active(u32 bit) { return cam().GetEmuStates()->IsStateActive(bit, false); }
    float Dt() const { return rig->frameTime; }

    std::unique_ptr<GameCameraRig> rig;
};

// A gameplay camera over a collision world of one manager, its logs
// recorded. Build the world (BuildWorld) before rig.Start().
class GameCameraWorldTest : public CameraLogWorld {
protected:
    void TakeDownCamera() override { rig.Deinit(); }
    GameCamera2& cam() { return *rig.camera; }
    // A floor at y = 0, 6000 square (a post in a far corner gives the world
    // its height), and the camera reset behind the hero at heroAt facing -Z,
    // snap to safety off.
    void StartOnAFloor(const QEVector3& heroAt) {
        std::vector<SoupTri> tris;
        Quad(&tris, V(-3000, 0, -3000), V(3000, 0, -3000), V(3000, 0, 3000), V(-3000, 0, 3000), V(0, 1, 0));
        Quad(&tris, V(2990, -3000, 2990), V(3000, -3000, 2990), V(3000, 3000, 2990), V(2990, 3000, 2990), V(0, 0, -1));
        BuildWorld(tris);
        rig.Init();
        rig.SetHero(heroAt, 0.0f);
        rig.SendHero();
        cam().ResetCamera();
        cam().SnapToSafetyEnable(false);
    }

    GameCameraRig rig;
};
