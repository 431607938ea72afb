// The mech's damage and its windows of invulnerability, the clinging
// places and the wiggle that shakes troopers off, and Death and Respawn
// behind the screen mask, to the checkpoint.
#include <math.h>

#include <vector>

#include "engine/render/model/QEAnimScript.h"
#include "game/actors/HurtMessage.h"
#include "game/flow/ScreenMask.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameServices.h"
#include "game/mech/RadizuWorld.h"
#include "game/props/mission/CheckPoint.h"
#include "tools/anm/AnmWriter.h"

namespace {

// A mask whose state the test sets; it keeps what it was asked.
class StepMask : public ScreenMask {
public:
    // Does nothing, so the mask never finishes closing with time: a test that needs HELD or NONE
    // writes the state itself.
    void Update() override {}
    void Draw() override {}
    // Each request is kept in order before the state takes it on, so a test can tell a request
    // that was made from a state it wrote itself. The second argument is ignored.
    void SetState(int s, bool) override {
        asked.push_back(s);
        state = (u32)s;
    }
    int GetState() override { return (int)state; }
    std::vector<int> asked;
};

class RadizuDamage : public RadizuWorld {
protected:
    // The base sets up the world first. Both globals are saved before they are replaced, and the
    // checkpoint starts null so that a respawn falls back on the mech's placement unless a test
    // gives one.
    void SetUp() override {
        RadizuWorld::SetUp();
        savedMask = gb.pScreenMask;
        gb.pScreenMask = &mask;
        savedCheckPoint = CheckPoint::pCurrentCheckPoint;
        CheckPoint::pCurrentCheckPoint = nullptr;
    }
    // Puts the globals back before the world goes: one points at this fixture's own mask, and the
    // other may point at a CheckPoint that was local to a test body.
    void TearDown() override {
        CheckPoint::pCurrentCheckPoint = savedCheckPoint;
        gb.pScreenMask = savedMask;
        RadizuWorld::TearDown();
    }
    // Sets by hand what boarding would leave behind, then forces IDLE. The flags and bBoarded come
    // first, so that the state is entered by a mech that is already ridden.
    Radizu* Riding() {
        Radizu* m = Place(Type());
        m->flags |= PROPFLAG_UPDATING | PROPFLAG_ENABLED;
        m->bBoarded = true;
        m->SetState(Radizu::STATE_IDLE, true);
        return m;
    }
    // The knock-back is 300 along +Z, which comes back as knockBack.z. With bEvenInvincible set,
    // the hurt also lands on a ridden mech that is invincible at that moment.
    static HurtMessage Hurt(float damage, bool bEvenInvincible = false) {
        HurtMessage h;
        h.Init(HurtMessage::TYPE_KNOCK_BACK, nullptr, V(0, 0, 300), false, HurtMessage::RUMBLE_NONE, damage,
               bEvenInvincible, true);
        return h;
    }

    StepMask mask;
    ScreenMask* savedMask = nullptr;
    CheckPoint* savedCheckPoint = nullptr;
};

// A mech rig of three nodes: a root and the clinging places "m_Frill01"
// and "m_Frill04" (the others missing), up Y at 100, 150 and 200.
class RadizuRig : public RadizuWorld {
protected:
    void AddModels() override {
        MdlModel rig = BoxModel({"steel"}, {{0}});
        std::vector<AnmNode> nodes(3);
        const char* names[] = {"m_Root", "m_Frill01", "m_Frill04"};
        for (int i = 0; i < 3; i++) {
            nodes[i].name = names[i];
            nodes[i].parent = i == 0 ? -1 : 0;
            // Origins are measured from the model, not from the parent: node 2 gets 100 + 50 * 2 =
            // 200 and is later found 200 above the mech, though its parent already stands at 100.
            nodes[i].origin[1] = 100.0f + 50.0f * (float)i;
            nodes[i].keys.resize(1);
            // The mesh is given the same heights as the skeleton, so the two agree on where each
            // node lies.
            rig.nodeOrigins.push_back({0, 100.0f + 50.0f * (float)i, 0, 0});
        }
        std::vector<u8> anm, ang;
        std::string error;
        ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
        AddFile("rig.anm", anm);
        AddFile("rig.ang", ang);
        AddModel("rig", rig);
        // Ties the mesh to its skeleton under the name that the type's "BadFile = rig" line asks
        // for.
        AddFile("rig.bad.bni", CompileIniText("mesh rig\nskeleton rig\n"));
    }
    void SetUp() override {
        RadizuWorld::SetUp();
        QEAnimScript_InitModule();
    }
    void TearDown() override {
        // The mechs and their types let go of their scripts before the
        // templates go.
        for (Radizu* m : mechs) {
            // Deinit, destructor and release are three separate steps here. The storage goes back
            // through the global operator delete, so it must have come from the matching raw
            // allocation and not from a plain new expression.
            m->Deinit();
            m->~Radizu();
            ::operator delete((void*)m);
        }
        // Emptied so that the base's TearDown, which runs last, finds no pointers to freed mechs;
        // the same goes for the types below.
        mechs.clear();
        for (RadizuDescriptor* d : types) {
            d->Deinit();
            delete d;
        }
        types.clear();
        QEAnimScript::templates.Deinit();
        RadizuWorld::TearDown();
    }
};

} // namespace

TEST_F(RadizuRig, TheClingingPlacesAreTheRigsFrillNodesAndFollowThemWhenBoarded) {
    Radizu* m = Place(Type("BadFile = rig\nnodePrefix = m_\n"));
    ASSERT_NE(m->pModel, nullptr);
    // Place i looks for the node numbered i + 1: place 0 finds "m_Frill01" at node 1, place 3
    // finds "m_Frill04" at node 2, and a place without its node keeps -1.
    const int expected[6] = {1, -1, -1, 2, -1, -1};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(m->GetFrillNode(i)->nodeIndex, expected[i]) << i;
    }
    m->flags |= PROPFLAG_UPDATING | PROPFLAG_ENABLED;
    m->bBoarded = true;
    m->SetState(Radizu::STATE_IDLE, true);
    m->Update();
    // Elements 12 to 14 of a place's matrix are its position. They must match the node's world
    // position after one Update of the boarded mech.
    const float* place = m->GetFrillNode(3)->matrix.m;
    const QEVector3 node = m->pModel->GetNodeWorldPosition(2);
    EXPECT_NEAR(node.y - m->GetPos().y, 200.0f, 1e-2f);
    EXPECT_NEAR(place[12], node.x, 1e-3f);
    EXPECT_NEAR(place[13], node.y, 1e-3f);
    EXPECT_NEAR(place[14], node.z, 1e-3f);
    // Both places face the same way: the first free one takes the trooper.
    const float* axis = m->GetFrillNode(0)->matrix.m;
    const QEVector3 at = m->GetPos();
    // Elements 8 to 10 are the axis the place faces along. A point 500 along it from the mech lies
    // in front of the place whatever way the rig is turned.
    const QEVector3 ahead = V(at.x + 500.0f * axis[8], at.y + 500.0f * axis[9], at.z + 500.0f * axis[10]);
    EXPECT_EQ(m->FindAvailableFrillNodeIndex(ahead), 0);
    // An occupied place is passed over by the search, which goes on to place 3, and is counted as
    // one attacker.
    m->GetFrillNode(0)->bOccupied = true;
    EXPECT_EQ(m->FindAvailableFrillNodeIndex(ahead), 3);
    EXPECT_EQ(m->GetFrillAttackCount(), 1);
}

TEST_F(RadizuDamage, AHurtCostsItsShareRepliesAndForcesHurtThenHalfASecondOfSafety) {
    Radizu* m = Riding();
    HurtMessage h = Hurt(3.0f);
    m->Message(&h);
    // One unit of damage costs 0.025 of the health, which runs from 1 to 0: 3 * 0.025 = 0.075.
    EXPECT_NEAR(m->health, 1.0f - 0.075f, 1e-6f);
    // The reply is written into the sender's own message, so it is read after Message returns.
    EXPECT_EQ(h.soundID, 500);
    EXPECT_EQ(m->GetState(), Radizu::STATE_HURT);
    EXPECT_EQ(m->knockBack.z, 300.0f);

    HurtMessage again = Hurt(3.0f);
    m->Message(&again);
    EXPECT_NEAR(m->health, 0.925f, 1e-6f) << "hurting: invincible";
    // The flag gets past the HURT state's protection and the full price is paid again: 0.925 -
    // 0.075 = 0.85.
    HurtMessage forced = Hurt(3.0f, true);
    m->Message(&forced);
    EXPECT_NEAR(m->health, 0.85f, 1e-6f) << "a hurt that hurts even the invincible";

    m->SetState(Radizu::STATE_IDLE, true); // Hurt's exit: 0.5 s of safety
    EXPECT_FLOAT_EQ(m->invulnerableTime, 0.5f);
    // The mech is back in IDLE, a state that can be hurt, so the timer alone turns this one away,
    // and the state does not change either.
    HurtMessage inWindow = Hurt(3.0f);
    m->Message(&inWindow);
    EXPECT_NEAR(m->health, 0.85f, 1e-6f);
    EXPECT_EQ(m->GetState(), Radizu::STATE_IDLE);
    // 16 frames of 1/30 s make 0.533 s. With 15 the sum would be 0.5 itself, where rounding could
    // leave a sliver of the window open.
    for (int i = 0; i < 16; i++) { // a little over half a second
        m->Update();
    }
    HurtMessage after = Hurt(3.0f);
    m->Message(&after);
    EXPECT_NEAR(m->health, 0.775f, 1e-6f);
    EXPECT_EQ(m->GetState(), Radizu::STATE_HURT);
}

TEST_F(RadizuDamage, UnderWaterAHurtOnlyGivesTheTimerAndTinyHealthIsNone) {
    Radizu* m = Riding();
    m->SetState(Radizu::STATE_UNDER_WATER, true);
    HurtMessage h = Hurt(4.0f);
    m->Message(&h);
    // The mech stays in its swimming state instead of passing through HURT, so the half second is
    // given at once and not on HURT's exit. The damage still counts: 4 * 0.025 = 0.1.
    EXPECT_EQ(m->GetState(), Radizu::STATE_UNDER_WATER);
    EXPECT_FLOAT_EQ(m->invulnerableTime, 0.5f);
    EXPECT_NEAR(m->health, 0.9f, 1e-6f);

    m->SetState(Radizu::STATE_IDLE, true);
    // Ends the window left by the first hurt, which would otherwise turn the knock away.
    m->invulnerableTime = 0.0f;
    // 0.0255 - 0.025 leaves 0.0005, which is under 0.001 and therefore becomes exactly 0.
    m->health = 0.0255f;
    KnockMessage knock;
    // A push of only 3 along X, which the mech raises to 10.
    knock.Init(V(3, 0, 0), nullptr, false, false, true);
    m->Message(&knock); // one unit, 0.025
    EXPECT_EQ(m->health, 0.0f) << "below 0.001 is none";
    EXPECT_FLOAT_EQ(m->knockBack.x, 10.0f) << "at least the least knock-back";
}

TEST_F(RadizuDamage, OnlyTheRiddenStatesCanBeHurtAndAParkedMechIgnoresHurts) {
    Radizu* m = Riding();
    for (int s = 0; s < Radizu::NUM_STATES; s++) {
        // The flag and the timer are cleared in every round, so that the state alone decides the
        // answer.
        m->bHurt = false;
        m->invulnerableTime = 0.0f;
        m->stateMachine.current = s; // the state alone, without its Enter
        // Relies on the order of the enum: the states that can be hurt form one unbroken run from
        // IDLE to OTHER.
        const bool bRidden = s >= Radizu::STATE_IDLE && s <= Radizu::STATE_OTHER;
        EXPECT_EQ(m->IsInvincible(), !bRidden) << s;
    }
    Radizu* parked = Place(Type());
    // Updating, but neither enabled nor boarded. Even a hurt that ignores invincibility leaves its
    // health and its SLEEP state untouched.
    parked->flags |= PROPFLAG_UPDATING;
    HurtMessage h = Hurt(10.0f, true);
    parked->Message(&h);
    EXPECT_EQ(parked->health, 1.0f);
    EXPECT_EQ(parked->GetState(), Radizu::STATE_SLEEP);
}

TEST_F(RadizuDamage, ClingingTroopersSlowTheMechAndFindFreePlacesFacingThem) {
    Radizu* m = Riding();
    // The rows fit 1 - n / 6 with a floor of 0.3: three troopers leave 0.5, five would leave 0.167
    // and are raised to 0.3, and six would stop the mech altogether without the floor.
    const struct {
        int clinging;
        float scale;
    } cases[] = {{0, 1.0f}, {3, 0.5f}, {5, 1.0f / 6.0f > 0.3f ? 1.0f / 6.0f : 0.3f}, {6, 0.3f}};
    for (const auto& c : cases) {
        m->frillCount = c.clinging;
        EXPECT_FLOAT_EQ(m->GetSpeedScale(), c.scale) << c.clinging;
    }
    // Places 1 (facing +X) and 3 (facing -X) exist; the others do not.
    m->GetFrillNode(1)->nodeIndex = 4;
    // This type has no rig, so the facing is written by hand. Identity faces +Z, hence element 10
    // is cleared as well as element 8 set.
    m->GetFrillNode(1)->matrix.SetIdentity();
    m->GetFrillNode(1)->matrix.m[8] = 1.0f;
    m->GetFrillNode(1)->matrix.m[10] = 0.0f;
    m->GetFrillNode(3)->nodeIndex = 5;
    m->GetFrillNode(3)->matrix.SetIdentity();
    m->GetFrillNode(3)->matrix.m[8] = -1.0f;
    m->GetFrillNode(3)->matrix.m[10] = 0.0f;
    EXPECT_EQ(m->FindAvailableFrillNodeIndex(V(100, 0, 0)), 1);
    EXPECT_EQ(m->FindAvailableFrillNodeIndex(V(-100, 0, 0)), 3);
    m->GetFrillNode(3)->bOccupied = true;
    EXPECT_EQ(m->FindAvailableFrillNodeIndex(V(-100, 0, 0)), -1) << "taken, and 1 faces away";
    EXPECT_EQ(m->GetFrillAttackCount(), 1);
    // The places are numbered 0 to 5; an index past them gives null, not a neighbour's memory.
    EXPECT_EQ(m->GetFrillNode(6), nullptr);
}

TEST_F(RadizuDamage, TroopersLetGoWhenShakenOffOrTheMechCannotCarryThem) {
    Radizu* m = Riding();
    EXPECT_FALSE(m->DetachFrillCheck());
    m->wiggle = 0.71f;
    EXPECT_TRUE(m->DetachFrillCheck());
    // The limit itself does not shake anyone off: the wiggle must be greater than 0.7.
    m->wiggle = 0.7f;
    EXPECT_FALSE(m->DetachFrillCheck());
    // The wiggle still stands at 0.7, which is not enough by itself, so each true answer here
    // comes from the state.
    for (int s : {Radizu::STATE_FINISH, Radizu::STATE_DEATH, Radizu::STATE_RESPAWN, Radizu::STATE_WATER_SURFACE,
                  Radizu::STATE_UNDER_WATER}) {
        m->stateMachine.current = s; // the state alone, without its Enter
        EXPECT_TRUE(m->DetachFrillCheck()) << s;
    }
    m->stateMachine.current = Radizu::STATE_MOVE;
    EXPECT_FALSE(m->DetachFrillCheck());
    // MOVE has just held its troopers, so losing the rider is the one change that makes them let
    // go.
    m->bBoarded = false;
    EXPECT_TRUE(m->DetachFrillCheck()) << "not boarded";
}

TEST_F(RadizuDamage, SpinningTheStickShakesHoldingItStillSettles) {
    Radizu* m = Riding();
    // Three turns a second at 30 frames a second: a tenth of a turn a frame.
    float a = 0.0f;
    // 90 frames are three seconds, with the stick on its rim and turning 36 degrees a frame.
    for (int i = 0; i < 90; i++) {
        a += 2.0f * 3.14159265f / 10.0f;
        Stick(sinf(a), cosf(a));
        m->UpdateWiggleRate(0.05f);
    }
    EXPECT_GT(m->wiggle, 0.7f);
    const float spun = m->wiggle;
    // A paused frame measures nothing (the rule divides by the step).
    gUpdateTimeDelta = 0.0f;
    m->UpdateWiggleRate(0.05f);
    EXPECT_EQ(m->wiggle, spun);
    // The step is a global and must be put back before the settling is measured, since a step of
    // zero leaves the wiggle as it is.
    gUpdateTimeDelta = 1.0f / 30.0f;
    // Two seconds with the stick at its last angle: it is still pushed to the rim, but no longer
    // turning, so the wiggle falls.
    for (int i = 0; i < 60; i++) {
        m->UpdateWiggleRate(0.05f); // held where it is
    }
    EXPECT_LT(m->wiggle, 0.1f);
    Stick(0.0f, 0.0f);
    for (int i = 0; i < 30; i++) {
        m->UpdateWiggleRate(0.05f);
    }
    EXPECT_LT(m->wiggle, 0.001f);
}

TEST_F(RadizuDamage, ADriverlessMechRespawnsAtTheCheckPointBehindTheMaskAndStarts) {
    Radizu* m = Riding();
    m->bCanExitFromRadizu = false;
    m->health = 0.0f;
    // No health left: the transition reports that it changed the state, and DEATH is entered
    // before any Update.
    ASSERT_TRUE(m->FinishTransition());
    EXPECT_EQ(m->GetState(), Radizu::STATE_DEATH);
    Matrix at;
    at.SetIdentity();
    at.SetTranslation(V(500, 10, -500));
    CheckPoint cp{};
    // The checkpoint is otherwise zeroed: the respawn is driven by this matrix alone.
    cp.pLocalToWorld = &at;
    CheckPoint::pCurrentCheckPoint = &cp;
    m->Update(); // Death hands over to Respawn at once
    EXPECT_EQ(m->GetState(), Radizu::STATE_RESPAWN);
    // Entering RESPAWN asks for the mask exactly once, and DEATH asks for nothing.
    ASSERT_EQ(mask.asked, std::vector<int>{ScreenMask::CLOSING});
    m->Update();
    EXPECT_EQ(m->GetState(), Radizu::STATE_RESPAWN) << "waits while the mask closes";
    EXPECT_NEAR(m->GetPos().x, 0.0f, 1.0f);
    // The screen is now covered, which lets the waiting RESPAWN move the mech on the next Update.
    mask.state = ScreenMask::HELD;
    m->Update();
    // 100 behind the checkpoint (it faces -Z) and 50 up; then a fresh
    // start instead of teleporting for ever.
    EXPECT_NEAR(m->GetPos().x, 500.0f, 1e-3f);
    // Behind a checkpoint that faces -Z means towards +Z: -500 + 100 = -400.
    EXPECT_NEAR(m->GetPos().z, -400.0f, 1e-3f);
    EXPECT_GT(m->GetPos().y, 10.0f);
    EXPECT_EQ(m->GetState(), Radizu::STATE_START);
    EXPECT_TRUE(m->bQuickStart);
    EXPECT_EQ(m->health, 1.0f);
    EXPECT_EQ(mask.asked.back(), ScreenMask::OPENING);
}

TEST_F(RadizuDamage, WithoutACheckPointTheMechRespawnsAtItsPlacement) {
    Radizu* m = Riding();
    // Moved away from its placement at x 0, z -200, so that the return can be seen.
    m->TeleportPos(V(200, 0, 100), nullptr);
    mask.state = ScreenMask::NONE;
    m->SetState(Radizu::STATE_RESPAWN, true);
    EXPECT_EQ(mask.asked, std::vector<int>{ScreenMask::CLOSING});
    // Entering RESPAWN has just set the mask to CLOSING, which would make the mech wait, so the
    // state is written over.
    mask.state = ScreenMask::NONE; // a mask that is idle does not hold it
    m->Update();
    EXPECT_NEAR(m->GetPos().x, 0.0f, 1e-3f);
    EXPECT_NEAR(m->GetPos().z, -200.0f, 1e-3f);
    EXPECT_EQ(m->GetState(), Radizu::STATE_START);
}

TEST_F(RadizuDamage, ACollectRequestGuidesTheItemInAndOpensTheCollectorScreen) {
    // Static, so that the lambda below can reach it without a capture; a lambda that captures
    // could not be stored as a plain function pointer.
    static QEProp* gShown = nullptr;
    struct Item : QEProp {
        void Message(QEMessage* m) override {
            // The id is checked before the cast, because only this message carries the state that
            // is read here.
            if (m->id == MSG_COLLECTABLE_CONTROL) {
                state = ((CollectableControlMsg*)m)->state;
            }
        }
        int state = -1;
    } item;
    // The whole table is copied and put back at the end, so that later tests do not call this
    // test's lambda.
    HudServices saved = gHudServices;
    gShown = nullptr;
    gHudServices.HudStartCollectorScreen = [](QEProp* p) { gShown = p; };
    Radizu* m = Riding();
    CollectMeMsg ask;
    ask.pItem = &item;
    m->Message(&ask); // not asking
    EXPECT_EQ(gShown, nullptr);
    // The same message is sent twice and differs only in this field, which is what turns it into a
    // request.
    ask.bClaim = 1;
    m->Message(&ask);
    EXPECT_EQ(item.state, (int)CollectableControlMsg::STATE_IN_VEHICLE);
    EXPECT_EQ(gShown, &item);
    gHudServices = saved;
}
