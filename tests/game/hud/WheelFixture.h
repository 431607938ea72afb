// The boomerang wheel's world: the HUD module over box models ("rang", with
// its "a_motion" sub-object), a hero manager of boomerang kinds each with
// its own descriptor (an item to gain or none, a stone collection), a
// hero interface and camera that record their messages, pad 0 driven
// frame by frame, and the sounds the UI plays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HudModelFixture.h"
#include "framework/ui/UIControls.h"
#include "framework/support/Pads.h"
#include "game/flow/records/MissionData.h"
#include "game/flow/records/RadizuStone.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hud/BoomerangHud.h"
#include "game/hud/BoomerangWheel.h"
#include "game/hud/UIGroups.h"
#include "game/hud/UITools.h"

class WheelCamera : public HudTestCamera {
public:
    void Message(QEMessage* m) override { messages.push_back(m->id); }
    std::vector<int> messages;
};

class WheelTest : public HudModelTest {
protected:
    void SetUp() override {
        MdlModel rang = BoxModel({"wood"}, {{0}, {0}});
        rang.subObjects[1].name = "a_motion";
        AddModel("rang", rang);
        HudModelTest::SetUp();
        gb.pCamera = &wheelCamera;
        savedHero = gb.pHeroInterface;
        gb.pHeroInterface = &hero;
        hero.input.Init(INPUT_PAD0);
        savedMenus = gMenuServices;
        savedFind = BoomerangSelectScreen::findDescriptor;
        BoomerangSelectScreen::findDescriptor = Find;
        sounds().clear();
        gUISoundHook = [](int id, float) { sounds().push_back(id); };
        Pads_Start();
        UIControls_Setup();
        UIControls_SetDevice(INPUT_PAD0);
        gUpdateTimeDelta = 1.0f / 60.0f;
        wheel = BoomerangHud_GetWheel();
        savedManager = BoomerangManager::pHeroManager;
    }
    void TearDown() override {
        BoomerangHud_EnableRangSelectionScreen(false);
        Hud_Deinit(); // before the models and descriptors go
        gUISoundHook = nullptr;
        BoomerangSelectScreen::findDescriptor = savedFind;
        gMenuServices = savedMenus;
        gb.pHeroInterface = savedHero;
        if (gb.bPaused) {
            gb.SetGamePaused(false, nullptr, nullptr, PAUSE_OWNER_PAUSE_MENU);
        }
        manager.weapons[0] = manager.weapons[1] = nullptr;
        BoomerangManager::pHeroManager = savedManager;
        for (Model* m : models) {
            m->Destroy();
        }
        kinds().clear();
        HudModelTest::TearDown();
    }

    // count kinds named "k0" ... with a model each (but those in
    // noModel), gained unless in locked; names one more than kinds, as the
    // hero's list has; the wheel resolved over them and the hero holding
    // kind held.
    void Kinds(int count, const std::vector<int>& locked = {}, const std::vector<int>& noModel = {}, int held = 0) {
        kinds().clear();
        weapons.reset(new BoomerangWeapon[count + 1]);
        items.reset(new Item[count + 1]);
        collections.reset(new RadizuStoneCollection[count + 1]());
        names.clear();
        name.clear();
        for (int i = 0; i <= count; i++) {
            auto d = std::make_unique<BoomerangDescriptor>();
            name.push_back("k" + std::to_string(i));
            d->collection = &collections[i];
            if (Contains(locked, i)) {
                d->pItem = &items[i];
            }
            if (!Contains(noModel, i)) {
                models.push_back(Model::Create("rang", nullptr, 0));
                d->pModel = models.back();
            }
            weapons[i].pDescriptor = d.get();
            kinds().push_back(std::move(d));
        }
        for (const std::string& n : name) {
            names.push_back(n.c_str());
        }
        manager.numTypes = (u32)count + 1;
        manager.weapons[0] = manager.weapons[1] = weapons.get();
        manager.SetType((u32)held);
        BoomerangManager::pHeroManager = &manager;
        BoomerangHud_Resolve((char**)names.data(), count + 1);
    }
    static bool Contains(const std::vector<int>& v, int i) {
        for (int x : v) {
            if (x == i) {
                return true;
            }
        }
        return false;
    }
    static QEPropDescriptor* Find(const char* n) {
        for (auto& d : kinds()) {
            if (n && ("k" + std::to_string(&d - &kinds()[0])) == n) {
                return d.get();
            }
        }
        return nullptr;
    }
    static std::vector<std::unique_ptr<BoomerangDescriptor>>& kinds() {
        static std::vector<std::unique_ptr<BoomerangDescriptor>> list;
        return list;
    }
    static std::vector<int>& sounds() {
        static std::vector<int> list;
        return list;
    }
    // One frame with the pad so, then the module's update.
    void Frame(const PadState& p = PadState{}) {
        Pads_Frame(0, p);
        BoomerangHud_Update();
    }
    void Press(u16 buttons) {
        PadState p;
        p.buttons = buttons;
        Frame(p);
        Frame();
    }
    void Stick(s8 x, s8 y) {
        PadState p;
        p.x = x;
        p.y = y;
        Frame(p);
        Frame();
        Frame(); // centred again
    }
    void Open() {
        BoomerangHud_EnableRangSelectionScreen(true);
        Frame(); // the stick reads centred: the directions wake
    }
    u32 Kind() const { return manager.GetRequestedType(); }

    RecordingHero hero;
    WheelCamera wheelCamera;
    BaseHeroInterface* savedHero = nullptr;
    BoomerangManager manager;
    BoomerangManager* savedManager = nullptr;
    std::unique_ptr<BoomerangWeapon[]> weapons;
    std::unique_ptr<Item[]> items;
    std::unique_ptr<RadizuStoneCollection[]> collections;
    std::vector<std::string> name;
    std::vector<const char*> names;
    std::vector<Model*> models;
    MenuServices savedMenus = {};
    QEPropDescriptor* (*savedFind)(const char*) = nullptr;
    BoomerangSelectScreen* wheel = nullptr;
};
