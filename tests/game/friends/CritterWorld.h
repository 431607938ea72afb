// Critter fields built by hand over a small floor: a field type compiled
// from ini text, fields placed with a centre and a size, critters that
// count their resets and draws, and the module state (weapon slots, hero,
// clock) set up afresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/collision/CollisionWorld.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "game/friends/critters/CSCritter.h"
#include "game/friends/critters/CSCritterField.h"
#include "game/friends/critters/CSFirefly.h"

const float kDt = 1.0f / 60.0f;

// A critter that records what the field asks of it; "seen" is what its
// drawing reports about the camera's view.
class CountingCritter : public CSCritter {
public:
    explicit CountingCritter(CSCritterField* f) : CSCritter(f) {}
    void Reset() override {
        resets++;
        CSCritter::Reset();
    }
    void Draw() override {
        draws++;
        bSeen = bInView;
    }
    QEVector3* GetCollisionSpherePosition(int) override { return GetPosition(); }
    int resets = 0;
    int draws = 0;
    bool bInView = false;
};

// A field of counting critters that records the messages it is sent.
class CountingField : public CSCritterField {
public:
    void LoadDone() override {
        CSCritterField::LoadDone();
        CreateCritters([](CSCritterField* f) -> CSCritter* { return QE_NEW CountingCritter(f); });
    }
    void Resolve() override {
        CSCritterField::Resolve();
        for (int i = 0; i < critterCount; i++) {
            ppCritters[i]->Init();
        }
    }
    void Message(QEMessage* m) override {
        messages.push_back(m->id);
        CSCritterField::Message(m);
    }
    CountingCritter* At(int i) { return static_cast<CountingCritter*>(GetCritter(i)); }
    std::vector<int> messages;
};

// A prop standing in for the hero: its matrix is its position.
struct HeroStandIn : QEProp {
    Matrix m;
    explicit HeroStandIn(const QEVector3& at) {
        m.SetIdentity();
        m.SetTranslation(at);
        pModel = nullptr;
        pLocalToWorld = &m;
    }
};

class CritterWorld : public CollisionWorld {
protected:
    void SetUp() override {
        gUpdateTimeDelta = kDt;
        clock = 0.0f;
        CritterSystem_Init(&clock);
        // No chunk scene manager in these tests: no drop shadow is looked up.
        CSCritterFieldDescriptor::pSceneManager = nullptr;
        CritterSystem_SetHero(nullptr);
        CritterSystem_SetDropShadow(nullptr);
    }
    void TearDown() override {
        for (CSCritterField* f : fields) {
            f->Deinit();
            delete f;
        }
        fields.clear();
        for (auto& d : descs) {
            d->Deinit();
        }
        descs.clear();
        CritterSystem_LevelUnload();
        CollisionWorld::TearDown();
    }
    // A flat floor at height y under x in -1000..1100, z in -1000..1000,
    // registered. Not square: a ray straight down the diagonal where its
    // two triangles meet (through the fields' centres) finds neither.
    void Floor(float y) {
        std::vector<SoupTri> tris;
        FloorTris(&tris, -1000, -1000, 1100, 1000, y);
        AddCgr("glade_all", tris, 200);
        BeginWorld();
        ManagerOf({"glade"});
    }
    // A field type of the given section text (ground sampled by default).
    template <class D = CSCritterFieldFireflyDescriptor>
    D* Type(const std::string& text) {
        auto d = std::make_unique<D>();
        d->Init();
        CompiledIni ini("bSampleGround = true\n" + text);
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            d->LoadLine(l);
        }
        d->LoadDone();
        D* raw = d.get();
        descs.push_back(std::move(d));
        return raw;
    }
    // A field of that type centred at centre with that size and placement
    // lines; its critters made, not yet resolved.
    template <class F = CountingField>
    F* Place(CSCritterFieldDescriptor* d, const QEVector3& centre, const QEVector3& sz, const std::string& lines) {
        F* f = QE_NEW F;
        f->pDescriptor = d;
        f->Init();
        CompiledIni ini(lines.empty() ? std::string("critterCount = 0\n") : lines);
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            f->LoadLine(l);
        }
        QEProp::loadInfo.pos = centre;
        QEProp::loadInfo.scale = sz;
        QEProp::loadInfo.LoadDone();
        f->LoadDone();
        f->pNextInstance = d->pFirstInstance;
        d->pFirstInstance = f;
        fields.push_back(f);
        return f;
    }
    static QEVector3 Local(CSCritterField* f, const QEVector3& world) {
        return ApplyMatrix(world, f->GetLocalToWorldInverse());
    }
    static QEVector3 World(CSCritterField* f, const QEVector3& local) {
        return ApplyMatrix(local, f->GetLocalToWorld());
    }

    float clock = 0.0f;
    std::vector<std::unique_ptr<CSCritterFieldDescriptor>> descs;
    std::vector<CSCritterField*> fields;
};
