// Targets and buttons: which hits press a target (the reaction table), the
// shake, presses while pressed, the toggle's two sends, the aim point and
// the queries, and the button's 101 to its event targets.
#include "game/props/hits/Target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/BoundingVolume.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/props/PropMaker.h"
#include "game/props/base/PropMessages.h"

namespace {

// Records the ids of the messages it receives.
class Receiver : public QEProp {
public:
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        // The button number is copied out here, as the message belongs to the sender and may not
        // outlive the call.
        if (m->id == ButtonWasHitMsg::ID) {
            button = static_cast<ButtonWasHitMsg*>(m)->buttonID;
        }
    }
    std::vector<int> ids;
    int button = 0;
};

// Plain props told apart by address alone; the ability hook in SetUp decides what each one can do.
QEProp gFireRang, gIceRang, gPlainRang;

// Builds a nested ini block that sends one message to one target id. Event("OnBoomerangHit",
// "Open", 7) makes a boomerang hit send Open to prop 7, the receiver.
std::string Event(const char* field, const char* message, int target) {
    return std::string(field) + " {\n  event {\n    message = " + message + "\n    targetID = " +
           std::to_string(target) + "\n  }\n}\n";
}

class TargetTest : public testing::Test {
protected:
    void SetUp() override {
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        gCharacterServices = {};
        // Fire is 0x8 and ice 0x10 in the stone-ability bits.
        gCharacterServices.BoomerangHasAbility = [](QEProp* b, u32 ability) {
            // The answer is true when the asked bits overlap the boomerang's own. Fire and ice
            // together are 0x18, which matches 0x8 and 0x10 but not the plain boomerang's 0x20.
            const u32 has = b == &gFireRang ? 0x8u : b == &gIceRang ? 0x10u : 0x20u;
            return (has & ability) != 0;
        };
        // The resolver must exist before the receiver is added. The id 7 is the one Make writes
        // into its events, and that is how their messages find it.
        QESceneManager::PropResolver_Init();
        receiver.id = 7;
        receiver.chunkIndex = -1;
        QESceneManager::PropResolver_Add(&receiver, "receiver");
    }
    void TearDown() override {
        // The made props go first, while the resolver and the character services are still in
        // place.
        maker.Clear();
        QESceneManager::PropResolver_Deinit();
        gCharacterServices = {};
        gUpdateTimeDelta = savedDt;
    }
    TargetDescriptor* Type(const std::string& lines) { return maker.Type<TargetDescriptor, Target>(lines); }
    // Adds the Open event to whatever lines the test gives, so a press by any made target can be
    // counted at the receiver.
    template <class P = Target> P* Make(TargetDescriptor* d, const std::string& lines = "") {
        return maker.Make<TargetDescriptor, P>(d, lines + Event("OnBoomerangHit", "Open", 7));
    }
    int Sends() const {
        int n = 0;
        for (int id : receiver.ids) {
            // Open arrives as 272, and the comparison adds 1 or 0, so other messages such as the
            // button's own do not count.
            n += id == 272;
        }
        return n;
    }
    static void Rang(Target* t, QEProp* rang) {
        BoomerangMessage m;
        m.pBoomerang = rang;
        t->Message(&m);
    }

    float savedDt = 0.0f;
    Receiver receiver;
    PropMaker maker;
};

TEST_F(TargetTest, DescriptorWordsSetAndClearBits) {
    // The second line drops rang, and Hero/Radizuspin is what adds the punch bit; the unknown word
    // changes nothing.
    TargetDescriptor* d = Type("reactTypes = foot rang bite radizu radizuWater\n"
                               "reactTypes = rang- Hero/Radizuspin nonsense\n"
                               "rangs = ice\nrangs = fire chrono bogus\n");
    EXPECT_EQ(d->reactTypes, TargetDescriptor::REACT_FOOT | TargetDescriptor::REACT_BITE |
                                 TargetDescriptor::REACT_RADIZU | TargetDescriptor::REACT_RADIZU_WATER |
                                 TargetDescriptor::REACT_RADIZU_PUNCH)
        << "later lines add to the set, and \"-\" clears";
    // Fire is 0x8 and chrono 0x80. The ice bit 0x10 from the earlier line is gone, unlike
    // reactTypes, where lines add up.
    EXPECT_EQ(d->rangs, 0x8u | 0x80u) << "a rangs line replaces the set; unknown names set nothing";
    // "none" has a bit of its own, so a type that accepts any boomerang differs from one with no
    // rangs line, which accepts none.
    EXPECT_EQ(TargetDescriptor::RangBit("none"), 4u);
    EXPECT_EQ(TargetDescriptor::RangBit("underWater"), 1u << 18);
    EXPECT_EQ(d->flags, (u32)TargetDescriptor::ENGINE_FLAGS);
}

// One row: the type's lines, a hit, and whether it presses.
struct Reaction {
    const char* lines;
    int hit; // 0..3 punch type, 10 fire rang, 11 ice rang, 12 plain rang, 20 foot, 21 bite, 22 growl
    bool bPresses;
};

TEST_F(TargetTest, ReactionTable) {
    const Reaction rows[] = {
        {"reactTypes = foot\n", 12, false},                       // no "rang": boomerangs ignored
        {"reactTypes = rang\n", 12, false},                       // "rang" without "rangs": none match
        {"reactTypes = rang\n", 10, false},
        {"reactTypes = rang\nrangs = none\n", 12, true},         // any boomerang
        {"reactTypes = rang\nrangs = fire ice\n", 10, true},
        {"reactTypes = rang\nrangs = fire ice\n", 11, true},
        {"reactTypes = rang\nrangs = fire ice\n", 12, false},
        {"reactTypes = radizu radizuPunch radizuWater\n", 1, false}, // type 1 never presses
        {"reactTypes = radizu radizuPunch\n", 0, true},
        {"reactTypes = radizu radizuPunch\n", 2, true},
        {"reactTypes = radizu\n", 0, false},
        {"reactTypes = radizu\n", 2, false},
        {"reactTypes = radizu radizuPunch\n", 3, false},
        {"reactTypes = radizu radizuWater\n", 3, true},
        {"reactTypes = radizuPunch\n", 0, false},                // without "radizu" no punch counts
        {"reactTypes = foot\n", 20, true},
        {"reactTypes = rang\n", 20, false},
        {"reactTypes = bite\n", 21, true},
        {"reactTypes = bite\n", 22, true},
        {"reactTypes = foot\n", 21, false},
    };
    for (const Reaction& r : rows) {
        SCOPED_TRACE(std::string(r.lines) + " hit " + std::to_string(r.hit));
        Target* t = Make(Type(r.lines));
        // The codes are tested in rising order, so each branch relies on the ones before it having
        // taken the lower numbers.
        if (r.hit <= 3) {
            RadizuPunchMsg m;
            m.hitType = r.hit;
            t->Message(&m);
        } else if (r.hit <= 12) {
            Rang(t, r.hit == 10 ? &gFireRang : r.hit == 11 ? &gIceRang : &gPlainRang);
        } else if (r.hit == 20) {
            FootStepMessage m;
            t->Message(&m);
        } else if (r.hit == 21) {
            IveBittenYouMsg m;
            t->Message(&m);
        } else {
            QEMessage m;
            m.id = 87;
            t->Message(&m);
        }
        // Compares two booleans, so a press that should not happen fails the row just like a
        // missing one.
        EXPECT_EQ(t->GetState() == Target::STATE_PRESSED, r.bPresses);
        maker.Clear();
    }
}

TEST_F(TargetTest, ShakeSwingsAndDiesAwayThenReleases) {
    Target* t = Make(Type("reactTypes = rang\nrangs = none\nbShakeWhenHit = true\n"));
    Rang(t, &gPlainRang);
    ASSERT_EQ(t->GetState(), Target::STATE_PRESSED);
    // The first swing is set by the hit itself, before any Update has run.
    EXPECT_FLOAT_EQ(t->shake, 0.196f);
    float expect = 0.196f;
    int frames = 0;
    // Mirrors the decay: each frame flips the sign and keeps three quarters, 0.196, -0.147, 0.110
    // and so on. After 12 frames about 0.0062 is left, and the next swing of 0.0047 falls under
    // the limit.
    while (std::fabs(expect * -0.75f) >= 0.005f) {
        t->Update();
        expect *= -0.75f;
        frames++;
        ASSERT_FLOAT_EQ(t->shake, expect) << "frame " << frames;
        EXPECT_EQ(t->GetState(), Target::STATE_PRESSED);
    }
    EXPECT_EQ(frames, 12) << "0.196 x 0.75^12 is the last swing above 0.005";
    // This frame sets the shake to zero and releases the target together; idle follows one Update
    // later.
    t->Update();
    EXPECT_EQ(t->shake, 0.0f);
    EXPECT_EQ(t->GetState(), Target::STATE_RELEASED);
    t->Update();
    EXPECT_EQ(t->GetState(), Target::STATE_IDLE) << "no released anim: back to idle at once";
    EXPECT_EQ(Sends(), 1);
}

TEST_F(TargetTest, ATurnedTargetShakesAboutItsOwnFacing) {
    Target* t = Make(Type("reactTypes = rang\nrangs = none\nbShakeWhenHit = true\n"), "rot = 0 1.5707964 0\n");
    // A quarter turn lays the z axis along world x. If the shake dropped the placed yaw, x and z
    // would each change by about 1, far beyond the 0.2 allowed.
    const QEVector3 before = *t->pLocalToWorld->ZAxis3();
    Rang(t, &gPlainRang);
    t->Update();
    const QEVector3 after = *t->pLocalToWorld->ZAxis3();
    EXPECT_NEAR(after.x, before.x, 0.2f) << "the swing is about x only; the placed yaw stays";
    EXPECT_NEAR(after.z, before.z, 0.2f);
    EXPECT_GT(std::fabs(before.x) + std::fabs(before.z), 0.9f);
}

TEST_F(TargetTest, PressedTargetIgnoresHitsAndToggleSendsTwice) {
    Target* plain = Make(Type("reactTypes = rang\nrangs = none\nbShakeWhenHit = true\n"));
    Rang(plain, &gPlainRang);
    // A single frame leaves most of the shake to run, so the next hit finds the target still
    // pressed.
    plain->Update();
    Rang(plain, &gPlainRang);
    EXPECT_EQ(plain->GetState(), Target::STATE_PRESSED);
    EXPECT_EQ(Sends(), 1) << "a hit on a pressed target does nothing";

    // Both targets send to the same receiver, so its list is emptied before the toggle's sends are
    // counted.
    receiver.ids.clear();
    Target* toggle = Make(Type("reactTypes = rang\nrangs = none\nbToggle = true\n"));
    Rang(toggle, &gPlainRang);
    toggle->Update();
    EXPECT_EQ(toggle->GetState(), Target::STATE_PRESSED) << "a toggle without anims stays pressed";
    EXPECT_EQ(Sends(), 1);
    Rang(toggle, &gPlainRang);
    EXPECT_EQ(Sends(), 2) << "the release sends again";
    toggle->Update();
    EXPECT_EQ(toggle->GetState(), Target::STATE_IDLE);

    QEMessage off;
    // With the functioning bit cleared, neither the boomerang nor the trigger message may press
    // the toggle.
    off.id = PROPFLAG_MSG_FUNCTION_OFF;
    toggle->Message(&off);
    Rang(toggle, &gPlainRang);
    QEMessage trigger;
    trigger.id = 402;
    toggle->Message(&trigger);
    EXPECT_EQ(toggle->GetState(), Target::STATE_IDLE) << "presses need the functioning bit";
}

TEST_F(TargetTest, AimPointAndQueries) {
    TargetDescriptor* d = Type("reactTypes = rang bite\n");
    BoundingVolume bounds;
    bounds.min = QEVector(-10.0f, 0.0f, -10.0f);
    // The centre is min plus half the size: y is 0 + 80 / 2 = 40, while x and z come to 0 and add
    // nothing to the placed position.
    bounds.size = QEVector(20.0f, 80.0f, 20.0f);
    d->pBoundingVolume = &bounds;
    Target* t = Make(d, "pos = 100 0 50\n");
    // The bounds are a local variable, so the type must let go of them once the target has worked
    // out its aim point.
    d->pBoundingVolume = nullptr;
    EXPECT_FLOAT_EQ(t->targetPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(t->targetPosition.y, 40.0f) << "without R_Target: the centre of the bounds";
    EXPECT_FLOAT_EQ(t->targetPosition.z, 50.0f);

    TargetPositionRequest where;
    where.Init();
    t->Message(&where);
    EXPECT_TRUE(where.bAnswered);
    EXPECT_FLOAT_EQ(where.position.y, 40.0f);

    TargetRequestMsg rang;
    rang.Init(MSG_TARGET_REQUEST_RANG);
    t->Message(&rang);
    ASSERT_EQ(rang.answers.GetCount(), 1u);
    EXPECT_EQ(rang.answers.GetItem(0).pProp, t);
    TargetRequestMsg water;
    water.Init(MSG_TARGET_REQUEST_BITE);
    // The type does react to bites, so the empty answer comes from the water condition and not
    // from a missing reaction.
    water.bWaterOnly = 1;
    t->Message(&water);
    EXPECT_EQ(water.answers.GetCount(), 0u) << "not in water";

    AOEQuery aoe(nullptr);
    t->Message(&aoe);
    EXPECT_TRUE(aoe.bAnswer);

    Rang(t, &gPlainRang); // no "rangs": not pressed
    FootStepMessage foot;
    t->Message(&foot);
    EXPECT_EQ(t->GetState(), Target::STATE_IDLE);
}

TEST_F(TargetTest, ButtonTellsItsEventTargets) {
    TargetDescriptor* d = Type("reactTypes = rang\nrangs = none\n");
    // The ID is set on the placed button, not on its type, and must come back unchanged in the
    // message the receiver gets.
    Button* b = Make<Button>(d, "ID = 12\n");
    Rang(b, &gPlainRang);
    ASSERT_EQ(receiver.ids.size(), 2u);
    EXPECT_EQ(receiver.ids[0], 272) << "the event list first";
    EXPECT_EQ(receiver.ids[1], ButtonWasHitMsg::ID);
    EXPECT_EQ(receiver.button, 12);
}

} // namespace
