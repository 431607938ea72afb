// The pause menu's map widget (its two materials with their blend modes, a
// draw of nothing), its registration with "CurrentMap", and the pause
// menu's entry and exit passing to the current map's pause mode.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/QEVertexModes.h"
#include "engine/render/material/Material.h"
#include "engine/render/View.h"
#include "game/hud/Map.h"
#include "game/menus/pause/PauseMap.h"
#include "game/menus/pause/PauseMenu.h"
#include "platform/gx/GxTestUtil.h"
#include "support/TestPlatform.h"

namespace {

// Creates the pause map's widget through its descriptor, draws it with a vertex recorder attached,
// and destroys it to see that its materials are released. A second test puts a counting map into
// Map::pCurrentMap and follows the calls that the pause menu's entry and exit pass on to it. The
// fixture starts the platform and the UI string memory before a test, and afterwards clears the
// static pointers that the next test would otherwise inherit.
class CountingMap : public Map {
public:
    UI_DECLARE_DESCRIPTOR();
    void EnterPauseMap() override { entered++; }
    void ExitPauseMap() override { left++; }
    int entered = 0, left = 0;
};
UI_DEFINE_DESCRIPTOR(CountingMap, "CountingMap", &Map::descriptor);

class PauseMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestPlatform_Start();
        UIObject_MenuStringsInit(8 * 1024);
    }
    void TearDown() override {
        Map::pCurrentMap = nullptr;
        plat::GX_SetVertexTap(nullptr);
        View::pCurrentView = nullptr;
        Material::pCurrent = nullptr;
        UIObject_MenuStringsDeinit();
    }
};

TEST_F(PauseMapTest, TheWidgetHoldsTwoMaterialsAndDrawsNothing) {
    ZuPauseMap* widget = (ZuPauseMap*)ZuPauseMap::descriptor.CreateInstance();
    ASSERT_TRUE(widget);
    PauseMap& map = widget->map;
    ASSERT_TRUE(map.pDotMaterial && map.pMarkerMaterial);
    EXPECT_STREQ(map.pDotMaterial->name, "fe_999_radarmap");
    EXPECT_EQ(map.pDotMaterial->blend, PauseMap::DOT_BLEND);
    EXPECT_EQ(map.pDotMaterial->blend, 24);
    EXPECT_STREQ(map.pMarkerMaterial->name, "FX_149");
    EXPECT_EQ(map.pMarkerMaterial->blend, 30);
    EXPECT_TRUE(map.bNoMap);
    EXPECT_EQ(map.pMapModel, nullptr);
    // Taken relative to the current count, so the check doesn't depend on how many references the
    // widget itself holds.
    const int refs = map.pDotMaterial->refCount;
    Material* dot = Material::Create("fe_999_radarmap"); // one more user of the shared material
    EXPECT_EQ(dot->refCount, refs + 1);
    // This extra reference has to go back here, or the Find after the widget's destruction would
    // still return the material.
    dot->Destroy();

    gxtest::Reset();
    QE_InvalidateVDMode();
    View view;
    view.Init();
    view.Use();
    gxtest::SeenVertices().clear();
    plat::GX_SetVertexTap(gxtest::RecordVertices);
    RenderContext ctx;
    widget->Update();
    widget->Draw(ctx);
    // Waits for the drawing to finish, so that the list of vertices is read complete.
    GXDrawDone();
    EXPECT_TRUE(gxtest::SeenVertices().empty());
    widget->Destroy();
    EXPECT_EQ(Material::Find("fe_999_radarmap"), nullptr); // both let go
    EXPECT_EQ(Material::Find("FX_149"), nullptr);
}

TEST_F(PauseMapTest, ThePauseMenuRegistersTheWidgetsAndDrivesTheCurrentMapsPauseMode) {
    PauseMenu_RegisterTypes();
    EXPECT_EQ(UIObjectDescriptor::FindByName("ZuPauseMap"), &ZuPauseMap::descriptor);
    EXPECT_EQ(UIObjectDescriptor::FindByName("CurrentMap"), &CurrentMap::descriptor);
    PauseMenu_Enter(); // no map yet: nothing
    CountingMap* map = (CountingMap*)CountingMap::descriptor.CreateInstance();
    Map::pCurrentMap = map;
    PauseMenu_Enter();
    PauseMenu_Exit();
    EXPECT_EQ(map->entered, 1);
    EXPECT_EQ(map->left, 1);
    map->Destroy();
    // Nothing in the test clears the pointer, so the map must do it when it is destroyed while
    // current.
    EXPECT_EQ(Map::pCurrentMap, nullptr);
}

} // namespace
