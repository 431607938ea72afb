// A field for the collectable tests: a floor at y = 0 over x and z in
// -1000..1000 with a wall facing -X at x = 500, nothing west of x = -1000
// (a pit with no ground), the frame time at 60 Hz, a hero and a camera,
// and collectable types and items made from ini text as a chunk load makes
// them. Everything made is taken down with the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/collision/CollisionWorld.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/props/pickups/Collectable.h"

inline QEVector3 P3(float x, float y, float z) { return QEVector(x, y, z); }

// The hero as a collector: it keeps the collect-me messages it is sent.
class CollectorHero : public HeroDouble {
public:
    CollectorHero() { matrix.SetTranslation(P3(0.0f, 0.0f, 0.0f)); }
    void Message(QEMessage* m) override {
        if (m->id == MSG_AWARD_ITEM) {
            awarded += static_cast<AwardItemMsg*>(m)->amount;
        }
    }
    float GetCollectHeight() override { return 40.0f; }
    int awarded = 0;
};

// The hero's prop answers collect-me messages (and may keep a claim).
class CollectorProp : public QEProp {
public:
    void Message(QEMessage* m) override {
        if (m->id == MSG_COLLECT_ME) {
            CollectMeMsg* c = static_cast<CollectMeMsg*>(m);
            collected.push_back(c->pItem);
            c->bClaim = bKeepClaim ? c->bClaim : 0;
        }
    }
    std::vector<QEProp*> collected;
    bool bKeepClaim = false;
};

class CollectableWorld : public CollisionWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        std::vector<SoupTri> tris;
        FloorTris(&tris, -1000.0f, -1000.0f, 1000.0f, 1000.0f, 0.0f, nullptr, 1);
        // The wall: two triangles in the plane x = 500 facing -X.
        SoupTri a, b;
        a.a = P3(500, 0, -1000);
        a.b = P3(500, 300, 1000);
        a.c = P3(500, 300, -1000);
        b.a = P3(500, 0, -1000);
        b.b = P3(500, 0, 1000);
        b.c = P3(500, 300, 1000);
        a.material = b.material = 1;
        tris.push_back(a);
        tris.push_back(b);
        AddCgr("field_all", tris, 100);
        AddModels();
        BeginWorld();
        ManagerOf({"field"});
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        gb.gameTime = 0.0f;
        collector.pLocalToWorld = &hero.matrix;
        collector.groupMask = 1; // enabled
        collector.flags = 0;
        gb.SetHero(&heroIf);
        heroIf.pProp = &collector;
        heroIf.pOwner = &hero;
        GetGameData()->GetCollectableData(2)->Setup(32);
        GetGameData()->header.opalCount = 0;
    }
    void TearDown() override {
        for (QEProp* p : props) {
            p->Deinit();
            delete p;
        }
        props.clear();
        for (QEPropDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        types.clear();
        GetGameData()->GetCollectableData(2)->Free();
        GetGameData()->header.opalCount = 0;
        gb = GameGlobals();
        gHudServices = HudServices{};
        gUpdateTimeDelta = savedDt;
        CollisionWorld::TearDown();
    }

    // Models for the disc, before it is written.
    virtual void AddModels() {}

    template <class D> D* Type(const std::string& lines) {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load("[thing]\n" + lines);
        D* d = new D;
        d->name = nullptr;
        d->Init();
        d->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
        d->CreateGeometry();
        d->LoadDone();
        types.push_back(d);
        return d;
    }
    // An item with its placement lines, loaded, resolved and reset.
    template <class P = Collectable> P* Make(QEPropDescriptor* d, const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load("[placement]\n" + lines);
        P* p = new P;
        p->pDescriptor = d;
        p->Init();
        QEIni* ini = &inis.back()->ini;
        for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->CreateGeometry();
        p->LoadDone();
        p->pNextInstance = d->pFirstInstance;
        d->pFirstInstance = p;
        p->Resolve();
        p->Reset();
        props.push_back(p);
        return p;
    }
    // A collect request from the hero standing at (x, 0, z).
    CollectRequestMsg Request(float x, float z, float radius, float field, int type = 0, int level = 0) {
        hero.matrix.SetTranslation(P3(x, 0.0f, z));
        CollectRequestMsg r;
        r.collectionType = type;
        r.pCollector = &collector;
        r.pCollectorPos = collector.GetPosPtr();
        r.collectHeight = 0.0f;
        r.collectRadius = radius;
        r.fieldStrength = 1.0f;
        r.broadcastRadius = field;
        r.count = level;
        return r;
    }
    void Frames(const std::vector<QEProp*>& ps, int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += kDt;
            for (QEProp* p : ps) {
                p->Update();
            }
        }
    }

    // The current hero whose prop is the collector.
    class HeroIf : public HeroDouble {
    public:
        QEProp* GetProp() override { return pProp; }
        void Message(QEMessage* m) override { pOwner->Message(m); }
        float GetCollectHeight() override { return 40.0f; }
        QEProp* pProp = nullptr;
        CollectorHero* pOwner = nullptr;
    };

    CollectorHero hero;
    CollectorProp collector;
    HeroIf heroIf;
    std::vector<std::unique_ptr<CompiledIni>> inis;
    std::vector<QEPropDescriptor*> types;
    std::vector<QEProp*> props;
    float savedDt = 0.0f;
};
