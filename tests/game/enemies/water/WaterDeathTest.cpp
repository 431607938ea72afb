// The four water species end their deaths without the enemy's death
// update: a listed "OnDeath" target hears nothing, and a placement that
// lists one is warned about as it loads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/scene/QESceneManager.h"
#include "game/enemies/water/WaterEnemyRig.h"

namespace {

// Places each water species twice, without and with an "OnDeath" block, and compares what loading
// prints to stderr; the listed enemy is then killed and updated until it is inactive. A bare prop
// registered with the resolver stands as the event's target and records the id of each message it
// gets, so an empty list means that nothing arrived.
class Listener : public QEProp {
public:
    Listener() {
        pDescriptor = nullptr;
        pModel = nullptr;
        pLocalToWorld = nullptr;
        flags = 0;
        id = 0;
        chunkIndex = -1;
        groupMask = 0;
    }
    void Message(QEMessage* m) override { ids.push_back(m->id); }
    std::vector<int> ids;
};

class WaterDeath : public WaterEnemyRig {
protected:
    void SetUp() override {
        WaterEnemyRig::SetUp();
        QESceneManager::PropResolver_Init();
        QESceneManager::PropResolver_Add(&listener, "Counter");
    }
    void TearDown() override {
        // The rig deinits the placed enemies first, while the resolver that knows the listener is
        // still up.
        WaterEnemyRig::TearDown();
        QESceneManager::PropResolver_Deinit();
    }
    Listener listener;
    Pond pond{W(0, -1000, -3000), 4000.0f};
};

TEST_F(WaterDeath, NoSpeciesSendsOnDeathAndAPlacementListingOneIsWarnedAbout) {
    const std::string listed = "OnDeath {\n  event {\n    message = FunctionOn\n    targetID = " +
                               std::to_string(listener.id) + "\n  }\n}\n";
    struct Kind {
        const char* name;
        std::function<Enemy*(const std::string&)> place;
    };
    // The crocodile has no croctype, so it is the land kind and dies outside the pond.
    const Kind kinds[] = {
        {"Shark", [&](const std::string& p) { return PlaceShark("pos = 0 -1000 -3000\n" + p); }},
        {"Barracuda", [&](const std::string& p) { return PlaceCuda("pos = 0 -1000 -3000\n" + p); }},
        {"Croc", [&](const std::string& p) { return PlaceCroc("pos = 0 0 -200\n" + p); }},
        {"MorayEel", [&](const std::string& p) { return PlaceEel("pos = 0 500 -3000\n" + p); }},
    };
    for (const Kind& k : kinds) {
        // The placement without the block is the control: it ties the warning to the listing. Each
        // capture is read before the next starts, as gtest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        Enemy* quiet = k.place("");
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("OnDeath"), std::string::npos) << k.name;
        (void)quiet;
        testing::internal::CaptureStderr();
        Enemy* e = k.place(listed);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string(k.name) + " "), std::string::npos) << said;
        EXPECT_NE(said.find("\"OnDeath\" is not sent by this species"), std::string::npos) << said;
        // Drops whatever arrived during loading, leaving only messages from the death.
        listener.ids.clear();
        e->SetState(Enemy::STATE_DEATH, true);
        Play(e, 5.0f, [&] { return !e->IsActive(); });
        // Without this check, a death still under way after 5 s would also leave the list empty
        // and pass.
        EXPECT_FALSE(e->IsActive()) << k.name << ": the death played out";
        EXPECT_TRUE(listener.ids.empty()) << k.name;
    }
}

} // namespace
