// The hero's targeting: the choices by type, distance, height, cone and
// sight; the ten answers a request keeps; the lock-on; the hero's own
// answers; the multi-target list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/collision/QECollisionManager.h"
#include "game/actors/ToolsShape.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/messages/MessagePropList.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroRig.h"

namespace {

// A prop that answers the targeting requests at its aim point (its
// position raised by aimHeight), 197 when bAims, and look requests that
// ask for water only when bInWater.
class Answerer : public QEProp {
public:
    Answerer(u32 mask, const QEVector3& at) {
        desc.Init();
        desc.searchMask = mask;
        pDescriptor = &desc;
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        pLocalToWorld = &matrix;
        desc.pFirstInstance = this;
        pNextInstance = nullptr;
        groupMask = 1;
        flags = 0;
    }
    QEVector3 Aim() const { return GetPos() + QEVector(0.0f, aimHeight, 0.0f); }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        const QEVector3 aim = Aim();
        if (TargetRequestMsg* r = msg_cast<TargetRequestMsg>(m)) {
            if (bAnswers) {
                TargetRequestMsg::TargetNode node = {aim, aim, this, {0, 0, 1, 0}};
                r->answers.Add(node);
            }
        } else if (LookRequestMsg* l = msg_cast<LookRequestMsg>(m)) {
            if (bAnswers && (!l->bWaterOnly || bInWater)) {
                LookRequestMsg::LookNode node = {aim, aim, this};
                l->answers.Add(node);
            }
        } else if (m->id == MSG_TARGET_POSITION_REQUEST && bAims) {
            TargetPositionRequest* p = (TargetPositionRequest*)m;
            p->position = aim;
            p->bAnswered = 1;
        }
    }
    QEPropDescriptor desc;
    Matrix matrix;
    float aimHeight = 0.0f;
    bool bAnswers = true;
    bool bAims = true;
    bool bInWater = false;
    std::vector<int> ids;
};

class AutoTargetTest : public HeroWorld {
protected:
    void SetUp() override {
        HeroWorld::SetUp();
        gb.enemyList.Init("EnemyList", 50);
        gb.propList.Init("PropList", 100);
        savedMode = gb.closeCombat.mode;
        gb.closeCombat.mode = false;
        hero = Place(Type());
        hero->pCamera = &camera;
        at = hero->GetAutoTarget();
        at->Reset(false);
    }
    void TearDown() override {
        gb.closeCombat.mode = savedMode;
        gb.enemyList.Deinit();
        gb.propList.Deinit();
        HeroWorld::TearDown();
    }
    // An answering prop of the type, listed where the hero's store finds
    // it; with a radius it has a collision sphere at its position.
    Answerer* Add(u32 mask, const QEVector3& pos, float radius = 0.0f) {
        props.push_back(std::make_unique<Answerer>(mask, pos));
        Answerer* a = props.back().get();
        (mask & PROP_Enemy ? gb.enemyList : gb.propList).Add(&a->desc);
        if (radius > 0.0f) {
            infos.push_back(std::make_unique<QECollisionInfo>());
            infos.back()->prop = a;
            spheres.push_back(std::make_unique<QEVector3>(pos));
            EXPECT_NE(QECollision_GetManager(0)->AddSphere(spheres.back().get(), radius, 0.0f, QEVector(1, 1, 1, 1),
                                                           QECOLLISION_MODE_STATIC, infos.back().get(), 0),
                      nullptr);
        }
        return a;
    }
    void Update(bool underWater = false) {
        hero->GetSendMessageHelper()->StoreClosestProps(at->refPos, 1500.0f, 0x22e);
        at->UpdateTargeting(underWater);
    }
    // A boomerang request answered by the props given, in order.
    void Rang(const std::vector<Answerer*>& answering) {
        TargetRequestMsg msg;
        msg.InitRang(at, nullptr, false);
        for (Answerer* a : answering) {
            a->Message(&msg);
        }
        for (u32 type : AutoTarget::kTypes) {
            at->GetClosestRangTarget(&msg, type);
        }
    }

    bool savedMode = false;
    RigHero* hero = nullptr;
    AutoTarget* at = nullptr;
    RigCamera camera;
    std::vector<std::unique_ptr<Answerer>> props;
    std::vector<std::unique_ptr<QECollisionInfo>> infos;
    std::vector<std::unique_ptr<QEVector3>> spheres;
};

// Every choice measures from the hero's model centre where the hero stands,
// not from that centre's place in model space (near the world's origin).
TEST_F(AutoTargetTest, TheReferenceIsTheModelsCentreInTheWorld) {
    ASSERT_NE(hero->pModel, nullptr);
    hero->pModel->GetLocalToWorld()->SetTranslation(QEVector(2000.0f, 0.0f, -3000.0f));
    at->Reset(false);
    const QEVector3 centre = hero->pModel->GetCentre();
    EXPECT_NEAR(at->refPos.x, 2000.0f + centre.x, 1e-3f);
    EXPECT_NEAR(at->refPos.y, centre.y, 1e-3f);
    EXPECT_NEAR(at->refPos.z, -3000.0f + centre.z, 1e-3f);
}

TEST_F(AutoTargetTest, BoomerangPriorityIsByTypeThenDistanceSixBestFirst) {
    // Ahead is -Z. A near crate, a far enemy, a nearer enemy, a hero-type
    // prop furthest of all, and more than six in all.
    Answerer* crate = Add(PROP_Prop, QEVector(0, 0, -100));
    Answerer* farEnemy = Add(PROP_Enemy, QEVector(0, 0, -700));
    Answerer* nearEnemy = Add(PROP_Enemy, QEVector(0, 0, -400));
    Answerer* friendly = Add(PROP_Friend, QEVector(0, 0, -150));
    Answerer* crate2 = Add(PROP_Prop, QEVector(0, 0, -50));
    Answerer* crate3 = Add(PROP_Prop, QEVector(0, 0, -300));
    Answerer* crate4 = Add(PROP_Prop, QEVector(0, 0, -350));
    Rang({crate, farEnemy, nearEnemy, friendly, crate2, crate3, crate4});
    EXPECT_EQ(at->GetRangProp(), nearEnemy) << "the closest enemy beats a nearer crate";
    const QEProp* want[6] = {nearEnemy, farEnemy, friendly, crate2, crate, crate3};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(at->rangCandidates[i].pProp, want[i]) << "entry " << i;
    }
    EXPECT_EQ(at->rangCandidates[0].typeMask, (u32)PROP_Enemy);
    EXPECT_EQ(at->rangCandidates[0].answerFlag, 1);
    EXPECT_FLOAT_EQ(at->rangCandidates[0].distSq, SquareDistance(nearEnemy->GetPos(), at->refPos));
    EXPECT_EQ(at->GetLookProp(), nearEnemy);

    at->Reset(false);
    Answerer* heroType = Add(PROP_Hero, QEVector(0, 0, -900));
    Rang({crate, nearEnemy, heroType});
    EXPECT_EQ(at->GetRangProp(), heroType) << "a hero-type prop over both";
    ASSERT_NE(at->GetRangTarget(), nullptr);
    EXPECT_FLOAT_EQ(at->GetRangTarget()->z, -900.0f);
}

TEST_F(AutoTargetTest, HeightConeAndTheTenAnswersFilterEveryChoice) {
    const float up = at->refPos.y;
    Answerer* high = Add(PROP_Enemy, QEVector(0, up + 301, -200));
    Answerer* edge = Add(PROP_Enemy, QEVector(0, up + 299, -600));
    Answerer* behind = Add(PROP_Enemy, QEVector(0, up, 200));
    Rang({high, edge, behind});
    EXPECT_EQ(at->GetRangProp(), edge) << "301 above is out, 299 in; behind is outside the cone";
    EXPECT_EQ(at->rangCandidates[1].pProp, nullptr);

    // Eleven answers: the first (the nearest) is overwritten by the last.
    at->Reset(false);
    std::vector<Answerer*> eleven;
    for (int i = 0; i < 11; i++) {
        eleven.push_back(Add(PROP_Enemy, QEVector(0, up, -100.0f - 10.0f * (float)i)));
    }
    Rang(eleven);
    EXPECT_EQ(at->GetRangProp(), eleven[1]) << "the first answer fell out of the queue";
}

TEST_F(AutoTargetTest, TheFrameAsksEachTypeAndLooksOnlyAtWaterUnderWater) {
    Answerer* enemy = Add(PROP_Enemy, QEVector(0, at->refPos.y, -300), 20.0f);
    Update();
    EXPECT_EQ(at->GetRangProp(), enemy);
    EXPECT_EQ(at->GetBiteProp(), nullptr) << "300 is beyond the bite range";
    EXPECT_EQ(at->GetLookProp(), enemy);
    EXPECT_EQ(enemy->ids, (std::vector<int>{MSG_LOOK_REQUEST, MSG_TARGET_REQUEST_RANG})) << "each within its range";
    enemy->ids.clear();
    at->biteRange = 301.0f;
    Update();
    EXPECT_EQ(enemy->ids, (std::vector<int>{MSG_LOOK_REQUEST, MSG_TARGET_REQUEST_BITE, MSG_TARGET_REQUEST_RANG}));
    EXPECT_EQ(at->GetBiteProp(), enemy);
    at->biteRange = 300.0f;

    // Only the look choice left (a scope of 1 accepts nothing): under
    // water only answers from water count.
    at->rangScope = 1.0f;
    Update(true);
    EXPECT_EQ(at->GetLookTarget(), nullptr) << "its aim is not in water";
    enemy->bInWater = true;
    Update(true);
    EXPECT_EQ(at->GetLookProp(), enemy);
    enemy->bInWater = false;
    Update(false);
    EXPECT_EQ(at->GetLookProp(), enemy) << "on land the request does not ask for water";
    // targetMode 3 clears the current target; 2 takes the boomerang one.
    at->targetMode = 3;
    Update();
    EXPECT_EQ(at->GetLookTarget(), nullptr);
    at->rangScope = 0.7f;
    at->lookScope = 1.0f;
    at->targetMode = 2;
    Update();
    EXPECT_EQ(at->GetLookProp(), enemy);
    at->targetMode = 0;
}

TEST_F(AutoTargetTest, BiteSightIsNeededOutsideCloseCombatOnly) {
    // The hero on the floor; the rock (x 20..60, z -320..-280, 40 high)
    // hides an enemy behind it.
    hero->SetPos(QEVector(40, 0, 0));
    at->biteRange = 600.0f;
    at->Reset(false);
    const float y = at->refPos.y > 30.0f ? 20.0f : at->refPos.y;
    Answerer* hidden = Add(PROP_Enemy, QEVector(40, y, -400), 15.0f);
    Update();
    EXPECT_EQ(at->GetBiteProp(), nullptr) << "behind the rock";
    EXPECT_FALSE(at->CloseCombatTargetExists());
    gb.closeCombat.mode = true;
    Update();
    EXPECT_EQ(at->GetBiteProp(), hidden) << "close combat needs no sight";
    EXPECT_FALSE(at->CloseCombatTargetExists()) << "without bit 0x800000";
    hidden->desc.searchMask |= 0x800000;
    Update();
    EXPECT_TRUE(at->CloseCombatTargetExists());

    gb.closeCombat.mode = false;
    Answerer* open = Add(PROP_Enemy, QEVector(-60, y, -450), 15.0f);
    Answerer* bare = Add(PROP_Enemy, QEVector(-40, y, -350)); // no collision: a ray that hits no prop
    Update();
    EXPECT_EQ(at->GetBiteProp(), open) << "the nearer one without a body is not seen";
    (void)bare;
}

TEST_F(AutoTargetTest, ALockOnOverridesTheBoomerangTargetAndNearTheBite) {
    Answerer* ahead = Add(PROP_Enemy, QEVector(0, at->refPos.y, -400));
    Answerer* locked = Add(PROP_Enemy, QEVector(0, at->refPos.y, 200));
    locked->bAnswers = false; // behind the hero, out of every cone anyway
    locked->aimHeight = 10.0f;
    locked->bAims = false;
    camera.pLockOn = locked;
    Update();
    EXPECT_EQ(at->GetRangProp(), ahead) << "no answer to 197 changes nothing";
    EXPECT_EQ(at->GetBiteProp(), nullptr);

    locked->bAims = true;
    Update();
    EXPECT_EQ(at->GetRangProp(), locked);
    EXPECT_FLOAT_EQ(at->GetRangTarget()->y, locked->Aim().y);
    EXPECT_EQ(at->GetLookProp(), ahead) << "behind the hero: not the look target";
    EXPECT_EQ(at->GetBiteProp(), nullptr) << "answers no bite request";
    locked->bAnswers = true;
    Update();
    EXPECT_EQ(at->GetBiteProp(), locked) << "within the bite range it is bitten";
    EXPECT_FLOAT_EQ(at->GetBiteTarget()->y, locked->Aim().y);

    // Ahead of the hero it is also the look target; beyond the bite range
    // it is no bite target.
    locked->matrix.SetTranslation(QEVector(0, at->refPos.y, -700));
    Update();
    EXPECT_EQ(at->GetLookProp(), locked);
    EXPECT_EQ(at->GetBiteProp(), nullptr);
}

TEST_F(AutoTargetTest, TheTargetListAsksEnemiesThenProps) {
    Answerer* crate = Add(PROP_Prop, QEVector(100, 0, 0));
    crate->aimHeight = 30.0f;
    TargetList list;
    list.GetTargets(QEVector(0, 0, 0), 500.0f, MSG_TARGET_REQUEST_RANG, 0xa, nullptr, false);
    ASSERT_EQ(list.count, 1) << "no enemy answers: the props are asked";
    EXPECT_EQ(list.pTargets[0], crate);
    EXPECT_FLOAT_EQ(list.heightOffset[0], 30.0f);
    Answerer* enemy = Add(PROP_Enemy, QEVector(-100, 0, 0));
    list.GetTargets(QEVector(0, 0, 0), 500.0f, MSG_TARGET_REQUEST_RANG, 0xa, nullptr, false);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.pTargets[0], enemy) << "enemies answered: the props are not asked";
    list.GetTargets(QEVector(0, 0, 0), 50.0f, MSG_TARGET_REQUEST_RANG, 0xa, nullptr, false);
    EXPECT_EQ(list.count, 0);
}

} // namespace
