// Particle effect properties on property props made over a scene manager:
// command names and their effects, the directed-line defaults and lines
// over them once the descriptor's ini is gone, the system made by name
// (and a request cancelled by an owner that goes first), its bounding box
// from the model or the +-500 cube, its placement, local particles, and
// emitters that reach their system and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/SceneFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelModules.h"
#include "framework/particles/PXParticleEffects.h"
#include "framework/particles/PXParticleSystem.h"
#include "framework/PXPath.h"
#include "framework/PXPropEx.h"
#include "framework/support/PropertyDouble.h"
#include "platform/gx.h"
#include "tools/mdl/MdlWriter.h"

namespace {

// The systems the properties make by name; the scene keeps this ini.
const char* kSystems = R"(
[ps_sparks]
alias = CLS_PXEnvParticleSystem
lifetime = 5
[ps_local]
alias = CLS_PXEnvParticleSystem
lifetime = 5
[ps_bare]
alias = CLS_PXEnvParticleSystem
)";

// Property props; each descriptor's ini is freed as soon as it is loaded.
const char* kJet = R"([prop_jet]
Model = plain
*PXParticleSystem = ps_sparks
*PXParticleEmitter = jet {
  particleType = ps_sparks
  rate = 30
  minVel = 10
  maxVel = 10
}
*PXParticleDirectedLineEmitter = sweep {
  particleType = ps_sparks
  sourceline = from
  destline = to
  EmissionType = 9
  MaxRadialOffs = 80
  rate = 4
}
*PXParticleDirectedLineEmitter = untuned
*PXParticleLineEmitter = trail {
  particleType = ps_sparks
  line = nowhere
  rate = 60
}
*PXPath = from
*PXPath = to
)";

const char* kLocal = R"([prop_local]
*PXMatrix = pivot
*PXParticleSystem = ps_local {
  localParticles = true
  origin = pivot
}
*PXParticleEmitter = puff {
  particleType = ps_local
  origin = pivot
  rate = 2
}
)";

const char* kBare = R"([prop_bare]
Model = plain
*PXParticleSystem = ps_bare {
  model = nosuch
  origin = nosuch
}
*PXParticleEmitter = lost {
  particleType = nosuch
  rate = 50
}
)";

// The path property as far as these properties use it: its instance data
// is the prop's segment, loaded from the placement block of its name.
// Used only where the framework registers no "PXPath" class of its own.
class TestPathProperty : public PXProperty {
public:
    const PXPropertyClassInfo* GetClassInfo() const override { return &classInfo; }
    int GetInstanceDataSize() const override { return sizeof(PXPathSegment); }
    int GetInstanceDataAlignment() const override { return 16; }
    void InitInstance() override {
        new (GetInstanceData()) PXPathSegment();
        Segment()->Init();
    }
    void DeinitInstance() override { Segment()->Deinit(); }
    bool LoadLineInstance(QEIniLine* line) override { return Segment()->LoadWaypoints(line, name); }
    void LoadDoneInstance() override { Segment()->LoadDone(); }
    PXPathSegment* Segment() const { return (PXPathSegment*)GetInstanceData(); }
    static PXPropertyClassInfo classInfo;
};
PXPropertyClassInfo TestPathProperty::classInfo = {"PXPath", &PXPropertyConstructor<TestPathProperty>::Construct,
                                                   nullptr, nullptr};

MdlSubObject Box(const char* name) {
    MdlSubObject so;
    so.name = name;
    so.parts.resize(1);
    const float size[3] = {2, 4, 6}, at[3] = {1, 2, 3};
    const u8 colour[4] = {255, 255, 255, 255};
    Mdl_AddBox(&so.parts[0], size, at, colour);
    return so;
}

class PXParticleEffectsTest : public DiscFixture {
protected:
    void SetUp() override {
        std::string error;
        MdlModel plain;
        plain.materials = {"a"};
        plain.subObjects = {Box("body")};
        std::vector<u8> mdl, mdg;
        ASSERT_TRUE(Mdl_Write(plain, &mdl, &mdg, &error)) << error;
        WriteArchive("Data_GC.rkv", {MakeFile("plain.mdl", mdl), MakeFile("plain.mdg", mdg)});
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        ModelModules_Start();
        TestProperties_RegisterAll();
        PXPropertyClassRegistry& r = PXPropExDescriptor::propertyClassRegistry;
        if (!r.Find("PXPath")) {
            r.Add(&TestPathProperty::classInfo);
        }
        PXPropModuleInfo info = {512, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&info);
        QEParticleSystem_InitModule(960);
        QERand_SetSeed(77);
        gUpdateTimeDelta = 0.125f; // exact in binary: rates add up exactly
        systemsIni.Load(kSystems);
        QESceneManagerInit init = {};
        init.propDistanceScale = 1.0f;
        init.minPropDistance = 500.0f;
        init.pDescriptorIni = &systemsIni.ini;
        init.pCreationTable = table;
        init.loadTimeSlice = 2.0f;
        scene.Init(&init);
        bSceneUp = true;
    }
    void TearDown() override {
        if (bSceneUp) {
            for (TestPropEx* p : owners) {
                p->Deinit();
                ::operator delete(p); // built in place in its block: no sized delete
            }
            for (QEProp* p : scene.props) {
                p->Deinit();
                ::operator delete(p);
            }
            for (PXPropExDescriptor* d : descriptors) {
                d->Deinit();
                ::operator delete(d);
            }
            for (QEPropDescriptor* d : scene.descriptors) {
                d->Deinit();
                ::operator delete(d);
            }
            scene.Deinit();
        }
        QEParticleSystem_DeinitModule();
        systemsIni.ini.Deinit();
        ModelModules_Stop();
        gQEPropGeometry = QEPropGeometry();
        PXPropModuleInfo defaults = {0, nullptr, nullptr, 1, 1};
        PXProp_InitModule(&defaults);
        gUpdateTimeDelta = 1.0f / 60.0f;
        DiscFixture::TearDown();
    }

    // The descriptor of a section whose ini is gone once this returns.
    PXPropExDescriptor* Load(const char* section) {
        PXPropExDescriptor* d = TestPropEx_LoadDescriptor(section);
        descriptors.push_back(d);
        return d;
    }
    // A prop as a chunk section places it: lines, load done, the deferred
    // creations worked off by the next load step, then Resolve.
    TestPropEx* Place(PXPropExDescriptor* d, const std::string& lines = "", bool bResolve = true) {
        TestPropEx* p = (TestPropEx*)TestPropExRow::CreateProp(d);
        p->pDescriptor = d;
        TestProp_Place(p, lines);
        owners.push_back(p);
        if (bResolve) {
            DrainDeferred();
            p->Resolve();
        }
        return p;
    }
    void DrainDeferred() {
        CompiledIni empty("[ps_bare]\n");
        scene.BeginChunkLoad(&empty.ini);
        for (int i = 0; i < 10 && !scene.LoadChunk(); i++) {
        }
    }
    template <class P> static P* Property(PXPropExDescriptor* d, const char* name) {
        P* p = property_cast<P*>(d->propertySet.Find(name));
        EXPECT_TRUE(p) << name;
        return p;
    }
    // The system the prop's system property made, started.
    static PXParticleSystem* System(TestPropEx* prop, PXParticleSystemProperty* ps) {
        PropertyContextHelper context(prop);
        PXParticleSystem* s = ps->GetSystem();
        if (s) {
            s->SimpleMessage(QEPROP_MSG_UPDATE_ON);
        }
        return s;
    }
    static PXParticleEmitter* Emitter(TestPropEx* prop, PXParticleEmitterProperty* e) {
        PropertyContextHelper context(prop);
        return e->GetEmitter();
    }
    static void Command(TestPropEx* prop, PXProperty* p, const char* name) {
        PropertyContextHelper context(prop);
        p->Command(p->ResolveCommand(name));
    }

    QEPropCreationTable table[3] = {{"CLS_PXEnvParticleSystem", &PXEnvParticleSystemDescriptor::Create,
                                     &PXEnvParticleSystem::Create},
                                    {nullptr, nullptr, nullptr}};
    CompiledIni systemsIni;
    TestScene scene;
    bool bSceneUp = false;
    std::vector<PXPropExDescriptor*> descriptors;
    std::vector<TestPropEx*> owners;
};

TEST_F(PXParticleEffectsTest, ClassesJoinTheRegistryAfterTheFrameworksOwn) {
    PXPropertyClassRegistry& r = PXPropExDescriptor::propertyClassRegistry;
    PXPropertyClassInfo* c = r.Find("PXMaterialAlias");
    ASSERT_TRUE(c);
    // Other framework classes may follow the material alias; the particle
    // classes come after all of them, in their order, before the game's.
    while (c && c != &PXParticleSystemProperty::classInfo) {
        c = c->next;
    }
    const PXPropertyClassInfo* const kOrder[] = {
        &PXParticleSystemProperty::classInfo, &PXParticleEmitterProperty::classInfo,
        &PXParticleLineEmitterProperty::classInfo, &PXParticleDirectedLineEmitterProperty::classInfo};
    for (const PXPropertyClassInfo* expected : kOrder) {
        ASSERT_EQ(c, expected);
        c = c->next;
    }
    EXPECT_EQ(r.Find("pxparticlelineemitter")->base, &PXParticleEmitterProperty::classInfo);
    PXParticleEffects_RegisterAll(&r); // a second call adds nothing
    int count = 0;
    for (PXPropertyClassInfo* i = r.first; i; i = i->next) {
        count += i == &PXParticleSystemProperty::classInfo;
    }
    EXPECT_EQ(count, 1);
}

TEST_F(PXParticleEffectsTest, CommandNamesResolveIgnoringCase) {
    PXPropExDescriptor* d = Load(kJet);
    PXParticleSystemProperty* ps = Property<PXParticleSystemProperty>(d, "ps_sparks");
    PXParticleEmitterProperty* jet = Property<PXParticleEmitterProperty>(d, "jet");
    PXParticleEmitterProperty* sweep = Property<PXParticleEmitterProperty>(d, "sweep");
    ASSERT_TRUE(ps && jet && sweep);
    struct Case {
        PXProperty* property;
        const char* command;
        int number;
    } cases[] = {
        {jet, "Activate", 1},   {jet, "deactivate", 2}, {jet, "BURST", 3},        {jet, "burst", 3},
        {jet, "DestroyAll", 4}, {jet, "Explode", 0},    {jet, nullptr, 0},        {sweep, "Burst", 3},
        {ps, "destroyall", 1},  {ps, "Burst", 0},       {ps, "Activate", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.property->ResolveCommand(c.command), c.number) << c.property->name << " " << c.command;
    }
    // Emitters update every frame; a system only when its particles are local.
    EXPECT_TRUE(jet->Query(PXPROPERTY_QUERY_UPDATES));
    EXPECT_FALSE(ps->Query(PXPROPERTY_QUERY_UPDATES));
    EXPECT_FALSE(jet->Query(2));
}

TEST_F(PXParticleEffectsTest, EmitterCommandsSwitchBurstAndClear) {
    PXPropExDescriptor* d = Load(kJet);
    TestPropEx* prop = Place(d, "pos = 10 0 0\n");
    PXParticleSystem* system = System(prop, Property<PXParticleSystemProperty>(d, "ps_sparks"));
    PXParticleEmitterProperty* jet = Property<PXParticleEmitterProperty>(d, "jet");
    ASSERT_TRUE(system && jet);
    PXParticleEmitter* e = Emitter(prop, jet);
    EXPECT_EQ(e->pSystem, system);
    EXPECT_TRUE(e->bActive);
    Command(prop, Property<PXParticleEmitterProperty>(d, "sweep"), "Deactivate"); // only the jet emits

    // Deactivating an inactive emitter changes nothing; activating twice
    // keeps the first activation's lastDt.
    Command(prop, jet, "Deactivate");
    EXPECT_FALSE(e->bActive);
    e->lastDt = 0.5f;
    Command(prop, jet, "Deactivate");
    EXPECT_EQ(e->lastDt, 0.5f);
    Command(prop, jet, "Activate");
    EXPECT_TRUE(e->bActive);
    EXPECT_EQ(e->lastDt, 0.0f);
    e->lastDt = 0.25f;
    Command(prop, jet, "Activate");
    EXPECT_EQ(e->lastDt, 0.25f);

    // Inactive, the emitter emits nothing and keeps no carry; a burst
    // emits rate particles at the origin all the same.
    Command(prop, jet, "Deactivate");
    e->accumulator = 0.75f;
    prop->Update();
    EXPECT_EQ(system->particleCount, 0);
    EXPECT_EQ(e->accumulator, 0.0f);
    Command(prop, jet, "Burst");
    ASSERT_EQ(system->particleCount, 30);
    QEBaseParticleSystem::ParticleRec rec;
    for (QEParticle* p = system->GetFirstParticle(&rec); p; p = system->GetNextParticle(&rec)) {
        EXPECT_FLOAT_EQ(p->position.x, 10.0f);
        EXPECT_FLOAT_EQ(p->position.z, 0.0f);
        EXPECT_FLOAT_EQ(PXParticle_Data(p)->velocity.z, -10.0f); // inherits nothing
    }

    // Active at 30 a second: 3.75 particles a frame of 0.125 s.
    Command(prop, jet, "Activate");
    prop->Update();
    EXPECT_EQ(system->particleCount, 33);
    // DestroyAll empties the system and stops the emitter.
    e->lastDt = 0.125f;
    Command(prop, jet, "DestroyAll");
    EXPECT_EQ(system->particleCount, 0);
    EXPECT_FALSE(e->bActive);
    EXPECT_EQ(e->lastDt, 0.0f);
    Command(prop, Property<PXParticleSystemProperty>(d, "ps_sparks"), "DestroyAll");
    EXPECT_EQ(system->particleCount, 0);
    // Nothing points at the update's own matrix afterwards.
    EXPECT_NE(e->pMatrix, nullptr);
    EXPECT_EQ(e->pMatrix->m[12], 0.0f);
}

TEST_F(PXParticleEffectsTest, EmittersCopyTheirDescriptorLinesAfterTheIniIsGone) {
    // Load frees the ini; every prop made afterwards still gets its lines.
    PXPropExDescriptor* d = Load(kJet);
    TestPropEx* a = Place(d);
    TestPropEx* b = Place(d, "rate = 7\n");
    PXParticleEmitterProperty* jet = Property<PXParticleEmitterProperty>(d, "jet");
    PXParticleEmitter* ea = Emitter(a, jet);
    PXParticleEmitter* eb = Emitter(b, jet);
    EXPECT_EQ(ea->rate, 30.0f);
    EXPECT_EQ(ea->minVel, 10.0f);
    EXPECT_EQ(ea->maxVel, 10.0f);
    EXPECT_EQ(ea->maxScale, 1.0f); // the emitter's own default
    EXPECT_EQ(eb->rate, 7.0f) << "a placement line overrides the descriptor's";
    EXPECT_EQ(eb->minVel, 10.0f);

    // The directed emitter: the property's five defaults, lines over them.
    struct Case {
        const char* name;
        s32 emissionType, directionType, linearDirection;
        f32 minRadialOffs, maxRadialOffs, rate;
    } cases[] = {
        {"untuned", 6, 0, 0, 50.0f, 200.0f, 0.0f},
        {"sweep", 9, 0, 0, 50.0f, 80.0f, 4.0f},
    };
    for (const Case& c : cases) {
        PXParticleDirectedLineEmitterProperty* property =
            Property<PXParticleDirectedLineEmitterProperty>(d, c.name);
        ASSERT_TRUE(property);
        PXParticleDirectedLineEmitter* e = (PXParticleDirectedLineEmitter*)Emitter(a, property);
        EXPECT_EQ(e->emissionType, c.emissionType) << c.name;
        EXPECT_EQ(e->directionType, c.directionType) << c.name;
        EXPECT_EQ(e->linearDirection, c.linearDirection) << c.name;
        EXPECT_EQ(e->minRadialOffs, c.minRadialOffs) << c.name;
        EXPECT_EQ(e->maxRadialOffs, c.maxRadialOffs) << c.name;
        EXPECT_EQ(e->rate, c.rate) << c.name;
    }
}

TEST_F(PXParticleEffectsTest, LineEmittersTakeTheirPathsAndEmitOnlyWithThem) {
    PXPropExDescriptor* d = Load(kJet);
    TestPropEx* prop = Place(d, "pos = 0 0 100\n"
                                "from {\n  waypoint = 0 0 0\n  waypoint = 10 0 0\n}\n"
                                "to {\n  waypoint = 0 20 0\n  waypoint = 10 20 0\n}\n");
    PXParticleSystem* system = System(prop, Property<PXParticleSystemProperty>(d, "ps_sparks"));
    ASSERT_TRUE(system);
    PXParticleDirectedLineEmitter* sweep =
        (PXParticleDirectedLineEmitter*)Emitter(prop, Property<PXParticleEmitterProperty>(d, "sweep"));
    PXParticleLineEmitter* trail =
        (PXParticleLineEmitter*)Emitter(prop, Property<PXParticleEmitterProperty>(d, "trail"));
    {
        PropertyContextHelper context(prop);
        EXPECT_EQ(sweep->pSourceLine, PXParticleEffects_GetPath(d->propertySet.Find("from")));
        EXPECT_EQ(sweep->pDestLine, PXParticleEffects_GetPath(d->propertySet.Find("to")));
        ASSERT_TRUE(sweep->pSourceLine && sweep->pDestLine);
        EXPECT_EQ(sweep->pSourceLine->GetNumPoints(), 2);
    }
    EXPECT_EQ(trail->pLine, nullptr) << "its line names nothing";
    EXPECT_EQ(PXParticleEffects_GetPath(d->propertySet.Find("jet")), nullptr);

    // The other emitters are stopped, so only the sweep (random t, random
    // point toward the second line) emits: 4 a second for 1 s. Its
    // particles start between the lines, which are in world space: turned
    // by the prop's rotation (none here) but not moved by its position.
    // They keep still (no speed is set and nothing updates the system).
    Command(prop, Property<PXParticleEmitterProperty>(d, "jet"), "Deactivate");
    Command(prop, Property<PXParticleEmitterProperty>(d, "untuned"), "Deactivate");
    for (int i = 0; i < 8; i++) {
        prop->Update();
    }
    EXPECT_EQ(system->particleCount, 4) << "the trail without its line emits nothing";
    QEBaseParticleSystem::ParticleRec rec;
    for (QEParticle* p = system->GetFirstParticle(&rec); p; p = system->GetNextParticle(&rec)) {
        EXPECT_GE(p->position.x, -1e-4f);
        EXPECT_LE(p->position.x, 10.0f + 1e-4f);
        EXPECT_GE(p->position.y, -1e-4f);
        EXPECT_LE(p->position.y, 20.0f + 1e-4f);
        EXPECT_NEAR(p->position.z, 0.0f, 1e-4f);
    }
}

TEST_F(PXParticleEffectsTest, SystemIsMadeByNameAndBoxedByTheModelOrTheCube) {
    PXPropExDescriptor* jet = Load(kJet);
    PXPropExDescriptor* local = Load(kLocal);
    PXPropExDescriptor* bare = Load(kBare);
    TestPropEx* a = Place(jet, "pos = 0 5 0\n");
    TestPropEx* b = Place(local);
    TestPropEx* c = Place(bare);

    struct Case {
        TestPropEx* prop;
        PXPropExDescriptor* d;
        const char* system;
        bool bModelBox;
    } cases[] = {
        {a, jet, "ps_sparks", true},   // the model's whole box, 1.5 times
        {b, local, "ps_local", false}, // no model on the prop: the cube
        {c, bare, "ps_bare", false},   // "model" names nothing: the cube
    };
    for (const Case& k : cases) {
        PXParticleSystemProperty* ps = Property<PXParticleSystemProperty>(k.d, k.system);
        ASSERT_TRUE(ps);
        PXParticleSystem* s = System(k.prop, ps);
        ASSERT_TRUE(s) << k.system;
        EXPECT_STREQ(s->pDescriptor->name, k.system);
        EXPECT_STREQ(s->GetName(), "PXEnvParticles");
        BoundingVolume expected;
        if (k.bModelBox) {
            ASSERT_TRUE(k.prop->pModel);
            expected = *k.prop->pModel->GetBoundingVolume(-1);
            expected.Scale(1.5f);
        } else {
            expected.min = QEVector(-500.0f, -500.0f, -500.0f, 500.0f);
            expected.size = QEVector(1000.0f, 1000.0f, 1000.0f);
        }
        const BoundingVolume& box = s->GetDescriptor()->boundingVolume;
        EXPECT_FLOAT_EQ(box.min.x, expected.min.x) << k.system;
        EXPECT_FLOAT_EQ(box.min.y, expected.min.y) << k.system;
        EXPECT_FLOAT_EQ(box.min.z, expected.min.z) << k.system;
        EXPECT_FLOAT_EQ(box.min.w, expected.min.w) << k.system;
        EXPECT_FLOAT_EQ(box.size.x, expected.size.x) << k.system;
        EXPECT_FLOAT_EQ(box.size.y, expected.size.y) << k.system;
        EXPECT_FLOAT_EQ(box.size.z, expected.size.z) << k.system;
    }
    EXPECT_GT(cases[0].prop->pModel->GetBoundingVolume(-1)->size.x, 1.0f) << "a real box, not the cube";

    // Placement: the prop's matrix, the pivot, or (origin names nothing)
    // the system's own identity matrix.
    PXParticleSystem* sa = System(a, Property<PXParticleSystemProperty>(jet, "ps_sparks"));
    PXParticleSystem* sb = System(b, Property<PXParticleSystemProperty>(local, "ps_local"));
    PXParticleSystem* sc = System(c, Property<PXParticleSystemProperty>(bare, "ps_bare"));
    EXPECT_EQ(sa->pLocalToWorld, a->pLocalToWorld);
    {
        PropertyContextHelper context(b);
        EXPECT_EQ(sb->pLocalToWorld, Property<PXMatrixProperty>(local, "pivot")->GetMatrixRef());
    }
    EXPECT_EQ(sc->pLocalToWorld, &sc->matrix);
    EXPECT_FLOAT_EQ(sc->matrix.m[0], 1.0f);
    EXPECT_FLOAT_EQ(sc->matrix.m[13], 0.0f);

    // An emitter whose system names nothing has none and emits nothing.
    PXParticleEmitter* lost = Emitter(c, Property<PXParticleEmitterProperty>(bare, "lost"));
    EXPECT_EQ(lost->pSystem, nullptr);
    c->Update();
    Command(c, Property<PXParticleEmitterProperty>(bare, "lost"), "Burst");
    EXPECT_EQ(sc->particleCount, 0);
}

TEST_F(PXParticleEffectsTest, LocalParticlesStartAtTheOriginOfTheirSpaceAndMoveWithIt) {
    PXPropExDescriptor* d = Load(kLocal);
    TestPropEx* prop = Place(d);
    PXParticleSystemProperty* ps = Property<PXParticleSystemProperty>(d, "ps_local");
    ASSERT_TRUE(ps);
    EXPECT_TRUE(ps->Query(PXPROPERTY_QUERY_UPDATES));
    PXParticleSystem* s = System(prop, ps);
    ASSERT_TRUE(s);
    Matrix* pivot;
    {
        PropertyContextHelper context(prop);
        pivot = Property<PXMatrixProperty>(d, "pivot")->GetMatrixRef();
    }
    pivot->m[12] = 30.0f;
    pivot->m[13] = -4.0f;
    // Rate 2 at 0.125 s a frame: one particle after four frames, emitted in
    // the system's own space; the system draws through the pivot.
    for (int i = 0; i < 4; i++) {
        prop->Update();
    }
    ASSERT_EQ(s->particleCount, 1);
    QEBaseParticleSystem::ParticleRec rec;
    QEParticle* p = s->GetFirstParticle(&rec);
    EXPECT_FLOAT_EQ(p->position.x, 0.0f);
    EXPECT_FLOAT_EQ(p->position.y, 0.0f);
    EXPECT_FLOAT_EQ(s->matrix.m[12], 30.0f);
    EXPECT_FLOAT_EQ(s->matrix.m[13], -4.0f);
    // A burst always starts at the origin itself.
    Command(prop, Property<PXParticleEmitterProperty>(d, "puff"), "Burst");
    ASSERT_EQ(s->particleCount, 3);
    int atPivot = 0;
    for (QEParticle* q = s->GetFirstParticle(&rec); q; q = s->GetNextParticle(&rec)) {
        atPivot += q->position.x == 30.0f && q->position.y == -4.0f;
    }
    EXPECT_EQ(atPivot, 2);
}

TEST_F(PXParticleEffectsTest, OwnerThatGoesFirstCancelsItsPendingSystem) {
    PXPropExDescriptor* d = Load(kJet);
    TestPropEx* gone = Place(d, "", false);
    TestPropEx* stays = Place(d, "", false);
    PXParticleSystemProperty* ps = Property<PXParticleSystemProperty>(d, "ps_sparks");
    {
        PropertyContextHelper context(stays);
        EXPECT_EQ(ps->GetSystem(), nullptr) << "made at the next load step";
    }
    owners.erase(owners.begin());
    gone->Deinit();
    // The block is freed before the ring is worked off: a write through the
    // cancelled request would land in freed memory.
    ::operator delete(gone);
    DrainDeferred();
    stays->Resolve();
    EXPECT_EQ(scene.props.size(), 1u) << "only the staying prop's system";
    PropertyContextHelper context(stays);
    ASSERT_TRUE(ps->GetSystem());
    EXPECT_EQ((QEProp*)ps->GetSystem(), scene.props[0]);
}

} // namespace
