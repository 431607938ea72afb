// The mech-fought boss's arena: the bosses' arena with the brawler's rig
// (its aim point, two hands and two feet, the attack sub-objects and a clip
// script of its twenty roles with their events), a camera that records,
// its bubble bound, and rolls of QERand chosen by seed.
#pragma once

#include <functional>
#include <string>

#include <cmath>

#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QERand.h"
#include "framework/PXPath.h"
#include "game/bosses/RigArena.h"
#include "game/bosses/vederar/BubbleShield.h"
#include "game/bosses/vederar/Vederar.h"
#include "game/flow/messages/EventMessage.h"

namespace {

typedef BossRow<VederarDescriptor, Vederar> BrawlerRow;
typedef BossRow<PXPropExDescriptor, BubbleShield> ShieldRow;

class BrawlerArena : public RigArena {
protected:
    BrawlerArena() : RigArena("brawler", BossRig_Brawler, 41) {}
    void SetUp() override {
        RigArena::SetUp();
        PXPathManager::Init(29);
        AddWallPath();
    }
    // The arena's wall: eight points 1400 round the centre, id 31.
    void AddWallPath() { wall = BossRig_LoopPath(&pathType, &pathIni, 31, 1400.0f, 8, "wall"); }
    void TearDown() override {
        // The boss goes before the path it runs.
        DestroyProps();
        QESceneManager::PropResolver_Remove(wall);
        wall->Deinit();
        delete wall;
        pathType.Deinit();
        PXPathManager::Deinit();
        RigArena::TearDown();
    }
    // A brawler of the type keys with its bubble, reset and (bStart) its
    // fight started by the level.
    Vederar* Brawler(const std::string& keys = "HUDMaterialName = face\n", bool bStart = true,
                     const std::string& placement = "pos = 0 0 0\nCentrePoint = 0 0 0\npathID = 31\n") {
        Vederar* v = Place<BrawlerRow>(Type<BrawlerRow>("BadFile = brawler\n" + std::string(kBrawlerAnims) + keys),
                                       placement);
        ListenForDeath(&v->onDeath);
        v->shield = PlaceProp<ShieldRow>(Type<ShieldRow>(), "");
        if (bStart) {
            EventMessage::SendTo(v, BOSS_MSG_FUNCTION_ON, nullptr);
        }
        return v;
    }
    // A seed whose first two rolls of 0..99 satisfy the test.
    static int SeedWhere(const std::function<bool(int, int)>& test) {
        for (int s = 1; s < 1000000; s++) {
            QERand_SetSeed(s);
            const int a = QERand_Int(0, 100);
            const int b = QERand_Int(0, 100);
            if (test(a, b)) {
                return s;
            }
        }
        return 0;
    }
    void Punch(Vederar* v, int seed) {
        QERand_SetSeed(seed);
        QEVector3 at = v->GetTargetPos();
        RadizuPunchMsg m;
        m.pHitPos = &at;
        v->Message(&m);
    }
    // Frames until the state changes (at most max); the frames it took.
    int UntilLeft(Vederar* v, int state, int max) {
        int n = 0;
        while (v->GetState() == state && n < max) {
            v->Update();
            n++;
        }
        return n;
    }

    QEPropDescriptor pathType{};
    CompiledIni pathIni;
    PXPathSegmentProp* wall = nullptr;
};

} // namespace
