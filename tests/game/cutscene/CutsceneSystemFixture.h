// The cutscene system's tests: the player's disc fixture with the tracks a
// test names, and a recorder in place of the hero, the camera, the letter
// box, the wheel, the prop groups and the question screen.
#pragma once

#include <string>
#include <vector>

#include "CutsceneFixture.h"
#include "engine/core/files/Translation.h"
#include "framework/PXCutsceneMessages.h"
#include "framework/input/PXInput.h"
#include "game/cutscene/CutsceneSystem.h"
#include "game/flow/CutsceneObject.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/HeroDouble.h"

namespace cutscene {

// A static inside an inline function is one list for the whole test program, so the recorders, the
// service lambdas and the tests all append to and compare the same sequence. It outlives a test,
// which is why SetUp clears it.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// An input whose values the test sets; its read of the pad does nothing.
class ScriptedInput : public PXInput {
public:
    void Update() override {}
    // The current values move to prevControls before the new one is set, so an edge takes two
    // calls: Hold(false) then Hold(true) leaves 0 and 1, a fresh press, while Hold(true) twice
    // leaves 1 and 1, a held button. With no further call the edge stays in place over later
    // updates.
    void Hold(bool bDown) {
        memcpy(prevControls, controls, sizeof controls);
        controls[ZU_ACTION] = bDown ? 1.0f : 0.0f;
    }
};

// Notes each message as "hero" and its id, and keeps the disabled bit of the prop's groupMask in
// step with Enable and Disable, so code reading the mask sees the state that was asked for.
class RecordingHero : public HeroDouble {
public:
    void Message(QEMessage* message) override {
        Calls().push_back("hero " + std::to_string(message->id));
        if (message->id == MSG_STABLE_REPOSITION_HERO) {
            // The message is copied whole so that a test can check its fields after the call; the
            // cast relies on this id being sent with this message type.
            last = *static_cast<StableRepositionHero*>(message);
        }
    }
    void Enable() override {
        Calls().push_back("hero enable");
        prop.groupMask &= ~QEPROP_DISABLED;
    }
    void Disable() override {
        Calls().push_back("hero disable");
        prop.groupMask |= QEPROP_DISABLED;
    }
    bool IsDieing() override { return bDying; }
    bool bDying = false;
    StableRepositionHero last;
};

class RecordingCamera : public CameraDouble {
public:
    void Message(QEMessage* message) override {
        // Noting this one would make the exact list comparisons in the tests depend on how many
        // frames had run.
        if (message->id == PXT_MSG_SET_CAMERA) {
            return; // the track's camera, every step
        }
        Calls().push_back("camera " + std::to_string(message->id));
        if (message->id == 1079) {
            held = static_cast<HoldGivenDirectionMessage*>(message)->direction;
        }
    }
    QEVector3 held = {0.0f, 0.0f, 0.0f, 0.0f};
};

class CutsceneSystemFixture : public CutsceneFixture {
protected:
    void SetUp() override {
        CutsceneFixture::SetUp();
        Calls().clear();
        gLetterBoxIn = false;
        gAnswer = -1;
        // The service tables are global, so they are copied whole before the first entry is
        // replaced; TearDown puts the copies back for the tests that follow.
        savedEffects = gEffectServices;
        savedHud = gHudServices;
        savedMenus = gMenuServices;
        savedProps = gPropServices;
        // The recorded letter box arrives at once: the flag that LetterBoxIsIn reports changes in
        // this same call. A test that needs one still on its way clears gLetterBoxIn by hand.
        gEffectServices.LetterBoxActivate = [](bool bIn, bool bSnap) {
            Calls().push_back(std::string("letterbox ") + (bIn ? "in" : "out") + (bSnap ? " snap" : ""));
            gLetterBoxIn = bIn;
        };
        gEffectServices.LetterBoxIsIn = [] { return gLetterBoxIn; };
        gHudServices.BoomerangHudEnableRangSelectionScreen = [](bool) { Calls().push_back("wheel closed"); };
        gHudServices.BoomerangHudIsOpen = nullptr;
        gPropServices.CullPropGroups = nullptr;
        gMenuServices.PauseMenuShowCutsceneQuestionScreen = [](const char*) { Calls().push_back("question"); };
        // Reports -1, no answer yet, until a test sets gAnswer.
        gMenuServices.PauseMenuCutsceneQuestionResult = [] { return gAnswer; };
        gMenuServices.PauseMenuUpdate = nullptr;
        gMenuServices.PauseMenuDraw = nullptr;
        gMenuServices.PauseMenuBriefingStart = nullptr;
        gMenuServices.PauseMenuBriefingEnd = nullptr;
        hero.prop.groupMask = 1;
        gb.pHeroInterface = &hero;
        gb.pCamera = &camera;
        gb.pScreenMask = nullptr;
        gb.pMusicBox = nullptr;
        gb.pExclamation = nullptr;
        gb.pTimeDistortionPS = nullptr;
        gb.cutscenesEnabled = true;
        gb.fastCutscenes = false;
        gb.bNoPause = false;
        gb.bPaused = false;
        input.Init(INPUT_PAD0);
        gb.inputs.pGlobalInput = &input;
        // The level name used when a request gives none: number 5 then asks for csD1_05EN.tq2.
        level.name = "D1";
        chunks.pCurrentChunk = nullptr;
        chunks.pLevelToLoad = &level;
        gb.pChunkManager = &chunks;
        gCurrentLanguage = TRANSLATION_ENGLISH;
    }
    void TearDown() override {
        // Both systems go down first, while the recorders and replaced services are still in place
        // for whatever they call on the way.
        CutsceneSystem::GetPreload()->Deinit();
        CutsceneSystem::GetMain()->Deinit();
        gb.pCutsceneSystem = nullptr;
        // These globals point at members of this fixture, which is destroyed after each test, so
        // they are cleared here and none is left dangling.
        gb.pHeroInterface = nullptr;
        gb.pCamera = nullptr;
        gb.inputs.pGlobalInput = nullptr;
        gb.pChunkManager = nullptr;
        gb.bPaused = false;
        gCurrentLanguage = -1;
        gEffectServices = savedEffects;
        gHudServices = savedHud;
        gMenuServices = savedMenus;
        gPropServices = savedProps;
        CutsceneFixture::TearDown();
    }

    // The disc with the named tracks (each one camera path of frames
    // frames), and both systems started.
    void StartTracks(const std::vector<std::string>& names, int frames = 30) {
        std::vector<RkvInputFile> files;
        for (const std::string& n : names) {
            // Tests name the track without the package suffix: "csD1_01EN.tq2" is stored on the
            // disc as csD1_01EN.tq2.bni.
            files.push_back(MakeFile(n + ".bni", Compile(PathTrack(0, frames))));
        }
        StartSystems(files);
    }
    void StartSystems(const std::vector<RkvInputFile>& files) {
        // The disc is set up before either system is initialised, and the main system starts as
        // the one in charge.
        StartDisc(files);
        CutsceneSystem::GetMain()->Init();
        CutsceneSystem::GetPreload()->Init();
        gb.pCutsceneSystem = CutsceneSystem::GetMain();
    }
    // Frames of the system until the state is reached (false when it is not
    // within the bound; the file thread loads in the background).
    static bool RunUntil(CutsceneSystem* cs, int state, int bound = 20000) {
        // The state is tested before each frame, so a state already reached returns true with no
        // frame run, and the caller sees the system just as it entered it. The bound counts
        // frames, not time. A state entered and left within one Update is not noticed.
        for (int i = 0; i < bound; i++) {
            if (cs->GetState() == state) {
                return true;
            }
            QEPackage_Update();
            cs->Update();
            if (cs->GetState() != state) {
                // Gives the file thread a turn; without it the loop could use up its bound before
                // a read is done.
                OSYieldThread();
            }
        }
        // Counts a state reached by the very last frame of the bound.
        return cs->GetState() == state;
    }
    static void Step(CutsceneSystem* cs, int frames) {
        for (int i = 0; i < frames; i++) {
            QEPackage_Update();
            cs->Update();
        }
    }
    static CutsceneSystem* Main() { return CutsceneSystem::GetMain(); }
    static CutsceneSystem* Pre() { return CutsceneSystem::GetPreload(); }
    static bool Has(const std::string& call) {
        for (const std::string& c : Calls()) {
            if (c == call) return true;
        }
        return false;
    }

    // Static because the lambdas installed in SetUp capture nothing and so cannot reach members of
    // the fixture object.
    inline static bool gLetterBoxIn = false;
    inline static int gAnswer = -1;
    EffectServices savedEffects;
    HudServices savedHud;
    MenuServices savedMenus;
    PropServices savedProps;
    RecordingHero hero;
    RecordingCamera camera;
    ScriptedInput input;
    LevelInfo level = {};
    ChunkManager chunks;
};

} // namespace cutscene
