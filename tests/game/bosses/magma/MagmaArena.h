// The magma boss's arena: the ground enemies' room (its grunt type, the
// hero at the victim, recorded hit flashes) with the boss's rig on the
// disc (four body spheres, the swipe points, the hand and chest nodes and a
// clip script with the boss's six events), the UI types its bar is built
// from, the glow material, rocks of the boss's rock type, a shock wave
// that records its rings, and the boss placed at the origin facing -Z.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/effects/QEShockWave.h"
#include "engine/render/material/Material.h"
#include "framework/ui/UIElements.h"
#include "game/bosses/BossRecorders.h"
#include "game/bosses/BossRigs.h"
#include "game/bosses/magma/MagmaVorrRock.h"
#include "game/bosses/magma/Magmavorr.h"
#include "game/effects/impacts/ShockWave.h"
#include "game/enemies/LandEnemyRig.h"
#include "game/hud/Hud.h"
#include "game/mech/cannon/MortarCannon.h"
#include "game/props/PropMaker.h"

namespace {

typedef PXPropExCreationRow<MagmavorrDescriptor, Magmavorr> MagmaRow;

class MagmaArena : public LandEnemyRig {
protected:
    void SetUp() override {
        std::vector<std::pair<std::string, std::vector<u8>>> files;
        ASSERT_TRUE(BossRig_Magma().Files("magma", &files));
        for (auto& [name, bytes] : files) {
            AddFile(name, bytes);
        }
        AddModel("rockmodel", BoxModel({"stone"}, {{0}}));
        AddModel("cannon", BoxModel({"metal"}, {{0}, {0}}));
        LandEnemyRig::SetUp();
        UIObject_MenuStringsInit(32 * 1024);
        UISystem_RegisterTypes();
        Hud_RegisterTypes();
        QESceneManager::PropResolver_Init();
        glowMaterial = Material::Create("A322_Magma_Target");
        rockType = maker.Type<MagmaVorrRockDescriptor, MagmaVorrRock>("Model = rockmodel\nspeedXZ = 900\n");
        waveType.Init();
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
    }
    void TearDown() override {
        for (Magmavorr* b : bosses) {
            b->Deinit();
            b->~Magmavorr();
            ::operator delete((void*)b);
        }
        for (MagmavorrDescriptor* d : bossTypes) {
            d->Deinit();
            delete d;
        }
        for (auto& w : waves) {
            w->Deinit();
        }
        waves.clear();
        QEShockWave_Disable();
        maker.Clear();
        waveType.Deinit();
        if (glowMaterial) {
            glowMaterial->Destroy();
        }
        QESceneManager::PropResolver_Deinit();
        UIObject_MenuStringsDeinit();
        LandEnemyRig::TearDown();
    }
    MagmavorrDescriptor* MagmaType(const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        MagmavorrDescriptor* d = (MagmavorrDescriptor*)CharacterType_Load(
            inis.back().get(), MagmaRow::CreateDescriptor, std::string("[magma]\n") + kMagmaType + lines);
        bossTypes.push_back(d);
        return d;
    }
    // The boss of the type lines, placed at the origin, with five rocks of
    // the rock type and a shock wave bound as the scene would bind them.
    Magmavorr* Boss(const std::string& typeLines = "", const std::string& placement = "") {
        MagmavorrDescriptor* d = MagmaType(typeLines);
        Magmavorr* b = (Magmavorr*)MagmaRow::CreateProp(d);
        CharacterPlacement_Load(b, d, "pos = 0 0 0\n" + placement);
        bosses.push_back(b);
        for (Projectile*& r : b->rocks) {
            r = maker.Make<MagmaVorrRockDescriptor, MagmaVorrRock>(rockType, "pos = 0 0 0\n");
        }
        waves.push_back(std::make_unique<ShockWave>());
        ShockWave* w = waves.back().get();
        w->pDescriptor = &waveType;
        w->pLocalToWorld = nullptr;
        w->Init();
        b->pShockWave = w;
        b->Resolve(); // the deferred props are bound before Resolve
        return b;
    }
    // The hero offered at pos, taken in at once.
    void OfferTo(Enemy* e, const QEVector3& pos) {
        victimMatrix.SetTranslation(pos);
        gAttackManager.UpdateAttackInfo(&victim, pos, 30.0f, false, QEVector(0, 0, 0), nullptr, true, false, false,
                                        true, true);
        AttackRequestMsg m = EnemyWorld::Offer(pos);
        e->Message(&m);
    }
    // Puts the boss into its Attack state on sub-state sub (none: the
    // attack choice is not run), the hero offered at pos.
    void Attacking(Magmavorr* b, const QEVector3& pos, int sub) {
        OfferTo(b, pos);
        b->SetState(Enemy::STATE_ATTACK, true);
        if (sub >= 0) {
            b->SetSubState(sub, true);
        }
    }
    // Updates with the request renewed each frame, for frames.
    void Fight(Magmavorr* b, const QEVector3& pos, int frames) {
        for (int i = 0; i < frames; i++) {
            OfferTo(b, pos);
            b->Update();
        }
    }
    // A cannon at pos, manned when asked. The room's camera is no
    // PXCamera, which the cannon looks through: the cannon tests go without.
    MortarCannon* Cannon(const QEVector3& pos, int id, bool bManned) {
        gb.pCamera = nullptr;
        MortarCannonDescriptor* d = maker.Type<MortarCannonDescriptor, MortarCannon>("Model = cannon\n");
        MortarCannon* c = maker.Make<MortarCannonDescriptor, MortarCannon>(
            d, "pos = " + std::to_string(pos.x) + " " + std::to_string(pos.y) + " " + std::to_string(pos.z) +
                   "\nID = " + std::to_string(id) + "\n");
        QESceneManager::PropResolver_Add(c, "cannon");
        resolved.push_back(c);
        if (bManned) {
            c->stateMachine.SetState(c, MortarCannon::STATE_ATTACHED, true);
        }
        return c;
    }
    // A hit of kind id on the vulnerable sphere or on sphere 1.
    QECollisionResult On(Magmavorr* b, bool bVulnerable) {
        QECollisionResult r;
        r.Init();
        r.info = bVulnerable ? &b->vulnerableInfo : &b->collisionInfo;
        r.pos = QEVector(0.0f, 250.0f, -100.0f);
        return r;
    }
    int Flying(Magmavorr* b) const {
        int n = 0;
        for (Projectile* r : b->rocks) {
            n += r && r->state == PROJECTILE_FIRE ? 1 : 0;
        }
        return n;
    }

    Material* glowMaterial = nullptr;
    PropMaker maker;
    MagmaVorrRockDescriptor* rockType = nullptr;
    PXPropDescriptor waveType;
    std::vector<std::unique_ptr<ShockWave>> waves;
    std::vector<Magmavorr*> bosses;
    std::vector<MagmavorrDescriptor*> bossTypes;
    std::vector<QEProp*> resolved;
};

} // namespace
