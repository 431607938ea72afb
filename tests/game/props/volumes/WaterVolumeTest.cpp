// The game's water boxes: the kinds their type names, the prop flags that
// take a volume out of the water tests ("Disable", "bEnabled = false") and
// put it back, and the cameras told of the collision record as it
// resolves and as it goes.
#include "game/props/volumes/WaterVolume.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/props/InfoCamera.h"
#include "engine/core/files/IniFixture.h"
#include "framework/PropFlags.h"
#include "game/camera/PXCameraMessages.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/states/SplitScreen.h"

namespace {

// A type from its lines and its volumes, loaded as a chunk loads them
// (linked newest first), all taken down by Clear.
class WaterMaker {
public:
    // Runs when a failed ASSERT leaves a test early too, so no type stays in the static list. A
    // second Clear finds no volumes and no type and does nothing.
    ~WaterMaker() { Clear(); }
    // To be called once between two Clears: the volumes and the static list hold plain pointers to
    // the type kept here. Volume needs it called first.
    WaterVolumeDescriptor* Type(const std::string& lines) {
        CompiledIni ini;
        ini.Load("[thing]\n" + lines);
        type = std::make_unique<WaterVolumeDescriptor>();
        type->Init();
        // The section header is only there to give the parser a section, and reading starts at the
        // first line under it.
        type->ParseGMSection(&ini.ini, ini->GetFirstLine());
        return type.get();
    }
    // Loaded from its placement lines; Resolve when bResolve.
    WaterVolume* Volume(const std::string& lines, bool bResolve = true) {
        auto v = std::make_unique<WaterVolume>();
        v->pDescriptor = type.get();
        v->Init();
        CompiledIni ini;
        ini.Load(lines);
        QEProp::loadInfo.Init();
        for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
            v->LoadLine(l);
        }
        v->LoadDone();
        v->pNextInstance = type->pFirstInstance;
        type->pFirstInstance = v.get();
        // Skipping Resolve lets a test look at the volume between loading and resolving. The
        // volume is already linked to its type by then.
        if (bResolve) {
            v->Resolve();
        }
        volumes.push_back(std::move(v));
        return volumes.back().get();
    }
    void Clear() {
        // Volumes go before their type, since each points at it. All are deinitialised before any
        // is freed.
        for (auto& v : volumes) {
            v->Deinit();
        }
        volumes.clear();
        if (type) {
            // The instances have just been freed, so the head is cleared before the type's own
            // Deinit can follow it.
            type->pFirstInstance = nullptr;
            type->Deinit();
            type.reset();
        }
    }
    std::unique_ptr<WaterVolumeDescriptor> type;
    std::vector<std::unique_ptr<WaterVolume>> volumes;
};

// A box of 200 centred on the origin: its surface is at 100.
const char* kBox = "pos = 0 0 0\nscale = 200 200 200\n";

TEST(WaterVolume, TypeNamesGiveTheHerosKindsAndTheTypeMask) {
    struct Case {
        const char* line;
        u32 kinds;
    } cases[] = {
        {"volumeType = water", 0x0},
        {"volumeType = lava", 0x1},
        {"volumeType = OCEAN", 0x2},
        {"volumeType = lava ocean", 0x3},
        {"volumeType = swamp", 0x0},
    };
    // Lava is bit 1 and ocean bit 2, so naming both gives 3. Case does not matter, and an unknown
    // word such as swamp adds no bit, which makes it the same as plain water.
    for (const Case& c : cases) {
        WaterMaker maker;
        WaterVolumeDescriptor* d = maker.Type(std::string(c.line) + "\n");
        EXPECT_EQ(d->volumeType, c.kinds) << c.line;
        EXPECT_EQ(d->searchMask, (u32)PROP_WaterVolume) << c.line;
        EXPECT_EQ(PXWaterVolumeDescriptor::pFirstDesc, d) << "in the water tests' list";
        // Cleared before the next case, so each type is alone in the list when it is checked to be
        // the head.
        maker.Clear();
    }
    EXPECT_EQ(PXWaterVolumeDescriptor::pFirstDesc, nullptr) << "out of the list as the type goes";
}

TEST(WaterVolume, DisabledWaterIsLeftOutOfTheWaterTests) {
    WaterMaker maker;
    maker.Type("volumeType = lava\n");
    WaterVolume* pool = maker.Volume(kBox);
    // The box reaches from -100 to 100 on each axis, so this point is well inside and 50 below the
    // surface.
    const QEVector3 inside = QEVector(10.0f, 50.0f, -20.0f);
    float surface = 0.0f;
    int kinds = 0;
    ASSERT_TRUE(PXWaterVolume::IsWithin(inside, &surface, &kinds));
    EXPECT_FLOAT_EQ(surface, 100.0f);
    EXPECT_EQ(kinds, 0x1);

    QESimpleMessage off;
    off.id = PROPFLAG_MSG_DISABLE;
    pool->Message(&off);
    EXPECT_FALSE(pool->IsEnabled());
    // Both results are optional: null is passed when only the answer matters.
    EXPECT_FALSE(PXWaterVolume::IsWithin(inside, nullptr, nullptr));
    // With no water at the point the surface is a huge negative number, so an ordinary height
    // counts as above it.
    EXPECT_LT(PXWaterVolume::GetWaterSurface(inside), -1e10f);

    QESimpleMessage on;
    on.id = PROPFLAG_MSG_ENABLE;
    pool->Message(&on);
    EXPECT_TRUE(PXWaterVolume::IsWithin(inside, nullptr, nullptr));

    // Placed switched off.
    WaterVolume* dry = maker.Volume("pos = 1000 0 0\nscale = 200 200 200\nbEnabled = false\n");
    EXPECT_FALSE(dry->IsEnabled());
    // This box spans x from 900 to 1100 and the pool only -100 to 100, so the pool, enabled again,
    // cannot answer for it.
    EXPECT_FALSE(PXWaterVolume::IsWithin(QEVector(1000.0f, 0.0f, 0.0f), nullptr, nullptr));
}

TEST(WaterVolume, EveryActiveCameraHearsOfItsCollisionRecord) {
    // Starts from default globals and ends the same way, since the cameras put into them are
    // locals of this test.
    gb = GameGlobals();
    InfoCamera first, second;
    gSplitScreen.Init(4);
    ASSERT_TRUE(gSplitScreen.AddCamera(&first, 0));
    ASSERT_TRUE(gSplitScreen.AddCamera(&second, 1));
    gb.pCamera = &first;
    {
        // The block ends the water's life while both cameras are still registered, so that they
        // can hear of the removal.
        WaterMaker maker;
        maker.Type("");
        WaterVolume* pond = maker.Volume(kBox, false);
        EXPECT_EQ(first.added, nullptr) << "not before it resolves";
        pond->Resolve();
        EXPECT_EQ(first.added, &pond->collisionInfo);
        EXPECT_EQ(second.added, &pond->collisionInfo);
        EXPECT_EQ(pond->collisionInfo.prop, pond);
        EXPECT_EQ(pond->collideHandle, nullptr) << "a type without a model registers nothing";
        // The record is a member of pond, which Clear frees. Its address is taken beforehand and
        // only compared afterwards, not followed.
        QECollisionInfo* const record = &pond->collisionInfo;
        maker.Clear();
        EXPECT_EQ(first.removed, record);
        EXPECT_EQ(second.removed, record);
    }
    bool bDestroy = false;
    gSplitScreen.RemoveCamera(&second, bDestroy);
    gSplitScreen.RemoveCamera(&first, bDestroy);
    gSplitScreen.Deinit();
    gb = GameGlobals();
}

} // namespace
