// Projectiles of one plain type, made as a chunk would make them (the
// enemies' deferred creations have no scene here) and taken down at the
// end.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "game/props/hits/Projectile.h"

class ShotMaker {
public:
    ~ShotMaker() { Clear(); }
    Projectile* Make() {
        // The type is built on the first call and shared by later shots, so making several costs
        // one load.
        if (!type) {
            ini = std::make_unique<CompiledIni>("[shot]\nspeedXZ = 900\nlifeTime = 10\n");
            type = (ProjectileDescriptor*)Projectile_CreateDescriptor();
            type->Init();
            type->ParseGMSection(&ini->ini, ini->ini.GetFirstLine());
            type->CreateGeometry();
            type->LoadDone();
            type->Resolve();
        }
        // propertySet.instanceSize may be larger than the class, so the larger of the two is
        // allocated and the object is built in place at its start.
        const size_t size = std::max((size_t)type->propertySet.instanceSize, sizeof(Projectile));
        Projectile* p = new (::operator new(size, __FILE__, __LINE__)) Projectile();
        p->pDescriptor = type;
        p->Init();
        p->CreateGeometry();
        p->LoadDone();
        p->Resolve();
        p->Reset();
        shots.push_back(p);
        return p;
    }
    void Clear() {
        // Shots go first, as they point to the type. Setting type to null lets a later Make build
        // it again and lets the destructor call Clear a second time with nothing left to free.
        for (Projectile* p : shots) {
            p->Deinit();
            p->~Projectile();
            ::operator delete((void*)p);
        }
        shots.clear();
        if (type) {
            type->Deinit();
            delete type;
            type = nullptr;
        }
    }

private:
    std::unique_ptr<CompiledIni> ini;
    ProjectileDescriptor* type = nullptr;
    std::vector<Projectile*> shots;
};
