// The game's creation table and its factories: rows the engine finds by
// name and alias chain ignoring case, and property-set props laid out at
// the alignment of their property set, sized by their descriptor.
#include "game/main/CreationTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/files/IniFixture.h"
#include "engine/core/scene/QEChunkSceneManager.h"
#include "engine/core/QEHeap.h"
#include "engine/core/QEString.h"
#include "framework/PXPropEx.h"
#include "game/flow/level/ChunkManager.h"
#include "game/enemies/troopers/DisguisedEnemy.h"
#include "game/enemies/traps/BladeTrap.h"
#include "game/enemies/traps/Boulder.h"
#include "game/enemies/traps/FlameTrap.h"
#include "game/enemies/troopers/FutureFrill.h"
#include "game/enemies/land/LandEnemy.h"
#include "game/enemies/traps/LaserTurret.h"
#include "game/enemies/traps/MovingTraps.h"
#include "game/enemies/traps/ScrubTurkey.h"
#include "game/enemies/traps/Trap.h"
#include "game/enemies/traps/TrapSpawnPool.h"
#include "game/enemies/land/Vorrath02.h"
#include "game/enemies/land/Vorrith.h"
#include "game/flow/level/PropCreation.h"
#include "platform/os.h"
#include "support/TestPlatform.h"

namespace {

// Starts each test with a fresh OS heap and one pushed engine heap, from which the factories
// allocate. What the tests create there is not deleted one by one but goes with the heap.
class CreationTable : public testing::Test {
protected:
    void SetUp() override {
        TestPlatform_RestartOsHeap(PlatformOptions());
        QEHeap::InitModule();
        gMainHeap.Init(4 << 20, 128, "Main", nullptr);
        gMainHeap.Push();
    }
    void TearDown() override {
        // Only the alias test starts the engine, so this is skipped for the others. It has to be
        // shut down while its heap still exists.
        if (gQE.IsInitialised()) {
            gQE.SetWorkingChunk(nullptr);
            gQE.Deinit();
        }
        // Pops until Pop reports that nothing is left. The stack may already be empty, since one
        // test empties it itself.
        while (QEHeap::Pop()) {
        }
        QEHeap::InitModule();
    }
};

TEST_F(CreationTable, EveryRowIsAClassNameWithAPropFactoryHandedToFlow) {
    EXPECT_EQ(ChunkManager::pCreationTable, gCreationTable);
    const int n = CreationTable_GetRowCount();
    ASSERT_GT(n, 0);
    std::set<std::string> names;
    for (int i = 0; i < n; i++) {
        const std::string name = gCreationTable[i].name;
        // Searching backwards from position 0 can only match at the very start, so this tests the
        // prefix.
        EXPECT_EQ(name.rfind("CLS_", 0), 0u) << name;
        EXPECT_NE(gCreationTable[i].pCreateProp, nullptr) << name;
        // Rows are looked up ignoring case, so two names that differ only in case would clash.
        // Lower-casing them first makes the set catch that. The cast is needed because tolower is
        // undefined for negative chars.
        std::string lower;
        for (char c : name) {
            lower += (char)tolower((unsigned char)c);
        }
        EXPECT_TRUE(names.insert(lower).second) << name << " twice";
    }
    // The row after the last counted one ends the table: it has no factories and is not part of
    // the row count.
    EXPECT_EQ(gCreationTable[n].pCreateDescriptor, nullptr);
    EXPECT_EQ(gCreationTable[n].pCreateProp, nullptr);
}

TEST_F(CreationTable, ASectionReachesItsRowThroughAliasesIgnoringCase) {
    // "pool" leads to POOL_BASE and from there to the class row, each step in a different case.
    // Its own 77 replaces the base's 10, while the 20 it leaves out is inherited. "stray" ends at
    // a name that has no row.
    CompiledIni models("[pool_base]\n"
                       "alias = cls_tools_propcreator\n"
                       "MaxDrawDist = 10\n"
                       "MaxUpdateDist = 20\n"
                       "[pool]\n"
                       "alias = POOL_BASE\n"
                       "MaxDrawDist = 77\n"
                       "[stray]\n"
                       "alias = CLS_NoSuchClass\n");
    QESceneManagerInit init = {};
    init.pDescriptorIni = &models.ini;
    init.pCreationTable = gCreationTable;
    init.chunkCount = 2;
    init.loadTimeSlice = 2.0f;
    gQE.Init(&init);
    // A working chunk is chosen before any descriptor is created; TearDown resets it to null
    // before the engine is shut down.
    gQE.SetWorkingChunk(gQE.GetChunkArray()[1]);
    QEPropCreationTable* row = nullptr;
    QEPropDescriptor* d = gQE.CreateDescriptor("pool", &row);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, "CLS_Tools_PropCreator");
    EXPECT_EQ(d->maxDrawDist, 77.0f) << "the named section is read last";
    EXPECT_EQ(d->maxUpdateDist, 20.0f) << "what it does not set comes from the sections it aliases";
    EXPECT_EQ(gQE.CreateDescriptor("stray", nullptr), nullptr) << "no row: no descriptor";
    // Sorted in place, ignoring case.
    for (int i = 1; i < CreationTable_GetRowCount(); i++) {
        EXPECT_LT(Str_CompareIgnoreCase(gCreationTable[i - 1].name, gCreationTable[i].name), 0) << i;
    }
}

TEST_F(CreationTable, PropertySetPropsAreSizedByTheirDescriptorAt64ByteAlignment) {
    typedef ExDescriptorCreatorHelper<PXPropEx, PXPropExDescriptor> ExDescriptor;
    typedef ExPropCreatorHelper<PXPropEx, PXPropExDescriptor> ExProp;
    PXPropExDescriptor* small = (PXPropExDescriptor*)ExDescriptor::Create();
    PXPropExDescriptor* large = (PXPropExDescriptor*)ExDescriptor::Create();
    ASSERT_TRUE(small && large);
    EXPECT_EQ(small->classSize, (s32)sizeof(PXPropEx));
    // The size comes from the descriptor and not from the class: both make the same type, but with
    // 40 and 900 bytes of properties behind it. Using small again after large shows that no size
    // is carried over.
    small->propertySet.instanceSize = (s32)sizeof(PXPropEx) + 40;
    large->propertySet.instanceSize = (s32)sizeof(PXPropEx) + 900;
    for (PXPropExDescriptor* d : {small, large, small}) {
        u8* before = gMainHeap.GetTop();
        QEProp* p = ExProp::Create(d);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p % 64, 0u);
        EXPECT_GE((u8*)p, before);
        EXPECT_GE(gMainHeap.GetTop(), (u8*)p + d->propertySet.instanceSize) << "the properties' data is in the block";
        // The heap may grow by the instance size, up to 64 bytes for alignment and 32 more. For
        // the large descriptor that is at most the class size plus 996.
        EXPECT_LE(gMainHeap.GetTop() - before, d->propertySet.instanceSize + 64 + 32);
    }

    // Without a heap: from the general allocator, which the engine's delete
    // of a prop hands it back to.
    while (QEHeap::Pop()) {
    }
    QEProp* p = ExProp::Create(large);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((uintptr_t)p % 64, 0u);
    // A delete expression cannot select the operator delete that takes a file and a line, so the
    // prop is destroyed first and its memory handed back separately.
    p->~QEProp();
    operator delete(p, __FILE__, __LINE__);
}

// A plain search from the start, so it works whether or not the table has been sorted yet. A name
// without a row gives nullptr.
const QEPropCreationTable* Row(const char* name) {
    for (int i = 0; i < CreationTable_GetRowCount(); i++) {
        if (Str_CompareIgnoreCase(gCreationTable[i].name, name) == 0) {
            return &gCreationTable[i];
        }
    }
    return nullptr;
}

// The table of virtual operations of a freshly built T: what a factory's
// object must carry to be a T (no type information in the game).
template <class T> const void* VTableOf() {
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes would become 128.
    void* block = aligned_alloc(64, (sizeof(T) + 63) & ~(size_t)63);
    T* t = new (block) T();
    // Relies on the pointer to the virtual table being the first word of the object, so T must
    // have virtual methods and keep that layout.
    const void* table = *(const void* const*)t;
    free(block);
    return table;
}

TEST_F(CreationTable, EveryEnemyAndTrapRowMakesItsClassAndDescriptor) {
    const struct {
        const char* name;
        const void* prop;
        const void* descriptor;
    } rows[] = {
        {"CLS_LandEnemy", VTableOf<LandEnemy>(), VTableOf<LandEnemyDescriptor>()},
        {"CLS_Vorrath02", VTableOf<Vorrath02>(), VTableOf<Vorrath02Descriptor>()},
        {"CLS_Vorrith", VTableOf<Vorrith>(), VTableOf<VorrithDescriptor>()},
        {"CLS_FutureFrill", VTableOf<FutureFrill>(), VTableOf<FutureFrillDescriptor>()},
        // It shares the trooper's descriptor class.
        {"CLS_DisguisedEnemy", VTableOf<DisguisedEnemy>(), VTableOf<FutureFrillDescriptor>()},
        {"CLS_FutureFrillPool", VTableOf<FutureFrillPool>(), VTableOf<QEPropDescriptor>()},
        {"CLS_TrapSpawnPool", VTableOf<TrapSpawnPool>(), VTableOf<TrapSpawnPoolDescriptor>()},
        {"CLS_BladeTrap", VTableOf<BladeTrap>(), VTableOf<BladeTrapDescriptor>()},
        {"CLS_Boulder", VTableOf<Boulder>(), VTableOf<BoulderDescriptor>()},
        {"CLS_ScrubTurkey", VTableOf<ScrubTurkey>(), VTableOf<ScrubTurkeyDescriptor>()},
        {"CLS_CollapsableTrap", VTableOf<CollapsableTrap>(), VTableOf<CollapsableTrapDescriptor>()},
        {"CLS_FlameTrap", VTableOf<FlameTrap>(), VTableOf<FlameTrapDescriptor>()},
        {"CLS_LaserTurret", VTableOf<LaserTurret>(), VTableOf<LaserTurretDescriptor>()},
        {"CLS_TempleRoller", VTableOf<TempleRoller>(), VTableOf<TempleRollerDescriptor>()},
    };
    // Each row is used as the engine would: the descriptor is made first and then passed to the
    // prop factory, which takes its size from it. Comparing table pointers demands the exact
    // class; a base or derived class has another table and fails.
    for (const auto& r : rows) {
        const QEPropCreationTable* row = Row(r.name);
        ASSERT_NE(row, nullptr) << r.name;
        // Checked for these rows on their own, because the test of all rows only requires a prop
        // factory.
        ASSERT_NE(row->pCreateDescriptor, nullptr) << r.name;
        QEPropDescriptor* d = row->pCreateDescriptor();
        ASSERT_NE(d, nullptr) << r.name;
        EXPECT_EQ(r.descriptor, *(const void* const*)d) << r.name << "'s descriptor";
        QEProp* p = row->pCreateProp(d);
        ASSERT_NE(p, nullptr) << r.name;
        EXPECT_EQ(r.prop, *(const void* const*)p) << r.name;
    }
    // A trap is only ever one of its derived classes.
    EXPECT_EQ(Row("CLS_Trap"), nullptr);
}

} // namespace
