// A reference picture of text: the same paragraph in English and German,
// read from translation files, wrapped and justified in a box of the
// 640 x 512 interface space with a heading in another font, a bold run on
// the font's second page, a colour range and accented letters. The fonts are
// DejaVu rasterised by the font writer. Compared pixel for pixel with
// tests/golden/; QE_UPDATE_GOLDEN=1 rewrites the image instead (look at it
// before keeping it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontModules.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "support/Golden.h"
#include "tools/fnt/FntWriter.h"

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// Latin-1 text, as the translation files hold it.
const char* kEnglish =
    "# Paragraph text\r\n"
    "TXT_PARAGRAPH <FONT=serif:0>English.</FONT> Each line is filled from the left edge to the right one: "
    "the blanks stretch, so a <P1>bold run<P0> and a <COLOUR=1,0.55,0.2,1>coloured range</COLOUR> sit "
    "inside the same even block, and words like caf\xE9, na\xEFve and fa\xE7" "ade keep their accents.\r\n";
const char* kGerman =
    "# Paragraph text\r\n"
    "TXT_PARAGRAPH <FONT=serif:0>Deutsch.</FONT> Jede Zeile wird vom linken bis zum rechten Rand gef\xFCllt: "
    "die Abst\xE4nde wachsen, damit ein <P1>fetter Abschnitt<P0> und ein <COLOUR=0.4,0.8,1,1>farbiger "
    "Bereich</COLOUR> im gleichen Block stehen, und W\xF6rter wie Stra\xDF" "e, \xC4pfel und \xDC" "berma\xDF "
    "behalten ihre Zeichen.\r\n";

void AddFont(std::vector<RkvInputFile>* files, const std::string& name, const std::vector<std::string>& faces) {
    for (size_t i = 0; i < faces.size(); i++) {
        FntPageSource page;
        std::vector<u8> fnt, tex;
        std::string error;
        ASSERT_TRUE(Fnt_RasteriseFont(kDejaVu + faces[i], 18, Fnt_Latin1Codes(), &page, &error)) << error;
        ASSERT_TRUE(Fnt_BuildPage(page, &fnt, &tex, &error)) << error;
        files->push_back(MakeFile(name + std::to_string(i) + ".fnt", fnt));
        files->push_back(MakeFile(name + std::to_string(i) + ".tex", tex));
    }
}

class FontGolden : public DiscFixture {
protected:
    void TearDown() override {
        FontModules_Stop();
        Translation_DeInitModule();
        gQEDefaults.maxDrawStringChars = savedChars;
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }
    u32 savedChars = gQEDefaults.maxDrawStringChars;
};

// The outline of a box of the interface space.
void Outline(f32 cx, f32 cy, f32 w, f32 h) {
    QEPrimitive(QEPRIM_NO_MATERIAL | QEPRIM_UNLIT | QEPRIM_LINESTRIP, 0);
    QEBegin(5);
    QESetColor(0.35f, 0.4f, 0.55f, 1);
    const f32 corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (const auto& c : corners) {
        QESetPosition(cx + c[0] * w / 2, cy + c[1] * h / 2, 0);
    }
    QEEnd();
    QEEndPrimitive();
}

TEST_F(FontGolden, ParagraphsWrappedAndJustifiedInTwoLanguages) {
    std::vector<RkvInputFile> files;
    AddFont(&files, "text", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"});
    AddFont(&files, "serif", {"DejaVuSerif.ttf"});
    files.push_back(MakeText("Translations.English.txt", kEnglish));
    files.push_back(MakeText("Translations.German.txt", kGerman));
    WriteArchive("Data_GC.rkv", files);
    Start();
    ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
    FontModules_Start(320);
    Translation_InitModule();
    QEFont* text = QEFont::Create("text");
    QEFont* serif = QEFont::Create("serif");
    ASSERT_EQ(text->pageCount, 2u);
    ASSERT_EQ(serif->pageCount, 1u);

    Golden_ClearEfb(GXColor{24, 28, 44, 255});
    View view;
    view.Init();
    view.Use();

    const struct {
        TranslationLanguage language;
        f32 y;
    } kParagraphs[] = {{TRANSLATION_ENGLISH, 128}, {TRANSLATION_GERMAN, 384}};
    const f32 width = 560, height = 220;
    for (const auto& p : kParagraphs) {
        Translation_SetLanguage(p.language);
        const char* paragraph = Translation_GetString(0);
        ASSERT_GT(strlen(paragraph), 100u);
        view.SetOrtho(true);
        Outline(320, p.y, width + 8, height + 8);
        view.SetOrtho(false);
        const f32 total = text->DrawString2dWrapped(paragraph, 320, p.y, width, height, 1.0f,
                                                    FONT_JUSTIFY_FULL | FONT_JUSTIFY_MIDDLE, 0x80707880);
        // Several lines, at full size.
        EXPECT_GT(total, 3 * text->GetHeight());
        EXPECT_LE(total, height);
    }
    Golden_ExpectEfbPicture("font_paragraphs.png");
}

} // namespace
