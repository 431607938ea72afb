// The ice props' test world: the movers' room (a floor at y = 0, walls at
// x = 100 and z = 100, nothing above y = 300), the ice models (a cluster
// and the shard model with "f_" fragments, a rock, a slab, a wall and a
// bridge with fragments), the particle pool and the framework shatter, a
// 60 Hz frame, a scene manager over the ice rows with the effect types
// they request, host doubles and a hero double.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFixture.h"
#include "engine/core/SceneFixture.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

// A prop that carries ice: a matrix, a type mask of its own, every message
// id it hears recorded (154 names the crystal leaving).
class HostProp : public QEProp {
public:
    explicit HostProp(u32 typeMask) {
        desc.Init();
        desc.searchMask = typeMask;
        pDescriptor = &desc;
        QEProp::Init();
        chunkIndex = -1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    ~HostProp() override { pDescriptor = nullptr; }
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }
    QEPropDescriptor desc;
    Matrix matrix;
    std::vector<int> ids;
};

// The hero on foot (type 0) or the mech (1), recording its hurts.
class IceHero : public BaseHeroInterface {
public:
    int GetHeroType() override { return type; }
    QEProp* GetProp() override { return prop; }
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID) {
            hurts.push_back(*(HurtMessage*)m);
        }
    }
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    bool IsInvincible() override { return false; }
    bool IsDieing() override { return false; }
    float GetCollideRadius() override { return 0.0f; }
    QEVector3 GetCollideCentre() override { return QEVector(0.0f, -100000.0f, 0.0f); }
    int type = 0;
    QEProp* prop = nullptr;
    std::vector<HurtMessage> hurts;
};

class IceWorld : public ColObjWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // The scene over the ice rows with the standard sections, plus extra.
    void StartScene(const std::string& extra = "");
    // Walks a chunk ini to its end, then resolves and resets what it made.
    void LoadChunk(const std::string& text);
    QEProp* SceneProp(const char* descriptorName, int index = 0);
    template <class P> P* Get(const char* name, int index = 0) { return static_cast<P*>(SceneProp(name, index)); }
    QEPropDescriptor* Type(const char* name) { return scene.FindDescriptor(name); }
    // Frames of update of the props (the framework shatter and the level
    // clock moving with them).
    void Frames(const std::vector<QEProp*>& props, int n);
    void Frames(QEProp* p, int n) { Frames(std::vector<QEProp*>{p}, n); }
    // Enabled instances of a pooled type.
    static int InUse(QEPropDescriptor* d);

    TestScene scene;
    bool bSceneUp = false;
    std::unique_ptr<CompiledIni> descriptorIni;
    std::vector<std::unique_ptr<CompiledIni>> chunks;
    size_t resolvedCount = 0;
    IceHero hero;
    float savedDt = 0.0f;
};
