// A field for the trap tests: the breakables' floor, hero and prop maker,
// the attack manager started, the frame time at 30 Hz, and box models of
// the traps: a slab with a floor piece, a plank piece and its visible
// plank (its script's four ten-to-twenty-frame moves), a propeller with
// its two blade tips 400 apart, a drum, a nozzle box with two nozzles
// (north and south) and a turret with a head and a beam point.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene/QESceneManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/enemies/traps/Trap.h"
#include "game/flow/properties/AttackManager.h"
#include "game/props/BreakableWorld.h"

// Ten-frame collapse and retract moves at 30 frames a second.
// A prop that keeps the ids of the messages it is sent, on a matrix of its
// own (the attack target the traps burn and hurt).
class MessageLog : public QEProp {
public:
    MessageLog() {
        pDescriptor = nullptr;
        pModel = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 1;
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    int Count(int messageId) const {
        int n = 0;
        for (int i : ids) {
            n += i == messageId;
        }
        return n;
    }
    std::vector<int> ids;
    Matrix matrix;
};

inline constexpr const char* kSlabScript = R"(
mesh P_Slab
skeleton none
anim still
0-2
cycle loop
anim fall
2-12
anim open
12-14
cycle loop
anim rise
14-24
)";

class TrapTest : public BreakableWorld {
protected:
    void AddModels() override {
        // Two collision pieces, the remaining one at +40, a safe plank.
        AddModel("P_Slab", NamedBoxes({{"C_Floor", 0}, {"C_Rest", 40}, {"M_Slab", 0}, {"M_Plank", 20}}));
        MdlModel prop = NamedBoxes({{"M_Hub", 0}});
        for (auto [name, x] : {std::pair{"R_Flame00", -200.0f}, std::pair{"R_Flame01", 200.0f}}) {
            MdlRefPoint r;
            r.name = name;
            r.origin[0] = x;
            prop.refPoints.push_back(r);
        }
        AddModel("P_Prop", prop);
        AddModel("P_Drum", NamedBoxes({{"M_Drum", 0}}));
        MdlModel nozzle = NamedBoxes({{"M_Box", 0}});
        for (auto [name, z] : {std::pair{"r_flame01", -60.0f}, std::pair{"r_dir01", -160.0f},
                               std::pair{"r_flame02", 60.0f}, std::pair{"r_dir02", 160.0f}}) {
            MdlRefPoint r;
            r.name = name;
            r.origin[1] = 60.0f;
            r.origin[2] = z;
            nozzle.refPoints.push_back(r);
        }
        AddModel("P_Nozzle", nozzle);
        MdlModel turret = NamedBoxes({{"M_Base", 0}, {"M_Head", 0}});
        MdlRefPoint beam;
        beam.name = "r_beam";
        beam.origin[1] = 60.0f;
        beam.origin[2] = 45.0f;
        turret.refPoints.push_back(beam);
        AddModel("P_Turret", turret);
        AddFile("P_Slab.bad.bni", CompileIniText(kSlabScript));
    }
    void SetUp() override {
        BreakableWorld::SetUp();
        QEAnimScript_InitModule();
        gUpdateTimeDelta = 1.0f / 30.0f;
        gAttackManager.Init();
        gb.pAttackManager = &gAttackManager;
        breakHero.prop.id = 0;
    }
    void TearDown() override {
        maker.Clear();
        gHeroServices = HeroServices{};
        QEAnimScript::templates.Deinit();
        BreakableWorld::TearDown();
    }
    CollapsableTrap* Slab(const std::string& type, const std::string& lines = "") {
        auto* d = maker.Type<CollapsableTrapDescriptor, CollapsableTrap>(
            "BadFile = P_Slab\nretractedAnim = still\ncollapsingAnim = fall\ncollapsedAnim = open\n"
            "retractingAnim = rise\nSafeSubObjectName = M_Plank\n" +
            type);
        return maker.Make<CollapsableTrapDescriptor, CollapsableTrap>(d, lines);
    }
    // The request the hero's attack information sends a trap.
    AttackRequestMsg Request(const QEVector3& pos, float radius = 30.0f, bool invincible = false) {
        AttackRequestMsg m;
        m.Init(&breakHero.prop, pos, radius, invincible, QEVector(0.0f, 0.0f, 1.0f), 2, false, false, false, false,
               false);
        return m;
    }
    template <class P> static void Frames(P* p, int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += gUpdateTimeDelta;
            p->Update();
        }
    }
};

