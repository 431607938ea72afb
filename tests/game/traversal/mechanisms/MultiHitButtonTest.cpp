// The multi-hit button: the numbered keys and the suffixes it refuses, the
// hit that completes it (the last of the series, a gap, none), the event
// and the sting once, and Reset counting from 0 again.
#include "game/traversal/mechanisms/MultiHitButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene/QESceneManager.h"
#include "engine/core/System_GC.h"
#include "framework/PropFlags.h"
#include "game/props/PropMaker.h"

namespace {

const int kTrigger = 402; // "Trigger": presses a functioning target
const int kOpen = 272;

class Receiver : public QEProp {
public:
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    int Count(int id) const {
        int n = 0;
        for (int i : ids) {
            n += i == id;
        }
        return n;
    }
    std::vector<int> ids;
};

class MultiHitButtonTest : public testing::Test {
protected:
    void SetUp() override {
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = 1.0f / 60.0f;
        QESceneManager::PropResolver_Init();
        receiver.id = 7;
        receiver.chunkIndex = -1;
        QESceneManager::PropResolver_Add(&receiver, "receiver");
    }
    void TearDown() override {
        maker.Clear();
        QESceneManager::PropResolver_Deinit();
        gUpdateTimeDelta = savedDt;
    }
    // The type from its lines; the anims of the named slots stand in as
    // set (the button has no script here, so they are never played).
    MultiHitButtonDescriptor* Type(const std::string& lines) {
        MultiHitButtonDescriptor* d = maker.Type<MultiHitButtonDescriptor, MultiHitButton>(lines);
        for (int n = 1; n < MultiHitButtonDescriptor::SLOTS; n++) {
            d->pHitAnims[n] = d->hitAnimNames[n][0] ? reinterpret_cast<QEAnim*>(&anims[n]) : nullptr;
        }
        return d;
    }
    MultiHitButton* Make(MultiHitButtonDescriptor* d) {
        return maker.Make<MultiHitButtonDescriptor, MultiHitButton>(
            d, "OnBoomerangHit {\n  event {\n    message = Open\n    targetID = 7\n  }\n}\n");
    }
    // One press, then back to idle (the end of the hit's anim releases it
    // in the game; without a script the test lets it go).
    static void Press(MultiHitButton* b) {
        QESimpleMessage trigger;
        trigger.id = kTrigger;
        trigger.data = 0;
        b->Message(&trigger);
        EXPECT_EQ(b->GetState(), Target::STATE_PRESSED);
        b->SetState(Target::STATE_IDLE);
    }

    float savedDt = 0.0f;
    Receiver receiver;
    PropMaker maker;
    long anims[MultiHitButtonDescriptor::SLOTS] = {};
};

TEST_F(MultiHitButtonTest, NumberedKeysFillTheirSlotsAndOtherSuffixesAreConsumedAndIgnored) {
    MultiHitButtonDescriptor* d = Type("pressedAnim = plain\npressedAnim1 = one\nPRESSEDANIM2 = two\n"
                                       "pressedAnim20 = twenty\npressedAnim0 = zero\npressedAnim21 = over\n"
                                       "pressedAnim-1 = negative\npressedAnim99999999999 = huge\n"
                                       "pressedAnimX = word\nsndCompleteSting = none\n");
    EXPECT_STREQ(d->pressedAnimName, "plain") << "the exact key is the target's";
    EXPECT_STREQ(d->hitAnimNames[1], "one");
    EXPECT_STREQ(d->hitAnimNames[2], "two") << "any case";
    EXPECT_STREQ(d->hitAnimNames[20], "twenty");
    EXPECT_STREQ(d->hitAnimNames[0], "zero") << "stored";
    for (int n = 3; n < 20; n++) {
        EXPECT_STREQ(d->hitAnimNames[n], "") << n;
    }
}

TEST_F(MultiHitButtonTest, TheLastAnimOfTheSeriesCompletesItOnce) {
    struct Case {
        const char* lines;
        int hitsToComplete; // 0: never
        int counted;        // hits counted after five presses
    } cases[] = {
        {"pressedAnim1 = a\npressedAnim2 = b\npressedAnim3 = c\n", 3, 3},
        {"pressedAnim1 = a\npressedAnim3 = c\n", 1, 1}, // a gap ends the series
        {"pressedAnim3 = c\n", 0, 0},                  // no first hit: nothing counts
        {"pressedAnim0 = z\n", 0, 0},                  // 0 is never played
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        receiver.ids.clear();
        MultiHitButton* b = Make(Type(c.lines));
        for (int hit = 1; hit <= 5; hit++) {
            Press(b);
            const bool bDone = c.hitsToComplete && hit >= c.hitsToComplete;
            EXPECT_EQ(receiver.Count(kOpen), bDone ? 1 : 0) << c.lines << " hit " << hit;
        }
        EXPECT_EQ(b->hits, c.counted) << c.lines;
    }
}

TEST_F(MultiHitButtonTest, TwentyHitsAtMostAndResetCountsFromZeroAgain) {
    std::string lines;
    for (int n = 1; n <= 20; n++) {
        lines += "pressedAnim" + std::to_string(n) + " = a" + std::to_string(n) + "\n";
    }
    MultiHitButton* b = Make(Type(lines));
    for (int hit = 0; hit < 22; hit++) {
        Press(b);
    }
    EXPECT_EQ(b->hits, 20);
    EXPECT_EQ(receiver.Count(kOpen), 1);
    b->Reset();
    EXPECT_EQ(b->hits, 0);
    Press(b);
    EXPECT_EQ(b->hits, 1);
    EXPECT_EQ(receiver.Count(kOpen), 1) << "the event waits for completion again";
}

} // namespace
