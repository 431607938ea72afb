// The Tempra player's tests: a disc of the test's own holding a track, its
// side files and its dialogue banks, packages started, a recorder in place
// of the engine's sound calls, and a fixed frame step.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/files/QEPackage.h"
#include "engine/core/System_GC.h"
#include "game/cutscene/PXTPSounds.h"
#include "game/cutscene/PXTempraPlayer3.h"
#include "platform/os.h"
#include "tools/ini/IniCompiler.h"
#include "tools/mcd/McdWriter.h"
#include "tools/tq2/TrackBuilder.h"

namespace cutscene {

struct SoundLog {
    std::vector<std::string> calls; // "load 7", "unload 7", "play lineA", "pitch 2"
    std::vector<int> banks;         // installed, bottom first
    std::vector<float> pitches;
    int nextBank = 100;
    int nextVoice = 1;
    std::vector<std::string> ids; // sound names by id - 1
};

inline SoundLog& Log() {
    static SoundLog log;
    return log;
}

inline const PXTP_SoundCalls kRecorder = {
    [](const void*, int) {
        const int bank = Log().nextBank++;
        Log().banks.push_back(bank);
        Log().calls.push_back("load " + std::to_string(bank));
        return bank;
    },
    [](int bank) {
        // The engine pops the newest whatever it is asked.
        Log().calls.push_back("unload " + std::to_string(bank));
        if (!Log().banks.empty()) Log().banks.pop_back();
        return 0;
    },
    [] { return Log().banks.empty() ? 0 : Log().banks.back(); },
    [](const char* name) {
        for (size_t i = 0; i < Log().ids.size(); i++) {
            if (Log().ids[i] == name) return (int)i + 1;
        }
        return 0;
    },
    [](int id) {
        Log().calls.push_back("play " + Log().ids[id - 1]);
        return Log().nextVoice++;
    },
    [](int handle) { Log().calls.push_back("stop " + std::to_string(handle)); },
    [](int, float pitch) { Log().pitches.push_back(pitch); },
};

class CutsceneFixture : public DiscFixture {
protected:
    void SetUp() override {
        Log() = SoundLog();
        Log().ids = {"lineA", "lineB", "lineC"};
        PXTP_SetSoundCalls(&kRecorder);
        PXTempraPlayer3::pCameraProp = nullptr;
        gUpdateTimeDelta = 1.0f / 60.0f;
    }
    void TearDown() override {
        given.Deinit();
        PXTP_SetSoundCalls(nullptr);
        PXTempraPlayer3::pCameraProp = nullptr;
        DiscFixture::TearDown();
    }

    // The disc with files and started packages.
    void StartDisc(const std::vector<RkvInputFile>& files, const char* commandLine = "") {
        Start(false, commandLine);
        WriteArchive("Data_GC.rkv", files);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        QEPackage_InitModule();
    }

    static std::vector<u8> Compile(const TrackBuilder& track) {
        std::vector<u8> image;
        std::string error;
        EXPECT_TRUE(track.Image(&image, &error)) << error;
        return image;
    }
    static std::vector<u8> CompileCad(const TrackBuilder& track) {
        std::vector<u8> image;
        std::string error;
        EXPECT_TRUE(track.CadImage(&image, &error)) << error;
        return image;
    }
    // A track handed to the player, its image kept by the fixture.
    QEIni* Given(const TrackBuilder& track) {
        image = Compile(track);
        words.assign((image.size() + 3) / 4 + 1, 0);
        memcpy(words.data(), image.data(), image.size());
        EXPECT_TRUE(given.InitFromImage("given", words.data(), (int)image.size(), 0, nullptr));
        return &given;
    }
    // Runs the loader until the package is in (the file thread does the
    // reads); a bound that is never reached in a passing run.
    static void Pump(int handle) {
        for (int i = 0; i < 100000 && !QEPackage_QIsLoaded(handle, nullptr, nullptr); i++) {
            QEPackage_Update();
            OSYieldThread();
        }
        ASSERT_TRUE(QEPackage_QIsLoaded(handle, nullptr, nullptr));
    }
    // A track of one node path over frames [start, start + length).
    static TrackBuilder PathTrack(int start, int length) {
        TrackBuilder t;
        t.CameraPath("orbit", 60, 30, 10, 20000, {{0, 300, -600, 0}, {400, 250, -300, 0}}, {{0, 0, 0}, {100, 0, 0}});
        t.CameraBar("orbit", start, length);
        return t;
    }

    std::vector<u8> image;
    std::vector<u32> words;
    QEIni given;
    PXTempraPlayer3 player;
};

} // namespace cutscene
