// The ice props' test world: the movers' room (a floor at y = 0, walls at
// x = 100 and z = 100, nothing above y = 300), the ice models (a cluster
// and the shard model with "f_" fragments, a rock, a slab, a wall and a
// bridge with fragments), the particle pool and the framework shatter, a
// 60 Hz frame, a scene manager over the ice rows with the effect types
// they request, host doubles and a hero double.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../PropSceneWorld.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"

class IceWorld : public PropSceneWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // The scene over the ice rows with the standard sections, plus extra.
    void StartScene(const std::string& extra = "");
    QEPropDescriptor* Type(const char* name) { return scene.FindDescriptor(name); }
    // Frames of update of the props (the framework shatter and the level
    // clock moving with them).
    void Frames(const std::vector<QEProp*>& props, int n);
    void Frames(QEProp* p, int n) { Frames(std::vector<QEProp*>{p}, n); }
    // Enabled instances of a pooled type.
    static int InUse(QEPropDescriptor* d);

    HeroDouble hero;
    float savedDt = 0.0f;
};
