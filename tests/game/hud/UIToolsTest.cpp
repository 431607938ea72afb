// The widget kit: its registration order, the prompt bar's lay-out (gaps,
// rows too wide, hidden prompts), the prompt rows, the throbbing and option
// buttons' curves and colours, the live-value text's expansion with its
// cut, both progress bars and FindPrompt.
#include "game/hud/UITools.h"

#include <cmath>
#include <cstring>
#include <string>

#include "HudFixture.h"
#include "engine/core/QEString.h"
#include "game/flow/records/GameData.h"

namespace {

class UITools : public HudUITest {};

// Appends a plain UIText, as the lay-out cases need only a width and a visibility. The tests
// destroy the group alone, not the prompts they put in it.
UIText* NewPrompt(PromptGroup* group, float width, bool bVisible) {
    UIText* t = (UIText*)UIText::descriptor.CreateInstance();
    t->attributes.width = width;
    t->bVisible = bVisible ? 1 : 0;
    group->AddBefore(nullptr, t); // in list order
    return t;
}

} // namespace

TEST_F(UITools, RegistersTheKitInItsOrderOnceHoweverOftenCalled) {
    const char* const order[] = {"PromptText",        "PromptGroup",    "ThrobButton",   "OptionButton",
                                 "ProgressBar",       "DSText",         "GameText",      "NoisyButtonGroup",
                                 "MarkerButtonGroup", "LocalizedVideoScreen", "BorderedBox", "BorderedElipse",
                                 "UIClearZBuffer",    "RadialButtonGroup", "ImageBox",   "ImageArc"};
    UITools_RegisterAll();
    UITools_RegisterAll();
    // Here last is the list position of the latest match, so other descriptors may stand between
    // the names. A duplicate right behind its twin would pass the order check, which is why seen
    // is counted as well; a missing name leaves found short of 16.
    int last = -1, found = 0;
    for (int i = 0; i < 16; i++) {
        int at = 0, seen = 0;
        for (UIObjectDescriptor* d = UIObjectDescriptor::list; d; d = d->next, at++) {
            if (Str_CompareIgnoreCase(d->name, order[i]) == 0) {
                seen++;
                EXPECT_GT(at, last) << order[i] << " out of order";
                last = at;
            }
        }
        EXPECT_LE(seen, 1) << order[i];
        found += seen;
    }
    EXPECT_EQ(found, 16);
    EXPECT_EQ(UIObjectDescriptor::FindByName("ProgressBar2"), nullptr) << "made by code only";
    EXPECT_NE(UIObjectDescriptor::FindByName("UIPie"), nullptr) << "the loading screens' pie";
}

TEST_F(UITools, PromptBarLaysItsVisiblePromptsOutWithEqualGaps) {
    struct Prompt {
        float width;
        bool bVisible;
        float x, scale, widthAfter;
    };
    // In the first row the prompts take 300 of 400, and the 100 left over makes four gaps of 25,
    // counting one at each end. The bar runs from -200, so the first prompt starts at -175 with
    // its centre at -125, and each width grows by one gap, 100 to 125. In the second row 300 must
    // fit into 200: the scale is 2/3 with no gaps, the first centre is -100 + 33.3, and the widths
    // stay as they were.
    const struct {
        const char* what;
        float groupWidth;
        std::vector<Prompt> prompts;
    } cases[] = {
        {"gaps of 25", 400, {{100, true, -125, 1, 125}, {150, true, 25, 1, 175}, {50, true, 150, 1, 75}}},
        {"scaled by W/T, touching", 200,
         {{100, true, -200.0f / 3, 2.0f / 3, 100}, {150, true, 50.0f / 3, 2.0f / 3, 150},
          {50, true, 250.0f / 3, 2.0f / 3, 50}}},
        {"a hidden prompt takes no room", 400,
         {{100, true, -125, 1, 125}, {999, false, 0, 1, 999}, {150, true, 25, 1, 175}, {50, true, 150, 1, 75}}},
        {"a negative width counts as 0", -10, {{40, true, 0, 0, 40}}},
    };
    for (const auto& tc : cases) {
        PromptGroup* group = (PromptGroup*)PromptGroup::descriptor.CreateInstance();
        group->attributes.width = tc.groupWidth;
        std::vector<UIText*> texts;
        for (const Prompt& p : tc.prompts) {
            texts.push_back(NewPrompt(group, p.width, p.bVisible));
        }
        // The lay-out runs on this message, so widths and visibility have to be set before it.
        EXPECT_EQ(group->SendMessage(UIMSG_RESET), 1);
        for (size_t i = 0; i < texts.size(); i++) {
            const Attributes& a = texts[i]->attributes;
            const Prompt& p = tc.prompts[i];
            if (!p.bVisible) {
                // The x, scale and widthAfter listed for a hidden prompt are not compared; the
                // clear flag shows that the lay-out gave it no position.
                EXPECT_EQ(a.flags & UIATTR_POSITION, 0) << tc.what;
                continue;
            }
            EXPECT_NEAR(a.position.x, p.x, 1e-3f) << tc.what << " prompt " << i;
            EXPECT_EQ(a.position.y, 0.0f);
            EXPECT_NEAR(a.scale, p.scale, 1e-5f) << tc.what << " prompt " << i;
            EXPECT_EQ((a.flags & UIATTR_SCALE) != 0, p.scale != 1.0f) << tc.what << " prompt " << i;
            EXPECT_NEAR(a.width, p.widthAfter, 1e-3f) << tc.what << " prompt " << i;
            // Matters most for the last row, whose scale is 0: dividing by it would not give a
            // finite width.
            EXPECT_TRUE(std::isfinite(a.width));
        }
        group->Destroy();
    }
}

TEST_F(UITools, PromptsFindTheirRowByIdAndPromptBarsAreFoundFirst) {
    ASSERT_TRUE(LoadSystem("prompts.ui", R"(
top {
    UIText {
        id = before
    }
    PromptGroup {
        id = bar
        width = 300
        PromptText {
            id = forward
        }
        PromptText {
            id = LSTICK
        }
        PromptText {
            id = Other
        }
    }
    PromptGroup {
        id = second
    }
}
)"));
    PromptGroup* bar = Find<PromptGroup>("bar");
    ASSERT_TRUE(bar);
    // The search passes over the UIText ahead of bar and returns bar, not second. Started from bar
    // it finds nothing, so the starting object itself does not count.
    EXPECT_EQ(FindPrompt(system), bar);
    EXPECT_EQ(FindPrompt(bar), nullptr);
    EXPECT_EQ(FindPrompt(nullptr), nullptr);
    const struct {
        const char* id;
        int index;
    } rows[] = {{"forward", 1}, {"LSTICK", 6}, {"Other", -1}};
    for (const auto& r : rows) {
        PromptText* p = Find<PromptText>(r.id, bar);
        ASSERT_TRUE(p) << r.id;
        EXPECT_EQ(p->buttonIndex, r.index) << r.id;
    }
    // Row 1 is the one forward resolved to above; index 7 has no string and gives null.
    EXPECT_STREQ(PromptText::GetButtonString(1), "<btn=cross>");
    EXPECT_EQ(PromptText::GetButtonString(7), nullptr);
}

TEST_F(UITools, ThrobButtonRestsGrowsToItsTopAndPulsesAboutIt) {
    ASSERT_TRUE(LoadSystem("throb.ui", R"(
top {
    ThrobButton {
        id = b
        scale = 1.225
    }
}
)"));
    ThrobButton* b = Find<ThrobButton>("b");
    ASSERT_TRUE(b);
    gUpdateTimeDelta = 0.01f;
    // The file's scale is the top of the throb and the base is worked back from it: 1.225 gives a
    // base of 1.
    EXPECT_NEAR(b->baseScale, 1.0f, 1e-6f);
    EXPECT_NEAR(b->attributes.scale, 1.0f, 1e-6f) << "rests at its base";
    EXPECT_NE(b->attributes.flags & UIATTR_SCALE, 0);
    b->SendMessage(UIMSG_SELECT);
    // Growth is 2 base scales a second, 0.02 a frame here: nine frames reach 1.18 and the tenth
    // 1.2, after which the phase starts to run.
    for (int i = 0; i < 9; i++) {
        b->Update();
    }
    EXPECT_NEAR(b->attributes.scale, 1.18f, 1e-4f) << "still growing";
    b->Update();
    b->Update();
    EXPECT_GT(b->throbPhase, 0.0f) << "throbbing after 0.1 s";
    // Both start outside the range of the throb, so the first sample replaces them. The extremes
    // expected are 1.2 plus and minus 0.025.
    float lo = 10.0f, hi = 0.0f;
    // One full period of 2 pi / 6 seconds.
    for (int i = 0; i < 105; i++) {
        b->Update();
        lo = std::min(lo, b->attributes.scale);
        hi = std::max(hi, b->attributes.scale);
    }
    EXPECT_NEAR(lo, 1.175f, 1e-3f);
    EXPECT_NEAR(hi, 1.225f, 1e-3f);
    // Deselected it shrinks at 2 base scales a second back to its base.
    b->SendMessage(UIMSG_DESELECT);
    // From 1.225 at most, 0.02 a frame needs no more than 12 frames. The rest show that the scale
    // stops at the base and does not shrink past it.
    for (int i = 0; i < 20; i++) {
        b->Update();
    }
    EXPECT_FLOAT_EQ(b->attributes.scale, 1.0f);
    // Reset puts it into the resting look of its state at once.
    const struct {
        bool bEnabled, bSelected;
        float scale;
        QEVector4 colour;
    } looks[] = {
        {true, true, 1.2f, {1, 1, 1, 1}},
        {true, false, 1.0f, {0.625f, 0.625f, 0.625f, 1}},
        {false, true, 1.0f, {0.625f, 0.3125f, 0.3125f, 1}},
        {false, false, 1.0f, {0.3125f, 0.3125f, 0.3125f, 1}},
    };
    for (const auto& l : looks) {
        b->bEnabled = l.bEnabled;
        b->bSelected = l.bSelected;
        b->SendMessage(UIMSG_RESET);
        EXPECT_FLOAT_EQ(b->attributes.scale, l.scale) << l.bEnabled << l.bSelected;
        EXPECT_FLOAT_EQ(b->attributes.colour.x, l.colour.x) << l.bEnabled << l.bSelected;
        EXPECT_FLOAT_EQ(b->attributes.colour.y, l.colour.y) << l.bEnabled << l.bSelected;
        EXPECT_EQ(b->throbPhase, 0.0f);
    }
}

TEST_F(UITools, OptionButtonFadesAtFiveASecondAndHidesOnceClear) {
    ASSERT_TRUE(LoadSystem("option.ui", R"(
top {
    OptionButton {
        id = o
        scale = 2
    }
}
)"));
    OptionButton* o = Find<OptionButton>("o");
    ASSERT_TRUE(o);
    gUpdateTimeDelta = 0.05f;
    EXPECT_FALSE(o->bVisible) << "Reset hides an unselected one";
    EXPECT_FLOAT_EQ(o->attributes.scale, 1.0f);
    o->SendMessage(UIMSG_SELECT);
    EXPECT_TRUE(o->bVisible);
    ASSERT_TRUE(o->bSelected);
    // At 5 a second a frame of 0.05 s adds 0.25 to alpha. The scale runs from three quarters of
    // the file's value up to all of it: alpha 0.25 gives 2 * 0.8125 = 1.625. The repeated 1 checks
    // that alpha stops there.
    const float rising[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (float a : rising) {
        o->Update();
        EXPECT_NEAR(o->attributes.colour.w, a, 1e-5f);
        EXPECT_NEAR(o->attributes.scale, 2.0f * (0.75f + 0.25f * a), 1e-5f);
    }
    o->SendMessage(UIMSG_DESELECT);
    // Four frames of 0.25 bring alpha from 1 down to 0; the hiding waits for the Update after
    // that.
    for (int i = 0; i < 4; i++) {
        o->Update();
    }
    EXPECT_NEAR(o->attributes.colour.w, 0.0f, 1e-5f);
    EXPECT_TRUE(o->bVisible) << "hidden only once already clear";
    o->Update();
    EXPECT_FALSE(o->bVisible);
}

TEST_F(UITools, GameTextExpandsItsTokensAndCutsAt319Characters) {
    GameData* data = GetGameData();
    // The count lives in the game data, outside this fixture, so it is put back at the end.
    const int savedOpals = data->header.opalCount;
    data->header.opalCount = 1234;
    // 400 characters of literal, and 70 tokens expanding to 350.
    const std::string longText(400, 'x');
    std::string tokens, expandedTokens;
    for (int i = 0; i < 70; i++) {
        tokens += "%opal_count%";
        expandedTokens += "$1234";
    }
    // A double % stands for one: in the third row the first two make a %, the name is then plain
    // text and the last % stays as it is. Names match in either case. In the final row 319
    // characters hold 63 whole expansions, 315 characters, and then $123, so the cut can fall
    // inside a value.
    const struct {
        std::string source, expected;
    } cases[] = {
        {"%OPAL_COUNT%", "$1234"},
        {"Opals: %Opal_Count%!", "Opals: $1234!"},
        {"%%OPAL_COUNT%", "%OPAL_COUNT%"},
        {"100%%", "100%"},
        {"a lone % stays", "a lone % stays"},
        {"ends in %", "ends in %"},
        {"[%level_name%]", "[]"}, // no current level: no title
        {"%OPAL_COUNT", "%OPAL_COUNT"},
        {longText, std::string(319, 'x')},
        {tokens, expandedTokens.substr(0, 319)},
    };
    for (const auto& tc : cases) {
        // The spare bytes behind the buffer carry a known pattern, so a write just past
        // EXPANDED_MAX would change the first of them.
        char out[GameText::EXPANDED_MAX + 8];
        memset(out, 0x55, sizeof out);
        GameText::Expand(tc.source.c_str(), out);
        EXPECT_EQ(std::string(out), tc.expected) << tc.source.substr(0, 40);
        EXPECT_EQ((unsigned char)out[GameText::EXPANDED_MAX], 0x55) << "nothing written past the buffer";
    }
    // The smallest int, written as a subtraction because 2147483648 does not fit an int. With its
    // sign it is the longest text the count can give.
    data->header.opalCount = -2147483647 - 1;
    char out[GameText::EXPANDED_MAX];
    GameText::Expand("%OPAL_COUNT%", out);
    EXPECT_STREQ(out, "$-2147483648");
    data->header.opalCount = savedOpals;
}

TEST_F(UITools, ProgressBarsCropTheirTextureToTheFraction) {
    ASSERT_TRUE(LoadSystem("bars.ui", R"(
top {
    ProgressBar {
        id = h
        width = 200
        height = 10
    }
}
)"));
    ProgressBar* h = Find<ProgressBar>("h");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->fullWidth, 200.0f);
    h->SetProgress(0.0f);
    EXPECT_EQ(h->attributes.width, 0.0f);
    EXPECT_EQ(h->uRight, 0.0f);
    // The width is 0 by now, so coming back to 200 shows that SetProgress works from fullWidth and
    // not from the current width.
    h->SetProgress(1.0f);
    EXPECT_EQ(h->attributes.width, 200.0f);
    EXPECT_EQ(h->uLeft, 0.0f);
    EXPECT_EQ(h->uRight, 1.0f);
    h->SetProgress(0.25f);
    EXPECT_EQ(h->attributes.width, 50.0f);
    EXPECT_EQ(h->uRight, 0.25f);

    // Made by hand, so the test sets the height and calls LoadDone itself, in that order, before
    // any SetProgress. This bar keeps its bottom part: at 0.25 it is 80 * 0.25 = 20 high and its
    // texture runs from 1 - 0.25 = 0.75 to 1.
    ProgressBar2* v = (ProgressBar2*)ProgressBar2::descriptor.CreateInstance();
    v->attributes.height = 80.0f;
    v->LoadDone();
    v->SetProgress(0.25f);
    EXPECT_EQ(v->attributes.height, 20.0f);
    EXPECT_EQ(v->vTop, 0.75f);
    EXPECT_EQ(v->vBottom, 1.0f);
    v->Destroy();
}
