// Weather, acoustics, the sound prop, the ticker and the music box over the
// sound layer's recorded engine, the progress record's missions, a camera
// that dives and a weather module of two types: events 142, 143 and 522 are
// "warn", "tick" and "rain"; the ticker's frames are 1/8 s.
#include "game/props/volumes/SoundProps.h"
#include "game/props/volumes/WeatherProp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/sound/SoundLayerFixture.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/ProgressFixture.h"
#include "game/flow/audio/MasterMusicBox.h"
#include "game/flow/audio/MusicManager.h"
#include "game/flow/messages/GameMessages.h"
#include "framework/PropFlags.h"

using namespace soundlayer;

namespace {

// The weather module as the props see it: types "rain" (0, with the rain
// sound) and "snow" (1); the calls in order.
struct Weather {
    std::vector<std::string> calls;
    bool bOn = false;
    int type = 1;
};
// The service lambdas capture nothing and reach the running test's record through this pointer, so
// it has to be set before a prop is placed.
Weather* gWeather = nullptr;

// Overwrites entries of the global service table in place, which is why the fixture copies the
// whole table beforehand. A name that is neither type answers -1.
void InstallWeather() {
    EffectServices& e = gEffectServices;
    e.WeatherGetTypeByName = [](const char* n) { return std::string(n) == "rain" ? 0 : std::string(n) == "snow" ? 1 : -1; };
    e.WeatherInitType = [](int t) { gWeather->calls.push_back("init " + std::to_string(t)); };
    e.WeatherDeinitType = [](int t) { gWeather->calls.push_back("deinit " + std::to_string(t)); };
    e.WeatherGetType = [] { return gWeather->type; };
    e.WeatherSetType = [](int t) {
        // Recorded without comparing with the current type, so setting the same type twice would
        // show as two calls.
        gWeather->calls.push_back("type " + std::to_string(t));
        gWeather->type = t;
    };
    e.WeatherEnable = [](bool b) {
        gWeather->calls.push_back(b ? "on" : "off");
        gWeather->bOn = b;
    };
    e.WeatherGetEnableMask = [](int t) { return t == 0 ? (u32)WEATHER_RAIN_SOUND_BIT : 0u; };
}

// Builds the sound layer from the bottom up: fresh records, engine and hooks, the served sound
// list, and only then the module. TearDown takes it apart with the props going first.
class SoundPropsTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        ProgressFixture::Load();
        TestPlatform_Start();
        // The recorder and the hooks are shared between tests, so each test starts from new ones.
        Rec() = Recorder{};
        Hk() = Hooks{};
        PXSound_SetEngine(&kRecorder);
        PXSound_SetHooks(&kTestHooks);
        previousIntercept = FileSys_SetLoadInterceptHandler(ServeGlobalSound);
        // These are the engine's ids for the three sounds, and the numbers Playing takes: 3 for
        // warn, 4 for tick and 5 for rain.
        Rec().soundIds = {{"warn", 3}, {"tick", 4}, {"rain", 5}};
        // GroupIndex gives the number of the first event after it and the following ones count on:
        // Warn is 142, Tick is 143, and the second group starts again at 522 for Rain.
        GlobalSoundImage() = CompileIniText("GroupIndex 142\nSoundEvent Warn\nrange 100000\nmaterial 0\nsound warn\n"
                                            "SoundEvent Tick\nrange 100000\nmaterial 0\nsound tick\n"
                                            "GroupIndex 522\nSoundEvent Rain\nrange 100000\nmaterial 0\nsound rain\n");
        PXSound_InitModule(false, 0);
        // The module is handed the address of a fixture member, so TearDown sets it back to null
        // before the fixture goes.
        PXSound_SetListenerPos(&listener);
        savedEffects = gEffectServices;
        gWeather = &weather;
        InstallWeather();
        WeatherProp::ClearStatics();
        gb.pCamera = &camera;
        gb.pHeroInterface = &hero;
        // 1/8 is exact in binary, so game times summed from it have no rounding error and frame
        // counts can be compared exactly.
        gUpdateTimeDelta = 0.125f;
    }
    void TearDown() override {
        // The props are deinitialised while the weather services, the sound module and the globals
        // still work, since a prop may have to stop a voice or its weather.
        for (auto& p : props) {
            p->Deinit();
        }
        props.clear();
        gEffectServices = savedEffects;
        gWeather = nullptr;
        PXSound_SetListenerPos(nullptr);
        PXSound_DeinitModule();
        FileSys_SetLoadInterceptHandler(previousIntercept);
        PXSound_SetHooks(nullptr);
        PXSound_SetEngine(nullptr);
        ProgressFixture::TearDown();
    }
    // Takes a prop through the loading steps in order: Init, its lines, LoadDone, Resolve. Reset
    // is not part of it, so a test that needs the starting state calls Reset itself. The type must
    // outlive the prop.
    template <class P> P* Place(QEPropDescriptor* type, const std::string& lines) {
        auto p = std::make_unique<P>();
        p->pDescriptor = type;
        p->Init();
        CompiledIni ini;
        // Without lines of its own a prop gets a bare position, so the ini still has a line to
        // read.
        ini.Load(lines.empty() ? "pos = 0 0 0\n" : lines);
        QEProp::loadInfo.Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        p->Resolve();
        // Taken before the move, which leaves p empty.
        P* raw = p.get();
        props.push_back(std::move(p));
        return raw;
    }
    // Sends a message that is nothing but its id. Messages that carry more, such as a mission
    // change, are built by the test.
    static void Send(QEProp* p, int id) {
        QEMessage m = {id};
        p->Message(&m);
    }
    // The voices of an engine sound that are still playing.
    static std::vector<Voice*> Playing(int engineId) {
        // The pointers lead into the recorder's own voices, so they are meant for use at once and
        // not for keeping over later updates.
        std::vector<Voice*> out;
        for (auto& v : Rec().voices) {
            if (v.second.id == engineId && v.second.bPlaying) {
                out.push_back(&v.second);
            }
        }
        return out;
    }

    // Outlive the props, which go in TearDown.
    QEPropDescriptor plain{};
    SoundTickerDescriptor tickerType{};
    PXSoundPropDescriptor soundType{};
    Weather weather;
    EffectServices savedEffects;
    CameraDouble camera;
    HeroDouble hero;
    QEVector3 listener = QEVector(0.0f, 0.0f, 0.0f);
    std::vector<std::unique_ptr<QEProp>> props;
    FileSysLoadInterceptHandler previousIntercept = nullptr;
};

// ------------------------------------------------------------------ weather

TEST_F(SoundPropsTest, ASecondWeatherPropTakesOverAndFunctionOnTwiceDoesNothing) {
    WeatherProp* rain = Place<WeatherProp>(&plain, "type = rain\nbActive = true\n");
    WeatherProp* snow = Place<WeatherProp>(&plain, "type = snow\n");
    // Both types are initialised as the props load, whether or not the prop is active. Nothing is
    // switched on before Reset.
    EXPECT_EQ(weather.calls, (std::vector<std::string>{"init 0", "init 1"}));
    weather.calls.clear();
    rain->Reset();
    snow->Reset();
    EXPECT_EQ(WeatherProp::activeWeatherProp, rain);
    EXPECT_EQ(weather.calls, (std::vector<std::string>{"on", "type 0"})) << "the inactive one leaves it alone";
    weather.calls.clear();
    Send(snow, PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(WeatherProp::activeWeatherProp, snow);
    EXPECT_FALSE(rain->flags & PROPFLAG_FUNCTIONING);
    // The takeover first switches the running weather off and clears the old prop's flag, then
    // switches on and sets the type, so two props do not function at once.
    EXPECT_EQ(weather.calls, (std::vector<std::string>{"off", "on", "type 1"}));
    // Functioning already: nothing, even once another prop is the active one.
    weather.calls.clear();
    Send(snow, PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_TRUE(weather.calls.empty());
    Send(rain, PROPFLAG_MSG_FUNCTION_ON);
    weather.calls.clear();
    // The takeover by rain cleared this flag. Setting it by hand makes the odd state wanted here,
    // a prop that counts as functioning but is not the active one.
    snow->flags |= PROPFLAG_FUNCTIONING;
    Send(snow, PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(WeatherProp::activeWeatherProp, rain);
    EXPECT_TRUE(weather.calls.empty());
    Send(rain, PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_EQ(WeatherProp::activeWeatherProp, nullptr);
    EXPECT_EQ(weather.calls, (std::vector<std::string>{"off"}));
}

TEST_F(SoundPropsTest, AWeatherTypeNoTypeHasLeavesThePropInert) {
    WeatherProp* odd = Place<WeatherProp>(&plain, "type = hail\nbActive = true\n");
    // "hail" looks up as -1. Reset with bActive, the switch-on message and Update are the three
    // ways to reach the weather module, and each is tried.
    odd->Reset();
    Send(odd, PROPFLAG_MSG_FUNCTION_ON);
    odd->Update();
    EXPECT_TRUE(weather.calls.empty()) << "never a type of -1";
    EXPECT_EQ(WeatherProp::activeWeatherProp, nullptr);
}

TEST_F(SoundPropsTest, TheRainSoundFadesOutUnderWaterAndBackAtTheSurface) {
    WeatherProp* rain = Place<WeatherProp>(&plain, "type = rain\nbActive = true\n");
    WeatherProp* snow = Place<WeatherProp>(&plain, "type = snow\nbActive = true\n");
    // Snow functions at first but its enable mask lacks the rain sound bit, so Update starts no
    // voice. The Reset of rain below then takes the weather over.
    snow->Reset();
    snow->Update();
    EXPECT_TRUE(Rec().started.empty()) << "a type without the rain sound";
    rain->Reset();
    rain->Update();
    ASSERT_EQ(Playing(5).size(), 1u);
    // Twelve frames of 1/8 s are 1.5 s, longer than the one-second fade, so the volume has settled
    // by the end.
    for (int i = 0; i < 12; i++) {
        rain->Update();
        PXSound_Update();
    }
    // Kept as the reference for the end of the test, so no exact volume has to be written down.
    const int full = Playing(5)[0]->volume;
    EXPECT_GT(full, 0);
    camera.bUnderwater = true;
    for (int i = 0; i < 12; i++) {
        rain->Update();
        PXSound_Update();
    }
    EXPECT_TRUE(Playing(5).empty()) << "faded out and stopped within its second";
    camera.bUnderwater = false;
    for (int i = 0; i < 12; i++) {
        rain->Update();
        PXSound_Update();
    }
    // A single voice shows that surfacing starts the sound once and not again on each of the
    // twelve updates.
    ASSERT_EQ(Playing(5).size(), 1u);
    EXPECT_EQ(Playing(5)[0]->volume, full);
}

// ------------------------------------------------------------------ acoustics

// The engine's reverb setter takes no value on this platform (it does
// nothing): what shows is each call, and the property kept on diving is
// what the engine's getter answered.
int gAcousticNow = 0;
// File-level because the engine's entries are lambdas without captures. The test zeroes the count
// before use.
int gAcousticSets = 0;

TEST_F(SoundPropsTest, DivingKeepsTheAcousticPropertyAndSurfacingRestoresIt) {
    // A copy of the recorder's table with two entries replaced, so everything else is still
    // recorded as usual.
    PXSoundEngine engine = kRecorder;
    engine.GetAcousticProperty = [] { return gAcousticNow; };
    engine.SetAcousticProperty = [] { gAcousticSets++; };
    PXSound_SetEngine(&engine);
    gAcousticSets = 0;
    gAcousticNow = ACOUSTIC_CAVE;
    EnvironmentFX* env = Place<EnvironmentFX>(&plain, "");
    Send(env, 350); // "EnvFX_Cave"
    EXPECT_EQ(gAcousticSets, 1);
    env->Update();
    EXPECT_EQ(gAcousticSets, 1) << "above water nothing changes";
    camera.bUnderwater = true;
    env->Update();
    EXPECT_TRUE(env->bUnderWater);
    // On the frame of the dive the getter is asked first and the under-water property set second.
    // The other way round would keep the wrong one.
    EXPECT_EQ(env->savedProperty, ACOUSTIC_CAVE);
    EXPECT_EQ(gAcousticSets, 2);
    // The setter stores nothing here, so the getter's answer is changed by hand to what a real
    // engine would now report.
    gAcousticNow = ACOUSTIC_UNDER_WATER;
    Send(env, 353); // "EnvFX_Tunnel": at once, even under water
    env->Update();
    EXPECT_EQ(gAcousticSets, 3) << "staying under keeps what was set";
    // Still the cave: the property is read on the dive itself, so neither the later frames under
    // water nor the tunnel message replace it.
    EXPECT_EQ(env->savedProperty, ACOUSTIC_CAVE);
    camera.bUnderwater = false;
    env->Update();
    EXPECT_FALSE(env->bUnderWater);
    EXPECT_EQ(gAcousticSets, 4) << "surfacing sets the kept one over it";
    // 347 and 354 lie just outside the accepted range, one on each side.
    Send(env, 347);
    Send(env, 354);
    EXPECT_EQ(gAcousticSets, 4) << "only 348 to 353 are acoustic";
    env->Reset();
    EXPECT_EQ(gAcousticSets, 5);
}

// ------------------------------------------------------------------ ticker

TEST_F(SoundPropsTest, ATenSecondTickerWarnsAtSevenRaisesItsPitchAndCompletesOnce) {
    tickerType.Init();
    // Set after Init, so the type's defaults cannot overwrite it.
    tickerType.bEnableSound = true;
    SoundTicker* t = Place<SoundTicker>(&tickerType, "TotalTickingTime = 10\nWarningSoundDelay = 7\n");
    gb.gameTime = 100.0f;
    Send(t, PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_TRUE(t->bRunning);
    float lastPitch = 0.0f;
    bool bWarnedEarly = false;
    int frames = 0;
    // The cap of 200 ends the loop if the ticker never stops, and the count of frames then fails
    // instead of the test hanging.
    while (t->bRunning && frames < 200) {
        t->Update();
        if (t->bRunning) {
            Voice* tick = Find(t->tickPlayer.handle);
            ASSERT_NE(tick, nullptr);
            EXPECT_GE(tick->pitch, lastPitch);
            lastPitch = tick->pitch;
            // The clock moves on only at the end of the loop, so this compares the very time the
            // ticker saw in its Update.
            if (gb.gameTime - 100.0f < 7.0f && !Playing(3).empty()) {
                bWarnedEarly = true;
            }
            if (gb.gameTime - 100.0f >= 7.0f) {
                EXPECT_EQ(Playing(3).size(), 1u) << "the warning from 7 s";
            }
        }
        gb.gameTime += 0.125f;
        frames++;
    }
    EXPECT_FALSE(bWarnedEarly);
    // Frame n, counted from 0, runs at n / 8 seconds. Frame 80 is the first at 10 s and finds the
    // time up, which makes 81 updates.
    EXPECT_EQ(frames, 81) << "ten seconds of frames, then the one that finds the time up";
    // The last frame still running is number 79, at 9.875 s. The pitch rises by 0.3 over the whole
    // time: 1 + 0.3 * 0.9875 = 1.29625.
    EXPECT_NEAR(lastPitch, 1.0f + 0.3f * 9.875f / 10.0f, 1e-4f);
    EXPECT_TRUE(Playing(3).empty());
    EXPECT_TRUE(Playing(4).empty()) << "both voices stop at the end";
    EXPECT_FALSE(t->flags & PROPFLAG_FUNCTIONING);
    t->Update();
    EXPECT_FALSE(t->bRunning) << "completes once";
}

TEST_F(SoundPropsTest, FunctionOnKeepsARunningTickerAndResetRestartsIt) {
    SoundTicker* t = Place<SoundTicker>(&plain, "TotalTickingTime = 10\n");
    gb.gameTime = 5.0f;
    Send(t, PROPFLAG_MSG_FUNCTION_ON);
    gb.gameTime = 9.0f;
    Send(t, PROPFLAG_MSG_FUNCTION_ON);
    // The second switch-on at 9 s is ignored, so the start stays at 5. Only the reset below moves
    // it to 9.
    EXPECT_FLOAT_EQ(t->startTime, 5.0f);
    Send(t, MSG_RESET);
    EXPECT_FLOAT_EQ(t->startTime, 9.0f);
    t->Update();
    EXPECT_FLOAT_EQ(t->progress, 0.0f);
    gb.gameTime = 14.0f;
    t->Update();
    // Measured from the restart: (14 - 9) / 10 = 0.5. From the first start it would have been 0.9.
    EXPECT_FLOAT_EQ(t->progress, 0.5f);
    // Without a length it is done at its first update, never dividing by 0.
    SoundTicker* zero = Place<SoundTicker>(&plain, "");
    Send(zero, PROPFLAG_MSG_FUNCTION_ON);
    zero->Update();
    EXPECT_FALSE(zero->bRunning);
    EXPECT_FLOAT_EQ(zero->progress, 1.0f);
}

// ------------------------------------------------------------------ sound prop

TEST_F(SoundPropsTest, ASoundPropWithOnlyAMissionIdPlaysWhileItRuns) {
    soundType.Init();
    SoundProp* s = Place<SoundProp>(&soundType, "missionID = m2\nsound = Tick\n");
    // A lone missionID fills both the running and the retry id, which is why the RETRY_ACTIVATED
    // row below switches the prop on as well.
    EXPECT_EQ(s->missionIds.during, Id("m2"));
    EXPECT_EQ(s->missionIds.retry, Id("m2"));
    Mission* m = FindMission("m2");
    struct Row {
        int status;
        int completions;
        bool bOn;
    } rows[] = {
        {Mission::UNAVAILABLE, 0, false}, {Mission::ACTIVATED, 0, true},       {Mission::COMPLETED, 1, false},
        {Mission::RETRY_ACTIVATED, 1, true}, {Mission::CLOSED, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        // The mission's record is changed before the message goes out, so the two agree whichever
        // the prop reads.
        m->status = r.status;
        m->completionCount = r.completions;
        MissionChangedMessage change = {MSG_MISSION_CHANGED, Id("m2"), r.status, 0};
        s->Message(reinterpret_cast<QEMessage*>(&change));
        EXPECT_EQ(s->bOn, r.bOn);
    }
    // The last row left the prop off with its mission closed. This message alone lets the next
    // Update start the voice.
    Send(s, PROPFLAG_MSG_ENABLE);
    s->Update();
    EXPECT_EQ(Playing(4).size(), 1u);
    Send(s, PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_TRUE(Playing(4).empty()) << "switching off stops its voice";
    // One more update shows that the prop stays silent and does not start its voice again.
    s->Update();
    EXPECT_TRUE(Playing(4).empty());
}

// ------------------------------------------------------------------ music box

class Cutscenes : public CutsceneSystemBase {
public:
    void Init() override {}
    void Deinit() override {}
    void Update() override {}
    void Draw() override {}
    // A non-zero state counts as playing and as running, so a test steers the cutscene with the
    // one field.
    bool IsPlaying() override { return state != 0; }
    bool IsRunning() override { return state != 0; }
    int GetState() override { return state; }
    bool IsLoaded() override { return true; }
    int state = 0;
};

class MusicBoxTest : public SoundPropsTest {
protected:
    void SetUp() override {
        SoundPropsTest::SetUp();
        // Second outranks Game, 3 to 1, so it is the queue's top when it is in. Its fadeOutTime of
        // 0 leaves no fade between a stop and the check after it.
        CompiledIni list("Second {\n  fileName = music_second\n  priority = 3\n  fadeOutTime = 0\n}\n"
                         "Game {\n  fileName = music_game\n  priority = 1\n}\n");
        MusicManager::ReadInMusicData(&list.ini);
        gb.pMusicBox = &master;
        gb.pCutsceneSystem = &cutscenes;
        // Placed last, once the track list, the master box and the cutscene system are there for
        // it.
        box = Place<MusicBox>(&type, "MusicName = Second\nmissionID = M52\n");
    }
    void TearDown() override {
        // Done here ahead of the base class, so that the queue can be checked while the track data
        // still exists. Clearing props keeps the base TearDown from deinitialising them again.
        for (auto& p : props) {
            p->Deinit();
        }
        props.clear();
        EXPECT_FALSE(Queued()) << "Deinit stops its track";
        MusicManager::ReadInMusicData(nullptr);
        SoundPropsTest::TearDown();
    }
    // The box's track is the queue's top, played for the box.
    static bool Queued() {
        MusicBoxData* top = MusicManager::GetQueue() ? MusicManager::GetQueue()->GetpTopPriorityTrack() : nullptr;
        // Testing top first matters: with an empty queue and no such track, two null pointers
        // would compare equal.
        return top && top == MusicManager::FindMusicData("Second");
    }
    // Checks the owner too, since another box can name the same track, as the stray one in the
    // last test does.
    bool Owns() const { return Queued() && MusicManager::FindMusicData("Second")->pOwner == box; }
    void Change(int status) {
        FindMission("M52")->status = status;
        MissionChangedMessage change = {MSG_MISSION_CHANGED, Id("M52"), status, 0};
        // Mission changes go to the box directly, as a message carrying the same status as the
        // record.
        box->Message(reinterpret_cast<QEMessage*>(&change));
    }

    MasterMusicBox master;
    Cutscenes cutscenes;
    MusicBoxDescriptor type{};
    MusicBox* box = nullptr;
};

TEST_F(MusicBoxTest, ADisabledBoxIgnoresPlayAndStopAndDisablingStopsItsTrack) {
    type.Init();
    EXPECT_EQ(type.flags, 0x28u);
    Send(box, MSG_PLAY_MUSIC);
    EXPECT_TRUE(Owns());
    Send(box, PROPFLAG_MSG_DISABLE);
    // A disabled box ignores a stop as it does a play, so the track has to be stopped first or it
    // would stay in the queue.
    EXPECT_FALSE(Owns()) << "stopped before it was disabled";
    Send(box, MSG_PLAY_MUSIC);
    EXPECT_FALSE(box->bPlaying);
    Send(box, PROPFLAG_MSG_ENABLE);
    Send(box, MSG_PLAY_MUSIC);
    EXPECT_TRUE(Owns());
}

TEST_F(MusicBoxTest, TheMissionsTrackWaitsForACutsceneAndRevertsAsTheMissionEnds) {
    cutscenes.state = 2;
    Change(Mission::ACTIVATED);
    box->Update();
    EXPECT_FALSE(box->bPlaying) << "a cutscene plays";
    cutscenes.state = 0;
    // No second message is sent: the box remembers that its mission runs, and the first update
    // without a cutscene starts the track.
    box->Update();
    EXPECT_TRUE(Owns());
    Change(Mission::FULFILLED);
    // The message itself stops the track, without waiting for an update.
    EXPECT_FALSE(box->bPlaying);
    EXPECT_FALSE(Owns());
    // An id naming no mission counts as one not running.
    MusicBox* stray = Place<MusicBox>(&type, "MusicName = Second\nmissionID = m999\n");
    stray->Reset();
    stray->Update();
    EXPECT_FALSE(stray->bPlaying);
}

} // namespace
