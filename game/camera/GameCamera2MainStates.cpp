// The gameplay camera's nine main states and the hero fade.
#include "game/camera/GameCamera2.h"

namespace {

PXCameraStateDescriptor gMainStates[GC2STATE_COUNT];
bool bMainStatesFilled = false;

PXCameraStateFn Fn(void (GameCamera2::*fn)()) { return static_cast<PXCameraStateFn>(fn); }

void FillMainStates() {
    gMainStates[0] = {"State_Chase", GC2STATE_CHASE, PXCAMSTACK_MASTER | PXCAMSTACK_REENTER | PXCAMSTACK_EXIT_COVERED,
                      0x7eef, nullptr, nullptr, nullptr, &PXCamera::ChaseUpdate, MSG_CAMERA_CHASE, -1};
    gMainStates[1] = {"State_CloseCombat", GC2STATE_CLOSE_COMBAT, 0, 0x3acf, nullptr,
                      Fn(&GameCamera2::CloseCombatEnter), Fn(&GameCamera2::CloseCombatExit),
                      Fn(&GameCamera2::CloseCombatUpdate), MSG_GC2_CLOSE_COMBAT_ENTER, MSG_GC2_CLOSE_COMBAT_EXIT};
    gMainStates[2] = {"State_StaticPos", GC2STATE_STATIC_POS, PXCAMSTACK_POP_TO_MASTER, 0x004f, nullptr,
                      Fn(&GameCamera2::StaticPosEnter), Fn(&GameCamera2::StaticPosExit),
                      Fn(&GameCamera2::StaticPosUpdate), MSG_GC2_STATIC_POS_ENTER, MSG_GC2_STATIC_POS_EXIT};
    // The first-person view's functions come with it.
    gMainStates[3] = {"State_FirstPerson", GC2STATE_FIRST_PERSON, 0, 0xa001, nullptr, nullptr, nullptr, nullptr,
                      MSG_GC2_FIRST_PERSON_ENTER, MSG_GC2_FIRST_PERSON_EXIT};
    gMainStates[4] = {"State_FirstPersonCart", GC2STATE_FIRST_PERSON_CART, PXCAMSTACK_FLAG_16, 0x0001, nullptr,
                      Fn(&GameCamera2::FirstPersonCartEnter), nullptr, Fn(&GameCamera2::FirstPersonCartUpdate),
                      MSG_GC2_FIRST_PERSON_CART_ENTER, MSG_GC2_FIRST_PERSON_CART_EXIT};
    gMainStates[5] = {"State_CutScene", GC2STATE_CUTSCENE, PXCAMSTACK_FLAG_16, 0, nullptr,
                      Fn(&GameCamera2::CutSceneEnter), Fn(&GameCamera2::CutSceneExit),
                      Fn(&GameCamera2::CutSceneUpdate), MSG_CAMERA_CUTSCENE_ENTER, MSG_CAMERA_CUTSCENE_EXIT};
    gMainStates[6] = {"State_Credits", GC2STATE_CREDITS, 0, 0, nullptr, nullptr, nullptr,
                      Fn(&GameCamera2::CreditsUpdate), MSG_GC2_CREDITS_ENTER, MSG_GC2_CREDITS_EXIT};
    gMainStates[7] = {"State_DebugCamera", GC2STATE_DEBUG_CAMERA, PXCAMSTACK_POP_TO_MASTER | PXCAMSTACK_FLAG_16,
                      0x0011, nullptr, &PXCamera::DebugCameraEnter, &PXCamera::DebugCameraExit,
                      &PXCamera::DebugCameraUpdate, MSG_CAMERA_DEBUG_ENTER, MSG_GC2_DEBUG_CAMERA_EXIT};
    gMainStates[8] = {"State_VideoCamera", GC2STATE_VIDEO_CAMERA, PXCAMSTACK_REENTER | PXCAMSTACK_EXIT_COVERED,
                      0x0001, nullptr, &PXCamera::VideoCameraEnter, &PXCamera::VideoCameraExit,
                      &PXCamera::VideoCameraUpdate, MSG_GC2_VIDEO_CAMERA_ENTER, MSG_GC2_VIDEO_CAMERA_EXIT};
}

} // namespace

const PXCameraStateDescriptor* GameCamera2::GetMainStateTable(int* rowCount) {
    if (!bMainStatesFilled) {
        FillMainStates();
        bMainStatesFilled = true;
    }
    if (rowCount) {
        *rowCount = GC2STATE_COUNT;
    }
    return gMainStates;
}

// ------------------------------------------------------------ states
// (stubs: to be built)

void GameCamera2::CloseCombatEnter() {}
void GameCamera2::CloseCombatExit() {}
void GameCamera2::CloseCombatUpdate() { ChaseUpdate(); }
void GameCamera2::StaticPosEnter() {}
void GameCamera2::StaticPosExit() {}
void GameCamera2::StaticPosUpdate() {}
void GameCamera2::FirstPersonCartEnter() {}
void GameCamera2::FirstPersonCartUpdate() {}
void GameCamera2::CutSceneEnter() {}
void GameCamera2::CutSceneExit() { PXCamera::CutSceneExit(); }
void GameCamera2::CutSceneUpdate() { PXCamera::CutSceneUpdate(); }
void GameCamera2::CreditsUpdate() {}
void GameCamera2::HeroFadeUpdate() {}

float Tools_SmoothCD(float current, float goal, float* velocity, float w, float dt) {
    (void)velocity;
    (void)w;
    (void)dt;
    (void)current;
    return goal;
}

QEVector3 Tools_SmoothCD(const QEVector3& current, const QEVector3& goal, QEVector3* velocity, float w, float dt) {
    (void)velocity;
    (void)w;
    (void)dt;
    (void)current;
    return goal;
}
