// The platform object: riders attached and detached, carried and turned by
// a move, a platform riding a platform, the tilt toward an off-centre rider
// and the levelling after it leaves, the per-move scratch, the collision
// refresh, ice crystals, and riders whose props went away.
#include "game/actors/PlatformObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/collision/CollisionWorld.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/math/QETrig.h"
#include "engine/core/System_GC.h"
#include "framework/PXMath.h"
#include "game/actors/PlatformDouble.h"
#include "game/flow/messages/MessageMap.h"

namespace {

struct MoveSeen {
    QEVector3 pos;
    QEVector3 angleChange;
    u8 flag;
    Matrix oldInverse;
};

// A rider: answers 205 with its position and goes where 126 says, turning
// by the yaw change as characters do; it records what it was sent.
class RiderProp : public QEProp {
public:
    explicit RiderProp(const QEVector3& at, bool bAnswer = true) : bAnswers(bAnswer) {
        pDescriptor = nullptr;
        QEProp::Init();
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        pLocalToWorld = &matrix;
    }
    ~RiderProp() override { LeaveAllPlatforms(this); }
    void Message(QEMessage* m) override {
        if (m->id == MSG_GET_POS) {
            queries++;
            if (bAnswers) {
                static_cast<GetPosMsg*>(m)->pPos = GetPosPtr();
            }
        } else if (m->id == MSG_PLATFORM_MOVE) {
            PlatformMoveMsg* move = static_cast<PlatformMoveMsg*>(m);
            moves.push_back({*move->pNewPos, *move->pAngleChange, move->flag, *move->pOldInverse});
            matrix.SetTranslation(*move->pNewPos);
            yaw += move->pAngleChange->y;
        } else if (m->id == MSG_PLATFORM_DETACH) {
            detaches++;
        } else if (m->id == MSG_SHATTER) {
            shatters++;
        }
    }

    Matrix matrix;
    bool bAnswers;
    int queries = 0;
    int detaches = 0;
    int shatters = 0;
    float yaw = 0.0f;
    std::vector<MoveSeen> moves;
};

void ExpectNear(const QEVector3& a, const QEVector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

std::vector<QEProp*> Listed(const PlatformObject& p) {
    std::vector<QEProp*> out;
    for (PlatformPropHandle** h = p.riders.Begin(); *h; h++) {
        out.push_back((*h)->pProp);
    }
    return out;
}

class PlatformObjectTest : public testing::Test {
protected:
    void SetUp() override {
        saved = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 30.0f;
        desc = {};
        desc.flag = 0x5a;
    }
    void TearDown() override { gUpdateTimeDelta = saved; }

    float saved = 0.0f;
    PlatformObjectDesc desc;
};

TEST_F(PlatformObjectTest, DetachOfAPropNeverAttachedChangesNothingAndAnswersTrue) {
    PlatformProp p(&desc);
    RiderProp a(QEVector(0, 0, 0)), b(QEVector(0, 0, 0)), stranger(QEVector(0, 0, 0));
    ASSERT_TRUE(p.platform.Attach(&a));
    ASSERT_TRUE(p.platform.Attach(&b));
    const std::vector<QEProp*> before = Listed(p.platform);
    EXPECT_EQ(before, (std::vector<QEProp*>{&b, &a})) << "riders join at the front";

    PlatformAttachDetachMsg m;
    m.Init(MSG_PLATFORM_DETACH, &stranger, nullptr, false);
    p.Message(&m);
    EXPECT_TRUE(m.bAccepted);
    EXPECT_EQ(Listed(p.platform), before);
    EXPECT_TRUE(p.platform.Detach(nullptr));
    EXPECT_EQ(Listed(p.platform), before);
    EXPECT_EQ(stranger.detaches + a.detaches + b.detaches, 0);
}

// Six entries, duplicates among them; the seventh is refused by the reply.
TEST_F(PlatformObjectTest, ASeventhRiderIsRefusedAndADuplicateRidesTwice) {
    PlatformProp p(&desc);
    RiderProp twice(QEVector(10, 0, 0));
    std::vector<RiderProp*> others;
    PlatformAttachDetachMsg m;
    for (int i = 0; i < 2; i++) {
        m.Init(MSG_PLATFORM_ATTACH, &twice, nullptr, false);
        p.Message(&m);
        EXPECT_TRUE(m.bAccepted);
    }
    for (int i = 0; i < 4; i++) {
        others.push_back(new RiderProp(QEVector(0, 0, (float)i)));
        m.Init(MSG_PLATFORM_ATTACH, others.back(), nullptr, false);
        p.Message(&m);
        EXPECT_TRUE(m.bAccepted);
    }
    RiderProp seventh(QEVector(0, 0, 0));
    m.Init(MSG_PLATFORM_ATTACH, &seventh, nullptr, false);
    p.Message(&m);
    EXPECT_FALSE(m.bAccepted);
    EXPECT_EQ(p.platform.GetNumAttached(), 6);

    p.Move(QEVector(1, 0, 0), 0.0f);
    EXPECT_EQ(twice.moves.size(), 2u);
    EXPECT_EQ(seventh.queries, 0);
    EXPECT_TRUE(seventh.moves.empty());

    // Detach takes one entry at a time: the duplicate rides on once.
    EXPECT_TRUE(p.platform.Detach(&twice));
    EXPECT_EQ(p.platform.GetNumAttached(), 5);
    EXPECT_TRUE(p.platform.Attach(&seventh));
    p.platform.DetachAll();
    EXPECT_EQ(seventh.detaches, 1);
    for (RiderProp* o : others) {
        EXPECT_EQ(o->detaches, 1);
        delete o;
    }
    EXPECT_EQ(twice.detaches, 1);
}

// Turning by yaw and moving: each rider is told its new place, the yaw
// change, the old inverse and the flag byte, so it turns with the platform.
TEST_F(PlatformObjectTest, AMoveCarriesAndTurnsItsRiders) {
    PlatformProp p(&desc, QEVector(0, 0, 0));
    RiderProp r(QEVector(100, 5, 0));
    ASSERT_TRUE(p.platform.Attach(&r));

    p.Move(QEVector(10, 0, 0), 0.5f);
    ASSERT_EQ(r.moves.size(), 1u);
    const MoveSeen& seen = r.moves[0];
    // Yaw turns +X toward +Z: (100, 5, 0) goes to (100 cos, 5, 100 sin), then by +10 in X.
    ExpectNear(seen.pos, QEVector(10 + 100 * std::cos(0.5f), 5, 100 * std::sin(0.5f)));
    ExpectNear(seen.angleChange, QEVector(0, 0.5f, 0), 1e-6f);
    EXPECT_EQ(seen.flag, 0x5a);
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(seen.oldInverse.m[i], Matrix::identity.m[i], 1e-6f) << i;
    }
    EXPECT_NEAR(r.yaw, 0.5f, 1e-6f);

    // The next move starts from where the rider now stands: it keeps its
    // place on the platform.
    p.Move(QEVector(0, 0, 0), 0.25f);
    ASSERT_EQ(r.moves.size(), 2u);
    ExpectNear(r.moves[1].pos, QEVector(10 + 100 * std::cos(0.75f), 5, 100 * std::sin(0.75f)));
    EXPECT_NEAR(r.yaw, 0.75f, 1e-6f);
}

// An inner platform is a rider of the outer one; 126 moves it as its owner
// would, and it carries its own rider on.
TEST_F(PlatformObjectTest, APlatformRidingAPlatformFollowsItThroughTheMoveMessage) {
    // Riders are made first, so that each is still there when its carrier
    // goes and lets it go.
    RiderProp r(QEVector(0, 25, -130));
    PlatformProp inner(&desc, QEVector(0, 20, -100));
    PlatformProp outer(&desc, QEVector(0, 0, 0));
    ASSERT_TRUE(outer.platform.Attach(&inner));
    ASSERT_TRUE(inner.platform.Attach(&r));

    const float turn = 0.3f;
    outer.Move(QEVector(0, 0, 50), turn);
    Matrix expected;
    expected.SetRotationYaw(turn);
    expected.SetTranslation(QEVector(0, 0, 50));
    ExpectNear(inner.GetPos(), ApplyMatrix(QEVector(0, 20, -100), &expected));
    EXPECT_NEAR(inner.platform.GetPYR().y, turn, 1e-6f);
    ASSERT_EQ(r.moves.size(), 1u);
    ExpectNear(r.GetPos(), ApplyMatrix(QEVector(0, 25, -130), &expected));
    EXPECT_NEAR(r.moves[0].angleChange.y, turn, 1e-6f);
}

// The target tilt by the rider's place on the platform: pitch from -z, roll
// from x, growing with the distance up to the full-tilt distance and held
// there; nothing inside the level distance.
TEST_F(PlatformObjectTest, AnOffCentreRiderTiltsThePlatformUpToTheLimit) {
    desc.maxTiltAngle = 0.2f;
    desc.fullTiltDistance = 100.0f;
    desc.levelDistance = 5.0f;
    desc.tiltSpeed = 4.0f;
    struct Case {
        QEVector3 at;
        float pitch, roll;
    };
    const Case cases[] = {
        {QEVector(50, 0, 0), 0.0f, 0.1f},  {QEVector(100, 0, 0), 0.0f, 0.2f}, {QEVector(300, 30, 0), 0.0f, 0.2f},
        {QEVector(0, 0, 100), -0.2f, 0.0f}, {QEVector(0, 0, -40), 0.08f, 0.0f}, {QEVector(3, 0, 3), 0.0f, 0.0f},
        {QEVector(300, 0, -400), 0.16f, 0.12f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z);
        PlatformProp p(&desc);
        RiderProp r(c.at);
        ASSERT_TRUE(p.platform.Attach(&r));
        // The first step is the two half-steps toward the target.
        p.platform.BeginUpdate();
        p.platform.UpdateTilt();
        QEVector3 pyr = p.platform.GetPYR();
        EXPECT_NEAR(pyr.x, PXMath_Smooth<float>(0.0f, c.pitch, 4.0f, gUpdateTimeDelta), 1e-5f);
        EXPECT_NEAR(pyr.z, PXMath_Smooth<float>(0.0f, c.roll, 4.0f, gUpdateTimeDelta), 1e-5f);
        p.platform.EndUpdate();
        for (int i = 0; i < 120; i++) {
            p.platform.BeginUpdate();
            p.platform.UpdateTilt();
            p.platform.EndUpdate();
            pyr = p.platform.GetPYR();
            ASSERT_LE(std::fabs(pyr.x), 0.2f + 1e-6f);
            ASSERT_LE(std::fabs(pyr.z), 0.2f + 1e-6f);
        }
        EXPECT_NEAR(pyr.x, c.pitch, 1e-4f);
        EXPECT_NEAR(pyr.z, c.roll, 1e-4f);
        EXPECT_EQ(pyr.y, 0.0f);
    }
}

TEST_F(PlatformObjectTest, SteppingOffLevelsThePlatformSmoothly) {
    desc.maxTiltAngle = 0.2f;
    desc.fullTiltDistance = 100.0f;
    desc.levelDistance = 5.0f;
    desc.tiltSpeed = 4.0f;
    PlatformProp p(&desc);
    RiderProp r(QEVector(150, 0, 0));
    ASSERT_TRUE(p.platform.Attach(&r));
    for (int i = 0; i < 120; i++) {
        p.platform.BeginUpdate();
        p.platform.UpdateTilt();
        p.platform.EndUpdate();
    }
    ASSERT_NEAR(p.platform.GetPYR().z, 0.2f, 1e-4f);
    // The rider stands still on the tilted platform: its platform-space
    // place is kept, so it went down with the edge.
    EXPECT_LT(r.GetPos().y, -20.0f);

    ASSERT_TRUE(p.platform.Detach(&r));
    float previous = p.platform.GetPYR().z;
    int frames = 0;
    while (previous > 1e-4f && frames < 200) {
        p.platform.BeginUpdate();
        p.platform.UpdateTilt();
        p.platform.EndUpdate();
        float now = p.platform.GetPYR().z;
        ASSERT_LT(now, previous);
        ASSERT_GT(now, previous * 0.8f) << "levels gradually, frame " << frames;
        previous = now;
        frames++;
    }
    EXPECT_LT(previous, 1e-4f);
    EXPECT_GT(frames, 20);
    EXPECT_NEAR(p.matrix.m[5], 1.0f, 1e-6f) << "the matrix is level again";
}

// The scratch lives from BeginUpdate to EndUpdate: nothing of it is read
// outside, and an EndUpdate without a BeginUpdate carries nobody.
TEST_F(PlatformObjectTest, TheMoveScratchIsGoneAfterEndUpdate) {
    PlatformProp p(&desc);
    RiderProp a(QEVector(30, 0, 0)), b(QEVector(-10, 0, 20));
    EXPECT_TRUE(p.platform.Attach(&a));
    EXPECT_TRUE(p.platform.Attach(&b));
    p.platform.BeginUpdate();
    EXPECT_TRUE(p.platform.IsMoving());
    ExpectNear(p.platform.GetCentreOfMass(), QEVector(10, 0, 10));
    p.platform.EndUpdate();
    EXPECT_FALSE(p.platform.IsMoving());
    ExpectNear(p.platform.GetCentreOfMass(), QEVector(0, 0, 0), 0.0f);
    EXPECT_EQ(a.moves.size(), 1u);

    p.platform.EndUpdate();
    EXPECT_EQ(a.moves.size(), 1u) << "a second EndUpdate has no scratch to carry anyone with";
    EXPECT_EQ(a.queries, 1);

    // Without riders a move asks nobody and only rebuilds the matrix.
    PlatformProp empty(&desc);
    empty.platform.BeginUpdate();
    EXPECT_FALSE(empty.platform.IsMoving());
    empty.platform.SetPYR(QEVector(0, QE_HALF_PI, 0));
    empty.platform.SetScale(2.0f);
    empty.platform.EndUpdate();
    ExpectNear(*empty.matrix.XAxis3(), QEVector(0, 0, 2), 1e-5f);
}

// A rider that does not answer where it is is left out of the move (and out
// of the centre of mass) but stays aboard.
TEST_F(PlatformObjectTest, ARiderThatDoesNotAnswerIsLeftOutOfTheMove) {
    PlatformProp p(&desc);
    RiderProp mute(QEVector(500, 0, 0), false), r(QEVector(10, 0, 0));
    ASSERT_TRUE(p.platform.Attach(&mute));
    ASSERT_TRUE(p.platform.Attach(&r));
    p.platform.BeginUpdate();
    ExpectNear(p.platform.GetCentreOfMass(), QEVector(10, 0, 0));
    p.platform.EndUpdate();
    EXPECT_EQ(mute.queries, 1);
    EXPECT_TRUE(mute.moves.empty());
    EXPECT_EQ(r.moves.size(), 1u);
    EXPECT_EQ(p.platform.GetNumAttached(), 2);
}

// Crystals count in the centre of mass as they stand; DetachAll tells every
// rider (with a whole record) and shatters the crystals once.
TEST_F(PlatformObjectTest, CrystalsWeighOnThePlatformAndShatterWhenLetGo) {
    EXPECT_EQ(globalMessageMap.GetIdFromString("Shatter"), (int)MSG_SHATTER);
    PlatformProp p(&desc, QEVector(1000, 0, 0));
    RiderProp r(QEVector(990, 0, 0));
    std::vector<RiderProp*> crystals;
    for (int i = 0; i < PlatformObject::MAX_ICE_CRYSTALS; i++) {
        crystals.push_back(new RiderProp(QEVector(0, 0, 0)));
        ASSERT_TRUE(p.platform.AttachIceCrystal(crystals.back(), QEVector(i == 0 ? 180.0f : 0.0f, 0, 0)));
    }
    RiderProp extra(QEVector(0, 0, 0));
    EXPECT_FALSE(p.platform.AttachIceCrystal(&extra, QEVector(0, 0, 0)));
    ASSERT_TRUE(p.platform.Attach(&r));

    p.platform.BeginUpdate();
    ExpectNear(p.platform.GetCentreOfMass(), QEVector(10, 0, 0)); // (180 - 10) / 17
    p.platform.EndUpdate();
    EXPECT_EQ(crystals[0]->queries, 0) << "crystals are not asked where they are";

    p.platform.DetachAll();
    EXPECT_EQ(r.detaches, 1);
    EXPECT_EQ(p.platform.GetNumAttached(), 0);
    EXPECT_EQ(p.platform.GetNumIceCrystals(), 0);
    p.platform.DetachIceCrystals();
    for (RiderProp* c : crystals) {
        EXPECT_EQ(c->shatters, 1);
        delete c;
    }
    EXPECT_EQ(extra.shatters, 0);
}

// A rider of another chunk is a handle: once its id has left the resolver
// (it was taken down, or its chunk went), it is neither asked nor moved nor
// told, and the list lets it go.
TEST_F(PlatformObjectTest, ARiderWhosePropWentAwayIsDroppedUnasked) {
    QESceneManager::PropResolver_Init();
    PlatformProp p(&desc);
    RiderProp gone(QEVector(10, 0, 0)), stays(QEVector(-10, 0, 0));
    gone.id = 41;
    stays.id = 42;
    QESceneManager::PropResolver_Add(&gone, "gone");
    QESceneManager::PropResolver_Add(&stays, "stays");
    ASSERT_TRUE(p.platform.Attach(&gone));
    ASSERT_TRUE(p.platform.Attach(&stays));
    p.Move(QEVector(0, 1, 0), 0.0f);
    EXPECT_EQ(gone.moves.size(), 1u);

    QESceneManager::PropResolver_Remove(&gone);
    p.Move(QEVector(0, 1, 0), 0.0f);
    EXPECT_EQ(gone.queries, 1);
    EXPECT_EQ(gone.moves.size(), 1u);
    EXPECT_EQ(stays.moves.size(), 2u);
    EXPECT_EQ(p.platform.GetNumAttached(), 1);

    // A rider of a chunk slot that is not ready (here: no scene at all) is
    // not asked either.
    RiderProp elsewhere(QEVector(0, 0, 0));
    elsewhere.chunkIndex = 3;
    ASSERT_TRUE(p.platform.Attach(&elsewhere));
    p.Move(QEVector(0, 1, 0), 0.0f);
    EXPECT_EQ(elsewhere.queries, 0);
    EXPECT_EQ(p.platform.GetNumAttached(), 1);

    // Another prop now answering to the id is not the rider either.
    RiderProp impostor(QEVector(0, 0, 0));
    impostor.id = 42;
    QESceneManager::PropResolver_Remove(&stays);
    QESceneManager::PropResolver_Add(&impostor, "stays");
    p.platform.DetachAll();
    EXPECT_EQ(stays.detaches, 0);
    EXPECT_EQ(impostor.detaches, 0);
    QESceneManager::PropResolver_Deinit();
}

// The platform's collision item follows each move: before EndUpdate the
// grid still has it where it was.
class PlatformCollisionTest : public CollisionWorld {};

TEST_F(PlatformCollisionTest, EndUpdateRefreshesTheCollisionItems) {
    BeginWorld();
    QECollisionManager* m = Manager(QEVector(-2000, -2000, -2000), QEVector(2000, 2000, 2000));
    auto hits = [](const QEVector3& at) {
        QECollisionResult r[4];
        for (QECollisionResult& x : r) {
            x.Init();
        }
        return QECollision_SphereCollide(at, 5.0f, r, 4, QECOLLISION_MODE_ALL, 0);
    };
    // Each run has its own place in the grid and its own records, alive
    // until the fixture takes the manager down.
    struct Rig {
        Matrix matrix;
        QEVector3 second;
        QECollisionInfo info, secondInfo;
        QECollisionHandle handles[2];
    } rigs[2];
    for (int run = 0; run < 2; run++) {
        const int models = run * 2;
        SCOPED_TRACE(models);
        Rig& g = rigs[run];
        const QEVector3 from = QEVector(-500, 0, -1200.0f * run), to = from + QEVector(1100, 0, 300);
        PlatformObjectDesc d = {};
        d.collisionModelCount = models;
        g.matrix.SetIdentity();
        g.matrix.SetTranslation(from);
        g.second = from + QEVector(0, 100, 0);
        g.handles[0] = m->AddSphere(g.matrix.Translation3(), 20.0f, 0.0f, QEVector(1, 1, 1, 1),
                                    QECOLLISION_MODE_DYNAMIC, &g.info, 0);
        g.handles[1] = m->AddSphere(&g.second, 20.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC,
                                    &g.secondInfo, 0);
        ASSERT_NE(g.handles[0], nullptr);
        ASSERT_EQ(g.info.handle, g.handles[0]);
        PlatformObject p;
        p.Init(&d, &g.info);
        p.LoadDone(&g.matrix, g.handles, nullptr);
        p.BeginUpdate();
        g.matrix.SetTranslation(to);
        g.second = to + QEVector(0, 100, 0);
        EXPECT_GT(hits(from), 0);
        EXPECT_EQ(hits(to), 0);
        p.EndUpdate();
        EXPECT_EQ(hits(from), 0);
        EXPECT_GT(hits(to), 0);
        // The second item moves only when the platform names its models.
        EXPECT_EQ(hits(g.second) > 0, models == 2);
        p.Deinit();
    }
}

} // namespace
