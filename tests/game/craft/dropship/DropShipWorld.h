// The drop-ship tests' sky: the plane tests' ground and clock, the ship
// model of DropShipModel.h (as "TestShip"), paths placed as
// path segment props with ids from 100, props that answer the carry
// protocol, projectile and flak pools, and the resolver and path manager
// of the test's own.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "../PlaneWorld.h"
#include "DropShipModel.h"
#include "game/props/PathProps.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPath.h"
#include "game/craft/dropship/DropShip.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/props/hits/Projectile.h"

// A carried prop: answers 166 with bCanDrop and keeps what it was sent.
class CarriedProp : public GameProp {
public:
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == CanPropBeDroppedMessage::ID) {
            static_cast<CanPropBeDroppedMessage*>(m)->bCanDrop = bCanDrop;
        } else if (m->id == SetPosAndRotMessage::ID) {
            hungAt = static_cast<SetPosAndRotMessage*>(m)->position;
            hung++;
        } else if (m->id == DropFromDropShipMessage::ID) {
            bCanDrop = false;
            dropped++;
        }
        GameProp::Message(m);
    }
    bool bCanDrop = true;
    std::vector<int> ids;
    QEVector3 hungAt = {};
    int hung = 0;
    int dropped = 0;
};

// A prop that keeps the ids it is sent (flak, objectives).
class ShipIdRecorder : public QEProp {
public:
    ShipIdRecorder() {
        pDescriptor = nullptr;
        pLocalToWorld = nullptr;
        pModel = nullptr;
    }
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

class DropShipWorld : public PlaneWorld {
protected:
    void SetUp() override {
        AddModel("TestShip", DropShipModel_Ship());
        PlaneWorld::SetUp();
        QESceneManager::PropResolver_Init();
        PXPathManager::Init(29);
    }
    void TearDown() override {
        maker.Clear();
        for (Tools_PropCreator* c : pools) {
            c->creator.ppProps = nullptr; // the props are the maker's
            c->creator.count = 0;
            delete c;
        }
        pools.clear();
        for (PXPathSegmentProp* p : paths) {
            p->Deinit();
            ::operator delete(p);
        }
        paths.clear();
        PXPathManager::Deinit();
        QESceneManager::PropResolver_Deinit();
        PlaneWorld::TearDown();
    }
    // A path through the points as a prop of id 100, 101, ... (type 0).
    int Path(const std::vector<QEVector3>& pts) {
        PXPathSegmentProp* p = PathProps_Make(0, pts);
        p->id = 100 + (int)paths.size();
        p->chunkIndex = -1;
        QESceneManager::PropResolver_Add(p, "path");
        paths.push_back(p);
        return p->id;
    }
    // Registers a prop under an id of its own (from 500).
    int Register(QEProp* p) {
        p->id = 500 + nextId++;
        p->chunkIndex = -1;
        QESceneManager::PropResolver_Add(p, "prop");
        return p->id;
    }
    DropShipDescriptor* ShipType(const std::string& extra = "") {
        return maker.Type<DropShipDescriptor, DropShip>("Model = TestShip\nRefPointPrefix = Ship\n" + extra);
    }
    DropShip* Ship(DropShipDescriptor* type, const std::string& lines) {
        return maker.Make<DropShipDescriptor, DropShip>(type, "pos = 0 1000 0\n" + lines);
    }
    // n carried props in the ship's slots (the level would create them).
    std::vector<CarriedProp*> Carry(DropShip* ship, int n) {
        GamePropDescriptor* t = maker.Type<GamePropDescriptor, CarriedProp>("");
        std::vector<CarriedProp*> out;
        for (int i = 0; i < n && i < ship->dropPropSlots; i++) {
            CarriedProp* p = maker.Make<GamePropDescriptor, CarriedProp>(t, "pos = 0 0 0\n");
            ship->ppDropProps[i] = p;
            out.push_back(p);
        }
        return out;
    }
    // A pool of props (the level's Tools_PropCreator), registered.
    Tools_PropCreator* Pool(const std::vector<QEProp*>& props) {
        Tools_PropCreator* c = new Tools_PropCreator;
        c->creator.count = (int)props.size();
        slots.push_back(props);
        c->creator.ppProps = slots.back().data();
        c->creator.nextIndex = 0;
        pools.push_back(c);
        Register(c);
        return c;
    }
    std::vector<QEProp*> Projectiles(int n) {
        ProjectileDescriptor* t =
            maker.Type<ProjectileDescriptor, Projectile>("maxLifeTime = 100\ncollideRadius = 10\n");
        std::vector<QEProp*> out;
        for (int i = 0; i < n; i++) {
            out.push_back(maker.Make<ProjectileDescriptor, Projectile>(t, "pos = 0 3000 0\n"));
        }
        return out;
    }
    // A data manager with the given pools (null: none), registered.
    DropShipDataManager* Manager(Tools_PropCreator* missiles, Tools_PropCreator* bombs, Tools_PropCreator* flak) {
        managers.push_back(std::make_unique<DropShipDataManager>());
        DropShipDataManager* m = managers.back().get();
        m->missiles.pProp = missiles;
        m->bombs.pProp = bombs;
        m->flak.pProp = flak;
        Register(m);
        return m;
    }
    void Fly(DropShip* s, int frames) {
        for (int i = 0; i < frames; i++) {
            gb.gameTime += kDt;
            s->Update();
        }
    }

    std::vector<PXPathSegmentProp*> paths;
    std::vector<Tools_PropCreator*> pools;
    std::vector<std::vector<QEProp*>> slots;
    std::vector<std::unique_ptr<DropShipDataManager>> managers;
    int nextId = 0;
};
