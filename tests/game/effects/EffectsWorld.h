// The effects' test world: the movers' room (a floor at y = 0, walls at
// x = 100 and z = 100), the effect models (a splash disc, a leaf, the note
// model with its two sub-objects, a crate of "f_" fragments and an owner
// model with reference points), the particle pool, a 60 Hz frame, and a
// scene manager over a creation table of the effect classes for deferred
// creation and pools.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/effects/QEParticleSystem.h"
#include "framework/PXProp.h"
#include "framework/physics/PXShatter.h"
#include "game/actors/ActorWorld.h"
#include "game/flow/services/GameGlobals.h"

// A prop that records the ids of the messages it receives (the row
// "CLS_Recorder").
class RecorderProp : public QEProp {
public:
    void Init() override {
        QEProp::Init();
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        QEProp::Message(m);
    }
    std::vector<int> ids;
    Matrix matrix;
};

// A framework prop that records its messages (the row "CLS_PXRecorder"):
// what the effects place with PXProp::SetPos.
class PXRecorderProp : public PXProp {
public:
    void Init() override {
        PXProp::Init();
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        PXProp::Message(m);
    }
    std::vector<int> ids;
    Matrix matrix;
};

class EffectsWorld : public ColObjWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // A system of the family, started (-3) on a plain particle descriptor
    // of that many sub-textures; deinitialised by the fixture.
    template <class S> S* Start(int subTextures = 1) {
        S* s = new S();
        s->pDescriptor = Descriptor(subTextures);
        s->Init();
        s->SimpleMessage(QEPROP_MSG_UPDATE_ON);
        systems.emplace_back(s);
        return s;
    }
    QEBaseParticleSystemDescriptor* Descriptor(int subTextures);
    // The demo data's explosion cloud, ring and tendril, warp disc, dust
    // wave (with its animated root and rim nodes) and strike beam.
    void AddImpactModels();
    // Frames of update at kDt (the level clock moving with them).
    static void Frames(QEProp* p, int n) {
        for (int i = 0; i < n; i++) {
            p->Update();
            gb.gameTime += kDt;
        }
    }
    // The scene over the effect rows with these descriptor sections.
    void StartScene(const std::string& descriptors);
    // Walks a chunk ini to its end.
    void LoadChunk(const std::string& text);
    QEProp* SceneProp(const char* descriptorName, int index = 0);

    // Every prop of the scene, made through its creation row.
    TestScene scene;
    bool bSceneUp = false;
    std::unique_ptr<CompiledIni> descriptorIni;
    std::vector<std::unique_ptr<CompiledIni>> chunks;
    std::vector<std::unique_ptr<QEProp>> systems;
    std::vector<std::unique_ptr<QEBaseParticleSystemDescriptor>> descriptors;
    float savedDt = 0.0f;
};
