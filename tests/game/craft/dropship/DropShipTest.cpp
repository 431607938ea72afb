// The drop ship: hovering until switched on, the delay, its splines and
// their length, the flight time, cutscenes, the carry protocol, missiles,
// shared flak, bombs, the damage table, hits and punches, the crash path.
#include "game/craft/dropship/DropShip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DropShipWorld.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/ToolsSpline.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"

using DropShipTest = DropShipWorld;

namespace {

// Builds one line of level text, so Ref("pathID", 12) gives "pathID = 12" and a line end. Calls
// can be joined with + because each line is closed.
std::string Ref(const char* key, int id) { return std::string(key) + " = " + std::to_string(id) + "\n"; }

} // namespace

TEST_F(DropShipTest, HoversInAFigureOfEightUntilSwitchedOnThenTakesOffFromThere) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -3000), V3(0, 1000, -6000)});
    DropShip* s = Ship(ShipType("sndTakeOff = 5\n"), Ref("pathID", approach) + "bHoverInitially = 1\n");
    ASSERT_EQ(s->GetState(), DropShip::STATE_HOVER);
    // X can start at 0 because the figure is centred there. Y starts from extremes, since the ship
    // hovers near 1000 and a start of 0 would spoil the range.
    float minX = 0, maxX = 0, minY = 1e9f, maxY = -1e9f;
    float lastYaw = s->rotation.y;
    for (int i = 0; i < 60 * 20; i++) {
        Fly(s, 1);
        const QEVector3 p = s->position;
        minX = fminf(minX, p.x), maxX = fmaxf(maxX, p.x);
        minY = fminf(minY, p.y), maxY = fmaxf(maxY, p.y);
        float d = fabsf(s->rotation.y - lastYaw);
        // Yaw wraps at a full turn, so the shorter way round is taken: a step from 6.2 to 0.1
        // reads as 6.1 at first, then as about 0.18.
        d = fminf(d, 6.2831853f - d);
        ASSERT_LT(d, 1.5f) << "it never turns about, frame " << i;
        lastYaw = s->rotation.y;
    }
    EXPECT_NEAR(maxX - minX, 280.0f, 30.0f) << "a figure 280 wide";
    EXPECT_NEAR(maxY - minY, 24.0f, 6.0f) << "and about 24 high";

    // Another 137 frames leave the ship somewhere inside the figure, so the spline's start can be
    // told from the path's own first point.
    Fly(s, 137);
    const QEVector3 here = s->position;
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(s->GetState(), DropShip::STATE_APPROACH_BATTLE_AREA);
    ASSERT_GE(s->spline.numNodes, 1);
    EXPECT_NEAR((s->spline.nodes[0].GetPosition() - here).Magnitude(), 0.0f, 1e-3f) << "from where it hovers";
    // The figure reaches about 140 to each side, so the ship is within 200 of the first point. Its
    // position replaces that point: three nodes, not four.
    EXPECT_EQ(s->spline.numNodes, 3) << "the path's first point lies within 200: not doubled";
}

TEST_F(DropShipTest, SplinesAddTheCurrentPositionOnlyWhenTheFirstPointIsFarAndShortPathsStillHoldThreeNodes) {
    const int near = Path({V3(150, 1000, 0), V3(0, 1000, -3000)});
    const int far = Path({V3(0, 1000, -500), V3(0, 1000, -3000)});
    const int single = Path({V3(0, 1000, -500)});
    DropShip* s = Ship(ShipType(), Ref("pathID", single));
    // The smallest room is three nodes even for a path of one point, because the spline to a
    // single drop point takes three.
    EXPECT_EQ(s->splineCapacity, 3) << "one point, no leave path: room for a drop-point spline";
    s->SetSpline(QEVector(1000.0f, 1000.0f, 0.0f));
    EXPECT_EQ(s->spline.numNodes, 3);

    // The distances that follow are measured from here: the near path starts 150 away, under the
    // limit of 200, and the far one 500 away.
    s->position = V3(0, 1000, 0);
    s->SetSpline(PXPath_SegmentOfProp(QESceneManager::PropResolver_Resolve(near)), true);
    EXPECT_EQ(s->spline.numNodes, 2);
    s->SetSpline(PXPath_SegmentOfProp(QESceneManager::PropResolver_Resolve(far)), true);
    // The current position plus the path's two points makes three nodes, which just fills the
    // capacity.
    EXPECT_EQ(s->spline.numNodes, 3);
    s->SetSpline(PXPath_SegmentOfProp(QESceneManager::PropResolver_Resolve(near)), false);
    EXPECT_EQ(s->spline.numNodes, 2) << "without fromHere every point is taken";
}

TEST_F(DropShipTest, AStraight4000PathMeasures4000AndTakesFiveSecondsAt800) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -4000)});
    ShipIdRecorder objective;
    const int obj = Register(&objective);
    DropShip* s = Ship(ShipType(), Ref("pathID", approach) + Ref("objective", obj));
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    ASSERT_EQ(s->GetState(), DropShip::STATE_APPROACH_BATTLE_AREA);
    EXPECT_NEAR(s->splineLength, 4000.0f, 1.0f);
    // 4000 at 800 a second is 5 seconds, or 300 frames. After 295 the ship should be at about z =
    // -3933; the tolerance of 40 is three frames of travel.
    Fly(s, 295);
    EXPECT_EQ(s->GetState(), DropShip::STATE_APPROACH_BATTLE_AREA);
    EXPECT_NEAR(s->position.z, -4000.0f * 295.0f / 300.0f, 40.0f);
    // 302 frames in all, just past the end. The objective must have been told once, with the end
    // of the path and nothing else.
    Fly(s, 7);
    EXPECT_EQ(s->GetState(), DropShip::STATE_NONE) << "at the end of its path it switches itself off";
    EXPECT_EQ(objective.ids, (std::vector<int>{MSG_PROP_AT_END_OF_PATH}));
}

TEST_F(DropShipTest, TheDelayWaitsFiveSecondsOfLevelTime) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -4000)});
    DropShip* s = Ship(ShipType(), Ref("pathID", approach) + "delayFunctionOnTime = 5\n");
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(s->GetState(), DropShip::STATE_DELAY_FUNCTION_ON);
    // The delay is 300 frames long: 295 leave the ship waiting at its start, and the 10 after them
    // carry it past the end of the delay.
    Fly(s, 295);
    EXPECT_EQ(s->GetState(), DropShip::STATE_DELAY_FUNCTION_ON);
    EXPECT_NEAR(s->position.z, 0.0f, 1e-3f);
    Fly(s, 10);
    EXPECT_EQ(s->GetState(), DropShip::STATE_APPROACH_BATTLE_AREA);
}

TEST_F(DropShipTest, WithoutDrawingDuringCutscenesItFreezesAndHidesAndResumesAfter) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -4000)});
    DropShip* s = Ship(ShipType(), Ref("pathID", approach) + "bDrawDuringCutscenes = 0\n");
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Fly(s, 30);
    s->SimpleMessage(MSG_CUTSCENE_START);
    // Read after the cutscene message, so any movement in the next 60 frames would show.
    const QEVector3 at = s->position;
    Fly(s, 60);
    EXPECT_NEAR((s->position - at).Magnitude(), 0.0f, 1e-3f);
    s->SimpleMessage(MSG_CUTSCENE_STOP);
    // Ten frames at 800 a second cover about 133, so a drop of more than 100 in z means full speed
    // again and not a slow start. The same figure serves the second ship.
    Fly(s, 10);
    EXPECT_LT(s->position.z, at.z - 100.0f);

    DropShip* shown = Ship(ShipType(), Ref("pathID", approach));
    shown->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    shown->SimpleMessage(MSG_CUTSCENE_START);
    const QEVector3 from = shown->position;
    Fly(shown, 10);
    EXPECT_LT(shown->position.z, from.z - 100.0f) << "bDrawDuringCutscenes keeps it flying";
}

TEST_F(DropShipTest, AWaitingShipCountsOnlyItsDroppablePropsAndLeavesWhenAllAre) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -4000)});
    DropShip* s = Ship(ShipType(), Ref("pathID", approach) +
                                       "dropPropCount = 3\nDropPropsName = Trooper\nbWaitForDropPropsToDie = 1\n");
    std::vector<CarriedProp*> props = Carry(s, 3);
    props[1]->bCanDrop = false; // dropped before and still in play
    // Two of the three props can be dropped. The ship wants all three, so switching it on leaves
    // it waiting until the last one is ready again.
    EXPECT_EQ(s->GetCanReleaseDropPropCount(), 2);
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Fly(s, 30);
    EXPECT_EQ(s->GetState(), DropShip::STATE_WAIT_FOR_DROP_PROPS);
    props[1]->bCanDrop = true;
    Fly(s, 1);
    EXPECT_EQ(s->GetState(), DropShip::STATE_APPROACH_BATTLE_AREA);
    // One more frame lets the ship place its props while flying. The carry points are 60 below its
    // centre, hence the lower height checked.
    Fly(s, 1);
    for (CarriedProp* p : props) {
        EXPECT_GT(p->hung, 0) << "hung under the ship";
        EXPECT_LT(p->hungAt.y, s->position.y) << "at a carry point below it";
    }
}

TEST_F(DropShipTest, CarriedPropsAreToldTheyAreMadeByAPropAndAFifthHangsAtTheFourthPoint) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -4000)});
    // Loaded step by step because the props must be attached before Resolve and Reset: the two
    // messages checked below are sent to them during those calls.
    DropShip* s = maker.Load<DropShipDescriptor, DropShip>(
        ShipType(), "pos = 0 1000 0\n" + Ref("pathID", approach) +
                        "dropPropCount = 5\nDropPropsName = Trooper\nbDropPropsSpawnOpals = 0\n");
    std::vector<CarriedProp*> props = Carry(s, 5);
    s->Resolve();
    s->Reset();
    EXPECT_EQ(props[0]->ids, (std::vector<int>{TOOLS_MSG_PROP_CREATOR_RESOLVE, MSG_DROPSHIP_NO_OPALS}));
    s->UpdateDropPropsLTW();
    // There are four carry points, so the fifth prop shares the last one instead of reading past
    // them. The third and fourth props do hang apart, as the points are 50 from each other.
    EXPECT_NEAR((props[4]->hungAt - props[3]->hungAt).Magnitude(), 0.0f, 1e-3f);
    EXPECT_GT((props[3]->hungAt - props[2]->hungAt).Magnitude(), 10.0f);
}

TEST_F(DropShipTest, MissilesGoToTheTargetPathsPointsInTurn) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -4000)});
    const int targets = Path({V3(1000, 0, 0), V3(0, 0, 1000), V3(-1000, 0, 0)});
    std::vector<QEProp*> missiles = Projectiles(1);
    DropShipDataManager* m = Manager(Pool(missiles), nullptr, nullptr);
    DropShip* s = Ship(ShipType("missileHatch = hatch open close\n"),
                       Ref("pathID", approach) + Ref("missileTargetPath", targets) + Ref("dataManager", m->id));
    // The ship has not been switched on yet, so the order is ignored and the turn of the targets
    // does not advance.
    s->SimpleMessage(MSG_DROPSHIP_FIRE_MISSILE);
    EXPECT_EQ(s->nextMissileTarget, 0) << "not in state None";
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    // Three targets but four shots: the last entry repeats the first, which shows the index
    // wrapping round.
    const QEVector3 expect[] = {V3(1000, 0, 0), V3(0, 0, 1000), V3(-1000, 0, 0), V3(1000, 0, 0)};
    Projectile* p = static_cast<Projectile*>(missiles[0]);
    for (const QEVector3& t : expect) {
        // The pool holds a single missile, still in flight from the round before. Unless it is
        // made idle again, the next shot finds none to take.
        p->state = PROJECTILE_IDLE;
        s->SimpleMessage(MSG_DROPSHIP_FIRE_MISSILE);
        Fly(s, 3); // open, fire, close
        ASSERT_EQ(p->state, PROJECTILE_FIRE);
        // The aim is compared from where the ship is after the three frames, a little past the
        // point of firing. A dot product above 0.99 allows about 8 degrees for that.
        const QEVector3 want = Normalise(t - s->position);
        EXPECT_GT(Normalise(p->velocity).Dot(want), 0.99f) << t.x << " " << t.z;
    }
    // A missile in flight is not taken again.
    EXPECT_FALSE(s->FireMissile());
}

TEST_F(DropShipTest, TwoShipsDrawFlakFromOneCyclingPool) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -40000)});
    // Sized once and never grown, because the pool keeps pointers to these elements.
    std::vector<ShipIdRecorder> flak(3);
    std::vector<QEProp*> props;
    for (ShipIdRecorder& f : flak) {
        props.push_back(&f);
    }
    DropShipDataManager* m = Manager(nullptr, nullptr, Pool(props));
    const std::string lines =
        Ref("pathID", approach) + Ref("dataManager", m->id) + "bAlwaysSpawnFlak = 1\n";
    // Equal limits make the random wait exactly one second, so the number of spawns can be
    // predicted.
    DropShipDescriptor* type = ShipType("minSpawnFlakTime = 1\nmaxSpawnFlakTime = 1\n");
    DropShip* a = Ship(type, lines);
    DropShip* b = Ship(type, lines);
    a->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    b->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    // The clock moves once per frame for both ships. 62 frames are just over one second, so each
    // spawns once: the first ship takes entry 0, the second entry 1, and the shared index is left
    // at 2.
    for (int i = 0; i < 62; i++) {
        gb.gameTime += kDt;
        a->Update();
        b->Update();
    }
    EXPECT_EQ(flak[0].ids, (std::vector<int>{PROPFLAG_MSG_FUNCTION_ON}));
    EXPECT_EQ(flak[1].ids, (std::vector<int>{PROPFLAG_MSG_FUNCTION_ON}));
    EXPECT_TRUE(flak[2].ids.empty());
    EXPECT_EQ(m->GetFlak()->creator.nextIndex, 2);

    // Without bAlwaysSpawnFlak the start message switches it on.
    DropShip* c = Ship(type, Ref("pathID", approach) + Ref("dataManager", m->id));
    c->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    // 70 frames are longer than the spawn time, so a ship with its flak on would have used the
    // third entry by now. After the start message the same 70 frames spawn exactly one.
    Fly(c, 70);
    EXPECT_TRUE(flak[2].ids.empty());
    c->SimpleMessage(MSG_DROPSHIP_FLAK_START);
    Fly(c, 70);
    EXPECT_EQ(flak[2].ids.size(), 1u);
}

TEST_F(DropShipTest, BombsNeedAFreeBombAndTheDropPathSkipsOneWithout) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -40000)});
    std::vector<QEProp*> bombs = Projectiles(1);
    DropShipDataManager* m = Manager(nullptr, Pool(bombs), nullptr);
    DropShip* s = Ship(ShipType("dropAlongPathMag = 1\n"),
                       Ref("pathID", approach) + Ref("dataManager", m->id) + "dropPropsTime = 1\n");
    Projectile* bomb = static_cast<Projectile*>(bombs[0]);
    bomb->state = PROJECTILE_FIRE;
    EXPECT_FALSE(s->DropBomb(V3(0, 0, 0))) << "the only bomb is in flight";
    bomb->state = PROJECTILE_IDLE;

    // Along its path the drop time passes with nothing to drop: one bomb at
    // the hero, or none when none is free.
    ShipIdRecorder hero;
    Matrix heroAt;
    heroAt.SetIdentity();
    hero.pLocalToWorld = &heroAt;
    // The hero is set directly instead of being resolved from an id. Its matrix is given as well,
    // since a bomb would be aimed at its position.
    s->dropPropsWhenNearProp.pProp = &hero;
    bomb->state = PROJECTILE_FIRE;
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    ASSERT_EQ(s->GetState(), DropShip::STATE_FOLLOW_DROP_PATH);
    // The drop time is 60 frames, so it passes here while the only bomb is taken. The ship marks
    // the drop as done and flies on; it does not wait for a bomb to come free.
    Fly(s, 70);
    EXPECT_TRUE(s->bDropped);
    EXPECT_EQ(s->GetState(), DropShip::STATE_FOLLOW_DROP_PATH);
    EXPECT_EQ(bomb->state, PROJECTILE_FIRE);

    bomb->state = PROJECTILE_IDLE;
    EXPECT_TRUE(s->DropBomb(V3(0, 0, 0)));
    EXPECT_EQ(bomb->state, PROJECTILE_FIRE);
    EXPECT_GT(Normalise(bomb->velocity).Dot(Normalise(V3(0, 0, 0) - s->position)), 0.99f);
    EXPECT_NEAR(bomb->velocity.Magnitude(), DropShip::kBombSpeed, 1.0f);
}

TEST_F(DropShipTest, DamageEffectsShowFromTheirLevelDownAndOutOfRangeLinesAreIgnored) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -40000)});
    const int crash = Path({V3(0, 0, -5000), V3(0, 0, -8000)});
    // Each line reads level, then group: group 7 shows from health 2 down and group 8 at 0. With a
    // full-explode chance of 0 no hit ends the ship early, so every level is reached.
    DropShipDescriptor* type = ShipType("hitEffectID = 2 7\nhitEffectID = 0 8\nfullExplodeChance = 0\n");
    DropShip* s = Ship(type, Ref("pathID", approach) + Ref("CrashPath", crash));
    RefPointParticle::Emitter emitters[2] = {};
    ShipIdRecorder a, b;
    emitters[0].pProp = &a;
    emitters[0].group = 7;
    emitters[1].pProp = &b;
    emitters[1].group = 8;
    // The ship borrows this local array in place of its model's emitters. It has to be taken away
    // again before the array goes out of scope, which is why both fields are cleared further down.
    s->particles.pEmitters = emitters;
    s->particles.emitterCount = 2;
    auto on = [&](int i) { return (emitters[i].flags & RefPointParticle::EMITTER_ON) != 0; };

    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Fly(s, 2);
    EXPECT_FALSE(on(0));
    EXPECT_FALSE(on(1)) << "none at full health";
    HitByProjectileMessage hit;
    s->Message(&hit);
    EXPECT_EQ(s->health, 2);
    EXPECT_TRUE(on(0));
    EXPECT_FALSE(on(1));
    // Health goes from 2 to 0. Group 7 must stay lit as group 8 joins it, because an effect holds
    // for its level and all below.
    s->Message(&hit);
    s->Message(&hit);
    EXPECT_EQ(s->health, 0);
    EXPECT_EQ(s->GetState(), DropShip::STATE_CRASH);
    EXPECT_TRUE(on(0));
    EXPECT_TRUE(on(1)) << "both at the third hit";
    s->Message(&hit);
    EXPECT_EQ(s->health, 0) << "no damage while crashing";
    s->particles.pEmitters = nullptr;
    s->particles.emitterCount = 0;

    // The level is the one asked for, and groups is how many entries it should have. The first
    // case works only if the range is checked after all lines are read: level 4 is above the usual
    // health of 3 but within the 5 given later.
    const struct {
        const char* lines;
        int level, groups;
    } cases[] = {
        {"hitEffectID = 4 1\nMaxHealth = 5\n", 4, 1},   // MaxHealth given after the line
        {"hitEffectID = -1 1\n", 0, 0},                 // below 0
        {"hitEffectID = 9 1\n", 3, 0},                  // above MaxHealth
        {"hitEffectID = 1\n", 1, 0},                    // no group
    };
    for (const auto& c : cases) {
        DropShipDescriptor* d = ShipType(c.lines);
        // A level without effects still returns an entry, with a count of 0; the refused lines are
        // checked through that count.
        const DropShipDescriptor::HealthEffects* e = d->EffectsFor(c.level);
        ASSERT_NE(e, nullptr) << c.lines;
        EXPECT_EQ(e->count, c.groups) << c.lines;
    }
    std::string many;
    // Sixteen groups are given to one level. The first fifteen are kept, and the extra line must
    // not write beyond the table.
    for (int i = 0; i < 16; i++) {
        many += "hitEffectID = 1 " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(ShipType(many)->EffectsFor(1)->count, DropShipDescriptor::MAX_GROUPS) << "a 16th group is dropped";
}

TEST_F(DropShipTest, ASureHitOrACrashPathBehindDestroysItAtOnce) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -40000)});
    const int behind = Path({V3(0, 0, 3000), V3(0, 0, 500)});
    ShipIdRecorder objective;
    const int obj = Register(&objective);
    DropShip* sure = Ship(ShipType("fullExplodeChance = 1\n"), Ref("pathID", approach) + Ref("objective", obj));
    sure->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    // One hit would normally leave health at 2, but a chance of 1 turns it into destruction,
    // reported to the objective as a death.
    HitByProjectileMessage hit;
    sure->Message(&hit);
    EXPECT_EQ(sure->GetState(), DropShip::STATE_NONE);
    EXPECT_EQ(objective.ids, (std::vector<int>{MSG_PROP_HAS_DIED}));

    // The objective is shared by both ships, so the first death is cleared before the second is
    // checked.
    objective.ids.clear();
    DropShip* crashing = Ship(ShipType(), Ref("pathID", approach) + Ref("CrashPath", behind) + Ref("objective", obj));
    crashing->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Fly(crashing, 2);
    // The ship flies toward negative Z and both crash points have positive Z. With nothing ahead
    // to fly to, it goes straight to the end: health 0 and disabled.
    crashing->SimpleMessage(MSG_DROPSHIP_START_CRASH);
    EXPECT_EQ(crashing->GetState(), DropShip::STATE_NONE) << "no crash point ahead: it explodes";
    EXPECT_EQ(objective.ids, (std::vector<int>{MSG_PROP_HAS_DIED}));
    EXPECT_EQ(crashing->health, 0);
    EXPECT_EQ(crashing->flags & PROPFLAG_ENABLED, 0u);
}

TEST_F(DropShipTest, PunchesWithinACooldownCostOnePointAndTheOwnMissilesAreIgnored) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -40000)});
    std::vector<QEProp*> missiles = Projectiles(1);
    DropShipDataManager* m = Manager(Pool(missiles), nullptr, nullptr);
    DropShip* s = Ship(ShipType("MaxHealth = 10\nfullExplodeChance = 0\n"),
                       Ref("pathID", approach) + Ref("dataManager", m->id));
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    RadizuPunchMsg punch;
    punch.weaponType = 0;
    s->Message(&punch);
    Fly(s, 6); // 0.1 s
    s->Message(&punch);
    EXPECT_EQ(s->health, 9) << "two within 0.3 s cost one";
    // This punch comes 21 frames, or 0.35 s, after the first but only 0.25 s after the ignored
    // one. It counts, so the cooldown of 0.3 s runs from the last punch that cost a point.
    Fly(s, 15);
    s->Message(&punch);
    EXPECT_EQ(s->health, 8);
    const struct {
        int type, loss;
    } cases[] = {{4, 1}, {3, 0}, {6, 0}};
    // No time passes between these punches. Type 4 still costs a point right after the one before
    // it, so the cooldown does not hold it back, while 3 and 6 take nothing.
    for (const auto& c : cases) {
        const int before = s->health;
        RadizuPunchMsg p;
        p.weaponType = c.type;
        s->Message(&p);
        EXPECT_EQ(before - s->health, c.loss) << c.type;
    }
    HitByProjectileMessage own;
    // The missile comes from the pool of the ship's own data manager, and that is how the hit is
    // known as its own.
    own.pProjectile = missiles[0];
    const int before = s->health;
    s->Message(&own);
    EXPECT_EQ(s->health, before) << "its own missile";
    RadizuPunchMsg kill;
    // Type 5 takes the remaining 7 points at once and destroys the ship, although the full-explode
    // chance is 0.
    kill.weaponType = 5;
    s->Message(&kill);
    EXPECT_EQ(s->health, 0);
    EXPECT_EQ(s->GetState(), DropShip::STATE_NONE);
}

TEST_F(DropShipTest, AtTheDropPointItReleasesWhatItCarriesAndLeaves) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -800)});
    const int leave = Path({V3(0, 1000, -1600), V3(3000, 1000, -1600)});
    DropShip* s = Ship(ShipType(), Ref("pathID", approach) + Ref("leaveBattleAreaPathID", leave) +
                                       "dropPropCount = 2\nDropPropsName = Trooper\n"
                                       "waypoints {\nwaypoint = 0 1000 -1600\n}\n");
    std::vector<CarriedProp*> props = Carry(s, 2);
    props[1]->bCanDrop = false; // already down: it is not dropped again
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    // The approach is 800 long, one second or 60 frames. The next 800 to the drop point take
    // another second, so after 125 frames the ship is at z = -1600.
    Fly(s, 65);
    EXPECT_EQ(s->GetState(), DropShip::STATE_APPROACH_DROP_POINT);
    Fly(s, 60);
    EXPECT_NEAR(s->position.z, -1600.0f, 1.0f);
    Fly(s, 5);
    EXPECT_EQ(props[0]->dropped, 1);
    EXPECT_EQ(props[1]->dropped, 0);
    EXPECT_EQ(s->GetState(), DropShip::STATE_LEAVE_BATTLE_AREA);
    // Two seconds at 800 give about 1600 along the leave path, which starts at the drop point and
    // runs out along X. Two more would make 3200, past its end at 3000.
    Fly(s, 120);
    EXPECT_NEAR(s->position.x, 1600.0f, 100.0f) << "out along its leave path";
    Fly(s, 120);
    EXPECT_EQ(s->GetState(), DropShip::STATE_NONE) << "gone at its end";
}

TEST_F(DropShipTest, ACrashFliesTowardTheFirstPointAheadAndEndsInTheExplosionAndTheWreckFlight) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -40000)});
    const int crash = Path({V3(0, 1000, 2000), V3(300, 1000, -600), V3(0, 0, -3000)});
    DropShip* s = Ship(ShipType(), Ref("pathID", approach) + Ref("CrashPath", crash));
    s->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Fly(s, 2);
    // After two frames the ship is near z = -27. The second crash point is then about 650 away,
    // too near to be chosen, and the third about 3100.
    s->SimpleMessage(MSG_DROPSHIP_START_CRASH);
    ASSERT_EQ(s->GetState(), DropShip::STATE_CRASH);
    ASSERT_EQ(s->spline.numNodes, 3);
    // The first point is behind, the second within 1000: the third.
    EXPECT_NEAR((s->spline.nodes[2].GetPosition() - V3(0, 0, -3000)).Magnitude(), 0.0f, 1e-3f);
    EXPECT_TRUE(s->bCrashCollision);
    const float roll = s->roll;
    // Ten seconds, ample for the fall of about 3100. The crash ends by itself, and the collision
    // set up for it is taken down again.
    Fly(s, 600);
    EXPECT_GT(s->roll, roll) << "it rolls as it falls";
    EXPECT_EQ(s->GetState(), DropShip::STATE_NONE) << "down: it exploded";
    EXPECT_FALSE(s->bCrashCollision);

    // The wreck: hidden until thrown, then flies its arc and hides again.
    GamePropDescriptor* t = maker.Type<GamePropDescriptor, DropShipFragPiece>("Model = TestShip\n");
    DropShipFragPiece* f = maker.Make<GamePropDescriptor, DropShipFragPiece>(t, "pos = 0 0 0\n");
    EXPECT_EQ(f->flags & PROPFLAG_ENABLED, 0u);
    f->StartFlight(V3(0, 1000, 0), V3(0, 0, 3000));
    EXPECT_EQ(f->flags & PROPFLAG_ENABLED, (u32)PROPFLAG_ENABLED);
    EXPECT_NEAR(f->length, Tools_GetSplineLength(&f->spline, 64), 1e-3f);
    // The number of updates for the whole length at a fixed step, rounded up. Stopping two short
    // must leave the piece still flying and visible.
    const int frames = (int)ceilf(f->length / (DropShipFragPiece::kSpeed * kDt));
    for (int i = 0; i < frames - 2; i++) {
        gb.gameTime += kDt;
        f->PropUpdate();
    }
    EXPECT_LT(f->fraction, 1.0f);
    EXPECT_EQ(f->flags & PROPFLAG_ENABLED, (u32)PROPFLAG_ENABLED);
    // The clock stands still here, yet the flight finishes: the piece advances by a step per
    // update, not by gameTime. The extra updates also show that the fraction stops at exactly 1.
    for (int i = 0; i < 4; i++) {
        f->PropUpdate();
    }
    EXPECT_EQ(f->fraction, 1.0f);
    EXPECT_EQ(f->flags & PROPFLAG_ENABLED, 0u) << "hidden after its flight";
    // The arc ends 300 above and 100 beyond the target (0, 0, 3000). The check accepts any
    // distance up to 2 from that point.
    EXPECT_NEAR((f->GetPos() - V3(0, 300, 3100)).Magnitude(), 1.0f, 1.0f) << "above and beyond the target";
}

TEST_F(DropShipTest, AShipHandlingAnothersPropsLoopsOverTheSmallerCountAndTheResetHidesTheMissiles) {
    const int approach = Path({V3(0, 1000, 0), V3(0, 1000, -4000)});
    DropShip* carrier = Ship(ShipType(), Ref("pathID", approach) + "dropPropCount = 2\nDropPropsName = Trooper\n");
    std::vector<CarriedProp*> props = Carry(carrier, 2);
    const int carrierId = Register(carrier);
    // The helper asks for five props but the carrier has two, so loops must stop at 2. It has no
    // slots itself, and releasing through it drops the carrier's props.
    DropShip* helper = Ship(ShipType(), Ref("pathID", approach) + Ref("dropOtherShipsProps", carrierId) +
                                            "dropPropCount = 5\nDropPropsName = Trooper\n");
    EXPECT_EQ(helper->dropPropSlots, 0) << "it makes none of its own";
    EXPECT_EQ(helper->GetDropPropOwner(), carrier);
    EXPECT_EQ(helper->GetDropPropLoopCount(), 2);
    EXPECT_EQ(helper->GetCanReleaseDropPropCount(), 2);
    helper->ReleaseDropProps();
    EXPECT_EQ(props[0]->dropped, 1);
    EXPECT_EQ(props[1]->dropped, 1);

    std::vector<QEProp*> missiles = Projectiles(2);
    DropShipDataManager* m = Manager(Pool(missiles), nullptr, nullptr);
    Projectile* p = static_cast<Projectile*>(missiles[1]);
    // The second missile is fired directly, without a ship. The reset goes to the manager, so it
    // has to reach the whole pool and not just the next missile in turn.
    p->StartFire(V3(0, 0, 0), V3(0, 0, -100), true, false);
    ASSERT_EQ(p->state, PROJECTILE_FIRE);
    m->SimpleMessage(MSG_DROPSHIP_RESET_POOLS);
    EXPECT_NE(p->state, PROJECTILE_FIRE) << "hidden by the reset";
}
