// The area rings: targets gathered once as a ring starts (only props that
// answer the query and are enabled, the 32 nearest), each attacked once as
// the front reaches it, the ice ring's fresh ice message before its
// attack and its fade, and 276 resetting a ring that stays out of the pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effects/EffectsWorld.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "game/effects/areas/AreaEffect.h"
#include "game/flow/level/PropCreation.h"

namespace {

// A prop of the ring's search bits that takes area effects when willing,
// answers the ice with a crystal of its own and records what reaches it.
class TargetProp : public QEProp {
public:
    void Init() override {
        QEProp::Init();
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
        bLive = true;
    }
    void Message(QEMessage* m) override {
        if (!bLive) {
            QEProp::Message(m); // a ring taken down after it tells its targets
            return;
        }
        if (m->id == MSG_AOE_QUERY) {
            static_cast<AOEQuery*>(m)->bAnswer = bWilling;
        } else if (m->id == MSG_SPAWN_ICE) {
            SpawnIceMessage* ice = static_cast<SpawnIceMessage*>(m);
            ices.push_back(*ice);
            ice->pSpawned = this;
            ice->bHandled = 1;
        } else if (m->id == MSG_AOE) {
            attacks.push_back(*static_cast<AOEMessage*>(m));
        }
        order.push_back(m->id);
        QEProp::Message(m);
    }
    // The scene releases its chunks' props with their heaps, without their
    // destructors: the test lets go of the records first, and a ring taken
    // down after that records nothing more.
    void Release() {
        bLive = false;
        std::vector<int>().swap(order);
        std::vector<AOEMessage>().swap(attacks);
        std::vector<SpawnIceMessage>().swap(ices);
    }
    bool bWilling = true;
    bool bLive = false;
    std::vector<int> order;
    std::vector<AOEMessage> attacks;
    std::vector<SpawnIceMessage> ices;
    Matrix matrix;
};

class TargetDescriptor : public QEPropDescriptor {
public:
    void Init() override {
        QEPropDescriptor::Init();
        searchMask = 0x8;
    }
};

QEPropCreationTable gRingRows[] = {
    {"CLS_LavaRingEffect", ExDescriptorCreatorHelper<LavaRingEffect, LavaRingEffectDescriptor>::Create,
     ExPropCreatorHelper<LavaRingEffect, LavaRingEffectDescriptor>::Create},
    {"CLS_IceRingEffect", ExDescriptorCreatorHelper<IceRingEffect, IceRingEffectDescriptor>::Create,
     ExPropCreatorHelper<IceRingEffect, IceRingEffectDescriptor>::Create},
    {"CLS_Target", DescriptorCreatorHelper<TargetDescriptor>::Create, PropCreatorHelper<TargetProp>::Create},
    {nullptr, nullptr, nullptr},
};

const QEVector3 kUp = {0, 1, 0, 0};
const QEVector3 kCentre = {0, 0, 0, 0};
const float kMax = 100.0f;
const float kSpeed = 600.0f; // 10 a frame

class AreaEffectTest : public EffectsWorld {
protected:
    // The rings' pools and count targets, all at the centre until placed.
    void Load(int count) {
        descriptorsIni.Load("[LavaRing]\nalias = CLS_LavaRingEffect\nType = dynamic\n"
                            "[IceRing]\nalias = CLS_IceRingEffect\nType = dynamic\n"
                            "[Target]\nalias = CLS_Target\nType = dynamic\n");
        QESceneManagerInit init = {};
        init.pDescriptorIni = &descriptorsIni.ini;
        init.pCreationTable = gRingRows;
        init.chunkCount = 2;
        init.loadTimeSlice = -1.0f;
        gQE.Init(&init);
        gQE.SetWorkingChunk(gQE.GetChunkArray()[1]);
        bQE = true;
        std::string text = "[LavaRing] pool 2\n[IceRing] pool 2\n";
        for (int i = 0; i < count; i++) {
            text += "[Target] {\n  pos = 0 0 0\n}\n";
        }
        chunk.Load(text);
        gQE.BeginChunkLoad(&chunk.ini);
        for (int i = 0; i < 100 && !gQE.LoadChunk(); i++) {
        }
        lava = (LavaRingEffectDescriptor*)gQE.FindDescriptor("LavaRing");
        ice = (IceRingEffectDescriptor*)gQE.FindDescriptor("IceRing");
        ASSERT_NE(lava, nullptr);
        ASSERT_NE(ice, nullptr);
        QEPropDescriptor* target = gQE.FindDescriptorInLocalChunk("Target");
        for (QEProp* p = target ? target->pFirstInstance : nullptr; p; p = p->pNextInstance) {
            targets.push_back((TargetProp*)p);
        }
        ASSERT_EQ((int)targets.size(), count);
    }
    void TearDown() override {
        for (TargetProp* t : targets) {
            t->Release();
        }
        if (bQE) {
            gQE.SetWorkingChunk(nullptr);
            gQE.Deinit();
        }
        EffectsWorld::TearDown();
    }
    void Place(int i, float x) { targets[i]->matrix.SetTranslation(QEVector(x, 0.0f, 0.0f)); }
    static void Run(AreaEffect* ring, int frames) {
        for (int i = 0; i < frames && ring->GetState() != AreaEffect::STATE_IDLE; i++) {
            ring->Update();
        }
    }
    static int Attacks(TargetProp* t) { return (int)t->attacks.size(); }

    CompiledIni descriptorsIni, chunk;
    bool bQE = false;
    LavaRingEffectDescriptor* lava = nullptr;
    IceRingEffectDescriptor* ice = nullptr;
    std::vector<TargetProp*> targets;
};

TEST_F(AreaEffectTest, OnlyWillingEnabledPropsPresentAtTheStartAreAttackedAsTheFrontReachesThem) {
    Load(4);
    Place(0, 50.0f);  // willing
    Place(1, 20.0f);  // says nothing
    Place(2, 30.0f);  // disabled
    Place(3, 500.0f); // beyond 2 x max radius
    targets[1]->bWilling = false;
    targets[2]->Disable();
    AreaEffect* ring = (AreaEffect*)lava->Spawn(kCentre, kUp, kMax, kSpeed, nullptr);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->TargetCount(), 1);
    // A prop arriving after the start is not gathered.
    targets[1]->bWilling = true;
    targets[2]->Enable();
    Run(ring, 4); // radius 40
    EXPECT_EQ(Attacks(targets[0]), 0) << "the front has not reached 50 yet";
    Run(ring, 2); // radius 60
    ASSERT_EQ(Attacks(targets[0]), 1);
    EXPECT_EQ(targets[0]->attacks[0].kind, AOEMessage::KIND_FIRE);
    Run(ring, 100);
    EXPECT_EQ(Attacks(targets[0]), 1) << "once only";
    for (int i = 1; i < 4; i++) {
        EXPECT_EQ(Attacks(targets[i]), 0) << "target " << i;
    }
    EXPECT_EQ(ring->GetState(), AreaEffect::STATE_IDLE);
    EXPECT_TRUE(ring->IsDisabled()) << "back in the pool";
}

TEST_F(AreaEffectTest, APropAtOnePointNineMaxRadiusIsReachedBeforeTheRingEnds) {
    Load(1);
    Place(0, 1.9f * kMax);
    AreaEffect* ring = (AreaEffect*)lava->Spawn(kCentre, kUp, kMax, kSpeed, nullptr);
    Run(ring, 100);
    EXPECT_EQ(Attacks(targets[0]), 1);
}

TEST_F(AreaEffectTest, OnlyTheThirtyTwoNearestWillingPropsAreKept) {
    Load(40);
    for (int i = 0; i < 40; i++) {
        Place(i, 5.0f + 4.0f * (float)(39 - i)); // target 39 nearest
    }
    targets[39]->bWilling = false;
    AreaEffect* ring = (AreaEffect*)lava->Spawn(kCentre, kUp, kMax, kSpeed, nullptr);
    EXPECT_EQ(ring->TargetCount(), AreaEffect::MAX_TARGETS);
    Run(ring, 100);
    for (int i = 0; i < 40; i++) {
        // Willing targets 38 down to 7 are the 32 nearest.
        EXPECT_EQ(Attacks(targets[i]), (i >= 7 && i <= 38) ? 1 : 0) << "target " << i;
    }
}

TEST_F(AreaEffectTest, TheIceRingSendsEachTargetAFreshIceMessageBeforeItsAttackAndFades) {
    Load(2);
    Place(0, 10.0f);
    Place(1, 30.0f);
    QECollisionResult hit;
    hit.Init();
    hit.pos = QEVector(1.0f, 2.0f, 3.0f);
    SpawnIceMessage request;
    request.word = 7;
    request.pResult = &hit;
    IceRingEffect* ring = (IceRingEffect*)ice->Spawn(kCentre, kUp, kMax, kSpeed, nullptr, &request);
    ASSERT_NE(ring, nullptr);
    Run(ring, 4);
    for (TargetProp* t : targets) {
        ASSERT_EQ(t->order.size(), 3u);
        EXPECT_EQ(t->order[1], MSG_SPAWN_ICE);
        EXPECT_EQ(t->order[2], MSG_AOE) << "ice first, then the attack";
        EXPECT_EQ(t->attacks[0].kind, AOEMessage::KIND_ICE);
        EXPECT_EQ(t->ices[0].pSpawned, nullptr) << "no crystal carried from the last target";
        EXPECT_EQ(t->ices[0].bRing, 1);
        EXPECT_EQ(t->ices[0].word, 7);
        EXPECT_FLOAT_EQ(t->ices[0].pResult->pos.z, 3.0f);
    }
    // The fade starts once the radius reaches 85 (90 on the ninth frame),
    // then loses 2 a second.
    Run(ring, 4);
    EXPECT_FLOAT_EQ(ring->alpha, 1.0f);
    Run(ring, 1);
    EXPECT_NEAR(ring->alpha, 1.0f - 2.0f * kDt, 1e-5f);
    Run(ring, 25);
    EXPECT_NE(ring->GetState(), AreaEffect::STATE_IDLE);
    Run(ring, 10);
    EXPECT_EQ(ring->GetState(), AreaEffect::STATE_IDLE);
    EXPECT_TRUE(ring->IsDisabled());
}

TEST_F(AreaEffectTest, RaceEndResetsARingWithoutReturningItToThePool) {
    Load(1);
    Place(0, 50.0f);
    AreaEffect* ring = (AreaEffect*)lava->Spawn(kCentre, kUp, kMax, kSpeed, nullptr);
    Run(ring, 2);
    QESimpleMessage raceEnd;
    raceEnd.id = AreaEffect::MSG_RACE_END;
    raceEnd.data = 0;
    ring->Message(&raceEnd);
    EXPECT_EQ(ring->GetState(), AreaEffect::STATE_IDLE);
    EXPECT_EQ(ring->TargetCount(), 0);
    EXPECT_FLOAT_EQ(ring->radius, 0.0f);
    EXPECT_FALSE(ring->IsDisabled());
    Run(ring, 100);
    EXPECT_EQ(Attacks(targets[0]), 0);
}

TEST_F(AreaEffectTest, AnEmptyPoolSpawnsNothing) {
    Load(0);
    EXPECT_NE(lava->Spawn(kCentre, kUp, kMax, kSpeed, nullptr), nullptr);
    EXPECT_NE(lava->Spawn(kCentre, kUp, kMax, kSpeed, nullptr), nullptr);
    EXPECT_EQ(lava->Spawn(kCentre, kUp, kMax, kSpeed, nullptr), nullptr);
}

} // namespace
