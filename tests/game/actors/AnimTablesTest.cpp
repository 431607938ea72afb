// Event and animation tables bound to a script: which named events each
// frame step raises, and animations by index.
#include "game/actors/AnimTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/files/IniFixture.h"
#include "engine/core/System_GC.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/model/QEAnimScript.h"
#include "platform/gx.h"

namespace {

// 30 frames a second; steps of 0.2 s cross six frames.
const char* kScript = R"(
mesh none
skeleton none
anim loop
0-30
cycle loop
event once 5
event span 4-10
event late 11
)";

// Each test runs a real script: its text is compiled into an archive, registered, and bound by
// name through the script's template.
class AnimTables : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        WriteArchive("Data_GC.rkv", {MakeFile("tables.bad.bni", CompileIniText(kScript))});
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        ModelModules_Start();
        QEAnimScript_InitModule();
        // The time step is a global shared with all engine code, so the old value is kept here and
        // put back in TearDown.
        saved = gUpdateTimeDelta;
        gUpdateTimeDelta = 0.2f;
        script.Init("tables", nullptr);
        ASSERT_NE(script.pTemplate, nullptr);
    }
    // Teardown goes from user to owner: the script first, then the shared templates, then the
    // model modules beneath them.
    void TearDown() override {
        script.Deinit();
        QEAnimScript::templates.Deinit();
        ModelModules_Stop();
        gUpdateTimeDelta = saved;
        DiscFixture::TearDown();
    }
    float saved = 0.0f;
    QEAnimScript script;
};

TEST_F(AnimTables, EventsRaiseForTheStepThatCrossedThem) {
    // An entry's position is its bit in raised: span is bit 0, once bit 1, nosuch bit 2 and LATE
    // bit 3. An entry that found no event keeps its bit, which then stays 0.
    std::vector<AnimEventEntry> entries = {{"span", nullptr}, {"once", nullptr}, {"nosuch", nullptr},
                                           {"LATE", nullptr}};
    AnimEventDesc desc;
    desc.Init(entries.data(), (int)entries.size(), &script);
    EXPECT_NE(entries[0].event, nullptr);
    EXPECT_EQ(entries[2].event, nullptr) << "the script has no such event";
    EXPECT_NE(entries[3].event, nullptr) << "names ignore case";
    AnimEventManager events;
    events.Init(&desc);
    script.SetAnim(script.GetAnim("loop"), 1.0f, 0.0f, 0);

    script.Animate(nullptr, -1); // frames 0 to 6: once, span
    events.Update(&script);
    EXPECT_EQ(events.raised, 0x3u);
    // The step starts at frame 6, still inside 4-10, so bit 0 is raised a second time; frame 11
    // adds bit 3, which gives 1 + 8 = 9.
    script.Animate(nullptr, -1); // 6 to 12: span again, late
    events.Update(&script);
    EXPECT_EQ(events.raised, 0x9u);
    EXPECT_EQ(events.previous, 0x3u);
    script.Animate(nullptr, -1); // 12 to 18: nothing
    events.Update(&script);
    EXPECT_EQ(events.raised, 0u);
    EXPECT_EQ(events.previous, 0x9u);
    // Index 40 lies beyond the 32 bits of raised and has to read as not raised.
    EXPECT_TRUE(!events.IsRaised(0) && !events.IsRaised(40));

    // A manager without a table still accepts updates and raises nothing.
    AnimEventManager none;
    none.Init(nullptr);
    none.Update(&script);
    EXPECT_EQ(none.raised, 0u);
}

TEST_F(AnimTables, OnlyTheFirst32EntriesCanBeRaised) {
    // All 33 entries name one event, so a single step past frame 5 raises every entry that has a
    // bit and fills the word.
    std::vector<AnimEventEntry> entries(33, AnimEventEntry{"once", nullptr});
    AnimEventDesc desc;
    desc.Init(entries.data(), 33, &script);
    EXPECT_NE(entries[32].event, nullptr) << "bound all the same";
    AnimEventManager events;
    events.Init(&desc);
    script.SetAnim(script.GetAnim("loop"), 1.0f, 0.0f, 0);
    script.Animate(nullptr, -1);
    events.Update(&script);
    EXPECT_EQ(events.raised, 0xFFFFFFFFu);
}

TEST_F(AnimTables, AnimationsByIndex) {
    AnimEntry entries[] = {{"loop", nullptr}, {"missing", nullptr}};
    AnimManager anims;
    anims.Init(entries, 2, &script);
    EXPECT_EQ(anims.GetAnim(0), script.GetAnim("loop"));
    EXPECT_NE(anims.GetAnim(0), nullptr);
    EXPECT_EQ(anims.GetAnim(1), nullptr);
}

} // namespace
