// Textures: loading .tex files into pipeline objects, sharing, raw and
// movie textures, the texture-memory lock, and damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/files/FileSys.h"
#include "engine/core/System_GC.h"
#include "engine/render/material/Texture.h"
#include "engine/core/DiscFixture.h"
#include "platform/gx/GxTestUtil.h"
#include "tools/tex/TexWriter.h"

namespace {

// Builds a .tex image from a repeating pattern. Alpha is 255 and the colour bytes are cut to
// multiples of 8, so they fit five bits per channel: byte 1 is 37, cut to 32. A different seed
// gives different texels, as 37 + 3 = 40 stays 40.
std::vector<u8> TexFile(int w, int h, int kind, bool bMip, u8 seed = 0) {
    std::vector<u8> rgba((size_t)w * h * 4);
    for (size_t i = 0; i < rgba.size(); i++) {
        rgba[i] = (i % 4 == 3) ? 255 : (u8)((i * 37 + seed) & 0xF8);
    }
    std::vector<u8> out;
    std::string error;
    // An EXPECT is needed here because a fatal ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(Tex_Write(rgba.data(), w, h, kind, bMip, &out, &error)) << error;
    return out;
}

class TextureTest : public DiscFixture {
protected:
    // Stands in for SetUp, since each test brings its own files. It must run before the first
    // Texture call of a test; TexFile needs none of it and may be called earlier.
    void Mount(const std::vector<RkvInputFile>& files) {
        WriteArchive("Data_GC.rkv", files);
        Start();
        GXInit(nullptr, 0);
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        Texture::InitModule();
    }
    void TearDown() override {
        Texture::DeinitModule();
        DiscFixture::TearDown();
    }
};

TEST_F(TextureTest, FilesAreSharedByNameIgnoringCase) {
    std::vector<u8> rock = TexFile(16, 8, TEX_KIND_RGB5A3, false);
    Mount({MakeFile("Rock.tex", rock)});
    Texture* a = Texture::Create("Rock");
    Texture* b = Texture::Create("ROCK");
    ASSERT_EQ(a, b);
    EXPECT_EQ(a->refCount, 2);
    EXPECT_FALSE(a->IsFallback());
    EXPECT_EQ(a->width, 16);
    EXPECT_EQ(a->height, 8);
    // For a texture loaded from a file, dataSize counts the whole file, including the 32 bytes of
    // header before the texels.
    EXPECT_EQ(a->dataSize, (s32)rock.size());
    EXPECT_EQ(a->texObj.format, GX_TF_RGB5A3);
    EXPECT_EQ(a->texObj.wrapS, GX_REPEAT);
    // The texels are used in place, as the file holds them.
    EXPECT_EQ(a->texObj.data, (u8*)a->data + 32);
    EXPECT_EQ(memcmp(a->texObj.data, rock.data() + 32, rock.size() - 32), 0);
    // The first Destroy only lowers the count from 2 to 1, so the name must still be found; the
    // second one frees the texture.
    b->Destroy();
    EXPECT_EQ(Texture::Find("rock"), a);
    a->Destroy();
    EXPECT_EQ(Texture::Find("rock"), nullptr);
}

TEST_F(TextureTest, MipMappedCompressedTexturesGetTheirLodRange) {
    Mount({MakeFile("sky.tex", TexFile(64, 32, TEX_KIND_CMPR, true)),
           MakeFile("flat.tex", TexFile(64, 32, TEX_KIND_CMPR, false))});
    Texture::filterType = 2;
    f32 bias = gQEDefaults.mipMapBias;
    // The bias is read while the texture is created, so the global needs its test value only
    // around that one call.
    gQEDefaults.mipMapBias = -1.4f;
    Texture* sky = Texture::Create("sky");
    gQEDefaults.mipMapBias = bias;
    EXPECT_EQ(sky->texObj.format, GX_TF_CMPR);
    EXPECT_EQ(sky->texObj.bMipMap, 1);
    EXPECT_EQ(sky->texObj.minLod, 0);
    // LOD limits are in steps of 1/256, so this is level 2. The chain runs 64x32, 32x16, 16x8.
    EXPECT_EQ(sky->texObj.maxLod, 2 * 256);
    EXPECT_EQ(sky->texObj.minFilter, GX_LIN_MIP_LIN);
    EXPECT_EQ(sky->texObj.magFilter, GX_LINEAR);
    EXPECT_NEAR(sky->texObj.lodBias / 256.0f, -1.4f, 0.01f);
    Texture* flat = Texture::Create("flat");
    EXPECT_EQ(flat->texObj.format, GX_TF_CMPR);
    EXPECT_EQ(flat->texObj.bMipMap, 0);
}

TEST_F(TextureTest, RawTexturesAreNeverSharedAndOwnOnlyTheirOwnMemory) {
    Mount({});
    // A null pointer asks the texture to allocate its own texels. Raw textures report a dataSize
    // of -1, because no file size stands behind them.
    Texture* own = Texture::CreateFromRawData("target", nullptr, TEXTURE_RAW_RGBA8, 8, 32);
    ASSERT_NE(own->data, nullptr);
    EXPECT_TRUE(own->bOwnsData);
    EXPECT_EQ(own->dataSize, -1);
    memset(own->data, 0xAB, 1024); // 8 x 32 x 4 bytes are there
    EXPECT_EQ(own->texObj.format, GX_TF_RGBA8);
    // GX wants texel data aligned to 32 bytes. The size is 8 x 8 texels at the 2 bytes that IA8
    // takes.
    alignas(32) static u8 caller[8 * 8 * 2];
    memset(caller, 0x5A, sizeof(caller));
    // The name is the same as that of a texture still alive, yet a separate object must come back,
    // since sharing would hand over the wrong memory.
    Texture* over = Texture::CreateFromRawData("target", caller, TEXTURE_RAW_IA8, 8, 8);
    EXPECT_NE(over, own);
    EXPECT_FALSE(over->bOwnsData);
    EXPECT_EQ(over->texObj.data, caller);
    EXPECT_EQ(over->texObj.format, GX_TF_IA8);
    over->Destroy();
    EXPECT_EQ(caller[0], 0x5A);
    own->Destroy();
    const struct {
        int code;
        GXTexFmt format;
    } codes[] = {{TEXTURE_RAW_I8, GX_TF_I8}, {TEXTURE_RAW_RGB565, GX_TF_RGB565}, {TEXTURE_RAW_RGB5A3, GX_TF_RGB5A3}};
    for (const auto& c : codes) {
        Texture* t = Texture::CreateFromRawData("raw", caller, c.code, 4, 4);
        EXPECT_EQ(t->texObj.format, c.format);
        t->Destroy();
    }
    // An unknown format code still returns an object that can be destroyed, but its texture object
    // gets no data.
    Texture* unknown = Texture::CreateFromRawData("raw", caller, 99, 4, 4);
    EXPECT_EQ(unknown->texObj.data, nullptr);
    unknown->Destroy();
}

// Movie targets are shared by name, ignoring case, which sets them apart from raw textures. With
// no planes passed in, the plane and data pointers stay null.
TEST_F(TextureTest, MovieTargetsAreSharedAndStartWithoutPlanes) {
    Mount({});
    Texture* m = Texture::CreateMpegTarget("movie", nullptr, 320, 240);
    EXPECT_EQ(Texture::CreateMpegTarget("MOVIE", nullptr, 320, 240), m);
    EXPECT_EQ(m->refCount, 2);
    EXPECT_TRUE(m->bMovieTarget);
    EXPECT_EQ(m->planes[0], nullptr);
    EXPECT_EQ(m->data, nullptr);
}

TEST_F(TextureTest, LockedTexturesLiveInTextureMemoryInTheirOwnFormat) {
    // 16 KB of texels: the smallest image texture memory takes.
    std::vector<u8> font = TexFile(128, 64, TEX_KIND_RGB5A3, false, 3);
    Mount({MakeFile("font.tex", font), MakeFile("other.tex", TexFile(128, 64, TEX_KIND_RGB5A3, false))});
    // The request is a one-shot flag: the next Create consumes it, whether or not that call loads
    // anything.
    Texture::bLockRequest = 1;
    Texture* t = Texture::Create("font");
    EXPECT_EQ(Texture::bLockRequest, 0);
    ASSERT_TRUE(t->bPreloaded);
    EXPECT_FALSE(t->bOwnsData);
    // Only the texels go to texture memory, so the size leaves out the header: 128 x 64 x 2 =
    // 16384 bytes.
    EXPECT_EQ(t->dataSize, (s32)font.size() - 32);
    // An RGB5A3 file stays RGB5A3 (not read as compressed texels).
    EXPECT_EQ(t->texObj.format, GX_TF_RGB5A3);
    t->Use();
    const plat::GXState& s = plat::GX_State();
    EXPECT_EQ(s.texMap[0].obj.bPreloaded, 1);
    const plat::GXDecodedTex* d = plat::GX_DecodeTexture(s.texMap[0].obj);
    ASSERT_NE(d, nullptr);
    // The bound texture and the file's texels are decoded separately to 4 bytes a texel and
    // compared, which checks both the copy and the format used to read it.
    std::vector<u8> want(128 * 64 * 4);
    ASSERT_TRUE(plat::GX_DecodeTexels(font.data() + 32, 128, 64, GX_TF_RGB5A3, want.data()));
    EXPECT_EQ(memcmp(d->level[0], want.data(), want.size()), 0);
    // Only one texture per request; a request is cleared even when the
    // texture was loaded already.
    Texture* other = Texture::Create("other");
    EXPECT_FALSE(other->bPreloaded);
    Texture::bLockRequest = 1;
    Texture::Create("other");
    EXPECT_EQ(Texture::bLockRequest, 0);
    // The texture holds one segment of texture memory until destroyed.
    EXPECT_EQ(noOfAllocatedTMemPreloadedRegions, 1);
    // For a locked texture, data points at the segment record and not at texels.
    EXPECT_EQ(t->data, &gPreloadedSegments[0]);
    t->Destroy();
    EXPECT_EQ(noOfAllocatedTMemPreloadedRegions, 0);
}

// 124 x 64 x 2 = 15872 bytes, just under the limit of 16384. The texture still loads normally, and
// the request is used up all the same.
TEST_F(TextureTest, ImagesBelowTheSegmentMinimumStayInMainMemory) {
    // 15.5 KB of texels: below the 16 KB a segment request needs.
    std::vector<u8> fit = TexFile(124, 64, TEX_KIND_RGB5A3, false);
    Mount({MakeFile("fit.tex", fit)});
    Texture::bLockRequest = 1;
    Texture* t = Texture::Create("fit");
    EXPECT_FALSE(t->bPreloaded);
    EXPECT_EQ(Texture::bLockRequest, 0);
    EXPECT_EQ(noOfAllocatedTMemPreloadedRegions, 0);
    t->Destroy();
}

// Each file breaks one thing: 20 bytes is less than the header, and dropping 2 bytes leaves the
// image one RGB5A3 texel short. Create must still return a usable texture and never null.
TEST_F(TextureTest, DamagedFilesGiveTheFallback) {
    std::vector<u8> good = TexFile(16, 16, TEX_KIND_RGB5A3, false);
    std::vector<u8> shortHeader(good.begin(), good.begin() + 20);
    std::vector<u8> kindOne = good;
    kindOne[3] = 1;
    std::vector<u8> cut(good.begin(), good.end() - 2);
    std::vector<u8> huge = good;
    huge[4] = 0x7F; // width 0x7F000010
    std::vector<u8> mipTooSmall = TexFile(16, 16, TEX_KIND_CMPR, false);
    mipTooSmall[23] = 1; // claims a chain the file does not hold
    Mount({MakeFile("short.tex", shortHeader), MakeFile("kind1.tex", kindOne), MakeFile("cut.tex", cut),
           MakeFile("huge.tex", huge), MakeFile("mip.tex", mipTooSmall)});
    const char* names[] = {"missing", "short", "kind1", "cut", "huge", "mip"};
    for (const char* n : names) {
        // Each name is tried with and without a lock request, because the fallback must not be
        // moved to texture memory in either case.
        for (int lock = 0; lock < 2; lock++) {
            Texture::bLockRequest = (u8)lock;
            Texture* t = Texture::Create(n);
            ASSERT_NE(t, nullptr) << n;
            EXPECT_TRUE(t->IsFallback()) << n;
            EXPECT_FALSE(t->bPreloaded) << n;
            EXPECT_EQ(t->texObj.format, GX_TF_RGB5A3) << n;
            EXPECT_NE(t->texObj.data, nullptr) << n;
            t->Use();
            t->ReloadGuts(); // stays the fallback, no reload
            t->Destroy();
        }
    }
}

} // namespace
