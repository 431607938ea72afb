// The meadow's gate on the walk east: closed as play starts, open as the
// hero comes within its 400 (the picture: the hero before the open doors),
// closed again once he has gone.
#include <gtest/gtest.h>

#include "DemoLevelRun.h"
#include "engine/core/scene/QESceneManager.h"
#include "game/props/hits/Gate.h"
#include "support/Golden.h"

namespace {

const float kEast = 1.5707964f;

class DemoGate : public DemoHeroRun {
protected:
    static Gate* FindGate() {
        QESceneManager* scene = QESceneManager::GetInstance();
        QEPropDescriptor* type = scene ? scene->FindDescriptor("prop_demogate") : nullptr;
        return type ? (Gate*)type->pFirstInstance : nullptr;
    }
    bool RunUntilGate(Gate* g, int state, int n) {
        for (int i = 0; i < n && g->GetState() != state; i++) {
            Frame();
        }
        return g->GetState() == state;
    }
};

TEST_F(DemoGate, OpensAsTheHeroComesNearAndClosesBehindHim) {
    ASSERT_TRUE(RunUntilReady());
    Gate* gate = FindGate();
    ASSERT_NE(gate, nullptr);
    for (int i = 0; i < 45; i++) {
        Frame();
    }
    EXPECT_EQ(gate->GetState(), Gate::STATE_CLOSED) << "the hero starts 750 away";
    TeleportHero(QEVector(-2480.0f, 150.0f, 0.5f), kEast, 0);
    ASSERT_TRUE(RunUntilGate(gate, Gate::STATE_OPENING, 10)) << "within 400";
    ASSERT_TRUE(RunUntilGate(gate, Gate::STATE_OPEN, 60)) << "the doors swing open";
    for (int i = 0; i < 10; i++) {
        Frame();
    }
    Frame(true);
    Golden_ExpectEfbPicture("demo_gate_open.png");

    TeleportHero(QEVector(-1600.0f, 60.0f, 0.5f), kEast, 0);
    ASSERT_TRUE(RunUntilGate(gate, Gate::STATE_CLOSING, 10)) << "out of the sphere";
    EXPECT_TRUE(RunUntilGate(gate, Gate::STATE_CLOSED, 60));
}

} // namespace
