/*
 * Builds the surroundings that impact effects reach through globals, on top of the effects' world,
 * and takes them down again. SetUp starts the voice log on the event table, then puts the
 * recording camera into the split-screen list and gb.pCamera, and the hero into gb. Sounds are
 * read back through the accessors, messages straight from the camera and hero. The globals point
 * into the fixture object, so TearDown has to clear them before it is destroyed.
 */
#include "game/effects/ImpactWorld.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/sound/PXSound.h"
#include "game/camera/GameCamera2Messages.h"
#include "game/flow/properties/GameProperties.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/SplitScreen.h"
#include "support/RecordedVoices.h"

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

RecordedVoices gVoiceLog;

} // namespace

void RecordingCamera::Message(QEMessage* m) {
    ids.push_back(m->id);
    if (m->id == MSG_ADD_CAMERA_TRACKED_SHAKE_PROP) {
        shakeStrengths.push_back(((AddCameraTrackedShakePropMessage*)m)->strength);
    }
}

void ImpactWorld::SetUp() {
    EffectsWorld::SetUp();
    gVoiceLog.Start(&soundIni, kSoundEvents);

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
    // The base goes down first, while the hero, camera and voice log are still in place for
    // whatever it takes down.
    EffectsWorld::TearDown();
    gb.pHeroInterface = nullptr;
    gSplitScreen.Deinit();
    gSplitScreen.active = false;
    gb.pCamera = nullptr;
    gVoiceLog.Stop();
}

// Swapping empties the log, so the next call returns just the newer plays; StoppedVoices copies
// instead and keeps accumulating through a test.
std::vector<int> ImpactWorld::TakeSounds() {
    std::vector<int> out;
    out.swap(gVoiceLog.played);
    return out;
}

std::vector<int> ImpactWorld::StoppedVoices() { return gVoiceLog.stopped; }

bool ImpactWorld::VoicePlaying(int handle) {
    return std::find(gVoiceLog.playing.begin(), gVoiceLog.playing.end(), handle) != gVoiceLog.playing.end();
}
