#include "ImpactWorld.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/PXSound.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/SplitScreen.h"

namespace {

// Each event's one sound is named "s<id>", which the engine knows as id.
const char* const kSoundEvents = "[events]\n"
                                 "GroupIndex 37\nSoundEvent Flare\nmaterial 0\nsound s37\n"
                                 "GroupIndex 49\nSoundEvent Bang\nmaterial 0\nsound s49\n"
                                 "GroupIndex 168\nSoundEvent Scald\nmaterial 0\nsound s168\n"
                                 "GroupIndex 211\nSoundEvent Bubble\nmaterial 0\nsound s211\n"
                                 "GroupIndex 294\nSoundEvent Squib\nmaterial 0\nsound s294\n"
                                 "GroupIndex 515\nSoundEvent Beam\nmaterial 0\nsound s515\n"
                                 "GroupIndex 1112\nSoundEvent Rumble\nmaterial 0\nsound s1112\n";

struct Voices {
    std::vector<int> played;  // engine ids, in order
    std::vector<int> playing; // handles
    std::vector<int> stopped; // handles
    int nextHandle = 1;
};
Voices* gVoices = nullptr;

} // namespace

void RecordingCamera::Message(QEMessage* m) {
    ids.push_back(m->id);
    if (m->id == MSG_ADD_CAMERA_TRACKED_SHAKE_PROP) {
        shakeStrengths.push_back(((AddCameraTrackedShakePropMessage*)m)->strength);
    }
}

void ImpactWorld::SetUp() {
    EffectsWorld::SetUp();
    static Voices voices;
    voices = Voices{};
    gVoices = &voices;
    PXSoundEngine engine = PXSound_GetEngine();
    engine.GetID = [](const char* name) { return name && name[0] == 's' ? atoi(name + 1) : 0; };
    engine.Play3d = [](int id, u8, QEVector3*, f32, f32) {
        gVoices->played.push_back(id);
        gVoices->playing.push_back(gVoices->nextHandle);
        return gVoices->nextHandle++;
    };
    engine.PlayV = [](int id, u8, u8) {
        gVoices->played.push_back(id);
        return gVoices->nextHandle++;
    };
    engine.IsVoicePlaying = [](int h) {
        return std::find(gVoices->playing.begin(), gVoices->playing.end(), h) != gVoices->playing.end();
    };
    engine.Stop3d = [](int h) {
        gVoices->stopped.push_back(h);
        gVoices->playing.erase(std::remove(gVoices->playing.begin(), gVoices->playing.end(), h),
                               gVoices->playing.end());
    };
    engine.Update3d = [](int, int, QEVector3*) {};
    PXSound_SetEngine(&engine);
    soundIni.Load(kSoundEvents);
    EXPECT_TRUE(PXSound_LoadEvents(&soundIni.ini, 0));
    PXSound_SetListenerPos(nullptr);

    camera.pDescriptor = nullptr;
    camera.Init();
    camera.cameraMatrix.SetIdentity();
    gSplitScreen.Init(2);
    EXPECT_TRUE(gSplitScreen.AddCamera(&camera, 0));
    gb.pCamera = &camera;
    hero.prop.pDescriptor = nullptr;
    hero.prop.Init();
    gb.pHeroInterface = &hero;
    gb.pPlayerVehicles[0] = gb.pPlayerVehicles[1] = nullptr;
}

void ImpactWorld::TearDown() {
    EffectsWorld::TearDown();
    gb.pHeroInterface = nullptr;
    gSplitScreen.Deinit();
    gSplitScreen.active = false;
    gb.pCamera = nullptr;
    PXSound_DeinitModule();
    PXSound_SetEngine(nullptr);
    gVoices = nullptr;
}

std::vector<int> ImpactWorld::TakeSounds() {
    std::vector<int> out;
    out.swap(gVoices->played);
    return out;
}

std::vector<int> ImpactWorld::StoppedVoices() { return gVoices->stopped; }

bool ImpactWorld::VoicePlaying(int handle) {
    return std::find(gVoices->playing.begin(), gVoices->playing.end(), handle) != gVoices->playing.end();
}
