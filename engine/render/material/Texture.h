// Textures: images in a form the graphics pipeline samples directly, from
// "<name>.tex" (big-endian, used in place: the header is read as
// big-endian and the texels go to the pipeline as they lie), laid over raw
// texel memory, or movie targets. Shared by name within a resource scope
// and reference counted. One texture per lock request may live in a
// preloaded region of texture memory instead of main memory.
//
// A missing or damaged .tex (short header, sizes beyond the file, an
// unknown kind) gives the fallback texture, a small white image, and a
// message; IsFallback tells such a texture apart.
//
// Main thread only.
#pragma once

#include "engine/core/TexCache_GC.h"
#include "platform/gx.h"
#include "platform/types.h"

enum {
    TEXTURE_NAME_LENGTH = 32,
    TEX_FILE_HEADER_SIZE = 32,
    TEX_KIND_FILE_RGB5A3 = 0,
    TEX_KIND_FILE_CMPR = 2,
    // Raw-data format codes.
    TEXTURE_RAW_RGBA8 = 0,
    TEXTURE_RAW_I8 = 64,
    TEXTURE_RAW_RGB565 = 74,
    TEXTURE_RAW_RGB5A3 = 75,
    TEXTURE_RAW_IA8 = 76,
};

class Texture {
public:
    static void InitModule();
    // Destroys every texture whatever its count (tests restart the module).
    static void DeinitModule();
    static Texture* Find(const char* name);
    // Shares or loads "%s.tex".
    static Texture* Create(const char* name);
    // Always a new record over texels, or over new memory (owned) when
    // texels is null. An unknown format leaves the texture object cleared.
    static Texture* CreateFromRawData(const char* name, void* texels, int format, int width, int height);
    static Texture* CreateMpegTarget(const char* name, void* unused, int width, int height);
    void Destroy();
    // Loads the image when it is not loaded.
    void ReloadGuts();
    // Loads the texture object into texture map 0.
    void Use();
    bool IsFallback() const { return bFallback != 0; }

    static Texture* pTextures;
    static u8 initialised;
    static s32 filterType; // the filter choice of the material being created
    static u8 bLockRequest;

    char name[TEXTURE_NAME_LENGTH];
    s32 chunkId;
    s32 width, height;
    s32 refCount;
    u8 bMovieTarget;
    s32 dataSize;
    u8 bOwnsData;
    u8 bPreloaded;
    u8* planes[3]; // movie targets: Y, U, V
    void* data;
    GXTexObj texObj;
    Texture* pNext;
    Texture* pPrev;
    // Ours: the texture memory region of a preloaded texture, and whether
    // the file was missing or damaged.
    GXTexRegion* pRegion;
    u8 bFallback;

private:
    bool LoadPreloaded();
    void LoadFile();
    void UseFallback(const char* why);
    void Link();
    void Unlink();
};


// The resource scope of the chunk scene manager (QEResource): whether a
// resource made while chunk ownerChunk was working may be shared now, and
// the id of the working chunk (-1 for none).
bool QEResource_IsAvailable(s32 ownerChunk);
s32 QEResource_WorkingChunk();
// Names as resources compare them: ignoring case, at most 31 characters.
bool QEResource_NameEquals(const char* a, const char* b);
