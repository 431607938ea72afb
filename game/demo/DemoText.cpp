// The demo's text: the translated "Press START" at the bottom of the
// screen, under it "Press" with the start button's glyph, and a justified
// paragraph at the top, in the 640 x 512 interface space.
#include "game/demo/DemoText.h"

#include <cstring>

#include "engine/core/files/Translation.h"
#include "engine/render/QEFont.h"
#include "framework/input/PXInput.h"

const char* const gDemoTextParagraph =
    "<FONT=demoserif:0>Demo text.</FONT> Lines wrap at blanks and are justified to both edges of their box; "
    "a <P1>bold run<P0> comes from the font's second page, a <COLOUR=1,0.6,0.25,1>colour range</COLOUR> "
    "tints its letters, and accents such as caf\xE9, \xFC" "ber and se\xF1" "or are drawn as well.";

const char gDemoTextPressButton[18] = "Press <btn=start>";

namespace {

QEFont* gDemoFont = nullptr;
QEFont* gDemoSerif = nullptr;
bool gbLoaded = false;

} // namespace

void DemoText_Draw() {
    if (!gbLoaded) {
        gbLoaded = true;
        if (Translation_GetLanguage() < 0) {
            Translation_SetLanguage(Translation_GetDefaultLanguage());
        }
        gDemoFont = QEFont::Create("demofont");
        gDemoSerif = QEFont::Create("demoserif");
    }
    if (!gDemoFont) {
        return;
    }
    gDemoFont->DrawString2dWrapped(gDemoTextParagraph, 320, 88, 560, 130, 1.0f,
                                   FONT_JUSTIFY_FULL | FONT_JUSTIFY_MIDDLE, 0x80808080);
    gDemoFont->DrawText(Translation_GetString(TXT_PRESS_START), 320, 462, 1.25f, 1.25f,
                        (FontJustify)(FONT_JUSTIFY_CENTRE | FONT_JUSTIFY_MIDDLE), 0x80408080);
    // The button's glyph (from the current input's map) in place of its tag.
    if (const PXInput* input = PXInput::GetCurrentInput()) {
        char text[sizeof(gDemoTextPressButton)];
        memcpy(text, gDemoTextPressButton, sizeof(text));
        input->RemapString(text, (int)sizeof(text));
        gDemoFont->DrawText(text, 320, 494, 1.0f, 1.0f, (FontJustify)(FONT_JUSTIFY_CENTRE | FONT_JUSTIFY_MIDDLE),
                            0x80808080);
    }
}

void DemoText_Stop() {
    if (gDemoFont) {
        gDemoFont->Destroy();
    }
    if (gDemoSerif) {
        gDemoSerif->Destroy();
    }
    gDemoFont = gDemoSerif = nullptr;
    gbLoaded = false;
}
