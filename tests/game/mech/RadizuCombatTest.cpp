// The mech's punches, its target choice and its weapon state, with target
// props in the game's broadcast lists and collision spheres of their own.
#include <math.h>

#include "engine/collision/QECollisionManager.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/records/MissionData.h"
#include "game/mech/RadizuWorld.h"

namespace {

// A target: answers the boomerang target request at its position, the aim
// request when told to, and keeps what it was sent.
class Target : public QEProp {
public:
    void Message(QEMessage* msg) override {
        switch (msg->id) {
        case MSG_TARGET_REQUEST_RANG: {
            TargetRequestMsg* m = (TargetRequestMsg*)msg;
            TargetRequestMsg::TargetNode node;
            node.pos = node.pos2 = GetPos();
            node.pProp = this;
            m->answers.Add(node);
            break;
        }
        case MSG_TARGET_POSITION_REQUEST:
            if (bAnswersAim) {
                TargetPositionRequest* r = (TargetPositionRequest*)msg;
                r->bAnswered = 1;
                r->position = aim;
            }
            break;
        case AttackIntentMessage::kId:
            intents++;
            break;
        case MSG_RADIZU_PUNCH:
            punch = *(RadizuPunchMsg*)msg;
            punchPos = *punch.pHitPos;
            punches++;
            break;
        case MSG_SHATTER:
            shatters++;
            break;
        default:
            break;
        }
    }
    bool bAnswersAim = false;
    QEVector3 aim = {};
    int intents = 0, punches = 0, shatters = 0;
    RadizuPunchMsg punch;
    QEVector3 punchPos = {};
};

class RadizuCombat : public RadizuWorld {
protected:
    void SetUp() override {
        RadizuWorld::SetUp();
        gb.enemyList.Init("EnemyList", 50);
        gb.propList.Init("PropList", 100);
        savedIce = gb.pIceCrystalDesc;
    }
    void TearDown() override {
        gb.pIceCrystalDesc = savedIce;
        gb.enemyList.Deinit();
        gb.propList.Deinit();
        RadizuWorld::TearDown();
    }
    // A target of that search mask at the point, with a collision sphere
    // of radius 20 there.
    Target* TargetAt(u32 searchMask, const QEVector3& at) {
        targets.push_back(std::make_unique<Target>());
        Target* t = targets.back().get();
        StandAt(t, searchMask, at);
        return t;
    }
    // A boarded mech standing in Idle at (0, 0, -200), facing -Z.
    Radizu* Riding(const std::string& lines = "") {
        Radizu* m = Place(Type(lines));
        m->flags |= PROPFLAG_UPDATING | PROPFLAG_ENABLED;
        m->bBoarded = true;
        m->SetState(Radizu::STATE_IDLE, true);
        return m;
    }
    void Store(Radizu* m) { m->nearby.StoreClosestProps(m->GetPos(), 5500.0f, PROP_Prop | PROP_Friend | PROP_Enemy); }
    void Bite(Radizu* m) {
        Press(ZU_BITE, false);
        Press(ZU_BITE, true);
        m->CheckPunch();
    }

    QEPropDescriptor* savedIce = nullptr;
    std::vector<std::unique_ptr<Target>> targets;
};

} // namespace

TEST_F(RadizuCombat, PunchesAlternateArmsAndABiteDuringOneQueuesTheNext) {
    Radizu* m = Riding();
    Bite(m);
    EXPECT_TRUE(m->bPunching);
    EXPECT_EQ(m->armSide, 1) << "the first punch uses arm 1";
    EXPECT_TRUE(m->CurrentlyAttacking());
    // Without an upper-body script the punch has finished at once: the bite
    // queued during it starts the next punch on the other arm.
    Bite(m);
    EXPECT_TRUE(m->bPunching);
    EXPECT_FALSE(m->bPunchQueued);
    EXPECT_EQ(m->armSide, 0);
    // Released, the punch ends into recovery and nothing follows.
    Press(ZU_BITE, false);
    m->CheckPunch();
    EXPECT_FALSE(m->bPunching);
    EXPECT_TRUE(m->bRecovering);
    EXPECT_EQ(m->armSide, 0);
}

TEST_F(RadizuCombat, TheTorsoTurnsOnlyTowardATargetInsideTheAttackAngle) {
    // 30 degrees either way (the key is in radians).
    Radizu* m = Riding("maxAttackAngle = 0.5235988\n");
    struct Case {
        float degreesLeft;
        bool bWarned;
    };
    const Case cases[] = {{20.0f, true}, {-25.0f, true}, {40.0f, false}, {90.0f, false}};
    for (const Case& c : cases) {
        const float a = c.degreesLeft * 3.14159265f / 180.0f;
        Target* t = TargetAt(PROP_Enemy, V(200.0f * sinf(a), 0, -200.0f - 200.0f * cosf(a)));
        Store(m);
        m->bPunching = false;
        m->StartPunch(false);
        EXPECT_EQ(m->pPunchTarget, t) << c.degreesLeft;
        EXPECT_EQ(t->intents, c.bWarned ? 1 : 0) << c.degreesLeft;
        // Facing -Z, +X lies to the left (the camera's right is -X): the
        // yaw whose matrix faces the target is +a.
        EXPECT_NEAR(m->torsoTwistTarget, c.bWarned ? a : 0.0f, 1e-4f) << c.degreesLeft;
        gb.enemyList.Deinit();
        gb.enemyList.Init("EnemyList", 50);
    }
}

TEST_F(RadizuCombat, TheTargetIsTheNearestEnemyBeforeAnyPropAndNotOneSteeplyAbove) {
    Radizu* m = Riding();
    Target* crate = TargetAt(PROP_Prop, V(100, 0, -300));
    Target* enemy = TargetAt(PROP_Enemy, V(-100, 0, -300));
    Target* steep = TargetAt(PROP_Enemy, V(0, 50, -240)); // 50 up at 40 away
    Store(m);
    ASSERT_TRUE(m->FindAttackTargetProp(360.0f));
    EXPECT_EQ(m->pPunchTarget, enemy) << "the enemy over the crate at the same distance";
    EXPECT_NE(m->pPunchTarget, steep);
    // Out of range of the punch, nothing; the crate alone is a target too.
    EXPECT_FALSE(m->FindAttackTargetProp(100.0f));
    EXPECT_EQ(m->pPunchTarget, nullptr);
    enemy->pLocalToWorld->SetTranslation(V(-100, 0, -2000));
    Store(m);
    ASSERT_TRUE(m->FindAttackTargetProp(360.0f));
    EXPECT_EQ(m->pPunchTarget, crate);
}

TEST_F(RadizuCombat, TheAimPointIsTheTargetsAnswerElseItsPosition) {
    Radizu* m = Riding();
    Target* t = TargetAt(PROP_Enemy, V(0, 0, -400)); // straight ahead
    t->bAnswersAim = true;
    t->aim = V(-200, 0, -400); // 45 degrees to the right (-X)
    Store(m);
    m->StartPunch(false);
    EXPECT_NEAR(m->torsoTwistTarget, -0.7853982f, 1e-4f);
    t->bAnswersAim = false;
    m->StartPunch(false);
    EXPECT_NEAR(m->torsoTwistTarget, 0.0f, 1e-4f);
    EXPECT_EQ(t->intents, 2);
}

TEST_F(RadizuCombat, ThePunchSphereHitsPropsWithTheMessageAndShattersIceCrystals) {
    Radizu* m = Riding();
    Target* crate = TargetAt(PROP_Prop, V(0, 50, -290));
    Target* crystal = TargetAt(PROP_Prop, V(40, 50, -290));
    Target* far = TargetAt(PROP_Prop, V(0, 50, -500));
    gb.pIceCrystalDesc = crystal->pDescriptor;
    ASSERT_TRUE(m->PunchSphereCollideCheck(V(0, 50, -300), 85.0f, 0));
    ASSERT_EQ(crate->punches, 1);
    EXPECT_EQ(crate->punch.id, MSG_RADIZU_PUNCH);
    EXPECT_EQ(crate->punch.pPuncher, m);
    EXPECT_EQ(crate->punch.radius, 85.0f);
    EXPECT_EQ(crate->punch.hitType, 0);
    EXPECT_EQ(crate->punch.hitSound, 67);
    EXPECT_NE(crate->punch.pResult, nullptr);
    EXPECT_EQ(crate->punchPos.z, -300.0f);
    EXPECT_EQ(crystal->shatters, 1);
    EXPECT_EQ(crystal->punches, 0) << "a crystal is shattered, not punched";
    EXPECT_EQ(far->punches, 0);
    EXPECT_FALSE(m->PunchSphereCollideCheck(V(0, 50, 500), 85.0f, 0));
}

TEST_F(RadizuCombat, WeaponsUnlockByTheirItemsAndAChangeWaitsForThePunch) {
    Radizu* one = Riding("weaponNames = fx_w0\n");
    EXPECT_FALSE(one->IsWeaponHudAvailable()) << "one word: no wheel";
    EXPECT_TRUE(one->GetIsWeaponEnabled(0));
    EXPECT_FALSE(one->GetIsWeaponEnabled(1)) << "beyond the table";

    Radizu* m = Riding("weaponNames = fx_w0 fx_w1 fx_w2\n");
    EXPECT_TRUE(m->IsWeaponHudAvailable());
    Item item; // neither bought nor given
    m->GetDesc()->pWeapons[2].pItem = &item;
    EXPECT_TRUE(m->GetIsWeaponEnabled(1)) << "no unlocking item";
    EXPECT_FALSE(m->GetIsWeaponEnabled(2));
    item.numGiven = 1;
    EXPECT_TRUE(m->GetIsWeaponEnabled(2));
    item.numGiven = 0;
    m->GetDesc()->pWeapons[2].bUnlockOverride = 1;
    EXPECT_TRUE(m->GetIsWeaponEnabled(2));
    m->GetDesc()->pWeapons[2].pItem = nullptr;

    Bite(m);
    m->SetCurrentWeapon(2);
    EXPECT_EQ(m->GetCurrentWeapon(), 2) << "pending";
    EXPECT_EQ(m->currentWeapon, 0);
    m->Update();
    EXPECT_EQ(m->currentWeapon, 0) << "still punching";
    m->bPunching = false;
    m->Update();
    EXPECT_EQ(m->currentWeapon, 2);
    EXPECT_FALSE(m->bWeaponPending);
    m->SetCurrentWeapon(1);
    EXPECT_EQ(m->currentWeapon, 1) << "at once when not attacking";
}

TEST_F(RadizuCombat, TheReticuleLies500AheadOnTheGroundUnderAnArcFromAbove) {
    Radizu* m = Riding("weaponNames = fx_w0 fx_w1\n");
    EXPECT_FALSE(m->CanUpdateAndDrawWeaponTargetReticule(0)) << "throw not held";
    Press(ZU_THROW, true);
    EXPECT_TRUE(m->CanUpdateAndDrawWeaponTargetReticule(0));
    EXPECT_FALSE(m->CanUpdateAndDrawWeaponTargetReticule(1)) << "not the current weapon";
    m->TeleportPos(V(0, 0, -200), nullptr); // on the floor
    m->UpdateWeaponTargetReticule(200.0f);
    EXPECT_NEAR(m->aimTarget.x, 0.0f, 1e-3f);
    EXPECT_NEAR(m->aimTarget.z, -700.0f, 1e-3f);
    EXPECT_NEAR(m->aimTarget.y, 5.0f, 1e-3f) << "5 above the ground the ray finds";
    ASSERT_EQ(m->aimArc.numNodes, 3);
    const QEVector3 start = m->aimArc.GetPosition(0.0f), end = m->aimArc.GetPosition(1.0f);
    EXPECT_NEAR(start.y, m->GetPos().y + 160.0f, 1e-2f);
    EXPECT_NEAR(end.z, -700.0f, 1e-2f);
    EXPECT_GT(m->aimArc.GetPosition(0.5f).y, start.y) << "raised by the height at its middle";
    // The reach a derived mech adds, and the torso's twist, steer it.
    m->aimReach = 100.0f;
    m->torsoTwist = 1.5707963f; // a quarter turn to the left: from -Z to +X
    m->UpdateWeaponTargetReticule(200.0f);
    EXPECT_NEAR(m->aimTarget.x, 600.0f, 1e-2f);
    EXPECT_NEAR(m->aimTarget.z, -200.0f, 1e-2f);
    m->DrawWeaponTargetReticule();
    m->DrawWeaponTargetArc(QEVector(1.0f, 1.0f, 1.0f, 0.8f));
}
