// The ram: the first and later strokes and the pause, exact clamping at
// both ends, bumps from the front, the side and behind, none while
// retracting or paused, one sound a second, the knock, and riders carried
// with and without a moving sub-object.
#include "game/traversal/mechanisms/PushingProp.h"

#include <cmath>

#include "MechanismWorld.h"
#include "game/actors/CollisionObject.h"

namespace {

const char* const kTypes = "[Ram]\nalias = CLS_PushingProp\nModel = Ram\nSubObject = M_Ram\nCollisionObject = C_Ram\n"
                           "sndRetract = Clunk\n"
                           "[Block]\nalias = CLS_PushingProp\nModel = Slab\n";

class RamWorld : public MechanismWorld {
protected:
    PushingProp* Ram(const char* type, const char* lines = "") {
        if (!bSceneUp) {
            StartScene(kTypes);
        }
        LoadChunk(std::string("[") + type + "] {\n pos = 0 100 -200\n" + lines + "}\n");
        return static_cast<PushingProp*>(scene.props.back());
    }
    static void Bump(PushingProp* p) {
        CollisionObjectCollideMsg touch(nullptr, nullptr);
        p->Message(&touch);
    }
};

TEST_F(RamWorld, TheFirstStrokeIs345ThenBack475APauseAnd475Strokes) {
    PushingProp* p = Ram("Ram");
    ASSERT_GE(p->GetDescriptor()->subObjectIndex, 0);
    ASSERT_GE(p->GetDescriptor()->collisionObjectIndex, 0);
    // Frames until the state changes (60 Hz; the last one may fall a
    // rounding short of the stroke's exact end).
    auto until = [&](int state) {
        int n = 0;
        while (p->state != state && n < 2000) {
            Frames(p, 1);
            n++;
        }
        return n;
    };
    struct Leg {
        int state; // reached at the leg's end
        int frames;
        float offset;
    } legs[] = {
        {PushingProp::STATE_RETRACTING, 207, 345.0f}, // 345 out in 3.45 s
        {PushingProp::STATE_PAUSED, 285, -130.0f},    // 475 back in 4.75 s
        {PushingProp::STATE_EXTENDING, 120, -130.0f}, // a 2 s pause
        {PushingProp::STATE_RETRACTING, 285, 345.0f}, // then 475-unit strokes
    };
    for (const Leg& leg : legs) {
        const int n = until(leg.state);
        EXPECT_GE(n, leg.frames) << leg.state;
        EXPECT_LE(n, leg.frames + 1) << leg.state;
        EXPECT_EQ(p->offset, leg.offset) << "clamped to the end exactly";
    }
    EXPECT_FLOAT_EQ(p->subObjectMatrix.Translation3()->z, -345.0f) << "forward is -Z";
    EXPECT_EQ(Played(9), 1) << "sndRetract once, when fully back";
}

TEST_F(RamWorld, AStepThatOvershootsAnEndClampsToItExactly) {
    PushingProp* p = Ram("Ram", " MaxDistance = 300\n Speed = 1000\n");
    gUpdateTimeDelta = 1.0f;
    p->Update();
    EXPECT_EQ(p->offset, 170.0f);
    EXPECT_EQ(p->state, PushingProp::STATE_RETRACTING);
    p->Update();
    EXPECT_EQ(p->offset, -130.0f);
    EXPECT_EQ(p->state, PushingProp::STATE_PAUSED);
    // A negative speed would carry the ram off without end; a non-finite
    // key keeps its default.
    PushingProp* back = Ram("Ram", " Speed = -50\n MaxDistance = inf\n");
    EXPECT_EQ(back->MaxDistance, 475.0f);
    for (int i = 0; i < 100; i++) {
        back->Update();
    }
    EXPECT_EQ(back->offset, -130.0f);
    EXPECT_TRUE(std::isfinite(back->GetPos().z));
}

TEST_F(RamWorld, OnlyAHeroInFrontOfAnExtendingRamIsPushedOnceAnUpdate) {
    PushingProp* p = Ram("Ram");
    Frames(p, 60);
    ASSERT_NEAR(p->carriedMatrix.Translation3()->z, -200.0f - 100.0f, 1.0f) << "the sub-object's world matrix moved out";
    struct Case {
        const char* where;
        QEVector3 at; // from the moving block
        bool bPushed;
    } cases[] = {
        {"in front", QEVector(0, 0, -100), true},
        {"27 degrees off", QEVector(50, 0, -100), true},
        {"37 degrees off", QEVector(75, 0, -100), false},
        {"beside", QEVector(100, 0, 0), false},
        {"behind", QEVector(0, 0, 100), false},
    };
    for (const Case& c : cases) {
        hero.hurts.clear();
        Frames(p, 1);
        const QEVector3 at = *p->carriedMatrix.Translation3() + c.at;
        HeroAt(at.x, at.y, at.z);
        Bump(p);
        Bump(p); // a second touch in the same update is not handled
        EXPECT_EQ(hero.hurts.size(), c.bPushed ? 1u : 0u) << c.where;
        EXPECT_EQ(p->bBumped, 1) << c.where;
    }
}

TEST_F(RamWorld, ThePushIsAHurtOfId11WithTheKnockAndTheSoundPlaysOnceASecond) {
    PushingProp* p = Ram("Ram");
    Frames(p, 60);
    const QEVector3 face = *p->carriedMatrix.Translation3();
    HeroAt(face.x, face.y, face.z - 100);
    Bump(p);
    Frames(p, 30);
    Bump(p);
    ASSERT_EQ(hero.hurts.size(), 2u) << "two bumps within a second push twice";
    EXPECT_EQ(Played(6), 1) << "but sound once";
    const HurtMessage& h = hero.hurts[0];
    EXPECT_EQ(h.id, HurtMessage::ID_PUSH);
    EXPECT_EQ(h.pSource, p);
    // z is the ram's +Z axis (0, 0, 1): the push goes along -Z and a little up.
    EXPECT_NEAR(h.knockBack.x, 0.0f, 1e-4f);
    EXPECT_NEAR(h.knockBack.y, 0.2f * 150.0f, 1e-3f);
    EXPECT_NEAR(h.knockBack.z, -150.0f, 1e-3f);
    EXPECT_EQ(h.rumble, HurtMessage::RUMBLE_STRONG);
    EXPECT_TRUE(h.bForce);
    EXPECT_TRUE(h.bBlockable);
    Frames(p, 31);
    const QEVector3 later = *p->carriedMatrix.Translation3();
    HeroAt(later.x, later.y, later.z - 100);
    Bump(p);
    EXPECT_EQ(hero.hurts.size(), 3u);
    EXPECT_EQ(Played(6), 2) << "a second later it sounds again";
}

TEST_F(RamWorld, ARetractingOrPausedRamNeverPushes) {
    PushingProp* p = Ram("Ram", " MaxDistance = 140\n");
    for (int state : {PushingProp::STATE_RETRACTING, PushingProp::STATE_PAUSED}) {
        for (int i = 0; i < 600 && p->state != state; i++) {
            Frames(p, 1);
        }
        ASSERT_EQ(p->state, state);
        const QEVector3 face = *p->carriedMatrix.Translation3();
        HeroAt(face.x, face.y, face.z - 50);
        Bump(p);
        EXPECT_TRUE(hero.hurts.empty()) << state;
    }
}

TEST_F(RamWorld, RidersRideTheMovingPartOrTheWholeModel) {
    for (const char* type : {"Ram", "Block"}) {
        PushingProp* p = Ram(type);
        RiderProp* rider = Rider(0, 160, -200);
        ASSERT_TRUE(rider->Board(p));
        Frames(p, 60);
        EXPECT_NEAR(rider->matrix.Translation3()->z, -300.0f, 1.0f) << type << ": carried 100 out";
        if (p->GetDescriptor()->subObjectIndex < 0) {
            EXPECT_NEAR(p->GetPos().z, -300.0f, 1e-3f) << "the whole model moves";
            const QEVector3 face = p->GetPos();
            HeroAt(face.x, face.y, face.z - 100);
            Bump(p);
            EXPECT_EQ(hero.hurts.size(), 1u) << "the bump test uses the model's position";
        }
        rider->Leave(p);
    }
}

} // namespace
