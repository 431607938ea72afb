// Fonts: the pool, page files and their materials, and the token lookups
// that turn a text into font, page and colour ranges.
#include "engine/render/QEFont.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/files/FileSys.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Material.h"
#include "engine/render/material/Texture.h"
#include "platform/os.h"

PtrListDL<QEFont> QEFont::fontList;
FontPage QEFont::currentFontStack[FONT_STACK_SIZE];
s32 QEFont::currentFont = 0;
FontColourRange QEFont::fontColours[FONT_COLOUR_RANGES];
s32 QEFont::currentColour = 0;
TextCharStrip* QEFont::drawStringChars = nullptr;
TextCharStrip** QEFont::pDrawStringList = nullptr;
char* QEFont::pWorkingText = nullptr;
u8 QEFont::bInitialised = 0;
// Keywords are stored without their angle brackets and matched in any case; the start token
// includes its equals sign.
const char* QEFont::pEndToken = "/FONT";
const char* QEFont::pStartToken = "FONT=";
const char* QEFont::pColourToken = "COLOUR";
const char* QEFont::pPageToken = "P";

namespace {

// Byte offsets into a page file. The last field ends at 0x2C, exactly the header size that
// QEFont_CheckPage demands before anything is read.
enum { PAGE_SPACING = 0x08, PAGE_BLANK_WIDTH = 0x0C, PAGE_LINE_HEIGHT = 0x24, PAGE_GLYPH_TABLE = 0x28 };

// The token's content (after '<') starts with the keyword, in any case.
bool StartsWith(const char* content, const char* keyword) {
    return strnicmp(content, keyword, (int)strlen(keyword)) == 0;
}

// The content up to '>' is exactly the keyword.
bool IsExactly(const char* content, const char* close, const char* keyword) {
    size_t n = strlen(keyword);
    return (size_t)(close - content) == n && StartsWith(content, keyword);
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') {
        p++;
    }
    return p;
}

// "COLOUR", blanks, '=', blanks, four numbers separated by ','.
bool ParseColourToken(const char* content, const char* close, QEVector4* out) {
    // A longer word such as COLOURS passes this prefix test but fails at the equals sign below.
    if (!StartsWith(content, QEFont::pColourToken)) {
        return false;
    }
    const char* p = SkipBlanks(content + strlen(QEFont::pColourToken));
    if (*p != '=') {
        return false;
    }
    p++;
    f32 c[4];
    for (int i = 0; i < 4; i++) {
        if (i > 0) {
            p = SkipBlanks(p);
            if (*p != ',') {
                return false;
            }
            p++;
        }
        char* end = nullptr;
        // A number cannot run over the '>' that ends the token.
        c[i] = strtof(p, &end);
        // An unmoved end pointer means no number was found. Blanks before a number are accepted
        // because strtof skips them itself.
        if (end == p || end > close) {
            return false;
        }
        p = end;
    }
    // Nothing but blanks may follow the fourth number; a fifth value makes the whole token
    // unrecognised, so ParseFontColours leaves it in the text.
    if (SkipBlanks(p) != close) {
        return false;
    }
    *out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Ends an entry just before pos; before index 0 the range is empty rather
// than an unsigned -1 that would hold every character.
void EndEntry(FontPage* e, u32 pos) {
    if (pos == 0) {
        e->first = 1;
        e->last = 0;
    } else {
        e->last = pos - 1;
    }
}

} // namespace

// ---------------------------------------------------------------- module

void QEFont::InitModule() {
    if (bInitialised) {
        DeinitModule();
    }
    // The three buffers share one size, taken from the defaults at this moment; a size of 0 leaves
    // all of them null.
    u32 n = gQEDefaults.maxDrawStringChars;
    drawStringChars = n ? QE_NEW TextCharStrip[n] : nullptr;
    pDrawStringList = n ? QE_NEW TextCharStrip*[n] : nullptr;
    pWorkingText = n ? QE_NEW char[n] : nullptr;
    fontList.Init("fonts", FONT_POOL_SIZE);
    currentFont = 0;
    currentColour = 0;
    bInitialised = 1;
}

void QEFont::DeinitModule() {
    if (!bInitialised) {
        return;
    }
    while (!fontList.IsEmpty()) {
        QEFont* f = *fontList.Begin();
        // Forces the count to 1 so that Destroy really frees the font, however many references
        // remain. Destroy also takes it off the list, which is what ends the loop; pointers still
        // held elsewhere become invalid.
        f->refCount = 1;
        f->Destroy();
    }
    fontList.Deinit();
    delete[] drawStringChars;
    delete[] pDrawStringList;
    delete[] pWorkingText;
    drawStringChars = nullptr;
    pDrawStringList = nullptr;
    pWorkingText = nullptr;
    bInitialised = 0;
}

// The size test comes first because the table offset is itself read from the header.
const char* QEFont_CheckPage(const u8* image, int size) {
    if (!image || size < FONT_PAGE_HEADER_SIZE) {
        return "shorter than its header";
    }
    u32 table = BE32(image + PAGE_GLYPH_TABLE);
    if (table < FONT_PAGE_HEADER_SIZE) {
        return "glyph table inside the header";
    }
    if (table % 4) {
        return "glyph table not on a 4-byte boundary";
    }
    // Added in 64 bits so that a huge offset cannot wrap round and pass. The table takes 256 * 32
    // = 8192 bytes, so with the lowest offset of 44 a page needs at least 8236.
    if ((u64)table + FONT_GLYPH_COUNT * FONT_GLYPH_SIZE > (u64)size) {
        return "glyph table beyond the end of the file";
    }
    return nullptr;
}

QEFont* QEFont::Find(const char* fontName) {
    if (!bInitialised || !fontName) {
        return nullptr;
    }
    for (QEFont** p = fontList.Begin(); *p; p++) {
        // Compares 31 characters, the length Create keeps, so an overlong name still finds the
        // font stored under its cut form.
        if (strnicmp((*p)->name, fontName, FONT_NAME_LENGTH - 1) == 0) {
            return *p;
        }
    }
    return nullptr;
}

// A font whose pages are missing or refused is still returned, with pageCount 0; null means no
// name, no module or no free record.
QEFont* QEFont::Create(const char* fontName) {
    if (!bInitialised || !fontName) {
        return nullptr;
    }
    QEFont* f = Find(fontName);
    if (f) {
        f->refCount++;
        return f;
    }
    f = fontList.Get();
    if (!f) {
        OSReport("Font %s: %d fonts are in use already, not loaded\n", fontName, FONT_POOL_SIZE);
        return nullptr;
    }
    memset((void*)f, 0, sizeof(*f));
    snprintf(f->name, sizeof(f->name), "%s", fontName);
    u32 count = 0;
    // Counts consecutive files from 0, so a gap ends the font: with pages 0, 1 and 3 on disk,
    // count is 2.
    while (FileSys_Exists(Str_Printf("%s%u%s", f->name, count, ".fnt"), nullptr)) {
        count++;
    }
    if (count) {
        f->pages = QE_NEW u8*[count];
        f->materials = QE_NEW Material*[count];
    }
    // pageCount serves as both index and total and grows only after a successful load. If page 1
    // of 3 is refused the font keeps one page, and Destroy never meets an unfilled entry.
    while (f->pageCount < count && f->LoadPage(f->pageCount)) {
        f->pageCount++;
    }
    f->refCount = 1;
    return f;
}

// Loads, checks and registers one page. On refusal the image is freed here and neither array is
// written, so the caller has nothing to undo.
bool QEFont::LoadPage(u32 index) {
    const char* path = Str_Printf("%s%u%s", name, index, ".fnt");
    int size = 0;
    u8* image = (u8*)FileSys_Load(path, &size, nullptr, -1);
    const char* why = image ? QEFont_CheckPage(image, size) : "cannot be read";
    if (why) {
        OSReport("Font page %s: %s; the font keeps %u page(s)\n", path, why, index);
        if (image) {
            QEHeap::FreeFromAnyHeap(image, __FILE__, __LINE__);
        }
        return false;
    }
    pages[index] = image;
    Material::AttemptToLockInTextureCache();
    Material* m = Material::Create(Str_Printf("%s%u", name, index));
    // A shared material loads no texture, which would leave the request
    // for whichever texture comes next.
    Texture::bLockRequest = 0;
    m->flags &= ~(MATERIAL_FLAG_MASKED | MATERIAL_FLAG_DEFAULT_AREF);
    // Clamping keeps samples at a texture's border from picking up the opposite edge.
    m->flags |= MATERIAL_FLAG_CLAMP_U | MATERIAL_FLAG_CLAMP_V | MATERIAL_FLAG_SETUP_PENDING;
    m->alphaRef = 0.0f;
    // The material may already hold a texture, so the wrap mode is also written straight into its
    // texture object.
    if (m->pTexture) {
        GXInitTexObjWrapMode(&m->pTexture->texObj, GX_CLAMP, GX_CLAMP);
    }
    materials[index] = m;
    return true;
}

// Returns early while references remain. The last one releases the loaded pages, then the arrays
// (null for a font without pages), and hands the record back to the pool at the end, after which
// the pointer must not be used.
void QEFont::Destroy() {
    if (--refCount > 0) {
        return;
    }
    for (u32 i = 0; i < pageCount; i++) {
        materials[i]->Destroy();
        QEHeap::FreeFromAnyHeap(pages[i], __FILE__, __LINE__);
    }
    delete[] pages;
    delete[] materials;
    pages = nullptr;
    materials = nullptr;
    pageCount = 0;
    fontList.Destroy(this);
}

// ----------------------------------------------------------------- pages

const CharInfo* QEFont::GetGlyph(u32 page, u8 c) const {
    // This test and the checks made at load keep the read inside the file: byte 65 lies 65 * 32 =
    // 2080 bytes into the table, and an 8-bit index cannot pass the last record.
    if (page >= pageCount) {
        return nullptr;
    }
    const u8* image = pages[page];
    return (const CharInfo*)(image + BE32(image + PAGE_GLYPH_TABLE) + (u32)c * FONT_GLYPH_SIZE);
}

f32 QEFont::GetSpacing(u32 page) const { return page < pageCount ? BEF32(pages[page] + PAGE_SPACING) : 0.0f; }

f32 QEFont::GetBlankWidth(u32 page) const {
    return page < pageCount ? BEF32(pages[page] + PAGE_BLANK_WIDTH) : 0.0f;
}

f32 QEFont::GetHeight() { return pageCount ? BEF32(pages[0] + PAGE_LINE_HEIGHT) : 0.0f; }

f32 QEFont::GetWidthOfCharacter(char c, const CharInfo* glyph, const FontPage* entry) {
    if (!entry || !entry->pFont) {
        return 0.0f;
    }
    // The cast keeps bytes 128 to 255 above 32 where char is signed. Blanks, control characters
    // and glyphs marked absent take the page's blank width, without spacing.
    if ((u8)c > 32 && glyph && glyph->IsPresent()) {
        return glyph->Width() + entry->pFont->GetSpacing(entry->page);
    }
    return entry->pFont->GetBlankWidth(entry->page);
}

// Overwrites the shared font stack, so a stack built by BuildMaterialList is lost. After the reset
// entry 0 alone is in use, which measures everything in this font's page 0.
f32 QEFont::CalcLength(const char* text) {
    if (!text || !pageCount) {
        return 0.0f;
    }
    ResetFontStack(this, 0);
    f32 w = 0.0f;
    for (int i = 0; text[i];) {
        FontPage* entry = nullptr;
        // Moves i past tokens and doubled brackets, so the end of the text has to be tested again
        // before text[i] is measured.
        const CharInfo* glyph = GetCharacter(text, &i, &entry);
        if (!text[i]) {
            break;
        }
        if (glyph) {
            w += GetWidthOfCharacter(text[i], glyph, entry);
        }
        i++;
    }
    return w;
}

// ---------------------------------------------------------------- tokens

bool QEFont::IsToken(const char* text, unsigned int index) {
    // Longer than two characters, without measuring the whole text.
    if (!text[0] || !text[1] || !text[2]) {
        return false;
    }
    // Neither half of a doubled bracket counts: in a<<b, index 1 has a bracket after it and index
    // 2 has one before it.
    return text[index] == '<' && text[index + 1] != '<' && (index == 0 || text[index - 1] != '<');
}

// Entries start with an open end at maxDrawStringChars. A pushed entry relies on that, since
// PushEntry leaves last alone until the next switch closes it.
void QEFont::ResetFontStack(QEFont* font, unsigned int) {
    for (FontPage& e : currentFontStack) {
        e = {nullptr, 0, 0, gQEDefaults.maxDrawStringChars, 0};
    }
    currentFontStack[0].pFont = font;
    currentFont = 0;
}

// Edits the text in place, so the ranges index the shortened text: a<COLOUR=1,0,0,1>b</COLOUR>c
// becomes abc with a range from 1 to 2. Run it before BuildMaterialList, or the removals would
// shift the characters away from the recorded font ranges.
void QEFont::ParseFontColours(char* text) {
    currentColour = 0;
    bool bOpen = false;
    for (int i = 0; text[i];) {
        if (!IsToken(text, (u32)i)) {
            i++;
            continue;
        }
        char* close = strchr(text + i + 1, '>');
        // With no closing bracket left, no later token can be complete either.
        if (!close) {
            return;
        }
        const char* content = text + i + 1;
        QEVector4 colour;
        bool bOpening = ParseColourToken(content, close, &colour);
        bool bClosing = !bOpening && content[0] == '/' && IsExactly(content + 1, close, pColourToken);
        if (!bOpening && !bClosing) {
            // Font, page and unknown tokens stay in the text for ScanForToken and GetCharacter to
            // deal with.
            i = (int)(close - text) + 1;
            continue;
        }
        // The extra byte moves the terminator too. The index stays put because the text after the
        // token now begins there, possibly with another token.
        memmove(text + i, close + 1, strlen(close + 1) + 1);
        // Ranges do not nest: a second opening before a close reuses the same record and replaces
        // its colour and start. Past 12 ranges the tokens are still removed but nothing is stored.
        if (bOpening && currentColour < FONT_COLOUR_RANGES) {
            fontColours[currentColour] = {colour, i, -1};
            bOpen = true;
        } else if (bClosing && bOpen) {
            // A closing token with no open range counts nothing.
            fontColours[currentColour].end = i;
            currentColour++;
            bOpen = false;
        }
    }
}

const QEVector4* QEFont::GetFontColour(int index) {
    for (int i = 0; i < currentColour; i++) {
        const FontColourRange& r = fontColours[i];
        if (r.start <= index && (index < r.end || r.end == -1)) {
            return &r.colour;
        }
    }
    return nullptr;
}

// Reuses the key of the latest entry with the same font and page, so both land in one draw pass;
// otherwise it takes one more than the largest key, so keys 0 and 1 lead to 2. The caller must
// have checked that the stack has room.
void QEFont::PushEntry(QEFont* font, u32 page, u32 start, s32 largestKey) {
    int k = currentFont + 1;
    int same = k - 1;
    while (same >= 0 && (currentFontStack[same].pFont != font || currentFontStack[same].page != page)) {
        same--;
    }
    s32 key;
    if (same >= 0) {
        key = currentFontStack[same].key;
    } else {
        for (int j = 0; j < k; j++) {
            largestKey = currentFontStack[j].key > largestKey ? currentFontStack[j].key : largestKey;
        }
        key = largestKey + 1;
    }
    FontPage& e = currentFontStack[k];
    e.pFont = font;
    e.page = page;
    e.first = start;
    e.key = key;
    currentFont = k;
}

// Returns how far to advance: 1 for an ordinary character or a token not handled here, else the
// token's full length with brackets.
u32 QEFont::ScanForToken(const char* text, unsigned int pos) {
    if (!IsToken(text, pos)) {
        return 1;
    }
    const char* content = text + pos + 1;
    const char* close = strchr(content, '>');
    if (!close) {
        return 1;
    }
    u32 length = (u32)(close - (text + pos)) + 1;
    bool bEnd = IsExactly(content, close, pEndToken);
    bool bStart = !bEnd && StartsWith(content, pStartToken);
    // A length of 4 with both brackets allows a single digit, so page tokens reach pages 0 to 9;
    // higher pages need the FONT form.
    bool bPage = !bEnd && !bStart && length == 4 && StartsWith(content, pPageToken) && content[1] >= '0' &&
                 content[1] <= '9';
    if (!bEnd && !bStart && !bPage) {
        return 1;
    }
    // A page token at the very start rewrites the current entry instead of using up another; the
    // text then begins at index 4.
    if (bPage && pos == 0) {
        FontPage& e = currentFontStack[currentFont];
        e.page = (u32)(content[1] - '0');
        e.first = pos + length;
        e.key = 0;
        return length;
    }
    // Switches beyond the stack are ignored; their tokens still take no room.
    if (currentFont + 1 >= FONT_STACK_SIZE) {
        return length;
    }
    int k = currentFont + 1;
    FontPage& previous = currentFontStack[k - 1];
    // The token's own characters belong to no entry: in ab<P1>cd, the old entry ends at 1 and the
    // new one starts at 6.
    EndEntry(&previous, pos);
    if (bEnd) {
        // Back to the font in force before the last switch; with no switch
        // before, the font the text started in.
        const FontPage& back = currentFontStack[k >= 2 ? k - 2 : 0];
        // Closing a font adds an entry rather than removing one, because the earlier entries still
        // describe the characters before it.
        FontPage& e = currentFontStack[k];
        e.pFont = back.pFont;
        e.page = back.page;
        e.first = pos + length;
        currentFont = k;
    } else if (bStart) {
        const char* p = content + strlen(pStartToken);
        char fontName[FONT_NAME_LENGTH];
        int n = 0;
        // Copies up to the colon and drops what exceeds 31 characters, but keeps scanning so that
        // p still reaches the page number.
        for (; p < close && *p != ':'; p++) {
            if (n < FONT_NAME_LENGTH - 1) {
                fontName[n++] = *p;
            }
        }
        fontName[n] = 0;
        u32 page = 0;
        // Without a colon or digits the page stays 0; small:12 gives 1 * 10 + 2 = 12.
        for (p = p < close ? p + 1 : p; p < close && *p >= '0' && *p <= '9'; p++) {
            page = page * 10 + (u32)(*p - '0');
        }
        // Find neither loads a font nor adds a reference, so the font must be kept in use
        // elsewhere. An unknown name pushes a null font, whose characters take no space.
        PushEntry(Find(fontName), page, pos + length, 0);
    } else {
        PushEntry(previous.pFont, (u32)(content[1] - '0'), pos + length, -1);
    }
    return length;
}

// ScanForToken advances by at least 1, so the loop always ends. What remains is the shared stack
// that GetCharacterFontPage searches.
void QEFont::BuildMaterialList(const char* text) {
    ResetFontStack(this, 0);
    u32 length = (u32)strlen(text);
    for (u32 pos = 0; pos < length;) {
        pos += ScanForToken(text, pos);
    }
}

FontPage* QEFont::GetCharacterFontPage(unsigned int index) {
    // Looks no further than currentFont, since unused entries also claim the whole text after a
    // reset.
    for (int i = 0; i <= currentFont; i++) {
        FontPage& e = currentFontStack[i];
        if (e.first <= index && index <= e.last) {
            return &e;
        }
    }
    return nullptr;
}

const CharInfo* QEFont::GetCharacter(const char* text, int* index, FontPage** entry) {
    int i = *index;
    *entry = nullptr;
    // A loop, because several tokens may follow one another before the next visible character.
    while (IsToken(text, (u32)i)) {
        const char* close = strchr(text + i + 1, '>');
        if (!close) {
            *index = i + (int)strlen(text + i);
            return nullptr;
        }
        i = (int)(close - text) + 1;
    }
    if (!text[i]) {
        *index = i;
        return nullptr;
    }
    // Stepping to the second bracket shows one of the pair, and the caller's own increment then
    // passes both.
    if ((text[i] == '<' && text[i + 1] == '<') || (text[i] == '>' && text[i + 1] == '>')) {
        i++;
    }
    *index = i;
    // Looked up after the skipping, because a font range starts behind its token. When no font is
    // found, the index still names the character, so the caller can step over it.
    FontPage* e = GetCharacterFontPage((u32)i);
    if (!e || !e->pFont) {
        return nullptr;
    }
    *entry = e;
    return e->pFont->GetGlyph(e->page, (u8)text[i]);
}
