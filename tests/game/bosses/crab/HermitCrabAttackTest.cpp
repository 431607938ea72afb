// The crab's ink jet: a jet ended within its growing half second never
// hurts, a grown one hurts the hero it touches, the trail starts as four
// copies of one placement and, fading, widens 6 % an update in place while
// it darkens away in a quarter of a second.
#include <cmath>

#include "game/bosses/BossRecorders.h"
#include "game/bosses/BossWorld.h"
#include "game/bosses/crab/HermitCrabAttack.h"
#include "game/flow/level/PropCreation.h"

namespace {

struct JetRow {
    typedef PXPropDescriptor Descriptor;
    typedef HermitCrabAttack Prop;
    static QEPropDescriptor* CreateDescriptor() { return DescriptorCreatorHelper<PXPropDescriptor>::Create(); }
    static QEProp* CreateProp(QEPropDescriptor* d) { return HermitCrabAttack_Create(d); }
};

// A hero whose prop keeps the hurts it is sent, with a body of radius 50.
class InkHero : public BossHero {
public:
    QEProp* GetProp() override { return &body; }
    float GetCollideRadius() override { return 50.0f; }
    LogProp body;
};

class HermitCrabAttackTest : public BossWorld {
protected:
    void SetUp() override {
        BossWorld::SetUp();
        gb.pHeroInterface = &inkHero;
        // 1000 down the jet, which runs along -Z from the mouth.
        inkHero.body.matrix.SetTranslation(QEVector(0.0f, 200.0f, -1000.0f));
    }
    HermitCrabAttack* Jet() { return PlaceProp<JetRow>(Type<JetRow>(), ""); }
    // The crab's frame of the attack: the jet kept on the mouth, then its own update.
    void Spray(HermitCrabAttack* j, int frames) {
        for (int i = 0; i < frames; i++) {
            j->UpdateOrientation(kMouth, kAhead);
            j->Update();
        }
    }
    static float Len(const QEVector3* v) { return sqrtf(v->Dot()); }

    const QEVector3 kMouth = QEVector(0.0f, 200.0f, 0.0f);
    const QEVector3 kAhead = QEVector(0.0f, 0.0f, -1.0f);
    InkHero inkHero;
};

} // namespace

TEST_F(HermitCrabAttackTest, AJetEndedWithinItsGrowingHalfSecondNeverHurts) {
    struct Case {
        int sprayFrames;
        bool bHurts;
    };
    for (const Case& k : {Case{14, false}, Case{15, false}, Case{17, true}, Case{30, true}}) {
        inkHero.body.hurts.clear();
        HermitCrabAttack* j = Jet();
        j->Trigger(kMouth, kAhead);
        Spray(j, k.sprayFrames);
        j->FadeAndDie();
        for (int i = 0; i < 20; i++) {
            j->Update();
        }
        EXPECT_EQ(j->state, HermitCrabAttack::STATE_OFF);
        EXPECT_EQ(!inkHero.body.hurts.empty(), k.bHurts) << k.sprayFrames << " frames";
        if (!inkHero.body.hurts.empty()) {
            const HurtMessage& h = inkHero.body.hurts[0];
            EXPECT_EQ(h.type, (u32)HurtMessage::TYPE_KNOCK_BACK);
            EXPECT_EQ(h.pSource, j);
            EXPECT_FLOAT_EQ(h.amount, 1.0f);
            EXPECT_NEAR(h.knockBack.z, -220.0f, 0.01f) << "pushed along the jet";
            // Grown on the 16th frame (0.5 s in 30ths), hurting from the next on.
            EXPECT_EQ((int)inkHero.body.hurts.size(), k.sprayFrames - 16) << "every frame of contact";
        }
    }
}

TEST_F(HermitCrabAttackTest, AHeroBesideTheJetIsNotHurt) {
    HermitCrabAttack* j = Jet();
    inkHero.body.matrix.SetTranslation(QEVector(400.0f, 200.0f, -1000.0f));
    j->Trigger(kMouth, kAhead);
    Spray(j, 40);
    EXPECT_EQ(j->state, HermitCrabAttack::STATE_ACTIVE);
    EXPECT_TRUE(inkHero.body.hurts.empty());
}

TEST_F(HermitCrabAttackTest, TheTrailStartsAsFourCopiesAndGrowsToFullSize) {
    HermitCrabAttack* j = Jet();
    j->Trigger(kMouth, kAhead);
    for (const Matrix& s : j->segments) {
        EXPECT_EQ(memcmp(&s, &j->segments[0], sizeof s), 0);
        EXPECT_FLOAT_EQ(Len(s.YAxis3()), 1.0f) << "unscaled";
        EXPECT_FLOAT_EQ(s.Translation3()->y, 200.0f);
    }
    EXPECT_FLOAT_EQ(j->segments[0].ZAxis3()->z, 1.0f) << "its -Z is the jet's way";
    // Half grown: the newest placement is at half of (8, 8, 25).
    j->timer = 0.25f;
    j->UpdateOrientation(kMouth, kAhead);
    EXPECT_NEAR(Len(j->segments[0].XAxis3()), 4.0f, 1e-4f);
    EXPECT_NEAR(Len(j->segments[0].ZAxis3()), 12.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Len(j->segments[1].YAxis3()), 1.0f) << "the older ones moved on unscaled";
}

TEST_F(HermitCrabAttackTest, FadingThePlacementsStayWidenAndTheJetGoesOffInAQuarterSecond) {
    HermitCrabAttack* j = Jet();
    j->Trigger(kMouth, kAhead);
    Spray(j, 20);
    j->FadeAndDie();
    Matrix before[HermitCrabAttack::SEGMENTS];
    memcpy(before, j->segments, sizeof before);
    for (int n = 1; n <= 7; n++) {
        j->Update();
        EXPECT_EQ(j->state, HermitCrabAttack::STATE_FADING) << n;
        for (int i = 0; i < HermitCrabAttack::SEGMENTS; i++) {
            const Matrix& s = j->segments[i];
            const float grow = powf(1.06f, (float)n);
            EXPECT_NEAR(Len(s.XAxis3()), Len(before[i].XAxis3()) * grow, 1e-3f);
            EXPECT_NEAR(Len(s.YAxis3()), Len(before[i].YAxis3()) * grow, 1e-3f);
            EXPECT_FLOAT_EQ(Len(s.ZAxis3()), Len(before[i].ZAxis3()));
            EXPECT_FLOAT_EQ(s.Translation3()->z, before[i].Translation3()->z);
        }
    }
    EXPECT_NEAR(j->timer, 0.25f - 7.0f / 30.0f, 1e-5f) << "darkening with timer / 0.25";
    j->Update();
    EXPECT_EQ(j->state, HermitCrabAttack::STATE_OFF);
    EXPECT_TRUE(inkHero.body.hurts.size() > 0) << "the grown jet did hurt";
    const size_t hurts = inkHero.body.hurts.size();
    j->Update();
    EXPECT_EQ(inkHero.body.hurts.size(), hurts) << "an ended jet hurts no more";
}
