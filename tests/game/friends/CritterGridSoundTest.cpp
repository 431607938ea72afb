// The critter group sound: the formed loop follows the field's first
// critter, the scattered faders stay silent, -4 stops the voice, and a field
// type without "sndFormed" or without critters plays nothing.
#include "CritterWorld.h"

#include "framework/sound/SoundLayerFixture.h"

using namespace soundlayer;

namespace {

// Runs the critter world on top of a recording sound engine, so the tests can see which voices
// were started, where they are and whether they still play.
class CritterGroupSound : public CritterWorld {
protected:
    void SetUp() override {
        CritterWorld::SetUp();
        TestPlatform_Start();
        // The recorder and hooks are static state shared by all tests, so leftovers of the
        // previous test are wiped before anything can play.
        Rec() = Recorder{};
        Hk() = Hooks{};
        GlobalSoundImage() = CompileIniText("GroupIndex 1\nSoundEvent Swarm\nrange 5000\nmaterial 1\nsound buzz\n"
                                            "SoundEvent Scatter\nrange 5000\nmaterial 1\nsound buzz\n");
        Rec().soundIds = {{"buzz", 3}};
        PXSound_SetEngine(&kRecorder);
        PXSound_SetHooks(&kTestHooks);
        // Engine, hooks and load handler must all be in place before PXSound_InitModule runs. The
        // old handler is kept so that TearDown can put it back.
        previousIntercept = FileSys_SetLoadInterceptHandler(ServeGlobalSound);
        PXSound_InitModule(false, 0);
        listener = QEVector(0, 0, 0);
        // The sound module gets the address of a fixture member, so TearDown sets it back to null
        // before the fixture dies.
        PXSound_SetListenerPos(&listener);
        Floor(0.0f);
        gUpdateTimeDelta = kDt;
    }
    void TearDown() override {
        // The rest is taken down from the module outwards: the engine goes last, after everything
        // that could still call it.
        CritterWorld::TearDown(); // the faders stop their voices first
        PXSound_SetListenerPos(nullptr);
        PXSound_DeinitModule();
        FileSys_SetLoadInterceptHandler(previousIntercept);
        PXSound_SetHooks(nullptr);
        PXSound_SetEngine(nullptr);
    }
    // Places a field with the group sound enabled and resolves it. The type keys choose the
    // sounds, and the count string sets the number of critters.
    CountingField* Swarm(const std::string& keys, const char* count) {
        auto* f = Place(Type("critterSoundSystemEnabled = true\n" + keys), QEVector(0, 0, 0),
                        QEVector(1000, 100, 1000), count);
        f->Resolve();
        return f;
    }
    // The voice started most recently. At least one must have been started, which is why the test
    // checks the size of the started list first.
    static Voice& Last() { return Rec().voices[Rec().started.back()]; }
    static int Playing() {
        int n = 0;
        for (const auto& v : Rec().voices) {
            n += v.second.bPlaying ? 1 : 0;
        }
        return n;
    }

    QEVector3 listener;
    FileSysLoadInterceptHandler previousIntercept = nullptr;
};

TEST_F(CritterGroupSound, TheFormedLoopFollowsTheFirstCritterAndStopsOnLeavingTheUpdate) {
    auto* f = Swarm("SoundsForCrittersFormed = true\nSoundsForCrittersScattered = true\n"
                    "sndFormed = Swarm\nsndScattered = Scatter\n",
                    "critterCount = 3\n");
    ASSERT_NE(f->pGridSound->pFormed, nullptr);
    ASSERT_NE(f->pGridSound->pScattered[4], nullptr);
    // Critters 0 and 1 stand on opposite sides, so a loop that followed the wrong one or their
    // average would show a different x.
    f->GetCritter(0)->SetPosition(QEVector(100, 0, 50));
    f->GetCritter(1)->SetPosition(QEVector(-300, 0, 0));
    f->Update();
    ASSERT_EQ(Rec().started.size(), 1u) << "one formed voice; the scattered faders stay silent";
    Voice& v = Last();
    EXPECT_TRUE(v.b3D);
    EXPECT_EQ(v.pos.x, 100.0f);
    f->GetCritter(0)->SetPosition(QEVector(-200, 0, 70));
    f->Update();
    EXPECT_EQ(Last().pos.x, -200.0f) << "the loop moves with critter 0";
    EXPECT_EQ(Last().pos.z, 70.0f);
    // Still one start after the move: the running voice was repositioned, not stopped and started
    // again.
    EXPECT_EQ(Rec().started.size(), 1u);

    // Once its updates are switched off the field can no longer steer the loop, so the message
    // itself has to stop the voice and clear the player's handle.
    QEMessage off;
    off.id = QEPROP_MSG_UPDATE_OFF;
    f->Message(&off);
    EXPECT_FALSE(Last().bPlaying);
    EXPECT_EQ(f->pGridSound->pFormed->player.handle, 0);
}

TEST_F(CritterGroupSound, NothingPlaysWithoutTheFormedSoundOrWithoutCritters) {
    // Each case leaves out one thing the loop needs: the sound's name, a critter to follow, or the
    // key that creates the fader.
    const struct {
        const char* keys;
        const char* count;
    } cases[] = {
        {"SoundsForCrittersFormed = true\n", "critterCount = 2\n"},                     // no "sndFormed"
        {"SoundsForCrittersFormed = true\nsndFormed = Swarm\n", "critterCount = 0\n"},  // no critter 0
        {"sndFormed = Swarm\n", "critterCount = 2\n"},                                  // no formed fader
    };
    for (const auto& c : cases) {
        auto* f = Swarm(c.keys, c.count);
        // Several updates, so that a voice starting later than the first frame would be caught
        // too.
        for (int i = 0; i < 3; i++) {
            f->Update();
        }
        EXPECT_EQ(Playing(), 0) << c.keys << c.count;
    }
}

} // namespace
