// The base super states: idle setting off on patrol, noticing, sleep and
// waking, the death with its opals, broadcast and OnDeath, the respawn out
// of view, the burn death, and juggles that end on landing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene/QESceneManager.h"
#include "game/enemies/EnemyRules.h"
#include "game/flow/messages/EventMessage.h"

namespace {

// A prop that notes the event messages it is sent.
class EventTarget : public QEProp {
public:
    // The fields are set by hand because nothing here calls Init on this prop. Id 50 is the number
    // WireOnDeath copies into an enemy's onDeath, and it is how the resolver finds this prop.
    EventTarget() {
        pDescriptor = nullptr;
        pModel = nullptr;
        pLocalToWorld = nullptr;
        flags = 0;
        id = 50;
        chunkIndex = -1;
        groupMask = 0;
    }
    // Both lists grow together, so the same index in ids and senders belongs to the same message.
    // The sender is read while the message is still being delivered.
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        senders.push_back(EventMessage::GetSender(m));
    }
    std::vector<int> ids;
    std::vector<QEProp*> senders;
};

// Adds the prop resolver and one receiver to EnemyRules, so that an enemy's OnDeath can be
// followed to its end. The receiver is a member, and the framework builds a new fixture for each
// test, so its lists start empty.
class EnemyStates : public EnemyRules {
protected:
    void SetUp() override {
        EnemyRules::SetUp();
        QESceneManager::PropResolver_Init();
        QESceneManager::PropResolver_Add(&onDeath, "OnDeathTarget");
    }
    // The base is taken down first, while the resolver still stands, so props that go in that step
    // can still be resolved.
    void TearDown() override {
        EnemyRules::TearDown();
        QESceneManager::PropResolver_Deinit();
    }
    // The enemy's OnDeath sends FunctionOn (268) to the event target.
    void WireOnDeath(Enemy* e) {
        // word0 carries the event and word1 the id of the prop that gets it.
        e->onDeath.word0 = 268;
        e->onDeath.word1 = onDeath.id;
    }
    EventTarget onDeath;
};

// Without a clip each idle update ends a clip; QERand_Int(0, 100) <= 50.
TEST_F(EnemyStates, APatrolChanceOfFiftyStartsAPatrol51TimesInAHundred) {
    // The draw excludes its upper bound, so it gives 0 to 99. The 51 values from 0 to 50 pass,
    // which makes the share 0.51 and not 0.50. The two waypoints are needed: with fewer an enemy's
    // patrolChance becomes 0.
    TestEnemy* e = Place(Type("patrolChance = 50\n"), "pos = 0 0 -200\nwaypoints {\n waypoint = 0 0 -200\n"
                                                      " waypoint = 300 0 -200\n}\n");
    ASSERT_EQ(e->patrolChance, 50);
    int patrols = 0;
    const int n = 20000;
    for (int i = 0; i < n; i++) {
        // Forced, because a round that drew no patrol leaves the enemy in idle already, and the
        // next round must still enter it afresh.
        e->SetState(Enemy::STATE_IDLE, true);
        e->IdleUpdate();
        patrols += e->GetState() == Enemy::STATE_PATROL ? 1 : 0;
    }
    // Over 20000 draws the standard deviation of the share is about 0.0035, so the margin is
    // nearly three of them.
    EXPECT_NEAR(patrols / (double)n, 0.51, 0.01);
    e->SetState(Enemy::STATE_PATROL, true);
    EXPECT_FLOAT_EQ(e->moveSpeed, e->GetDescriptor()->patrolMoveSpeed);
    EXPECT_EQ(e->pTargetPos, &e->splinePoint) << "heading along the path";
}

TEST_F(EnemyStates, ANoticedTargetInSightAlertsAndASleeperWakesByFlatDistanceWhenItCanBeHeard) {
    // Without this entry the victim has no place for attackers, and an enemy within alertRange
    // would have its join refused and its request cleared.
    ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
    EnemyDescriptor* d = Type("alertRange = 500\nbUseVisibleAngle = false\n");
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    // The hero's offer through the attack manager, as every update makes it.
    for (int i = 0; i < 6 && e->GetState() != Enemy::STATE_ALERT; i++) { // the ray waits for its turn
        // The order within a round matters. The offer must stand before Update reads it, since
        // Update clears the request at its end, and the descriptor's Update then passes the sight
        // turn on. There are five turns, so six rounds are enough for this enemy to cast its ray.
        gAttackManager.UpdateAttackInfo(&victim, V(0, 40, -500), 30.0f, false, V(0, 0, 0), nullptr, true, false,
                                        false, true, true);
        e->Update();
        d->Update();
    }
    EXPECT_EQ(e->GetState(), Enemy::STATE_ALERT);
    e->Update();
    EXPECT_EQ(e->GetState(), Enemy::STATE_ATTACK) << "the alert played out (no clip) with the request standing";

    // 600 above and 100 across: 3D beyond alertRange, flat well within.
    TestEnemy* sleeper = Place(d, "pos = 300 0 -200\nbSleepingEnemy = true\n");
    // In three dimensions the squared distance is 600 x 600 + 100 x 100 = 370000, beyond 500 x 500
    // = 250000. The flat part alone is 100 x 100 = 10000.
    AttackRequestMsg quiet = Offer(V(300, 600, -300));
    quiet.flags[3] = 0; // cannot be heard
    sleeper->Message(&quiet);
    sleeper->SleepUpdate();
    EXPECT_EQ(sleeper->GetState(), Enemy::STATE_SLEEP);
    AttackRequestMsg loud = Offer(V(300, 600, -300));
    // Drops whatever the quiet offer left, so that the loud one is judged alone and not against a
    // request from the same distance.
    sleeper->attackRequest.bActive = false;
    sleeper->Message(&loud);
    EXPECT_GT(sleeper->attackRequest.distSq, d->alertRange) << "out of range in three dimensions";
    sleeper->SleepUpdate();
    EXPECT_EQ(sleeper->GetState(), Enemy::STATE_WAKE_UP);

    TestEnemy* other = Place(d, "pos = -300 0 -200\nbSleepingEnemy = true\n");
    for (int id : {Enemy::JUST_DIED_MESSAGE, 8}) {
        // The first message has already woken the enemy, so sleep is forced again before the
        // second one.
        other->SetState(Enemy::STATE_SLEEP, true);
        QEMessage m = {id};
        other->Message(&m);
        EXPECT_EQ(other->GetState(), Enemy::STATE_WAKE_UP) << id;
    }
}

// Death broadcasts within 1000, pays numOpals at scatter 100, plays out for
// 3 s, sends OnDeath, then waits 5 s hidden and comes back only while it is
// out of view and its place is clear, trying every 0.2 s.
TEST_F(EnemyStates, ADeathPaysBroadcastsAndTheEnemyRespawnsOutOfViewWhereItIsClear) {
    EnemyDescriptor* d = Type("Type = dynamic\nmaxHealth = 20\nabilityDamage = none 0 10 0\nnumOpals = 6\n");
    // The health of 20 is used up by two hits of 10, which is why it is thrown at twice below.
    TestEnemy* e = Place(d, "pos = 0 0 -200\nrespawnTime = 5\n");
    // The two sleepers stand 900 and 1100 away, on either side of the broadcast's reach. They
    // start asleep so that waking shows the message arrived.
    TestEnemy* near = Place(d, "pos = 900 0 -200\nbSleepingEnemy = true\n");
    TestEnemy* far = Place(d, "pos = 1100 0 -200\nbSleepingEnemy = true\n");
    List(d);
    WireOnDeath(e);
    // The enemy must be on the floor before it dies, or the fall would add to the time measured
    // for the death.
    FallToFloor(e);
    const int kills = Kills();
    Throw(e, 2);
    ASSERT_EQ(e->GetState(), Enemy::STATE_DEATH);
    EXPECT_EQ(Kills(), kills + 1);
    EXPECT_EQ(near->GetState(), Enemy::STATE_WAKE_UP) << "within 1000";
    EXPECT_EQ(far->GetState(), Enemy::STATE_SLEEP) << "beyond 1000";
    ASSERT_EQ(opals.GetQueued(), 6);
    EXPECT_FLOAT_EQ(opals.queue.Get(0)->radius, 100.0f);
    EXPECT_EQ(gRec.enemyKilled, 1);
    ASSERT_FALSE(gRec.obstacles.empty());
    EXPECT_FALSE(gRec.obstacles.back()) << "the critters hear it is gone";
    EXPECT_FALSE(e->IsCollisionEnabled());

    const float dying = Play(e, 10.0f, [e] { return e->GetState() != Enemy::STATE_DEATH; });
    EXPECT_LT(dying, 0.05f) << "on the floor without a clip it has played out at once";
    ASSERT_EQ(e->GetState(), Enemy::STATE_RESPAWN);
    EXPECT_EQ(onDeath.ids, std::vector<int>{268});
    EXPECT_EQ(onDeath.senders[0], e) << "OnDeath names the enemy";
    EXPECT_TRUE(e->IsHidden());

    // Another body on its start: it waits, then comes back once clear.
    QECollisionInfo body = QECollisionInfo();
    body.enabled = 1;
    body.prop = &victim;
    QEVector3 bodyAt = V(0, 40, -200);
    ASSERT_NE(owned[0]->AddSphere(&bodyAt, 40.0f, 0.0f, QEVector(1, 1, 1, 1), QECOLLISION_MODE_DYNAMIC, &body, 0),
              nullptr);
    float previous = e->respawnWait;
    const float hidden = Play(e, 8.0f, [e, &previous] {
        // respawnWait counts down, so a rise from one frame to the next marks a failed try that
        // has set a new wait. The previous value is captured by reference to last between calls.
        const bool bRetried = e->respawnWait > previous;
        previous = e->respawnWait;
        return bRetried;
    });
    EXPECT_NEAR(hidden, 5.0f, 0.05f) << "five seconds hidden, then the first try failed";
    EXPECT_EQ(e->GetState(), Enemy::STATE_RESPAWN);
    // The sphere was given the address of body, so clearing this field opens the place without
    // removing the sphere.
    body.enabled = 0;
    const float retry = Play(e, 1.0f, [e] { return e->GetState() != Enemy::STATE_RESPAWN; });
    EXPECT_NEAR(retry, 0.2f, 0.05f);
    EXPECT_EQ(e->GetState(), Enemy::STATE_IDLE);
    EXPECT_EQ(e->health, 20);

    // In view it keeps waiting.
    e->health = 0;
    e->respawnWait = 0.01f;
    e->SetState(Enemy::STATE_RESPAWN, true);
    // Set again after the state is entered, so that the first try falls due at once whatever wait
    // the entry has set.
    e->respawnWait = 0.01f;
    for (int i = 0; i < 30; i++) {
        // Marked before each update, so the enemy counts as seen at every try. Thirty frames are
        // half a second, room for more than one try.
        e->bDrawn = true;
        e->Update();
    }
    EXPECT_EQ(e->GetState(), Enemy::STATE_RESPAWN) << "never while drawn";
}

TEST_F(EnemyStates, ABurnDeathPaysAndSendsOnDeathButCountsNoKillAndBroadcastsNothing) {
    EnemyDescriptor* d = Type("maxHealth = 20\nabilityDamage = ultra 0 30 0\nnumOpals = 4\nsootScale = 2\n");
    TestEnemy* e = Place(d, "pos = 0 0 -200\n");
    // At 300 away it is well inside the 1000 a normal death reaches, so its sleep shows that no
    // broadcast went out.
    TestEnemy* sleeper = Place(d, "pos = 300 0 -200\nbSleepingEnemy = true\n");
    List(d);
    WireOnDeath(e);
    const int kills = Kills();
    EventMessage::SendTo(e, 230, &boomerang);
    ASSERT_EQ(e->GetState(), Enemy::STATE_BURNT);
    const float t = Play(e, 3.0f, [e] { return e->GetState() != Enemy::STATE_BURNT; });
    EXPECT_NEAR(t, 1.2f, 0.05f);
    EXPECT_EQ(e->GetState(), Enemy::STATE_NONE) << "deactivated: no respawn time";
    EXPECT_EQ(opals.GetQueued(), 4);
    EXPECT_EQ(onDeath.ids, std::vector<int>{268});
    EXPECT_EQ(Kills(), kills);
    EXPECT_EQ(sleeper->GetState(), Enemy::STATE_SLEEP) << "no death broadcast";
    EXPECT_EQ(gRec.soot.size(), 1u) << "a soot mark as the burn ends";

    TestEnemy* alive = Place(d, "pos = 600 0 -200\n");
    // Raised above the type's maximum so that the 30 points of ultra damage leave it alive.
    alive->health = 50;
    EventMessage::SendTo(alive, 230, &boomerang);
    Play(alive, 3.0f, [alive] { return alive->GetState() != Enemy::STATE_BURNT; });
    EXPECT_EQ(alive->GetState(), Enemy::STATE_FLINCH) << "a survivor flinches out of the burn";
}

TEST_F(EnemyStates, AJuggledEnemyThatDiesInTheAirDiesOnLandingAndATypeWithoutTheClipOnlySpillsOpals) {
    EnemyDescriptor* d = Type("maxHealth = 20\nmeleeOpalCount = 3\n");
    TestEnemy* e = Place(d, "pos = 0 300 -200\n");
    // The state is set directly, because this type has no juggle clip and the juggle message would
    // be refused, as the second half shows.
    e->SetState(Enemy::STATE_JUGGLE, true);
    e->health = 0;
    int frames = 0;
    while (!e->collision.HasHitFloor() && frames < 400) {
        e->Update();
        // This also holds for the update that lands it: the juggle ends on the update after the
        // one in which the floor is hit, so one more is run below the loop.
        EXPECT_NE(e->GetState(), Enemy::STATE_DEATH) << "alive in the air, frame " << frames;
        frames++;
    }
    e->Update();
    EXPECT_EQ(e->GetState(), Enemy::STATE_DEATH) << "dead as it lands";
    EXPECT_FLOAT_EQ(e->movement.gravity, d->movementDesc.gravity) << "the juggle's gravity handed back";

    TestEnemy* plain = Place(d, "pos = 300 0 -200\n");
    const int before = opals.GetQueued();
    QEMessage juggle = {225};
    plain->Message(&juggle);
    EXPECT_EQ(plain->GetState(), Enemy::STATE_IDLE) << "no juggle clip: no juggle";
    EXPECT_GE(opals.GetQueued() - before, 1);
    EXPECT_LE(opals.GetQueued() - before, 2) << "QERand_Int(1, 3): one or two";
}

// The juggle's gravity: min(g - 60 dt, -980) takes over at once.
TEST_F(EnemyStates, TheJuggleGravityFallsFromMinus980AtSixtyASecond) {
    TestEnemy* e = Place(Type(), "pos = 0 600 -200\n");
    e->SetState(Enemy::STATE_JUGGLE, true);
    EXPECT_FLOAT_EQ(e->movement.gravity, -340.0f);
    e->Update();
    EXPECT_FLOAT_EQ(e->movement.gravity, -980.0f);
    // A hit during the juggle lifts gravity to about -430 for one update. On the next, 60 dt is 1
    // at 60 frames a second, and min(-431, -980) is -980 again.
    e->bJuggleHit = true;
    e->Update();
    EXPECT_LT(e->movement.gravity, -430.0f) << "one step beyond -430";
    EXPECT_GT(e->movement.gravity, -430.001f);
    e->Update();
    EXPECT_FLOAT_EQ(e->movement.gravity, -980.0f);
}

// A ragdoll type lends three bodies: a fourth death finds the pool empty
// and dies by animation; a body comes back to the pool once its death has
// lain still for 3 s.
TEST_F(EnemyStates, AnEmptyRagDollPoolLeavesTheDeathToAnimationAndBodiesComeBack) {
    EnemyDescriptor* d = Type("maxHealth = 10\nabilityDamage = none 0 10 0\nCharacterFlags = ragdoll\n");
    std::vector<TestEnemy*> four;
    for (int i = 0; i < 4; i++) {
        four.push_back(Place(d, "pos = " + std::to_string(-90 + 60 * i) + " 0 -200\n"));
        // One throw of 10 uses up the whole health, so the bodies are asked for in the order of
        // placing and the last enemy is the one left without.
        Throw(four.back());
        ASSERT_EQ(four.back()->GetState(), Enemy::STATE_DEATH) << i;
    }
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(four[i]->RagDollActive()) << i;
    }
    EXPECT_FALSE(four[3]->RagDollActive()) << "the pool is spent";
    const float t = Play(four[0], 5.0f, [&] { return four[0]->GetState() != Enemy::STATE_DEATH; });
    EXPECT_NEAR(t, 3.0f, 0.05f) << "a still body lies for 3 s";
    // Giving up the pointer goes with the body's return to the pool, which the fifth death then
    // draws on.
    EXPECT_EQ(four[0]->pRagDoll, nullptr);
    TestEnemy* fifth = Place(d, "pos = 150 0 -200\n");
    Throw(fifth);
    EXPECT_TRUE(fifth->RagDollActive()) << "the returned body is lent again";
}

} // namespace
