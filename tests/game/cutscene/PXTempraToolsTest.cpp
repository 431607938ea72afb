// The player's heap, envelopes, bars and the spline tool.
#include "game/cutscene/PXTempraTools.h"

#include <gtest/gtest.h>

#include "CutsceneFixture.h"
#include "engine/core/files/IniFixture.h"
#include "engine/render/model/Animation.h"
#include "engine/render/ModelFixture.h"
#include "tools/anm/AnmWriter.h"
#include "framework/PXSpline.h"
#include "game/cutscene/PXTempraHeap.h"

namespace cutscene {
namespace {

using HeapTest = CutsceneFixture;

// The heap works in two passes: AddSize only counts units, Create takes a block for each alignment
// from those counts, and Alloc then hands out consecutive pieces. The same sizes must therefore be
// counted first and asked for later.
TEST_F(HeapTest, SizesRoundPerUnitAndAllocationsStayInsideTheirBlock) {
    StartDisc({});
    PXTempraHeap heap;
    heap.Init();
    heap.AddSize(10, PXTH_ALIGN4);
    heap.AddSize(1, PXTH_ALIGN4);
    heap.AddSize(17, PXTH_ALIGN16);
    // A negative size must add nothing: the two 16-byte units expected below come from the 17
    // bytes alone.
    heap.AddSize(-5, PXTH_ALIGN16);
    EXPECT_EQ(heap.heap4.count, 4) << "3 words + 1 word";
    EXPECT_EQ(heap.heap16.count, 2);
    heap.Create();
    EXPECT_EQ(heap.GetBytes(), 16 + 32);
    u8* a = (u8*)heap.Alloc(10, PXTH_ALIGN4);
    u8* b = (u8*)heap.Alloc(1, PXTH_ALIGN4);
    // Alloc rounds as AddSize does: 10 bytes take 3 words, so the next piece starts 12 bytes on.
    EXPECT_EQ(b - a, 12);
    u8* c = (u8*)heap.Alloc(17, PXTH_ALIGN16);
    EXPECT_EQ(heap.heap16.current - c, 32);
    EXPECT_FALSE(heap.Failed());
    // Past the counted end: null, and the heap says so.
    EXPECT_EQ(heap.Alloc(1, PXTH_ALIGN4), nullptr);
    EXPECT_EQ(heap.Alloc(1, PXTH_ALIGN16), nullptr);
    EXPECT_TRUE(heap.Failed());
    heap.Deinit();

    // An empty count takes nothing.
    heap.AddSize(0, PXTH_ALIGN4);
    // The heap is used again without another Init, so the earlier counts of 4 and 2 must not
    // survive, or Create would take blocks here.
    heap.Create();
    EXPECT_EQ(heap.heap4.base, nullptr);
    EXPECT_EQ(heap.heap16.base, nullptr);
    EXPECT_EQ(heap.Alloc(4, PXTH_ALIGN4), nullptr);
    heap.Deinit();
}

PXBasicEnvelope Make(float minimum, float maximum, std::initializer_list<std::pair<float, float>> points) {
    PXBasicEnvelope e;
    e.minimum = minimum;
    e.maximum = maximum;
    for (const auto& p : points) {
        e.Add(p.first, p.second);
    }
    return e;
}

TEST(EnvelopeTest, ValuesAcrossTheTable) {
    // A value is found between neighbouring points, then scaled into the range: with 2 to 4, t
    // 0.25 gives 2 + 0.25 * 2 = 2.5. With a point at (0.5, 0.2), t 0.25 is halfway along the first
    // piece and gives 0.1.
    struct Case {
        PXBasicEnvelope envelope;
        float t;
        float value;
    } cases[] = {
        {Make(0, 1, {{0, 0}, {1, 1}}), 0.0f, 0.0f},
        {Make(0, 1, {{0, 0}, {1, 1}}), 0.3f, 0.3f},
        {Make(0, 1, {{0, 0}, {1, 1}}), 1.0f, 1.0f},
        {Make(2, 4, {{0, 0}, {1, 1}}), 0.25f, 2.5f},
        {Make(0, 1, {{0, 0}, {0.5f, 0.2f}, {1, 1}}), 0.25f, 0.1f},
        {Make(0, 1, {{0, 0}, {1, 1}}), 2.0f, 1.0f}, // t clamped
        {Make(0, 1, {}), 0.5f, 0.0f},
        // Points that do not span 0 to 1 hold their end values.
        {Make(0, 1, {{0.2f, 0.3f}, {0.8f, 0.7f}}), 0.1f, 0.3f},
        {Make(0, 1, {{0.2f, 0.3f}, {0.8f, 0.7f}}), 0.9f, 0.7f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.envelope.GetValue(c.t), c.value, 1e-5f) << "t " << c.t;
    }
    PXBasicEnvelope twelve;
    for (int i = 0; i < 12; i++) {
        // Nine points fill slots 0 to 8 and bring the count to 9, where it stays; points ten to
        // twelve go to slot 9, each replacing the one before.
        twelve.Add((float)i / 11.0f, (float)i);
    }
    EXPECT_EQ(twelve.count, 9);
    EXPECT_EQ(twelve.points[9].y, 11.0f) << "the last slot holds the twelfth point";
}

TEST(EnvelopeTest, TheTableReadsItsLinesAndHasNoEnvelopeWithoutPoints) {
    // Each line gives minimum, maximum, number of points and then the pairs. The line "short"
    // announces three points but holds one pair and a lone 1.
    CompiledIni ini("[ENVELOPE_TABLE]\nlinear = 0 1 2 0 0 1 1\nnone = 0 1 0\nshort = 0 1 3 0 0 1\n[CAMERA]\n");
    PXTempraHeap heap;
    heap.Init();
    PXTP_EnvelopeList list;
    list.Init();
    // HeapAddSize and Parse go over the same lines, with Create between them; that the heap has
    // not failed at the end shows the first pass counted enough for the second.
    list.HeapAddSize(&heap, &ini.ini);
    heap.Create();
    list.Parse(&heap, &ini.ini);
    // A line without points still counts, so an index stays the line's place in the section:
    // "none" is 1 and gives null, "short" remains 2.
    EXPECT_EQ(list.count, 3);
    ASSERT_NE(list.GetEnvelope(0), nullptr);
    EXPECT_FLOAT_EQ(list.GetEnvelope(0)->GetValue(0.4f), 0.4f);
    EXPECT_EQ(list.GetEnvelope(1), nullptr);
    EXPECT_EQ(list.GetEnvelope(2)->count, 1) << "a pair cut short is not read";
    EXPECT_EQ(list.GetEnvelope(3), nullptr);
    EXPECT_EQ(list.GetEnvelope(-1), nullptr);
    EXPECT_FALSE(heap.Failed());
    heap.Deinit();
}

TEST(BarTest, RelativePositions) {
    struct Case {
        int start, length;
        float frameTime, r;
    } cases[] = {
        {20, 10, 15, 0.0f}, {20, 10, 25, 0.5f}, {20, 10, 40, 1.0f},
        {20, 0, 19.5f, 0.0f}, {20, 0, 20, 1.0f}, // length 0: a step at the start
        {20, -1, 25, 0.0f},                      // a breaker's default length
    };
    // Inside the bar, progress is (time - start) / length, so frame 25 gives 5 / 10 = 0.5. A
    // length of 0 cannot be divided by, hence the step from 0 to 1 at frame 20.
    for (const Case& c : cases) {
        PXTP_Bar bar;
        bar.start = c.start;
        bar.length = c.length;
        EXPECT_FLOAT_EQ(bar.GetRelPos(c.frameTime), c.r) << c.start << " " << c.length << " at " << c.frameTime;
    }
}

TEST(BarTest, SplinePercentFindsTheSegmentOfTheBarsProgress) {
    PXUniformSpline spline;
    spline.Init(3, false);
    spline.AddNode(QEVector(0, 0, 0));
    spline.AddNode(QEVector(100, 0, 0));
    spline.AddNode(QEVector(300, 0, 0));
    PXTP_Bar bar;
    bar.start = 0;
    bar.length = 10;
    int segment = -1;
    float fraction = -1;
    // At 7.5 the bar is 0.75 done. Measured as straight lines the segments are 100 and 200 long,
    // so 225 of 300 lies 125 into segment 1, a fraction of 0.625; the check below uses the
    // spline's own lengths instead.
    ASSERT_TRUE(PXTP_ToolsGetSplinePercent(&bar, &spline, nullptr, 7.5f, segment, fraction));
    EXPECT_EQ(segment, 1);
    const float seg0 = spline.nodes[0].GetDistance();
    EXPECT_NEAR(fraction, (0.75f * spline.totalLength - seg0) / spline.nodes[1].GetDistance(), 1e-4f);
    PXUniformSpline lone;
    lone.Init(1, false);
    lone.AddNode(QEVector(0, 0, 0));
    EXPECT_FALSE(PXTP_ToolsGetSplinePercent(&bar, &lone, nullptr, 5.0f, segment, fraction));
    EXPECT_EQ(PXTP_ToolsGetMatchingNodeIndex(nullptr, "Head"), 0xFFFF);
    spline.Deinit();
    lone.Deinit();
}

} // namespace
} // namespace cutscene

namespace cutscene {
namespace {

using NodeMatchTest = ModelFixture;

// "Head" names the node whose name ends with it, whatever comes before and
// in any letter case; the first such node in the animation's order wins.
TEST_F(NodeMatchTest, TheFirstNodeWhoseNameEndsWithTheTextGivesItsIndex) {
    std::vector<AnmNode> nodes(4);
    const char* names[] = {"z_g_root", "z_g_head", "z_g_spine", "z_b_head"};
    for (int i = 0; i < 4; i++) {
        nodes[i].name = names[i];
        nodes[i].parent = i - 1;
        nodes[i].keys.resize(1);
    }
    std::vector<u8> anm, ang;
    std::string error;
    ASSERT_TRUE(Anm_Write(nodes, &anm, &ang, &error)) << error;
    AddFile("guide.anm", anm);
    AddFile("guide.ang", ang);
    MdlModel arm = ModelFixture_SkinnedArm();
    arm.nodeOrigins.push_back({0, 6, 0, 0});
    AddModel("Guide", arm);
    Begin();
    Animation* animation = Animation::Create("guide", 0);
    Model* model = Model::Create("Guide");
    ASSERT_TRUE(animation && model);
    model->SetAnimation(animation);
    EXPECT_EQ(PXTP_ToolsGetMatchingNodeIndex(model, "Head"), 1);
    EXPECT_EQ(PXTP_ToolsGetMatchingNodeIndex(model, "SPINE"), 2);
    EXPECT_EQ(PXTP_ToolsGetMatchingNodeIndex(model, "z_g_root"), 0);
    EXPECT_EQ(PXTP_ToolsGetMatchingNodeIndex(model, "neck"), 0xFFFF);
    // The match runs one way only: this text ends with the name "z_g_head", yet no name ends with
    // this text.
    EXPECT_EQ(PXTP_ToolsGetMatchingNodeIndex(model, "a_long_z_g_head"), 0xFFFF) << "longer than every name";
    model->SetAnimation(nullptr);
    model->Destroy();
}

} // namespace
} // namespace cutscene
