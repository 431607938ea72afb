// The spider turret and its mission walker: 20 damage by each path, volley
// sizes before and after the first flinch, the messages a dying spider
// ignores and its answer to 235, the idle cycle, the death prop that
// shatters in its place; the walker looping a closed path and bouncing on
// an open one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PlasmaRig.h"
#include "framework/PXPath.h"
#include "game/enemies/plasma/PlasmaBlast.h"
#include "game/enemies/plasma/Spidervorr.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/properties/AttackManager.h"

namespace {

// Ten-frame clips at 30 frames a second; each shoot clip fires "shoot"
// once.
inline constexpr const char* kSpiderScript = R"(
mesh P_Spider
skeleton none
anim Idle
0-10
anim Idle_02
0-10
anim Idle_03
0-10
anim turn_01
10-20
anim turn_04
10-20
anim flinch
20-30
anim shootEnter
30-40
event shoot 34-34
anim shootLoop
40-50
event shoot 44-44
anim shootExit
50-60
anim death
60-70
anim Walk
70-80
cycle loop
)";

class SpidervorrTest : public PlasmaRig {
protected:
    void AddModels() override {
        PlasmaRig::AddModels();
        MdlModel spider = NamedBoxes({{"M_Body", 0}});
        MdlRefPoint plasma;
        plasma.name = "r_A323_Plasma";
        plasma.origin[1] = 300.0f;
        plasma.origin[2] = -100.0f;
        spider.refPoints.push_back(plasma);
        AddModel("P_Spider", spider);
        AddFile("P_Spider.bad.bni", CompileIniText(kSpiderScript));
    }
    void SetUp() override {
        PlasmaRig::SetUp();
        QEAnimScript_InitModule();
        gAttackManager.Init();
        gb.pAttackManager = &gAttackManager;
        victim.matrix.SetTranslation(QEVector(0.0f, 0.0f, -800.0f));
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, (AttackPriority)2, ATTACK_AREA_POINT, nullptr, 0));
        Offer(QEVector(0.0f, 0.0f, -800.0f));
    }
    void TearDown() override {
        maker.Clear();
        QEAnimScript::templates.Deinit();
        PlasmaRig::TearDown();
    }
    void Offer(const QEVector3& at) {
        victim.matrix.SetTranslation(at);
        gAttackManager.UpdateAttackInfo(&victim, at, 30.0f, false, QEVector(0, 0, 0), nullptr, true, false, false,
                                        true, true);
    }
    Spidervorr* Spider(const std::string& placement = "pos = 0 0 0\n", bool bBlasts = true) {
        auto* d = maker.Type<SpidervorrDescriptor, Spidervorr>("BadFile = P_Spider\n");
        Spidervorr* s = maker.Load<SpidervorrDescriptor, Spidervorr>(d, placement);
        if (bBlasts) {
            auto* b = maker.Type<PlasmaBlastDescriptor, PlasmaBlast>("bCheckHero = false\n");
            for (QEProp*& blast : s->blasts) {
                blast = maker.Make<PlasmaBlastDescriptor, PlasmaBlast>(b, "");
            }
        }
        s->Resolve();
        s->Reset();
        return s;
    }
    // Frames of the spider and its blasts.
    static void Run(Spidervorr* s, int n) {
        for (int i = 0; i < n; i++) {
            gb.gameTime += gUpdateTimeDelta;
            s->Update();
            for (QEProp* b : s->blasts) {
                if (b) {
                    b->Update();
                }
            }
        }
    }
    static int Flying(Spidervorr* s) {
        int n = 0;
        for (QEProp* b : s->blasts) {
            n += b && static_cast<PlasmaBlast*>(b)->state == PROJECTILE_FIRE;
        }
        return n;
    }
    static void Explosion(Spidervorr* s, bool bFlag) {
        ExplodeMsg m;
        m.bFlag0 = bFlag;
        s->Message(&m);
    }
    static void Hit(Spidervorr* s, float damage) {
        HitByProjectileMessage m;
        m.value = damage;
        s->Message(&m);
    }
    static bool DeadFlag(Spidervorr* s) {
        TestFlagMsg t(MSG_IS_DESTROYED_TEST);
        s->Message(&t);
        return t.bFlag != 0;
    }

    Recorder victim;
    // A target level with the plasma point, far north: the blasts fly
    // clear of the floor.
    const QEVector3 kLevel = QEVector(0.0f, 300.0f, -3000.0f);
};

TEST_F(SpidervorrTest, TwentyDamageKillsByEachPath) {
    struct Case {
        std::vector<int> explosions; // 0 plain, 1 flagged; -n a projectile hit of n
        int hurtsBeforeDeath;
    } cases[] = {{{0, 0}, 1}, {{1}, 0}, {{-7, -7, -6}, 2}, {{-19, -1}, 1}};
    for (const Case& c : cases) {
        Spidervorr* s = Spider("pos = 0 0 0\n", false);
        for (size_t i = 0; i < c.explosions.size(); i++) {
            const int e = c.explosions[i];
            if (e >= 0) {
                Explosion(s, e == 1);
            } else {
                Hit(s, (float)-e);
            }
            EXPECT_EQ(s->IsState(Spidervorr::STATE_DEATH), i + 1 == c.explosions.size()) << i;
        }
        EXPECT_LE(s->health, 0);
        EXPECT_TRUE(s->bHurtOnce == (c.hurtsBeforeDeath > 0));
    }
}

TEST_F(SpidervorrTest, ADyingSpiderIgnoresDamageAnswersTrueAndOffersNoTarget) {
    Spidervorr* s = Spider("pos = 0 0 0\n", false);
    EXPECT_FALSE(DeadFlag(s));
    TargetRequestMsg alive;
    alive.Init(MSG_TARGET_REQUEST_RANG);
    s->Message(&alive);
    EXPECT_EQ(alive.answers.added, 1);
    Explosion(s, true);
    ASSERT_TRUE(s->IsState(Spidervorr::STATE_DEATH));
    const int health = s->health;
    Explosion(s, false);
    Hit(s, 5.0f);
    EXPECT_EQ(s->health, health);
    EXPECT_TRUE(s->IsState(Spidervorr::STATE_DEATH));
    EXPECT_TRUE(DeadFlag(s));
    TargetRequestMsg dead;
    dead.Init(MSG_TARGET_REQUEST_RANG);
    s->Message(&dead);
    EXPECT_EQ(dead.answers.added, 0);
    Run(s, 30);
    EXPECT_TRUE(s->IsState(Spidervorr::STATE_DESTROYED));
    EXPECT_TRUE(DeadFlag(s));
    EXPECT_EQ(s->colInfo.enabled, 0);
    // A reset keeps the state and the health.
    s->Reset();
    EXPECT_TRUE(s->IsState(Spidervorr::STATE_DESTROYED));
    EXPECT_EQ(s->health, health);
}

TEST_F(SpidervorrTest, TheDeathPropShattersInTheSpidersPlace) {
    Spidervorr* s = Spider("pos = 400 0 -200\n", false);
    Recorder deathProp;
    s->pDeathProp = &deathProp;
    s->Reset();
    EXPECT_TRUE(deathProp.IsDisabled());
    Explosion(s, true);
    Run(s, 30);
    ASSERT_TRUE(s->IsState(Spidervorr::STATE_DESTROYED));
    EXPECT_FALSE(deathProp.IsDisabled());
    EXPECT_EQ(deathProp.GetPos().x, 400.0f);
    EXPECT_EQ(deathProp.GetPos().z, -200.0f);
    ASSERT_FALSE(deathProp.ids.empty());
    EXPECT_EQ(deathProp.ids.back(), MSG_SHATTER);
    s->pDeathProp = nullptr;
}

TEST_F(SpidervorrTest, WithNoTargetItCyclesItsIdlesAfterWaitingOneAndAHalfToThreeSeconds) {
    gAttackManager.SetAttackable(&victim, false);
    for (int round = 0; round < 10; round++) {
        Spidervorr* s = Spider("pos = 0 0 0\n", false);
        ASSERT_TRUE(s->IsState(Spidervorr::STATE_IDLE));
        EXPECT_GE(s->idleTime, 1.5f - 1e-4f);
        EXPECT_LE(s->idleTime, 3.0f);
        const QEAnim* first = s->animScript->GetCurrentAnim();
        // The first clip ends long before the wait: it holds its last frame.
        Run(s, (int)(1.4f / gUpdateTimeDelta));
        EXPECT_EQ(s->animScript->GetCurrentAnim(), first);
        std::set<std::string> seen;
        for (int i = 0; i < 10 * 60; i++) {
            Run(s, 1);
            seen.insert(s->animScript->GetCurrentAnim()->name);
        }
        EXPECT_TRUE(s->IsState(Spidervorr::STATE_IDLE));
        for (const std::string& name : seen) {
            EXPECT_TRUE(name == "Idle" || name == "Idle_02" || name == "Idle_03") << name;
        }
        EXPECT_GE(seen.size(), 2u);
    }
}

TEST_F(SpidervorrTest, AVolleyIsTwoBlastsAndFiveAfterTheFirstFlinch) {
    for (bool bHurt : {false, true}) {
        Spidervorr* s = Spider();
        Offer(kLevel);
        if (bHurt) {
            Hit(s, 1.0f);
            ASSERT_TRUE(s->IsState(Spidervorr::STATE_OUCH));
            Run(s, 25); // the ten-frame flinch
            ASSERT_TRUE(s->IsState(Spidervorr::STATE_IDLE));
        }
        int launches = 0;
        for (int i = 0; i < 60 * 8 && launches == 0; i++) {
            Offer(kLevel); // the target's frame
            Run(s, 1);
            if (s->IsState(Spidervorr::STATE_LAUNCH)) {
                launches = 1;
            }
        }
        ASSERT_EQ(launches, 1) << bHurt;
        int most = 0;
        while (s->IsState(Spidervorr::STATE_LAUNCH)) {
            Offer(kLevel);
            Run(s, 1);
            most = std::max(most, s->shots);
        }
        EXPECT_EQ(most, bHurt ? 5 : 2) << bHurt;
        EXPECT_EQ(Flying(s), bHurt ? 5 : 2) << bHurt;
        // The blasts head for the target, north of the spider.
        for (QEProp* b : s->blasts) {
            PlasmaBlast* p = static_cast<PlasmaBlast*>(b);
            if (p->state == PROJECTILE_FIRE) {
                EXPECT_LT(p->targetVelocity.z, -1000.0f);
            }
        }
    }
}

// ------------------------------------------------------------------ walker

class SpiderWalkerTest : public SpidervorrTest {
protected:
    void SetUp() override {
        SpidervorrTest::SetUp();
        QESceneManager::PropResolver_Init();
    }
    void TearDown() override {
        for (auto& p : paths) {
            QESceneManager::PropResolver_Remove(p.get());
            p->Deinit();
        }
        paths.clear();
        QESceneManager::PropResolver_Deinit();
        SpidervorrTest::TearDown();
    }
    PXPathSegmentProp* Path(int id, const std::vector<QEVector3>& points) {
        std::string text = "[path]\nwaypoints {\n";
        for (const QEVector3& p : points) {
            text += " waypoint = " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
        }
        text += "}\n";
        QEIni* ini = maker.Ini(text);
        paths.push_back(std::make_unique<PXPathSegmentProp>());
        PXPathSegmentProp* p = paths.back().get();
        p->pDescriptor = nullptr;
        p->Init();
        for (QEIniLine* l = ini->GetNextLine(ini->GetFirstLine()); l; l = ini->GetNextLine(l)) {
            p->LoadLine(l);
        }
        p->LoadDone();
        p->id = id;
        QESceneManager::PropResolver_Add(p, "path");
        return p;
    }
    std::vector<std::unique_ptr<PXPathSegmentProp>> paths;
};

TEST_F(SpiderWalkerTest, AClosedPathLoopsAndAnOpenOneBouncesAtItsEnds) {
    struct Case {
        std::vector<QEVector3> points;
        bool bLoop;
    } cases[] = {
        {{QEVector(0, 0, 0), QEVector(1000, 0, 0), QEVector(1000, 0, 1000), QEVector(50, 0, 20)}, true},
        {{QEVector(0, 0, 0), QEVector(1000, 0, 0), QEVector(1000, 0, 1000)}, false},
    };
    int id = 10;
    for (const Case& c : cases) {
        Path(id, c.points);
        auto* d = maker.Type<SpiderVorrM1Descriptor, SpiderVorrM1>("BadFile = P_Spider\nmovespeed = 500\n");
        SpiderVorrM1* w = maker.Make<SpiderVorrM1Descriptor, SpiderVorrM1>(
            d, "pos = 0 0 0\npathID = " + std::to_string(id++) + "\n");
        EXPECT_EQ(w->path.bLoop, c.bLoop);
        EXPECT_EQ(w->path.bBounce, !c.bLoop);
        // Walk long enough to pass the far end twice; note the point
        // indices the walker heads for.
        std::vector<int> visited;
        for (int i = 0; i < 60 * 24; i++) {
            Frames(w, 1);
            if (visited.empty() || visited.back() != w->path.GetCurrentIndex()) {
                visited.push_back(w->path.GetCurrentIndex());
            }
        }
        const int last = (int)c.points.size() - 1;
        bool bWrapped = false, bTurned = false;
        for (size_t i = 1; i < visited.size(); i++) {
            bWrapped |= visited[i - 1] == last && visited[i] == 0;
            bTurned |= visited[i - 1] == last && visited[i] == last - 1;
        }
        EXPECT_EQ(bWrapped, c.bLoop);
        EXPECT_EQ(bTurned, !c.bLoop);
        EXPECT_GT(visited.size(), 4u);
        EXPECT_LT(std::fabs(w->GetPos().y), 1e-3f);
    }
}

} // namespace
