// The mechanisms' test world: the traversal world with a rock (four
// corner points, eight "f_" fragments), the same rock without fragments, a
// ram with "M_Ram" and "C_Ram", the shatter pool, and the sounds 6 (bump),
// 7 (a loop), 9 and 234 (the splash) recorded.
#pragma once

#include <memory>

#include "game/traversal/TraversalWorld.h"
#include "engine/core/System_GC.h"
#include "framework/physics/PXShatter.h"

class MechanismWorld : public TraversalWorld {
protected:
    void SetUp() override {
        const std::vector<std::pair<std::string, std::array<float, 3>>> corners = {
            {"R_corner01", {-80, 30, 0}}, {"R_corner02", {80, -30, 0}},
            {"R_corner03", {80, -30, 50}}, {"R_corner04", {-80, 30, 50}}};
        AddModel("Rock", Slab(200, 40, 200, {"f_01", "f_02", "f_03", "f_04", "f_05", "f_06", "f_07", "f_08"}, corners));
        AddModel("BareRock", Slab(200, 40, 200, {}, corners));
        AddModel("Ram", Slab(100, 100, 100, {"M_Ram", "C_Ram"}, {}));
        TraversalWorld::SetUp();
        PXShatter_Init();
        voices.Start(&soundIni, "[events]\nGroupIndex 6\nSoundEvent Bump\nmaterial 0\nsound s6\n"
                                "GroupIndex 7\nSoundEvent Loop\nmaterial 0\nsound s7\n"
                                "GroupIndex 9\nSoundEvent Clunk\nmaterial 0\nsound s9\n"
                                "GroupIndex 234\nSoundEvent Splash\nmaterial 0\nsound s234\n");
        heroProp = Rider(0, 0, 0);
        hero.prop = heroProp;
    }
    void TearDown() override {
        TraversalWorld::TearDown();
        voices.Stop();
        PXShatter_Deinit();
    }
    int Played(int id) const {
        int n = 0;
        for (int v : voices.played) {
            n += v == id;
        }
        return n;
    }
    void HeroAt(float x, float y, float z) {
        heroProp->SetPos(x, y, z);
        hero.centre = QEVector(x, y, z);
    }

    RiderProp* heroProp = nullptr;
};
