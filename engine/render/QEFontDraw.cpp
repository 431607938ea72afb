// Fonts: laying text out in lines and drawing its glyphs, one pass per
// page.
#include <cstdio>
#include <cstring>

#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/QEPrimitive.h"
#include "engine/render/View.h"

namespace {

// Codes 0 to 32 count as blanks or controls even when the font has a glyph for them. The u8
// parameter keeps codes above 127 positive, so they still pass the test.
bool IsVisible(u8 c, const CharInfo* glyph) { return c > 32 && glyph && glyph->IsPresent(); }

// Calls visit(index, glyph, entry) for each character of text[start, end):
// tokens are skipped, "<<" and ">>" are one character (the second's index).
template <class F>
void ForEachChar(const char* text, int start, int end, F visit) {
    for (int i = start; i < end;) {
        int index = i;
        FontPage* entry = nullptr;
        const CharInfo* glyph = QEFont::GetCharacter(text, &index, &entry);
        if (index >= end || !text[index]) {
            return;
        }
        visit(index, glyph, entry);
        i = index + 1;
    }
}

// Backslash and n become a line feed, two backslashes one backslash.
void CollapseEscapes(char* text) {
    // Each step reads one or two characters and writes one, so w never passes r and the text is
    // rewritten in place. Run it once per text: four backslashes become two, and a second run
    // would make them one.
    int w = 0;
    for (int r = 0; text[r];) {
        if (text[r] == '\\' && (text[r + 1] == 'n' || text[r + 1] == '\\')) {
            text[w++] = text[r + 1] == 'n' ? '\n' : '\\';
            r += 2;
        } else {
            text[w++] = text[r++];
        }
    }
    text[w] = 0;
}

int SkipBlanksAndControls(const char* text, int i) {
    while (text[i] && (u8)text[i] <= 32) {
        i++;
    }
    return i;
}

} // namespace

// ---------------------------------------------------------------- layout

void QEFont::BuildLines(char* text, float maxWidth, float maxHeight, TextLineData* out, float scaleX, float scaleY,
                        bool shrink) {
    // Rewrites the caller's buffer, which must be writable; the lines in out point into it and
    // hold only while it stays unchanged.
    CollapseEscapes(text);
    LayOutLines(text, maxWidth, maxHeight, out, scaleX, scaleY, shrink);
}

// Breaks greedily: each line takes words until the width runs out, then wraps at the last break
// seen. One turn of the outermost loop lays out the whole text at one scale; a shrink starts over,
// because narrower words wrap in other places. A maxWidth of 0 means no limit.
void QEFont::LayOutLines(const char* text, float maxWidth, float maxHeight, TextLineData* out, float scaleX,
                         float scaleY, bool shrink) {
    const f32 lineHeight = GetHeight();
    f32 scale = 1.0f;
    int shrinks = 0;
    out->lineCount = 0;
    out->scale = scale;
    out->totalHeight = 0.0f;
    for (;;) {
        // Shrinking gives up after a hundred tries; the text is then laid
        // out as without it.
        const bool bCanShrink = shrink && shrinks < FONT_MAX_SHRINKS;
        bool bRestart = false;
        int count = 0;
        f32 total = 0.0f;
        for (int pos = 0; text[pos];) {
            const int start = pos;
            f32 w = 0.0f;
            bool bNonEmpty = false, bAfterVisible = false, bFeed = false;
            int brk = -1;
            f32 brkWidth = 0.0f;
            int i = pos;
            for (;;) {
                // Tested before the next character, so a line must stay narrower than the box, not
                // equal to it: with maxWidth 100 and characters 10 wide, nine fit, while after ten
                // w is 100 and the scan stops before it sees the terminator. The negated
                // comparison also stops on NaN.
                if (maxWidth != 0.0f && !(w < maxWidth)) {
                    break;
                }
                int index = i;
                FontPage* entry = nullptr;
                const CharInfo* glyph = GetCharacter(text, &index, &entry);
                const u8 c = (u8)text[index];
                if (c == 0 || c == '\n') {
                    brk = index;
                    brkWidth = w;
                    bFeed = c == '\n';
                    break;
                }
                if (IsVisible(c, glyph)) {
                    w += scaleX * scale * GetWidthOfCharacter((char)c, glyph, entry);
                    bNonEmpty = bAfterVisible = true;
                } else if (glyph) {
                    // Only the first blank after a word is a break, which leaves the run of blanks
                    // out of a wrapped line's width. Leading blanks add width but give no place to
                    // wrap.
                    if (bAfterVisible) {
                        brk = index;
                        brkWidth = w;
                    }
                    bAfterVisible = false;
                    w += scaleX * scale * GetWidthOfCharacter((char)c, glyph, entry);
                }
                i = index + 1;
            }

            TextLine line = {text + start, text + start, 0.0f};
            int next;
            // Nothing visible: the line is stored empty, with width 0, and still takes its height.
            // The text a, feed, feed, b gives three lines, the middle one empty.
            if (!bNonEmpty) {
                if (brk >= 0) {
                    next = bFeed ? brk + 1 : brk;
                } else if (i > start) {
                    // Only blanks, wider than the box.
                    next = SkipBlanksAndControls(text, i);
                } else {
                    // Not even one character fits (a negative or NaN width).
                    break;
                }
            } else if (brk < 0) {
                // The first word does not fit.
                if (bCanShrink) {
                    bRestart = true;
                }
                break;
            } else {
                line.pEnd = text + brk;
                line.width = brkWidth;
                // After a wrap the next line starts past the blanks. At the terminator nothing is
                // added, so pos stops on it and ends the loop.
                next = bFeed ? brk + 1 : SkipBlanksAndControls(text, brk + (text[brk] ? 1 : 0));
            }
            if (count == FONT_MAX_LINES) {
                bRestart = bCanShrink;
                break;
            }
            out->lines[count++] = line;
            total += scaleY * scale * lineHeight;
            // Tested after the line is stored, so without shrinking the line that crosses the
            // limit is kept: at 20 per line and a maxHeight of 50, the third makes 60 and is the
            // last.
            if (total > maxHeight) {
                bRestart = bCanShrink;
                break;
            }
            pos = next;
        }
        if (!bRestart) {
            out->lineCount = count;
            out->scale = scale;
            out->totalHeight = total;
            return;
        }
        scale *= 0.9f;
        shrinks++;
    }
}

// --------------------------------------------------------------- drawing

f32 QEFont::DrawString(const char* text, float width, float height, Matrix* matrix, int justify, unsigned int colour,
                       float scaleX, float scaleY, QEFontDrawCallback callback, bool shrink) {
    if (!text || !text[0] || !bInitialised || !pWorkingText || !pageCount) {
        return 0.0f;
    }
    const s32 savedFillMode = gRenderState.fillMode;
    gRenderState.fillMode = 0;

    snprintf(pWorkingText, gQEDefaults.maxDrawStringChars, "%s", text);
    // The backslash pairs collapse before the colour and font ranges are
    // recorded: collapsed later, each pair would shift the characters after
    // it against their ranges, colouring the wrong ones and leaving the
    // first character after a font or page switch in no range at all.
    CollapseEscapes(pWorkingText);
    ParseFontColours(pWorkingText);
    BuildMaterialList(pWorkingText);
    TextLineData layout;
    // BuildLines would collapse the backslashes a second time, so the layout is called directly.
    LayOutLines(pWorkingText, width, height, &layout, scaleX, scaleY, shrink);

    const View* view = View::GetCurrent();
    // Lines advance towards greater y under an ortho view and towards smaller y otherwise. For a
    // height of 200 the top edge is then at -100 or +100.
    const f32 dir = (view && view->bOrtho) ? 1.0f : -1.0f;
    const f32 s = layout.scale;
    const f32 step = dir * scaleY * s * GetHeight();
    // justify packs two choices: 6 gives horizontal 2, right, and vertical 1, centred. Horizontal
    // 3 stretches the blanks to fill the width.
    const int horizontal = justify % 4, vertical = justify / 4;
    f32 top = dir * (-height / 2.0f);
    if (vertical == 1) {
        top += dir * (height - layout.totalHeight) / 2.0f;
    } else if (vertical == 2) {
        top += dir * (height - layout.totalHeight);
    }
    const f32 blank = scaleX * s * GetBlankWidth(0);
    const f32 spacing = scaleX * s * GetSpacing(0);
    // Red is the low byte and alpha the high one; 0x80 gives 1.0, so 0xFF gives about 1.99.
    const QEVector4 defaultColour = {(f32)(colour & 0xFF) / 128.0f, (f32)((colour >> 8) & 0xFF) / 128.0f,
                                     (f32)((colour >> 16) & 0xFF) / 128.0f, (f32)(colour >> 24) / 128.0f};
    const int capacity = (int)gQEDefaults.maxDrawStringChars;
    int count = 0;

    for (int l = 0; l < layout.lineCount; l++) {
        const TextLine& line = layout.lines[l];
        const int start = (int)(line.pStart - pWorkingText), end = (int)(line.pEnd - pWorkingText);
        if (start == end) {
            top += step;
            continue;
        }
        f32 x = -width / 2.0f;
        if (horizontal == 1) {
            x += (width - line.width) / 2.0f;
        } else if (horizontal == 2) {
            x += width - line.width;
        }
        f32 blankAdvance = blank;
        // A width of 0 sets no limit and so no edge to stretch to; the
        // stretch would be negative and draw the words over each other.
        if (horizontal == 3 && width != 0.0f) {
            int blanks = 0;
            ForEachChar(pWorkingText, start, end, [&](int index, const CharInfo* glyph, FontPage*) {
                blanks += (glyph && !IsVisible((u8)pWorkingText[index], glyph)) ? 1 : 0;
            });
            // A line without blanks stays as laid out.
            if (blanks > 0) {
                blankAdvance = (width - (line.width - (f32)blanks * blank)) / (f32)blanks;
            }
        }
        ForEachChar(pWorkingText, start, end, [&](int index, const CharInfo* glyph, FontPage* entry) {
            if (!glyph || count >= capacity) {
                return;
            }
            if (!IsVisible((u8)pWorkingText[index], glyph)) {
                x += blankAdvance;
                return;
            }
            const f32 gw = scaleX * s * glyph->Width();
            const f32 l = glyph->Left(), t = glyph->Top(), r = glyph->Right(), b = glyph->Bottom();
            TextCharStrip& strip = drawStringChars[count++];
            // Strip order: top left, top right, bottom left, bottom right. Every glyph is one line
            // step high; l, t, r and b are its texture coordinates.
            strip.vertex[0] = {x, top, 0.0f, 0.0f, l, t};
            strip.vertex[1] = {x + gw, top, 0.0f, 0.0f, r, t};
            strip.vertex[2] = {x, top + step, 0.0f, 0.0f, l, b};
            strip.vertex[3] = {x + gw, top + step, 0.0f, 0.0f, r, b};
            strip.pEntry = entry;
            const QEVector4* c = GetFontColour(index);
            strip.colour = c ? *c : defaultColour;
            x += gw + spacing;
        });
        top += step;
    }

    Matrix identity;
    identity.SetIdentity();
    const Matrix& m = matrix ? *matrix : identity;
    // One pass per distinct font page, so its material is set once for all its characters. Strips
    // are drawn in page order, then in text order.
    for (int e = 0; e <= currentFont; e++) {
        FontPage& pass = currentFontStack[e];
        if (!pass.pFont || pass.key == -1) {
            continue;
        }
        // The stack can hold a page more than once; the repeats are marked -1 here, or their
        // characters would be drawn again in a later pass.
        for (int later = e + 1; later <= currentFont; later++) {
            if (currentFontStack[later].key == pass.key) {
                currentFontStack[later].key = -1;
            }
        }
        int n = 0;
        for (int i = 0; i < count; i++) {
            const FontPage* owner = drawStringChars[i].pEntry;
            if (owner->pFont == pass.pFont && owner->page == pass.page) {
                pDrawStringList[n++] = &drawStringChars[i];
            }
        }
        if (pass.page < pass.pFont->pageCount) {
            pass.pFont->materials[pass.page]->Use();
        }
        if (n > 0) {
            // The callback stands in for RenderChars and runs after the page's material was set.
            // The next pass overwrites the list, so the callback must not keep the pointer.
            if (callback) {
                callback(pDrawStringList, n, m);
            } else {
                RenderChars(pDrawStringList, n, m);
            }
        }
    }
    gRenderState.fillMode = savedFillMode;
    return layout.totalHeight;
}

void QEFont::RenderChars(TextCharStrip** chars, int count, const Matrix& matrix) {
    QEPrimitive(QEPRIM_UNLIT | QEPRIM_TRIANGLESTRIP, 0x10);
    QESetMatrix(matrix);
    for (int i = 0; i < count; i++) {
        const TextCharStrip* strip = chars[i];
        QEBegin(4);
        QESetColor(strip->colour);
        for (const TextCharVertex& v : strip->vertex) {
            QESetTexCoord1(v.u, v.v);
            QESetPosition(v.x, v.y, v.z);
        }
        QEEnd();
    }
    QEEndPrimitive();
}

f32 QEFont::DrawString2dWrapped(const char* text, float x, float y, float width, float height, float scale,
                                int justify, unsigned int colour) {
    View* view = View::GetCurrent();
    if (!view) {
        return 0.0f;
    }
    view->SetLocalToWorldMatrix(nullptr);
    // Set before DrawString, which reads bOrtho to choose the line direction; the earlier setting
    // is put back afterwards.
    const bool bWasOrtho = view->SetOrtho(true);
    Matrix m;
    m.SetIdentity();
    m.SetTranslation(QEVector(x, y, 0.0f));
    f32 total = DrawString(text, width, height, &m, justify, colour, scale, scale, nullptr, true);
    view->SetOrtho(bWasOrtho);
    return total;
}

f32 QEFont::DrawText(const char* text, float x, float y, float scaleA, float scaleB, FontJustify justify,
                     int colour) {
    const int horizontal = justify % 4, vertical = justify / 4;
    // Finds the centre of a 640 by 512 box whose chosen edge lies on the given point:
    // left-justified at x 100, the centre is 420 and the left edge 420 - 320 = 100. Horizontal 3
    // is placed like centred text.
    const f32 cx = horizontal == 0 ? x + 320.0f : (horizontal == 2 ? x - 320.0f : x);
    const f32 cy = vertical == 0 ? y + 256.0f : (vertical == 2 ? y - 256.0f : y);
    return DrawString2dWrapped(text, cx, cy, 640.0f, 512.0f, (scaleA + scaleB) / 2.0f, justify, (unsigned int)colour);
}
