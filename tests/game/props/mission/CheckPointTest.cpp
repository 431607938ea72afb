// Checkpoints on a hut model with its own script ("dormant", "appear" and
// "dooropen" of ten frames at 30 a second): becoming current by the sphere
// and putting the one before to sleep, "bOnlyRespondToFunctionOn", the
// level-spawn kind, the heights, the door sequence, Deinit and statics
// clearing the current one, and SetCurrentChunk with an aliasing chunk.
#include "game/props/mission/CheckPoint.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/System_GC.h"
#include "engine/render/ModelFixture.h"
#include "engine/render/model/QEAnimScript.h"
#include "framework/PropFlags.h"
#include "game/flow/HeroDouble.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/messages/HeroMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/props/PropMaker.h"

namespace {

// Steps checkpoints by hand and checks their state, animation, collision and the shared pointer to
// the current one. The script below belongs to the hut model that SetUp registers, and the type
// made there names that model in its BadFile. A test places checkpoints with Make, moves the hero
// with HeroAt, and then either runs Frames on one checkpoint or sends it a message. The static
// pCurrentCheckPoint links all checkpoints: one that becomes current has to displace the one
// before. It outlives a test, so the fixture clears it on the way in and checks it on the way out.
const char* kScript = R"(
mesh hut
skeleton none
anim dormant
0-2
cycle loop
anim appear
2-12
anim dooropen
12-22
)";

class CheckPointTest : public ModelFixture {
protected:
    void SetUp() override {
        AddModel("hut", BoxModel({"wood"}, {{0}}));
        AddFile("hut.bad.bni", CompileIniText(kScript));
        Begin();
        QEAnimScript_InitModule();
        savedDt = gUpdateTimeDelta;
        // One update is one script frame, so an animation of ten frames is over within the twelve
        // updates the tests run. A different step would break those counts. The old value is put
        // back in TearDown because the variable is global.
        gUpdateTimeDelta = 1.0f / 30.0f;
        gb = GameGlobals();
        gb.SetHero(&hero);
        // Far outside the default radius of 600, so a hut is not entered until a test moves the
        // hero.
        HeroAt(QEVector(0.0f, 0.0f, 5000.0f));
        CheckPoint::ClearStatics();
        // Made last, because its BadFile refers to the model and script added above.
        type = maker.Type<CheckPointDescriptor, CheckPoint>("BadFile = hut\n");
    }
    void TearDown() override {
        // Taking the props down must clear the current pointer by itself. The check therefore sits
        // between this call and ClearStatics, which would hide a leftover.
        maker.Clear();
        EXPECT_EQ(CheckPoint::pCurrentCheckPoint, nullptr) << "taken down, current no more";
        CheckPoint::ClearStatics();
        gb = GameGlobals();
        QEAnimScript::templates.Deinit();
        gUpdateTimeDelta = savedDt;
        ModelFixture::TearDown();
    }
    CheckPoint* Make(const std::string& lines) { return maker.Make<CheckPointDescriptor, CheckPoint>(type, lines); }
    void HeroAt(const QEVector3& p) { hero.matrix.SetTranslation(p); }
    // Updates this one checkpoint and no other, so the order of the calls in a test decides which
    // hut sees the hero first.
    static void Frames(CheckPoint* c, int n) {
        for (int i = 0; i < n; i++) {
            c->Update();
        }
    }
    // Gives a string even without a script or a running animation, so a comparison fails with a
    // message instead of reading through a null pointer.
    static const char* Anim(CheckPoint* c) {
        return c->animScript && c->animScript->GetCurrentAnim() ? c->animScript->GetCurrentAnimName() : "";
    }

    float savedDt = 0.0f;
    HeroDouble hero;
    PropMaker maker;
    CheckPointDescriptor* type = nullptr;
};

TEST_F(CheckPointTest, WalkingIntoASecondHutMakesItCurrentAndPutsTheFirstToSleep) {
    EXPECT_NE(type->pAppear, nullptr);
    EXPECT_EQ(type->flags, 2u);
    CheckPoint* first = Make("pos = 0 0 0\n");
    CheckPoint* second = Make("pos = 2000 0 0\n");
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, nullptr) << "a hut is current only once it is entered";
    EXPECT_EQ(first->GetState(), CheckPoint::STATE_DORMANT);
    EXPECT_STREQ(Anim(first), "dormant");

    // The sphere's centre is raised to y 50, so the squared distance is 100 * 100 + 50 * 50 =
    // 12500, well below 600 * 600 = 360000.
    HeroAt(QEVector(0.0f, 0.0f, 100.0f));
    Frames(first, 1);
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, first);
    EXPECT_EQ(first->GetState(), CheckPoint::STATE_ACTIVATING);
    EXPECT_STREQ(Anim(first), "appear");
    // Ten frames of "appear" and two to spare.
    Frames(first, 12);
    EXPECT_EQ(first->GetState(), CheckPoint::STATE_ACTIVE);

    // The huts are 2000 apart and their radii 600 each, so the spheres do not overlap and the hero
    // is in one at a time.
    HeroAt(QEVector(2000.0f, 0.0f, 100.0f));
    Frames(first, 1);
    // The first hut is not updated after this, so its return to dormant has to happen inside the
    // second hut's update.
    Frames(second, 1);
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, second);
    EXPECT_EQ(second->GetState(), CheckPoint::STATE_ACTIVATING);
    EXPECT_EQ(first->GetState(), CheckPoint::STATE_DORMANT) << "the first is told FunctionOff";
    EXPECT_STREQ(Anim(first), "dormant");

    // Walking into the current, active hut again changes nothing.
    Frames(second, 12);
    HeroAt(QEVector(2000.0f, 0.0f, 5000.0f));
    // One update with the hero outside, so that coming back counts as a new entry and not as a
    // longer stay.
    Frames(second, 1);
    HeroAt(QEVector(2000.0f, 0.0f, 100.0f));
    Frames(second, 1);
    EXPECT_EQ(second->GetState(), CheckPoint::STATE_ACTIVE);
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, second);
}

TEST_F(CheckPointTest, HeightsAndTheDoorSequence) {
    CheckPoint* hut = Make("pos = 100 0 0\n");
    EXPECT_FLOAT_EQ(hut->GetPos().y, 50.0f) << "a hut stands 50 above its placement";
    EXPECT_FLOAT_EQ(hut->trigger.GetPos()->y, 50.0f) << "and its sphere with it";
    EXPECT_FLOAT_EQ(hut->trigger.GetRadiusSquared(), 600.0f * 600.0f);
    // The message activates the hut although the hero is still 5000 away.
    hut->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    Frames(hut, 12);
    ASSERT_EQ(hut->GetState(), CheckPoint::STATE_ACTIVE);
    hut->SimpleMessage(CheckPoint::MSG_HERO_JUMPS_OUT);
    EXPECT_EQ(hut->GetState(), CheckPoint::STATE_OPEN_DOOR);
    EXPECT_STREQ(Anim(hut), "dooropen");
    EXPECT_EQ(hut->collisionInfo.enabled, 0);
    // The door animation runs out and the state falls back to active, but the collision is checked
    // as on again after the jump-out-over message below.
    Frames(hut, 12);
    EXPECT_EQ(hut->GetState(), CheckPoint::STATE_ACTIVE);
    hut->SimpleMessage(CheckPoint::MSG_JUMP_OUT_OVER);
    EXPECT_EQ(hut->collisionInfo.enabled, 1);

    LookRequestMsg look;
    // The answer is filled in during the call. Its height of 130 is 80 above the hut's raised
    // position of 50.
    hut->Message(&look);
    ASSERT_EQ(look.answers.GetCount(), 1u);
    EXPECT_FLOAT_EQ(look.answers.GetItem(0).pos.y, 130.0f);
    CheckPoint::ClearStatics();
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, nullptr) << "a level load forgets it";
}

TEST_F(CheckPointTest, OnlyFunctionOnActivatesWhenAsked) {
    // The sphere block replaces the default radius of 600.
    CheckPoint* hut = Make("pos = 0 0 0\nbOnlyRespondToFunctionOn = true\nsphere {\n  radius = 200\n}\n");
    EXPECT_FLOAT_EQ(hut->trigger.GetRadiusSquared(), 200.0f * 200.0f);
    HeroAt(QEVector(0.0f, 0.0f, 50.0f));
    // The hero stands about 71 from the centre, inside the 200, so the flag alone keeps the hut
    // dormant.
    Frames(hut, 3);
    EXPECT_EQ(hut->GetState(), CheckPoint::STATE_DORMANT);
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, nullptr);
    hut->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, hut);
    EXPECT_EQ(hut->GetState(), CheckPoint::STATE_ACTIVATING);
}

TEST_F(CheckPointTest, LevelSpawnAndInvisibleKinds) {
    // The game time is still that of the fresh GameGlobals, which is what makes this one current
    // while it is being placed.
    CheckPoint* start = Make("pos = 0 0 -500\nbLevelSpawn = true\n");
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, start) << "loaded with its level, before the clock runs";
    // Cleared by hand so that the null check further down shows that the second placement did not
    // take over.
    CheckPoint::pCurrentCheckPoint = nullptr;
    // With the clock running, the same kind of placement no longer becomes current by itself.
    gb.gameTime = 12.0f;
    CheckPoint* spawn = Make("pos = 0 0 0\nbLevelSpawn = true\n");
    EXPECT_EQ(spawn->GetState(), CheckPoint::STATE_NONE);
    EXPECT_FLOAT_EQ(spawn->GetPos().y, 0.0f) << "only a hut is raised";
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, nullptr) << "streamed in during play";
    HeroAt(QEVector(0.0f, 0.0f, 10.0f));
    Frames(spawn, 2);
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, nullptr) << "no sphere";
    spawn->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, spawn);
    spawn->SimpleMessage(PROPFLAG_MSG_FUNCTION_OFF);
    EXPECT_EQ(spawn->GetState(), CheckPoint::STATE_NONE) << "FunctionOff changes nothing";

    CheckPoint* hidden = Make("pos = 500 0 0\nbInvisible = true\n");
    EXPECT_EQ(hidden->collisionInfo.enabled, 0);
    // An invisible checkpoint becomes current without passing through the activating state, so it
    // stays dormant.
    hidden->SimpleMessage(PROPFLAG_MSG_FUNCTION_ON);
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, hidden) << "current at once";
    EXPECT_EQ(hidden->GetState(), CheckPoint::STATE_DORMANT);
    CheckPoint::pCurrentCheckPoint = nullptr;
    spawn->SimpleMessage(133);
    EXPECT_EQ(CheckPoint::pCurrentCheckPoint, spawn) << "the level start signal";
}

TEST_F(CheckPointTest, CurrentChunkIsTheAliasingOneOfTheCurrentLevel) {
    ChunkManager manager;
    gb.pChunkManager = &manager;
    LevelInfo own, other;
    ChunkInfo chunk, alias;
    chunk.Init();
    alias.Init();
    chunk.pLevel = &own;
    alias.pLevel = &other;
    chunk.pAliasingChunk = &alias;
    // The current level is now the alias's, while the hut's own chunk belongs to another one. The
    // visit must therefore go to the alias.
    manager.pCurrentChunk = &alias;
    CheckPoint* hut = Make("pos = 0 0 0\n");
    hut->pChunk = &chunk;
    hut->SetCurrentChunk();
    EXPECT_TRUE(alias.bVisited) << "the aliasing chunk of the current level";
    EXPECT_FALSE(chunk.bVisited);

    // Both flags are cleared, or the first call's result would carry over into the second check.
    alias.bVisited = chunk.bVisited = 0;
    chunk.pAliasingChunk = nullptr;
    manager.pCurrentChunk = &chunk;
    hut->SetCurrentChunk();
    EXPECT_TRUE(chunk.bVisited) << "its own without one";
    // The manager is declared before the chunks and so outlives them, and the global outlives the
    // manager. Both pointers are dropped before the locals go.
    manager.pCurrentChunk = nullptr;
    gb.pChunkManager = nullptr;
}

} // namespace
