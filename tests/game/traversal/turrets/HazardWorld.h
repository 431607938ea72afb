// The turrets' and hazards' test world: the movers' room (a floor at y = 0),
// models with node skeletons (a turret with yaw and pitch nodes and a gun
// point, one with a single gun node, a wreck with two "C_" pieces, a bar
// with two end nodes, a shield gun with its seat and muzzle points, a rock
// with "f_" fragments, a vent), the particle pool and the framework shatter,
// a 60 Hz frame, a scene over the hazard rows with the types they request,
// a hero double with a prop of its own, a collectable spawner and a drop
// shadow that record what they are asked.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../PropSceneWorld.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/services/GameGlobals.h"

// A prop that records every message id it hears and answers hurts as taken.
class HeardProp : public QEProp {
public:
    HeardProp() {
        pDescriptor = nullptr;
        QEProp::Init();
        chunkIndex = -1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    // The scene's Init clears the prop: the matrix is put back.
    void Init() override {
        QEProp::Init();
        chunkIndex = -1;
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override;
    int Count(int messageId) const;
    void SetPos(float x, float y, float z) { matrix.SetTranslation(QEVector(x, y, z)); }

    Matrix matrix;
    std::vector<int> ids;
    std::vector<HurtMessage> hurts;
    // The reply to a target position request (197), when set.
    bool bAnswersAim = false;
    QEVector3 aim = {0.0f, 0.0f, 0.0f, 0.0f};
};

class HazardHero : public HeroDouble {
public:
    bool IsAttackable() override { return bAttackable; }
    bool InAir() override { return bInAir; }
    bool bAttackable = true;
    bool bInAir = false;
};

class HazardWorld : public PropSceneWorld {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // The scene over the hazard rows with the standard types, plus extra.
    void StartScene(const std::string& extra = "");
    QEPropDescriptor* Type(const char* name) { return scene.FindDescriptor(name); }
    void Frames(const std::vector<QEProp*>& props, int n);
    void Frames(QEProp* p, int n) { Frames(std::vector<QEProp*>{p}, n); }
    // A frame of a type's own update (the laser traps run through it).
    void TypeFrames(QEPropDescriptor* d, int n);
    // The hero stands at a point; his collision centre goes with him.
    void PlaceHero(float x, float y, float z);
    int CountSent(int id) const;

    HazardHero hero;
    HeardProp heroProp;
    float savedDt = 0.0f;
};
