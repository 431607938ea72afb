// What the hero tests and the hero's fuzz target share: a hero body over
// the abstract hero (radius 40, its centre 40 above its feet, on foot and
// well), the three-node skeleton of the fixture model "hero" ("root",
// "head", "tip" up Y), and a hero type given that skeleton.
#pragma once

#include <vector>

#include "engine/render/model/Animation.h"
#include "engine/render/model/Model.h"
#include "game/hero/Hero.h"
#include "game/hero/HeroDescriptor.h"
#include "tools/anm/AnmWriter.h"

class StandingHero : public Hero {
public:
    float GetCollideRadius() override { return 40.0f; }
    QEVector3 GetCollideCentre() override { return GetPos() + QEVector(0.0f, 40.0f, 0.0f); }
    u32 GetCollisionIgnoreMaterials() override { return 0x220; }
    bool IsSpawning() override { return false; }
    bool IsDieing() override { return false; }
    bool IsRespawning() override { return false; }
    bool IsWarping() override { return false; }
    bool IsInFirstPerson() override { return false; }
    bool InAir() override { return false; }
    bool IsInWater() override { return false; }
    bool IsActive() override { return true; }
    QEProp* OnProp() override { return nullptr; }
    QEVector3 GetHeadPos() override { return GetPos() + QEVector(0.0f, 70.0f, 0.0f); }
};

inline std::vector<AnmNode> HeroFixture_Skeleton() {
    std::vector<AnmNode> nodes(3);
    const char* names[3] = {"root", "head", "tip"};
    for (int i = 0; i < 3; i++) {
        nodes[i].name = names[i];
        nodes[i].parent = i - 1;
        nodes[i].origin[1] = 2.0f * (float)i;
        nodes[i].keys.resize(1);
    }
    return nodes;
}

// After the type's CreateGeometry: its model made again with the "hero"
// animation (the model owns it), as the type's script would give it.
inline void HeroFixture_UseSkeleton(HeroDescriptor* d) {
    if (!d->pModel) {
        return;
    }
    d->pModel->Destroy();
    d->pModel = Model::Create("hero", "hero");
    d->pAnimation = d->pModel ? d->pModel->GetAnimation() : nullptr;
}
