// The dragon's sky: the air enemies' field (explosions counted, the block
// list, the attack manager, paths) with a dragon type on the fortress mesh
// whose script holds the dragon's clips, the plane as a prop the test
// places, and the dragon's sounds played through a recording engine so
// that each event id can be counted.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/render/model/QEAnimScript.h"
#include "framework/sound/SoundLayerFixture.h"
#include "framework/ui/UIElements.h"
#include "game/bosses/dragon/Ruzidedere.h"
#include "game/bosses/dragon/RuzidedereWeapons.h"
#include "game/enemies/air/AirWorld.h"
#include "game/flow/CutsceneSystemDouble.h"
#include "game/flow/services/GameServices.h"
#include "game/hud/Hud.h"
#include "game/props/base/PropMessages.h"

namespace dragonworld {

// Short clips, so that a state waiting for one goes on within a few
// frames; the loops are the ones the dragon holds.
inline constexpr const char* kDragonScript = "mesh P_Fortress\nskeleton none\n"
                                             "anim fly\n0-10\ncycle loop\n"
                                             "anim AttackwhileFlying\n10-16\nevent Fire 12-13\n"
                                             "anim flyFlinch\n16-20\n"
                                             "anim FlyToAttack2Idle\n20-24\n"
                                             "anim Attack2Idle\n24-30\ncycle loop\n"
                                             "anim Attack2Fire\n30-34\n"
                                             "anim Attack2FireLoop\n34-40\ncycle loop\n"
                                             "anim Attack2Recover\n40-44\n"
                                             "anim Attack2Flinch\n44-48\n";

// Each sound id its own engine sound, "s<id>", numbered as the id.
inline std::string DragonSounds() {
    std::string text;
    for (int id : {49, 1620, 1621, 1624, 1626, 1627, 1629}) {
        text += "GroupIndex " + std::to_string(id) + "\nSoundEvent E" + std::to_string(id) +
                "\nmaterial 0\nsound s" + std::to_string(id) + "\n";
    }
    return text;
}

class DragonTest : public AirTest {
protected:
    void AddModels() override {
        AirTest::AddModels();
        AddFile("P_Dragon.bad.bni", CompileIniText(kDragonScript));
        AddFile("P_DragonTail.bad.bni",
                CompileIniText("mesh P_DragonTail\nskeleton none\nanim fly\n0-10\ncycle loop\n"));
        // Tail meshes named as the dragon's rig names them, and names that
        // are too short, unnumbered or numbered past the tail.
        AddModel("P_DragonTail", NamedBoxes({{"A331_M_Body", 0},
                                              {"A331_M_segment03", 10},
                                              {"A331_M_segment", 20},
                                              {"A331_M_segment12", 30},
                                              {"A331_M_seg", 40},
                                              {"A331_M_Segment07", 50}}));
    }
    void SetUp() override {
        AirTest::SetUp();
        UIObject_MenuStringsInit(32 * 1024);
        UISystem_RegisterTypes();
        Hud_RegisterTypes();
        soundlayer::Rec() = soundlayer::Recorder{};
        soundlayer::Hk() = soundlayer::Hooks{};
        soundlayer::GlobalSoundImage() = CompileIniText(DragonSounds());
        for (int id : {49, 1620, 1621, 1624, 1626, 1627, 1629}) {
            soundlayer::Rec().soundIds["s" + std::to_string(id)] = id;
        }
        PXSound_SetEngine(&soundlayer::kRecorder);
        PXSound_SetHooks(&soundlayer::kTestHooks);
        previousIntercept = FileSys_SetLoadInterceptHandler(soundlayer::ServeGlobalSound);
        PXSound_InitModule(false, 0);
        listener = QEVector(0, 3000, 0);
        PXSound_SetListenerPos(&listener);
        QEParticleSystem_InitModule(240);
        savedWalk = gPropServices.RuzidedereNextDesc;
        gb.timeScale[0] = gb.timeScale[1] = 1.0f;
        gb.savedFrameTime = gUpdateTimeDelta;
        planeProp.matrix.SetTranslation(QEVector(0.0f, 3000.0f, -8000.0f));
    }
    void TearDown() override {
        maker.Clear();
        QEParticleSystem_DeinitModule();
        gb.pCutsceneSystem = nullptr;
        gPropServices.RuzidedereNextDesc = savedWalk;
        PXSound_SetListenerPos(nullptr);
        PXSound_DeinitModule();
        FileSys_SetLoadInterceptHandler(previousIntercept);
        PXSound_SetHooks(nullptr);
        PXSound_SetEngine(nullptr);
        UIObject_MenuStringsDeinit();
        AirTest::TearDown();
    }
    RuzidedereDescriptor* DragonType(const std::string& lines = "", const char* model = "P_Fortress",
                                     const char* script = "P_Dragon") {
        return maker.Type<RuzidedereDescriptor, Ruzidedere>("Model = " + std::string(model) + "\nBadFile = " +
                                                            script + "\n" + lines);
    }
    // A dragon hovering 3000 up with the plane as its target.
    Ruzidedere* Dragon(RuzidedereDescriptor* d = nullptr, const std::string& placement = "pos = 0 3000 0\n") {
        Ruzidedere* r = maker.Make<RuzidedereDescriptor, Ruzidedere>(d ? d : DragonType(), placement);
        r->target = &planeProp;
        return r;
    }
    // The pool of fireballs the level would have made for it.
    void Arm(Ruzidedere* r) {
        ProjectileDescriptor* t = maker.Type<ProjectileDescriptor, RuzideDereProjectile>(
            "maxLifeTime = 100\ncollideRadius = 50\nexplosionScale = 1\n");
        for (RuzideDereProjectile*& p : r->projectiles) {
            p = maker.Make<ProjectileDescriptor, RuzideDereProjectile>(t, "pos = 0 3000 0\n");
            p->SetIgnoreList(r->projectileIgnore, Ruzidedere::SPHERES);
        }
    }
    int Flying(Ruzidedere* r) const {
        int n = 0;
        for (RuzideDereProjectile* p : r->projectiles) {
            n += p && p->state == PROJECTILE_FIRE;
        }
        return n;
    }
    // A plane shot on tail section i (its type named type).
    HitByProjectileMessage TailHit(Ruzidedere* r, int i, QEProp* shot = nullptr) {
        QECollisionResult res = HitOn(&r->tailInfo[i], r->position);
        HitByProjectileMessage m;
        m.pProjectile = shot ? shot : &bullet;
        m.pResult = &res;
        m.bOwnedByHero = 1;
        r->Message(&m);
        return m;
    }
    static int Played(int id) {
        int n = 0;
        for (const auto& [handle, v] : soundlayer::Rec().voices) {
            n += v.id == id;
        }
        return n;
    }
    void Frames(QEProp* p, int n) {
        for (int i = 0; i < n; i++) {
            p->Update();
        }
    }

    MessageLog planeProp;
    MessageLog bullet;
    QEVector3 listener{};
    FileSysLoadInterceptHandler previousIntercept = nullptr;
    QEPropDescriptor* (*savedWalk)(QEPropDescriptor*) = nullptr;
};

} // namespace dragonworld
