#include "game/hero/HeroHealth.h"

#include "engine/render/material/Material.h"

namespace {

const HeroHealthInfo kBuiltIn[2] = {
    {2, 4, 1, 4, {-1, -1, -1}, 1, "paw_health", nullptr},
    {2, 8, 1, 8, {-1, -1, -1}, 2, "paw_air", nullptr},
};

// Handles between their Init and Deinit: the records keep their material
// pointers until the last one goes.
int gUsers = 0;

} // namespace

HeroHealthInfo HeroHealth::heathInfo[2] = {kBuiltIn[0], kBuiltIn[1]};

void HeroHealth::ResetRecords() {
    for (int i = 0; i < 2; i++) {
        Material* kept = heathInfo[i].pMaterial;
        heathInfo[i] = kBuiltIn[i];
        heathInfo[i].pMaterial = kept;
    }
}

void HeroHealth::Init(HeroHealthType t) {
    hitTime = 0.0f;
    // Every hero makes both (the same materials, shared by name: one more
    // reference each)...
    for (HeroHealthInfo& info : heathInfo) {
        info.pMaterial = Material::Create(info.materialName);
    }
    gUsers++;
    SetType(t);
}

void HeroHealth::Deinit() {
    // ...and drops its references, so two heroes balance; the pointers go
    // with the last hero.
    gUsers--;
    for (HeroHealthInfo& info : heathInfo) {
        if (info.pMaterial) {
            info.pMaterial->Destroy();
            if (gUsers <= 0) {
                info.pMaterial = nullptr;
            }
        }
    }
    if (gUsers < 0) {
        gUsers = 0;
    }
}

void HeroHealth::SetType(HeroHealthType t) {
    type = t == HERO_AIR ? HERO_AIR : HERO_HEALTH;
    HeroHealthInfo* info = GetInfo();
    info->current = info->numSegments * info->unitsPerSegment;
}

void HeroHealth::SetMaxSegments(int n, HeroHealthType t) {
    HeroHealthInfo& info = heathInfo[t == HERO_AIR ? HERO_AIR : HERO_HEALTH];
    info.numSegments = n;
    info.current = n;
}

void HeroHealth::Inc(float amount) {
    HeroHealthInfo* info = GetInfo();
    const int full = info->numSegments * info->unitsPerSegment;
    const int next = info->current + (int)(amount * (float)info->damageScale);
    info->current = next < full ? next : full;
}

bool HeroHealth::Dec(float amount) {
    hitTime = 0.3f;
    HeroHealthInfo* info = GetInfo();
    const int next = info->current - (int)(amount * (float)info->damageScale);
    info->current = next > 0 ? next : 0;
    return info->current > 0;
}

float HeroHealth::GetLife() const {
    const HeroHealthInfo* info = GetInfo();
    return info->numSegments > 0 ? (float)info->current / (float)info->numSegments : 0.0f;
}
