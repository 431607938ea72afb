// The ground enemies' room: the enemy room with a grunt type on a script
// of its own (one node, a "r_fist" point 40 ahead of it at chest height)
// whose clips carry the ground enemies' code events, and ground enemies of
// ini types placed as a chunk places them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "game/enemies/EnemyRules.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"

namespace {

// The grunt's clips (frames of one timeline): "melee" 60-76 lunges on its
// frames 4 to 10 and strikes on 8 to 10 by the type lines below; "turn"
// turns from its frame 2.
const char* const kGruntScript = "mesh grunt\nskeleton grunt\n"
                                 "anim idle\n0-30\ncycle loop\n"
                                 "anim idle02\n30-40\n"
                                 "anim run\n40-60\ncycle loop\n"
                                 "anim melee\n60-76\nevent Attack 68-70\n"
                                 "anim nostrike\n60-76\n"
                                 "anim turn\n80-90\nevent Turn 82-90\n"
                                 "anim taunt\n90-100\n"
                                 "anim spawn\n100-110\ncycle loop\n"
                                 "anim land\n110-120\n";

// Base animations of every grunt type, and its melee pattern.
const char* const kGruntAnims = "baseIdleAnim = idle\nbaseWalkAnim = run\nbaseRunAnim = run\n"
                                "baseMeleeAnim = melee\nbaseAlertAnim = idle\nbaseFlinchAnim = idle\n"
                                "bUseVisibleAngle = false\nalertRange = 2000\nremainAlertRange = 2000\n";
const char* const kFistPattern = "attackPatternMelee {\n refNode = r_fist\n moveAttack_Distance = 60\n"
                                 " moveAttack_FrameStart = 4\n moveAttack_FrameEnd = 10\n}\n";

typedef PXPropExCreationRow<LandEnemyDescriptor, LandEnemy> LandRow;

class LandEnemyRig : public EnemyRules {
protected:
    void SetUp() override {
        MdlModel grunt = BoxModel({"wood"}, {{0}});
        grunt.nodeOrigins.push_back({0, 0, 0, 0});
        MdlRefPoint fist;
        fist.name = "r_fist";
        fist.origin[1] = 60.0f;
        fist.origin[2] = -40.0f;
        fist.radius = 5.0f;
        fist.node = 0;
        grunt.refPoints = {fist};
        std::vector<AnmNode> nodes(1);
        nodes[0].name = "root";
        nodes[0].keys.resize(2);
        nodes[0].keys[1].frame = 120;
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("grunt.anm", anm);
        AddFile("grunt.ang", ang);
        AddModel("grunt", grunt);
        AddFile("grunt.bad.bni", CompileIniText(kGruntScript));
        EnemyRules::SetUp();
        QEAnimScript_InitModule();
        gUpdateTimeDelta = 1.0f / 30.0f;
    }
    void TearDown() override {
        for (LandEnemy* e : land) {
            e->Deinit();
            e->~LandEnemy();
            ::operator delete((void*)e);
        }
        for (LandEnemyDescriptor* d : landTypes) {
            d->Deinit();
            delete d;
        }
        if (gb.pChunkManager == &arenaManager) {
            gb.pChunkManager = nullptr;
        }
        QEAnimScript::templates.Deinit();
        EnemyRules::TearDown();
    }
    // A grunt type of these lines after the base animations.
    LandEnemyDescriptor* LandType(const std::string& lines = "", QEPropDescriptor* (*create)() = nullptr) {
        inis.push_back(std::make_unique<CompiledIni>());
        LandEnemyDescriptor* d = (LandEnemyDescriptor*)CharacterType_Load(
            inis.back().get(), create ? create : LandRow::CreateDescriptor,
            std::string("[grunt]\nBadFile = grunt\n") + kGruntAnims + lines);
        landTypes.push_back(d);
        return d;
    }
    template <class E = LandEnemy> E* LandPlace(LandEnemyDescriptor* d, const std::string& placement = "pos = 0 0 0\n",
                                                QEProp* (*create)(QEPropDescriptor*) = nullptr) {
        E* e = (E*)(create ? create(d) : LandRow::CreateProp(d));
        CharacterPlacement_Load(e, d, placement);
        land.push_back(e);
        return e;
    }
    // The victim offered at pos (the hero's request), taken in at once.
    void Offer(LandEnemy* e, const QEVector3& pos) {
        victimMatrix.SetTranslation(pos);
        // The manager's own offer (each enemy update asks it) must agree.
        gAttackManager.UpdateAttackInfo(&victim, pos, 30.0f, false, QEVector(0, 0, 0), nullptr, true, false, false,
                                        true, true);
        AttackRequestMsg m = EnemyWorld::Offer(pos);
        e->Message(&m);
    }
    // The loading level (the current chunk's) is an arena from now on.
    void InArena() {
        arenaLevel.bArena = 1;
        arenaChunk.pLevel = &arenaLevel;
        arenaManager.pCurrentChunk = &arenaChunk;
        gb.pChunkManager = &arenaManager;
    }
    // Updates the enemy with the request renewed each frame, for seconds
    // of play or until stop says so.
    template <class Stop> float Fight(LandEnemy* e, const QEVector3& at, float seconds, Stop stop) {
        float t = 0.0f;
        while (t < seconds && !stop()) {
            Offer(e, at);
            e->Update();
            e->GetDescriptor()->Update();
            t += gUpdateTimeDelta;
        }
        return t;
    }

    std::vector<LandEnemy*> land;
    std::vector<LandEnemyDescriptor*> landTypes;
    ChunkManager arenaManager;
    ChunkInfo arenaChunk = {};
    LevelInfo arenaLevel = {};
};

} // namespace
