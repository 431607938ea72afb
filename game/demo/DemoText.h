// The demo's text over everything else: the translated "Press START", the
// same with the start button's glyph (the controls module's current input
// turns the tag into the glyph the demo font carries), and a justified
// paragraph in the demo fonts (built by mkfnt into the demo disc).
#pragma once

#include "platform/types.h"

// Indices of the demo's strings in the translation files.
enum {
    TXT_PRESS_START = 0,
};

// The paragraph: a bold run on the demo font's second page, a run in the
// serif font, a colour range and accented letters (Latin-1).
extern const char* const gDemoTextParagraph;
// The line with the button tag, before the glyph replaces it.
extern const char gDemoTextPressButton[18];

// Draws them through the current view (the glyph line only once the
// controls module has a current input). The first call sets the default
// language when none is set and loads the fonts; without them it draws
// nothing.
void DemoText_Draw();
// Frees the fonts (tests).
void DemoText_Stop();
