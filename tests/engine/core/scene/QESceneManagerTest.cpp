// The scene manager base: the creation table and alias chains, props by
// name and deferred, time-sliced chunk loading, and the prop resolver.
#include "engine/core/scene/QESceneManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/core/QEHeap.h"
#include "engine/core/files/QEIni.h"
#include "engine/core/scene/QEProp.h"

namespace {

// Descriptor factories that say which row made them.
std::vector<std::string> gRowsUsed;
// Each N yields a distinct plain function, which a creation row can hold as a bare pointer; N
// indexes names, so it must be 0 to 3.
template <int N> QEPropDescriptor* Tagged() {
    static const char* const names[] = {"CLS_Crate", "B", "thing", "CLS_Other"};
    gRowsUsed.push_back(names[N]);
    return QE_NEW TestDescriptor;
}
QEProp* MakeTestProp(QEPropDescriptor*) { return QE_NEW TestProp; }

// [thing] leads to [B] and on to [CLS_Crate], while [*] stands in for names without a section. The
// target of [orphan] has neither section nor row, and [loop] names itself, so both chains must end
// in null.
const char* const kDescriptors = "[thing]\nalias = B\nName = thing\n"
                                 "[B]\nalias = CLS_Crate\nName = B\n"
                                 "[CLS_Crate]\nName = crate\n@P2 Name = masked\n"
                                 "[*]\nalias = CLS_Crate\nName = star\n"
                                 "[orphan]\nalias = nowhere\n"
                                 "[loop]\nalias = loop\n"
                                 "[prop_crate]\nalias = CLS_Crate\n"
                                 "[prop_lamp]\nalias = CLS_Crate\n";

class QESceneManagerTest : public SceneFixture {
protected:
    // gRowsUsed outlives a single test, so tags left by an earlier one would break the exact
    // comparisons.
    void SetUp() override {
        SceneFixture::SetUp();
        gRowsUsed.clear();
    }
    // The scene works on table.data() itself and sorts it in place, so the rows stay in a member
    // that lives as long as the scene uses them. The null row marks the end.
    void StartWith(std::vector<QEPropCreationTable> rows, const char* commandLine = "") {
        table = rows;
        table.push_back({nullptr, nullptr, nullptr});
        StartScene(kDescriptors, table.data(), {}, commandLine);
    }
    void StartDefault(const char* commandLine = "") {
        StartWith({{"CLS_Other", Tagged<3>, MakeTestProp}, {"CLS_Crate", Tagged<0>, MakeTestProp}}, commandLine);
    }
    // The cast holds because every row in these tests makes a TestProp; at() throws when fewer
    // props were made than expected.
    TestProp* PropAt(size_t i) { return (TestProp*)scene.props.at(i); }
    // Walks a chunk ini completely, counting the steps.
    int LoadAll(QEIni* chunk, int maxSteps = 100) {
        // Returns how many LoadChunk calls it took until one reported the end, or -1 when maxSteps
        // ran out. A result of 1 means the whole chunk went through in a single step.
        scene.BeginChunkLoad(chunk);
        for (int steps = 1; steps <= maxSteps; steps++) {
            if (scene.LoadChunk()) {
                return steps;
            }
        }
        return -1;
    }

    std::vector<QEPropCreationTable> table;
};

TEST_F(QESceneManagerTest, AliasChainsPickTheRowAndLayerTheSections) {
    StartWith({{"CLS_Crate", Tagged<0>, MakeTestProp},
               {"CLS_Other", Tagged<3>, MakeTestProp},
               {"b", Tagged<1>, MakeTestProp}});
    EXPECT_STREQ(table[0].name, "b") << "the table is sorted ignoring case";
    // The null row is not counted: four entries, three rows.
    EXPECT_EQ(scene.creationTableCount, 3);

    QEPropCreationTable* row = nullptr;
    TestDescriptor* d = (TestDescriptor*)scene.CreateDescriptor("thing", &row);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, "b") << "B comes before CLS_Crate in the chain";
    // One tag only: the factory of CLS_Crate, further down the chain, must not run as well.
    EXPECT_EQ(gRowsUsed, std::vector<std::string>{"B"});
    EXPECT_STREQ(d->name, "thing");
    // The aliased sections first, so that nearer ones override them.
    EXPECT_EQ(d->lines, (std::vector<std::string>{"Name crate", "Name B", "Name thing"}));

    // The second request finds the first descriptor through a lookup that ignores case, so no new
    // one is made and the list stays at one.
    EXPECT_EQ(scene.CreateDescriptor("THING", &row), d) << "once per chunk and name";
    EXPECT_EQ(scene.descriptors.size(), 1u);

    // No section is called "unknown", so [*] and its alias supply the lines, yet the descriptor
    // carries the name asked for and not "*".
    TestDescriptor* star = (TestDescriptor*)scene.CreateDescriptor("unknown", &row);
    ASSERT_NE(star, nullptr);
    EXPECT_STREQ(row->name, "CLS_Crate");
    EXPECT_EQ(star->lines, (std::vector<std::string>{"Name crate", "Name star"}));
    EXPECT_STREQ(star->name, "unknown");

    // A chain that reaches no row, and one that loops, make nothing.
    EXPECT_EQ(scene.CreateDescriptor("orphan", &row), nullptr);
    // row still pointed at CLS_Crate from the call before, so null here shows that a failed call
    // clears it.
    EXPECT_EQ(row, nullptr);
    EXPECT_EQ(scene.CreateDescriptor("loop", &row), nullptr);
    EXPECT_EQ(scene.CreateDescriptor(nullptr, &row), nullptr);
}

TEST_F(QESceneManagerTest, ThePropsOwnNameIsSearchedFirst) {
    StartWith(
        {{"CLS_Crate", Tagged<0>, MakeTestProp}, {"thing", Tagged<2>, MakeTestProp}, {"B", Tagged<1>, MakeTestProp}});
    QEPropCreationTable* row = nullptr;
    // All three names of the chain have a row here. The search starts with the name itself, so
    // "thing" wins; without that row, B would.
    ASSERT_NE(scene.CreateDescriptor("thing", &row), nullptr);
    EXPECT_STREQ(row->name, "thing");
}

TEST_F(QESceneManagerTest, PropsMadeByNameReadNoLines) {
    StartDefault();
    TestProp* p = (TestProp*)scene.CreateProp("prop_crate");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->lines.empty());
    // Unlike a pool instance, a prop made by name is not disabled at the end, so "Disable" is
    // missing from the calls.
    EXPECT_EQ(p->calls, (std::vector<std::string>{"CreateGeometry", "LoadDone", "OnPropSwapIn"}));
    EXPECT_EQ(p->groupMask, 1u);
    EXPECT_EQ(p->pDescriptor, scene.FindDescriptor("prop_crate"));
    EXPECT_EQ(scene.props.size(), 1u);
    // loadInfo is shared by all props. With no lines to place the prop, its matrix must hold
    // identity values; two elements are sampled, one on the diagonal and one off it.
    EXPECT_EQ(QEProp::loadInfo.matrix.m[0], 1.0f);
    EXPECT_EQ(QEProp::loadInfo.matrix.m[12], 0.0f);
    EXPECT_EQ(scene.CreateProp("orphan"), nullptr);
}

// [*] would give a descriptor to any section name without one of its own, so the empty descriptor
// list shows that these sections are passed over before any lookup, nested braces included.
TEST_F(QESceneManagerTest, AChunkOfSkippedSectionsCreatesNothing) {
    StartDefault();
    CompiledIni chunk(
        "[HEADER]\nversion = 1 {\n  a = 1\n}\n[bounding_region] {\n  x = 1\n}\n[SWAP_GROUP_INFO]\nloose = 1\n");
    EXPECT_EQ(LoadAll(&chunk.ini), 1);
    EXPECT_TRUE(scene.props.empty());
    EXPECT_TRUE(scene.descriptors.empty());
}

TEST_F(QESceneManagerTest, SectionsCreatePoolsAndInstancesFromSubLineRuns) {
    StartDefault();
    // A lone "=" ends one instance and starts the next. The trailing one has no lines after it and
    // makes nothing, so the count is 3 from the pool plus 2 from the runs, 5 in all.
    CompiledIni chunk("[prop_crate] pool 3 {\n  pos = 1 2 3\n}\n"
                      "[prop_lamp] {\n"
                      "  ID = 7\n  pos = 1 0 0\n"
                      "  =\n"
                      "  zone = 2\n  @P2 ID = 99\n  scale = 2 2 2\n"
                      "  =\n"
                      "}\n"
                      "[orphan] {\n  pos = 1 1 1\n}\n"
                      "loose = 1\n");
    EXPECT_EQ(LoadAll(&chunk.ini), 1);
    ASSERT_EQ(scene.props.size(), 5u);
    QEPropDescriptor* crate = scene.FindDescriptor("prop_crate");
    // Props are added in section order, so the pool takes indices 0 to 2 and the runs 3 and 4. The
    // pool's pos line is never offered to its instances.
    for (int i = 0; i < 3; i++) {
        TestProp* p = PropAt((size_t)i);
        EXPECT_EQ(p->pDescriptor, crate);
        EXPECT_TRUE(p->IsDisabled());
        EXPECT_TRUE(p->lines.empty()) << "pool instances read no lines";
        EXPECT_EQ(p->calls.back(), "Disable");
    }
    EXPECT_NE(crate->CreateInstance(), nullptr);

    TestProp* first = PropAt(3);
    TestProp* second = PropAt(4);
    EXPECT_EQ(first->lines, (std::vector<std::string>{"ID 7", "pos 1 0 0"}));
    // The masked "@P2 ID = 99" is neither recorded nor applied.
    EXPECT_EQ(second->lines, (std::vector<std::string>{"zone 2", "scale 2 2 2"}));
    EXPECT_EQ(first->id, 7);
    // "zone = 2" gives mask 2, where a prop without a zone line has 1.
    EXPECT_EQ(second->groupMask, 2u);
    // Nothing in the test adds the prop to the resolver; loading its ID line did.
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(7), first);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"CreateGeometry", "LoadDone", "OnPropSwapIn"}));
    EXPECT_EQ(scene.descriptors.size(), 2u) << "a section without a row is skipped";
}

TEST_F(QESceneManagerTest, DeferredCreationsDrainAroundEachSection) {
    StartDefault();
    QEProp* early = nullptr;
    // A temporary name: the ring keeps its own copy.
    char name[32];
    snprintf(name, sizeof(name), "prop_lamp");
    scene.CreatePropDeferred(name, &early);
    EXPECT_EQ(early, nullptr);
    snprintf(name, sizeof(name), "overwritten");
    // TestProp::LoadLine turns the defer line into a CreatePropDeferred call, so that request
    // enters the ring while the first section is still being loaded.
    CompiledIni chunk("[prop_crate] {\n  defer = prop_lamp\n}\n[prop_crate] {\n  pos = 0 0 0\n}\n");
    EXPECT_EQ(LoadAll(&chunk.ini), 1);
    // The early request before the first section's props, the one asked for
    // by a prop right after them.
    EXPECT_EQ(TestProp::log,
              (std::vector<std::string>{"init prop_lamp", "init prop_crate", "init prop_lamp", "init prop_crate"}));
    ASSERT_NE(early, nullptr);
    EXPECT_STREQ(early->pDescriptor->name, "prop_lamp");
    ASSERT_EQ(TestProp::deferredCount, 1);
    EXPECT_NE(TestProp::deferred[0], nullptr);
    // Two requests for one name give two props that share a descriptor, not one prop handed out
    // twice.
    EXPECT_NE(TestProp::deferred[0], early);

    // Starts as a non-null marker, so the null checked below must have been written by the load.
    QEProp* none = (QEProp*)1;
    scene.CreatePropDeferred("orphan", &none);
    EXPECT_EQ(LoadAll(&chunk.ini), 1);
    EXPECT_EQ(none, nullptr) << "a name without a descriptor stores null";
}

TEST_F(QESceneManagerTest, TheRingHoldsItsLengthAndRefusesMore) {
    StartDefault();
    EXPECT_EQ(scene.GetDeferredLength(), 128);
    // The ring stores the addresses of these elements and writes through them later, so the vector
    // must not grow before the load. The marker 1 tells a slot that was written from one that was
    // not.
    std::vector<QEProp*> outs(129, (QEProp*)1);
    for (int i = 0; i < 129; i++) {
        scene.CreatePropDeferred("prop_lamp", &outs[(size_t)i]);
    }
    // Requests 0 to 127 fill the ring. The 129th is refused on the spot, with null stored before
    // any load has run.
    EXPECT_EQ(outs[128], nullptr);
    // A section without lines makes no instance, so all 128 props counted below come from the
    // ring.
    CompiledIni chunk("[prop_crate]\n");
    EXPECT_EQ(LoadAll(&chunk.ini), 1);
    EXPECT_EQ(scene.props.size(), 128u);
    EXPECT_NE(outs[127], nullptr);
    EXPECT_EQ(outs[128], nullptr);
}

TEST_F(QESceneManagerTest, MakeAllDoublesTheRing) {
    StartDefault("makeall");
    // Twice the usual 128.
    EXPECT_EQ(scene.GetDeferredLength(), 256);
}

TEST_F(QESceneManagerTest, StepsStopWhenTheirTimeIsUpOnlyWithChunkHeaps) {
    StartDefault();
    CompiledIni chunk("[prop_crate] pool 2\n[prop_lamp] {\n  pos = 0 0 0\n  =\n  pos = 1 1 1\n}\n[prop_crate]\n");
    // Each prop takes longer than a whole step's budget.
    TestProp::initTicks = 3 * QESceneManager::TICKS_PER_SLICE_UNIT;
    EXPECT_EQ(LoadAll(&chunk.ini), 1) << "without chunk heaps a step never stops early";
    // Two pool instances and two runs; the last section has no lines and adds none.
    EXPECT_EQ(scene.props.size(), 4u);

    // Only the scene's lists are emptied; the objects stay in the live lists until TearDown. With
    // the descriptors gone, the next pass has to create them afresh.
    scene.props.clear();
    scene.descriptors.clear();
    QESceneManager::bChunksUseHeaps = 1;
    scene.BeginChunkLoad(&chunk.ini);
    std::vector<size_t> madeAfterStep;
    bool done = false;
    // The bound makes a loader that never finishes fail the check below instead of hanging the
    // test.
    for (int i = 0; i < 20 && !done; i++) {
        done = scene.LoadChunk();
        madeAfterStep.push_back(scene.props.size());
    }
    EXPECT_TRUE(done);
    // One pool instance per step, then both instances of the run-section in
    // one stage; the last step finds the end.
    EXPECT_EQ(madeAfterStep, (std::vector<size_t>{1, 2, 4, 4}));

    // Quick steps finish at once, whatever slice the level data gave.
    TestProp::initTicks = 0;
    // Chunk heaps are still on, so the time limit applies. A slice of -1 leaves no time at all,
    // and 1e30 is more than a 64-bit tick count can hold; neither may stall the load.
    for (float slice : {2.0f, -1.0f, 1e30f}) {
        scene.props.clear();
        scene.descriptors.clear();
        scene.loadTimeSlice = slice;
        EXPECT_EQ(LoadAll(&chunk.ini), 1) << slice;
    }
}

TEST_F(QESceneManagerTest, ResolverProbesPastSharedHomeSlots) {
    StartDefault();
    TestProp* five = (TestProp*)scene.CreateProp("prop_crate");
    TestProp* other = (TestProp*)scene.CreateProp("prop_crate");
    // 1029 is 1024 + 5, so both ids have home slot 5 and the second one added moves on to slot 6.
    five->id = 5;
    other->id = 1029;
    QESceneManager::PropResolver_Add(five, "");
    QESceneManager::PropResolver_Add(other, "named");
    EXPECT_EQ(QESceneManager::PropResolver_GetTable()[6].id, 1029);
    // An empty name is replaced by the name of the prop's descriptor.
    EXPECT_STREQ(QESceneManager::PropResolver_GetTable()[5].name, "prop_crate");
    EXPECT_STREQ(QESceneManager::PropResolver_GetTable()[6].name, "named");
    QESceneManager::PropResolver_Remove(five);
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(5), nullptr);
    // Slot 5 is vacant now, yet the search for 1029 has to go on past it; stopping there would
    // lose the prop in slot 6.
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(1029), other);
    // Id 0 never resolves, and 77 was never added.
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(0), nullptr);
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(77), nullptr);
}

TEST_F(QESceneManagerTest, ResolverHidesPropsOfChunksThatAreNotReady) {
    StartDefault();
    // Must be set before CreateProp, which stamps the working chunk's index on the prop.
    scene.workingChunkIndex = 2;
    TestProp* p = (TestProp*)scene.CreateProp("prop_crate");
    EXPECT_EQ(p->chunkIndex, 2);
    p->id = 40;
    QESceneManager::PropResolver_Add(p, nullptr);
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(40), p) << "the working chunk sees its own props";
    scene.workingChunkIndex = 0;
    // Chunk 2 is neither the working chunk nor ready, so its prop is withheld although it is still
    // in the table.
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(40), nullptr);
    scene.chunkReady[2] = true;
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(40), p);
    scene.workingChunkIndex = -1;
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(40), p);
}

TEST_F(QESceneManagerTest, AFullResolverRefusesInsteadOfHanging) {
    StartDefault();
    TestProp* p = (TestProp*)scene.CreateProp("prop_crate");
    // One prop can fill the whole table because Add stores the id it has at that moment; changing
    // p->id later does not touch earlier entries.
    for (int i = 1; i <= QESceneManager::RESOLVER_SIZE; i++) {
        p->id = i;
        QESceneManager::PropResolver_Add(p, nullptr);
    }
    p->id = 5000;
    QESceneManager::PropResolver_Add(p, nullptr);
    // With no empty slot left, both adding and resolving have to give up after one full turn.
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(5000), nullptr);
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(1024), p);
    // 2048 shares home slot 0 with 1024, so the search must compare ids and not just find the slot
    // taken.
    EXPECT_EQ(QESceneManager::PropResolver_Resolve(2048), nullptr);
}

} // namespace
