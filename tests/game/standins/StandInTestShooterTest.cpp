// The test shooter plane: its answers to a pick-up's three questions follow
// its keys, and it keeps the bonuses it is handed (past its record only
// counted).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "framework/PXPropEx.h"
#include "game/flow/messages/GameMessages.h"
#include "game/mech/shadow/DadadaCollectable.h"
#include "game/standins/StandInTestShooter.h"

namespace {

// The descriptor and the prop both come from this one row, so the two always match. The fixture
// builds shooters through it from ini lines, and the tests then talk to them only by message and
// read the results from the reply or from the public fields.
typedef PXPropExCreationRow<GamePropDescriptor, StandInTestShooter> ShooterRow;

class TestShooterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The shooters still point at the shared descriptor, so they are taken down before it is
        // deleted.
        for (StandInTestShooter* p : made) {
            p->Deinit();
            p->~StandInTestShooter();
            ::operator delete((void*)p);
        }
        if (type) {
            type->Deinit();
            delete type;
        }
    }
    StandInTestShooter* Make(const std::string& lines) {
        if (!type) {
            type = (GamePropDescriptor*)ShooterRow::CreateDescriptor();
            type->Init();
        }
        auto* p = (StandInTestShooter*)ShooterRow::CreateProp(type);
        p->pDescriptor = type;
        p->Init();
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load("[Shooter]\n" + lines);
        QEIni& ini = inis.back()->ini;
        // Skips the [Shooter] header; with no key lines the loop body never runs and the shooter
        // keeps its defaults.
        for (QEIniLine* l = ini.GetNextLine(ini.GetFirstLine()); l && !l->GetSectionName(); l = ini.GetNextLine(l)) {
            p->LoadLine(l);
        }
        made.push_back(p);
        return p;
    }
    // The shooter answers by writing bFlag into the message it is passed, so the same object is
    // read back after Message returns.
    static bool Ask(QEProp* p, int id) {
        TestFlagMsg m(id);
        p->Message(&m);
        return m.bFlag != 0;
    }
    GamePropDescriptor* type = nullptr;
    std::vector<StandInTestShooter*> made;
    std::vector<std::unique_ptr<CompiledIni>> inis;
};

} // namespace

TEST_F(TestShooterTest, ItAnswersThePickUpsQuestionsAsItsKeysSay) {
    const struct {
        const char* lines;
        bool bCollect, bHeal, bNoMissiles;
    } cases[] = {
        {"", true, true, false},
        {"canCollect = false\n", false, true, false},
        {"canHeal = false\nnoMissiles = true\n", true, false, true},
    };
    // A new shooter is made for each row, so no key carries over. The row without keys pins the
    // defaults: it can collect, it can heal, and it does not report being out of missiles. The
    // second row shows that canCollect leaves the healing answer alone.
    for (const auto& c : cases) {
        StandInTestShooter* p = Make(c.lines);
        EXPECT_EQ(Ask(p, StandInTestShooter::MSG_CAN_COLLECT), c.bCollect) << c.lines;
        EXPECT_EQ(Ask(p, StandInTestShooter::MSG_CAN_HEAL), c.bHeal) << c.lines;
        EXPECT_EQ(Ask(p, StandInTestShooter::MSG_NO_MISSILES), c.bNoMissiles) << c.lines;
    }
}

TEST_F(TestShooterTest, ItKeepsTheBonusesItIsHanded) {
    StandInTestShooter* p = Make("");
    // Sends three more than the record holds. The kind cycles with the index, so the expected
    // content of a slot can be worked out from its number.
    for (int i = 0; i < StandInTestShooter::MAX_BONUSES + 3; i++) {
        DadadaCollectMsg bonus;
        bonus.pickup = i % DADADA_KINDS;
        p->Message(&bonus);
    }
    // The count runs on past the array, so it must not be used by itself as the bound when reading
    // bonuses.
    EXPECT_EQ(p->bonusCount, StandInTestShooter::MAX_BONUSES + 3);
    EXPECT_EQ(p->bonuses[0], DADADA_HEALTH);
    EXPECT_EQ(p->bonuses[5], DADADA_WARP);
    // The last slot still has the kind of its own index, so the three extra bonuses did not
    // overwrite it.
    EXPECT_EQ(p->bonuses[StandInTestShooter::MAX_BONUSES - 1], (StandInTestShooter::MAX_BONUSES - 1) % DADADA_KINDS);
}
