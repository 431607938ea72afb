// The mech's punch stand-in: "FunctionOn" sends its target a punch of its
// weapon type struck at the target; an id that resolves to nothing (or to
// itself) sends nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "framework/PXPropEx.h"
#include "framework/PropFlags.h"
#include "game/actors/CharacterMessages.h"
#include "game/standins/StandInMechPunch.h"

namespace {

class PunchedProp : public QEProp {
public:
    PunchedProp() {
        desc.Init();
        pDescriptor = &desc;
        QEProp::Init();
        chunkIndex = -1;
        matrix.SetIdentity();
        matrix.SetTranslation(QEVector(10.0f, 20.0f, 30.0f));
        // Points into this object, so a PunchedProp must not be copied or moved.
        pLocalToWorld = &matrix;
    }
    // The members, desc among them, are destroyed before QEProp's destructor runs, so the pointer
    // to desc is cleared first.
    ~PunchedProp() override { pDescriptor = nullptr; }
    void Message(QEMessage* m) override {
        if (m->id == MSG_RADIZU_PUNCH) {
            const RadizuPunchMsg* p = static_cast<RadizuPunchMsg*>(m);
            types.push_back(p->GetType());
            // A punch without a position records the origin, so the later check for y = 20 would
            // catch a missing one as well as a wrong one.
            at = p->pHitPos ? *p->pHitPos : QEVector(0.0f, 0.0f, 0.0f);
        }
    }
    QEPropDescriptor desc;
    Matrix matrix;
    std::vector<int> types;
    QEVector3 at = QEVector(0.0f, 0.0f, 0.0f);
};

class MechPunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        QESceneManager::PropResolver_Init();
        target.id = 41;
        QESceneManager::PropResolver_Add(&target, "");
    }
    void TearDown() override {
        // Props go before the descriptor they point to, and the resolver is shut down last.
        for (StandInMechPunch* p : made) {
            p->Deinit();
            p->~StandInMechPunch();
            ::operator delete((void*)p);
        }
        if (type) {
            type->Deinit();
            delete type;
        }
        QESceneManager::PropResolver_Deinit();
    }
    StandInMechPunch* Make(const std::string& lines) {
        if (!type) {
            type = (GamePropDescriptor*)PXPropExCreationRow<GamePropDescriptor, StandInMechPunch>::CreateDescriptor();
            type->Init();
        }
        auto* p = (StandInMechPunch*)PXPropExCreationRow<GamePropDescriptor, StandInMechPunch>::CreateProp(type);
        p->pDescriptor = type;
        p->Init();
        // The fixture holds the ini until after TearDown, so its lines outlive the prop that
        // loaded them.
        inis.push_back(std::make_unique<CompiledIni>());
        inis.back()->Load("[Punch]\n" + lines);
        QEIni& ini = inis.back()->ini;
        // Starts after the [Punch] header and ends at the next section or the end of the text.
        for (QEIniLine* l = ini.GetNextLine(ini.GetFirstLine()); l && !l->GetSectionName(); l = ini.GetNextLine(l)) {
            p->LoadLine(l);
        }
        made.push_back(p);
        return p;
    }
    PunchedProp target;
    GamePropDescriptor* type = nullptr;
    std::vector<StandInMechPunch*> made;
    std::vector<std::unique_ptr<CompiledIni>> inis;
};

TEST_F(MechPunchTest, FunctionOnPunchesTheTargetWithItsWeaponType) {
    StandInMechPunch* p = Make("targetID = 41\npunchType = 7\n");
    EXPECT_EQ(p->punchType, 7);
    // Sent first, while types is still empty, so a punch caused by the off message could not be
    // mistaken for the one that follows.
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_TRUE(target.types.empty());
    p->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    ASSERT_EQ(target.types.size(), 1u);
    EXPECT_EQ(target.types[0], 7);
    EXPECT_FLOAT_EQ(target.at.y, 20.0f) << "struck at the target";
    EXPECT_FALSE(Make("targetID = 999\npunchType = 3\n")->Fire());
    EXPECT_FALSE(Make("punchType = 3\n")->Fire());
    EXPECT_EQ(target.types.size(), 1u);
}

} // namespace
