// The command-stream decoder against every vertex stream the engine
// writes: display lists, raw FIFO writes and the immediate calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gx/GxTestUtil.h"

namespace {

using gxtest::Bytes;

// Tap is a plain function with no object to store into, so what it is handed collects here, in
// stream order across primitives, until a test or SetUp clears it.
std::vector<plat::GXVertex> gSeen;
std::vector<GXPrimitive> gPrims;

// Adds one entry to gPrims per call and count vertices to gSeen, so gPrims.size() tells how many
// primitives were decoded and gSeen how many vertices they held.
void Tap(GXPrimitive prim, const plat::GXVertex* v, u32 count) {
    gPrims.push_back(prim);
    gSeen.insert(gSeen.end(), v, v + count);
}

// Source values; the arrays hold them at index 1 (index 0 is filler), so
// a wrong stride or index width shows.
const f32 kPos[3] = {1.5f, -2.0f, 3.25f};
const s8 kNrm8[3] = {64, -32, 16}; // 1, -0.5, 0.25 with 6 fraction bits
const f32 kNrmF[3] = {0.0f, 1.0f, -1.0f};
const u8 kClr[4] = {10, 20, 30, 40};
const s16 kTex16[2] = {4096, -2048}; // 1, -0.5 with 12 fraction bits
// One row per texture coordinate set. These values, like the positions, are exact in binary, so
// the tests can compare with EXPECT_EQ and need no tolerance.
const f32 kTexF[3][2] = {{0.25f, 0.75f}, {2.0f, -3.0f}, {0.5f, 0.125f}};

// Two elements per array, the real values in the second. Reading pos16 with a stride of 12, for
// instance, would start element 1 at byte 12, on the node and weight bytes of element 0, and give
// a wrong x.
struct Arrays {
    Bytes pos12, pos16, clr, tex;
    Arrays() {
        for (int i = 0; i < 2; i++) {
            for (int c = 0; c < 3; c++) {
                pos12.F32(i ? kPos[c] : 99.0f);
                pos16.F32(i ? kPos[c] : 99.0f);
            }
            // Weighted vertices: node 1, node 2, weight, unused.
            pos16.U8(7).U8(8).U8(200).U8(0);
            for (int c = 0; c < 4; c++) {
                clr.U8(i ? kClr[c] : 0xEE);
            }
            tex.U16(i ? (u16)kTex16[0] : 0x7777).U16(i ? (u16)kTex16[1] : 0x7777);
        }
    }
};

// Bit flags for the values a row's vertices carry; the test uses them to pick which components to
// compare.
enum Has { kNrmS8 = 1, kNrmF32 = 2, kClr0 = 4, kTexS16 = 8, kTexF32 = 16, kTex3 = 32 };

// One vertex stream: the descriptor to set, the header to send, a function that appends one
// vertex, and the values expected back.
struct Row {
    const char* writer;
    std::vector<std::pair<GXAttr, GXAttrType>> desc;
    // The low three bits are the vertex format, the rest the primitive: 0x99 is a triangle strip
    // (0x98) in format 1, 0xB9 points (0xB8) in format 1.
    u8 command; // primitive | format
    u16 count;
    // Size of one vertex in the stream, compared with what the vertex function appends, so that a
    // mistake in the table shows up as such and not as a decoder error.
    u32 vertexBytes;
    int has;
    bool bPos16;                        // positions from the 16-byte array
    // Null for the kImmediate row, whose vertices the test sends through the GX calls, so it must
    // not be called there.
    std::function<void(Bytes&)> vertex; // one vertex's bytes
    // kList goes through GXCallDisplayList, kRaw byte by byte into the FIFO followed by a flush,
    // kImmediate through GXBegin and GXEnd.
    enum How { kList, kRaw, kImmediate } how;
};

void PosDirect(Bytes& b) {
    for (f32 p : kPos) {
        b.F32(p);
    }
}
void ClrDirect(Bytes& b) {
    for (u8 c : kClr) {
        b.U8(c);
    }
}
void TexF(Bytes& b, int t) { b.F32(kTexF[t][0]).F32(kTexF[t][1]); }

// Pairs ending in _D put the value itself in the stream; those ending in _I put a 16-bit index
// into the attribute's array there.
const std::pair<GXAttr, GXAttrType> P_D{GX_VA_POS, GX_DIRECT}, P_I{GX_VA_POS, GX_INDEX16}, N_D{GX_VA_NRM, GX_DIRECT},
    C_D{GX_VA_CLR0, GX_DIRECT}, C_I{GX_VA_CLR0, GX_INDEX16}, T0_D{GX_VA_TEX0, GX_DIRECT}, T0_I{GX_VA_TEX0, GX_INDEX16},
    T1_D{GX_VA_TEX1, GX_DIRECT}, T2_D{GX_VA_TEX2, GX_DIRECT};

// Each vertex function must write its attributes in the order GX reads them, position, normal,
// colour, then texture coordinates, whatever the order of the descriptor calls. The sizes add up
// the same way: 9 is a 2-byte index, 3 normal bytes and two more indices; 40 is 12 for the
// position, 4 for the colour and three times 8 for the coordinates.
std::vector<Row> Rows() {
    // Index 1 picks the element with the real values in whichever array the attribute uses.
    auto idx = [](Bytes& b) { b.U16(1); };
    auto nrm8 = [](Bytes& b) {
        for (s8 n : kNrm8) {
            b.U8((u8)n);
        }
    };
    // The rows outlive this function, so the lambdas that use idx and nrm8 capture them by copy; a
    // capture by reference would dangle once the vector is returned.
    return {
        {".mdg display list (mode 3)",
         {P_I, N_D, C_I, T0_I},
         0x98,
         5,
         9,
         kNrmS8 | kClr0 | kTexS16,
         false,
         [=](Bytes& b) { idx(b), nrm8(b), idx(b), idx(b); },
         Row::kList},
        {".mdg weighted sub-object (stride 16)",
         {P_I, N_D, C_I, T0_I},
         0x98,
         3,
         9,
         kNrmS8 | kClr0 | kTexS16,
         true,
         [=](Bytes& b) { idx(b), nrm8(b), idx(b), idx(b); },
         Row::kList},
        {"skinned lit (mode 4)",
         {P_D, N_D, C_I, T0_I},
         0x98,
         4,
         19,
         kNrmS8 | kClr0 | kTexS16,
         false,
         [=](Bytes& b) { PosDirect(b), nrm8(b), idx(b), idx(b); },
         Row::kRaw},
        {"shock wave (mode 6)",
         {P_D, C_I, T0_I},
         0x98,
         4,
         16,
         kClr0 | kTexS16,
         false,
         [=](Bytes& b) { PosDirect(b), idx(b), idx(b); },
         Row::kRaw},
        {"pushed outline (mode 8)",
         {P_D, C_I, T0_I},
         0x98,
         3,
         16,
         kClr0 | kTexS16,
         false,
         [=](Bytes& b) { PosDirect(b), idx(b), idx(b); },
         Row::kRaw},
        {"shadow volume edges (mode 1)",
         {P_D, C_D},
         0x99,
         6,
         16,
         kClr0,
         false,
         [](Bytes& b) { PosDirect(b), ClrDirect(b); },
         Row::kRaw},
        {"shadow tint quad (mode 0)",
         {P_D, C_D, T0_D},
         0x99,
         4,
         24,
         kClr0 | kTexF32,
         false,
         [](Bytes& b) { PosDirect(b), ClrDirect(b), TexF(b, 0); },
         Row::kRaw},
        {"view clear quad (mode 0)",
         {P_D, C_D, T0_D},
         0x99,
         4,
         24,
         kClr0 | kTexF32,
         false,
         [](Bytes& b) { PosDirect(b), ClrDirect(b), TexF(b, 0); },
         Row::kRaw},
        {"depth visibility point (mode 1)",
         {P_D, C_D},
         0xB9,
         1,
         16,
         kClr0,
         false,
         [](Bytes& b) { PosDirect(b), ClrDirect(b); },
         Row::kRaw},
        {"immediate primitives (mode 5)",
         {P_D, N_D, C_D, T0_D},
         0x99,
         4,
         36,
         kNrmF32 | kClr0 | kTexF32,
         false,
         nullptr,
         Row::kImmediate},
        {"particles (mode 0)",
         {P_D, C_D, T0_D},
         0x99,
         4,
         24,
         kClr0 | kTexF32,
         false,
         [](Bytes& b) { PosDirect(b), ClrDirect(b), TexF(b, 0); },
         Row::kRaw},
        {"ocean (mode 7)",
         {P_D, C_D, T0_D, T1_D, T2_D},
         0x99,
         82,
         40,
         kClr0 | kTexF32 | kTex3,
         false,
         [](Bytes& b) { PosDirect(b), ClrDirect(b), TexF(b, 0), TexF(b, 1), TexF(b, 2); },
         Row::kRaw},
    };
}

class GxDecoder : public ::testing::Test {
protected:
    void SetUp() override {
        gxtest::Reset();
        gSeen.clear();
        gPrims.clear();
        // Installed last, so that nothing decoded during Reset is recorded as part of the test.
        plat::GX_SetVertexTap(Tap);
    }
    // Without this, later tests in the same program would go on filling the two vectors.
    void TearDown() override { plat::GX_SetVertexTap(nullptr); }
    // Held by the fixture because GXSetArray is given pointers into these buffers, which must stay
    // valid until the indexed primitives are decoded.
    Arrays arrays;
};

} // namespace

// No vertex format is set here, so the rows rely on the formats in force after SetUp: format 0
// with byte normals and 16-bit coordinates of 12 fraction bits, format 1 with floats.
TEST_F(GxDecoder, EveryEngineStreamDecodes) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.writer);
        gSeen.clear();
        gPrims.clear();
        // Attributes left from the previous row would otherwise still be expected in the stream.
        GXClearVtxDesc();
        for (auto& d : row.desc) {
            GXSetVtxDesc(d.first, d.second);
        }
        // The stride of 16 steps over the four node and weight bytes after each weighted position;
        // only the first 12 bytes are read as x, y, z.
        GXSetArray(GX_VA_POS, row.bPos16 ? arrays.pos16.b.data() : arrays.pos12.b.data(), row.bPos16 ? 16 : 12);
        GXSetArray(GX_VA_CLR0, arrays.clr.b.data(), 4);
        GXSetArray(GX_VA_TEX0, arrays.tex.b.data(), 4);
        // The counter is not reset between rows, so each row compares with its value from before
        // the row.
        u32 errors = plat::GX_State().streamErrors;
        if (row.how == Row::kImmediate) {
            GXBegin((GXPrimitive)(row.command & 0xF8), (GXVtxFmt)(row.command & 7), row.count);
            for (int i = 0; i < row.count; i++) {
                GXPosition3f32(kPos[0], kPos[1], kPos[2]);
                GXNormal3f32(kNrmF[0], kNrmF[1], kNrmF[2]);
                GXColor4u8(kClr[0], kClr[1], kClr[2], kClr[3]);
                GXTexCoord2f32(kTexF[0][0], kTexF[0][1]);
            }
            GXEnd();
        } else {
            Bytes stream;
            // A primitive starts with the command byte and a 16-bit vertex count; the vertices
            // follow with nothing between them.
            stream.U8(row.command).U16(row.count);
            for (int i = 0; i < row.count; i++) {
                size_t before = stream.b.size();
                row.vertex(stream);
                ASSERT_EQ(stream.b.size() - before, row.vertexBytes);
            }
            if (row.how == Row::kList) {
                // Lists are padded with NOPs to 32 bytes.
                while (stream.b.size() % 32) {
                    // The first list is 3 + 5 * 9 = 48 bytes and gets 16 NOPs, the second 3 + 3 *
                    // 9 = 30 and gets 2. The padding must neither count as an error nor start
                    // another primitive.
                    stream.U8(GX_NOP);
                }
                GXCallDisplayList(stream.b.data(), (u32)stream.b.size());
            } else {
                // Single bytes split every float and index, so the decoder has to work from the
                // byte stream and not from the size of each write.
                for (u8 byte : stream.b) {
                    GXWriteU8(byte);
                }
                // Raw writes have no GXEnd to close them; the flush gets them decoded before the
                // checks.
                GXFlush();
            }
        }
        EXPECT_EQ(plat::GX_State().streamErrors, errors);
        ASSERT_EQ(gPrims.size(), 1u);
        EXPECT_EQ(gPrims[0], (GXPrimitive)(row.command & 0xF8));
        // Must stop the test on failure, since front() and back() below need a vertex.
        ASSERT_EQ(gSeen.size(), row.count);
        // All vertices of a row are sent with the same bytes. If the decoder got the vertex size
        // wrong, the error would add up along the stream and show in the last one even where the
        // first looks right.
        for (const plat::GXVertex& v : {gSeen.front(), gSeen.back()}) {
            for (int c = 0; c < 3; c++) {
                EXPECT_EQ(v.pos[c], kPos[c]);
            }
            if (row.has & kNrmS8) {
                EXPECT_EQ(v.nrm[0], 1.0f);
                EXPECT_EQ(v.nrm[1], -0.5f);
                EXPECT_EQ(v.nrm[2], 0.25f);
            }
            if (row.has & kNrmF32) {
                EXPECT_EQ(v.nrm[1], 1.0f);
                EXPECT_EQ(v.nrm[2], -1.0f);
            }
            // Needs no flag, as every row sends colour 0. Components are held as floats from 0 to
            // 255, not 0 to 1.
            for (int c = 0; c < 4; c++) {
                EXPECT_EQ(v.clr[0][c], (f32)kClr[c]);
            }
            if (row.has & kTexS16) {
                EXPECT_EQ(v.tex[0][0], 1.0f);
                EXPECT_EQ(v.tex[0][1], -0.5f);
            }
            if (row.has & kTexF32) {
                EXPECT_EQ(v.tex[0][0], kTexF[0][0]);
                EXPECT_EQ(v.tex[0][1], kTexF[0][1]);
            }
            if (row.has & kTex3) {
                EXPECT_EQ(v.tex[1][1], kTexF[1][1]);
                EXPECT_EQ(v.tex[2][0], kTexF[2][0]);
            }
        }
    }
}

TEST_F(GxDecoder, PrimitivesFollowEachOtherAndStateChangesFlushThem) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    // Two raw strips back to back, in formats 1 and 0.
    for (u8 cmd : {(u8)0x99, (u8)0x98}) {
        GXWriteU8(cmd);
        GXWriteU16(3);
        for (int i = 0; i < 3; i++) {
            GXWriteF32((f32)i);
            GXWriteF32(0);
            GXWriteF32(0);
        }
    }
    EXPECT_TRUE(gSeen.empty()) << "nothing decoded before a flush point";
    // A state change has to decode what is queued first, or those primitives would be drawn with
    // the new state.
    GXSetCullMode(GX_CULL_NONE);
    ASSERT_EQ(gPrims.size(), 2u);
    EXPECT_EQ(gSeen.size(), 6u);
    // Vertex 4 is the second of the second strip, so its x is 1 only if the second header was
    // found right after the first strip's 39 bytes.
    EXPECT_EQ(gSeen[4].pos[0], 1.0f);
}

// The decoder reads each primitive with the descriptor and format in
// force when it was sent, however often they change in between.
TEST_F(GxDecoder, ANewFormatOrDescriptorReadsTheNextPrimitive) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXBegin(GX_POINTS, GX_VTXFMT1, 1);
    GXPosition3f32(1.5f, -2.0f, 3.25f);
    GXEnd();
    // Format 1 is redefined just after a primitive that used it; that one must still read as
    // floats. In the new format 24 / 16 = 1.5, -32 / 16 = -2 and 52 / 16 = 3.25.
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_S16, 4);
    GXBegin(GX_POINTS, GX_VTXFMT1, 1);
    GXPosition3s16(24, -32, 52); // the same with 4 fraction bits
    GXEnd();
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXBegin(GX_POINTS, GX_VTXFMT1, 1);
    GXPosition3s16(8, 16, 32);
    GXColor4u8(10, 20, 30, 40);
    GXEnd();
    // With two components a vertex is 4 bytes of position and 4 of colour; z is not in the stream
    // and must come out 0.
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XY, GX_S16, 0);
    GXBegin(GX_POINTS, GX_VTXFMT1, 1);
    GXWriteU16(5);
    GXWriteU16(6);
    GXColor4u8(1, 2, 3, 4);
    GXEnd();
    ASSERT_EQ(gSeen.size(), 4u);
    const f32 want[4][3] = {{1.5f, -2.0f, 3.25f}, {1.5f, -2.0f, 3.25f}, {0.5f, 1.0f, 2.0f}, {5.0f, 6.0f, 0.0f}};
    for (int i = 0; i < 4; i++) {
        for (int c = 0; c < 3; c++) {
            EXPECT_EQ(gSeen[i].pos[c], want[i][c]) << i << " " << c;
        }
    }
    EXPECT_EQ(gSeen[1].clr[0][0], 255.0f) << "no colour sent: white";
    EXPECT_EQ(gSeen[2].clr[0][3], 40.0f);
    EXPECT_EQ(gSeen[3].clr[0][2], 3.0f);
}

// Writes that fill the FIFO decode the primitives already complete and go
// on; a primitive larger than the whole FIFO is dropped and reported.
TEST_F(GxDecoder, AFullFifoDecodesWhatIsCompleteAndDropsWhatCannotFit) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    u32 errors = plat::GX_State().streamErrors;
    // Three primitives of 12-byte points, 720,000 bytes in all, written raw
    // so that no call in between drains the FIFO.
    constexpr u32 kPoints = 20000;
    // Each primitive takes 3 + 20000 * 12 = 240,003 bytes. The FIFO has to hold one of them whole,
    // yet be too small for the 786,423 bytes of the 65535-point primitive further down.
    for (int p = 0; p < 3; p++) {
        GXWriteU8((u8)((int)GX_POINTS | (int)GX_VTXFMT1));
        GXWriteU16((u16)kPoints);
        for (u32 i = 0; i < kPoints; i++) {
            GXPosition3f32((f32)i, (f32)p, 0);
        }
    }
    GXSetCullMode(GX_CULL_NONE);
    ASSERT_EQ(gSeen.size(), 3 * kPoints);
    EXPECT_EQ(plat::GX_State().streamErrors, errors);
    // Point 12345 of the third primitive: bytes lost or repeated where the FIFO filled up would
    // shift its values.
    EXPECT_EQ(gSeen[2 * kPoints + 12345].pos[0], 12345.0f);
    EXPECT_EQ(gSeen[2 * kPoints + 12345].pos[1], 2.0f);
    gSeen.clear();
    // 65535 is the largest count the 16-bit field can hold.
    GXBegin(GX_POINTS, GX_VTXFMT1, 65535);
    for (u32 i = 0; i < 65535; i++) {
        GXPosition3f32((f32)i, 0, 0);
    }
    GXEnd();
    // At least one report, as the number a single oversized primitive causes is left open.
    EXPECT_GE(plat::GX_State().streamErrors, errors + 1);
    // Whatever was kept of it is too short and goes too; the next one draws.
    GXBegin(GX_POINTS, GX_VTXFMT1, 1);
    GXPosition3f32(7, 8, 9);
    GXEnd();
    ASSERT_FALSE(gSeen.empty());
    EXPECT_EQ(gSeen.back().pos[2], 9.0f);
}

TEST_F(GxDecoder, ShortOrUnknownStreamsAreDroppedAndReported) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    u32 errors = plat::GX_State().streamErrors;
    // Three vertices announced, two sent.
    GXBegin(GX_TRIANGLES, GX_VTXFMT1, 3);
    GXPosition3f32(0, 0, 0);
    GXPosition3f32(1, 0, 0);
    GXEnd();
    EXPECT_TRUE(gSeen.empty());
    EXPECT_EQ(plat::GX_State().streamErrors, errors + 1);

    // Two NOPs, then 0x47, which is no command the decoder knows. The bytes after it cannot be
    // interpreted, so the rest of the list goes with it and counts as one error, not one per byte.
    const u8 list[8] = {0x00, 0x00, 0x47, 0x01, 0x02, 0x03, 0x04, 0x05};
    GXCallDisplayList(list, sizeof(list));
    EXPECT_EQ(plat::GX_State().streamErrors, errors + 2);

    // An index without an array.
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetArray(GX_VA_POS, nullptr, 12);
    // Triangles in format 0, three vertices, indices 1, 2 and 0. The stream itself is complete, so
    // the only thing wrong is the null array, which must be noticed before it is read.
    const u8 indexed[9] = {0x90, 0x00, 0x03, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00};
    GXCallDisplayList(indexed, sizeof(indexed));
    EXPECT_TRUE(gSeen.empty());
    EXPECT_EQ(plat::GX_State().streamErrors, errors + 3);
}

// Every component format of the attributes the decoder reads, against the
// rule: fixed point scaled by 2^-frac (normals by 2^-6 for bytes, 2^-14
// for shorts, whatever the format says), floats as they are, components
// the count leaves out 0. The usual formats have readers of their own;
// each must read as the rule does.
TEST_F(GxDecoder, EachComponentFormatReadsByItsRule) {
    struct Attr {
        GXAttr attr;
        GXCompCnt cnt;
        int n; // components sent
    };
    const Attr attrs[] = {{GX_VA_POS, GX_POS_XYZ, 3}, {GX_VA_POS, GX_POS_XY, 2}, {GX_VA_NRM, GX_NRM_XYZ, 3},
                          {GX_VA_TEX0, GX_TEX_ST, 2}, {GX_VA_TEX1, GX_TEX_S, 1}};
    const GXCompType types[] = {GX_U8, GX_S8, GX_U16, GX_S16, GX_F32};
    // The negative values tell signed from unsigned reads: -100 is sent as byte 156, which as
    // GX_U8 with 3 fraction bits reads 19.5 and as GX_S8 -12.5.
    const s32 ints[3] = {-100, 77, -3}; // as each integer type holds them
    const f32 floats[3] = {1.5f, -2.25f, 1e-3f};
    // Differs from both 6 and 14, so a normal scaled by the format's own fraction would fail.
    const u8 frac = 3;
    for (const Attr& at : attrs) {
        for (GXCompType type : types) {
            SCOPED_TRACE(testing::Message() << "attr " << at.attr << " count " << at.n << " type " << type);
            gSeen.clear();
            GXClearVtxDesc();
            GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
            GXSetVtxDesc(at.attr, GX_DIRECT);
            GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
            // Comes after the float position format on purpose: when the position is the attribute
            // under test, this replaces it.
            GXSetVtxAttrFmt(GX_VTXFMT2, at.attr, at.cnt, type, frac);
            Bytes b;
            // Every vertex needs a position ahead of its other attributes; when the position is
            // under test, the loop below writes it instead.
            if (at.attr != GX_VA_POS) {
                PosDirect(b);
            }
            f32 want[3] = {0, 0, 0};
            // Relies on the order of the GXCompType values: GX_U8 and GX_S8 first, then the two
            // 16-bit types, then GX_F32.
            int size = type == GX_F32 ? 4 : (type <= GX_S8 ? 1 : 2);
            int bits = at.attr == GX_VA_NRM ? (size == 1 ? 6 : 14) : frac;
            for (int i = 0; i < at.n; i++) {
                s32 v = ints[i];
                switch (type) {
                // After sending the byte, v is reread as unsigned, because that is the number the
                // decoder should see.
                case GX_U8: b.U8((u8)v), v = (u8)v; break;
                case GX_S8: b.U8((u8)v); break;
                case GX_U16: b.U16((u16)v), v = (u16)v; break;
                case GX_S16: b.U16((u16)v); break;
                default: b.F32(floats[i]); break;
                }
                // Scaling by a power of two is exact for integers this small, so the comparison
                // below can be exact too.
                want[i] = type == GX_F32 ? floats[i] : (f32)v * (1.0f / (f32)(1 << bits));
            }
            GXBegin(GX_POINTS, GX_VTXFMT2, 1);
            for (u8 byte : b.b) {
                GXWriteU8(byte);
            }
            GXEnd();
            ASSERT_EQ(gSeen.size(), 1u);
            const plat::GXVertex& v = gSeen[0];
            const f32* got =
                at.attr == GX_VA_POS ? v.pos : (at.attr == GX_VA_NRM ? v.nrm : v.tex[at.attr - GX_VA_TEX0]);
            // Goes over the components that were not sent as well, which must match the zeros want
            // started with.
            for (int i = 0; i < (at.attr == GX_VA_POS || at.attr == GX_VA_NRM ? 3 : 2); i++) {
                EXPECT_EQ(got[i], want[i]) << i;
            }
        }
    }
}

// Colours in every vertex colour format, widened to 8 bits per component
// by repeating their top bits (alpha 255 where the format has none).
TEST_F(GxDecoder, EachColourFormatReadsByItsRule) {
    struct Row {
        GXCompType type;
        std::vector<u8> bytes;
        u8 want[4];
    };
    // Repeating the top bits maps a full field to 255: in 0xA53C the five red bits 10100 become
    // 10100101 (0xA5), the six green bits 101001 become 10100110 (0xA6). The X byte of GX_RGBX8 is
    // sent but ignored, so alpha is 255 and not 99.
    const Row rows[] = {
        {GX_RGB565, {0xA5, 0x3C}, {0xA5, 0xA6, 0xE7, 255}},       // 10100 101001 11100
        {GX_RGB8, {10, 200, 30}, {10, 200, 30, 255}},
        {GX_RGBX8, {10, 200, 30, 99}, {10, 200, 30, 255}},
        {GX_RGBA4, {0x1E, 0x7C}, {0x11, 0xEE, 0x77, 0xCC}},
        {GX_RGBA6, {0x82, 0x0F, 0xFF}, {0x82, 0x82, 0xFF, 0xFF}}, // 100000 100000 111111 111111
        {GX_RGBA8, {10, 200, 30, 99}, {10, 200, 30, 99}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "format " << row.type);
        gSeen.clear();
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        // Colour 1 is sent without colour 0, so the value must land in clr[1] and not in the first
        // free slot.
        GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR1, GX_CLR_RGBA, row.type, 0);
        GXBegin(GX_POINTS, GX_VTXFMT2, 1);
        GXPosition3f32(kPos[0], kPos[1], kPos[2]);
        // The formats take 2, 3 or 4 bytes. If the decoder expected more than were sent, the
        // vertex would be dropped and the size check below would fail.
        for (u8 byte : row.bytes) {
            GXWriteU8(byte);
        }
        GXEnd();
        ASSERT_EQ(gSeen.size(), 1u);
        for (int c = 0; c < 4; c++) {
            EXPECT_EQ(gSeen[0].clr[1][c], (f32)row.want[c]) << c;
        }
        EXPECT_EQ(gSeen[0].clr[0][0], 255.0f) << "no colour 0 sent: white";
    }
}
