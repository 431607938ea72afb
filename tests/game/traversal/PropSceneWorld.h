// What the traversal area's test worlds share: the movers' room, a scene
// manager over a table of creation rows, filled from descriptor sections
// and chunks of the test's own (every prop and type it made is taken down
// by StopScene), and a hero interface double that records its hurts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/SceneFixture.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/services/GameServices.h"

class HeroDouble : public BaseHeroInterface {
public:
    QEProp* GetProp() override { return prop; }
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID || m->id == HurtMessage::ID_PUSH) {
            hurts.push_back(*(HurtMessage*)m);
        }
    }
    void Enable() override {}
    void Disable() override {}
    PXInput* GetInput() override { return nullptr; }
    bool IsInvincible() override { return bInvincible; }
    bool IsDieing() override { return false; }
    float GetCollideRadius() override { return radius; }
    QEVector3 GetCollideCentre() override { return centre; }
    int GetHeroType() override { return type; }
    int type = 0; // 0 the hero on foot, 1 the mech
    QEProp* prop = nullptr;
    // The missiles' aim and touch.
    bool bInvincible = false;
    float radius = 0.0f;
    QEVector3 centre = {0.0f, -100000.0f, 0.0f, 0.0f};
    std::vector<HurtMessage> hurts;
};

// The test scene with its broadcasts recorded, then delivered as the
// scene delivers them: {id, the point (or none), range}.
class RecordingScene : public TestScene {
public:
    struct Sent {
        int id;
        bool bHasPos;
        QEVector3 pos;
        float range;
    };
    void SendMessage(QEMessage* m, u32 mask, bool bAll, QEVector3* pos, float range, bool bFlag) override {
        sent.push_back(Sent{m->id, pos != nullptr, pos ? *pos : QEVector3{0.0f, 0.0f, 0.0f, 0.0f}, range});
        TestScene::SendMessage(m, mask, bAll, pos, range, bFlag);
    }
    std::vector<Sent> sent;
};

// A prop that hears: a matrix, a type mask of its own, every message id it
// hears recorded (the ice tests' hosts, the breakables' event targets).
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

// A host prop behind a dynamic collision sphere of the first manager (the
// missiles' obstacles, the enemies beside a gravity block). The item keeps
// pointing at its record: keep the prop until the manager goes, and clear
// info.enabled to take it out of the way.
class SphereHost : public HostProp {
public:
    SphereHost(u32 typeMask, const QEVector3& at, float radius) : HostProp(typeMask) {
        matrix.SetTranslation(at);
        info.prop = this;
        QECollisionManager* manager = QECollision_GetManager(0);
        manager->AddSphere(matrix.Translation3(), radius, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC,
                           &info, 0);
        manager->Update();
    }
    QECollisionInfo info;
};

class PropSceneWorld : public ColObjWorld {
protected:
    // The scene over these rows with these descriptor sections.
    void StartSceneOn(const std::string& descriptors, QEPropCreationTable* rows);
    // Walks a chunk ini to its end, then resolves and resets the props it
    // made (those with an id are registered first).
    void LoadChunk(const std::string& text);
    QEProp* SceneProp(const char* descriptorName, int index = 0);
    template <class P> P* Get(const char* descriptorName, int index = 0) {
        return static_cast<P*>(SceneProp(descriptorName, index));
    }
    // Frames of update of the enabled props, the framework shatter and the
    // level clock moving with them by dt.
    static void ShatterFrames(const std::vector<QEProp*>& props, int n, float dt);
    // Every prop and type the scene made, taken down, and the scene with them.
    void StopScene();

    RecordingScene scene;
    bool bSceneUp = false;
    std::unique_ptr<CompiledIni> descriptorIni;
    std::vector<std::unique_ptr<CompiledIni>> chunks;
    size_t resolvedCount = 0;
};
