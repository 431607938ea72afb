// Fuzzes the .tex reader: any bytes as "fuzz.tex", loaded into main memory
// and (locked) into texture memory, either give a texture whose texels lie
// within the file or the fallback, never reading outside the file's bytes;
// the texture is then sampled by drawing with it.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/files/FileSys.h"
#include "engine/core/QEString.h"
#include "engine/render/material/Texture.h"
#include "platform/gx/GxTestUtil.h"

namespace {

std::vector<u8> gFile;
std::vector<void*> gHanded;

void* Load(const char* name, int* outSize, void*, int, int* reserved) {
    if (Str_CompareIgnoreCase(name, "fuzz.tex") != 0) {
        return nullptr;
    }
    // Exactly the file's bytes, so that any read past them is caught.
    void* p = malloc(gFile.empty() ? 1 : gFile.size());
    if (!gFile.empty()) {
        memcpy(p, gFile.data(), gFile.size());
    }
    gHanded.push_back(p);
    *outSize = (int)gFile.size();
    *reserved = 2;
    return p;
}

void DrawWith(Texture* t) {
    t->Use();
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    gxtest::Rect(0, 0, 24, 24, 0.5f, GXColor{255, 255, 255, 255}, true, 3, 3);
    GXDrawDone();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static bool bStarted = false;
    if (!bStarted) {
        gxtest::Reset();
        TestPlatform_StartOsHeap();
        FileSys_SetLoadInterceptHandler(Load);
        bStarted = true;
    }
    gFile.assign(data, data + size);
    Texture::InitModule();
    for (int lock = 0; lock < 2; lock++) {
        Texture::bLockRequest = (u8)lock;
        Texture* t = Texture::Create("fuzz");
        DrawWith(t);
        t->Destroy();
    }
    Texture::DeinitModule();
    // The drawing cached decoded texels of these blocks.
    plat::GX_DropTextureCache();
    for (void* p : gHanded) {
        free(p);
    }
    gHanded.clear();
    return 0;
}
