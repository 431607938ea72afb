// Fuzzes weather.ini: the input is the compiled image (or, when its first
// byte is '#', ini text compiled first), read in its two walks, resolved,
// then every type given a user, made current, run a frame and drawn once
// above and once under water, and everything released. Nothing may read
// outside the image or the table, or trust its counts and names.
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "game/effects/weather/Weather.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/gx/GxTestUtil.h"

namespace {

class FuzzCamera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    bool IsUnderwater() override { return bUnder; }
    bool bUnder = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        gxtest::Reset();
        bStarted = true;
    }
    std::vector<uint32_t> aligned;
    QEIni ini;
    if (!Fuzz_LoadIni(data, size, "weather.ini", &aligned, &ini)) {
        return 0;
    }
    WeatherTypes_InitFromIni(&ini);
    ini.Deinit();
    View view;
    view.Init(0.0f, 0.0f, 63.0f, 63.0f);
    view.SetCameraLookAt(QEVector(0, 300, -800), QEVector(0, 0, 0));
    view.Use();
    FuzzCamera camera;
    gb.pCamera = &camera;
    gUpdateTimeDelta = 1.0f / 60.0f;
    const int count = WeatherTypes_GetCount();
    for (int t = 0; t < count; t++) {
        Weather_InitType(t);
        Weather_SetType(t);
        Weather_Update();
        for (int under = 0; under < 2; under++) {
            camera.bUnder = under != 0;
            Weather_Draw(&view);
        }
        gFrameCounter += 1000;
        Weather_Update();
        Weather_Draw(&view);
    }
    for (int t = 0; t < count; t++) {
        Weather_DeinitType(t);
    }
    WeatherTypes_Deinit();
    GXDrawDone();
    gb.pCamera = nullptr;
    View::pCurrentView = nullptr;
    return 0;
}
