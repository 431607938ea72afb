// Fonts: pages loaded and checked, sharing, measuring, the layout of lines
// (wrapping, shrinking, justification), font, page and colour tokens and
// the draw passes, seen through the draw callback; the glyph quads in the
// FIFO; the demo font the build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "FontModules.h"
#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gx/GxTestUtil.h"
#include "support/Golden.h"
#include "tools/fnt/FntWriter.h"

namespace {

const int kLine = 20;
const char* kCodes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ<>\\.,";

// Solid glyphs of one width for every code of kCodes.
FntPageSource BlockPage(int width, float blank, float spacing) {
    FntPageSource page;
    page.lineHeight = kLine;
    page.blankWidth = blank;
    page.spacing = spacing;
    for (const char* c = kCodes; *c; c++) {
        FntGlyph g;
        g.code = (u8)*c;
        g.width = width;
        g.coverage.assign((size_t)width * kLine, 255);
        page.glyphs.push_back(g);
    }
    return page;
}

void AddPage(std::vector<RkvInputFile>* files, const std::string& base, const FntPageSource& page) {
    std::vector<u8> fnt, tex;
    std::string error;
    ASSERT_TRUE(Fnt_BuildPage(page, &fnt, &tex, &error)) << error;
    files->push_back(MakeFile(base + ".fnt", fnt));
    files->push_back(MakeFile(base + ".tex", tex));
}

// What the draw callback saw: each pass with the material current for it.
struct Pass {
    Material* material;
    std::vector<TextCharStrip> strips;
};
std::vector<Pass> gPasses;

void Capture(TextCharStrip** chars, int count, const Matrix&) {
    Pass p{Material::pCurrent, {}};
    for (int i = 0; i < count; i++) {
        p.strips.push_back(*chars[i]);
    }
    gPasses.push_back(p);
}

class QEFontTest : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        std::vector<RkvInputFile> files;
        // "test": page 0 glyphs 10 wide, page 1 glyphs 12 wide; blanks 5,
        // spacing 1. "other": glyphs 8 wide, blanks 4, no spacing.
        AddPage(&files, "test0", BlockPage(10, 5, 1));
        AddPage(&files, "test1", BlockPage(12, 5, 1));
        AddPage(&files, "other0", BlockPage(8, 4, 0));
        ExtraFiles(&files);
        WriteArchive("Data_GC.rkv", files);
        Start();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        savedChars = gQEDefaults.maxDrawStringChars;
        FontModules_Start(64);
        font = QEFont::Create("test");
        other = QEFont::Create("other");
        ASSERT_EQ(font->pageCount, 2u);
        ASSERT_EQ(other->pageCount, 1u);
        gPasses.clear();
    }
    void TearDown() override {
        FontModules_Stop();
        gQEDefaults.maxDrawStringChars = savedChars;
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }
    virtual void ExtraFiles(std::vector<RkvInputFile>*) {}
    // The module again with buffers for this many characters.
    void Reinit(u32 chars) {
        gQEDefaults.maxDrawStringChars = chars;
        QEFont::InitModule();
        font = QEFont::Create("test");
        other = QEFont::Create("other");
    }

    f32 Draw(const char* text, f32 width, f32 height = 200, int justify = 0, bool shrink = false,
             u32 colour = 0x80808080) {
        gPasses.clear();
        return font->DrawString(text, width, height, nullptr, justify, colour, 1, 1, Capture, shrink);
    }
    // Every drawn glyph, in pass order.
    static std::vector<TextCharStrip> Strips() {
        std::vector<TextCharStrip> all;
        for (const Pass& p : gPasses) {
            all.insert(all.end(), p.strips.begin(), p.strips.end());
        }
        return all;
    }
    // The character a strip shows, found by its texture coordinates.
    static char CodeOf(const TextCharStrip& s) {
        for (int c = 0; c < 256; c++) {
            const CharInfo* g = s.pEntry->pFont->GetGlyph(s.pEntry->page, (u8)c);
            if (g && g->IsPresent() && g->Left() == s.vertex[0].u && g->Top() == s.vertex[0].v) {
                return (char)c;
            }
        }
        return '?';
    }
    // The drawn characters line by line (no view: y up, so top first is
    // the largest y), each line left to right.
    static std::vector<std::string> Rows() {
        std::vector<TextCharStrip> all = Strips();
        std::stable_sort(all.begin(), all.end(), [](const TextCharStrip& a, const TextCharStrip& b) {
            return a.vertex[0].y != b.vertex[0].y ? a.vertex[0].y > b.vertex[0].y : a.vertex[0].x < b.vertex[0].x;
        });
        std::vector<std::string> rows;
        f32 y = NAN;
        for (const TextCharStrip& s : all) {
            if (s.vertex[0].y != y) {
                rows.push_back("");
                y = s.vertex[0].y;
            }
            rows.back() += CodeOf(s);
        }
        return rows;
    }
    static f32 GlyphWidth(const TextCharStrip& s) { return s.vertex[1].x - s.vertex[0].x; }

    QEFont* font = nullptr;
    QEFont* other = nullptr;
    u32 savedChars = 0;
};

using Rows_t = std::vector<std::string>;

// ------------------------------------------------------------ the pool

TEST_F(QEFontTest, SharedByNameAndFreedWithTheLastReference) {
    EXPECT_EQ(QEFont::Create("TEST"), font);
    EXPECT_EQ(font->refCount, 2);
    font->Destroy();
    EXPECT_EQ(QEFont::Find("test"), font);
    ASSERT_NE(Material::Find("test1"), nullptr);
    EXPECT_EQ(Material::Find("test1")->refCount, 1);
    font->Destroy();
    EXPECT_EQ(QEFont::Find("test"), nullptr);
    EXPECT_EQ(Material::Find("test0"), nullptr);
    EXPECT_EQ(Material::Find("test1"), nullptr);
}

TEST_F(QEFontTest, PageMaterialsAreClampedUnmaskedWithoutAlphaReference) {
    for (u32 i = 0; i < font->pageCount; i++) {
        const Material* m = font->materials[i];
        EXPECT_STREQ(m->name, i ? "test1" : "test0");
        ASSERT_NE(m->pTexture, nullptr);
        EXPECT_FALSE(m->pTexture->IsFallback());
        EXPECT_EQ(m->flags & (MATERIAL_FLAG_CLAMP_U | MATERIAL_FLAG_CLAMP_V),
                  MATERIAL_FLAG_CLAMP_U | MATERIAL_FLAG_CLAMP_V);
        EXPECT_EQ(m->flags & MATERIAL_FLAG_MASKED, 0u);
        EXPECT_EQ(m->alphaRef, 0.0f);
        EXPECT_EQ(m->pTexture->texObj.wrapS, GX_CLAMP);
        EXPECT_EQ(m->pTexture->texObj.wrapT, GX_CLAMP);
    }
    EXPECT_EQ(font->GetHeight(), (f32)kLine);
}

TEST_F(QEFontTest, APageWhoseMaterialIsSharedLeavesNoLockRequest) {
    Material* shared = Material::Create("other0");
    other->Destroy();
    other = QEFont::Create("other");
    EXPECT_EQ(other->materials[0], shared);
    EXPECT_EQ(Texture::bLockRequest, 0);
    shared->Destroy();
}

TEST_F(QEFontTest, AnEighthFontIsRefusedAndAFontWithoutPagesDrawsNothing) {
    std::vector<QEFont*> made;
    for (int i = 0; i < 5; i++) {
        made.push_back(QEFont::Create(("none" + std::to_string(i)).c_str()));
        ASSERT_NE(made.back(), nullptr);
        EXPECT_EQ(made.back()->pageCount, 0u);
    }
    EXPECT_EQ(QEFont::Create("eighth"), nullptr);
    QEFont* none = made[0];
    EXPECT_EQ(none->GetHeight(), 0.0f);
    EXPECT_EQ(none->CalcLength("abc"), 0.0f);
    gPasses.clear();
    EXPECT_EQ(none->DrawString("abc", 100, 100, nullptr, 0, 0x80808080, 1, 1, Capture, true), 0.0f);
    EXPECT_TRUE(gPasses.empty());
    made[4]->Destroy();
    EXPECT_NE(QEFont::Create("eighth"), nullptr);
}

// A damaged page is refused: the font keeps the pages before it.
class QEFontDamagedTest : public QEFontTest {
protected:
    void ExtraFiles(std::vector<RkvInputFile>* files) override {
        std::vector<u8> good, tex;
        std::string error;
        ASSERT_TRUE(Fnt_BuildPage(BlockPage(10, 5, 1), &good, &tex, &error)) << error;
        auto with = [&](u32 offset, size_t size) {
            std::vector<u8> b = good;
            b.resize(size);
            if (size >= 0x2C) {
                StoreBE32(&b[0x28], offset);
            }
            return b;
        };
        struct Damage {
            const char* name;
            std::vector<u8> bytes;
        };
        const Damage kDamaged[] = {
            {"short", with(0x40, 0x2B)},           // shorter than the header
            {"inheader", with(0x20, good.size())}, // table overlaps the header
            {"odd", with(0x42, good.size())},      // not on a 4-byte boundary
            {"beyond", with(0x44, good.size())},   // last record past the end
            {"huge", with(0xFFFFFFF0u, good.size())},
        };
        for (const Damage& d : kDamaged) {
            files->push_back(MakeFile(std::string(d.name) + "0.fnt", good));
            files->push_back(MakeFile(std::string(d.name) + "1.fnt", d.bytes));
            files->push_back(MakeFile(std::string("first") + d.name + "0.fnt", d.bytes));
        }
    }
};

TEST_F(QEFontDamagedTest, PagesOutsideTheirFileAreRefused) {
    font->Destroy();
    other->Destroy();
    for (const char* name : {"short", "inheader", "odd", "beyond", "huge"}) {
        SCOPED_TRACE(name);
        QEFont* f = QEFont::Create(name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->pageCount, 1u);
        EXPECT_EQ(f->CalcLength("ab"), 22.0f);
        f->Destroy();
        f = QEFont::Create((std::string("first") + name).c_str());
        EXPECT_EQ(f->pageCount, 0u);
        EXPECT_EQ(f->CalcLength("ab"), 0.0f);
        f->Destroy();
    }
}

// ------------------------------------------------------------ measuring

TEST_F(QEFontTest, LengthsCountGlyphsAndBlanksButNoTokens) {
    const struct {
        const char* text;
        f32 length;
    } kCases[] = {
        {"ab c", 11 + 11 + 5 + 11},
        {"a<P1>b<COLOUR=1,0,0,1>c</COLOUR>", 33}, // tokens are not applied
        {"a<<b>>c", 55},                          // "<<" and ">>" are one glyph each
        {"<junk>", 0},
        {"a\x01" "b", 27}, // a control character is a blank
        {"a~b", 27},       // so is a byte without a glyph
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(font->CalcLength(c.text), c.length) << c.text;
    }
}

// --------------------------------------------------------------- layout

TEST_F(QEFontTest, LinesWrapAtBlanks) {
    const struct {
        const char* text;
        f32 width;
        Rows_t rows;
    } kCases[] = {
        {"ab cd", 30, {"ab", "cd"}},
        {"ab cd", 49, {"ab", "cd"}}, // exactly the width: the test fails before the end is seen
        {"ab cd", 50, {"abcd"}},
        {"ab   cd ef", 40, {"ab", "cd", "ef"}}, // blanks after a break are skipped
        {"ab\\ncd", 0, {"ab", "cd"}},           // 0: no limit
        {"ab\\\\ncd", 0, {"ab\\ncd"}},
        {"a<<b", 0, {"a<b"}},
        {"<junk>", 100, {}},
        {"ab\\n\\ncd", 0, {"ab", "cd"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Draw(c.text, c.width);
        EXPECT_EQ(Rows(), c.rows);
    }
    // The empty line between takes its height.
    EXPECT_EQ(Draw("ab\\n\\ncd", 0), 3.0f * kLine);
    const std::vector<TextCharStrip> s = Strips();
    EXPECT_EQ(s[0].vertex[0].y - s[2].vertex[0].y, 2.0f * kLine);
}

TEST_F(QEFontTest, AWordWiderThanTheBoxShrinksOrEndsTheLayout) {
    EXPECT_EQ(Draw("abcd", 40, 200, 0, true), 0.9f * kLine);
    EXPECT_EQ(Rows(), Rows_t{"abcd"});
    EXPECT_FLOAT_EQ(GlyphWidth(Strips()[0]), 9.0f);
    // Without shrinking the word and the rest of the text are not drawn.
    EXPECT_EQ(Draw("ab abcdef ab", 40), 1.0f * kLine);
    EXPECT_EQ(Rows(), Rows_t{"ab"});
    // Too many lines for the height shrink the text too.
    EXPECT_FLOAT_EQ(Draw("ab ab ab", 25, 50, 0, true), 3 * kLine * 0.9f * 0.9f);
    EXPECT_EQ(Rows(), (Rows_t{"ab", "ab", "ab"}));
    EXPECT_FLOAT_EQ(GlyphWidth(Strips()[0]), 10.0f * 0.9f * 0.9f);
}

TEST_F(QEFontTest, ShrinkingGivesUpWhenNothingFits) {
    // No scale lets a glyph fit, nor a line into no height: a hundred
    // shrinks, then laid out as without shrinking.
    EXPECT_EQ(Draw("abc", 1e-9f, 200, 0, true), 0.0f);
    EXPECT_TRUE(Rows().empty());
    f32 scale = 1.0f;
    for (int i = 0; i < FONT_MAX_SHRINKS; i++) {
        scale *= 0.9f;
    }
    EXPECT_EQ(Draw("abc", 100, 0, 0, true), scale * kLine);
    EXPECT_EQ(Rows(), Rows_t{"abc"});
    // A negative width fits nothing and ends at once.
    EXPECT_EQ(Draw("abc", -5, 200, 0, true), 0.0f);
}

TEST_F(QEFontTest, JustificationPlacesLinesInTheBox) {
    // Box 50 x 200 centred on the origin, y up; "ab" is 22 wide.
    const struct {
        int justify;
        f32 x, top;
    } kCases[] = {
        {FONT_JUSTIFY_LEFT, -25, 100},
        {FONT_JUSTIFY_CENTRE, -11, 100},
        {FONT_JUSTIFY_RIGHT, 3, 100},
        {FONT_JUSTIFY_FULL, -25, 100},
        {FONT_JUSTIFY_LEFT | FONT_JUSTIFY_MIDDLE, -25, 10},
        {FONT_JUSTIFY_RIGHT | FONT_JUSTIFY_BOTTOM, 3, -80},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.justify);
        Draw("ab", 50, 200, c.justify);
        const std::vector<TextCharStrip> s = Strips();
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0].vertex[0].x, c.x);
        EXPECT_EQ(s[0].vertex[0].y, c.top);
        EXPECT_EQ(s[0].vertex[2].y, c.top - kLine);
        EXPECT_EQ(s[1].vertex[0].x, c.x + 11);
    }
}

TEST_F(QEFontTest, JustifiedLinesFillTheWidth) {
    Draw("ab cd ef gh", 50, 200, FONT_JUSTIFY_FULL);
    ASSERT_EQ(Rows(), (Rows_t{"abcd", "efgh"}));
    for (const TextCharStrip& s : Strips()) {
        const char c = CodeOf(s);
        if (c == 'd' || c == 'h') {
            // The advance after the last glyph ends at the box's edge.
            EXPECT_EQ(s.vertex[1].x + 1, 25.0f);
        }
        if (c == 'c' || c == 'g') {
            EXPECT_EQ(s.vertex[0].x, 3.0f); // -25 + 22 + the stretched blank of 6
        }
    }
    // A line without blanks stays as laid out.
    Draw("abc", 50, 200, FONT_JUSTIFY_FULL);
    EXPECT_EQ(Strips()[0].vertex[0].x, -25.0f);
    // Without a width limit there is no edge to reach: the blank keeps its
    // width rather than pulling "cd" back over "ab".
    Draw("ab cd", 0, 200, FONT_JUSTIFY_FULL);
    ASSERT_EQ(Rows(), Rows_t{"abcd"});
    EXPECT_EQ(Strips()[2].vertex[0].x, 22.0f + 5);
}

TEST_F(QEFontTest, TheLayoutStopsAtThirtyLinesAndTheBufferLength) {
    std::string many;
    for (int i = 0; i < 40; i++) {
        many += "a\\n";
    }
    Reinit(200);
    Draw(many.c_str(), 0, 2000);
    EXPECT_EQ(Rows().size(), (size_t)FONT_MAX_LINES);
    Reinit(64);
    Draw(std::string(100, 'a').c_str(), 0);
    EXPECT_EQ(Strips().size(), 63u);
}

// --------------------------------------------------------------- tokens

TEST_F(QEFontTest, ColourRangesColourTheirCharacters) {
    const QEVector4 red = {1, 0, 0, 1}, white = {1, 1, 1, 1};
    auto Colours = [] {
        std::map<char, QEVector4> by;
        for (const TextCharStrip& s : Strips()) {
            by[CodeOf(s)] = s.colour;
        }
        return by;
    };
    auto Same = [](const QEVector4& a, const QEVector4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    };
    Draw("<COLOUR = 1,0, 0 ,1>a</COLOUR>bc", 0);
    std::map<char, QEVector4> c = Colours();
    EXPECT_TRUE(Same(c['a'], red));
    EXPECT_TRUE(Same(c['b'], white));
    EXPECT_TRUE(Same(c['c'], white));
    EXPECT_EQ(Rows(), Rows_t{"abc"});
    // Never closed: nothing is coloured.
    Draw("<COLOUR=1,0,0,1>ab", 0);
    EXPECT_TRUE(Same(Colours()['a'], white));
    // A closing token without an opening one counts no range, not even the
    // previous text's.
    Draw("a</COLOUR>b", 0);
    EXPECT_TRUE(Same(Colours()['a'], white));
    // The default colour: red in the low byte, 128 = 1.
    Draw("a", 0, 200, 0, false, 0x40008000);
    EXPECT_TRUE(Same(Strips()[0].colour, QEVector4{0, 1, 0, 0.5f}));
}

TEST_F(QEFontTest, OnlyTwelveColourRangesAreKept) {
    std::string text;
    for (int i = 0; i < 13; i++) {
        text += "<COLOUR=0,0,1,1>" + std::string(1, (char)('a' + i)) + "</COLOUR>";
    }
    Reinit(400);
    Draw(text.c_str(), 0);
    for (const TextCharStrip& s : Strips()) {
        EXPECT_EQ(s.colour.x, CodeOf(s) == 'm' ? 1.0f : 0.0f) << CodeOf(s);
    }
    EXPECT_EQ(Strips().size(), 13u);
}

TEST_F(QEFontTest, PageTokensSwitchPagesWithOnePassEach) {
    Draw("ab<P1>cd<P0>e", 0);
    ASSERT_EQ(gPasses.size(), 2u);
    EXPECT_EQ(gPasses[0].material, font->materials[0]);
    EXPECT_EQ(gPasses[1].material, font->materials[1]);
    ASSERT_EQ(gPasses[0].strips.size(), 3u);
    EXPECT_EQ(CodeOf(gPasses[0].strips[2]), 'e');
    ASSERT_EQ(gPasses[1].strips.size(), 2u);
    EXPECT_EQ(GlyphWidth(gPasses[1].strips[0]), 12.0f);
    // The glyph after a page switch moves on by its own page's width.
    EXPECT_EQ(gPasses[0].strips[2].vertex[0].x, 22.0f + 26);
    // At the start the page changes in place.
    Draw("<P1>ab", 50);
    ASSERT_EQ(gPasses.size(), 1u);
    EXPECT_EQ(gPasses[0].material, font->materials[1]);
    // A page the font does not have draws nothing and takes no room.
    Draw("a<P7>bc<P0>d", 0);
    EXPECT_EQ(Rows(), Rows_t{"ad"});
    EXPECT_EQ(Strips()[1].vertex[0].x, 11.0f);
}

TEST_F(QEFontTest, FontTokensSwitchToALoadedFontAndBack) {
    Draw("a<FONT=other:0>b</FONT>c", 100);
    ASSERT_EQ(gPasses.size(), 2u);
    ASSERT_EQ(gPasses[0].strips.size(), 2u); // a and c in one pass
    EXPECT_EQ(CodeOf(gPasses[0].strips[1]), 'c');
    EXPECT_EQ(gPasses[0].material, font->materials[0]);
    ASSERT_EQ(gPasses[1].strips.size(), 1u);
    EXPECT_EQ(gPasses[1].strips[0].pEntry->pFont, other);
    EXPECT_EQ(GlyphWidth(gPasses[1].strips[0]), 8.0f);

    const struct {
        const char* text;
        QEFont* font; // of every glyph
        Rows_t rows;
    } kCases[] = {
        {"<FONT=OTHER:0>ab", other, {"ab"}}, // at the first character
        {"a</FONT>b", font, {"ab"}},         // closing what never opened
        {"</FONT>ab", font, {"ab"}},
        {"a<FONT=missing:0>b</FONT>c", font, {"ac"}}, // no such font: no glyphs, no room
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Draw(c.text, 100);
        EXPECT_EQ(Rows(), c.rows);
        for (const TextCharStrip& s : Strips()) {
            EXPECT_EQ(s.pEntry->pFont, c.font);
        }
    }
    EXPECT_EQ(Strips()[1].vertex[0].x, -50.0f + 11);
}

TEST_F(QEFontTest, RangesAfterALineBreakKeepTheirCharacters) {
    // Each drawn character as: itself, its font's initial, its page and
    // r for red or w for the default colour.
    const struct {
        const char* text;
        Rows_t rows;
        std::string chars;
    } kCases[] = {
        {"ab\\n<P1>cd", {"ab", "cd"}, "at0w bt0w ct1w dt1w"},
        {"ab\\n<FONT=other:0>cd</FONT>ef", {"ab", "cdef"}, "at0w bt0w et0w ft0w co0w do0w"},
        {"ab\\n<COLOUR=1,0,0,1>cd</COLOUR>ef", {"ab", "cdef"}, "at0w bt0w ct0r dt0r et0w ft0w"},
        {"a\\\\n<P1>b", {"a\\nb"}, "at0w \\t0w nt0w bt1w"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Draw(c.text, 0);
        EXPECT_EQ(Rows(), c.rows);
        std::string chars;
        for (const TextCharStrip& s : Strips()) {
            chars += std::string(chars.empty() ? "" : " ") + CodeOf(s) + s.pEntry->pFont->name[0] +
                     (char)('0' + s.pEntry->page) + (s.colour.y == 0 ? 'r' : 'w');
        }
        EXPECT_EQ(chars, c.chars);
    }
}

TEST_F(QEFontTest, SwitchesBeyondTheStackAreIgnored) {
    std::string text = "a";
    for (int i = 0; i < 30; i++) {
        text += i % 2 ? "<P0>a" : "<P1>a";
    }
    Reinit(200);
    Draw(text.c_str(), 0);
    ASSERT_EQ(Strips().size(), 31u);
    // Switches 1 to 19 fill the stack; the 19th (to page 1) holds the rest.
    int onPageOne = 0;
    for (const TextCharStrip& s : Strips()) {
        onPageOne += s.pEntry->page == 1;
    }
    EXPECT_EQ(onPageOne, 9 + 12);
}

// ------------------------------------------------------------- drawing

struct Seen {
    GXPrimitive prim;
    plat::GXVertex v;
};
std::vector<Seen> gSeen;

void Tap(GXPrimitive prim, const plat::GXVertex* v, u32 count) {
    for (u32 i = 0; i < count; i++) {
        gSeen.push_back({prim, v[i]});
    }
}

TEST_F(QEFontTest, GlyphsGoToThePipelineAsTexturedStrips) {
    gSeen.clear();
    plat::GX_SetVertexTap(Tap);
    font->DrawString("<COLOUR=1,0.5,0,1>b</COLOUR>", 40, 40, nullptr, 0, 0x80808080, 1, 1, nullptr, false);
    GXDrawDone();
    plat::GX_SetVertexTap(nullptr);
    ASSERT_EQ(gSeen.size(), 4u);
    const CharInfo* b = font->GetGlyph(0, 'b');
    const f32 expect[4][4] = {{-20, 20, b->Left(), b->Top()},
                              {-10, 20, b->Right(), b->Top()},
                              {-20, 0, b->Left(), b->Bottom()},
                              {-10, 0, b->Right(), b->Bottom()}};
    for (int i = 0; i < 4; i++) {
        const plat::GXVertex& v = gSeen[i].v;
        EXPECT_EQ(gSeen[i].prim, GX_TRIANGLESTRIP);
        EXPECT_EQ(v.pos[0], expect[i][0]);
        EXPECT_EQ(v.pos[1], expect[i][1]);
        EXPECT_EQ(v.pos[2], 0.0f);
        EXPECT_EQ(v.tex[0][0], expect[i][2]);
        EXPECT_EQ(v.tex[0][1], expect[i][3]);
        EXPECT_EQ(v.clr[0][0], 255.0f);
        EXPECT_EQ(v.clr[0][1], 127.0f);
        EXPECT_EQ(v.clr[0][2], 0.0f);
        EXPECT_EQ(v.clr[0][3], 255.0f);
    }
}

TEST_F(QEFontTest, TextAtTheOriginStartsAtTheScreensTopLeft) {
    Golden_ClearEfb(GXColor{0, 0, 0, 255});
    View view;
    view.Init();
    view.Use();
    // One glyph 10 x 20 in the 640 x 512 space: 8 x 17.5 pixels of 512 x 448.
    EXPECT_EQ(font->DrawText("a", 0, 0, 1, 1, FONT_JUSTIFY_LEFT, 0x80808080), (f32)kLine);
    EXPECT_FALSE(view.bOrtho);
    GXDrawDone();
    auto Lit = [](int x, int y) {
        u32 c = 0;
        GXPeekARGB((u16)x, (u16)y, &c);
        return (c & 0xFFFFFF) != 0;
    };
    EXPECT_TRUE(Lit(0, 0));
    EXPECT_TRUE(Lit(7, 16));
    EXPECT_FALSE(Lit(9, 0));
    EXPECT_FALSE(Lit(0, 19));
    // Nothing is drawn without a view.
    View::pCurrentView = nullptr;
    EXPECT_EQ(font->DrawText("a", 0, 0, 1, 1, FONT_JUSTIFY_LEFT, 0x80808080), 0.0f);
}

} // namespace
