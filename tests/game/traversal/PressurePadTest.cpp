// The floor pad without animations (each phase ends on its next update):
// what counts as a touch (145 within 50 units, 75 on a pad with a button
// within 40), OnAttach on the first arrival down and OnDetach on the first
// arrival back up, held touches keeping it down, its sounds, and FunctionOff
// freezing it. A pad with its own press and release moves (ten frames at 30
// a second, twenty updates) shows stepping off half-way down.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TraversalWorld.h"
#include "engine/collision/QECollision.h"
#include "engine/core/files/IniFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/actors/CollisionObject.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/traversal/PressurePad.h"

namespace {

// Pad and Plain differ only by the button, Loud has the three sounds, and Slow takes its moves
// from PadMoves, so its press and release last longer than one update.
const char* const kTypes = "[Pad]\nalias = CLS_PressurePad\nModel = Pad\nbuttonCollision = button\n"
                           "[Plain]\nalias = CLS_PressurePad\nModel = Pad\n"
                           "[Loud]\nalias = CLS_PressurePad\nModel = Pad\nsoundClick = Tick\nsoundMoving = Hum\n"
                           "soundActive = Clunk\n"
                           "[Slow]\nalias = CLS_PressurePad\nModel = Pad\nBadFile = PadMoves\npressAnim = press\n"
                           "releaseAnim = release\nidleDownAnim = down\nidleUpAnim = up\nsoundClick = Tick\n"
                           "soundMoving = Hum\nsoundActive = Clunk\n";

const char* const kMoves = "mesh Pad\nskeleton none\nanim press\n0-10\nanim release\n10-20\n"
                           "anim down\n20-22\ncycle loop\nanim up\n22-24\ncycle loop\n";

// Updates of a ten-frame move at 30 frames a second and 60 updates a second.
const int kMoveUpdates = 20;

// Put into the pads' events and counted on target, so a count shows how often OnAttach or OnDetach
// was sent.
enum { MSG_OPENED = 501, MSG_CLOSED = 502 };

class PadWorld : public TraversalWorld {
protected:
    void SetUp() override {
        AddFile("PadMoves.bad.bni", CompileIniText(kMoves));
        TraversalWorld::SetUp();
        QEAnimScript_InitModule();
        StartVoices();
        StartScene(kTypes);
        // target is registered under id 40, the address that Place writes into both events. body
        // is the hero's prop, so moving it sets the distance by which a touch is judged.
        target = Rider(0, 0, 0);
        target->id = 40;
        QESceneManager::PropResolver_Add(target, "target");
        body = Rider(0, 0, 0);
        hero.prop = body;
    }
    void TearDown() override {
        StopScene(); // the pads' scripts go before their templates
        QEAnimScript::templates.Deinit();
        TraversalWorld::TearDown();
        StopVoices();
    }
    // Updates with the hero standing on the pad (a touch before each).
    void Held(PressurePad* p, int n) {
        // A touch holds for one update only, so standing on the pad takes a fresh one before each.
        for (int i = 0; i < n; i++) {
            Push(p);
            Frames(p, 1);
        }
    }
    PressurePad* Place(const char* type) {
        LoadChunk(std::string("[") + type + "] {\n pos = 0 0 0\n}\n");
        // The chunk holds a single prop, so the last in the scene is the pad just made. Its events
        // are filled in here, after LoadChunk has already resolved and reset it.
        PressurePad* p = static_cast<PressurePad*>(scene.props.back());
        p->onAttach.word0 = MSG_OPENED;
        p->onAttach.word1 = 40;
        p->onDetach.word0 = MSG_CLOSED;
        p->onDetach.word1 = 40;
        return p;
    }
    // The force acts at the pad itself; whether it counts as a touch depends on where the hero
    // stands.
    static void Push(PressurePad* p) {
        ApplyForceMsg push(p->GetPos(), QEVector(0.0f, -10.0f, 0.0f));
        p->Message(&push);
    }
    // owner is the prop whose collision was hit: passing anything but the pad makes a bump that is
    // not its own.
    static void Bump(PressurePad* p, QEProp* owner) {
        QECollisionInfo info;
        info.prop = owner;
        CollisionObjectCollideMsg bump(&info, nullptr);
        p->Message(&bump);
    }

    // Handle 0 means no voice and is turned down before the search.
    bool Playing(int handle) const {
        return handle && std::find(voices.playing.begin(), voices.playing.end(), handle) != voices.playing.end();
    }

    RiderProp* target = nullptr;
    RiderProp* body = nullptr;
};

TEST_F(PadWorld, ATouchIsAPushWithinFiftyOrABumpOnTheButtonWithinForty) {
    struct Case {
        const char* type;
        bool bBump; // else a push (145)
        float heroX;
        bool bOwnInfo;
        bool bTouch;
    } cases[] = {
        {"Pad", false, 49.0f, true, true},   {"Pad", false, 51.0f, true, false},
        {"Plain", false, 30.0f, true, true}, // a push needs no button
        {"Pad", true, 39.0f, true, true},    {"Pad", true, 41.0f, true, false},
        {"Plain", true, 10.0f, true, false}, // no button sub-object
        {"Pad", true, 10.0f, false, false},  // another prop's collision
    };
    for (const Case& c : cases) {
        // A new pad for each row, since one already touched would still be in PRESS when the next
        // row is checked.
        PressurePad* p = Place(c.type);
        body->SetPos(c.heroX, 0.0f, 0.0f);
        if (c.bBump) {
            // The casts give both branches of the conditional one type, which PressurePad* and
            // RiderProp* lack on their own.
            Bump(p, c.bOwnInfo ? (QEProp*)p : (QEProp*)target);
        } else {
            Push(p);
        }
        // No update runs first: a touch that counts changes the state inside Message.
        EXPECT_EQ(p->GetState() == PressurePad::PRESS, c.bTouch) << c.type << " " << c.bBump << " " << c.heroX;
    }
}

TEST_F(PadWorld, HeldTouchesKeepItDownAndTheEventsAlternate) {
    PressurePad* p = Place("Pad");
    // Untouched, the pad stays in IDLE; IDLE_UP is where it arrives after a release.
    Frames(p, 3);
    EXPECT_EQ(p->GetState(), PressurePad::IDLE);
    for (int i = 0; i < 30; i++) {
        Push(p);
        Frames(p, 1);
    }
    EXPECT_EQ(p->GetState(), PressurePad::IDLE_DOWN);
    EXPECT_EQ(target->Count(MSG_OPENED), 1) << "sent on the first arrival down only";
    EXPECT_EQ(target->Count(MSG_CLOSED), 0);
    Frames(p, 1);
    EXPECT_EQ(p->GetState(), PressurePad::RELEASE) << "the first update without a touch";
    Frames(p, 1);
    EXPECT_EQ(p->GetState(), PressurePad::IDLE_UP);
    EXPECT_EQ(target->Count(MSG_CLOSED), 1);
    Frames(p, 10);
    EXPECT_EQ(target->Count(MSG_CLOSED), 1);
    // One touch and three updates make a full round: down with the second OnAttach, release, then
    // up with the second OnDetach.
    Push(p);
    Frames(p, 3);
    EXPECT_EQ(target->Count(MSG_OPENED), 2) << "pressed again";
    EXPECT_EQ(target->Count(MSG_CLOSED), 2);
}

TEST_F(PadWorld, TheMovingSoundPlaysWhileItMovesTheActiveOneWhileDownAndAClickAtEachEnd) {
    PressurePad* p = Place("Loud");
    Push(p);
    // In these lists 7 is the moving sound, 11 the click and 9 the active one.
    EXPECT_EQ(voices.played, (std::vector<int>{7})) << "moving";
    // A second touch during the press must not start the moving sound again: the next list still
    // has a single 7.
    Push(p);
    Frames(p, 1);
    EXPECT_EQ(voices.played, (std::vector<int>{7, 11, 9})) << "down: a click, then the active sound";
    EXPECT_EQ(p->movingVoice, 0) << "the moving sound stopped";
    // Copied because a stopped voice's field is cleared, as movingVoice shows, while the later
    // check needs the old handle.
    const int active = p->activeVoice;
    EXPECT_TRUE(Playing(active));
    Frames(p, 1);
    EXPECT_EQ(voices.played, (std::vector<int>{7, 11, 9, 7})) << "released";
    EXPECT_FALSE(Playing(active)) << "the active sound stopped on leaving the down position";
    const int moving = p->movingVoice;
    EXPECT_TRUE(Playing(moving));
    Frames(p, 1);
    EXPECT_EQ(voices.played, (std::vector<int>{7, 11, 9, 7, 11})) << "up: a click";
    EXPECT_FALSE(Playing(moving));
}

TEST_F(PadWorld, FunctionOffFreezesThePadAndItIgnoresTouches) {
    PressurePad* p = Place("Pad");
    Push(p);
    Frames(p, 1);
    ASSERT_EQ(p->GetState(), PressurePad::IDLE_DOWN);
    Send(p, PROPFLAG_MSG_FUNCTION_OFF);
    // Without a touch, two updates would be enough for the release and its OnDetach; ten leave no
    // doubt.
    Frames(p, 10);
    EXPECT_EQ(p->GetState(), PressurePad::IDLE_DOWN) << "no release while off";
    EXPECT_EQ(target->Count(MSG_CLOSED), 0);
    Send(p, PROPFLAG_MSG_FUNCTION_ON);
    Frames(p, 2);
    EXPECT_EQ(target->Count(MSG_CLOSED), 1);
    Send(p, PROPFLAG_MSG_FUNCTION_OFF);
    Push(p);
    EXPECT_EQ(p->GetState(), PressurePad::IDLE_UP) << "a touch while off is dropped";
}

TEST_F(PadWorld, SteppingOffHalfWayDownReleasesAtTheNextUpdateWithoutOnAttach) {
    PressurePad* p = Place("Slow");
    ASSERT_NE(p->animScript, nullptr);
    Held(p, kMoveUpdates / 2);
    ASSERT_EQ(p->GetState(), PressurePad::PRESS) << "half-way down";
    EXPECT_EQ(voices.played, (std::vector<int>{7})) << "moving";
    const int moving = p->movingVoice;
    Frames(p, 1); // stepped off
    EXPECT_EQ(p->GetState(), PressurePad::RELEASE);
    EXPECT_EQ(target->Count(MSG_OPENED), 0) << "it never got down";
    EXPECT_EQ(p->activeVoice, 0) << "no active sound";
    EXPECT_EQ(p->movingVoice, moving) << "the moving sound carries on";
    EXPECT_TRUE(Playing(moving));
    EXPECT_EQ(voices.played, (std::vector<int>{7})) << "neither a click nor a second moving sound";
    // The release began one update ago, so after ten more it is still short of its 20, although
    // the press was only half done. The 20 after that take it past the end.
    Frames(p, kMoveUpdates / 2);
    EXPECT_EQ(p->GetState(), PressurePad::RELEASE) << "the release plays in full";
    Frames(p, kMoveUpdates);
    EXPECT_EQ(p->GetState(), PressurePad::IDLE_UP);
    EXPECT_FALSE(Playing(moving));
    EXPECT_EQ(target->Count(MSG_OPENED), 0);

    // Held for the whole move it gets down, once.
    Held(p, kMoveUpdates - 1);
    EXPECT_EQ(p->GetState(), PressurePad::PRESS);
    EXPECT_EQ(target->Count(MSG_OPENED), 0);
    // The 19 updates before left the press one short; three more pass its end with a little to
    // spare.
    Held(p, 3);
    EXPECT_EQ(p->GetState(), PressurePad::IDLE_DOWN);
    EXPECT_EQ(target->Count(MSG_OPENED), 1);
    EXPECT_TRUE(Playing(p->activeVoice));
}

TEST_F(PadWorld, SteppingBackOnDuringTheReleaseSendsNothingNewUntilItIsUpAgain) {
    PressurePad* p = Place("Slow");
    Held(p, kMoveUpdates + 2);
    ASSERT_EQ(p->GetState(), PressurePad::IDLE_DOWN);
    ASSERT_EQ(target->Count(MSG_OPENED), 1);
    Frames(p, kMoveUpdates / 2);
    ASSERT_EQ(p->GetState(), PressurePad::RELEASE) << "half-way up";
    // Back on at half height, the pad gets down again without having been up. The events
    // alternate, so another OnAttach has to wait for an OnDetach.
    Held(p, kMoveUpdates + 2);
    EXPECT_EQ(p->GetState(), PressurePad::IDLE_DOWN);
    EXPECT_EQ(target->Count(MSG_OPENED), 1) << "it was never up: no second OnAttach";
    EXPECT_EQ(target->Count(MSG_CLOSED), 0);
    // This time the release runs its 20 updates to the end, and one OnDetach answers the one
    // OnAttach.
    Frames(p, kMoveUpdates + 2);
    EXPECT_EQ(p->GetState(), PressurePad::IDLE_UP);
    EXPECT_EQ(target->Count(MSG_CLOSED), 1);
}

} // namespace
