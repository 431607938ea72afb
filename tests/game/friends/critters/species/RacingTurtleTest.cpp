// Racing turtles: the messages as a table (IsWithIn at 350 and 300, an
// explosion within 500, a shrink, a reaction for this field and for
// another), flips from any state, a crate on a retracted shell shattered
// until it is gone, two turtles retracted together both coming out, and a
// field without a track keeping its turtles still.
#include "SpeciesWorld.h"

#include <algorithm>

#include "engine/collision/QECollisionManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/friends/critters/species/CSRacingTurtle.h"
#include "game/props/base/PropMessages.h"

namespace {

// A prop that notes the messages it is sent.
struct Listener : HeroStandIn {
    explicit Listener(const QEVector3& at) : HeroStandIn(at) {}
    // Only the id is kept, in order of arrival, and the message is left unanswered; Count then
    // tells how often one id came.
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    int Count(int id) const { return (int)std::count(ids.begin(), ids.end(), id); }
    std::vector<int> ids;
};

const char* const kTrack = "embeddedWaypoints {\n  waypoint = 0 0 0\n  waypoint = 600 0 0\n"
                           "  waypoint = 600 0 600\n  waypoint = 0 0 600\n}\n";

// Fixture for the turtle tests. SetUp lays the floor and makes one type, which all fields of a
// test share; Field places turtles on a track and runs a first frame. Shell collisions are not
// part of that: a test that needs them calls Shell for each turtle and then updates the collision
// manager itself.
class Turtles : public CritterWorld {
protected:
    void SetUp() override {
        CritterWorld::SetUp();
        Floor(0.0f);
        type = Type<CSCritterFieldRacingTurtleDescriptor>(
            "minimumScale = 1\nmaximumScale = 1\n" + Block("movementSettingsWalk", 1) +
            Block("movementSettingsJump", 6) + "movementSettingsJump.jumpHeight = 1\n");
    }
    CSCritterFieldRacingTurtle* Field(int count, const std::string& track = kTrack) {
        auto* f = Place<CSCritterFieldRacingTurtle>(type, QEVector(300, 100, 300), QEVector(1600, 1200, 1600),
                                                    "critterCount = " + std::to_string(count) + "\n" + track);
        f->Resolve();
        f->Update(); // the floor is sampled
        return f;
    }
    static CSRacingTurtle* At(CSCritterField* f, int i) { return static_cast<CSRacingTurtle*>(f->GetCritter(i)); }
    // The turtle's shell as the collision manager holds it (the rig's shell
    // model stands in as a sphere of the turtle's own collision info).
    void Shell(CSRacingTurtle* t) {
        // The sphere is tied to the turtle's position and to its own collision info, so enabling
        // or disabling that info acts on this sphere. After a turtle moves, the manager needs an
        // Update before its shell is found at the new place.
        owned.back()->AddSphere(t->GetPosition(), 60.0f, 30.0f, QEVector4{1, 1, 1, 1}, QECOLLISION_MODE_DYNAMIC,
                                &t->shellCollisionInfo, 0);
    }

    CSCritterFieldRacingTurtleDescriptor* type = nullptr;
};

TEST_F(Turtles, MessagesAsATable) {
    auto* f = Field(1);
    // Both fields have the same descriptor, so a reaction meant for the other one can be told
    // apart only by the field it names.
    auto* other = Field(1);
    CSRacingTurtle* t = At(f, 0);
    ASSERT_EQ(t->GetState(), CSRacingTurtle::STATE_WALK);
    Listener bomb(QEVector(0, 0, 0));
    enum Kind { WITHIN, EXPLODE, SHRINK, REACTION_HERE, REACTION_ELSEWHERE };
    // One row is one message to a turtle put in startState. The rows come in pairs around a limit:
    // an explosion at 490 retracts the turtle and one at 510 does not. IsWithIn at 350 is answered
    // but leaves it walking, at 300 it is answered and retracts it, and at 410 it gets no answer.
    struct Case {
        Kind kind;
        float distance; // from the turtle along x
        int startState;
        // The reaction rows expect false because that message has no answer that is read here;
        // their end state is the whole check.
        bool bAnswered;
        int endState;
    } cases[] = {
        {WITHIN, 350.0f, CSRacingTurtle::STATE_WALK, true, CSRacingTurtle::STATE_WALK},
        {WITHIN, 300.0f, CSRacingTurtle::STATE_WALK, true, CSRacingTurtle::STATE_HIT},
        {WITHIN, 410.0f, CSRacingTurtle::STATE_WALK, false, CSRacingTurtle::STATE_WALK},
        {EXPLODE, 490.0f, CSRacingTurtle::STATE_WALK, true, CSRacingTurtle::STATE_HIT},
        {EXPLODE, 510.0f, CSRacingTurtle::STATE_WALK, false, CSRacingTurtle::STATE_WALK},
        {EXPLODE, 100.0f, CSRacingTurtle::STATE_SHRINK, true, CSRacingTurtle::STATE_SHRINK},
        {SHRINK, 490.0f, CSRacingTurtle::STATE_WALK, true, CSRacingTurtle::STATE_SHRINK},
        {SHRINK, 100.0f, CSRacingTurtle::STATE_HIT, true, CSRacingTurtle::STATE_HIT},
        {REACTION_HERE, 50.0f, CSRacingTurtle::STATE_WALK, false, CSRacingTurtle::STATE_HIT},
        {REACTION_HERE, 50.0f, CSRacingTurtle::STATE_SHRINK, false, CSRacingTurtle::STATE_FLIP},
        {REACTION_ELSEWHERE, 50.0f, CSRacingTurtle::STATE_WALK, false, CSRacingTurtle::STATE_WALK},
    };
    for (const Case& c : cases) {
        t->SetState(c.startState);
        const QEVector3 at = *t->GetPosition() + QEVector(c.distance, 0.0f, 0.0f);
        bool bAnswered = false;
        if (c.kind == WITHIN) {
            // Zeroed so that bAnswer reads as no answer unless the field sets it.
            IsWithInMessage m = {};
            m.base.id = MSG_IS_WITHIN;
            m.position = at;
            f->Message(&m.base);
            bAnswered = m.bAnswer != 0;
            if (bAnswered) {
                EXPECT_EQ(m.kind, 1);
                // The field overwrites the position it was sent. In the 300 row, a position left
                // alone would be 300 units off in x.
                EXPECT_NEAR(m.position.x, t->GetPosition()->x, 1e-3f) << "answered with the turtle's position";
            }
        } else if (c.kind == EXPLODE || c.kind == SHRINK) {
            ExplodeMsg m;
            // An explosion and a shrink travel in the same message type and differ only by id.
            m.id = c.kind == EXPLODE ? (int)MSG_EXPLODE : (int)CSCritterFieldRacingTurtle::MSG_SHRINK;
            // The distance is set by moving the source, as the message itself is given no position
            // here.
            bomb.m.SetTranslation(at);
            m.pSource = &bomb;
            f->Message(&m);
            bAnswered = m.bFlag1 != 0;
        } else {
            CSReactionMSG m;
            // The message goes to f in both cases; only the prop named inside it changes.
            m.Init(c.kind == REACTION_HERE ? (QEProp*)f : (QEProp*)other, at);
            f->Message(&m);
        }
        EXPECT_EQ(bAnswered, c.bAnswered) << "case " << (&c - cases);
        EXPECT_EQ(t->GetState(), c.endState) << "case " << (&c - cases);
        t->SetState(CSRacingTurtle::STATE_WALK);
    }
}

TEST_F(Turtles, AFlipWorksFromAnyStateAndEndsGrowingFromATenth) {
    auto* f = Field(1);
    CSRacingTurtle* t = At(f, 0);
    for (int from : {CSRacingTurtle::STATE_WALK, CSRacingTurtle::STATE_HIT, CSRacingTurtle::STATE_SHRINK,
                     CSRacingTurtle::STATE_UNSHRINK, CSRacingTurtle::STATE_FLIP, CSRacingTurtle::STATE_COME_OUT}) {
        t->SetState(from);
        // An odd scale before each flip, so that the tenth found later cannot be the scale it had
        // before.
        t->scale = 0.6f;
        t->TriggerFlipReaction();
        EXPECT_EQ(t->GetState(), CSRacingTurtle::STATE_FLIP) << "from " << from;
    }
    // Taken after the last trigger and before any frame, so the rise and the fall are both
    // measured from where this flip began.
    const QEVector3 home = t->flipHome;
    float highest = home.y;
    ASSERT_GE(RunUntil(f, 600,
                       [&] {
                           // The predicate runs before every Update, so the height is sampled each
                           // frame and the peak is not missed.
                           highest = std::max(highest, t->GetPosition()->y);
                           return t->GetState() == CSRacingTurtle::STATE_UNSHRINK;
                       }),
              0);
    EXPECT_NEAR(highest - home.y, 400.0f, 25.0f) << "it rises 400 units";
    EXPECT_LE((*t->GetPosition() - home).Magnitude(), 10.0f) << "and falls back";
    // The range is 0.01 to 0.19, which leaves room for growth already made in the frame that ends
    // the flip.
    EXPECT_NEAR(t->scale, 0.1f, 0.09f) << "growing from a tenth";
    ASSERT_GE(RunUntil(f, 60, [&] { return t->GetState() == CSRacingTurtle::STATE_WALK; }), 0);
    // The type's minimum and maximum scale are both 1, so full size is exactly 1.
    EXPECT_EQ(t->scale, 1.0f);
}

TEST_F(Turtles, ACrateOnARetractedShellIsShatteredUntilItIsGone) {
    auto* f = Field(1);
    CSRacingTurtle* t = At(f, 0);
    Shell(t);
    Listener crate(*t->GetPosition() + QEVector(0, 130, 0));
    QECollisionInfo crateInfo;
    // The prop in the info is what leads from the crate's sphere to the listener that counts the
    // messages.
    crateInfo.prop = &crate;
    owned.back()->AddSphere(crate.m.Translation3(), 40.0f, 0.0f, QEVector4{1, 1, 1, 1}, QECOLLISION_MODE_DYNAMIC,
                            &crateInfo, 0);
    t->SetState(CSRacingTurtle::STATE_HIT);
    // The wait in the shell is already over, so the crate alone keeps the turtle in.
    t->shellTimer = 0.0f;
    for (int frame = 0; frame < 30; frame++) {
        // The manager goes first so that the turtle tests against this frame's spheres.
        owned.back()->Update();
        f->Update();
        ASSERT_EQ(t->GetState(), CSRacingTurtle::STATE_HIT) << "frame " << frame;
    }
    EXPECT_EQ(crate.Count(MSG_SHATTER), 30) << "shattered each frame it lies there";
    // Disabling the info is enough: the turtle comes out on the next field update, with no manager
    // update between.
    crateInfo.enabled = 0; // it broke
    f->Update();
    EXPECT_EQ(t->GetState(), CSRacingTurtle::STATE_COME_OUT);
    EXPECT_EQ(t->shellCollisionInfo.enabled, 1) << "its shell stays solid";
}

TEST_F(Turtles, TurtlesRetractedTogetherAllComeOut) {
    auto* f = Field(2);
    // Starting on one spot, each shell lies on the other, which is the case where two turtles
    // could hold each other in for good.
    ASSERT_NEAR((*At(f, 0)->GetPosition() - *At(f, 1)->GetPosition()).Magnitude(), 0.0f, 1e-3f)
        << "both start on track point 0";
    for (int i = 0; i < 2; i++) {
        Shell(At(f, i));
        At(f, i)->SetState(CSRacingTurtle::STATE_HIT);
    }
    // The first out walks off its neighbour's shell, which then comes out
    // too (the manager follows the moving shells each frame).
    for (int i = 0; i < 2; i++) {
        // If turtle 1 is already out when its turn comes, the predicate holds at once and RunUntil
        // returns 0, which passes.
        ASSERT_GE(RunUntil(f, 900,
                           [&] {
                               owned.back()->Update();
                               return At(f, i)->GetState() != CSRacingTurtle::STATE_HIT;
                           }),
                  0)
            << "turtle " << i << " comes out";
    }
    // A walking turtle on the shell still keeps a retracted one in.
    At(f, 0)->SetState(CSRacingTurtle::STATE_WALK);
    // Walking first gives the retraction a known state to start from, whatever the loop above
    // left.
    At(f, 1)->SetState(CSRacingTurtle::STATE_WALK);
    At(f, 1)->SetState(CSRacingTurtle::STATE_HIT);
    At(f, 1)->shellTimer = 0.0f;
    At(f, 0)->SetPosition(*At(f, 1)->GetPosition());
    owned.back()->Update();
    // Only the retracted turtle is updated. A field update would also move the walker, which could
    // then leave the shell and let it out.
    At(f, 1)->Update();
    At(f, 1)->Update();
    EXPECT_EQ(At(f, 1)->GetState(), CSRacingTurtle::STATE_HIT);
}

TEST_F(Turtles, AFieldWithoutATrackKeepsItsTurtlesStill) {
    // No track at all, and a track of one point, which has no second point to walk to.
    const std::string tracks[] = {"", "embeddedWaypoints {\n  waypoint = 100 0 100\n}\n"};
    for (const std::string& track : tracks) {
        auto* f = Field(2, track);
        const QEVector3 at = *At(f, 0)->GetPosition();
        EXPECT_EQ(At(f, 0)->GetState(), -1);
        CSReactionMSG m;
        // Even a reaction for this very field must not start a turtle that has no state.
        m.Init(f, at);
        f->Message(&m);
        for (int frame = 0; frame < 30; frame++) {
            f->Update();
        }
        EXPECT_EQ(At(f, 0)->GetState(), -1);
        EXPECT_NEAR((*At(f, 0)->GetPosition() - at).Magnitude(), 0.0f, 1e-3f);
    }
}

} // namespace
