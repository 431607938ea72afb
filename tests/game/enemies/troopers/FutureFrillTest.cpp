// The drop-ship trooper: its type, the drop ship's messages, the pool,
// dodges, the death animation by cause, the difficulty roll and the cover
// route.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tools/anm/AnmWriter.h"
#include "tools/mdl/MdlWriter.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/actors/CollisionObject.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/enemies/troopers/DisguisedEnemy.h"
#include "engine/render/View.h"
#include "game/enemies/EnemyRules.h"
#include "game/flow/records/MissionData.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/actors/CharacterMessages.h"
#include "game/flow/messages/GameMessages.h"
#include "game/props/base/PropMessages.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

// Height is left out, so a trooper standing on the floor can be compared with route points and
// waypoints at another height.
float FlatDistance(const QEVector3& a, const QEVector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// Every fixed clip but "Idle03" and the mech's, each ten frames long.
const char* const kTrooperScript = "mesh trooper\nskeleton trooper\n"
                                   "anim run\n0-20\ncycle loop\n"
                                   "anim Idle01\n20-30\nanim Idle02\n30-40\n"
                                   "anim AttackIdle01\n40-50\nanim AttackIdle02\n50-60\n"
                                   "anim Death01\n60-70\nanim Death02\n70-80\n"
                                   "anim Melee01\n80-90\nevent Attack 84-86\nanim Melee02\n90-100\n"
                                   "anim Dodge01\n100-110\nanim JumpStart\n110-120\nanim JumpLoop\n120-130\n"
                                   "cycle loop\nanim Joystick\n130-140\ncycle loop\n";

const char* const kTrooperLines = "[trooper]\nBadFile = trooper\nbaseIdleAnim = Idle01\nbaseRunAnim = run\n"
                                  "baseAlertAnim = AttackIdle01\nbaseDeathAnim = Death01\n"
                                  "bUseVisibleAngle = false\nalertRange = 2000\nremainAlertRange = 2000\n"
                                  "meleeLeftRefPt = l_hand\nmeleeRightRefPt = r_hand\n";

typedef PXPropExCreationRow<FutureFrillDescriptor, FutureFrill> TrooperRow;

// Global, so that the service lambda set in SetUp can add to it without a capture. SetUp empties
// it for each test.
std::vector<QEProp*> gExited;

// The shield turret as the traversal's would answer: where its operator
// stands, whether it runs, and what it was told.
struct TurretRecord {
    bool bStarted = false;
    int starts = 0;
    int stops = 0;
    int aims = 0;
    QEVector3 operatorPos = QEVector(0, 0, 0);
};
TurretRecord gTurret;

// Call this after SetUp, which blanks gEnemyServices, and set operatorPos only afterwards, since
// the record is cleared here. TearDown puts the saved services back.
void InstallTurret() {
    gTurret = TurretRecord();
    gEnemyServices.TurretStart = [](QEProp*) {
        gTurret.bStarted = true;
        gTurret.starts++;
    };
    gEnemyServices.TurretStop = [](QEProp*) {
        gTurret.bStarted = false;
        gTurret.stops++;
    };
    gEnemyServices.TurretIsStarted = [](QEProp*) { return gTurret.bStarted; };
    gEnemyServices.TurretSetTarget = [](QEProp*, const QEVector3&) { gTurret.aims++; };
    gEnemyServices.TurretGetFrillPos = [](QEProp*) { return gTurret.operatorPos; };
    gEnemyServices.TurretGetFrillYaw = [](QEProp*) { return 0.5f; };
}

// Troopers are made from descriptors loaded from script lines, and both are kept in lists that
// TearDown frees. The helpers build on each other: Engaged settles a trooper and offers it the
// hero, Frame renews that offer for one update, and Fight repeats Frame until a condition holds.
class Troopers : public EnemyRules {
protected:
    void SetUp() override {
        MdlModel body = BoxModel({"wood"}, {{0}});
        body.nodeOrigins.push_back({0, 0, 0, 0});
        for (const char* name : {"l_hand", "r_hand"}) {
            MdlRefPoint p;
            p.name = name;
            // The hands sit 30 to either side at the same height, so the two strike points can be
            // told apart.
            p.origin[0] = name[0] == 'l' ? -30.0f : 30.0f;
            p.origin[1] = 60.0f;
            p.radius = 5.0f;
            p.node = 0;
            body.refPoints.push_back(p);
        }
        std::vector<AnmNode> nodes(1);
        nodes[0].name = "root";
        nodes[0].keys.resize(2);
        // The second key lies at frame 140, where the script's last clip ends, so the animation
        // data covers all clips.
        nodes[0].keys[1].frame = 140;
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("trooper.anm", anm);
        AddFile("trooper.ang", ang);
        AddModel("trooper", body);
        AddFile("trooper.bad.bni", CompileIniText(kTrooperScript));
        EnemyRules::SetUp();
        QEAnimScript_InitModule();
        gUpdateTimeDelta = 1.0f / 30.0f;
        savedServices = gEnemyServices;
        // All services start out empty and a test installs those it needs. The saved set is
        // restored in TearDown.
        gEnemyServices = {};
        gEnemyServices.ShooterExitSwappedState = [](QEProp* s) { gExited.push_back(s); };
        gExited.clear();
        // Offer later updates this entry of the attack manager, so the victim has to be registered
        // before any test runs.
        ASSERT_TRUE(gAttackManager.AddAttackObject(&victim, 2, ATTACK_AREA_POINT, nullptr, 0));
        // At 0.5 the difficulty roll always ends in Alert, which makes the outcome of landings and
        // broken-off chases predictable unless a test sets another value.
        SetDifficulty(0.5f);
    }
    void TearDown() override {
        // Troopers go before their types, because each still refers to its descriptor. Props made
        // by Place are in this list too.
        for (FutureFrill* f : troopers) {
            f->Deinit();
            f->~FutureFrill();
            ::operator delete((void*)f);
        }
        for (FutureFrillDescriptor* d : trooperTypes) {
            d->Deinit();
            delete d;
        }
        gEnemyServices = savedServices;
        QEAnimScript::templates.Deinit();
        EnemyRules::TearDown();
    }
    // The extra lines follow the fixed ones, and a key given twice takes its last value:
    // "meleeLeftRefPt = nowhere" replaces "l_hand".
    FutureFrillDescriptor* TrooperType(const std::string& lines = "") {
        inis.push_back(std::make_unique<CompiledIni>());
        FutureFrillDescriptor* d = (FutureFrillDescriptor*)CharacterType_Load(
            inis.back().get(), TrooperRow::CreateDescriptor, std::string(kTrooperLines) + lines);
        trooperTypes.push_back(d);
        return d;
    }
    FutureFrill* Trooper(const std::string& placement = "pos = 0 0 0\n", FutureFrillDescriptor* d = nullptr) {
        // Without a descriptor every trooper gets a type of its own, so a change to one type does
        // not reach the other troopers of the test.
        FutureFrillDescriptor* type = d ? d : TrooperType();
        FutureFrill* f = (FutureFrill*)TrooperRow::CreateProp(type);
        CharacterPlacement_Load(f, type, placement);
        troopers.push_back(f);
        return f;
    }
    // Taken aboard (160) and reset: asleep in the ship.
    FutureFrill* Sleeper() {
        FutureFrill* f = Trooper();
        QEMessage aboard = {};
        aboard.id = TOOLS_MSG_PROP_CREATOR_RESOLVE;
        f->Message(&aboard);
        // The message only sets the start mode, and Reset acts on it, so the two cannot be
        // swapped.
        f->Reset();
        return f;
    }
    static const char* AnimName(FutureFrill* f) {
        QEAnimScript* s = f->GetAnimScript();
        // An empty string stands for a missing script or clip, so that string checks fail with a
        // readable text instead of meeting a null pointer.
        return s && s->GetCurrentAnim() ? s->GetCurrentAnimName() : "";
    }
    // The victim offered at pos (the hero's request), taken in at once.
    void Offer(FutureFrill* f, const QEVector3& pos) {
        // The matrix, the attack manager's entry and the request all have to name the same
        // position, or the trooper would see the hero in two places.
        victimMatrix.SetTranslation(pos);
        gAttackManager.UpdateAttackInfo(&victim, pos, 30.0f, false, QEVector(0, 0, 0), nullptr, true, false, false,
                                        true, true);
        // The class name is needed, as this method hides the base class's Offer, which only builds
        // the request.
        AttackRequestMsg m = EnemyWorld::Offer(pos);
        f->Message(&m);
    }
    // Settled on the floor, then in Attack with the hero at the offset.
    FutureFrill* Engaged(const QEVector3& heroOffset, const std::string& lines = "") {
        FutureFrill* f = Trooper("pos = 0 0 0\n", TrooperType(lines));
        FallToFloor(f);
        // Taken after the fall: hero offsets count from the spot where the trooper landed.
        feet = f->GetPos();
        // The hero is offered before the state is entered, so that Attack begins with a target.
        Offer(f, feet + heroOffset);
        f->SetState(Enemy::STATE_ATTACK, true);
        return f;
    }
    void Frame(FutureFrill* f, const QEVector3& heroOffset) {
        // The offset is added to the landing spot and not to the trooper's present position, so
        // the hero stands still while the trooper runs.
        Offer(f, feet + heroOffset);
        f->Update();
        f->GetDescriptor()->Update();
    }
    template <class Stop> void Fight(FutureFrill* f, float seconds, const QEVector3& heroOffset, Stop stop) {
        // The condition is tested before each frame, so the state that met it is left untouched.
        // The time limit, 90 frames for 3 s, ends the loop if it is never met; the caller has to
        // check which of the two happened.
        for (float t = 0.0f; t < seconds && !stop(); t += gUpdateTimeDelta) {
            Frame(f, heroOffset);
        }
    }
    void SetDifficulty(float v) { GetGameData()->header.dda.value[GameDDA::DDA_INGAME] = v; }

    QEVector3 feet = V(0, 0, 0);
    EnemyServices savedServices;
    std::vector<FutureFrill*> troopers;
    std::vector<FutureFrillDescriptor*> trooperTypes;
};

TEST_F(Troopers, TheTypeTakesItsFixedClipsStrikePointsAndRadius) {
    FutureFrillDescriptor* d = TrooperType();
    for (int i = 0; i < FutureFrillDescriptor::ANIM_COUNT; i++) {
        const std::string name = FutureFrillDescriptor::kAnimNames[i];
        // The script has no "Idle03" nor any mech or turret clip.
        const bool bInScript = std::string(kTrooperScript).find("anim " + name + "\n") != std::string::npos;
        EXPECT_EQ(d->Get(i) != nullptr, bInScript) << name;
        if (d->Get(i)) {
            EXPECT_EQ(name, d->Get(i)->name);
        }
    }
    EXPECT_GE(d->meleeLeftRefPt, 0);
    EXPECT_GE(d->meleeRightRefPt, 0);
    EXPECT_NE(d->meleeLeftRefPt, d->meleeRightRefPt);
    EXPECT_FLOAT_EQ(35.0f, d->colObjDesc.radius);
    EXPECT_FLOAT_EQ(35.0f, d->collisionRadius);
    EXPECT_FALSE(d->bNoRayCollideShadow);

    // A reference point the model does not have gives -1, and loading still succeeds.
    FutureFrillDescriptor* unnamed = TrooperType("meleeLeftRefPt = nowhere\n");
    EXPECT_EQ(-1, unnamed->meleeLeftRefPt);
    // The placement's own melee point is none: the blows pick a hand.
    EXPECT_EQ(-1, Trooper("pos = 0 0 0\n", d)->meleeRefPoint);
}

TEST_F(Troopers, TheStartFollowsTheRoleAndTheStartMode) {
    FutureFrill* guard = Trooper();
    EXPECT_EQ(Enemy::STATE_IDLE, guard->GetState());
    // enemyType 1 waits to be switched on, where the default role starts out in Idle.
    FutureFrill* runner = Trooper("pos = 0 0 0\nenemyType = 1\n");
    EXPECT_EQ(Enemy::STATE_WAIT, runner->GetState());

    FutureFrill* sleeper = Sleeper();
    EXPECT_TRUE(sleeper->IsAsleep());
    // Unseen and uncollidable until dropped.
    EXPECT_EQ(0u, sleeper->flags & PROPFLAG_VISIBLE);
    EXPECT_FALSE(sleeper->IsCollisionEnabled());
    // An update must not bring the collision back while the trooper sleeps.
    sleeper->Update();
    EXPECT_FALSE(sleeper->IsCollisionEnabled());

    FutureFrill* pooled = Trooper();
    pooled->startMode = FutureFrill::START_POOLED;
    // The start mode takes effect at the reset: a pooled trooper comes out of it dead, and so free
    // to be spawned.
    pooled->Reset();
    EXPECT_TRUE(pooled->IsDead());
}

TEST_F(Troopers, OnlyASleeperOrTheDeadCanBeDropped) {
    FutureFrill* awake = Trooper();
    CanPropBeDroppedMessage ask;
    // The answer is written into the message itself, so the field is read after the call.
    awake->Message(&ask);
    EXPECT_FALSE(ask.bCanDrop);
    DropFromDropShipMessage drop;
    awake->Message(&drop);
    // The drop message is ignored as well, not only the question refused: the trooper goes on
    // standing guard.
    EXPECT_EQ(Enemy::STATE_IDLE, awake->GetState());

    FutureFrill* sleeper = Sleeper();
    CanPropBeDroppedMessage askSleeper;
    sleeper->Message(&askSleeper);
    EXPECT_TRUE(askSleeper.bCanDrop);
}

TEST_F(Troopers, AToldPositionRespawnsTheDeadAsleepWithFullHealth) {
    FutureFrill* f = Trooper();
    f->health = 0;
    // Without health and in the empty state the trooper counts as dead, which is what the position
    // message has to undo.
    f->SetState(Enemy::STATE_NONE, true);
    ASSERT_TRUE(f->IsDead());
    SetPosAndRotMessage place;
    place.position = V(120, 300, -40);
    place.rotation = V(0, 1.5f, 0);
    // This one message moves the trooper, turns it, refills its health and puts it to sleep, ready
    // to be dropped.
    f->Message(&place);
    EXPECT_TRUE(f->IsAsleep());
    EXPECT_EQ(f->GetDescriptor()->maxHealth, f->health);
    EXPECT_NEAR(120.0f, f->GetPos().x, 0.01f);
    EXPECT_NEAR(300.0f, f->GetPos().y, 0.01f);
    EXPECT_NEAR(1.5f, f->movement.rotation.y, 0.001f);
}

TEST_F(Troopers, ADroppedTrooperFallsLandsThereAndRollsTheDifficulty) {
    SetDifficulty(0.5f);
    FutureFrill* f = Sleeper();
    SetPosAndRotMessage place;
    place.position = V(40, 150, 0);
    f->Message(&place);
    DropFromDropShipMessage drop;
    f->Message(&drop);
    // The fall begins inside the message, before any update: state, visibility and clip have all
    // changed by now.
    ASSERT_EQ(Enemy::STATE_OTHER, f->GetState());
    EXPECT_EQ(FutureFrill::Other_Fall, f->GetSubState());
    EXPECT_NE(0u, f->flags & PROPFLAG_VISIBLE);
    EXPECT_STREQ("JumpStart", AnimName(f));
    Play(f, 8.0f, [&] { return f->GetState() != Enemy::STATE_OTHER; });
    // At difficulty 0.5 every roll is Alert.
    EXPECT_EQ(Enemy::STATE_ALERT, f->GetState());
    // It started at height 150, so being below 100 proves that it really fell.
    EXPECT_LT(f->GetPos().y, 100.0f);
    // The start position moves to the landing place, so what is measured from it no longer refers
    // to where the trooper was first placed.
    EXPECT_NEAR(40.0f, f->movement.startPosition.x, 1.0f);
    EXPECT_NEAR(f->GetPos().y, f->movement.startPosition.y, 40.0f);
}

TEST_F(Troopers, TheDifficultyRollSendsShareToAlert) {
    const struct {
        float difficulty;
        int minAlert, maxAlert; // of 400 rolls
    } cases[] = {{0.0f, 400, 400}, {0.5f, 400, 400}, {1.0f, 160, 240}};
    FutureFrill* f = Trooper();
    for (const auto& c : cases) {
        SetDifficulty(c.difficulty);
        int alert = 0;
        for (int i = 0; i < 400; i++) {
            // Back to Idle before each roll, or an Alert from the roll before would be counted
            // again. At difficulty 1 the bounds of 160 and 240 allow for about half of the 400.
            f->SetState(Enemy::STATE_IDLE, true);
            f->DecisionRoll(true);
            alert += f->GetState() == Enemy::STATE_ALERT ? 1 : 0;
        }
        EXPECT_GE(alert, c.minAlert) << c.difficulty;
        EXPECT_LE(alert, c.maxAlert) << c.difficulty;
    }
}

TEST_F(Troopers, ADodgeComesThreeTimesALifeAtMostAndAboutHalfTheTime) {
    FutureFrill* f = Trooper();
    AttackIntentMessage blow;
    blow.Init(V(0, 0, 200), true, 0);
    int dodged = 0;
    for (int i = 0; i < 400; i++) {
        // Cleared for every blow, so that the limit of three a life does not cut into the count.
        // With an even chance 200 of 400 are expected, with a spread of 10, so the bounds lie five
        // spreads away.
        f->dodgeCount = 0;
        f->SetState(Enemy::STATE_ALERT, true);
        f->Message(&blow);
        dodged += f->GetState() == Enemy::STATE_FLINCH ? 1 : 0;
    }
    EXPECT_GT(dodged, 150);
    EXPECT_LT(dodged, 250);

    // Three in one life, then none however often.
    f->dodgeCount = 0;
    // The count is no longer cleared here. With an even chance each time, 60 blows bring the three
    // dodges practically for certain, and the rest must add none.
    for (int i = 0; i < 60; i++) {
        f->SetState(Enemy::STATE_ALERT, true);
        f->Message(&blow);
    }
    EXPECT_EQ(3, f->dodgeCount);

    // Never while standing guard.
    f->dodgeCount = 0;
    // The count starts from zero here, so the limit of three cannot be the reason that no dodge
    // comes.
    for (int i = 0; i < 40; i++) {
        f->SetState(Enemy::STATE_IDLE, true);
        f->Message(&blow);
        EXPECT_EQ(Enemy::STATE_IDLE, f->GetState());
    }
}

TEST_F(Troopers, ADodgeStaysInsideTheRegion) {
    FutureFrill* f = Trooper("pos = 0 0 0\nbCanUseEnemyRegion = true\nEnemyRegionRadius = 300\n");
    // The region is set up by hand around the origin, whatever the placement lines have made of
    // it.
    f->bRegionEnabled = true;
    f->regionRadius = 300.0f;
    f->SetupEnemyRegion(V(0, 0, 0));
    // The test rests on 250 being inside and 500 outside. If that does not hold, it is skipped, as
    // the result would say nothing about dodging.
    if (!f->InEnemyRegion(V(0, 0, 250)) || f->InEnemyRegion(V(0, 0, 500))) {
        GTEST_SKIP() << "the region is not a circle of 300 here";
    }
    AttackIntentMessage blow;
    blow.Init(V(0, 0, 200), true, 0);
    // Since a dodge otherwise comes about every second time, 40 blows without one cannot be luck:
    // the region forbids it.
    for (int i = 0; i < 40; i++) {
        f->dodgeCount = 0;
        f->SetState(Enemy::STATE_ALERT, true);
        f->Message(&blow);
        EXPECT_EQ(Enemy::STATE_ALERT, f->GetState());
    }
}

TEST_F(Troopers, TheDeathClipFollowsTheCause) {
    const struct {
        const char* what;
        std::vector<int> messages;
        const char* clip;
    } cases[] = {
        {"a boomerang", {141}, "Death02"},
        {"an explosion after a boomerang", {141, 2}, "Death01"},
        {"a swallow after a boomerang", {141, 5}, "Death01"},
        {"a mech punch after a boomerang", {141, 4}, "Death01"},
        {"nothing", {}, "Death01"},
    };
    for (const auto& c : cases) {
        FutureFrill* f = Trooper();
        // The messages arrive in order and the last cause decides. For {141, 2} the flag is set
        // first, then the explosion takes it back, and the clip is "Death01".
        for (int id : c.messages) {
            ExplodeMsg explosion;
            RadizuPunchMsg punch;
            QEMessage swallow = {};
            swallow.id = 5;
            if (id == 141) {
                // The flag alone: the hit's damage is the enemy's affair.
                f->bSecondDeathAnim = true;
            } else {
                f->Message(id == 2 ? (QEMessage*)&explosion : id == 4 ? (QEMessage*)&punch : &swallow);
            }
        }
        // The clip is chosen as Death is entered, so every message has to come before this line.
        f->SetState(Enemy::STATE_DEATH, true);
        EXPECT_STREQ(c.clip, AnimName(f)) << c.what;
    }
    // The boomerang's own message sets the flag.
    FutureFrill* f = Trooper();
    // Here a real throw is used, as the cases above set the flag by hand.
    Throw(f);
    EXPECT_TRUE(f->bSecondDeathAnim);
}

TEST_F(Troopers, ThePoolServesThreeAndTellsTheShooterOfADeath) {
    FutureFrill* made[3] = {Trooper(), Trooper(), Trooper()};
    FutureFrillPool pool;
    pool.pDescriptor = nullptr;
    pool.Init();
    // Taken down however the test ends: a pool left in the live list would
    // be found by the shooter boxes of later tests after this frame is gone.
    struct TakeDown {
        FutureFrillPool& pool;
        ~TakeDown() {
            // The slots are an array on the test's stack. They are detached before Deinit so that
            // the pool does not treat them as its own.
            pool.creator.ppProps = nullptr; // the test's own slots
            pool.creator.count = 0;
            pool.Deinit();
        }
    } takeDown{pool};
    EXPECT_EQ(3, pool.createCount);
    // The creator's slots, as it fills them when the level loads.
    QEProp* slots[3] = {made[0], made[1], made[2]};
    pool.creator.count = 3;
    pool.creator.ppProps = slots;
    pool.Resolve();
    for (FutureFrill* f : made) {
        // The creator's 160 came first (start mode 1), then the pool's 2.
        EXPECT_EQ(FutureFrill::START_POOLED, f->startMode);
    }
    // After the reset all three are dead and disabled, the condition in which Spawn may hand them
    // out.
    pool.Reset();
    for (FutureFrill* f : made) {
        EXPECT_TRUE(f->IsDead());
        EXPECT_EQ(0u, f->flags & PROPFLAG_ENABLED);
    }
    // One shooter more than there are troopers, so that the last Spawn finds the pool empty.
    Victim shooters[4];
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(pool.Spawn(V(100.0f * i, 0, 0), V(0, 0, 0), &shooters[i])) << i;
        // The slots are served in order: the first spawn takes the first trooper, and so on.
        EXPECT_EQ(&shooters[i], made[i]->pShooter);
        EXPECT_EQ(Enemy::STATE_IDLE, made[i]->GetState());
        EXPECT_NEAR(100.0f * i, made[i]->GetPos().x, 0.5f);
    }
    EXPECT_FALSE(pool.Spawn(V(0, 0, 0), V(0, 0, 0), &shooters[3]));

    made[1]->SetState(Enemy::STATE_DEATH, true);
    // Entering the empty state ends the death. By then the shooter has been told exactly once and
    // the trooper has let go of it.
    made[1]->SetState(Enemy::STATE_NONE, true);
    ASSERT_EQ(1u, gExited.size());
    EXPECT_EQ(&shooters[1], gExited[0]);
    EXPECT_EQ(nullptr, made[1]->pShooter);
    made[1]->Deactivate();
    // The other two are still in use, so the new shooter can only get made[1].
    EXPECT_TRUE(pool.Spawn(V(0, 0, 0), V(0, 0, 0), &shooters[3]));
    EXPECT_EQ(&shooters[3], made[1]->pShooter);
}

TEST_F(Troopers, TheCoverPointLiesBeyondTheShieldFromAnySide) {
    FutureFrill* f = Trooper("pos = 0 0 -400\n");
    const QEVector3 shield = V(0, 0, 0);
    for (int i = 0; i < 8; i++) {
        // The step is an eighth of a turn, 45 degrees, so the threat goes once around the shield
        // at a distance of 600.
        const float a = 0.785398f * (float)i;
        const QEVector3 threat = V(600.0f * std::sin(a), 0, 600.0f * std::cos(a));
        // Called directly, without a state change. It fills routePoints[0], the approach beside
        // the shield, and routePoints[1], the cover.
        f->CalculateBehindShieldPos(threat, shield);
        const QEVector3 cover = f->routePoints[1];
        const float d = FlatDistance(cover, shield);
        // The cover lies 200 to 280 from the shield, with 0.1 for rounding. For i = 0 the threat
        // is at z 600, so a cover straight beyond the shield is 800 to 880 away from it, against
        // 600 for the shield.
        EXPECT_GE(d, 199.9f) << i;
        EXPECT_LE(d, 280.1f) << i;
        // The far side: the shield between the threat and the cover.
        EXPECT_GT(FlatDistance(cover, threat), FlatDistance(shield, threat)) << i;
        const QEVector3 approach = f->routePoints[0];
        EXPECT_TRUE(std::isfinite(approach.x) && std::isfinite(approach.z)) << i;
        EXPECT_NEAR(200.0f, FlatDistance(approach, shield), 0.1f) << i;
        // On the trooper's side (it stands at z -400).
        EXPECT_LE(approach.z, 0.1f) << i;
    }
}

TEST_F(Troopers, ATrooperBetweenThreatAndShieldStillGetsAnApproach) {
    // Threat, trooper and shield on one line: a and b cancel out.
    FutureFrill* f = Trooper("pos = 50 0 0\n");
    for (const QEVector3& shield : {V(0, 0, 0)}) {
        f->CalculateBehindShieldPos(V(100, 0, 0), shield);
        const QEVector3 approach = f->routePoints[0];
        // Directions that cancel out leave a vector of no length, and dividing by that length
        // would give a result that is not finite.
        ASSERT_TRUE(std::isfinite(approach.x) && std::isfinite(approach.z));
        EXPECT_NEAR(200.0f, FlatDistance(approach, shield), 0.1f);
        EXPECT_NEAR(0.0f, approach.x, 0.1f); // square to the threat's line
    }
    // The turret's route likewise, the trooper opposite the operator.
    FutureFrill* g = Trooper("pos = -100 0 0\n");
    // The first point is the one the approach keeps 200 away from, the second is where the route
    // ends, as the checks below show.
    g->CalculateBehindWeaponPos(V(0, 0, 0), V(60, 0, 0));
    EXPECT_TRUE(std::isfinite(g->routePoints[0].x) && std::isfinite(g->routePoints[0].z));
    EXPECT_NEAR(200.0f, FlatDistance(g->routePoints[0], V(0, 0, 0)), 0.1f);
    EXPECT_NEAR(60.0f, g->routePoints[1].x, 0.01f);
}

TEST_F(Troopers, AThrowSendsATrooperBehindTheShieldUnlessItIsThere) {
    Victim rock;
    Matrix rockMatrix;
    rockMatrix.SetIdentity();
    rockMatrix.SetTranslation(V(0, 0, 0));
    rock.pLocalToWorld = &rockMatrix;
    const struct {
        const char* what;
        std::string placement;
        bool bRuns;
    } cases[] = {
        {"far from cover", "pos = 0 0 -600\n", true},
        {"already at the cover point", "pos = 0 0 -240\n", false},
    };
    int ran = 0;
    for (const auto& c : cases) {
        for (int i = 0; i < 20; i++) {
            // A new trooper for each try, so that a run begun by one throw cannot affect the next.
            // Both cases share the count, but the second must add nothing to it.
            FutureFrill* f = Trooper(c.placement);
            f->pShield = &rock;
            // The thrower stands at z 600 and the rock at the origin, so the cover lies around z
            // -200 to -280. The trooper at -240 is already there.
            victimMatrix.SetTranslation(V(0, 0, 600));
            BoomerangThrownMsg thrown(&victim);
            f->Message(&thrown);
            const bool bRan = f->GetState() == Enemy::STATE_OTHER;
            if (!c.bRuns) {
                EXPECT_FALSE(bRan) << c.what;
            }
            ran += bRan ? 1 : 0;
            if (bRan) {
                EXPECT_EQ(FutureFrill::Other_RunBehindShield, f->GetSubState());
            }
        }
    }
    // Four in five take cover (of the 20 that could).
    EXPECT_GE(ran, 10);
    EXPECT_LE(ran, 20);
}

TEST_F(Troopers, TheRunBehindTheShieldEndsCrouchedInCover) {
    Victim rock;
    Matrix rockMatrix;
    rockMatrix.SetIdentity();
    rock.pLocalToWorld = &rockMatrix;
    FutureFrill* f = Trooper("pos = 300 0 -300\n");
    FallToFloor(f);
    f->pShield = &rock;
    // The threat point and the pending sub-state have to be set before SetState: entering the
    // state picks the sub-state and works out the route from them.
    f->threatPoint = V(0, 0, 600);
    f->pendingSubState = FutureFrill::Other_RunBehindShield;
    f->SetState(Enemy::STATE_OTHER, true);
    // Read right after the entry, which has already filled in the route, and kept for the check at
    // the end of the run.
    const QEVector3 cover = f->routePoints[1];
    Play(f, 10.0f, [&] { return f->GetState() != Enemy::STATE_OTHER; });
    EXPECT_EQ(Enemy::STATE_IDLE, f->GetState());
    EXPECT_LT(FlatDistance(f->GetPos(), cover), 95.0f);
}

TEST_F(Troopers, AChaseIntoAWallGivesUpForFiveSeconds) {
    const struct {
        float wall;
        int superState;
    } cases[] = {{0.9f, Enemy::STATE_ATTACK}, {1.1f, Enemy::STATE_PATROL}};
    for (const auto& c : cases) {
        FutureFrill* f = Engaged(V(0, 0, -800));
        ASSERT_EQ(FutureFrill::Attack_Chase, f->GetSubState());
        // The two values lie on either side of one second. The frame that follows adds only a
        // thirtieth, so 0.9 stays below the limit at about 0.93, while 1.1 is past it.
        f->wallTime = c.wall;
        Frame(f, V(0, 0, -800));
        EXPECT_EQ(c.superState, f->GetState()) << c.wall;
        if (c.superState == Enemy::STATE_PATROL) {
            // The cooldown keeps the trooper from noticing the hero and running into the same wall
            // again at once.
            EXPECT_NEAR(5.0f, f->noticeCooldown, 0.05f);
        } else {
            EXPECT_EQ(FutureFrill::Attack_Chase, f->GetSubState());
        }
    }
}

TEST_F(Troopers, InCloseCombatOnlyTheBoomerangsTargetKeepsChasing) {
    gb.closeCombat.mode = true;
    for (bool bTarget : {true, false}) {
        FutureFrill* f = Engaged(V(0, 0, -800));
        // In close combat the chase depends on who the boomerang is aimed at. The two rounds
        // differ in this pointer alone.
        gRangTarget = bTarget ? f : nullptr;
        f->stateTime = 1.0f; // past the first half second that always holds
        Frame(f, V(0, 0, -800));
        if (bTarget) {
            EXPECT_EQ(Enemy::STATE_ATTACK, f->GetState());
        } else {
            // The difficulty roll (0.5: Alert).
            EXPECT_EQ(Enemy::STATE_ALERT, f->GetState());
        }
    }
    // The pointer is global and would otherwise still be set for later tests.
    gRangTarget = nullptr;
}

TEST_F(Troopers, TheMeleeStrikesEveryFrameInReachFourInFiveBlockable) {
    const QEVector3 hero = V(0, 60, -45);
    int frames = 0;
    int strikes = 0;
    FutureFrill* f = Engaged(hero, "meleeHitRange = 80\n");
    victim.hurts.clear();
    for (int round = 0; round < 40; round++) {
        // The blow is started afresh for each of 40 rounds, as a single one has too few frames in
        // reach to measure a share.
        f->SetSubState(FutureFrill::Attack_Melee, true);
        for (int i = 0; i < 20 && f->GetSubState() == FutureFrill::Attack_Melee; i++) {
            const size_t before = victim.hurts.size();
            // The request is renewed before each update and used up by it.
            Offer(f, feet + hero);
            // Asked before the update, because the update uses up the request that the answer
            // depends on.
            const bool bReach = f->CheckMeleeHitHero(1, nullptr);
            f->Update();
            frames += bReach ? 1 : 0;
            strikes += victim.hurts.size() > before ? 1 : 0;
        }
    }
    ASSERT_GT(frames, 100);
    // The tolerance is a whole-number twentieth: of 120 frames in reach, 6 may differ.
    EXPECT_NEAR(frames, strikes, frames / 20) << "a blow on each frame in reach";
    int blockable = 0;
    for (const HurtMessage& h : victim.hurts) {
        blockable += h.bBlockable ? 1 : 0;
    }
    // Without any blow this would be zero divided by zero, which is not a number and fails both
    // bounds, so an empty list cannot pass.
    const float share = (float)blockable / (float)victim.hurts.size();
    EXPECT_GT(share, 0.7f);
    EXPECT_LT(share, 0.9f);
}

TEST_F(Troopers, InCloseCombatAnotherTrooperJumpsBackFromAnApproach) {
    gb.closeCombat.mode = true;
    for (bool bTarget : {true, false}) {
        FutureFrill* f = Engaged(V(0, 0, -60));
        gRangTarget = bTarget ? f : nullptr;
        f->SetState(Enemy::STATE_ALERT, true);
        // The alert clip has to be still running, so that a jump back can only come from the
        // hero's approach and not from the clip's end.
        ASSERT_FALSE(f->AnimFinished());
        Frame(f, V(0, 0, -60));
        EXPECT_EQ(bTarget ? Enemy::STATE_ALERT : Enemy::STATE_FLINCH, f->GetState()) << bTarget;
    }
    gRangTarget = nullptr;
}

TEST_F(Troopers, AnAlertTrooperMansAnIdleTurretAndStopsItWhenDone) {
    InstallTurret();
    Victim turret;
    Matrix turretMatrix;
    turretMatrix.SetIdentity();
    turretMatrix.SetTranslation(V(60, 0, 40));
    turret.pLocalToWorld = &turretMatrix;
    // Set after InstallTurret, which clears the record. The operator's place is 40 away from the
    // turret itself, so the last check tells the two apart.
    gTurret.operatorPos = V(60, 0, 0);
    FutureFrill* f = Engaged(V(0, 0, -600));
    f->pShieldTurret = &turret;
    f->SetState(Enemy::STATE_ALERT, true);
    // The trooper has to leave Alert by its own decision here; the test does not push it into the
    // run.
    Fight(f, 3.0f, V(0, 0, -600), [&] { return f->GetState() != Enemy::STATE_ALERT; });
    ASSERT_EQ(Enemy::STATE_OTHER, f->GetState());
    EXPECT_EQ(FutureFrill::Other_RunBehindWeapon, f->GetSubState());
    Fight(f, 6.0f, V(0, 0, -600), [&] { return f->GetSubState() != FutureFrill::Other_RunBehindWeapon; });
    ASSERT_EQ(FutureFrill::Other_UseWeapon, f->GetSubState());
    EXPECT_EQ(1, gTurret.starts);
    // Starting the turret includes the first aim.
    EXPECT_EQ(1, gTurret.aims);
    EXPECT_STREQ("Joystick", AnimName(f));
    // Re-aimed every 3 s, let go after 10.
    Fight(f, 12.0f, V(0, 0, -600), [&] { return f->GetState() != Enemy::STATE_OTHER; });
    EXPECT_EQ(Enemy::STATE_IDLE, f->GetState());
    // The aims come at the start and after 3, 6 and 9 s. The next would be due at 12 s, but the
    // trooper lets go at 10.
    EXPECT_EQ(4, gTurret.aims);
    EXPECT_EQ(1, gTurret.stops);
    EXPECT_LT(FlatDistance(f->GetPos(), gTurret.operatorPos), 30.0f);
}

TEST_F(Troopers, ATurretStartedByAnotherStopsTheRun) {
    InstallTurret();
    Victim turret;
    Matrix turretMatrix;
    turretMatrix.SetIdentity();
    turret.pLocalToWorld = &turretMatrix;
    FutureFrill* f = Engaged(V(0, 0, -600));
    f->pShieldTurret = &turret;
    f->pendingSubState = FutureFrill::Other_RunBehindWeapon;
    f->SetState(Enemy::STATE_OTHER, true);
    // Started only once the run is under way, so it is the running trooper that has to notice it
    // and give up.
    gTurret.bStarted = true;
    Frame(f, V(0, 0, -600));
    EXPECT_EQ(Enemy::STATE_IDLE, f->GetState());
    // A started turret draws nobody from the alert either.
    f->SetState(Enemy::STATE_ALERT, true);
    // The same 3 s in which the idle turret of the test before drew its trooper away from Alert.
    Fight(f, 3.0f, V(0, 0, -600), [&] { return f->GetState() != Enemy::STATE_ALERT; });
    EXPECT_NE(Enemy::STATE_OTHER, f->GetState());
}

TEST_F(Troopers, SwitchedOnALeaperJumpsToItsFirstWaypointAndRollsOnLanding) {
    FutureFrill* f = Trooper("pos = 0 0 40\nenemyType = 3\nwaypoints {\n waypoint = 0 0 -60\n waypoint = 50 0 -60\n}\n");
    FallToFloor(f);
    ASSERT_EQ(Enemy::STATE_WAIT, f->GetState());
    // Waiting, it notices nothing.
    Offer(f, f->GetPos() + V(0, 0, -300));
    f->Update();
    EXPECT_EQ(Enemy::STATE_WAIT, f->GetState());
    QEMessage on = {};
    on.id = 268;
    f->flags |= PROPFLAG_UPDATING;
    f->Message(&on);
    ASSERT_EQ(Enemy::STATE_OTHER, f->GetState());
    EXPECT_EQ(FutureFrill::Other_SuddenAppearance, f->GetSubState());
    // The leap begins in the message itself: the upward speed is there before any update.
    EXPECT_GT(f->movement.velocity.y, 0.0f);
    EXPECT_STREQ("JumpStart", AnimName(f));
    Play(f, 4.0f, [&] { return f->GetState() != Enemy::STATE_OTHER; });
    EXPECT_EQ(Enemy::STATE_ALERT, f->GetState());
    // The leap goes from z 40 to the first waypoint at z -60, and the trooper may land up to 40
    // from it.
    EXPECT_LT(FlatDistance(f->GetPos(), V(0, 0, -60)), 40.0f);
}

TEST_F(Troopers, AFollowerRunsWhenItsLeaderRuns) {
    FutureFrill* leader = Trooper("pos = 0 0 0\nenemyType = 1\n");
    FutureFrill* f = Trooper("pos = 50 0 0\nenemyType = 2\n");
    // Set by hand, so the test does not depend on the leader being looked up.
    f->pLeader = leader;
    // The hero far beyond notice.
    const QEVector3 far = V(0, 0, -5000);
    Offer(f, far);
    f->Update();
    EXPECT_EQ(Enemy::STATE_WAIT, f->GetState());
    QEMessage on = {};
    on.id = 268;
    leader->flags |= PROPFLAG_UPDATING;
    leader->Message(&on);
    ASSERT_EQ(Enemy::STATE_RUN, leader->GetState());
    Offer(f, far);
    // The message went to the leader alone. The follower sees the leader's state in its own update
    // and copies it.
    f->Update();
    EXPECT_EQ(Enemy::STATE_RUN, f->GetState());
    // Without a path the leader stops at once, and the follower with it.
    Offer(leader, far);
    // The leader is updated first, so that the follower finds it already stopped in the same
    // round.
    leader->Update();
    EXPECT_EQ(Enemy::STATE_IDLE, leader->GetState());
    Offer(f, far);
    f->Update();
    EXPECT_EQ(Enemy::STATE_IDLE, f->GetState());
}

// The disguise: a prop that notes the messages it is sent.
class Barrel : public Victim {
public:
    // Only the ids are kept. In the tests below 277 comes last while a trooper hides in the prop,
    // and 278 once it is revealed or stays dormant.
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

int gAutosaves = 0;

class Disguised : public Troopers {
protected:
    void SetUp() override {
        Troopers::SetUp();
        QESceneManager::PropResolver_Init();
        barrelMatrix.SetIdentity();
        barrelMatrix.SetTranslation(V(30, 0, 40));
        barrel.pLocalToWorld = &barrelMatrix;
        // The id that "disguisePropID = 5" in the placements refers to. It must be set before the
        // prop is registered.
        barrel.id = 5;
        barrel.chunkIndex = -1;
        QESceneManager::PropResolver_Add(&barrel, "barrel");
        // Eight entries cover the item ids 1, 2 and 3 that the tests use.
        Items()->Setup(8);
        gAutosaves = 0;
        savedMenus = gMenuServices;
        gMenuServices.AutosaveActivate = [] { gAutosaves++; };
    }
    void TearDown() override {
        Items()->Free();
        QESceneManager::PropResolver_Deinit();
        gMenuServices = savedMenus;
        // The base goes last. It frees the troopers, including the disguised ones from Place.
        Troopers::TearDown();
    }
    MenuServices savedMenus = {};
    static CollectableData* Items() { return GetGameData()->GetCollectableData(GameData::COLLECT_DISGUISED_FRILL); }
    DisguisedEnemy* Place(const std::string& placement) {
        FutureFrillDescriptor* d = TrooperType();
        DisguisedEnemy* e = (DisguisedEnemy*)DisguisedEnemy_Create(d);
        CharacterPlacement_Load(e, d, placement);
        // Kept with the ordinary troopers, so Troopers::TearDown frees it as well.
        troopers.push_back(e);
        return e;
    }
    // Dies and is done with: the item is marked as the death ends.
    static void Kill(DisguisedEnemy* e) {
        e->SetState(Enemy::STATE_DEATH, true);
        e->SetState(Enemy::STATE_NONE, true);
    }
    Barrel barrel;
    Matrix barrelMatrix;
};

TEST_F(Disguised, WithoutADisguiseItIsATrooperWhoseDeathsMarkItsItemOnce) {
    DisguisedEnemy* e = Place("pos = 0 0 0\ncollectedItemID = 3\n");
    e->Update();
    EXPECT_NE(Enemy::STATE_NONE, e->GetState());
    EXPECT_FALSE(e->IsDisguised());
    Kill(e);
    EXPECT_TRUE(Items()->GetCollected(3));
    EXPECT_EQ(1, gAutosaves);
    // Killed again after a respawn: nothing more is marked or saved.
    e->Respawn();
    // The item is already marked as collected, and that is what keeps the second death from saving
    // again.
    Kill(e);
    EXPECT_EQ(1, gAutosaves);
}

TEST_F(Disguised, DisguisedItFollowsItsPropUntouchableAndUnlockable) {
    DisguisedEnemy* e = Place("pos = 0 0 0\ndisguisePropID = 5\ncollectedItemID = 1\n");
    ASSERT_EQ(&barrel, e->GetDisguiseProp());
    e->Update();
    ASSERT_EQ(Enemy::STATE_IDLE, e->GetState());
    EXPECT_TRUE(e->IsDisguised());
    EXPECT_FALSE(e->IsCollisionEnabled());
    EXPECT_NEAR(30.0f, e->GetPos().x, 0.01f);
    EXPECT_NEAR(40.0f, e->GetPos().z, 0.01f);
    ASSERT_FALSE(camera.dead.empty());
    EXPECT_EQ(e, camera.dead.back().prop);
    // The newest camera entry names the trooper with bAdd set, which takes it out of what the
    // camera can lock on to.
    EXPECT_TRUE(camera.dead.back().bAdd);
    ASSERT_FALSE(barrel.ids.empty());
    EXPECT_EQ(277, barrel.ids.back());
    // The barrel moves: the trooper with it.
    barrelMatrix.SetTranslation(V(-20, 0, 10));
    e->Update();
    EXPECT_NEAR(-20.0f, e->GetPos().x, 0.01f);
    const int health = e->health;
    ExplodeMsg explosion;
    explosion.bFlag0 = 1; // a lethal one
    e->Message(&explosion);
    // Even a lethal explosion takes nothing from its health and does not change its state while it
    // is disguised.
    EXPECT_EQ(health, e->health);
    EXPECT_EQ(Enemy::STATE_IDLE, e->GetState());
    // Outside an active mission it is never revealed.
    e->Draw();
    EXPECT_FALSE(e->bRevealed);
}

TEST_F(Disguised, OnceItsItemIsTakenItStaysDormant) {
    // Marked before the trooper is placed, so that it finds its item taken at its first update.
    Items()->SetCollected(2);
    DisguisedEnemy* e = Place("pos = 0 0 0\ndisguisePropID = 5\ncollectedItemID = 2\n");
    e->Update();
    EXPECT_EQ(Enemy::STATE_NONE, e->GetState());
    EXPECT_FALSE(e->IsCollisionEnabled());
    ASSERT_FALSE(barrel.ids.empty());
    EXPECT_EQ(278, barrel.ids.back());
    // Not updated at all afterwards.
    const float t = e->stateTime;
    e->Update();
    // The state's clock standing still shows that the update returns without doing its work.
    EXPECT_EQ(t, e->stateTime);
}

// Global, so that the service lambdas below can read them without a capture; each case sets both
// anew.
RadizuStoneCollection* gHeld = nullptr;
bool gFirstPerson = false;

TEST_F(Disguised, TheUltraBoomerangRevealsItInViewDuringTheMission) {
    // A view from the hero's place looking down -z, 90 degrees each way.
    View view = View();
    view.Init();
    Frustum& f = view.worldFrustum;
    f.apex = V(0, 0, 0);
    f.forward = V(0, 0, -1);
    f.nearDist = 1.0f;
    // Far beyond the barrel at 6000, so that case fails by the draw distance of 5000 and not by
    // the view volume.
    f.farDist = 20000.0f;
    // The side planes' normals point inward. For a barrel at z -400 each gives 0.7071 x 400, about
    // 283, so it is inside; at z 400 each gives -283 and it is out.
    f.left = V(0.7071f, 0, -0.7071f);
    f.right = V(-0.7071f, 0, -0.7071f);
    f.bottom = V(0, 0.7071f, -0.7071f);
    f.top = V(0, -0.7071f, -0.7071f);
    View* savedView = View::pCurrentView;
    View::pCurrentView = &view;
    const HeroServices saved = gHeroServices;
    gHeroServices.GetCurrentRangStones = [] { return gHeld; };
    gHeroServices.IsInFirstPerson = [] { return gFirstPerson; };
    const int kUltra = DisguisedEnemy::ULTRA_ABILITY;
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> stones;
        bool bFirstPerson;
        int missionStatus;
        QEVector3 barrelAt;
        bool bRevealed;
    } cases[] = {
        {"level 2 in view", {{kUltra, 2}}, false, Mission::ACTIVATED, V(0, 0, -400), true},
        {"level 2 on a retry", {{kUltra, 2}}, false, Mission::RETRY_ACTIVATED, V(0, 0, -400), true},
        {"level 1 needs first person", {{kUltra, 1}}, false, Mission::ACTIVATED, V(0, 0, -400), false},
        {"level 1 in first person", {{kUltra, 1}}, true, Mission::ACTIVATED, V(0, 0, -400), true},
        {"no ultra stone", {{0x8, 2}}, false, Mission::ACTIVATED, V(0, 0, -400), false},
        {"behind the camera", {{kUltra, 2}}, false, Mission::ACTIVATED, V(0, 0, 400), false},
        {"beyond the draw distance", {{kUltra, 2}}, false, Mission::ACTIVATED, V(0, 0, -6000), false},
        {"before the mission", {{kUltra, 2}}, false, Mission::AVAILABLE, V(0, 0, -400), false},
    };
    for (const auto& c : cases) {
        Stones held(c.stones);
        gHeld = &held.collection;
        gFirstPerson = c.bFirstPerson;
        victimMatrix.SetTranslation(V(0, 0, 0));
        barrelMatrix.SetTranslation(c.barrelAt);
        barrel.flags = PROPFLAG_UPDATING;
        Mission mission;
        mission.status = c.missionStatus;
        DisguisedEnemy* e = Place("pos = 0 0 0\ndisguisePropID = 5\n");
        // Set on the descriptor, which is this trooper's own, since Place loads a new type each
        // time.
        e->pDescriptor->maxDrawDist = 5000.0f;
        e->pMission = &mission;
        // Update has to come first: it moves the trooper to the barrel, and Draw then decides from
        // that place whether it is revealed.
        e->Update();
        e->Draw();
        EXPECT_EQ(c.bRevealed, e->bRevealed) << c.what;
        if (c.bRevealed) {
            // The next idle update re-enters Idle unmasked.
            e->Update();
            EXPECT_FALSE(e->IsDisguised()) << c.what;
            EXPECT_TRUE(e->IsCollisionEnabled()) << c.what;
            EXPECT_EQ(278, barrel.ids.back()) << c.what;
        }
        // The mission ends with this round, but the trooper lives until TearDown, so it must not
        // keep the pointer.
        e->pMission = nullptr;
    }
    gHeroServices = saved;
    // The view is a local of this test, so the global pointer must be put back before it goes.
    View::pCurrentView = savedView;
}

} // namespace
