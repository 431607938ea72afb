// Flames in the movers' room: FlamePSC's "Fire" on every fifth frame and
// never after 0.7 s, the jet that ends at the wall, the boost flame whose
// two points coincide.
#include <gtest/gtest.h>

#include <cmath>

#include "game/effects/EffectsWorld.h"
#include "engine/collision/QECollisionManager.h"
#include "game/effects/particles/FireParticles.h"

namespace {

class FireParticlesTest : public EffectsWorld {
protected:
    // A prop with a dynamic collision sphere of radius 30 at (0, 50, -100).
    void AddTarget() {
        targetPos = QEVector(0, 50, -100);
        targetType.Init();
        target.pDescriptor = &targetType;
        target.Init();
        info.prop = &target;
        QECollisionManager* m = QECollision_GetManager(0);
        ASSERT_NE(m, nullptr);
        m->AddSphere(&targetPos, 30.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, &info, 0);
        m->Update();
    }
    static float FarthestX(QEBaseParticleSystem* s) {
        float x = -1e9f;
        QEBaseParticleSystem::ParticleRec c;
        for (QEParticle* p = s->GetFirstParticle(&c); p; p = s->GetNextParticle(&c)) {
            x = fmaxf(x, p->position.x);
        }
        return x;
    }
    static float FarthestZ(QEBaseParticleSystem* s) {
        float z = 1e9f;
        QEBaseParticleSystem::ParticleRec c;
        for (QEParticle* p = s->GetFirstParticle(&c); p; p = s->GetNextParticle(&c)) {
            z = fminf(z, p->position.z);
        }
        return z;
    }

    QEPropDescriptor targetType;
    RecorderProp target;
    QEVector3 targetPos;
    QECollisionInfo info;
};

TEST_F(FireParticlesTest, FlamesSetFireOnTheirOwnFifthFrameUntilSevenTenths) {
    AddTarget();
    FlamePSC* s = Start<FlamePSC>();
    s->acceleration = QEVector(0, 0, 0);
    s->drift = QEVector(0, 0, 0);
    // Five still flames on the target, one for each test slot (spin 0 to 4).
    for (int slot = 0; slot < 5; slot++) {
        QEParticle* p = s->CreateParticle();
        ASSERT_NE(p, nullptr);
        p->position = targetPos;
        QEParticleSystem::Data(p)->spin = (float)slot + 0.5f;
    }
    std::vector<int> testsPerFrame, firesPerFrame;
    for (int frame = 0; frame < 60; frame++) {
        const int tests = s->sphereTests;
        const size_t fires = target.ids.size();
        Frames(s, 1);
        testsPerFrame.push_back(s->sphereTests - tests);
        firesPerFrame.push_back((int)(target.ids.size() - fires));
    }
    for (int id : target.ids) {
        EXPECT_EQ(id, 340);
    }
    // One of the five tests each frame while they are young (before 0.7 s,
    // 42 frames), none after.
    for (int frame = 0; frame < 60; frame++) {
        const int want = frame < 41 ? 1 : 0;
        EXPECT_EQ(testsPerFrame[(size_t)frame], want) << frame;
        EXPECT_EQ(firesPerFrame[(size_t)frame], want) << frame;
    }
}

TEST_F(FireParticlesTest, AFlameTestsEveryFifthFrame) {
    AddTarget();
    FlamePSC* s = Start<FlamePSC>();
    s->acceleration = QEVector(0, 0, 0);
    QEParticle* p = s->CreateParticle();
    p->position = targetPos;
    QEParticleSystem::Data(p)->spin = 2.0f;
    std::vector<int> fireFrames;
    for (int frame = 1; frame <= 30; frame++) {
        const size_t before = target.ids.size();
        Frames(s, 1);
        if (target.ids.size() > before) {
            fireFrames.push_back(frame);
        }
    }
    EXPECT_EQ(fireFrames, (std::vector<int>{2, 7, 12, 17, 22, 27}));
}

TEST_F(FireParticlesTest, AJetShortensToTheWall) {
    // Toward the wall at x = 100 from 300 before it, and the same jet along
    // open floor (high above it, toward -z) for comparison.
    JetFirePS* jet = Start<JetFirePS>();
    jet->position = QEVector(-200, 150, -200);
    jet->direction = QEVector(1, 0, 0);
    jet->bEmitting = true;
    JetFirePS* free = Start<JetFirePS>();
    free->position = QEVector(-50, 150, 0);
    free->direction = QEVector(0, 0, -1);
    free->bEmitting = true;
    Frames(jet, 90);
    Frames(free, 90);
    EXPECT_LT(FarthestZ(free), -350.0f) << "400 a second over a life of 1 s";
    // The wall's face minus the sphere, plus the few frames of travel before
    // the next test of a particle.
    const float reach = FarthestX(jet);
    EXPECT_LT(reach, 100.0f - 24.0f + 4 * 400.0f * kDt + 1.0f);
    EXPECT_GT(reach, 0.0f);
    EXPECT_GT(jet->particleCount, 5);
}

TEST_F(FireParticlesTest, ABoostWithCoincidentPointsShrinksAndFadesInPlace) {
    BoostFirePS* s = Start<BoostFirePS>();
    Frames(s, 10); // no points: nothing happens
    EXPECT_EQ(s->particleCount, 0);
    const QEVector3 point = QEVector(10, 20, 30);
    s->pStart = s->pEnd = &point;
    s->bEmitting = true;
    Frames(s, 6); // one particle at 0.1 s
    ASSERT_EQ(s->particleCount, 1);
    QEBaseParticleSystem::ParticleRec c;
    QEParticle* p = s->GetFirstParticle(&c);
    EXPECT_FLOAT_EQ(p->scale, 1.0f);
    s->bEmitting = false;
    Frames(s, 30); // half its life
    EXPECT_FLOAT_EQ(p->position.x, 10.0f);
    EXPECT_FLOAT_EQ(p->position.z, 30.0f);
    EXPECT_NEAR(p->colour.w, 0.5f, 0.02f);
    EXPECT_NEAR(p->scale, 0.65f, 0.02f);
    Frames(s, 29);
    EXPECT_NEAR(p->scale, 0.3f, 0.02f);
    Frames(s, 2);
    EXPECT_EQ(s->particleCount, 0);
}

} // namespace
