// The hurt, death, claim and warp tests' world: the air rig with a hero
// whose script holds the clips those states play, each with a length
// that matters to them (the knock-down 1 s, longer than the 0.55555 s
// arc; the get-ups and claims half a second; the drown clips a quarter),
// a screen mask that keeps the states it is asked for, and a scene that
// records what the hero broadcasts.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene/SceneFixture.h"
#include "game/flow/ScreenMask.h"
#include "game/hero/ZuAirRig.h"

class KeptMask : public ScreenMask {
public:
    void Update() override {}
    void Draw() override {}
    void SetState(int s, bool) override {
        asked.push_back(s);
        state = s;
    }
    int GetState() override { return state; }
    int state = 0;
    std::vector<int> asked;
};

class BroadcastScene : public TestScene {
public:
    void SendMessage(QEMessage* m, u32 mask, bool, QEVector3*, float, bool) override {
        sent.push_back({m->id, mask});
    }
    int Count(int id) const {
        int n = 0;
        for (const auto& s : sent) {
            n += s.first == id;
        }
        return n;
    }
    std::vector<std::pair<int, u32>> sent;
};

class ZuPlayWorld : public ZuAirWorld {
protected:
    void SetUp() override {
        std::string script = "mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\n";
        const std::pair<const char*, const char*> clips[] = {
            {"KnockDown", "0-30"},  {"HeroKnockBack", "0-30"}, {"HeroKnockBackIdle", "0-15"},
            {"GetUp", "0-15"},      {"WaterKnockback", "0-15"}, {"Death", "0-15"},
            {"DrownGasp", "0-8"},   {"DrownDead", "0-8"},      {"DrownSettle", "0-8"},
            {"Fall", "0-1"},        {"ZuShootUp", "0-1"},      {"ClaimLand1", "0-15"},
            {"ClaimLand2", "0-15"}, {"ClaimLand3", "0-15"},    {"ClaimLand4", "0-15"},
            {"ClaimLand5", "0-15"}, {"ClaimWater1", "0-15"},   {"ClaimWater2", "0-15"},
            {"ClaimWater3", "0-15"}, {"ClaimWater4", "0-15"},  {"ClaimWater5", "0-15"},
        };
        for (const auto& c : clips) {
            script += std::string("anim ") + c.first + "\n" + c.second + "\n";
        }
        AddFile("zuplay.bad.bni", CompileIniText(script));
        ZuAirWorld::SetUp();
        heroType = ZuType("BadFile = zuplay\n");
        savedMask = gb.pScreenMask;
        gb.pScreenMask = &mask;
        QESceneManagerInit init = {};
        scene.Init(&init);
    }
    void TearDown() override {
        scene.Deinit();
        gb.pScreenMask = savedMask;
        ZuAirWorld::TearDown();
    }
    // The whole-body clip playing now, by name ("" for none).
    static std::string Clip(Zu* z) {
        QEAnimScript* s = z->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
        return s && s->GetCurrentAnim() ? s->GetCurrentAnimName() : "";
    }
    static void Medium(Zu* z, int m) { z->mediumFSM.state = m; }

    KeptMask mask;
    ScreenMask* savedMask = nullptr;
    BroadcastScene scene;
};
