// The demo's front end as make run shows it, from the build's demo disc:
// frontend.ui with its included buttons loads, the title screen with its
// translated text, image and selected button matches its golden picture,
// and data/ui/frontend.pad (down, down, A, later B) replayed on the
// virtual clock gives the golden per-frame state hashes
// (tests/golden/frontend_replay.txt; QE_UPDATE_GOLDEN=1 rewrites both).
#include "game/demo/DemoFrontEnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoLevelRun.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/FileSys.h"
#include "engine/core/Input_GC.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/core/Translation.h"
#include "engine/render/ModelModules.h"
#include "engine/render/QEAnimScript.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "framework/UIControls.h"
#include "framework/UIElements.h"
#include "platform/gx.h"
#include "platform/pad.h"
#include "platform/vi.h"
#include "support/Golden.h"

namespace {

// Brings up just the modules the front end needs, without a level. The tests call
// DemoFrontEnd_Start themselves, while TearDown stops it for them.
class DemoFrontEnd : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        // Set between the base SetUp and Start, so that Start runs with the demo disc chosen.
        bDemoDisc = true;
        Start();
        GXInit(nullptr, 0);
        System_SetFixedGraphicsState();
        QE_InvalidateVDMode();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        // The limit is a global default, so the old value is kept for TearDown. It is raised
        // before the font module starts and put back only after that module is down.
        savedChars = gQEDefaults.maxDrawStringChars;
        gQEDefaults.maxDrawStringChars = 320;
        ModelModules_Start();
        QEFont::InitModule();
        QEAnimScript_InitModule();
        Translation_InitModule();
        Translation_SetLanguage(Translation_GetDefaultLanguage());
        // A fixed step of a sixtieth of a second: the replay's hashes depend on how far each
        // update moves the colours and transitions, so changing it changes the golden text.
        gUpdateTimeDelta = 1.0f / 60.0f;
        PADTest_Clear();
        Input_InitModule();
        UIControls_Setup();
        for (int i = 0; i < UICONTROLS_DEVICES; i++) {
            allControllers[i].Init((InputDevices)i);
        }
        UIControls_SetDevice(INPUT_PAD0);
    }
    void TearDown() override {
        // The front end goes first, while the fonts, models and translations its elements use are
        // still up.
        DemoFrontEnd_Stop();
        PADTest_Clear();
        QEAnimScript::templates.Deinit();
        QEFont::DeinitModule();
        ModelModules_Stop();
        Translation_DeInitModule();
        gQEDefaults.maxDrawStringChars = savedChars;
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }
    // Null when the title screen is missing or its "menu" isn't a button group. The front end must
    // have been started, as the system is used unchecked.
    static UIButtonGroup* Menu() {
        UIContainer* title = (UIContainer*)DemoFrontEnd_GetSystem()->FindChild("title");
        return title ? ui_cast<UIButtonGroup*>(title->FindChild("menu")) : nullptr;
    }
    // An index, so that it compares directly with the IndexOf values the replay takes for "title"
    // and "second".
    static int CurrentScreen() {
        UISystem* s = DemoFrontEnd_GetSystem();
        return s->IndexOf(s->GetCurrentScreen());
    }
    u32 savedChars = 0;
};

// One step in the manner of FNV-1a, but over a whole 64-bit value instead of a byte. The multiply
// makes order count, and a zero still changes the hash. Any change to it, or to the order of the
// calls, invalidates the golden text.
u64 Mix(u64 h, s64 v) {
    h ^= (u64)v;
    return h * 0x100000001B3ull;
}

} // namespace

TEST_F(DemoFrontEnd, TheTitleScreenLoadsWithItsIncludedButtonsAndMatchesItsPicture) {
    ASSERT_TRUE(DemoFrontEnd_Start());
    UISystem* s = DemoFrontEnd_GetSystem();
    ASSERT_EQ(s->GetChildCount(), 3);
    UIButtonGroup* menu = Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetChildCount(), 3) << "the buttons come from frontend_buttons.ui";
    EXPECT_EQ(menu->GetChild(2)->bEnabled, 0);
    UIContainer* title = (UIContainer*)s->FindChild("title");
    UIText* heading = ui_cast<UIText*>(title->FindChild("heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_STREQ(heading->GetString(), "Press START");
    ASSERT_NE(heading->pFont, nullptr);
    EXPECT_NE(ui_cast<UIImage*>(title->FindChild("panel"))->pMaterial, nullptr);
    UIAnimatedModel* arm = ui_cast<UIAnimatedModel*>(title->FindChild("arm"));
    ASSERT_NE(arm, nullptr);
    EXPECT_NE(arm->GetModel(), nullptr);
    EXPECT_NE(ui_cast<UIVideoScreen*>(s->FindChild("movie")), nullptr);

    DemoFrontEnd_Update(); // enters the title: the group's Reset selects entry 0
    EXPECT_EQ(menu->GetSelection(), 0);
    DemoFrontEnd_Update(); // the buttons take their colours
    // Cleared first so that the lit pixels counted below come from this draw alone, and GXDrawDone
    // waits for the drawing to finish before they are read.
    DemoPicture_Clear();
    DemoFrontEnd_Draw();
    GXDrawDone();
    EXPECT_GT(DemoPicture_LitPixels(170, 370), 10000) << "the panel";
    Golden_ExpectEfbPicture("demo_frontend.png");
}

TEST_F(DemoFrontEnd, ThePadScriptWalksTheMenuWithTheSameStatesEveryFrame) {
    // data/ui/frontend.pad, its fields counted from this replay's start.
    std::ifstream file(Golden_Path("../../data/ui/frontend.pad")); // beside tests/golden
    ASSERT_TRUE(file.good());
    // One past the current count, because the loop waits for a retrace before it first reads
    // input. With the count at 40, start is 41 and a script line for field 12 is rewritten for
    // field 53.
    const u32 start = VIGetRetraceCount() + 1;
    std::string script;
    for (std::string line; std::getline(file, line);) {
        unsigned field;
        char rest[128];
        // Lines starting with '#' are dropped, and so are blank ones, since sscanf then fills
        // fewer than two fields. The 127 leaves room in rest for the terminator.
        if (line[0] != '#' && sscanf(line.c_str(), "%u %127[^\n]", &field, rest) == 2) {
            script += std::to_string(start + field) + " " + rest + "\n";
        }
    }
    ASSERT_TRUE(PADLoadScriptText(script.c_str()));
    ASSERT_TRUE(DemoFrontEnd_Start());
    UISystem* s = DemoFrontEnd_GetSystem();
    UIButtonGroup* menu = Menu();
    const int title = s->IndexOf(s->FindChild("title"));
    const int second = s->IndexOf(s->FindChild("second"));
    std::vector<int> selections;
    std::vector<int> screens;
    std::ostringstream text;
    for (int frame = 0; frame < 300; frame++) {
        // The order matters: the retrace moves the clock on, the input is read for that field, and
        // only then does the menu update with it.
        VIWaitForRetrace();
        Input_Update(true);
        DemoFrontEnd_Update();
        // The hash starts afresh each frame, so a golden line depends on that frame's state alone
        // and a mismatch points at the frames that really differ.
        u64 h = 0xCBF29CE484222325ull;
        h = Mix(h, menu->GetSelection());
        h = Mix(h, CurrentScreen());
        h = Mix(h, s->top);
        h = Mix(h, s->transitionType);
        for (int i = 0; i < menu->GetChildCount(); i++) {
            const UIObject* b = menu->GetChild(i);
            h = Mix(h, b->bSelected);
            // The colour becomes a whole number in steps of 1/4096, so 0.5 is mixed in as 2048 and
            // tinier float differences mostly drop out.
            h = Mix(h, (s64)(b->attributes.colour.y * 4096.0f));
        }
        char line[40];
        snprintf(line, sizeof(line), "%d %016llx\n", frame, (unsigned long long)h);
        text << line;
        // Only changes are kept, so 300 frames shrink to the short path checked below; when each
        // change happens is left to the hashes.
        if (selections.empty() || selections.back() != menu->GetSelection()) {
            selections.push_back(menu->GetSelection());
        }
        if (screens.empty() || screens.back() != CurrentScreen()) {
            screens.push_back(CurrentScreen());
        }
    }
    // Down to "Continue", down past the disabled "Options" to "New Game",
    // A pushes the second screen, B pops back to the title.
    EXPECT_EQ(selections, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(screens, (std::vector<int>{title, second, title}));

    Golden_ExpectText("frontend_replay.txt", text.str(), "the replay's hashes");
}
