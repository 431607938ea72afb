// The two-mech objective over two recording mechs: the objective's id at
// resolve, the controller handed over at play start (the hero taken out of
// play), switch requests going back and forth, and a mech id naming none.
#include "game/props/mission/RadizuCoopObjective.h"

#include <gtest/gtest.h>

#include "framework/input/PXInput.h"
#include "game/flow/CameraDouble.h"
#include "game/flow/HeroDouble.h"
#include "game/props/ObjectiveWorld.h"

namespace {

using Log = std::vector<std::string>;

class RecordingMech : public QEProp {
public:
    RecordingMech() { pDescriptor = nullptr; } // Init reads it
    void Message(QEMessage* m) override {
        // Null is recorded like any other input, since that is how a mech loses control; the
        // counter tells a mech that was handed null from one that was never told.
        if (m->id == SetInputMsg::ID) {
            pInput = static_cast<SetInputMsg*>(m)->pInput;
            inputs++;
        } else if (m->id == SetObjectiveIDMsg::ID) {
            objective = static_cast<SetObjectiveIDMsg*>(m)->objectiveId;
        }
    }
    PXInput* pInput = nullptr;
    int inputs = 0;
    int objective = 0;
};

// Keeps the message ids in order of arrival, because the test compares the whole sequence and not
// just which ones came.
class OffHero : public HeroDouble {
public:
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

class RadizuCoopObjectiveTest : public ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        // Ids 91 and 92 have to be in the resolver before the objective is placed, as it looks its
        // mechs up and tells them its own id at resolve.
        for (int i = 0; i < 2; i++) {
            mechs[i].Init();
            mechs[i].id = 91 + i;
            mechs[i].chunkIndex = -1;
            QESceneManager::PropResolver_Add(&mechs[i], "mech");
        }
        gb.pHeroInterface = &hero;
        gb.inputs.pGlobalInput = &pad;
        gb.pCamera = &camera;
    }
    RecordingMech mechs[2];
    OffHero hero;
    PXInput pad;
    CameraDouble camera;
};

TEST_F(RadizuCoopObjectiveTest, TheControllerGoesToTheFirstMechAndSwitchesBackAndForth) {
    RadizuCoopObjective* o = Place<RadizuCoopObjective>(90, "player1ID = 91\nplayer2ID = 92\n");
    EXPECT_EQ(mechs[0].objective, 90) << "told at resolve";
    EXPECT_EQ(mechs[1].objective, 90);
    Send(o, RadizuCoopObjective::MSG_PLAY_STARTS);
    EXPECT_EQ(hero.ids, std::vector<int>({258, 256, 278, 263})) << "the hero out of play, in this order";
    EXPECT_EQ(camera.messages, std::vector<int>({RadizuCoopObjective::CAMERA_PLAYER_ADJUST_ON}));
    EXPECT_EQ(mechs[0].pInput, &pad);
    const struct {
        PXInput* first;
        PXInput* second;
    } after[] = {{nullptr, &pad}, {&pad, nullptr}, {nullptr, &pad}};
    // Each switch has two halves: the mech in control gets null and the other gets the pad. Three
    // rounds end on the second mech, so the new start below has something to undo.
    for (const auto& a : after) {
        Send(o, RadizuCoopObjective::MSG_SWITCH_PLAYER);
        EXPECT_EQ(mechs[0].pInput, a.first);
        EXPECT_EQ(mechs[1].pInput, a.second);
    }
    Send(o, RadizuCoopObjective::MSG_PLAY_STARTS);
    EXPECT_EQ(mechs[0].pInput, &pad) << "every start hands it to the first mech again";
    EXPECT_EQ(o->currentPlayer, 0);
}

TEST_F(RadizuCoopObjectiveTest, AMechIdNamingNoneGetsNothing) {
    // Mech 92 is still in the scene but no line names it, so it must stay untouched while 99 finds
    // nobody.
    RadizuCoopObjective* o = Place<RadizuCoopObjective>(90, "player1ID = 91\nplayer2ID = 99\n");
    Send(o, RadizuCoopObjective::MSG_PLAY_STARTS);
    // The switch still counts with an empty second place: the first mech gives up the pad and
    // nobody receives it.
    Send(o, RadizuCoopObjective::MSG_SWITCH_PLAYER);
    EXPECT_EQ(mechs[0].pInput, nullptr) << "no mech has the input";
    EXPECT_EQ(mechs[1].inputs, 0);
    // The turn passes back from the empty place, so the first mech regains control.
    Send(o, RadizuCoopObjective::MSG_SWITCH_PLAYER);
    EXPECT_EQ(mechs[0].pInput, &pad);
}

} // namespace
