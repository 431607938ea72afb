// A scene of the test's own for props, descriptors and the scene manager
// base: a scene manager whose chunk side is one list of descriptors and
// props (the working chunk), test prop and descriptor classes that record
// what they are given, and model, animation, script and material stand-ins
// installed in the geometry table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/collision/SoftBody.h"
#include "engine/core/scene/QEProp.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"

// What a stand-in model, animation, script or material is.
struct FakeGeometry {
    std::string kind; // "model", "animation", "script", "material"
    std::string name;
    std::string animationName; // models: the animation asked for
    bool bCacheWorldspace = false;
    bool bClothDisabledAtCreate = false;
    bool bCloth = false;
    bool bCapture = false;
    bool bClothOn = false;
    int dirtyMarks = 0;
    int draws = 0;
    Matrix matrix;
    int boundingVolume = 0; // its address stands for the model's volume
    FakeGeometry* model = nullptr; // scripts: their model
};

struct FakeGeometryLog {
    std::vector<FakeGeometry*> made;
    std::vector<std::string> destroyed;
    // Models made under these names get cloth or a "capture" texture.
    std::vector<std::string> clothModels, captureModels;
};

FakeGeometryLog& Geometry();
void InstallFakeGeometry();
inline FakeGeometry* Fake(const void* p) { return (FakeGeometry*)p; }

class TestScene : public QESceneManager {
public:
    std::vector<QEPropDescriptor*> descriptors;
    std::vector<QEProp*> props;
    int workingChunkIndex = -1;
    bool chunkReady[6] = {};

    void Optimise() override {}
    void ResetAll() override {}
    void ResolveAllProps() override {}
    void Update() override {}
    void UpdateState() override {}
    void DrawProps(int) override {}
    void DrawTerrain(int) override {}
    QELevelChunk** GetChunkArray() override { return nullptr; }
    bool IsChunkLoaded(const char*) override { return false; }
    QELevelChunk* QueueChunkLoad(const char*, QEChunkRequest*, const char**, int, const char*, bool, bool) override {
        return nullptr;
    }
    QELevelChunk* LockChunk(QEChunkRequest*, const char**, int) override { return nullptr; }
    void UnlockChunk(QELevelChunk*) override {}
    bool IsLockedChunkReadyForUse(QELevelChunk*) override { return false; }
    void EnableAllChunks(bool) override {}
    void AddProp(QEProp* prop) override {
        prop->pNextInstance = prop->pDescriptor->pFirstInstance;
        prop->pDescriptor->pFirstInstance = prop;
        props.push_back(prop);
    }
    void AddTerrainModel(const char*, int) override {}
    void AddPropDescriptor(QEPropDescriptor* d) override { descriptors.push_back(d); }
    QEPropDescriptor* FindDescriptor(const char* name) override { return FindDescriptorInLocalChunk(name); }
    QEProp* FindProp(const char*) override { return nullptr; }
    void DrawWater() override {}
    void PostDrawWater() override {}
    void SetWorkingChunk(QELevelChunk*) override {}
    void SetActivePoint(const QEVector3&) override {}
    QELevelChunk* GetWorkingChunk() override { return nullptr; }
    QELevelChunk* GetChunkAt(const QEVector3&) override { return nullptr; }
    // Null unless a test gives the scene a manager.
    QECollisionManager* GetCollisionManager() override { return pCollisionManager; }
    QECollisionManager* pCollisionManager = nullptr;
    void EnableTerrainModel(const char*, bool) override {}
    void CalculateVisibility(bool) override {}
    void CalculateUpdateDistances() override {}
    // Dropped unless bDeliverRanged: then every prop whose type mask shares
    // a bit with searchMask and that lies within range of pos hears it.
    void SendMessage(QEMessage* m, u32 searchMask, bool, QEVector3* pos, float range, bool) override {
        if (!bDeliverRanged || !m) {
            return;
        }
        const std::vector<QEProp*> all = props;
        for (QEProp* p : all) {
            if (!p->pDescriptor || !(p->pDescriptor->searchMask & searchMask) || !p->pLocalToWorld) {
                continue;
            }
            if (pos && (p->GetPos() - *pos).Dot() > range * range) {
                continue;
            }
            p->Message(m);
        }
    }
    bool bDeliverRanged = false;
    int GetPropsInRange(QEProp**, int, const QEVector3&, float, int, bool) override { return 0; }
    bool IsEnabled(QEProp*, int) override { return true; }
    bool IsEnabled(QETerrainModel*, int) override { return true; }
    void EnableZones(u32, bool, int) override {}
    void DisableZones(u32, bool, int) override {}
    void SetChunkUpdateOrder(QELevelChunk**) override {}
    void SetChunkDrawOrder(QELevelChunk**) override {}
    QEPropDescriptor* FindDescriptorInLocalChunk(const char* name) override {
        for (QEPropDescriptor* d : descriptors) {
            if (d->name && !Str_CompareIgnoreCase(d->name, name)) {
                return d;
            }
        }
        return nullptr;
    }
    int GetWorkingChunkIndex() override { return workingChunkIndex; }
    bool IsChunkReadyOrAppLocked(int index) override { return index >= 0 && index < 6 && chunkReady[index]; }

    // Up over these descriptor sections and creation rows as the game
    // tests want it (no distance culling to speak of, a generous load
    // slice), with the prop resolver.
    void StartOnRows(QEIni* descriptorIni, QEPropCreationTable* rows) {
        QESceneManagerInit init = {};
        init.propDistanceScale = 1.0f;
        init.minPropDistance = 500.0f;
        init.pDescriptorIni = descriptorIni;
        init.pCreationTable = rows;
        init.loadTimeSlice = 2.0f;
        Init(&init);
        QESceneManager::PropResolver_Init();
    }
    // Walks a chunk ini to its end (at most 100 slices).
    void LoadWholeChunk(QEIni* chunkIni) {
        BeginChunkLoad(chunkIni);
        for (int step = 0; step < 100 && !LoadChunk(); step++) {
        }
    }
};

// A prop that records every line it is offered and what the base made of it.
class TestProp : public QEProp {
public:
    std::vector<std::string> lines;
    std::vector<std::string> calls;
    static std::vector<std::string> log; // "init <descriptor>" for each prop made, in order
    // Each Init moves the virtual clock on by this many ticks.
    static s64 initTicks;
    // A prop offered the line "defer NAME" asks for NAME to be made deferred.
    static QEProp* deferred[8];
    static int deferredCount;
    // Props live in stack heaps and are never deleted; the fixture ends the
    // lives of these so that their vectors are freed.
    static std::vector<TestProp*> live;

    TestProp() { live.push_back(this); }
    void Init() override;
    bool LoadLine(QEIniLine* line) override;
    void CreateGeometry() override { calls.push_back("CreateGeometry"); }
    void LoadDone() override {
        calls.push_back("LoadDone");
        QEProp::LoadDone();
    }
    void OnPropSwapIn() override { calls.push_back("OnPropSwapIn"); }
    void Disable() override {
        calls.push_back("Disable");
        QEProp::Disable();
    }
};

// A descriptor that records the lines its sections give it.
class TestDescriptor : public QEPropDescriptor {
public:
    std::vector<std::string> lines;
    static std::vector<TestDescriptor*> live;

    TestDescriptor() { live.push_back(this); }
    bool LoadLine(QEIniLine* line) override {
        std::string s = line->GetFieldName();
        for (int i = 0; i < line->wordCount; i++) {
            s += std::string(" ") + line->GetString(i);
        }
        lines.push_back(s);
        return QEPropDescriptor::LoadLine(line);
    }
};

// A disc with a main heap, the fake geometry, a descriptor ini compiled from
// text, and a TestScene set up over a creation table.
class SceneFixture : public DiscFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the disc with the given files on Data_GC.rkv, loads the
    // descriptor ini and sets the scene up over table (sorted in place).
    void StartScene(const std::string& descriptorIni, QEPropCreationTable* table,
                    const std::vector<std::string>& files = {}, const char* commandLine = "");

    CompiledIni descriptorIni;
    TestScene scene;
    bool bSceneUp = false;
};

// The creation table rows used by the tests: each makes TestProps under a
// TestDescriptor that remembers its row.
QEPropCreationTable Row(const char* name);
