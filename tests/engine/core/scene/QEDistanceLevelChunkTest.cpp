// The distance chunk's prop side: list order by priority, updates by
// distance with the join and leave messages, broadcasts by search mask,
// zones and range, range queries and finding by name.
#include "engine/core/scene/QEDistanceLevelChunk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DistanceChunkFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"

namespace {

// Adding in the order a (5), b (0), c (5) must give c, a, b: c goes in front of its equal a, and b
// sinks to the end although it came before c. The descriptor's own instance list puts the newest
// first too.
TEST_F(QEDistanceLevelChunkTest, PropsLieByDescendingPriorityNewestFirstAmongEquals) {
    ChunkDescriptor* five = Descriptor("five", QEPROP_TYPE_DYNAMIC, 5);
    ChunkDescriptor* zero = Descriptor("zero", QEPROP_TYPE_DYNAMIC, 0);
    ChunkProp* a = Prop(five, 1);
    ChunkProp* b = Prop(zero, 2);
    ChunkProp* c = Prop(five, 3);
    EXPECT_EQ(List(chunk.GetDynamicHead()), (std::vector<QEProp*>{c, a, b}));
    EXPECT_EQ(chunk.GetDynamicCount(), 3);
    EXPECT_EQ(five->pFirstInstance, c);
    EXPECT_EQ(c->pNextInstance, a);

    // The type is read back after a prop was made from the descriptor, so this does not settle
    // which of the two steps rewrites it. What counts is that the prop is filed and counted as a
    // global.
    ChunkDescriptor* any = Descriptor("any", 3);
    Prop(any, 4, 0, false);
    EXPECT_EQ(any->flags & QEPROP_TYPE_MASK, (u32)QEPROP_TYPE_GLOBAL) << "type 3 is rewritten to global";
    EXPECT_EQ(chunk.GetGlobalCount(), 1);
}

TEST_F(QEDistanceLevelChunkTest, PropsInsideTheUpdateDistanceUpdateAndHearWhenTheyJoinOrLeave) {
    // The test compares squares: 99.99 squared is 9998.0001 and below 10000, while the prop at 100
    // gives exactly 10000 and stays out. Its distanceSq is stored all the same.
    ChunkDescriptor* d = Descriptor("crate", QEPROP_TYPE_STATIC, 0, 100.0f);
    ChunkProp* edge = Prop(d, 1, 100.0f);
    ChunkProp* inside = Prop(d, 2, 99.99f);
    ChunkDescriptor* g = Descriptor("global", QEPROP_TYPE_GLOBAL);
    Prop(g, 3, 0, false);
    // Static props are walked through the tree, so without this call neither crate would be
    // updated, however near.
    Optimise();
    chunk.UpdateProps();
    EXPECT_EQ(Take(), (std::vector<std::string>{"msg -3 crate#2", "update crate#2", "msg -3 global#3",
                                                 "update global#3"}))
        << "exactly at the distance is outside";
    EXPECT_FLOAT_EQ(edge->distanceSq, 10000.0f);
    chunk.UpdateProps();
    EXPECT_EQ(Take(), (std::vector<std::string>{"update crate#2", "update global#3"})) << "no second -3";

    // Leaving is reported after the update walks: -4 for crate#2 follows the global's update,
    // whereas -3 comes directly before the joining prop's first update.
    inside->Place(150.0f, 0, 0);
    chunk.UpdateProps();
    EXPECT_EQ(Take(), (std::vector<std::string>{"update global#3", "msg -4 crate#2"}));
    chunk.UpdateProps();
    EXPECT_EQ(Take(), (std::vector<std::string>{"update global#3"}));
    // Leaving cleared the joined state, so coming back sends -3 again.
    inside->Place(10.0f, 0, 0);
    chunk.UpdateProps();
    EXPECT_EQ(Take(), (std::vector<std::string>{"msg -3 crate#2", "update crate#2", "update global#3"}));

    // The scene's scale and floor widen the reach.
    gQE.propDistanceScale = 2.0f;
    // The limit is now 100 * 2 = 200, so crate#1 at 100 joins for the first time. Crate#2 at 10
    // had joined already and just updates.
    chunk.UpdateProps();
    EXPECT_EQ(Take(), (std::vector<std::string>{"update crate#2", "msg -3 crate#1", "update crate#1",
                                                 "update global#3"}));
    // Scaling alone would give 100 * 0.1 = 10 and drop both crates, at 10 and at 100. The floor of
    // 150 wins, so both stay joined and no message is sent.
    gQE.propDistanceScale = 0.1f;
    gQE.minPropDistance = 150.0f;
    chunk.UpdateProps();
    EXPECT_EQ(Take(), (std::vector<std::string>{"update crate#2", "update crate#1", "update global#3"}));

    // A chunk that does not update sends nothing, and its props stay joined.
    chunk.ApplyFlags(QECHUNK_APPLY_DRAWN);
    chunk.UpdateProps();
    EXPECT_TRUE(Take().empty());
    // Plain updates without a new -3 show that the joined state outlived the pause.
    chunk.ApplyFlags(QECHUNK_APPLY_UPDATED);
    chunk.UpdateProps();
    EXPECT_EQ(Take(), (std::vector<std::string>{"update crate#2", "update crate#1", "update global#3"}));
}

TEST_F(QEDistanceLevelChunkTest, ZonesAndTheDisabledBitDecideWhoIsUpdatedAndReached) {
    ChunkDescriptor* d = Descriptor("crate", QEPROP_TYPE_DYNAMIC);
    ChunkProp* none = Prop(d, 1, 1.0f);
    none->groupMask = 0;
    ChunkProp* zone4 = Prop(d, 2, 1.0f);
    zone4->groupMask = 4;
    // Mask 5 holds bits 4 and 1. With zone 4 disabled, 5 & 4 is not zero, so the prop is hidden
    // although its other zone is still enabled.
    ChunkProp* zones41 = Prop(d, 3, 1.0f);
    zones41->groupMask = 5;
    ChunkProp* off = Prop(d, 4, 1.0f);
    off->Disable();
    ChunkProp* quiet = Prop(d, 5, 1.0f);
    quiet->flags |= QEPROP_NOT_UPDATED;
    chunk.disabledZones |= 4;
    chunk.UpdateProps();
    EXPECT_TRUE(Take().empty()) << "no zone, a disabled zone (any bit hides), disabled, or not updated";

    QEMessage m = {141};
    // A null position switches the range test off, so the range of 0 excludes nobody. The zones
    // and the disabled bit still filter here because the last argument asks for enabled props.
    chunk.SendMessage(&m, 0, true, nullptr, 0, true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"msg 141 crate#5"})) << "enabledOnly ignores the 0x4 flag";
    chunk.SendMessage(&m, 0, true, nullptr, 0, false);
    EXPECT_EQ(Take().size(), 5u) << "without enabledOnly every prop is reached";
}

TEST_F(QEDistanceLevelChunkTest, BroadcastsFilterBySearchMaskAndRangeButGlobalsIgnoreRange) {
    // The last argument is the search mask: 1 for the static, 2 for the dynamic and the global. A
    // broadcast with mask 0 reaches them all, as the first send shows.
    ChunkDescriptor* stat = Descriptor("stat", QEPROP_TYPE_STATIC, 0, 100, 1);
    ChunkDescriptor* dyn = Descriptor("dyn", QEPROP_TYPE_DYNAMIC, 0, 100, 2);
    ChunkDescriptor* glob = Descriptor("glob", QEPROP_TYPE_GLOBAL, 0, 100, 2);
    Prop(stat, 1, 5.0f);
    Prop(dyn, 2, 5.0f);
    Prop(dyn, 3, 50.0f);
    Prop(dyn, 4, 0, false);
    Prop(glob, 5, 1.0e6f);
    Optimise();
    QEMessage m = {7};
    QEVector3 at = {0, 0, 0, 0};
    chunk.SendMessage(&m, 0, true, &at, 10.0f, false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"msg 7 stat#1", "msg 7 dyn#4", "msg 7 dyn#2", "msg 7 glob#5"}))
        << "statics first, props without a position always, globals however far";
    // Mask 2 matches the dynamic and global descriptors. With no position given there is no range
    // either, so dyn#3 at 50 now hears the message that the range of 10 kept from it.
    chunk.SendMessage(&m, 2, false, nullptr, 0, false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"msg 7 dyn#4", "msg 7 dyn#3", "msg 7 dyn#2", "msg 7 glob#5"}));
    // Mask 1 matches just the static prop, and the false argument leaves statics out, so nobody
    // remains.
    chunk.SendMessage(&m, 1, false, nullptr, 0, false);
    EXPECT_TRUE(Take().empty()) << "statics left out";
}

TEST_F(QEDistanceLevelChunkTest, StaticPropsAreUpdatedAndReachedInTreeOrderOnlyOnceInTheTree) {
    ChunkDescriptor* d = Descriptor("s", QEPROP_TYPE_STATIC, 0, 100, 1);
    Prop(d, 1, 30.0f);
    Prop(d, 2, 10.0f);
    Prop(d, 3, 20.0f);
    chunk.UpdateProps();
    EXPECT_TRUE(Take().empty()) << "no tree, no static walk";
    Optimise();
    chunk.UpdateProps();
    // The list holds 3, 2, 1 (newest first); pairing puts 10 and 20 first.
    EXPECT_EQ(Take(), (std::vector<std::string>{"msg -3 s#2", "update s#2", "msg -3 s#3", "update s#3",
                                                 "msg -3 s#1", "update s#1"}));

    // A static prop added after the trees were built is in the lists but
    // neither updated nor reached.
    ChunkProp* late = Prop(d, 4, 5.0f);
    chunk.UpdateProps();
    EXPECT_EQ(Take(), (std::vector<std::string>{"update s#2", "update s#3", "update s#1"}));
    QEMessage m = {9};
    chunk.SendMessage(&m, 0, true, nullptr, 0, false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"msg 9 s#2", "msg 9 s#3", "msg 9 s#1"}));
    // The list count and the leaf count differ by the late prop. Finding by name goes by the
    // lists, so it returns that prop even though the walks pass it by.
    EXPECT_EQ(chunk.GetStaticCount(), 4);
    EXPECT_EQ(chunk.staticTree.leafCount, 3);
    EXPECT_EQ(chunk.FindProp("s"), late);
}

TEST_F(QEDistanceLevelChunkTest, RangeQueriesReportDynamicThenGlobalPropsUpToTheirRoom) {
    ChunkDescriptor* stat = Descriptor("stat", QEPROP_TYPE_STATIC, 0, 100, 1);
    ChunkDescriptor* dyn = Descriptor("dyn", QEPROP_TYPE_DYNAMIC, 0, 100, 1);
    ChunkDescriptor* glob = Descriptor("glob", QEPROP_TYPE_GLOBAL, 0, 100, 1);
    Prop(stat, 1, 1.0f);
    ChunkProp* g1 = Prop(glob, 2, 1.0f);
    Prop(glob, 3, 0, false);
    ChunkProp* d1 = Prop(dyn, 4, 1.0f);
    ChunkProp* d2 = Prop(dyn, 5, 2.0f);
    ChunkProp* d3 = Prop(dyn, 6, 3.0f);
    Prop(dyn, 7, 20.0f);
    ChunkProp* d4 = Prop(dyn, 8, 4.0f);
    Prop(glob, 9, 5.0f);
    QEProp* out[8] = {};
    QEVector3 at = {0, 0, 0, 0};
    // With room for four, the four dynamic props within 10 use it up and no global is reported.
    // Prop 7 at 20 is out of range and takes no room.
    EXPECT_EQ(chunk.GetPropsInRange(out, 4, at, 10.0f, -1, false), 4);
    EXPECT_EQ(std::vector<QEProp*>(out, out + 4), (std::vector<QEProp*>{d4, d3, d2, d1}));
    EXPECT_EQ(chunk.GetPropsInRange(out, 8, at, 10.0f, -1, false), 6) << "no statics, no globals without a position";
    // Places 0 to 3 hold the dynamic props, place 4 the global with id 9 and place 5 the older one
    // with id 2.
    EXPECT_EQ(out[5], g1) << "the newest global comes first";
    // Every descriptor here has search mask 1, so mask 2 shares no bit with them and nothing is
    // reported; the -1 above has all bits set and matches each.
    EXPECT_EQ(chunk.GetPropsInRange(out, 8, at, 10.0f, 2, false), 0);
}

TEST_F(QEDistanceLevelChunkTest, FindPropSearchesGlobalsFirstAndFindDescriptorIgnoresCase) {
    ChunkDescriptor* stat = Descriptor("thing", QEPROP_TYPE_STATIC);
    ChunkProp* s = Prop(stat, 1, 1.0f);
    ChunkDescriptor* glob = Descriptor("Thing", QEPROP_TYPE_GLOBAL);
    ChunkProp* g = Prop(glob, 2, 0, false);
    // The two names differ in case alone, so both props match and the order of the search decides
    // which is returned.
    EXPECT_EQ(chunk.FindProp("THING"), g);
    EXPECT_EQ(chunk.FindDescriptor("thing"), glob) << "newest descriptor first";
    EXPECT_EQ(chunk.FindDescriptor("none"), nullptr);
    (void)s;
}

} // namespace
