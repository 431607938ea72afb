// The close-combat state on a hero holding a boomerang, next to a target
// that records what it is sent: entering, the calm moves, the evade flip,
// blocking, the combo graph and its strikes, the step, the air moves, the
// latch and leaving. The moves run one Update at a time; a test finishes a
// clip or fires its "Slash" event by hand. The hero's other states only
// record how they were entered.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/hero/boomerang/BoomerangRig.h"
#include "engine/core/math/QERand.h"
#include "framework/sound/SoundLayerFixture.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/AutoTarget.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hero/ZuBodyRig.h"
#include "game/hero/states/ZuCloseCombatState.h"

namespace {

typedef ZuCloseCombatState CC;

// The clips the moves play, a second long (the block-in loops, as a block
// that holds would); "CombatAirBigHit" is left out: a missing clip.
const char* kScript =
    "mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\nanim CombatIdle\n0-30\nanim CombatLeft\n0-30\n"
    "anim CombatRight\n0-30\nanim CombatForward\n0-30\nanim CombatBack\n0-30\nanim run00\n0-30\n"
    "anim CombatBlockInto\n0-30\ncycle loop\nanim CombatBlockOut\n0-30\nanim CombatSlash01\n0-30\n"
    "anim CombatSlash01Return\n0-30\nanim CombatSlash02\n0-30\nanim CombatSlash03\n0-30\nanim CombatSlash04\n0-30\n"
    "anim CombatSlash05\n0-30\nanim bite1\n0-30\nanim bite1a\n0-30\nanim bite2\n0-30\nanim biteGrowl1\n0-30\n"
    "anim biteGrowl2\n0-30\nanim Jump\n0-30\nanim Fall\n0-30\nanim CombatAirSlash01\n0-30\n"
    "anim CombatEvadeLeft\n0-30\nanim CombatEvadeBack\n0-30\nanim CombatBlocked01\n0-30\n"
    "anim CombatBlocked02\n0-30\nanim CombatBlocked03\n0-30\n";

// A prop with a dynamic collision sphere that records its messages'
// ids, answers the radius and aim questions, and deflects melee strikes
// when told to.
class Victim : public QEProp {
public:
    // The collision manager is handed pointers to the sphere and the info, so a victim must keep
    // its address for as long as the manager has the item. With radius 0 no item is made: such a
    // victim can be aimed at and sent messages, but no strike finds it by collision.
    Victim(u32 mask, const QEVector3& at, float radius) : sphere(at) {
        desc.Init();
        desc.searchMask = mask;
        pDescriptor = &desc;
        QEProp::Init();
        groupMask = 1;
        flags = 0;
        matrix.SetIdentity();
        matrix.SetTranslation(at);
        pLocalToWorld = &matrix;
        info.prop = this;
        if (radius > 0.0f) {
            item = QECollision_GetManager(0)->AddSphere(&sphere, radius, 0.0f, QEVector(1, 1, 1, 1),
                                                       QECOLLISION_MODE_DYNAMIC, &info, 0);
            EXPECT_NE(item, nullptr);
        }
    }
    // The manager keeps the item until it goes: a victim is done with by
    // taking its sphere out of the queries.
    void Retire() { info.enabled = 0; }
    // The id is recorded before the kind is looked at, so ids holds every message in order. Some
    // answers go back through the message itself: bDeflect is written on each strike, also to 0,
    // and the radius is 40 whatever the size of the sphere.
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        if (m->id == MSG_BOOMERANG) {
            BoomerangMessage* hit = static_cast<BoomerangMessage*>(m);
            melee += hit->bMelee;
            hit->bDeflect = bDeflects;
        } else if (IveBittenYouMsg* b = msg_cast<IveBittenYouMsg>(m)) {
            biteKinds.push_back(b->kind);
            biteSerials.push_back(b->serial);
        } else if (CollideRadiusMsg* r = msg_cast<CollideRadiusMsg>(m)) {
            r->radius = 40.0f;
        } else if (AttackIntentMessage* a = msg_cast<AttackIntentMessage>(m)) {
            // Copied whole, so a test can still read it after the sender's message is gone.
            intents.push_back(*a);
        }
    }
    int Count(int id) const { return (int)std::count(ids.begin(), ids.end(), id); }

    QEPropDescriptor desc;
    Matrix matrix;
    QEVector3 sphere;
    QECollisionInfo info;
    QECollisionItem* item = nullptr;
    u8 bDeflects = 0;
    int melee = 0;
    std::vector<int> ids;
    std::vector<int> biteKinds;
    std::vector<int> biteSerials;
    std::vector<AttackIntentMessage> intents;
};

int gFlashes = 0;
int gMultiplier = 0;
void CountFlash(QEProp*, const QEVector3&, float, int) { gFlashes++; }
void CountMultiplier() { gMultiplier++; }

const u32 kCloseCombatTarget = PROP_Enemy | 0x800000;

class ZuCloseCombatTest : public BoomerangWorld {
protected:
    // The neighbours' tables are saved before the counting functions go in, and TearDown puts them
    // back. There are two scripts: zucc with the combat clips and zunone with relaxIdle alone, for
    // the moves whose clips have no length.
    void SetUp() override {
        AddFile("zucc.bad.bni", CompileIniText(kScript));
        AddFile("zunone.bad.bni", CompileIniText("mesh hero\nskeleton hero\nanim relaxIdle\n0-1\ncycle loop\n"));
        BoomerangWorld::SetUp();
        // Two boomerang kinds are set up so that a test can switch currentType between 0 and 1.
        Stones({{"RANG_SHADOW", RANG_SHADOW | 1}});
        Kinds({{"Rang_Basic", "Model = rang\n"}, {"Rang_Shadow", "Model = rang\n"}});
        savedEffects = gHeroEffects;
        savedHud = gHudServices;
        savedDelta = gUpdateTimeDelta;
        // A fixed frame of 1/60 s lets tests count time in updates, 18 of them being 0.3 s.
        gUpdateTimeDelta = 1.0f / 60.0f;
        gb.gameTime = 10.0f;
        gb.closeCombat.mode = false;
        gFlashes = gMultiplier = 0;
        gHeroEffects.SpawnHitEffect = CountFlash;
        gHudServices.OpalHudIncreaseMultiplier = CountMultiplier;
        // Looking north from the south: stick up pushes north (-Z).
        camera.Look(V(0, 100, 300), V(0, 0, 0));
        camera.pHeroMoveYaw = &moveYaw;
        moveYaw.yaw = camera.GetYaw();
    }
    // The order matters. The running move is ended first, while its hero and victims still exist;
    // then the heroes drop their pointers to the fixture's camera and pad before the base world
    // goes. cc is null when a test never called Hero().
    void TearDown() override {
        if (cc) {
            cc->subStates.Deinit(cc.get());
            cc->Deinit();
        }
        for (auto& z : zus) {
            z->pCamera = nullptr;
            z->pInput = nullptr;
        }
        camera.pHeroMoveYaw = nullptr;
        gb.closeCombat.mode = false;
        gHeroEffects = savedEffects;
        gHudServices = savedHud;
        gUpdateTimeDelta = savedDelta;
        BoomerangWorld::TearDown();
        victims.clear(); // after the collision manager that points at them
    }
    // A hero holding the basic kind at the origin facing -Z, on the
    // ground, in a recording state, with the close-combat state beside it.
    Zu* Hero() {
        // The close-combat state is not put into the hero's machine: tests drive it by hand, and
        // the machine shows only where it wanted to go. A second call replaces cc, so a test that
        // makes two heroes must end the running move first.
        Zu* z = PlaceZu(ZuType("BadFile = zucc\nrangNames = Rang_Basic Rang_Shadow\n"));
        z->pInput = &pad;
        z->pCamera = &camera;
        // Takes the hero's own body out of the collision queries, so that its strikes meet only
        // victims.
        z->collisionInfo.enabled = 0;
        z->GetAutoTarget()->Reset(false);
        if (!z->bodyRotation.pModel) {
            z->bodyRotation.Init(z->pModel, -1);
        }
        // Each row keeps its other fields and swaps only Create, so every state the hero can enter
        // is a recording one. The rows are a fixture member and so outlive this call.
        for (int i = 0; i < Zu::NUM_STATES; i++) {
            rows[i] = Zu::stateCreators[i];
            rows[i].Create = &ZuStateCreator<TellingState>::Create;
        }
        z->stateMachine.Deinit();
        z->stateMachine.Init(z, rows, Zu::NUM_STATES);
        // STATE_HURT is the resting place: as long as the machine reports it, close combat has not
        // asked to leave.
        z->stateMachine.Reset(Zu::STATE_HURT, nullptr);
        Ground(z, 0x8);
        cc = std::make_unique<CC>();
        cc->Init(z);
        return z;
    }
    // Writes the contact straight into the collision object. Nothing in Frame() computes contacts,
    // so the floor stays until Ground or Air is called again, even after a jump; the flags choose
    // the kind of floor.
    static void Ground(Zu* z, u32 flags) {
        z->pCollisionObject->floor.count = 1;
        QECollisionResult& r = z->pCollisionObject->floor.results[0];
        r.Init();
        r.pos = z->GetPos();
        r.normal = V(0, 1, 0);
        r.collisionFlags = flags;
        r.hit = 1;
        z->pCollisionObject->wall.count = 0;
    }
    static void Air(Zu* z) { z->pCollisionObject->floor.count = z->pCollisionObject->wall.count = 0; }
    // The close-combat target: a recording enemy (with a sphere of that
    // radius, none for 0).
    Victim* Target(Zu* z, const QEVector3& at, float radius = 40.0f) {
        Victim* v = Add(kCloseCombatTarget, at, radius);
        z->GetAutoTarget()->pBiteTarget = v;
        z->GetAutoTarget()->biteTargetPos = at + V(0, 60, 0);
        gb.closeCombat.mode = true;
        return v;
    }
    // The victims are held by pointer, so the vector can grow without moving those the collision
    // manager already points at.
    Victim* Add(u32 mask, const QEVector3& at, float radius) {
        victims.push_back(std::make_unique<Victim>(mask, at, radius));
        return victims.back().get();
    }
    // Id 0 stands for entry without a message and passes null.
    void Enter(int id) {
        QEMessage m;
        m.id = id;
        cc->Enter(id ? &m : nullptr);
    }
    // The next frame: the controls' previous values are this frame's.
    void Frame() {
        for (int c = 0; c < PXINPUT_CONTROLS; c++) {
            pad.prevControls[c] = pad.controls[c];
        }
        gb.gameTime += gUpdateTimeDelta;
        QEAnimScript* s = cc->pZu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY);
        s->firedEvents = 0;
    }
    // Makes an edge, from 0 to 1, even if the control was already down: pressing twice without
    // letting go counts as two presses.
    void Press(int control) {
        pad.prevControls[control] = 0.0f;
        pad.controls[control] = 1.0f;
    }
    void Hold(int control) { pad.prevControls[control] = pad.controls[control] = 1.0f; }
    void Let(int control) {
        pad.prevControls[control] = 1.0f;
        pad.controls[control] = 0.0f;
    }
    // The magnitude is capped at 1 as the corners reach further: (0.5, -0.5) gives 0.707, while
    // (1, 1) would give 1.414.
    void Stick(float x, float y) {
        pad.leftStickX = x;
        pad.leftStickY = y;
        const float m = std::sqrt(x * x + y * y);
        pad.leftStickMagnitude = m < 1.0f ? m : 1.0f;
    }
    // Only marks the clip as finished; the move follows on in the next Update.
    void Finish() {
        cc->pZu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY)->current.flags |= QEAnimScript_AnimInfo::FINISHED;
    }
    // The strike event is bit 32, so the 1 must be 64 bits wide: shifting a plain int that far is
    // undefined.
    void Slash() { cc->pZu->GetAnimScript(Zu::ANIM_SCRIPT_WHOLE_BODY)->firedEvents |= 1ull << 32; }
    bool Playing(int anim) { return cc->pZu->IsCurrentAnim(anim, Zu::ANIM_SCRIPT_WHOLE_BODY); }
    // The cast holds only because Hero() made every state of the machine a TellingState.
    TellingState* StateOf(int id) { return static_cast<TellingState*>(cc->pZu->stateMachine.GetStateObject(id)); }

    std::unique_ptr<CC> cc;
    std::vector<std::unique_ptr<Victim>> victims;
    ZuStateCreatorTableEntry rows[Zu::NUM_STATES];
    RigCamera camera;
    PXCameraHeroMoveYaw moveYaw;
    HeroEffectsNeighbour savedEffects = {};
    HudServices savedHud = {};
    float savedDelta = 0.0f;
};

// The message counts first; without one, the floor and the stick decide. A throw gives the air
// slash or the ground slash by where the hero is, and an id that fits no move gives none.
TEST_F(ZuCloseCombatTest, TheMessageOfEntryPicksTheFirstMove) {
    struct Case {
        int message;
        bool bAir;
        float stick;
        int first;
    } cases[] = {
        {CC::MSG_ENTER_THROW, true, 0.0f, CC::SUB_JUMP_RIGHT_SLASH},
        {CC::MSG_ENTER_THROW, false, 0.0f, CC::SUB_RIGHT_SLASH},
        {CC::MSG_ENTER_INTENT, false, 0.0f, CC::SUB_BLOCK},
        {CC::MSG_ENTER_BITE, false, 0.0f, CC::SUB_BITE},
        {0, false, 0.0f, CC::SUB_IDLE},
        {0, false, 0.5f, CC::SUB_WALK},
        {0, true, 0.0f, CC::SUB_FALL},
        {421, false, 0.0f, CC::SUB_NONE},
    };
    Zu* z = Hero();
    Target(z, V(0, 0, -100));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << (c.bAir ? " in the air" : ""));
        if (c.bAir) {
            Air(z);
            z->SetMedium(Zu::MEDIUM_AIR);
        } else {
            Ground(z, 0x8);
            z->SetMedium(Zu::MEDIUM_LAND);
        }
        Stick(c.stick, 0.0f);
        // The abilities are set back for each case, so that the two found off below were taken by
        // this entry and not by the one before.
        z->abilities = ZU_ABILITIES_RESET;
        Enter(c.message);
        EXPECT_EQ(cc->GetSub(), c.first);
        EXPECT_EQ(z->abilities & (ZU_ABILITY_THROW | ZU_ABILITY_FIRST_PERSON), 0u);
        EXPECT_STREQ(cc->GetStateInfo(), "In Debug Only");
        cc->Exit();
        EXPECT_STREQ(cc->GetStateInfo(), "NoState");
    }
    // With no move the hero waits while the mode is on, then leaves.
    Ground(z, 0x8);
    Stick(0.0f, 0.0f);
    Enter(421);
    // With no move running neither call changes the state until the mode goes off, and then the
    // resting stick makes it Idle.
    cc->Update();
    cc->Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT);
    gb.closeCombat.mode = false;
    cc->Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
}

TEST_F(ZuCloseCombatTest, TheCalmMovesFollowTheStick) {
    Zu* z = Hero();
    Target(z, V(0, 0, -100));
    Enter(0);
    // The bands are walked in order and each starts from the move before it. The change from walk
    // to jog lies between 0.99 and 0.995, so only a stick pushed almost fully jogs.
    const struct {
        float stick;
        int sub;
    } bands[] = {{0.99f, CC::SUB_WALK}, {0.995f, CC::SUB_JOG}, {0.0f, CC::SUB_IDLE}, {0.3f, CC::SUB_WALK}};
    for (const auto& b : bands) {
        Stick(b.stick, 0.0f);
        cc->SelectState();
        EXPECT_EQ(cc->GetSub(), b.sub) << b.stick;
    }
    // The last band was a walk at stick 0.3, so the walking speed does not shrink with the stick.
    EXPECT_FLOAT_EQ(cc->moveSpeed, 180.0f);
    EXPECT_FALSE(cc->SelectState()) << "nothing to change";
    cc->JogInit();
    // Both bounds are strict: the jog stays a hair under 420, and a speed rounded to 420 itself
    // would fail.
    EXPECT_LT(cc->moveSpeed, 420.0f);
    EXPECT_GT(cc->moveSpeed, 419.9999f);

    // The walk clip by the velocity against the hero's facing (X its left,
    // -Z ahead).
    const struct {
        QEVector3 v;
        int anim;
    } walks[] = {{V(100, 0, 0), 116},  {V(-100, 0, 0), 117}, {V(0, 0, 100), 119},
                 {V(0, 0, -100), 118}, {V(50, 0, 100), 116}, {V(30, 0, 100), 119}};
    // Sideways wins before it is the larger part: 50 across and 100 back still plays the side clip
    // 116, while 30 across and 100 back plays the back clip 119.
    for (const auto& w : walks) {
        z->velocity = w.v;
        cc->SelectWalkAnim();
        EXPECT_TRUE(Playing(w.anim)) << w.v.x << " " << w.v.z;
    }
}

TEST_F(ZuCloseCombatTest, JumpWithTheStickFlipsAsideOrJumps) {
    Zu* z = Hero();
    Target(z, V(0, 0, -100));
    struct Case {
        float side, ahead; // against the hero's left (X) and its back (Z)
        int current;
        int next;
    } cases[] = {
        {0.5f, -0.5f, CC::SUB_IDLE, CC::SUB_EVADE_LEFT},     {-0.5f, 0.3f, CC::SUB_IDLE, CC::SUB_EVADE_RIGHT},
        {0.2f, -0.7f, CC::SUB_IDLE, CC::SUB_EVADE_FORWARD},  {0.0f, 0.7f, CC::SUB_IDLE, CC::SUB_EVADE_BACK},
        {0.0f, 0.0f, CC::SUB_IDLE, CC::SUB_JUMP},            {0.5f, -0.5f, CC::SUB_EVADE_LEFT, CC::SUB_JUMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << ", " << c.ahead);
        // The camera looks north: stick right is world -X, stick up -Z.
        Stick(-c.side, -c.ahead);
        // Checks the turn from stick to world first, so that a wrong camera set-up is not taken
        // for a wrong choice of flip.
        const QEVector3 j = z->GetJoyDir();
        ASSERT_NEAR(j.x, c.side, 1e-3f);
        ASSERT_NEAR(j.z, c.ahead, 1e-3f);
        Ground(z, 0x8);
        // Starts the sub-state machine right in the wanted move, without an entry message. The
        // last case starts in a left flip, where the same stick gives a jump and not a second
        // flip.
        cc->subStates.Init(CC::states, c.current, cc.get());
        Press(ZU_JUMP);
        EXPECT_TRUE(cc->CheckForEvadeFlip());
        EXPECT_EQ(cc->GetSub(), c.next);
        Frame();
        EXPECT_FALSE(cc->CheckForEvadeFlip()) << "held, not pressed";
        cc->subStates.Deinit(cc.get());
        // The jumps put the hero in the air, and Ground() sets only the contact, so the medium has
        // to be put back for the next case.
        z->SetMedium(Zu::MEDIUM_LAND);
    }
}

TEST_F(ZuCloseCombatTest, TheBlockHoldsForItsTimeAndTakesTheBossStrikeWhileRaised) {
    Zu* z = Hero();
    Target(z, V(0, 0, -100));
    Enter(CC::MSG_ENTER_INTENT);
    ASSERT_EQ(cc->GetSub(), CC::SUB_BLOCK);
    // 18 updates of 1/60 s bring the timer to 0.3, half of the block's time, so a restart can be
    // told from a timer that merely ran on.
    for (int i = 0; i < 18; i++) {
        cc->Update();
        Frame();
    }
    EXPECT_NEAR(cc->timer, 0.3f, 1e-4f);
    // An announcement raises the block again: the timer starts over.
    AttackIntentMessage intent;
    intent.Init(V(0, 60, -100), true, 0);
    cc->Message(&intent);
    EXPECT_EQ(cc->timer, 0.0f);
    EXPECT_TRUE(Playing(120));

    // The boss's blockable strike while the block is still going in.
    VorrKingMessage strike;
    strike.Init(victims[0].get(), V(0, 0, 400), true);
    cc->Message(&strike);
    EXPECT_TRUE(strike.bHandled);
    EXPECT_FALSE(strike.bHeroHit);

    // Any voice but -1 will do: it shows that the block lets go of its sound when it starts to
    // come down.
    z->shieldSoundVoice = 7;
    int frames = 0;
    while (!cc->bBlockOut && frames < 60) {
        cc->Update();
        Frame();
        frames++;
    }
    // The timer started over at 0, so the full 0.6 s run again: 0.6 x 60 is 36, give or take one
    // frame for rounding.
    EXPECT_NEAR(frames, 36, 1) << "0.6 s";
    EXPECT_EQ(z->shieldSoundVoice, -1);
    EXPECT_TRUE(Playing(121));
    EXPECT_TRUE(z->IsBlocking()) << "the block-out counts as blocking for damage";
    // Set up again because the first strike left bHandled set, and the same message is read for
    // its answer a second time.
    strike.Init(victims[0].get(), V(0, 0, 400), true);
    cc->Message(&strike);
    EXPECT_FALSE(strike.bHandled);
    EXPECT_TRUE(strike.bHeroHit) << "the block is coming down: it hurts";

    // Once the block-out has played, a resting move follows.
    Finish();
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_IDLE);

    // No block from an announcement while attacking or jogging, nor with
    // the mode off.
    const int busy[] = {CC::SUB_RIGHT_SLASH, CC::SUB_JOG};
    for (int sub : busy) {
        cc->subStates.SetState(cc.get(), sub);
        cc->Message(&intent);
        EXPECT_EQ(cc->GetSub(), sub);
    }
    cc->subStates.SetState(cc.get(), CC::SUB_IDLE);
    gb.closeCombat.mode = false;
    cc->Message(&intent);
    EXPECT_EQ(cc->GetSub(), CC::SUB_IDLE);

    // A slash is knocked aside; elsewhere the strike hurts.
    cc->subStates.SetState(cc.get(), CC::SUB_LEFT_SLASH);
    strike.Init(victims[0].get(), V(0, 0, 400), true);
    cc->Message(&strike);
    EXPECT_EQ(cc->GetSub(), CC::SUB_BLOCKED_ATTACK);
    EXPECT_TRUE(strike.bHandled);
    EXPECT_FALSE(strike.bHeroHit);
}

TEST_F(ZuCloseCombatTest, TheHeroPassesTheBossStrikeToItsStateAlone) {
    Zu* z = Hero();
    VorrKingMessage strike;
    strike.Init(nullptr, V(0, 0, 0), true);
    z->Message(&strike);
    // Compares the whole list, so the strike must reach the state exactly once and with no other
    // message beside it.
    EXPECT_EQ(StateOf(Zu::STATE_HURT)->messages, std::vector<int>{VorrKingMessage::kId});
}

TEST_F(ZuCloseCombatTest, TheLastControlOfASlashPicksTheFollowUp) {
    Zu* z = Hero();
    Victim* enemy = Target(z, V(0, 30, -50));
    Enter(CC::MSG_ENTER_THROW);
    ASSERT_EQ(cc->GetSub(), CC::SUB_RIGHT_SLASH);
    // The slash is announced as it begins, before any strike frame, which gives the enemy time to
    // answer.
    ASSERT_EQ(enemy->intents.size(), 1u);
    EXPECT_TRUE(enemy->intents[0].bBlockable);
    EXPECT_EQ(enemy->intents[0].kind, 0);
    // Each press overwrites the one queued before it, so after throw, throw, bite only the bite is
    // left when the clip ends.
    const int presses[] = {ZU_THROW, ZU_THROW, ZU_BITE};
    for (int control : presses) {
        Press(control);
        cc->Update();
        Frame();
    }
    EXPECT_EQ(cc->GetSub(), CC::SUB_RIGHT_SLASH) << "the slash plays out first";
    Finish();
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_BITE);

    // A deflected slash recoils on its strike frame, whatever was queued.
    cc->subStates.SetState(cc.get(), CC::SUB_RIGHT_SLASH);
    enemy->bDeflects = 1;
    Press(ZU_THROW);
    cc->Update();
    Frame();
    // Fired after Frame(), which would have cleared it. The throw queued in the update before is
    // dropped by the recoil.
    Slash();
    cc->Update();
    EXPECT_EQ(enemy->melee, 1);
    EXPECT_EQ(cc->GetSub(), CC::SUB_BLOCKED_ATTACK);

    // Without a target at the end the slash returns.
    enemy->bDeflects = 0;
    cc->subStates.SetState(cc.get(), CC::SUB_LEFT_SLASH);
    Press(ZU_THROW);
    cc->Update();
    // The target goes after the throw was queued. The follow-up is chosen at the clip's end, so
    // the queued throw no longer counts.
    z->GetAutoTarget()->pBiteTarget = nullptr;
    Finish();
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_LEFT_SLASH_BACK);
}

TEST_F(ZuCloseCombatTest, TheAnnouncementNamesTheStrikeAndTheTeardownLetsGoOfTheVictim) {
    Zu* z = Hero();
    Victim* enemy = Target(z, V(0, 30, -50));
    // A slash or an uppercut is announced by the boomerang held, 0 for the first kind and 3 for
    // the second, but a bite is 1 whatever is held. Only the uppercut cannot be blocked.
    const struct {
        int sub;
        u32 kind; // the held boomerang kind
        bool blockable;
        int announced;
    } cases[] = {{CC::SUB_RIGHT_SLASH, 0, true, 0}, {CC::SUB_RIGHT_SLASH, 1, true, 3},
                 {CC::SUB_UPPERCUT, 1, false, 3},   {CC::SUB_BITE, 1, true, 1}};
    for (const auto& c : cases) {
        z->rangManager.currentType = c.kind;
        cc->subStates.Init(CC::states, c.sub, cc.get());
        ASSERT_FALSE(enemy->intents.empty());
        EXPECT_EQ(enemy->intents.back().kind, c.announced) << c.sub << " holding kind " << c.kind;
        EXPECT_EQ(enemy->intents.back().bBlockable != 0, c.blockable) << c.sub;
        cc->subStates.Deinit(cc.get());
    }
    z->rangManager.currentType = 0;
    // Set by hand, as no strike or latch has run. Message 249 must drop the reference, or the
    // state would keep hold of a prop that is going.
    cc->pVictim.Set(enemy);
    QEMessage teardown;
    teardown.id = 249;
    cc->Message(&teardown);
    EXPECT_EQ(cc->pVictim.Get(), nullptr);
}

TEST_F(ZuCloseCombatTest, TheUppercutOpensTheJuggleOnAnyStrike) {
    Zu* z = Hero();
    Victim* enemy = Target(z, V(0, 0, -400), 0.0f); // out of reach
    Victim* crate = Add(PROP_Prop, V(20, 30, -40), 30.0f);
    cc->subStates.Init(CC::states, CC::SUB_UPPERCUT, cc.get());
    ASSERT_EQ(enemy->intents.size(), 1u);
    EXPECT_FALSE(enemy->intents[0].bBlockable) << "the uppercut cannot be blocked";
    Slash();
    cc->Update();
    // Two flags with different rules: the juggle opens when the strike meets anything, but a
    // landed hit counts only on the target. The crate is struck yet gets no juggle message.
    EXPECT_TRUE(cc->bJuggleReady);
    EXPECT_FALSE(cc->bHitLanded) << "the crate is not the target";
    EXPECT_EQ(crate->Count(MSG_BOOMERANG), 1);
    EXPECT_EQ(crate->Count(JuggleMessage::kId), 0);
    // Jump held turns a throw press into nothing; jump pressed queues the
    // jump.
    Frame();
    // Held and not pressed: a fresh press would queue the jump instead. With nothing queued, the
    // uppercut ends in its own return.
    Hold(ZU_JUMP);
    Press(ZU_THROW);
    cc->Update();
    EXPECT_EQ(cc->queuedInput, CC::QUEUED_NONE);
    Finish();
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_UPPERCUT_BACK);
}

TEST_F(ZuCloseCombatTest, JumpCutsTheDoubleSwingShortButNotTheFinisher) {
    Zu* z = Hero();
    Target(z, V(0, 30, -50));
    cc->subStates.Init(CC::states, CC::SUB_DOUBLE_SWING, cc.get());
    Press(ZU_JUMP);
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_JUMP);
    EXPECT_EQ(z->GetMedium(), Zu::MEDIUM_AIR);
    // The jump left the hero in the air; the finisher needs floor and medium back on the ground.
    Ground(z, 0x8);
    z->SetMedium(Zu::MEDIUM_LAND);
    cc->subStates.SetState(cc.get(), CC::SUB_FINISHER);
    Frame();
    Press(ZU_JUMP);
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_FINISHER);
    Finish();
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_IDLE);
}

TEST_F(ZuCloseCombatTest, ATwoHandedStrikeCountsOnceOnTheTargetOnly) {
    struct Case {
        bool bTargetInReach;
        int targetHits;
        int crateHits;
    } cases[] = {{true, 1, 0}, {false, 0, 2}};
    for (const Case& c : cases) {
        Zu* z = Hero();
        Victim* enemy = Target(z, c.bTargetInReach ? V(0, 30, -40) : V(0, 0, -400), c.bTargetInReach ? 40.0f : 0.0f);
        Victim* crate = Add(PROP_Prop, c.bTargetInReach ? V(0, 30, -600) : V(0, 30, -40), 30.0f);
        cc->subStates.Init(CC::states, CC::SUB_DOUBLE_SWING, cc.get());
        Slash();
        cc->Update();
        EXPECT_EQ(enemy->Count(MSG_BOOMERANG), c.targetHits) << c.bTargetInReach;
        EXPECT_EQ(crate->Count(MSG_BOOMERANG), c.crateHits) << c.bTargetInReach;
        cc->subStates.Deinit(cc.get());
        // Takes the spheres out before the next case, where the first target, 40 ahead, would
        // otherwise still be in reach.
        enemy->Retire();
        crate->Retire();
    }
}

TEST_F(ZuCloseCombatTest, TheCombatBiteTakesOneOfTwoBitesAndBitesTheTargetOnce) {
    Zu* z = Hero();
    Victim* enemy = Target(z, V(0, 30, -40));
    bool seen[3] = {};
    // The bite is picked at random, so both are looked for over 40 tries; if the two are equally
    // likely, missing one of them is a matter of 2 in 2 to the 40th. Slot 0 of seen stays unused.
    for (int i = 0; i < 40; i++) {
        cc->subStates.Init(CC::states, CC::SUB_BITE, cc.get());
        ASSERT_TRUE(cc->biteVariant == 1 || cc->biteVariant == 2);
        seen[cc->biteVariant] = true;
        EXPECT_TRUE(cc->biteVariant == 2 ? Playing(52) : (Playing(49) || Playing(50)));
        cc->subStates.Deinit(cc.get());
    }
    EXPECT_TRUE(seen[1] && seen[2]);
    ASSERT_FALSE(enemy->intents.empty());
    EXPECT_EQ(enemy->intents.back().kind, 1) << "a bite is announced as one";
    enemy->ids.clear();
    cc->subStates.Init(CC::states, CC::SUB_BITE, cc.get());
    // Two updates but one bite. The list is compared whole and was not cleared, so the 40 starts
    // above must have sent none: the bite goes out in Update, not when the move begins.
    cc->Update();
    cc->Update();
    EXPECT_EQ(enemy->biteKinds, std::vector<int>{IveBittenYouMsg::COMBAT_BITE});
    EXPECT_EQ(enemy->biteSerials.back(), cc->biteVariant);
    // The growl: a throw during it is an uppercut.
    Finish();
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_BITE_GROWL);
    Press(ZU_THROW);
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_UPPERCUT);
}

TEST_F(ZuCloseCombatTest, TheStepReachesAtMost140AndEndsInItsTime) {
    Zu* z = Hero();
    Victim* enemy = Target(z, V(0, 0, -300), 0.0f);
    z->velocity = V(0, 0, -90);
    cc->subStates.Init(CC::states, CC::SUB_RIGHT_SLASH, cc.get());
    EXPECT_NEAR(cc->stepTarget.z, -140.0f, 1e-3f);
    EXPECT_NEAR(cc->timer, 1.0f / 3.0f, 1e-5f) << "a third of the one-second clip";
    const float distance = (cc->stepTarget - z->GetCollideCentre()).Magnitude() - 60.0f;
    const float t = cc->timer;
    // Only the part of the hero's speed that points at the step's goal is kept. The goal is 140
    // ahead and 40 off in height, 145.6 away, so 90 becomes about 86.5.
    EXPECT_NEAR(cc->moveSpeed, 90.0f * 140.0f / std::sqrt(140.0f * 140.0f + 40.0f * 40.0f), 1e-2f);
    // The acceleration that covers the way in the time left, stopping 60 short. 145.6 - 60 is
    // 85.6; at 86.5 for a third of a second the hero makes 28.8 of it, and the remaining 56.8
    // needs about 1022.
    EXPECT_NEAR(cc->stepAccel, std::fabs(2.0f * (distance - cc->moveSpeed * t) / (t * t)), 1e-2f);
    EXPECT_TRUE(z->abilities & ZU_ABILITY_GROUND_GLUE);
    EXPECT_EQ(enemy->intents.size(), 1u);
    cc->subStates.Deinit(cc.get());

    // Without a target: 140 straight ahead, nothing announced, nothing
    // struck even with a crate in reach.
    z->GetAutoTarget()->pBiteTarget = nullptr;
    Victim* crate = Add(PROP_Prop, V(0, 30, -40), 30.0f);
    cc->subStates.Init(CC::states, CC::SUB_RIGHT_SLASH, cc.get());
    const QEVector3 ahead = z->GetCollideCentre() + V(0, 0, -140);
    EXPECT_NEAR((cc->stepTarget - ahead).Magnitude(), 0.0f, 1e-3f);
    Slash();
    cc->Update();
    EXPECT_EQ(crate->Count(MSG_BOOMERANG), 0);
    // Still the one announcement from the first slash: the second had nobody to tell.
    EXPECT_EQ(enemy->intents.size(), 1u);
}

TEST_F(ZuCloseCombatTest, AZeroLengthClipLeavesEveryTimedMoveFinite) {
    // Every close-combat clip missing: their length is 0.
    Zu* z = PlaceZu(ZuType("BadFile = zunone\nrangNames = Rang_Basic\n"));
    z->pInput = &pad;
    z->pCamera = &camera;
    Ground(z, 0x8);
    // A state of the test's own instead of the fixture's, which stays null here, so each move is
    // ended in the loop and not by TearDown.
    CC state;
    state.Init(z);
    z->GetAutoTarget()->Reset(false);
    const int timed[] = {CC::SUB_RIGHT_SLASH, CC::SUB_BITE, CC::SUB_JUMP_BIG_SLASH, CC::SUB_EVADE_LEFT,
                         CC::SUB_EVADE_FORWARD};
    for (int sub : timed) {
        SCOPED_TRACE(sub);
        z->velocity = V(0, 0, 0);
        state.subStates.Init(CC::states, sub, &state);
        // The step divides by the square of its time, so a clip of length 0 would give an infinite
        // or undefined acceleration. The floor of kMinTimer keeps the division finite.
        EXPECT_GE(state.timer, CC::kMinTimer);
        EXPECT_TRUE(std::isfinite(state.stepAccel));
        state.Update();
        EXPECT_TRUE(std::isfinite(z->velocity.x) && std::isfinite(z->velocity.y) && std::isfinite(z->velocity.z));
        state.subStates.Deinit(&state);
        Ground(z, 0x8);
    }
}

TEST_F(ZuCloseCombatTest, JumpsAndAirSlashesRiseAndHang) {
    Zu* z = Hero();
    Target(z, V(0, 0, -100));
    const struct {
        u32 floor;
        float vy;
        float gravity;
    } jumps[] = {{0x40, 600.0f, 3420.0f}, {0x8, 963.8272f, 2700.0f}};
    for (const auto& j : jumps) {
        Ground(z, j.floor);
        z->velocity = V(0, 0, 0);
        cc->subStates.Init(CC::states, CC::SUB_JUMP, cc.get());
        EXPECT_NEAR(z->velocity.y, j.vy, 0.01f) << j.floor;
        EXPECT_EQ(z->gravity, j.gravity);
        EXPECT_EQ(z->GetMedium(), Zu::MEDIUM_AIR);
        cc->subStates.Deinit(cc.get());
        // Leaving the move puts the usual gravity back, also after the floor that raised it to
        // 3420.
        EXPECT_EQ(z->gravity, 2700.0f);
    }
    // An air slash keeps full gravity while rising, then hangs.
    Air(z);
    z->velocity = V(0, 300, 0);
    cc->subStates.Init(CC::states, CC::SUB_JUMP_RIGHT_SLASH, cc.get());
    EXPECT_EQ(z->gravity, 2700.0f);
    // Setting the speed to 0 stands for the top of the rise. Gravity changes in the next Update,
    // not when the slash starts.
    z->velocity = V(0, 0, 0);
    Stick(0.0f, 1.0f);
    cc->Update();
    EXPECT_EQ(z->gravity, 120.0f);
    // The drift shrinks with gravity: 600 x 120 / 2700 is about 26.7 with the stick fully up.
    EXPECT_NEAR(QEVector(z->velocity.x, 0, z->velocity.z).Magnitude(), 600.0f * 120.0f / 2700.0f, 0.5f)
        << "the hanging slash barely drifts";
    cc->subStates.Deinit(cc.get());
}

TEST_F(ZuCloseCombatTest, TheFallTakesAThrowFromAboveAndKeepsAHeldBiteForTheLatch) {
    Zu* z = Hero();
    Target(z, V(0, -200, -40), 0.0f); // well below the hero
    Air(z);
    cc->subStates.Init(CC::states, CC::SUB_FALL, cc.get());
    Press(ZU_THROW);
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_JUMP_RIGHT_SLASH);
    cc->subStates.SetState(cc.get(), CC::SUB_FALL);
    // Only the height differs from the throw above, so the refusal below comes from being level
    // and not from a used-up press. This target has no sphere to move along.
    victims[0]->matrix.SetTranslation(V(0, 0, -200)); // level with it
    Frame();
    Press(ZU_THROW);
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_FALL) << "not from level with the target";

    // With the juggle open a bite press waits; its release bites.
    cc->bJuggleReady = 1;
    Frame();
    Press(ZU_BITE);
    cc->Update();
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT);
    Frame();
    Let(ZU_BITE);
    cc->Update();
    EXPECT_EQ(z->GetState(), Zu::STATE_BITE);
    // Jump held with a bite press latches on.
    z->stateMachine.SetState(Zu::STATE_HURT, nullptr);
    Frame();
    Hold(ZU_JUMP);
    Press(ZU_BITE);
    cc->Update();
    EXPECT_EQ(cc->GetSub(), CC::SUB_BITEY_BITE_BITE);
}

// The growl, sound event 87, on an engine sound of its own (5) through the
// sound layer's recording engine, heard from the spot; the game's own
// engine back at the end.
struct GrowlSounds {
    // The recorder is emptied and made the engine before the events are loaded, so that the
    // event's sound name finds id 5 there. The sound layer is given the address of listener, which
    // is therefore a member and not a local.
    explicit GrowlSounds(const QEVector3& at) : events("GroupIndex 87\nSoundEvent Growl\nrange 100000\nmaterial 1\n"
                                                      "sound growl\n"),
                                               listener(at) {
        soundlayer::Rec() = soundlayer::Recorder{};
        soundlayer::Rec().soundIds = {{"growl", 5}};
        PXSound_SetEngine(&soundlayer::kRecorder);
        EXPECT_TRUE(PXSound_LoadEvents(&events.ini));
        PXSound_ResetAllEvents();
        PXSound_SetListenerPos(&listener);
    }
    // Undone in reverse: the listener pointer goes first as it points into this object, and the
    // module is shut down while the recorder is still its engine.
    ~GrowlSounds() {
        PXSound_SetListenerPos(nullptr);
        PXSound_DeinitModule();
        PXSound_SetEngine(nullptr);
    }
    CompiledIni events;
    QEVector3 listener;
};

TEST_F(ZuCloseCombatTest, TheLatchBitesFiveTimesThenFinishesAndLetsGo) {
    gUpdateTimeDelta = 1.0f / 32.0f; // exact steps: 0.2 s is over after 7 frames, 0.1 s after 4
    Zu* z = Hero();
    // Radius 0 gives the target no sphere, and yet the latch takes hold: it works from the target
    // itself and asks it for its radius by message.
    Victim* enemy = Target(z, V(0, 100, -60), 0.0f);
    Air(z);
    const QEVector3 start = z->pCollisionObject->GetPos();
    GrowlSounds sounds(start);
    z->SetMedium(Zu::MEDIUM_AIR);
    cc->subStates.Init(CC::states, CC::SUB_FALL, cc.get());
    cc->subStates.SetState(cc.get(), CC::SUB_BITEY_BITE_BITE);
    // The whole list is compared, so the question for the radius must come first and 261 second,
    // with nothing else sent on taking hold.
    EXPECT_EQ(enemy->ids, (std::vector<int>{CollideRadiusMsg::kId, 261}));
    EXPECT_FLOAT_EQ(cc->victimRadius, 40.0f);
    EXPECT_FALSE(z->bMovementEnabled);
    EXPECT_EQ(z->abilities & 0x12441u, 0u);
    int frames = 0;
    while (cc->GetSub() == CC::SUB_BITEY_BITE_BITE && frames < 200) {
        // The hero's frame puts the model back on its collision object.
        z->SetPos(start);
        cc->Update();
        cc->Transition(); // the target is gone from frame 20: the latch goes on
        if (frames == 20) {
            z->GetAutoTarget()->pBiteTarget = nullptr;
        }
        frames++;
    }
    // With 7 frames for 0.2 s and 4 for 0.1 s, five bites take 35, the finish 7 more and the
    // release 4: 35 + 7 + 4 is 46.
    EXPECT_EQ(frames, 46) << "five bites 0.2 s apart, the finish 0.2 s later and the release 0.1 s after";
    EXPECT_EQ(gFlashes, 5);
    EXPECT_EQ(gMultiplier, 5);
    // The five bites themselves send no bite message and show only as flashes and multiplier
    // steps; both messages come from the finish.
    EXPECT_EQ(enemy->biteKinds, (std::vector<int>{IveBittenYouMsg::LATCH_FINISH, IveBittenYouMsg::LATCH_FINISH}));
    EXPECT_EQ(enemy->Count(262), 3) << "steps 6 and 7 and the exit";
    EXPECT_EQ(cc->GetSub(), CC::SUB_FALL);
    EXPECT_NEAR((z->GetPos() - start).Magnitude(), 0.0f, 1e-3f) << "back at the collision object";
    EXPECT_TRUE(z->bMovementEnabled);
    EXPECT_TRUE(z->abilities & ZU_ABILITY_UNHURTABLE) << "kept until the next change of hero state";
    EXPECT_FALSE(gb.closeCombat.mode) << "once the latch is over, the lost target ends the mode";
    // A growl with each of the five bites and one as it lets go, at the hero.
    int growls = 0;
    for (const auto& v : soundlayer::Rec().voices) {
        if (v.second.id == 5) {
            growls++;
            EXPECT_TRUE(v.second.b3D);
            EXPECT_LT((v.second.pos - start).Magnitude(), 120.0f);
        }
    }
    // Counting only the voices of id 5 keeps other sounds out: five bites and the release make 6.
    EXPECT_EQ(growls, 6);
}

TEST_F(ZuCloseCombatTest, TheModeEndsWhenTheTargetGoesOrABounceLaunches) {
    Zu* z = Hero();
    Target(z, V(0, 0, -100));
    Enter(0);
    cc->Transition();
    EXPECT_EQ(z->GetState(), Zu::STATE_HURT) << "calm with a target: stays";
    // Once the target is lost, Transition itself ends the mode and then picks the state by the
    // stick: pushed halfway it is Move, where a resting stick would give Idle.
    z->GetAutoTarget()->pBiteTarget = nullptr;
    Stick(0.5f, 0.0f);
    cc->Transition();
    EXPECT_FALSE(gb.closeCombat.mode);
    EXPECT_EQ(z->GetState(), Zu::STATE_MOVE);

    // An evade that lands on a bouncy floor launches and leaves.
    z->stateMachine.SetState(Zu::STATE_HURT, nullptr);
    // A new target also turns the mode back on, which the lost one had ended.
    Target(z, V(0, 0, -100));
    Stick(0.0f, 0.0f);
    cc->subStates.Init(CC::states, CC::SUB_EVADE_BACK, cc.get());
    Ground(z, 0x200000);
    // 70 updates of 1/60 s outlast the one-second clip. Frame() is not called, so the flip must be
    // timed by the update's delta and not by the game clock.
    for (int i = 0; i < 70 && z->GetState() == Zu::STATE_HURT; i++) {
        cc->Update();
    }
    EXPECT_EQ(z->GetState(), Zu::STATE_LAUNCH);
    EXPECT_FALSE(gb.closeCombat.mode);
    EXPECT_EQ(StateOf(Zu::STATE_LAUNCH)->entered.back(), LaunchMessage::kId);

    // A cutscene loading goes to Idle.
    QEMessage loading;
    loading.id = 117;
    // The message alone changes the state, with no Transition after it, and it does so although
    // the hero has already left for the launch.
    cc->Message(&loading);
    EXPECT_EQ(z->GetState(), Zu::STATE_IDLE);
}

} // namespace
