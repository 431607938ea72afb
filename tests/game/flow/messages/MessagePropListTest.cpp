// The message prop lists filled by the chunk hook, their sphere walks, and
// the blocking-prop registry with its data-driven prop.
#include "game/flow/messages/MessagePropList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/math/QEMatrix.h"
#include "engine/core/scene/QEProp.h"
#include "game/flow/level/BlockProp.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/PropRowTest.h"

namespace {

QEVector3 V(float x, float y, float z) { return QEVector(x, y, z); }

class CountingProp : public QEProp {
public:
    // Counts deliveries without looking at the message, so a test learns who was reached and how
    // often.
    void Message(QEMessage*) override { received++; }
    int received = 0;
};

// Descriptors whose instances stand one unit apart along X.
class MessagePropListTest : public PropRowTest<CountingProp> {
protected:
    void SetUp() override { list.Init("PropList", 100); }
    void TearDown() override { list.Deinit(); }
    // Counts come back in creation order across descriptors, so one vector can be compared with a
    // whole expected row.
    std::vector<int> Received() const {
        std::vector<int> r;
        for (const auto& p : props) {
            r.push_back(p->received);
        }
        return r;
    }

    MessagePropList list;
};

TEST_F(MessagePropListTest, SendReachesInstancesStrictlyInsideByMask) {
    list.Add(Descriptor(0x2, 3, 1.0f)); // props 0-2 at x = 1, 2, 3
    list.Add(Descriptor(0x20, 2, 1.0f)); // props 3-4 at x = 1, 2
    props[1]->pLocalToWorld = nullptr; // no matrix: never reached
    props[4]->Disable();
    QESimpleMessage msg = {};
    msg.id = 300;
    // Mask 0 means no filter; otherwise a descriptor needs a shared bit. With mask 0 and radius 3,
    // x = 1 is reached in both rows, the x = 2 props are out for lack of a matrix and for being
    // disabled, and x = 3 fails the strict comparison.
    const struct {
        int mask;
        float radius;
        std::vector<int> want;
    } cases[] = {
        {0, 3.0f, {1, 0, 0, 1, 0}},     // every descriptor; x = 3 is exactly at the radius
        {0x2, 10.0f, {1, 0, 1, 0, 0}},  // only the first descriptor
        {0x22, 0.0f, {0, 0, 0, 0, 0}},
        {0x1, 10.0f, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        for (auto& p : props) {
            p->received = 0;
        }
        list.SendMessage(&msg, c.mask, V(0, 0, 0), c.radius);
        EXPECT_EQ(Received(), c.want) << c.mask << " " << c.radius;
    }

    QEProp* out[8];
    // Radius 2.5 covers x = 1 and x = 2 of the second descriptor but just x = 1 of the first,
    // whose x = 2 prop has no matrix. Unlike sending, the query does not skip disabled props.
    ASSERT_EQ(list.GetPropsInRange(out, 8, V(0, 0, 0), 2.5f, 0), 3);
    EXPECT_EQ(out[0], props[3].get()) << "the newest entry first";
    EXPECT_EQ(out[1], props[4].get()) << "the disabled prop is still found";
    EXPECT_EQ(out[2], props[0].get());
}

TEST_F(MessagePropListTest, RangeQueryStopsAtMax) {
    list.Add(Descriptor(0x2, 5, 1.0f));
    // Zeroed so that the null in out[3] proves nothing was written past the maximum of 3.
    QEProp* out[5] = {};
    EXPECT_EQ(list.GetPropsInRange(out, 3, V(0, 0, 0), 100.0f, 0), 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(out[i], props[i].get()) << "the first met, in instance order";
    }
    EXPECT_EQ(out[3], nullptr);
}

TEST_F(MessagePropListTest, CapacityFindAndRemove) {
    // SetUp has already given the list 100 entries, so it is released before it is set up again
    // with room for two.
    list.Deinit();
    list.Init("EnemyList", 2);
    QEPropDescriptor* a = Descriptor(0x8, 0, 0.0f);
    QEPropDescriptor* b = Descriptor(0x8, 0, 0.0f);
    QEPropDescriptor* c = Descriptor(0x8, 0, 0.0f);
    MessagePropData* ea = list.Add(a);
    ASSERT_NE(ea, nullptr);
    EXPECT_EQ(ea->pDescriptor, a);
    EXPECT_NE(list.Add(b), nullptr);
    EXPECT_EQ(list.Add(c), nullptr) << "full";
    EXPECT_EQ(list.Add(nullptr), nullptr);
    EXPECT_EQ(list.Find(a), ea);
    EXPECT_EQ(list.Find(c), nullptr);
    list.Remove(a);
    EXPECT_EQ(list.Find(a), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_NE(list.Add(c), nullptr) << "the freed entry is reused";
    // Remove takes an entry or a descriptor, so the null on the next line needs its cast to choose
    // the overload. Of b and c, c remains, and removing null changes nothing.
    list.Remove(list.Find(b));
    list.Remove((QEPropDescriptor*)nullptr);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(MessagePropListTest, ChunkHookSortsDescriptorsIntoTheThreeLists) {
    // The hook files descriptors into these global lists, not the fixture's own, so the test sets
    // them up and releases them itself.
    gb.enemyList.Init("EnemyList", 50);
    gb.propList.Init("PropList", 100);
    gb.collectList.Init("CollectList", 30);
    // The enemy bit wins over the prop bit, so no descriptor lands in both lists, while the
    // collect bit is judged on its own. PROP_Trap and PROP_ExplodeMsg also lead to the prop list.
    const struct {
        u32 mask;
        bool enemy, prop, collect;
    } cases[] = {
        {PROP_Enemy, true, false, false},
        {PROP_Enemy | PROP_Prop | PROP_CollectRequestMsg, true, false, true},
        {PROP_Trap, false, true, false},
        {PROP_ExplodeMsg | PROP_CollectRequestMsg, false, true, true},
        {PROP_CollectRequestMsg, false, false, true},
        {0x1, false, false, false},
    };
    for (const auto& c : cases) {
        QEPropDescriptor* d = Descriptor(c.mask, 0, 0.0f);
        // The same list set is used for loading and unloading, so the removal looks exactly where
        // the descriptor was added.
        const int lists = ChunkManager_MessageListsOf(c.mask);
        MessagePropList_ChunkHook(d, lists, true);
        EXPECT_EQ(gb.enemyList.Find(d) != nullptr, c.enemy) << std::hex << c.mask;
        EXPECT_EQ(gb.propList.Find(d) != nullptr, c.prop) << std::hex << c.mask;
        EXPECT_EQ(gb.collectList.Find(d) != nullptr, c.collect) << std::hex << c.mask;
        MessagePropList_ChunkHook(d, lists, false);
        EXPECT_EQ(gb.enemyList.Find(d) || gb.propList.Find(d) || gb.collectList.Find(d), false);
    }
    gb.enemyList.Deinit();
    gb.propList.Deinit();
    gb.collectList.Deinit();
}

TEST(BlockPropManager, FiftyTwoEntriesReusedAndDisabledInPlace) {
    BlockPropManager manager;
    manager.Init();
    // One prop more than the registry holds, all built up front: the entries keep raw addresses,
    // which a growing vector would change.
    std::vector<QEProp> props(BlockPropManager::MAX_BLOCKS + 1);
    QEVector3 where = V(1, 2, 3);
    for (int i = 0; i < BlockPropManager::MAX_BLOCKS; i++) {
        // Entry 0 alone gets the flag and entry 1 alone a position. The pointer itself is stored,
        // so the vector must outlive the entry.
        EXPECT_TRUE(manager.AddToList(&props[i], 10.0f, 2.0f, i == 0, i == 1 ? &where : nullptr)) << i;
    }
    QEProp& last = props[BlockPropManager::MAX_BLOCKS];
    EXPECT_FALSE(manager.AddToList(&last, 1.0f, 1.0f, false, nullptr)) << "the 53rd";
    EXPECT_EQ(manager.blocks[0].bFlag, 1);
    EXPECT_EQ(manager.blocks[1].pPosition, &where);

    manager.SetEnabled(&props[5], false);
    EXPECT_EQ(manager.blocks[5].pProp, &props[5]) << "disabling keeps the entry";
    EXPECT_EQ(manager.blocks[5].bEnabled, 0);

    EXPECT_TRUE(manager.RemoveFromList(&props[5]));
    EXPECT_FALSE(manager.RemoveFromList(&props[5]));
    const BlockPropEntry& freed = manager.blocks[5];
    // A freed entry goes back to enabled, otherwise the next prop to take slot 5 would inherit the
    // disabled state of the one that left.
    EXPECT_TRUE(freed.pProp == nullptr && freed.influenceRadius == 0.0f && freed.bEnabled == 1);
    EXPECT_TRUE(manager.AddToList(&last, 4.0f, 3.0f, false, nullptr));
    EXPECT_EQ(manager.blocks[5].pProp, &last);
    EXPECT_EQ(manager.blocks[5].bEnabled, 1);
    EXPECT_FLOAT_EQ(manager.blocks[5].collisionRadius, 3.0f);
}

TEST(BlockProp, ReadsBothSpheresAndListsItselfWhileLoaded) {
    BlockPropManager manager;
    manager.Init();
    // The prop finds the registry through this global, so it is swapped for a local one and must
    // be put back before that one goes out of scope.
    BlockPropManager* saved = gb.pBlockManager;
    gb.pBlockManager = &manager;
    CompiledIni ini("influenceSphere {\n radius = 250\n}\ncollisionSphere {\n radius = 40\n other = 3\n}\n");
    auto descriptor = std::make_unique<PXPropExDescriptor>(); // no properties
    auto prop = std::make_unique<BlockProp>();
    prop->pDescriptor = descriptor.get();
    prop->Init();
    EXPECT_EQ(prop->influenceRadius, 0.0f);
    // The unknown key in the collisionSphere block neither makes LoadLine fail nor disturbs the
    // radius of 40.
    for (QEIniLine* line = ini->GetFirstLine(); line; line = ini->GetNextLine(line)) {
        EXPECT_TRUE(prop->LoadLine(line)) << line->GetFieldName();
    }
    prop->LoadDone();
    BlockPropEntry* entry = manager.Find(prop.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->influenceRadius, 250.0f);
    EXPECT_FLOAT_EQ(entry->collisionRadius, 40.0f);
    EXPECT_EQ(entry->bFlag, 0);
    EXPECT_EQ(entry->pPosition, nullptr);
    // The registry holds a plain pointer to the prop, so Deinit has to take the entry out before
    // the prop is destroyed.
    prop->Deinit();
    EXPECT_EQ(manager.Find(prop.get()), nullptr);
    gb.pBlockManager = saved;
}

} // namespace
