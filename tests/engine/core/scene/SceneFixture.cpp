#include "SceneFixture.h"

#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "platform/platform.h"

std::vector<std::string> TestProp::log;
s64 TestProp::initTicks = 0;
QEProp* TestProp::deferred[8];
int TestProp::deferredCount = 0;
std::vector<TestProp*> TestProp::live;
std::vector<TestDescriptor*> TestDescriptor::live;

namespace {

FakeGeometryLog gLog;

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

// The log owns the object until the next InstallFakeGeometry. clothCreateDisabled is sampled here,
// so a test can see what the flag was during the call.
FakeGeometry* Make(const char* kind, const char* name) {
    FakeGeometry* g = new FakeGeometry;
    g->kind = kind;
    g->name = name;
    g->bClothDisabledAtCreate = QECloth::clothCreateDisabled;
    g->matrix.SetIdentity();
    gLog.made.push_back(g);
    return g;
}

// Only records, for example "model crate". The memory stays, so a test may still inspect an object
// after its destruction.
void Destroy(const void* p) { gLog.destroyed.push_back(Fake(p)->kind + " " + Fake(p)->name); }

// A null animation name becomes an empty string, which ModelAnimation reads as no animation. Cloth
// and capture are decided here, so the names must be listed before the model is made.
Model* CreateModel(const char* name, const char* animationName) {
    FakeGeometry* g = Make("model", name);
    g->animationName = animationName ? animationName : "";
    g->bCloth = Listed(gLog.clothModels, name);
    g->bCapture = Listed(gLog.captureModels, name);
    return (Model*)g;
}

// Makes and logs a new animation on every call.
Animation* ModelAnimation(Model* m) {
    FakeGeometry* g = Fake(m);
    return g->animationName.empty() ? nullptr : (Animation*)Make("animation", g->animationName.c_str());
}

Animation* CreateAnimation(const char* name, bool bCache) {
    FakeGeometry* g = Make("animation", name);
    g->bCacheWorldspace = bCache;
    return (Animation*)g;
}

// A script "walk" logs itself first, then its model "walk_model".
QEAnimScript* CreateScript(const char* name, bool bCache) {
    FakeGeometry* g = Make("script", name);
    g->bCacheWorldspace = bCache;
    g->model = Fake(CreateModel((std::string(name) + "_model").c_str(), nullptr));
    return (QEAnimScript*)g;
}

} // namespace

FakeGeometryLog& Geometry() { return gLog; }

void InstallFakeGeometry() {
    for (FakeGeometry* g : gLog.made) {
        delete g;
    }
    gLog = FakeGeometryLog();
    QEPropGeometry& t = gQEPropGeometry;
    t.pCreateModel = CreateModel;
    t.pDestroyModel = [](Model* m) { Destroy(m); };
    t.pGetModelAnimation = ModelAnimation;
    t.pGetModelBoundingVolume = [](Model* m) { return (BoundingVolume*)&Fake(m)->boundingVolume; };
    t.pGetModelLocalToWorld = [](Model* m) { return &Fake(m)->matrix; };
    t.pMarkModelMatrixDirty = [](Model* m) { Fake(m)->dirtyMarks++; };
    t.pModelHasCloth = [](Model* m) { return Fake(m)->bCloth; };
    t.pEnableModelCloth = [](Model* m, bool bOn) { Fake(m)->bClothOn = bOn; };
    t.pDrawModel = [](Model* m) { Fake(m)->draws++; };
    t.pModelHasCaptureTexture = [](Model* m) { return Fake(m)->bCapture; };
    t.pCreateAnimation = CreateAnimation;
    t.pDestroyAnimation = [](Animation* a) { Destroy(a); };
    t.pCreateAnimScript = CreateScript;
    t.pGetAnimScriptModel = [](QEAnimScript* s) { return (Model*)Fake(s)->model; };
    t.pDestroyAnimScript = [](QEAnimScript* s) { Destroy(s); };
    t.pCreateMaterial = [](const char* name) { return (Material*)Make("material", name); };
    t.pDestroyMaterial = [](Material* m) { Destroy(m); };
}

// Needs pDescriptor to be set already, as the log entry takes its name.
void TestProp::Init() {
    QEProp::Init();
    log.push_back(std::string("init ") + pDescriptor->name);
    if (initTicks) {
        PlatformTest_AdvanceClock(initTicks);
    }
}

bool TestProp::LoadLine(QEIniLine* line) {
    std::string s = line->GetFieldName();
    for (int i = 0; i < line->wordCount; i++) {
        s += std::string(" ") + line->GetString(i);
    }
    lines.push_back(s);
    const char* name;
    // The ring writes the prop through this address later, hence a static array. Past eight slots
    // no request is made.
    if (line->LoadString("defer", &name) && deferredCount < 8) {
        QESceneManager::GetInstance()->CreatePropDeferred(name, &deferred[deferredCount++]);
    }
    return QEProp::LoadLine(line);
}

QEPropCreationTable Row(const char* name) {
    return {name,
            []() -> QEPropDescriptor* { return QE_NEW TestDescriptor; },
            [](QEPropDescriptor*) -> QEProp* { return QE_NEW TestProp; }};
}

void SceneFixture::SetUp() {
    DiscFixture::SetUp();
    InstallFakeGeometry();
    TestProp::log.clear();
    TestProp::initTicks = 0;
    TestProp::deferredCount = 0;
    QESceneManager::bChunksUseHeaps = 0;
}

void SceneFixture::TearDown() {
    if (bSceneUp) {
        scene.Deinit();
        QESceneManager::PropResolver_Deinit();
    }
    descriptorIni.ini.Deinit();
    // Explicit destructor calls free the vectors inside the objects without handing the objects'
    // own memory to delete. This has to come before the base TearDown.
    for (TestProp* p : TestProp::live) {
        p->~TestProp();
    }
    for (TestDescriptor* d : TestDescriptor::live) {
        d->~TestDescriptor();
    }
    TestProp::live.clear();
    TestDescriptor::live.clear();
    InstallFakeGeometry();
    gQEPropGeometry = QEPropGeometry();
    QESceneManager::bChunksUseHeaps = 0;
    DiscFixture::TearDown();
}

void SceneFixture::StartScene(const std::string& text, QEPropCreationTable* table,
                              const std::vector<std::string>& files, const char* commandLine) {
    std::vector<RkvInputFile> inputs;
    for (const std::string& f : files) {
        inputs.push_back(MakeText(f, "x"));
    }
    // Keeps the archive from being empty when no files are given.
    inputs.push_back(MakeText("placeholder.txt", "x"));
    WriteArchive("Data_GC.rkv", inputs);
    Start(false, commandLine);
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    descriptorIni.Load(text);
    QESceneManagerInit init = {};
    init.propDistanceScale = 1.0f;
    init.minPropDistance = 500.0f;
    init.pDescriptorIni = &descriptorIni.ini;
    init.pCreationTable = table;
    init.loadTimeSlice = 2.0f;
    scene.Init(&init);
    QESceneManager::PropResolver_Init();
    // Set last: a failed ASSERT above returns early, and TearDown then leaves the scene alone.
    bSceneUp = true;
}
