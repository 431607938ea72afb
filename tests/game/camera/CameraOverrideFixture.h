// What the camera override tests stand on: a gameplay camera that records
// what reaches it from outside, a hero double in gb, and overrides read
// from placement lines as a chunk reads them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameCameraFixture.h"
#include "engine/core/files/IniFixture.h"
#include "game/camera/CameraOverride.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/PropCreation.h"

// The gameplay camera, recording what reaches it from outside (not what it
// sends itself while it handles a message) as Sent::Of makes it.
template <class Sent>
class RecordingCamera : public GameCamera2 {
public:
    void Message(QEMessage* m) override {
        if (depth == 0 && pLog) {
            pLog->push_back(Sent::Of(m));
        }
        depth++;
        GameCamera2::Message(m);
        depth--;
    }
    std::vector<Sent>* pLog = nullptr;
    int depth = 0;
};

// The rig's camera as a RecordingCamera<Sent> (recording from StartAt on)
// and a Hero in gb's hero interface, both restored by TearDown with the
// overrides placed.
template <class Sent, class Hero = HeroDouble>
class CameraOverrideFixture : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Init();
        camera = rig.RemakeCamera<RecordingCamera<Sent>>();
        savedHero = gb.pHeroInterface;
        gb.pHeroInterface = &hero;
    }
    void TearDown() override {
        RemoveAll();
        gb.pHeroInterface = savedHero;
        rig.Deinit();
    }

    // A prop of class T read from placement lines as a chunk reads them:
    // Init, the lines, LoadDone and Resolve.
    template <class T>
    T* Place(const std::string& lines) {
        T* p = (T*)PropCreatorHelper<T>::Create(&descriptor);
        props.push_back(p);
        p->pDescriptor = &descriptor;
        p->Init();
        inis.push_back(std::make_unique<CompiledIni>(lines));
        QEIni* ini = &inis.back()->ini;
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        p->Resolve();
        return p;
    }
    void Remove(CameraOverride* p) {
        p->Deinit();
        delete p;
        props.erase(std::find(props.begin(), props.end(), p));
    }
    void RemoveAll() {
        while (!props.empty()) {
            Remove(props.back());
        }
    }
    // The hero as the camera and the triggers see him.
    void PlaceHero(const QEVector3& pos) {
        rig.SetHero(pos, 0.0f);
        rig.SendHero();
        hero.matrix.SetTranslation(pos);
    }
    // The hero at pos, the camera reset behind him, and what reaches the
    // camera recorded from then on.
    void StartAt(const QEVector3& pos) {
        PlaceHero(pos);
        camera->ResetCamera();
        camera->pLog = &log;
    }
    // What was recorded while f runs.
    template <class F>
    std::vector<Sent> During(F f) {
        log.clear();
        f();
        return log;
    }

    GameCameraRig rig;
    RecordingCamera<Sent>* camera = nullptr;
    Hero hero;
    BaseHeroInterface* savedHero = nullptr;
    QEPropDescriptor descriptor;
    std::vector<CameraOverride*> props;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<Sent> log;
};
