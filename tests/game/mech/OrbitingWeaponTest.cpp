// The upgraded mech's drills: target choice, wear, the state timings and
// the messages, in the mech's test room with enemies that have collision
// spheres of their own and answer whether they are active.
#include "game/mech/OrbitingWeapon.h"

#include <math.h>

#include "engine/collision/QECollisionManager.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/enemies/base/EnemyMessages.h"
#include "game/mech/RadizuWorld.h"

namespace {

class Foe : public QEProp {
public:
    void Message(QEMessage* msg) override {
        if (msg->id == AreYouActiveMsg::ID) {
            ((AreYouActiveMsg*)msg)->bReply = bActive ? 1 : 0;
        } else if (msg->id == MSG_RADIZU_PUNCH) {
            lastPunchType = ((RadizuPunchMsg*)msg)->GetType();
            punches++;
        }
    }
    bool bActive = true;
    int punches = 0;
    int lastPunchType = -1;
};

class Drills : public RadizuWorld {
protected:
    void SetUp() override {
        RadizuWorld::SetUp();
        gb.enemyList.Init("EnemyList", 50);
        QESceneManager::PropResolver_Init();
        mech.SetIdentity();
        mech.SetTranslation(QEVector(0.0f, 300.0f, -200.0f));
    }
    void TearDown() override {
        for (OrbitingWeapon* w : weapons) {
            w->Deinit();
            delete w;
        }
        for (OrbitingWeaponDescriptor* d : drillTypes) {
            d->Deinit();
            delete d;
        }
        QESceneManager::PropResolver_Deinit();
        gb.enemyList.Deinit();
        RadizuWorld::TearDown();
    }
    OrbitingWeapon* Make(const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>("[OrbiDrill]\nUseRandomOrbit = false\n" + lines));
        OrbitingWeaponDescriptor* d = new OrbitingWeaponDescriptor;
        d->Init();
        d->ParseGMSection(&inis.back()->ini, inis.back()->ini.GetFirstLine());
        drillTypes.push_back(d);
        OrbitingWeapon* w = new OrbitingWeapon;
        w->pDescriptor = d;
        w->Init();
        w->pLocalToWorld = &mech;
        weapons.push_back(w);
        return w;
    }
    // An enemy with a sphere of radius 20 at the point.
    Foe* FoeAt(const QEVector3& at, bool bActive = true) {
        foes.push_back(std::make_unique<Foe>());
        Foe* f = foes.back().get();
        StandAt(f, PROP_Enemy, at);
        f->bActive = bActive;
        return f;
    }
    void Send(OrbitingWeapon* w, int id) {
        QEMessage m;
        m.id = id;
        w->Message(&m);
    }
    // Off to Orbit: "FunctionOn" and the 0.5 s of Appear.
    void ToOrbit(OrbitingWeapon* w) {
        Send(w, OrbitingWeapon::MSG_FUNCTION_ON);
        Run(w, 16);
        ASSERT_EQ(w->state, OrbitingWeapon::STATE_ORBIT);
    }
    void Run(OrbitingWeapon* w, int frames) {
        for (int i = 0; i < frames; i++) {
            w->Update();
        }
    }

    Matrix mech;
    std::vector<OrbitingWeaponDescriptor*> drillTypes;
    std::vector<OrbitingWeapon*> weapons;
    std::vector<std::unique_ptr<Foe>> foes;
};

} // namespace

TEST_F(Drills, DescriptorDefaultsAndANegativeCountTakenAsNone) {
    OrbitingWeapon* w = Make();
    const OrbitingWeaponDescriptor* d = w->GetDesc();
    EXPECT_EQ(d->maxHealth, 3);
    EXPECT_EQ(d->maxWeapons, 6);
    EXPECT_FLOAT_EQ(d->radius, 150.0f);
    EXPECT_FLOAT_EQ(d->damageRadius, 40.0f);
    EXPECT_FLOAT_EQ(d->rotSpeed, 3.14159265f);
    EXPECT_FLOAT_EQ(d->moveSpeed, 1500.0f);
    EXPECT_FLOAT_EQ(d->returnSpeed, 1500.0f);
    EXPECT_FLOAT_EQ(d->yOffset, 100.0f);
    EXPECT_FLOAT_EQ(d->maxAttackRadius, 1500.0f);
    EXPECT_EQ(w->state, OrbitingWeapon::STATE_OFF);
    EXPECT_EQ(w->DrillCount(), 6);

    OrbitingWeapon* none = Make("MaxWeapons = -3\n");
    EXPECT_EQ(none->GetDesc()->maxWeapons, 0);
    EXPECT_EQ(none->drills, nullptr);
    Send(none, OrbitingWeapon::MSG_FUNCTION_ON);
    Run(none, 3);
    EXPECT_EQ(none->state, OrbitingWeapon::STATE_OFF) << "no drill alive";

    OrbitingWeapon* many = Make("MaxWeapons = 9\n");
    EXPECT_EQ(many->DrillCount(), 9) << "counts above six are kept";
}

TEST_F(Drills, SixDrillsTwoTargetsTheRestFlyStraightOut) {
    // Far from the orbit so that no contact happens at the launch.
    Foe* far = FoeAt(QEVector(0.0f, 300.0f, -1200.0f));
    Foe* near = FoeAt(QEVector(600.0f, 300.0f, -200.0f));
    FoeAt(QEVector(-500.0f, 300.0f, -200.0f), false);
    OrbitingWeapon* w = Make();
    ToOrbit(w);
    // A dead drill takes no target.
    w->drills[0].health = 0;
    Send(w, OrbitingWeapon::MSG_FUNCTION_ON);
    ASSERT_EQ(w->state, OrbitingWeapon::STATE_ATTACK);
    EXPECT_EQ(w->drills[0].target.pProp, nullptr);
    EXPECT_EQ(w->drills[1].target.pProp, near);
    EXPECT_EQ(w->drills[2].target.pProp, far);
    for (int i = 3; i < 6; i++) {
        const OrbitingWeapon::Drill& d = w->drills[i];
        EXPECT_EQ(d.target.pProp, nullptr) << i;
        QEVector3 out = *d.matrix.Translation3() - mech.Translation3()[0];
        out.y = 0.0f;
        out.Normalise();
        EXPECT_NEAR(d.direction.x, out.x, 1e-4f) << i;
        EXPECT_NEAR(d.direction.y, 0.0f, 1e-6f) << i;
        EXPECT_NEAR(d.direction.z, out.z, 1e-4f) << i;
    }
    EXPECT_FLOAT_EQ(w->timer, 1.0f) << "MaxAttackRadius / MoveSpeed";
}

TEST_F(Drills, AttackLastsOneSecondAndReturnOneAndAQuarter) {
    OrbitingWeapon* w = Make();
    ToOrbit(w);
    Send(w, OrbitingWeapon::MSG_FUNCTION_ON);
    gUpdateTimeDelta = 0.25f;
    Run(w, 3);
    EXPECT_EQ(w->state, OrbitingWeapon::STATE_ATTACK);
    Run(w, 1);
    EXPECT_EQ(w->state, OrbitingWeapon::STATE_RETURN);
    EXPECT_FLOAT_EQ(w->timer, 1.25f);
    // The first quarter second: the drills fly home but stop at the orbit
    // sphere; then the pull puts each onto its slot by the end.
    Run(w, 4);
    EXPECT_EQ(w->state, OrbitingWeapon::STATE_RETURN);
    Run(w, 1);
    EXPECT_EQ(w->state, OrbitingWeapon::STATE_APPEAR);
    for (int i = 0; i < w->DrillCount(); i++) {
        const QEVector3 slot = w->OrbitSlot(w->drills[i]);
        EXPECT_LT(SquareDistance(*w->drills[i].matrix.Translation3(), slot), 1.0f) << i;
    }
}

TEST_F(Drills, ADrillInsideTheOrbitWaitsForTheFinalPull) {
    OrbitingWeapon* w = Make();
    ToOrbit(w);
    Send(w, OrbitingWeapon::MSG_FUNCTION_ON);
    gUpdateTimeDelta = 1.0f;
    Run(w, 1);
    ASSERT_EQ(w->state, OrbitingWeapon::STATE_RETURN);
    OrbitingWeapon::Drill& d = w->drills[0];
    const QEVector3 inside = mech.Translation3()[0] + QEVector(0.0f, 0.0f, 50.0f);
    *d.matrix.Translation3() = inside;
    gUpdateTimeDelta = 0.1f;
    Run(w, 2);
    EXPECT_LT(SquareDistance(*d.matrix.Translation3(), inside), 1e-6f) << "it waits while the timer is 1 or more";
    Run(w, 1);
    EXPECT_GT(SquareDistance(*d.matrix.Translation3(), inside), 1.0f) << "below 1 the pull moves it";
}

TEST_F(Drills, ThreeEnemyContactsKillADrillAndDeadOnesGrowBackAfterReturn) {
    OrbitingWeapon* w = Make();
    ToOrbit(w);
    // Every drill sits on the same slot (no random orbit): an enemy there
    // wears all of them, one health a frame.
    Foe* f = FoeAt(*w->drills[0].matrix.Translation3());
    w->drills[5].health = 1000; // kept alive so the weapon stays on
    Run(w, 1);
    EXPECT_EQ(w->drills[0].health, 2);
    EXPECT_EQ(f->lastPunchType, OrbitingWeapon::PUNCH_DRILL);
    // The orbit moves about 16 units a frame: two more frames still touch.
    Run(w, 2);
    EXPECT_LE(w->drills[0].health, 0);
    EXPECT_EQ(w->LivingDrills(), 1);
    matrices.back()->SetTranslation(QEVector(5000.0f, 0.0f, 5000.0f));
    // Dead drills come back, from scale 0, at the end of the next Return.
    Send(w, OrbitingWeapon::MSG_FUNCTION_ON);
    gUpdateTimeDelta = 0.25f;
    Run(w, 4 + 5);
    ASSERT_EQ(w->state, OrbitingWeapon::STATE_APPEAR);
    for (int i = 0; i < w->DrillCount(); i++) {
        EXPECT_EQ(w->drills[i].health, 3) << i;
    }
    EXPECT_EQ(w->drills[0].scale, 0.0f);
    EXPECT_GT(w->drills[5].scale, 0.0f);
}

TEST_F(Drills, FunctionOnIsIgnoredOutsideOffAndOrbit) {
    OrbitingWeapon* w = Make();
    const int ignored[] = {OrbitingWeapon::STATE_APPEAR, OrbitingWeapon::STATE_ATTACK, OrbitingWeapon::STATE_RETURN,
                           OrbitingWeapon::STATE_DISAPPEAR};
    for (int s : ignored) {
        w->Reset();
        w->state = s;
        w->timer = 0.3f;
        Send(w, OrbitingWeapon::MSG_FUNCTION_ON);
        EXPECT_EQ(w->state, s);
        EXPECT_FLOAT_EQ(w->timer, 0.3f) << s;
    }
    // FunctionOff recalls from any of them but Off; Disappear ends at once.
    w->state = OrbitingWeapon::STATE_ATTACK;
    Send(w, OrbitingWeapon::MSG_FUNCTION_OFF);
    EXPECT_EQ(w->state, OrbitingWeapon::STATE_DISAPPEAR);
    EXPECT_FALSE(w->bOrbitSound);
    Run(w, 1);
    EXPECT_EQ(w->state, OrbitingWeapon::STATE_OFF);
}

TEST_F(Drills, AllDeadGoesOffAndTheNextFunctionOnResetsEveryDrill) {
    OrbitingWeapon* w = Make();
    ToOrbit(w);
    for (int i = 0; i < w->DrillCount(); i++) {
        w->drills[i].health = 0;
    }
    Run(w, 1);
    EXPECT_EQ(w->state, OrbitingWeapon::STATE_OFF);
    Send(w, OrbitingWeapon::MSG_FUNCTION_ON);
    EXPECT_EQ(w->state, OrbitingWeapon::STATE_APPEAR);
    for (int i = 0; i < w->DrillCount(); i++) {
        EXPECT_EQ(w->drills[i].health, 3);
        EXPECT_EQ(w->drills[i].scale, 0.0f);
    }
}

TEST_F(Drills, ATargetFreedAndReusedIsDroppedAndTheDrillFliesOnStraight) {
    Foe* f = FoeAt(QEVector(0.0f, 300.0f, -1200.0f));
    f->id = 41;
    QESceneManager::PropResolver_Add(f, "foe");
    OrbitingWeapon* w = Make("MaxWeapons = 1\n");
    ToOrbit(w);
    Send(w, OrbitingWeapon::MSG_FUNCTION_ON);
    ASSERT_EQ(w->drills[0].target.pProp, f);
    gUpdateTimeDelta = 0.1f;
    Run(w, 1);
    const QEVector3 heading = w->drills[0].direction;
    // The same memory now holds another prop: the address still lies in an
    // allocated block, but the id no longer resolves to it.
    QESceneManager::PropResolver_Remove(f);
    f->id = 42;
    QESceneManager::PropResolver_Add(f, "other");
    matrices.back()->SetTranslation(QEVector(900.0f, 300.0f, -200.0f));
    Run(w, 1);
    EXPECT_EQ(w->drills[0].target.pProp, nullptr);
    EXPECT_NEAR(w->drills[0].direction.x, heading.x, 1e-6f);
    EXPECT_NEAR(w->drills[0].direction.z, heading.z, 1e-6f);
}
