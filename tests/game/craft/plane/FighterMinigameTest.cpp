// The dogfight minigame over a scene that makes planes by type name: the
// planes and inputs of each mode, start points (distinct, reused, capped),
// lives, the boss stages, the pause-quit abort, the pending result behind
// the screen mask, and malformed sections.
#include "game/craft/plane/FighterMinigame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../PlaneWorld.h"
#include "engine/core/math/QERand.h"
#include "engine/core/scene/SceneFixture.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/mission/EnemySpawner.h"

namespace {

// A boss that answers the stage queries and keeps what it is sent.
class StageBoss : public QEProp {
public:
    // The id is kept before the query is answered, so ids holds the stage queries along with
    // everything else, in order of arrival. An answer travels back inside the message: the handler
    // writes bFlag and the sender reads it after the call. Other ids are only recorded.
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == FighterMinigame::MSG_TEST_FINAL_STAGE) {
            ((TestFlagMsg*)m)->bFlag = bFinal;
        } else if (m->id == FighterMinigame::MSG_TEST_HOVER_STAGE) {
            ((TestFlagMsg*)m)->bFlag = bHover;
        }
    }
    // Tests flip these between updates, so the next stage query gets the new answer.
    bool bFinal = false, bHover = false;
    std::vector<int> ids;
};

class IdRecorder : public QEProp {
public:
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

// Only the drone types carry bPlayerControlled = false; the first type leans on the default, which
// the one-human test expects to be true. All three share one alias, so a single row of the
// creation table makes them.
const char* kTypes = "[V038_DadadaPlaneMultiplayer]\nalias = CLS_FighterPlane\nModel = TestPlane\n"
                     "[V038_DadadaPlaneMultiplayerNPC]\nalias = CLS_FighterPlane\nModel = TestPlane\n"
                     "bPlayerControlled = false\n"
                     "[Raider]\nalias = CLS_FighterPlane\nModel = TestPlane\nbPlayerControlled = false\n";

} // namespace

// The fixture owns the raw pointers in games and spawns, and it also frees the props and
// descriptors that the scene gathers. A test that deletes one of its games must take it out of
// games too, or TearDown deletes it a second time.
class FighterMinigameTest : public PlaneWorld {
protected:
    void SetUp() override {
        PlaneWorld::SetUp();
        // The type text is loaded first because the scene is handed a pointer to typeIni.ini. As
        // typeIni is declared before scene, it is also destroyed after it.
        typeIni.Load(kTypes);
        scene.StartOnRows(&typeIni.ini, rows);
        objectiveType.Init();
        spawnType.Init();
        heroMatrix.SetIdentity();
        hero.pLocalToWorld = &heroMatrix;
        gb.pHero = &hero;
        gb.numPlayers = 1;
        gb.pScreenMask = &gb.screenMask;
        // Each slot starts with the player type; a test may overwrite one afterwards. The size
        // comes from the array element because name is a pointer here, and sizeof name would give
        // the size of that pointer.
        for (char* name : gb.planeModelNames) {
            snprintf(name, sizeof gb.planeModelNames[0], "V038_DadadaPlaneMultiplayer");
        }
        gb.inputs.pPlaneInputs[0] = &input;
        gb.inputs.pPlaneInputs[1] = &input2;
        // A fixed seed makes any random pick the same on each run.
        QERand_SetSeed(77);
    }
    // Users go before what they use: the games, which refer to planes, then the scene's props,
    // then the descriptors those props point to.
    void TearDown() override {
        for (FighterMinigame* m : games) {
            m->Deinit();
            delete m;
        }
        for (QEProp* p : scene.props) {
            p->Deinit();
            // The destructor is called by hand and the block goes back through the global operator
            // delete, so this is not the same as a plain delete p.
            p->~QEProp();
            ::operator delete((void*)p);
        }
        scene.props.clear();
        for (QEPropDescriptor* d : scene.descriptors) {
            d->Deinit();
            delete d;
        }
        scene.descriptors.clear();
        for (SpawnPoint* s : spawns) {
            s->Deinit();
            delete s;
        }
        scene.Deinit();
        QESceneManager::PropResolver_Deinit();
        PlaneWorld::TearDown();
    }
    // Spawn points 11, 12, ... at height 2000, id 11 + k at x = 1000 k.
    void Spawns(int n, int zone = 0, int firstId = 11) {
        for (int i = 0; i < n; i++) {
            SpawnPoint* s = (SpawnPoint*)SpawnPoint_Create(&spawnType);
            s->pDescriptor = &spawnType;
            s->Init();
            char text[160];
            // Places follow the id, not the loop, so a second call carries on the row. Spawns(2,
            // 3, 13) puts id 13 at k = 2, which is x 2000, z -1000 and a turn of 1, and id 14 at x
            // 3000.
            const int k = firstId - 11 + i;
            snprintf(text, sizeof text, "[p]\nID = %d\npos = %d 2000 %d\nrot = 0 %g 0\nspawnZone = %d\n", firstId + i,
                     1000 * k, -500 * k, 0.5 * k, zone);
            QEIni* ini = maker.Ini(text);
            // The text opens with a [p] header, so the walk starts at the line after the first.
            for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
                s->LoadLine(l);
            }
            s->LoadDone();
            spawns.push_back(s);
        }
    }
    // The ids are only written as text; nothing checks that such spawn points exist.
    // StartList("EnemyStartPoints", 2, 13) names 13 and 14, and the test has to make them with
    // Spawns.
    static std::string StartList(const char* key, int n, int firstId = 11) {
        std::string s = std::string(key) + "\n{\n";
        for (int i = 0; i < n; i++) {
            s += "    SpawnPoint = " + std::to_string(firstId + i) + "\n";
        }
        return s + "}\n";
    }
    // The box is centred on the spawn height and is far wider than the row of starts, whose sixth
    // point lies at x 5000, z -2500, so planes do not begin outside the arena.
    static std::string Box() {
        return "Volume\n{\n    box\n    {\n        pos = 0 2000 0\n        scale = 20000 4000 20000\n    }\n}\n";
    }
    // Loaded, its planes and itself resolved; not started.
    FighterMinigame* Game(const std::string& lines) {
        FighterMinigame* m = new FighterMinigame;
        m->pDescriptor = &objectiveType;
        m->Init();
        QEIni* ini = maker.Ini("[m]\n" + lines);
        for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
            m->LoadLine(l);
        }
        m->LoadDone();
        // The planes are already in the scene after LoadDone and are resolved before the game that
        // refers to them. The loop takes whatever the scene holds, so a second Game call resolves
        // earlier props again.
        for (QEProp* p : scene.props) {
            p->Resolve();
        }
        m->Resolve();
        games.push_back(m);
        return m;
    }
    void Start(FighterMinigame* m) {
        QEMessage start;
        start.id = FighterMinigame::MSG_LEVEL_START;
        m->Message(&start);
    }
    // This only reports a death; the helper does not touch the plane. The same plane can therefore
    // be reported several times in a row, as the lives test does.
    void Died(FighterMinigame* m, FighterPlane* p) {
        JustDiedMessage died;
        died.Init(p->GetPos(), p);
        m->Message(&died);
    }
    // typeFlags = 0 turns multiplayer off, and the planes then come from PlaneOverrides: one
    // player type and one Raider on team 1. The lists name ids 11 to 14, so the caller needs
    // Spawns(4). extra lands outside any block, at the level of keys such as bossPropID.
    std::string Campaign(int lives, const std::string& extra = "") {
        return "typeFlags = 0\nmaxLives = " + std::to_string(lives) + "\n" + StartList("PlayerStartPoints", 2) +
               StartList("EnemyStartPoints", 2, 13) + Box() +
               "PlaneOverrides\n{\n    Plane\n    {\n        pOverRidePlaneName = V038_DadadaPlaneMultiplayer\n"
               "    }\n    Plane\n    {\n        pOverRidePlaneName = Raider\n        team = 1\n    }\n}\n" +
               extra;
    }

    QEPropCreationTable rows[2] = {{"CLS_FighterPlane", FighterPlane_CreateDescriptor, FighterPlane_Create},
                                   {nullptr, nullptr, nullptr}};
    CompiledIni typeIni;
    TestScene scene;
    QEPropDescriptor objectiveType;
    QEPropDescriptor spawnType;
    std::vector<FighterMinigame*> games;
    std::vector<SpawnPoint*> spawns;
    IdRecorder hero;
    Matrix heroMatrix;
    PXInput input2;
};

TEST_F(FighterMinigameTest, OneHumanFliesWithFiveDronesOnDistinctStarts) {
    Spawns(6);
    // No typeFlags, goal or plane list is given, so multiplayer, the goal of 10 and the six planes
    // are what the game settles on by itself for one player.
    FighterMinigame* m = Game(StartList("PlayerStartPoints", 6) + Box());
    ASSERT_TRUE(m->IsMultiplayer());
    EXPECT_EQ(m->countGoal, 10);
    ASSERT_EQ(m->planeCount, 6);
    for (int i = 0; i < 6; i++) {
        FighterPlane* p = m->GetPlane(i);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_STREQ(p->pDescriptor->name,
                     i == 0 ? "V038_DadadaPlaneMultiplayer" : "V038_DadadaPlaneMultiplayerNPC");
        EXPECT_EQ(p->bPlayerControlled, i == 0);
        EXPECT_EQ(p->pMinigame, m);
    }
    EXPECT_EQ(m->GetPlane(0)->pInput, &input);
    EXPECT_NE(m->GetPlane(1)->pInput, &input);

    Start(m);
    ASSERT_TRUE(m->IsActive());
    // Comparing whole vectors pins the order as well as the ids. The pause-quit test expects the
    // counterpart list in the same order.
    EXPECT_EQ(hero.ids, (std::vector<int>{258, 256, PROPFLAG_MSG_DISABLE, PROPFLAG_MSG_DRAW_OFF}));
    EXPECT_EQ(gb.pPlayerVehicles[0], m->GetPlane(0));
    std::set<std::pair<int, int>> places;
    for (int i = 0; i < 6; i++) {
        FighterPlane* p = m->GetPlane(i);
        EXPECT_EQ(p->GetState(), FighterPlane::STATE_ACTIVE);
        EXPECT_EQ(p->bSharedKills, i > 0);
        // Whole numbers are enough to tell starts apart: neighbours lie 1000 apart in x and 500 in
        // z, far more than the short move made on activation.
        places.insert({(int)p->GetPos().x, (int)p->GetPos().z});
    }
    EXPECT_EQ(places.size(), 6u) << "no two planes share a start point";

    // Drones share their kills; the goal is the first pair's.
    m->GetPlane(3)->AddKill();
    m->GetPlane(4)->AddKill();
    m->UpdateWinConditions();
    // Planes 3 and 4 made the kills, yet plane 1's side shows 2, because the drones' count is
    // common to them. The human's score stays 0.
    EXPECT_EQ(gb.battleScore[1], 2);
    EXPECT_EQ(gb.battleScore[0], 0);
}

TEST_F(FighterMinigameTest, TwoHumansGetTwoPlanesWithCamerasAndSplitSound) {
    // The player count has to be set before Game, since loading already decides how many planes
    // there are and who flies them. With two humans no drones are added.
    gb.numPlayers = 2;
    Spawns(2);
    FighterMinigame* m = Game(StartList("PlayerStartPoints", 2) + Box());
    ASSERT_EQ(m->planeCount, 2);
    EXPECT_EQ(m->GetPlane(0)->pInput, &input);
    EXPECT_EQ(m->GetPlane(1)->pInput, &input2);
    EXPECT_TRUE(m->GetPlane(1)->bPlayerControlled);
    EXPECT_STREQ(m->GetPlane(1)->pDescriptor->name, "V038_DadadaPlaneMultiplayer");
    EXPECT_EQ(m->GetPlane(0)->cameraIndex, -1) << "player one flies with the game camera";
    EXPECT_EQ(m->GetPlane(1)->cameraIndex, 1);
    EXPECT_TRUE(PXSound_IsSplitScreen());
    Start(m);
    EXPECT_EQ(gb.pPlayerVehicles[1], m->GetPlane(1));
    EXPECT_FALSE(m->GetPlane(1)->bSharedKills);
}

TEST_F(FighterMinigameTest, StartsAreReusedWhenThereAreFewerThanPlanes) {
    Spawns(2);
    FighterMinigame* m = Game(StartList("PlayerStartPoints", 2) + Box());
    Start(m);
    ASSERT_TRUE(m->IsActive());
    std::set<std::pair<int, int>> places;
    for (int i = 0; i < 6; i++) {
        const QEVector3 at = m->GetPlane(i)->GetPos();
        // Activation moves each plane a frame on, and planes on one point
        // push their spheres apart a little.
        const int k = (int)lroundf(at.x / 1000.0f);
        EXPECT_TRUE(k == 0 || k == 1) << i;
        // Rounding to the nearest point already allows up to 500 either way, so the limit of 400
        // is the tighter check.
        EXPECT_NEAR(at.x, 1000.0f * k, 400.0f);
        // The second number is fixed at 0, so the set counts start points used and not exact
        // places. Six planes must leave exactly two entries.
        places.insert({k, 0});
    }
    EXPECT_EQ(places.size(), 2u);
}

TEST_F(FighterMinigameTest, ZoneStartsComeFirstAndTheZoneMessagesSwitchIt) {
    Spawns(2, 0, 11);
    Spawns(2, 3, 13);
    FighterMinigame* m = Game(StartList("PlayerStartPoints", 4) + Box());
    QEMessage zone;
    // The zone number is carried in the message id itself: the id for zone 0 plus 3 selects zone
    // 3. It is sent before Start, because starting is what hands out the places.
    zone.id = FighterMinigame::MSG_SET_ZONE_0 + 3;
    m->Message(&zone);
    EXPECT_EQ(m->zone, 3);
    Start(m);
    // The first two planes take the zone's two points.
    for (int i = 0; i < 2; i++) {
        // Activation makes one move of a frame along the heading.
        const float x = m->GetPlane(i)->GetPos().x;
        // Either plane may take either point; the order within the zone is not pinned. Ids 13 and
        // 14 stand at x 2000 and 3000.
        EXPECT_TRUE(fabsf(x - 2000.0f) < 30.0f || fabsf(x - 3000.0f) < 30.0f)
            << "zone 3's points are the 3rd and 4th: x " << x;
    }
}

TEST_F(FighterMinigameTest, LivesInCampaignModeAndBossLevels) {
    Spawns(4);
    // With 3 lives two deaths leave the level running, with 2 lives the second death fails it, and
    // a maximum of 0 sets no limit, so five deaths do not fail. On a boss level even three deaths
    // against 1 life do not fail.
    const struct {
        int maxLives;
        bool bBoss;
        int deaths;
        bool bFailed;
    } cases[] = {{3, false, 2, false}, {2, false, 2, true}, {0, false, 5, false}, {1, true, 3, false}};
    for (const auto& c : cases) {
        StageBoss* boss = new StageBoss;
        boss->pDescriptor = &objectiveType;
        boss->Init();
        boss->id = 90;
        if (c.bBoss) {
            // The boss is registered before Game, under the same id 90 that bossPropID names, so
            // that the game can find it while it resolves.
            QESceneManager::PropResolver_Add(boss, "boss");
        }
        FighterMinigame* m = Game(Campaign(c.maxLives, c.bBoss ? "bossPropID = 90\n" : ""));
        ASSERT_FALSE(m->IsMultiplayer());
        ASSERT_EQ(m->planeCount, 2);
        Start(m);
        ASSERT_TRUE(m->IsActive());
        // No Update runs between the deaths, so the pending failure must be set while the death
        // message is handled.
        for (int i = 0; i < c.deaths; i++) {
            Died(m, m->GetPlane(0));
        }
        EXPECT_EQ(m->pendingResult == FighterMinigame::RESULT_FAIL, c.bFailed) << c.maxLives;
        if (c.bBoss) {
            EXPECT_EQ(m->lives, c.maxLives) << "a boss level takes no lives";
            int backs = 0;
            for (int id : boss->ids) {
                backs += id == LevelObjective::MSG_HERO_BACK;
            }
            // Each death on a boss level is passed on to the boss as one MSG_HERO_BACK, so three
            // deaths give three.
            EXPECT_EQ(backs, c.deaths);
            // The resolver was given a bare pointer, so the entry has to go before the boss is
            // deleted.
            QESceneManager::PropResolver_Remove(boss);
        }
        boss->Deinit();
        delete boss;
        // Each case frees its own game and pops it, which leaves TearDown nothing to delete twice.
        games.back()->Deinit();
        delete games.back();
        games.pop_back();
    }
}

TEST_F(FighterMinigameTest, TheBossStageSwitchesEveryPlaneOnceAndBack) {
    Spawns(4);
    StageBoss boss;
    boss.pDescriptor = &objectiveType;
    boss.Init();
    boss.id = 90;
    QESceneManager::PropResolver_Add(&boss, "boss");
    FighterMinigame* m = Game(Campaign(3, "bossPropID = 90\n"));
    Start(m);
    ASSERT_TRUE(m->IsActive());
    EXPECT_TRUE(m->GetPlane(0)->bInBossLevel);
    // The flags are not pushed to the game: each Update asks the boss again and passes the answer
    // to both planes, the Raider included.
    boss.bFinal = true;
    m->Update();
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(m->GetPlane(i)->bFinalStage);
        EXPECT_FALSE(m->GetPlane(i)->bHoverStage);
    }
    boss.bFinal = false;
    boss.bHover = true;
    m->Update();
    for (int i = 0; i < 2; i++) {
        EXPECT_FALSE(m->GetPlane(i)->bFinalStage);
        EXPECT_TRUE(m->GetPlane(i)->bHoverStage);
    }
    QESceneManager::PropResolver_Remove(&boss);
}

TEST_F(FighterMinigameTest, PauseQuitAbortsAtOnceBehindAHeldMask) {
    Spawns(6);
    FighterMinigame* m = Game(StartList("PlayerStartPoints", 6) + Box());
    Start(m);
    ASSERT_TRUE(m->IsActive());
    // Start has already sent the hero its messages; clearing them leaves only those of the abort
    // for the comparison below.
    hero.ids.clear();
    QEMessage quit;
    quit.id = LevelObjective::MSG_QUIT_MINIGAME;
    m->Message(&quit);
    // No Update has run since the message, so the abort happens inside Message and does not wait
    // for the screen to close, unlike a win.
    EXPECT_FALSE(m->IsActive());
    EXPECT_EQ(gb.pScreenMask->GetState() & ScreenMask::STATE_MASK, (int)ScreenMask::HELD);
    EXPECT_EQ(gb.pMinigame, nullptr);
    EXPECT_EQ(m->GetPlane(0)->GetState(), FighterPlane::STATE_IDLE);
    EXPECT_EQ(hero.ids, (std::vector<int>{259, 257, PROPFLAG_MSG_ENABLE, PROPFLAG_MSG_DRAW_ON}));
}

TEST_F(FighterMinigameTest, TheKillGoalWinsOnceTheScreenIsClosed) {
    Spawns(6);
    FighterMinigame* m = Game(StartList("PlayerStartPoints", 6) + Box());
    Start(m);
    // Ten kills meet the default goal exactly. AddKill only counts; the Update that follows
    // compares the count with the goal.
    for (int i = 0; i < 10; i++) {
        m->GetPlane(0)->AddKill();
    }
    m->Update();
    EXPECT_EQ(m->pendingResult, FighterMinigame::RESULT_SUCCESS);
    EXPECT_TRUE(m->IsActive()) << "the result waits for the closed screen";
    EXPECT_EQ(gb.pScreenMask->GetState() & ScreenMask::STATE_MASK, (int)ScreenMask::CLOSING);
    // The mask is forced to its held state instead of being run through its closing, so the next
    // Update finds a closed screen and delivers the pending result.
    gb.pScreenMask->SetState(ScreenMask::HELD, true);
    m->Update();
    EXPECT_FALSE(m->IsActive());
    EXPECT_TRUE(m->IsDone());
    EXPECT_EQ(gb.battleScore[0], 10);
}

TEST_F(FighterMinigameTest, MalformedSectionsAreRefusedOrCapped) {
    Spawns(3);
    // Campaign mode without overrides does not start; the hero keeps control.
    FighterMinigame* bare = Game("typeFlags = 0\n" + StartList("PlayerStartPoints", 3) + Box());
    EXPECT_EQ(bare->GetPlane(0), nullptr);
    Start(bare);
    EXPECT_FALSE(bare->IsActive());
    EXPECT_TRUE(hero.ids.empty());

    // A sub-line that is not a Plane line keeps its place but makes no
    // plane; every walk skips it.
    FighterMinigame* odd = Game(
        "typeFlags = 0\n" + StartList("PlayerStartPoints", 3) + Box() +
        "PlaneOverrides\n{\n    Plane\n    {\n        pOverRidePlaneName = V038_DadadaPlaneMultiplayer\n    }\n"
        "    Jet\n    {\n        pOverRidePlaneName = Raider\n    }\n    Plane\n    {\n"
        "        pOverRidePlaneName = Raider\n        team = 1\n    }\n}\n"
        "Volume\n{\n    crate = 1\n    box\n    {\n        scale = 10 10 10\n    }\n}\n");
    // The count includes the unset middle entry, so the last plane keeps index 2 and GetPlane(1)
    // is null. Code that walks the planes up to planeCount has to test for null.
    ASSERT_EQ(odd->planeCount, 3);
    EXPECT_FALSE(odd->overrides[1].bSet);
    EXPECT_EQ(odd->GetPlane(1), nullptr);
    EXPECT_NE(odd->GetPlane(2), nullptr);
    // Both Volume blocks add to the same list: one box from Box() and one from the block with the
    // crate line.
    EXPECT_EQ(odd->playAreaCount, 2) << "the crate line is no box";
    Start(odd);
    EXPECT_TRUE(odd->IsActive());
    // A death, an update and a quit are run in turn so that each of them passes over the gap at
    // index 1.
    Died(odd, odd->GetPlane(2));
    odd->Update();
    QEMessage quit;
    quit.id = LevelObjective::MSG_QUIT_MINIGAME;
    odd->Message(&quit);
    EXPECT_FALSE(odd->IsActive());

    // No start point at all: nowhere to put a plane.
    FighterMinigame* nowhere = Game(Box());
    Start(nowhere);
    EXPECT_FALSE(nowhere->IsActive());
    EXPECT_EQ(nowhere->GetPlane(0)->GetState(), FighterPlane::STATE_IDLE);

    // Start lists past 48, negative and unknown ids.
    std::string many = "PlayerStartPoints\n{\n";
    // Even steps give real ids from 11 to 13 and odd steps give negative ones, so 24 of the first
    // 48 entries are usable. Step 0 writes 11, which matters because a list whose first id is
    // below 1 is dropped whole.
    for (int i = 0; i < 60; i++) {
        many += "    SpawnPoint = " + std::to_string(i % 2 ? -i : 11 + i % 3) + "\n";
    }
    many += "}\nEnemyStartPoints\n{\n    SpawnPoint = -4\n}\n";
    FighterMinigame* capped = Game(many + Box());
    // 48 read, of which the 24 that name spawn points are kept.
    EXPECT_EQ(capped->playerStartCount, FighterMinigame::MAX_STARTS / 2);
    EXPECT_EQ(capped->enemyStartCount, 0) << "a first id below 1 drops the list";
    Start(capped);
    EXPECT_TRUE(capped->IsActive());

    // A battle whose second type is missing reads only the planes it has.
    snprintf(gb.planeModelNames[1], sizeof gb.planeModelNames[1], "NoSuchPlane");
    // With two players, slot 1 is wanted but its name matches no type section, so only plane 0
    // exists. One kill stays under the goal of 10, and Update must read the scores without a
    // second plane.
    gb.numPlayers = 2;
    FighterMinigame* lone = Game(StartList("PlayerStartPoints", 3) + Box());
    EXPECT_EQ(lone->GetPlane(1), nullptr);
    Start(lone);
    ASSERT_TRUE(lone->IsActive());
    lone->GetPlane(0)->AddKill();
    lone->Update();
    EXPECT_EQ(gb.battleScore[0], 1);
}
