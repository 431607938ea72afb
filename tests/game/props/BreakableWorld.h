// A field for the breakable-prop tests: the collectables' floor and wall,
// a pot model of four "f_" pieces over an intact body, a stump and a "C_"
// collision, the framework shatter's piece pools, a hero that keeps the
// hurts it is sent, and boomerangs of chosen abilities and stone levels.
#pragma once

#include <string>
#include <vector>

#include "CollectableWorld.h"
#include "PropMaker.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/physics/PXShatter2.h"
#include "game/actors/CharacterServices.h"
#include "game/actors/HurtMessage.h"
#include "game/props/base/PropEffects.h"
#include "game/props/breakables/Shatterable.h"

// A boomerang kind: its ability bits and the stone level of each.
class FakeRang : public QEProp {
public:
    FakeRang(u32 bits, int stoneLevel) : abilities(bits), level(stoneLevel) {}
    u32 abilities;
    int level;
};

class BreakHero : public HeroDouble {
public:
    int GetHeroType() override { return heroType; }
    bool IsInvincible() override { return bInvincible; }
    void Message(QEMessage* m) override {
        if (m->id == HurtMessage::ID) {
            hurts.push_back(*static_cast<HurtMessage*>(m));
        }
    }
    int heroType = 0;
    bool bInvincible = false;
    std::vector<HurtMessage> hurts;
};

// A model of boxes, one a named sub-object, each at its x offset.
inline MdlModel NamedBoxes(const std::vector<std::pair<std::string, float>>& parts, float size = 20.0f) {
    MdlModel m;
    m.materials = {"fx_105"};
    const uint8_t white[4] = {255, 255, 255, 255};
    for (const auto& [name, x] : parts) {
        MdlSubObject s;
        s.name = name;
        const float box[3] = {size, size, size}, at[3] = {x, size * 0.5f, 0};
        MdlPart p;
        p.material = 0;
        Mdl_AddBox(&p, box, at, white);
        s.parts.push_back(p);
        m.subObjects.push_back(s);
    }
    return m;
}

class BreakableWorld : public CollectableWorld {
protected:
    static constexpr const char* kPotLists =
        "Model = P_Pot\n"
        "unshattered {\n  unshattered = M_Pot\n}\n"
        "shattering {\n  shattering = M_Stump\n}\n"
        "shattered {\n  shattered = M_Stump\n}\n";

    void AddModels() override {
        AddModel("P_Pot", NamedBoxes({{"C_Pot", 0}, {"M_Pot", 0}, {"f_1", -10}, {"f_2", 10}, {"f_3", 0}, {"f_4", 5},
                                      {"M_Stump", 0}}));
    }
    void SetUp() override {
        CollectableWorld::SetUp();
        PXShatter2::InitModule();
        QESceneManager::PropResolver_Init();
        gb.SetHero(&breakHero);
        gCharacterServices.BoomerangHasAbility = [](QEProp* b, u32 bits) {
            return (static_cast<FakeRang*>(b)->abilities & bits) != 0;
        };
        gShatterableServices.BoomerangStoneLevel = [](QEProp* b, u32) { return static_cast<FakeRang*>(b)->level; };
    }
    void TearDown() override {
        maker.Clear();
        gShatterableServices = {};
        gCharacterServices = {};
        gPropEffectServices = {};
        QESceneManager::PropResolver_Deinit();
        PXShatter2::DeinitModule();
        CollectableWorld::TearDown();
    }
    ShatterableDescriptor* PotType(const std::string& lines = "") {
        return maker.Type<ShatterableDescriptor, Shatterable>(std::string(kPotLists) + lines);
    }
    template <class P = Shatterable> P* Pot(ShatterableDescriptor* d, const std::string& lines = "") {
        return maker.Make<ShatterableDescriptor, P>(d, lines);
    }
public:
    void Boomerang(QEProp* p, FakeRang* rang, BoomerangMessage* out = nullptr) {
        BoomerangMessage m;
        m.pBoomerang = rang;
        p->Message(&m);
        if (out) {
            *out = m;
        }
    }

    PropMaker maker;
    BreakHero breakHero;
    FakeRang earth2{0x40, 2};
    FakeRang earth1{0x40, 1};
    FakeRang fire3{0x8, 3};
    FakeRang chrono{0x80 | 0x40, 2};
    FakeRang plain{0, 0};
};
