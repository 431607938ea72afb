// The crab's touch stand-in: "FunctionOn" sends its target a 4097 naming
// that target and the stand-in's position; other messages and a target id
// that names no prop send nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/flow/messages/GameMessages.h"
#include "game/standins/StandInCrabReaction.h"

namespace {

// Checks what a crab sends to a prop that keeps the target pointer and position from each reaction
// message it receives. Place loads a crab from ini lines and a position, the resolver links its
// targetID to the registered prop, and Send delivers a bare message id. The resolver must be up
// before a target is added, and the target has to be removed before it goes out of scope.
struct Touched : QEProp {
    Matrix m;
    Touched() {
        pDescriptor = nullptr;
        QEProp::Init();
        m.SetIdentity();
        pLocalToWorld = &m;
    }
    void Message(QEMessage* msg) override {
        if (msg->id == CSReactionMSG::kId) {
            // The id check is what makes this downcast valid; messages with other ids are ignored.
            const CSReactionMSG* r = static_cast<CSReactionMSG*>(msg);
            props.push_back(r->pProp);
            where.push_back(r->position);
        }
    }
    std::vector<QEProp*> props;
    std::vector<QEVector3> where;
};

class StandInCrabReactionTest : public ::testing::Test {
protected:
    void SetUp() override { QESceneManager::PropResolver_Init(); }
    void TearDown() override { QESceneManager::PropResolver_Deinit(); }
    // loadInfo is static and shared by all props, so it must be filled before the crab's LoadDone.
    // The next Place overwrites it, and a crab has to keep its own copy of the position.
    static void Place(StandInCrabReaction* crab, const QEVector3& at, const std::string& lines) {
        crab->pDescriptor = nullptr;
        crab->Init();
        CompiledIni ini(lines);
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            crab->LoadLine(l);
        }
        QEProp::loadInfo.pos = at;
        QEProp::loadInfo.scale = QEVector(1, 1, 1);
        QEProp::loadInfo.LoadDone();
        crab->LoadDone();
    }
    static void Send(QEProp* p, int id) {
        QEMessage m;
        m.id = id;
        p->Message(&m);
    }
};

TEST_F(StandInCrabReactionTest, FunctionOnTouchesTheTargetWhereTheCrabStands) {
    Touched target;
    target.id = 41;
    QESceneManager::PropResolver_Add(&target, "turtles");
    StandInCrabReaction crab, lost;
    Place(&crab, QEVector(120, 5, -30), "targetID = 41\n");
    // Placed second, at the origin: if the first crab read its position late from loadInfo, the
    // checks for 120, 5, -30 would fail.
    Place(&lost, QEVector(0, 0, 0), "targetID = 999\n");

    Send(&crab, 267); // FunctionOff
    Send(&lost, StandInCrabReaction::MSG_FUNCTION_ON);
    EXPECT_TRUE(target.props.empty());

    Send(&crab, StandInCrabReaction::MSG_FUNCTION_ON);
    ASSERT_EQ(target.props.size(), 1u);
    EXPECT_EQ(target.props[0], &target) << "the message names the prop it is meant for";
    EXPECT_EQ(target.where[0].x, 120.0f);
    EXPECT_EQ(target.where[0].y, 5.0f);
    EXPECT_EQ(target.where[0].z, -30.0f);
    // The target is a local and dies before TearDown runs, so the resolver must let go of it here.
    QESceneManager::PropResolver_Remove(&target);
}

} // namespace
