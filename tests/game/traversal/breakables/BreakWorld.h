// The breakables' test world: the movers' room (a floor at y = 0 for x in
// -100..100 and z in -500..100), models for each class (a statue with
// three sets of sub-objects, a bush whose box corner lies 200 from its
// origin, a torch with "R_Flame" 100 up, a sheet, a block, an icicle,
// crates), the particle pool and the framework shatter, a 60 Hz frame, a
// scene over the breakables' rows with the effect types they request, the
// sound recorder, and a hero double.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PropSceneWorld.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/services/GameGlobals.h"
#include "game/traversal/breakables/DamageableProp.h"
#include "support/RecordedVoices.h"

// A damageable prop that records what it sends itself.
class HeardDamageable : public DamageableProp {
public:
    void Message(QEMessage* m) override {
        if (m) {
            ids.push_back(m->id);
        }
        DamageableProp::Message(m);
    }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }
    std::vector<int> ids;
};

class BreakWorld : public PropSceneWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // The scene over the rows with the standard sections, plus extra.
    void StartScene(const std::string& extra = "");
    void Frames(const std::vector<QEProp*>& props, int n);
    void Frames(QEProp* p, int n) { Frames(std::vector<QEProp*>{p}, n); }
    void Punch(QEProp* p, int type, const QEVector3* at = nullptr);
    int Played(int id) const;

    HeroDouble hero;
    RecordedVoices voices;
    CompiledIni soundIni;
    float savedDt = 0.0f;
};
