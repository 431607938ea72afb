// The demo text as make run draws it: the demo fonts the build makes with
// mkfnt load from the demo disc with both pages, the accented letters and
// the pad-button glyphs, and the paragraph, the translated "Press START" and
// the line with the start button's glyph land in their boxes.
#include "game/demo/DemoText.h"

#include <gtest/gtest.h>

#include <cstring>

#include "DemoLevelRun.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/FontModules.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "framework/input/Controls.h"
#include "platform/gx.h"

namespace {

class DemoText : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        bDemoDisc = true;
        Start();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        savedChars = gQEDefaults.maxDrawStringChars;
        FontModules_Start(320);
        Translation_InitModule();
        Controls_InitModule();
    }
    void TearDown() override {
        Controls_Deinit();
        DemoText_Stop();
        FontModules_Stop();
        Translation_DeInitModule();
        gQEDefaults.maxDrawStringChars = savedChars;
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }
    u32 savedChars = 0;
};

TEST_F(DemoText, TheDemoFontsHaveTheirPagesAndAccents) {
    QEFont* demo = QEFont::Create("demofont");
    QEFont* serif = QEFont::Create("demoserif");
    ASSERT_EQ(demo->pageCount, 2u);
    ASSERT_EQ(serif->pageCount, 1u);
    EXPECT_GT(demo->GetHeight(), 20.0f);
    // a-umlaut, sharp s, e-acute, n-tilde on every page.
    for (u8 c : {(u8)'A', (u8)'z', (u8)0xE4, (u8)0xDF, (u8)0xE9, (u8)0xF1}) {
        for (QEFont* f : {demo, serif}) {
            for (u32 page = 0; page < f->pageCount; page++) {
                const CharInfo* g = f->GetGlyph(page, c);
                EXPECT_TRUE(g->IsPresent()) << (int)c;
                EXPECT_GT(g->Width(), 3.0f);
                EXPECT_LT(g->Left(), g->Right());
                EXPECT_LT(g->Top(), g->Bottom());
            }
        }
        EXPECT_FALSE(demo->materials[0]->pTexture->IsFallback());
    }
    EXPECT_FALSE(demo->GetGlyph(0, ' ')->IsPresent());
    EXPECT_GT(demo->GetGlyph(1, 'm')->Width(), demo->GetGlyph(0, 'm')->Width()) << "page 1 is bold";
    EXPECT_GT(demo->CalcLength(gDemoTextParagraph), 1000.0f);
    // The pad-button glyphs (mkfnt --pad-glyphs) are on the first page only,
    // as square cells.
    for (int c = 0x7F; c <= 0x90; c++) {
        const CharInfo* g = demo->GetGlyph(0, (u8)c);
        EXPECT_TRUE(g->IsPresent()) << c;
        EXPECT_NEAR(g->Width(), demo->GetHeight(), 2.0f) << c;
        EXPECT_FALSE(demo->GetGlyph(1, (u8)c)->IsPresent()) << c;
    }
}

TEST_F(DemoText, TheParagraphAndPressStartLandInTheirBoxes) {
    DemoPicture_Clear();
    View view;
    view.Init();
    view.Use();
    DemoText_Draw();
    GXDrawDone();
    EXPECT_GE(Translation_GetLanguage(), 0) << "a language is set";
    EXPECT_STREQ(Translation_GetString(TXT_PRESS_START), "Press START");
    // Lit pixels per band of rows of the 512 x 448 picture.
    auto LitIn = DemoPicture_LitPixels;
    EXPECT_GT(LitIn(20, 135), 5000);  // the paragraph's box
    EXPECT_EQ(LitIn(140, 385), 0);    // nothing between
    EXPECT_GT(LitIn(390, 418), 400);  // "Press START"
    EXPECT_GT(LitIn(420, 446), 300);  // "Press" and the start glyph
    EXPECT_EQ(LitIn(446, 448), 0);

    // The tag becomes the glyph of the button that the hero map binds to start.
    char text[sizeof(gDemoTextPressButton)];
    memcpy(text, gDemoTextPressButton, sizeof(text));
    ASSERT_NE(PXInput::GetCurrentInput(), nullptr);
    PXInput::GetCurrentInput()->RemapString(text, (int)sizeof(text));
    EXPECT_STREQ(text, "Press \x8D");
}

} // namespace
