// A framework camera for tests, without a world: TestCamera runs over its own
// state table (a chase master and a few states whose enter, exit and update
// write a log) and its own message-storage table; CameraRig owns the
// descriptor, the camera, the hero's data and an input, and runs frames at a
// fixed frame time. Collision tests add their own world (with a scene, the
// camera collides).
#pragma once

#include <string>
#include <vector>

#include "engine/core/math/QEMatrix.h"
#include "engine/core/System_GC.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/input/PXInput.h"
#include "game/camera/PXCamera.h"

// State ids of the test table, and their enter and exit messages.
enum {
    TESTCAM_CHASE = 0,    // master, flags 14, enter 1025, no exit
    TESTCAM_CUTSCENE = 1, // no flags, enter 1026, exit 1027
    TESTCAM_PLAIN = 2,    // no flags, enter 1100, exit 1101, user 0x100
    TESTCAM_COVER = 3,    // re-enter and exit-covered (12), enter 1102, exit 1103, user 0x200
    TESTCAM_POP = 4,      // pop to master (1), enter 1104, exit 1105, user 0x400
    TESTCAM_DEBUG = 5,    // no flags, enter 1028, exit 1029, user DebugState
    TESTCAM_STATE_COUNT = 6,
};
enum {
    TESTCAM_MSG_PLAIN_ENTER = 1100,
    TESTCAM_MSG_PLAIN_EXIT = 1101,
    TESTCAM_MSG_COVER_ENTER = 1102,
    TESTCAM_MSG_COVER_EXIT = 1103,
    TESTCAM_MSG_POP_ENTER = 1104,
    TESTCAM_MSG_POP_EXIT = 1105,
};
// The chase state's user flags: every framework bit but DebugState.
const u32 TESTCAM_CHASE_FLAGS = 0xEF;

// A storable message with a payload; ids TESTCAM_MSG_STORED_FIRST and the
// nine after it are in the storage table with this size.
struct TestStoredMessage : QESimpleMessage {
    s32 value[4];

    void Init(int messageId, int v) {
        id = messageId;
        data = 0;
        for (int i = 0; i < 4; i++) {
            value[i] = v + i;
        }
    }
};
enum {
    TESTCAM_MSG_STORED_FIRST = 1200,
    TESTCAM_MSG_STORED_COUNT = 10,
    // In the table with the size of a bare QESimpleMessage, whatever is sent.
    TESTCAM_MSG_STORED_SHORT = 1210,
};

class TestCamera : public PXCamera {
public:
    template <int STATE>
    void LogEnter() {
        log.push_back("enter " + std::to_string(STATE));
    }
    template <int STATE>
    void LogExit() {
        log.push_back("exit " + std::to_string(STATE));
    }
    template <int STATE>
    void LogUpdate() {
        log.push_back("update " + std::to_string(STATE));
    }
    // The chase update, logged.
    void LoggedChaseUpdate() {
        log.push_back("update 0");
        ChaseUpdate();
    }

    std::vector<std::string> log;

    static const PXCameraStateDescriptor* StateTable() {
        static const PXCameraStateDescriptor table[TESTCAM_STATE_COUNT] = {
            {"State_Chase", TESTCAM_CHASE, PXCAMSTACK_MASTER | PXCAMSTACK_REENTER | PXCAMSTACK_EXIT_COVERED,
             TESTCAM_CHASE_FLAGS, nullptr, Fn(&TestCamera::LogEnter<0>), Fn(&TestCamera::LogExit<0>),
             Fn(&TestCamera::LoggedChaseUpdate), MSG_CAMERA_CHASE, -1},
            {"State_CutScene", TESTCAM_CUTSCENE, 0, 0, nullptr, Fn(&TestCamera::LogEnter<1>),
             Fn(&TestCamera::CutSceneExit), &PXCamera::CutSceneUpdate, MSG_CAMERA_CUTSCENE_ENTER,
             MSG_CAMERA_CUTSCENE_EXIT},
            {"State_Plain", TESTCAM_PLAIN, 0, 0x100, nullptr, Fn(&TestCamera::LogEnter<2>),
             Fn(&TestCamera::LogExit<2>), Fn(&TestCamera::LogUpdate<2>), TESTCAM_MSG_PLAIN_ENTER,
             TESTCAM_MSG_PLAIN_EXIT},
            {"State_Cover", TESTCAM_COVER, PXCAMSTACK_REENTER | PXCAMSTACK_EXIT_COVERED, 0x200, nullptr,
             Fn(&TestCamera::LogEnter<3>), Fn(&TestCamera::LogExit<3>), Fn(&TestCamera::LogUpdate<3>),
             TESTCAM_MSG_COVER_ENTER, TESTCAM_MSG_COVER_EXIT},
            {"State_Pop", TESTCAM_POP, PXCAMSTACK_POP_TO_MASTER, 0x400, nullptr, Fn(&TestCamera::LogEnter<4>),
             Fn(&TestCamera::LogExit<4>), Fn(&TestCamera::LogUpdate<4>), TESTCAM_MSG_POP_ENTER,
             TESTCAM_MSG_POP_EXIT},
            {"State_Debug", TESTCAM_DEBUG, 0, PXCAMUSER_DEBUG_STATE, nullptr, Fn(&TestCamera::LogEnter<5>),
             Fn(&TestCamera::LogExit<5>), Fn(&TestCamera::LogUpdate<5>), MSG_CAMERA_DEBUG_ENTER, 1029},
        };
        return table;
    }

    static const PXMessageStorageDescriptor* StorageTable() {
        static PXMessageStorageDescriptor table[TESTCAM_MSG_STORED_COUNT + 3];
        static bool bMade = false;
        if (!bMade) {
            int n = 0;
            table[n++] = {"PXT_Message_SetCamera", (s32)sizeof(PXT_Message_SetCamera), PXT_MSG_SET_CAMERA};
            for (int i = 0; i < TESTCAM_MSG_STORED_COUNT; i++) {
                table[n++] = {"TestStoredMessage", (s32)sizeof(TestStoredMessage), TESTCAM_MSG_STORED_FIRST + i};
            }
            table[n++] = {"QESimpleMessage", (s32)sizeof(QESimpleMessage), TESTCAM_MSG_STORED_SHORT};
            table[n++] = {nullptr, 0, 0};
            bMade = true;
        }
        return table;
    }

private:
    template <class F>
    static PXCameraStateFn Fn(F f) {
        return static_cast<PXCameraStateFn>(f);
    }
};

// The descriptor, camera, hero data and input of one test. Start() makes a
// camera placed behind the hero in the chase state.
struct CameraRig {
    PXCameraDescriptor desc;
    TestCamera camera;
    HeroDataMessage hero;
    PXInput input;
    float frameTime = 1.0f / 60.0f;

    // Installs the test tables, sets the descriptor up in code and brings the
    // camera to the end of LoadDone. Call before anything else.
    void Init() {
        PXCamera::InitModule();
        PXCamera::pStateDescriptors = TestCamera::StateTable();
        PXCamera::pMessageStorageDescriptors = TestCamera::StorageTable();
        desc.Init();
        desc.name = nullptr;
        desc.maxCameraStates = TESTCAM_STATE_COUNT;
        desc.LoadDone();
        input.Init(INPUT_PAD0);
        gUpdateTimeDelta = frameTime;
        camera.pDescriptor = &desc;
        camera.Init();
        camera.LoadDone();
        camera.pAssignedInput = &input;
        SetHero({0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    }
    // Init, the hero's data sent and the camera reset (the chase state).
    void Start() {
        Init();
        SendHero();
        camera.ResetCamera();
    }
    void Deinit() {
        camera.Deinit();
        desc.Deinit();
    }

    // The hero at pos facing yaw (0: along -Z, so the camera sits at +Z).
    void SetHero(const QEVector3& pos, float yaw, bool inAir = false) {
        Matrix m;
        m.SetIdentity();
        m.SetRotationYaw(yaw);
        *m.Translation3() = pos;
        PlaceHero(m, inAir);
    }
    void MoveHero(const QEVector3& by) {
        Matrix m = hero.matrix;
        *m.Translation3() = hero.GetPos() + by;
        PlaceHero(m, hero.bInAir != 0);
    }
    // The hero's data from a matrix, keeping its prop and collision record.
    void PlaceHero(const Matrix& m, bool inAir) {
        QEProp* prop = hero.pHeroProp;
        QECollisionInfo* info = hero.pCollisionInfo;
        hero.Init(m);
        hero.bInAir = inAir ? 1 : 0;
        hero.pHeroProp = prop;
        hero.pCollisionInfo = info;
    }
    void SendHero() { camera.Message(&hero); }
    void Send(int id) {
        QESimpleMessage m;
        m.id = id;
        m.data = 0;
        camera.Message(&m);
    }
    // count frames: the hero's data, then the camera update, at frameTime.
    void Frames(int count = 1) {
        for (int i = 0; i < count; i++) {
            gUpdateTimeDelta = frameTime;
            SendHero();
            camera.UpdateCamera();
        }
    }
    // One camera update without hero data.
    void Update() {
        gUpdateTimeDelta = frameTime;
        camera.UpdateCamera();
    }
};
