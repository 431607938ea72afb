// The prop creator as a chunk builds it: each creator placement asks for
// its own count of props of its own class, which arrive once the chunk is
// built and are handed out in turn; and references to props by id.
#include "game/actors/PropCreator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "game/flow/level/PropCreation.h"
#include "platform/os.h"
#include "support/TestPlatform.h"

namespace {

// Counts only resolve messages: the comparison adds 1 for that id and 0 for anything else, so a
// test can tell one resolve from none or two.
class Thing : public QEProp {
public:
    void Message(QEMessage* m) override { resolves += m->id == TOOLS_MSG_PROP_CREATOR_RESOLVE; }
    int resolves = 0;
};

// Pairs each class alias used in the ini texts with its create functions. SetUp passes this table
// without a length, so the row of nulls has to stay last.
QEPropCreationTable gTable[] = {
    {"CLS_Tools_PropCreator", DescriptorCreatorHelper<QEPropDescriptor>::Create,
     PropCreatorHelper<Tools_PropCreator>::Create},
    {"CLS_Thing", nullptr, PropCreatorHelper<Thing>::Create},
    {nullptr, nullptr, nullptr},
};

class PropCreator : public testing::Test {
protected:
    // The order matters: the OS heap is restarted first, then the main heap is made and pushed,
    // and only then do the ini and the scene manager get loaded.
    void SetUp() override {
        TestPlatform_RestartOsHeap(PlatformOptions());
        QEHeap::InitModule();
        gMainHeap.Init(4 << 20, 128, "Main", nullptr);
        gMainHeap.Push();
        models.Load("[creator]\nalias = CLS_Tools_PropCreator\n[thing]\nalias = CLS_Thing\n");
        QESceneManagerInit init = {};
        init.pDescriptorIni = &models.ini;
        init.pCreationTable = gTable;
        init.chunkCount = 2;
        init.loadTimeSlice = -1.0f; // no slice: the whole chunk at once
        gQE.Init(&init);
        gQE.SetWorkingChunk(gQE.GetChunkArray()[1]);
    }
    void TearDown() override {
        gQE.SetWorkingChunk(nullptr);
        gQE.Deinit();
        // Pops until Pop reports that nothing is left, so heaps pushed by a test go too, not just
        // the main one.
        while (QEHeap::Pop()) {
        }
        QEHeap::InitModule();
    }
    // Builds the chunk; the creators in placement order.
    std::vector<Tools_PropCreator*> Build(const char* text) {
        chunk.Load(text);
        gQE.BeginChunkLoad(&chunk.ini);
        // Loading proceeds in steps. The cap of 100 makes a load that never finishes end in failed
        // expectations instead of a hang.
        for (int i = 0; i < 100 && !gQE.LoadChunk(); i++) {
        }
        std::vector<Tools_PropCreator*> creators;
        if (QEPropDescriptor* d = gQE.FindDescriptorInLocalChunk("creator")) {
            for (QEProp* p = d->pFirstInstance; p; p = p->pNextInstance) {
                // The instance list runs newest first, so inserting at the front gives back
                // placement order: creators[0] is the first block in the text.
                creators.insert(creators.begin(), (Tools_PropCreator*)p);
            }
        }
        return creators;
    }
    CompiledIni models, chunk;
};

TEST_F(PropCreator, EachCreatorMakesItsOwnPoolAndHandsItOutInTurn) {
    // Four placements of one descriptor, split by the lone "=" lines: a good pool of 3, an unknown
    // class, a count of 0, and a count with no class name.
    std::vector<Tools_PropCreator*> creators = Build("[creator] {\n"
                                                     "  createPropCount = 3\n"
                                                     "  createPropName = thing\n"
                                                     "  =\n"
                                                     "  createPropCount = 2\n"
                                                     "  createPropName = nosuch\n"
                                                     "  =\n"
                                                     "  createPropCount = 0\n"
                                                     "  createPropName = thing\n"
                                                     "  =\n"
                                                     "  createPropCount = 4\n"
                                                     "}\n");
    ASSERT_EQ(creators.size(), 4u);
    Tools_PropCreator* pool = creators[0];
    ASSERT_EQ(pool->GetPropCount(), 3);
    QEProp* made[3];
    for (int i = 0; i < 3; i++) {
        made[i] = pool->GetProp(i);
        ASSERT_NE(made[i], nullptr) << i;
        EXPECT_STREQ(made[i]->pDescriptor->name, "thing");
    }
    EXPECT_NE(made[0], made[1]);
    // Five calls on three slots: the turn wraps from slot 2 back to slot 0.
    for (int i : {0, 1, 2, 0, 1}) {
        EXPECT_EQ(pool->GetNextProp(), made[i]);
    }
    EXPECT_EQ(pool->GetProp(3), nullptr);

    Tools_PropCreator* unknown = creators[1];
    ASSERT_EQ(unknown->GetPropCount(), 2) << "its own count, not the first creator's";
    EXPECT_EQ(unknown->GetProp(0), nullptr) << "no such class: the slots stay empty";
    EXPECT_EQ(unknown->GetProp(1), nullptr);
    EXPECT_EQ(creators[2]->GetPropCount(), 0);
    EXPECT_EQ(creators[2]->creator.ppProps, nullptr) << "a count of 0 allocates nothing";
    EXPECT_EQ(creators[3]->GetPropCount(), 0) << "no class name: nothing made";
    EXPECT_EQ(creators[3]->GetNextProp(), nullptr);

    // Resolve also runs on the creators with empty slots or no array. Each made prop belongs to
    // the first creator alone, so it must hear exactly one message.
    for (Tools_PropCreator* c : creators) {
        c->Resolve();
    }
    for (QEProp* p : made) {
        EXPECT_EQ(((Thing*)p)->resolves, 1);
    }
    // Comes last because it empties the pool that the checks above read.
    pool->Deinit();
    EXPECT_EQ(pool->GetPropCount(), 0);
    EXPECT_EQ(pool->GetNextProp(), nullptr);
}

TEST_F(PropCreator, ACreatorTakenDownBeforeItsPropsArriveIsNotWrittenInto) {
    Tools_PropCreatorObject creator;
    // This creator queues its three requests before any chunk is loading, so they are still
    // waiting when Deinit runs.
    creator.Init("thing", 3);
    ASSERT_NE(creator.ppProps, nullptr);
    creator.Deinit();
    // The next loading step serves the ring: nothing is made for the gone creator.
    std::vector<Tools_PropCreator*> none = Build("[creator] {\n  createPropCount = 0\n}\n");
    ASSERT_EQ(none.size(), 1u);
    QEPropDescriptor* thing = gQE.FindDescriptorInLocalChunk("thing");
    // The only placement asks for 0 props, so an instance of "thing" could come only from the
    // withdrawn requests. A descriptor that was never loaded passes as well.
    EXPECT_TRUE(thing == nullptr || thing->pFirstInstance == nullptr);
}

// A count far past what the scene's request ring holds asks only until the
// ring refuses, and keeps the slots it got: every slot is one that will be
// served.
TEST_F(PropCreator, ACountPastTheRequestRingKeepsTheRequestsQueued) {
    Tools_PropCreatorObject creator;
    // The largest count allocates no more slots than the ring holds.
    creator.Init("thing", 0x7fffffff);
    EXPECT_GT(creator.GetPropCount(), 0);
    EXPECT_LE(creator.GetPropCount(), gQE.GetDeferredLength());
    creator.Deinit();
}

TEST_F(PropCreator, AResolvablePropIsLookedUpByItsIdEachTime) {
    Build("[thing] {\n  ID = 7\n}\n");
    CompiledIni lines("target = 7\nother = 3\n");
    QEIniLine* line = lines->GetFirstLine();
    Tools_ResolvableProp ref;
    // Only the line passed in is tested against the key: "other" exists in the text, but this line
    // is "target".
    EXPECT_FALSE(ref.LoadLine(line, "other"));
    ASSERT_TRUE(ref.LoadLine(line, "target"));
    EXPECT_EQ(ref.propId, 7);
    QEProp* thing = ref.GetProp();
    ASSERT_NE(thing, nullptr);
    EXPECT_STREQ(thing->pDescriptor->name, "thing");
    EXPECT_EQ(ref.pProp, nullptr) << "the answer is not kept";
    // Lives on the stack and not in the chunk, so no id lookup can return it. With propId still 7,
    // getting it back shows that pProp wins.
    Thing other;
    ref.pProp = &other;
    EXPECT_EQ(ref.GetProp(), &other) << "a stored prop comes first";
    // Must be cleared first, or the stored prop would hide the failed lookup of id 8.
    ref.pProp = nullptr;
    ref.propId = 8;
    EXPECT_EQ(ref.GetProp(), nullptr);
}

} // namespace
