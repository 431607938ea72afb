// Textures: .tex loading, raw and movie textures, preloaded regions.
#include "engine/render/material/Texture.h"

#include <cstring>

#include "engine/core/files/FileSys.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/files/QEEndian.h"
#include "engine/core/QEHeap.h"
#include "engine/core/scene/QESceneManager.h"
#include "engine/core/QEString.h"
#include "engine/core/System_GC.h"
#include "platform/os.h"

// Head of a doubly linked list of the live textures; Link adds at this end, so Find meets the
// newest first.
Texture* Texture::pTextures = nullptr;
u8 Texture::initialised = 0;
s32 Texture::filterType = 2;
// A one-shot request: ReloadGuts uses it up, whether or not a preloaded region was found.
u8 Texture::bLockRequest = 0;

namespace {

// White RGB5A3 texels (one 4 x 4 tile) for a texture whose file is missing
// or damaged: it draws like an untextured surface instead of garbage.
alignas(32) u8 sFallbackTexels[32];

// A null name gives an empty string, and a long one is cut to 31 characters plus the terminator.
void CopyName(char* out, const char* name) {
    int i = 0;
    for (; name && name[i] && i < TEXTURE_NAME_LENGTH - 1; i++) {
        out[i] = name[i];
    }
    out[i] = 0;
}

// Bytes of one tiled level.
u32 LevelBytes(int w, int h, GXTexFmt fmt) {
    int tw = 4, th = 4, tb = 32;
    if (fmt == GX_TF_CMPR) {
        tw = th = 8;
    } else if (fmt == GX_TF_RGBA8) {
        tb = 64;
    } else if (fmt == GX_TF_I8) {
        tw = 8;
    }
    return (u32)((w + tw - 1) / tw) * (u32)((h + th - 1) / th) * (u32)tb;
}

// The smallest level kept still has a shorter side of at least 8 texels, one full GX_TF_CMPR tile.
// For 64 the loop ends with l = 5 and the result is 3 (64, 32, 16, 8); for 4 the result is -1,
// meaning no usable level.
int MaxLod(int w, int h) {
    int m = w < h ? w : h, l = -1;
    while (m > 1) {
        m >>= 1;
        l++;
    }
    return l - 2; // floor(log2(min)) - 3
}

// Texel bytes a header asks for; 0 when the header is unusable.
u32 NeededBytes(u32 kind, u32 w, u32 h, bool bMip) {
    if ((kind != TEX_KIND_FILE_RGB5A3 && kind != TEX_KIND_FILE_CMPR) || w < 1 || h < 1 || w > 1024 || h > 1024) {
        return 0;
    }
    // The mipmap flag is ignored for this kind; LoadFile sets such images up with a single level
    // too.
    if (kind == TEX_KIND_FILE_RGB5A3) {
        return LevelBytes((int)w, (int)h, GX_TF_RGB5A3);
    }
    if (!bMip) {
        return LevelBytes((int)w, (int)h, GX_TF_CMPR);
    }
    // A 64 x 64 image has four levels: 2048 + 512 + 128 + 32 = 2720 bytes. A shorter side below 8
    // yields no level, and the header is refused.
    int levels = MaxLod((int)w, (int)h) + 1;
    if (levels < 1) {
        return 0;
    }
    u32 total = 0;
    for (int l = 0; l < levels; l++) {
        total += LevelBytes((int)(w >> l), (int)(h >> l), GX_TF_CMPR);
    }
    return total;
}

// Why a file image cannot be used, or null.
const char* CheckImage(const u8* image, int size) {
    // This test comes first because the header reads below need the full 32 bytes, and it keeps
    // the later subtraction from going negative.
    if (!image || size < TEX_FILE_HEADER_SIZE) {
        return "header missing";
    }
    u32 kind = BE32(image), w = BE32(image + 4), h = BE32(image + 8);
    if (kind != TEX_KIND_FILE_RGB5A3 && kind != TEX_KIND_FILE_CMPR) {
        return "unknown kind";
    }
    u32 need = NeededBytes(kind, w, h, BE32(image + 20) != 0);
    if (need == 0) {
        return "bad size";
    }
    // Extra bytes after the texels are accepted; only a shortfall is refused.
    if (need > (u32)(size - TEX_FILE_HEADER_SIZE)) {
        return "texels beyond the file";
    }
    return nullptr;
}

} // namespace

// ------------------------------------------------------------ resources

s32 QEResource_WorkingChunk() { return QEResource::sWorkingChunkID; }

bool QEResource_IsAvailable(s32 owner) { return QEResource::IsAvailable(owner); }

// Comparing 31 characters matches the cut made by CopyName, so a longer name still finds the
// record it created. Both names must be non-null.
bool QEResource_NameEquals(const char* a, const char* b) {
    for (int i = 0; i < TEXTURE_NAME_LENGTH - 1; i++) {
        char x = a[i], y = b[i];
        x = (x >= 'A' && x <= 'Z') ? (char)(x + 32) : x;
        y = (y >= 'A' && y <= 'Z') ? (char)(y + 32) : y;
        if (x != y) {
            return false;
        }
        if (!x) {
            return true;
        }
    }
    return true;
}

// ---------------------------------------------------------------- module

void Texture::InitModule() {
    // Starting again first destroys the textures of the previous run, since pTextures is cleared
    // below.
    if (initialised) {
        DeinitModule();
    }
    // 0xFFFF in RGB5A3 has the top bit set, which selects the opaque form, with all three colours
    // at full.
    for (int i = 0; i < 32; i += 2) {
        sFallbackTexels[i] = 0xFF;
        sFallbackTexels[i + 1] = 0xFF;
    }
    // The graphics hardware reads main memory, not the CPU cache, so the texels must be written
    // back before use.
    DCStoreRange(sFallbackTexels, sizeof(sFallbackTexels));
    pTextures = nullptr;
    filterType = 2;
    bLockRequest = 0;
    initialised = 1;
}

void Texture::DeinitModule() {
    while (pTextures) {
        // A count of 1 makes Destroy release the texture at once. Destroy also unlinks it, which
        // moves pTextures on and ends the loop.
        pTextures->refCount = 1;
        pTextures->Destroy();
    }
    initialised = 0;
}

void Texture::Link() {
    pPrev = nullptr;
    pNext = pTextures;
    if (pTextures) {
        pTextures->pPrev = this;
    }
    pTextures = this;
}

// Without a predecessor the head moves only if this record is the head, so a record that was not
// linked leaves the list alone.
void Texture::Unlink() {
    if (pPrev) {
        pPrev->pNext = pNext;
    } else if (pTextures == this) {
        pTextures = pNext;
    }
    if (pNext) {
        pNext->pPrev = pPrev;
    }
    pNext = pPrev = nullptr;
}

Texture* Texture::Find(const char* name) {
    if (!name) {
        return nullptr;
    }
    for (Texture* t = pTextures; t; t = t->pNext) {
        // A name match alone is not enough: the owning chunk must be available too. Two records of
        // the same name can therefore be in the list.
        if (QEResource_NameEquals(t->name, name) && QEResource_IsAvailable(t->chunkId)) {
            return t;
        }
    }
    return nullptr;
}

// Clearing the record makes data null and the flags zero, the state that ReloadGuts and Destroy
// take as not loaded and nothing to free.
static Texture* NewRecord(const char* name) {
    Texture* t = QE_NEW Texture;
    memset((void*)t, 0, sizeof(*t));
    CopyName(t->name, name);
    return t;
}

Texture* Texture::Create(const char* name) {
    Texture* t = Find(name);
    if (t) {
        t->refCount++;
        // The lock request belongs to this texture even though it is loaded.
        bLockRequest = 0;
        return t;
    }
    t = NewRecord(name);
    t->Link();
    // The name must be set by now, as the file path is built from it. A failed load still returns
    // a texture, the fallback one.
    t->ReloadGuts();
    t->chunkId = QEResource_WorkingChunk();
    t->refCount = 1;
    return t;
}

// data stays null, so Destroy does not try to free the static texels, and bFallback stops
// ReloadGuts from trying the file again.
void Texture::UseFallback(const char* why) {
    OSReport("Texture %s: %s, drawn plain\n", name, why);
    bFallback = 1;
    width = height = 4;
    GXInitTexObj(&texObj, sFallbackTexels, 4, 4, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_FALSE);
}

// Returning false leaves the record as it was, so ReloadGuts can go on to LoadFile. The file image
// is just a staging copy and is freed on success and failure alike.
bool Texture::LoadPreloaded() {
    const char* path = Str_Printf("%s.tex", name);
    int size = 0;
    QEHeap::ActivateTempMemOverride();
    u8* image = (u8*)FileSys_Load(path, &size, nullptr, -1);
    QEHeap::DeactivateTempMemOverride();
    if (!image) {
        return false;
    }
    bool bDone = false;
    // Images with mipmaps are turned down here and take the ordinary path.
    if (!CheckImage(image, size) && BE32(image + 20) == 0) {
        DCFlushRange(image, (u32)size);
        u32 address = 0;
        // The region size rounds up to a multiple of 32: 100 bytes of texels ask for 128.
        int padded = (size - TEX_FILE_HEADER_SIZE + 31) & ~31;
        QEPreloadedSegment* segment = RequestPreloadedTextureRegion(padded, &address);
        if (segment) {
            GXTexRegion* region = &segment->region;
            GXInitTexPreLoadRegion(region, address, (u32)padded, 0, 0);
            width = (s32)BE32(image + 4);
            height = (s32)BE32(image + 8);
            dataSize = size - TEX_FILE_HEADER_SIZE;
            // The file's own kind: an RGB5A3 image read as compressed
            // texels would draw garbage.
            GXTexFmt fmt = BE32(image) == TEX_KIND_FILE_CMPR ? GX_TF_CMPR : GX_TF_RGB5A3;
            GXInitTexObj(&texObj, image + TEX_FILE_HEADER_SIZE, (u16)width, (u16)height, fmt, GX_REPEAT, GX_REPEAT,
                         GX_FALSE);
            GXPreLoadEntireTexture(&texObj, region);
            GXLoadTexObjPreLoaded(&texObj, region, GX_TEXMAP0);
            // The texels now live in texture memory only.
            GXInitTexObjData(&texObj, nullptr);
            pRegion = region;
            // data holds the segment here, not texels. It marks the texture as loaded, and with
            // bOwnsData at 0 and bPreloaded at 1 Destroy gives the region back instead of freeing
            // memory.
            data = segment;
            bOwnsData = 0;
            bPreloaded = 1;
            bLockRequest = 0;
            bDone = true;
        }
    }
    QEHeap::FreeFromAnyHeap(image, __FILE__, __LINE__);
    return bDone;
}

void Texture::LoadFile() {
    const char* path = Str_Printf("%s.tex", name);
    int size = 0;
    u8* image = (u8*)FileSys_Load(path, &size, nullptr, -1);
    const char* why = image ? CheckImage(image, size) : "file missing";
    if (why) {
        if (image) {
            QEHeap::FreeFromAnyHeap(image, __FILE__, __LINE__);
        }
        UseFallback(why);
        return;
    }
    DCFlushRange(image, (u32)size);
    // The whole file image is kept, header included, because this is the pointer to free; the
    // texels start 32 bytes in.
    data = image;
    bOwnsData = 1;
    dataSize = size;
    width = (s32)BE32(image + 4);
    height = (s32)BE32(image + 8);
    u32 kind = BE32(image);
    bool bMip = BE32(image + 20) != 0;
    void* texels = image + TEX_FILE_HEADER_SIZE;
    if (kind == TEX_KIND_FILE_RGB5A3) {
        GXInitTexObj(&texObj, texels, (u16)width, (u16)height, GX_TF_RGB5A3, GX_REPEAT, GX_REPEAT, GX_FALSE);
    } else if (!bMip) {
        GXInitTexObj(&texObj, texels, (u16)width, (u16)height, GX_TF_CMPR, GX_REPEAT, GX_REPEAT, GX_FALSE);
    } else {
        GXInitTexObj(&texObj, texels, (u16)width, (u16)height, GX_TF_CMPR, GX_REPEAT, GX_REPEAT, GX_TRUE);
        GXTexFilter minFilter = filterType <= 1 ? GX_LINEAR : GX_LIN_MIP_LIN;
        // The top level equals the one NeededBytes counted up to, so sampling stays within the
        // texels CheckImage verified. With filterType 0 or 1 the minifying filter does not use the
        // smaller levels.
        GXInitTexObjLOD(&texObj, minFilter, GX_LINEAR, 0.0f, (f32)MaxLod(width, height), gQEDefaults.mipMapBias,
                        GX_FALSE, GX_FALSE, GX_ANISO_1);
    }
}

void Texture::ReloadGuts() {
    // The name "capture" is not read from a file. The lock request is dropped here as well, or it
    // would pass to the next texture loaded.
    if (data || bFallback || Str_CompareIgnoreCase(name, "capture") == 0) {
        bLockRequest = 0;
        return;
    }
    bPreloaded = 0;
    if (bLockRequest && LoadPreloaded()) {
        return;
    }
    LoadFile();
    bLockRequest = 0;
}

Texture* Texture::CreateFromRawData(const char* name, void* texels, int format, int width, int height) {
    Texture* t = NewRecord(name);
    t->Link();
    t->width = width;
    t->height = height;
    // A size of -1 tells Destroy that owned memory came from new[] and needs delete[], while file
    // images go back through QEHeap.
    t->dataSize = -1;
    t->bOwnsData = texels == nullptr;
    int bytes = 0;
    GXTexFmt fmt = GX_TF_RGBA8;
    switch (format) {
    case TEXTURE_RAW_RGBA8: bytes = 4, fmt = GX_TF_RGBA8; break;
    case TEXTURE_RAW_I8: bytes = 1, fmt = GX_TF_I8; break;
    case TEXTURE_RAW_RGB565: bytes = 2, fmt = GX_TF_RGB565; break;
    case TEXTURE_RAW_RGB5A3: bytes = 2, fmt = GX_TF_RGB5A3; break;
    case TEXTURE_RAW_IA8: bytes = 2, fmt = GX_TF_IA8; break;
    default: break;
    }
    if (!texels) {
        // An unknown format has no texel size: 4 bytes a texel is enough for
        // any of them. New memory starts clear (transparent black): a texture
        // drawn before its owner writes it samples no leftover bytes.
        int per = bytes ? bytes : 4;
        size_t n = width > 0 && height > 0 ? (size_t)width * (size_t)height * (size_t)per : 0;
        texels = n ? QE_NEW u8[n]() : nullptr;
        t->bOwnsData = texels != nullptr;
    }
    // An unknown format or an empty size skips this and leaves the texture object zeroed.
    if (bytes && texels) {
        GXInitTexObj(&t->texObj, texels, (u16)width, (u16)height, fmt, GX_REPEAT, GX_REPEAT, GX_FALSE);
    }
    t->data = texels;
    t->refCount = 1;
    t->chunkId = QEResource_WorkingChunk();
    return t;
}

// An existing texture of that name is shared as it is, keeping its own size. A new one has neither
// texels nor a texture object set up here, and its planes start null.
Texture* Texture::CreateMpegTarget(const char* name, void*, int width, int height) {
    Texture* t = Find(name);
    if (t) {
        t->refCount++;
        return t;
    }
    t = NewRecord(name);
    t->Link();
    t->width = width;
    t->height = height;
    t->refCount = 1;
    t->chunkId = QEResource_WorkingChunk();
    t->bMovieTarget = 1;
    return t;
}

void Texture::Destroy() {
    // Each Create or CreateMpegTarget that returned this texture needs its own Destroy; the last
    // one frees it.
    if (--refCount > 0) {
        return;
    }
    if (data) {
        if (bOwnsData) {
            if (dataSize == -1) {
                delete[] (u8*)data;
            } else {
                QEHeap::FreeFromAnyHeap(data, __FILE__, __LINE__);
            }
        } else if (bPreloaded) {
            ReleasePreloadedTextureRegion((QEPreloadedSegment*)data);
        }
    }
    Unlink();
    delete this;
}

void Texture::Use() {
    if (bPreloaded) {
        // Preloaded texels have to be loaded together with their region, as the texture object no
        // longer points to any image.
        GXLoadTexObjPreLoaded(&texObj, pRegion, GX_TEXMAP0);
    } else {
        GXLoadTexObj(&texObj, GX_TEXMAP0);
    }
}
