// Fuzzes the .fnt loader: the pages of the font "fuzz" are a well-formed
// page with the input written over its start (page 0) and the input itself
// (page 1). Each is either refused at load (the font keeps the pages
// before) or gives a page whose glyph table lies inside the file; the font
// then measures, lays out and draws texts with every kind of token, never
// reading outside the file's bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzStart.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEString.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/render/FontModules.h"
#include "engine/render/material/Material.h"
#include "engine/render/QEFont.h"
#include "engine/render/material/Texture.h"
#include "engine/render/View.h"
#include "platform/gxinspect.h"
#include "platform/os.h"
#include "tools/fnt/FntWriter.h"
#include "tools/tex/TexWriter.h"

namespace {

std::vector<u8> gFile;
std::vector<u8> gTemplate; // a well-formed page from the font writer
std::vector<void*> gHanded;
View* gView = nullptr;

void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    std::vector<u8> bytes;
    if (Str_CompareIgnoreCase(name, "fuzz0.fnt") == 0) {
        bytes = gTemplate;
        bytes.resize(gFile.size() > bytes.size() ? gFile.size() : bytes.size());
        if (!gFile.empty()) {
            memcpy(bytes.data(), gFile.data(), gFile.size());
        }
    } else if (Str_CompareIgnoreCase(name, "fuzz1.fnt") == 0) {
        bytes = gFile;
    } else {
        return nullptr;
    }
    // Exactly the file's bytes, so that any read past them is caught.
    void* p = malloc(bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) {
        memcpy(p, bytes.data(), bytes.size());
    }
    gHanded.push_back(p);
    *outSize = (int)bytes.size();
    *reserved = 2;
    return p;
}

// A disc whose archive lists the two pages (their bytes come from the
// intercept) and holds their textures.
void Start() {
    std::vector<u8> rgba(8 * 8 * 4, 255), tex;
    std::string error;
    if (!Tex_Write(rgba.data(), 8, 8, TEX_KIND_RGB5A3, false, &tex, &error)) {
        abort();
    }
    std::vector<RkvInputFile> files(4);
    const char* names[4] = {"fuzz0.fnt", "fuzz1.fnt", "fuzz0.tex", "fuzz1.tex"};
    for (int i = 0; i < 4; i++) {
        files[(size_t)i].name = names[i];
        files[(size_t)i].data = i < 2 ? std::vector<u8>(1, 0) : tex;
    }
    FntPageSource page;
    page.lineHeight = 12;
    page.blankWidth = 4;
    page.spacing = 1;
    for (int c = 33; c < 256; c += 2) {
        FntGlyph g;
        g.code = c;
        g.width = 1 + c % 9;
        g.coverage.assign((size_t)g.width * 12, (u8)c);
        page.glyphs.push_back(g);
    }
    std::vector<u8> pageTex;
    if (!Fnt_BuildPage(page, &gTemplate, &pageTex, &error)) {
        abort();
    }
    Fuzz_StartDisc(files, Load);
    FontModules_Start(320);
    // Held for the whole run, so that every font shares them and their
    // textures load once.
    Material::Create("fuzz0");
    Material::Create("fuzz1");
    gView = new View;
    gView->Init();
    gView->Use();
}

const char* const kTexts[] = {
    "Wrap these words<P1> on page one<P0>\\nand back, <COLOUR=1,0,0,1>red</COLOUR> <<less>> \xE9\xFC\\\\n",
    "<FONT=fuzz:1>switched</FONT> </FONT><P9>gone<P0> <junk> \x01\x7F\xFF end<",
    "averyveryveryverylongwordthatmustshrink and more text to fill the lines of the box",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        Start();
        bStarted = true;
    }
    gFile.assign(data, data + size);
    QEFont* font = QEFont::Create("fuzz");
    if (!font || font->pageCount > 2) {
        abort();
    }
    for (size_t i = 0; i < sizeof(kTexts) / sizeof(kTexts[0]); i++) {
        font->CalcLength(kTexts[i]);
        font->DrawString(kTexts[i], 180, 90, nullptr, (int)(i * 5) % 12, 0x80808080, 1, 1, nullptr, i != 1);
        font->DrawText(kTexts[i], 0, 0, 1, 1, FONT_JUSTIFY_FULL, 0x80808080);
    }
    GXDrawDone();
    font->Destroy();
    // The drawing cached decoded texels of these blocks.
    plat::GX_DropTextureCache();
    for (void* p : gHanded) {
        free(p);
    }
    gHanded.clear();
    return 0;
}
