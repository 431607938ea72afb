// The cutscene trigger stand-in with a recording hero: the trigger's three
// notices and its re-arming once the hero leaves; the gauntlet pick-up's
// one gift.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "framework/PXProp.h"
#include "game/flow/messages/GameMessages.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/standins/StandInHeroProps.h"

namespace {

// A hero that takes every warp and keeps what it is sent.
class RecordingHero : public QEProp {
public:
    // The hero needs a descriptor and a world matrix of its own, since it is made directly and not
    // loaded from a placement.
    RecordingHero() {
        desc.Init();
        pDescriptor = &desc;
        QEProp::Init();
        matrix.SetIdentity();
        pLocalToWorld = &matrix;
    }
    void Message(QEMessage* m) override {
        ids.push_back(m->id);
        // msg_cast gives null for other messages, which are then only logged by id. For a warp,
        // bAccepted is the reply the sender reads from its own message, and end is the path's
        // position at measure 1, or zero without a path.
        if (WarpStartMessage* w = msg_cast<WarpStartMessage>(m)) {
            w->bAccepted = 1;
            holdTime = w->holdTime;
            end = w->pPath ? w->pPath->GetMeasure(1.0f, &PXSpline_PositionMixer) : QEVector(0.0f, 0.0f, 0.0f);
        }
    }
    void MoveTo(const QEVector3& at) { matrix.SetTranslation(at); }
    QEPropDescriptor desc;
    Matrix matrix;
    std::vector<int> ids;
    // Starts negative, so a warp with a hold time of zero can be told from no warp.
    float holdTime = -1.0f;
    QEVector3 end = {};
};

template <class T>
class Placed {
public:
    // Builds the descriptor completely, LoadDone included, before the prop that points to it, then
    // feeds the prop its placement lines. Resolve is not called.
    explicit Placed(const std::string& lines) {
        typedef PXPropExCreationRow<GamePropDescriptor, T> Row;
        type = (GamePropDescriptor*)Row::CreateDescriptor();
        type->Init();
        type->LoadDone();
        prop = (T*)Row::CreateProp(type);
        prop->pDescriptor = type;
        prop->Init();
        CompiledIni placement(lines);
        for (QEIniLine* l = placement->GetFirstLine(); l; l = placement->GetNextLine(l)) {
            prop->LoadLine(l);
        }
        prop->LoadDone();
    }
    // Undoes the constructor in reverse, the prop first because it still points to the descriptor.
    // Tests hold this object as a local, so it goes while gb.pHero is still the recording hero.
    ~Placed() {
        prop->Deinit();
        prop->~T();
        ::operator delete((void*)prop);
        type->Deinit();
        delete type;
    }
    T* operator->() { return prop; }
    GamePropDescriptor* type = nullptr;
    T* prop = nullptr;
};

class StandInHeroPropsTest : public testing::Test {
protected:
    void SetUp() override {
        savedHero = gb.pHero;
        savedTime = gb.gameTime;
        gb.pHero = &hero;
        gb.gameTime = 5.0f;
    }
    void TearDown() override {
        gb.pHero = savedHero;
        gb.gameTime = savedTime;
    }
    // Moves the game clock before each Update, in steps of a sixtieth; 0.1 s is about six frames.
    // gUpdateTimeDelta is left alone, so only gb.gameTime measures the time here.
    void Run(QEProp* p, float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            gb.gameTime += 1.0f / 60.0f;
            p->Update();
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int i : hero.ids) {
            n += i == id;
        }
        return n;
    }
    RecordingHero hero;
    QEProp* savedHero = nullptr;
    float savedTime = 0.0f;
};

TEST_F(StandInHeroPropsTest, TheTriggerSendsTheCutscenesThreeNoticesOncePerVisit) {
    Placed<StandInCutsceneTrigger> trigger("pos = 0 0 0\nradius = 50\nduration = 1\n");
    // 30 units from the centre, inside the radius of 50.
    hero.MoveTo(QEVector(30.0f, 0.0f, 0.0f));
    Run(trigger.prop, 0.1f);
    EXPECT_EQ(Count(117), 1);
    EXPECT_EQ(Count(MSG_CUTSCENE_START), 1);
    EXPECT_EQ(Count(MSG_CUTSCENE_STOP), 0);
    // Brings the visit to about 1.1 s, just past the duration of 1.
    Run(trigger.prop, 1.0f);
    EXPECT_EQ(Count(MSG_CUTSCENE_STOP), 1) << "after its duration";
    Run(trigger.prop, 1.0f);
    EXPECT_EQ(Count(117), 1) << "not again while the hero stays";
    hero.MoveTo(QEVector(300.0f, 0.0f, 0.0f));
    // The trigger has to be updated while the hero is outside, or it would never see him leave and
    // would not re-arm.
    Run(trigger.prop, 0.1f);
    hero.MoveTo(QEVector(0.0f, 0.0f, 0.0f));
    Run(trigger.prop, 0.1f);
    EXPECT_EQ(Count(117), 2);
}

TEST_F(StandInHeroPropsTest, TheGauntletPickUpGivesTheGauntletOnce) {
    Placed<StandInGauntletPickup> pickup("pos = 0 0 0\nradius = 40\n");
    hero.MoveTo(QEVector(100.0f, 0.0f, 0.0f));
    Run(pickup.prop, 0.1f);
    EXPECT_EQ(Count(StandInGauntletPickup::MSG_GET_GAUNTLET), 0) << "out of reach";
    // 30 is inside the radius of 40, where the 100 before was not. Half a second of frames in
    // reach must still give a single gift.
    hero.MoveTo(QEVector(30.0f, 0.0f, 0.0f));
    Run(pickup.prop, 0.5f);
    // The same leaving and returning that re-arms the cutscene trigger; the pick-up must stay
    // spent.
    hero.MoveTo(QEVector(300.0f, 0.0f, 0.0f));
    Run(pickup.prop, 0.1f);
    hero.MoveTo(QEVector(0.0f, 0.0f, 0.0f));
    Run(pickup.prop, 0.1f);
    EXPECT_EQ(Count(StandInGauntletPickup::MSG_GET_GAUNTLET), 1);
}

} // namespace
