// The open boomerang wheel on the demo disc, as the player sees it: six
// boomerangs on the ellipse (the fifth not yet gained, so missing), the
// third chosen under the glow and the wedge, over the tinted backdrop,
// with the prompts below. Matched against its golden picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/DiscFixture.h"
#include "engine/core/files/FileSys.h"
#include "engine/core/QEVertexModes.h"
#include "engine/core/System_GC.h"
#include "engine/core/files/Translation.h"
#include "engine/render/model/ModelModules.h"
#include "engine/render/QEFont.h"
#include "engine/render/View.h"
#include "framework/input/Controls.h"
#include "framework/ui/UIElements.h"
#include "game/flow/records/MissionData.h"
#include "game/hero/boomerang/BoomerangDescriptor.h"
#include "game/hero/boomerang/BoomerangManager.h"
#include "game/hud/BoomerangHud.h"
#include "game/hud/BoomerangWheel.h"
#include "game/hud/Hud.h"
#include "platform/gx.h"
#include "support/Golden.h"

namespace {

const int kKinds = 7; // names; the last has no node

// Owns the descriptors; the weapons and FindKind only hand out raw pointers to them. It must stay
// filled until the HUD is shut down, so TearDown clears it after BoomerangHud_Deinit.
std::vector<std::unique_ptr<BoomerangDescriptor>> gKinds;

// A kind is known by its place in gKinds, so the push order in the test must match the numbers in
// the names: "Rang_3" gives gKinds[3]. A null name or one without an entry gives nullptr.
QEPropDescriptor* FindKind(const char* name) {
    for (size_t i = 0; i < gKinds.size(); i++) {
        if (name && std::string(name) == "Rang_" + std::to_string(i)) {
            return gKinds[i].get();
        }
    }
    return nullptr;
}

class WheelPicture : public DiscFixture {
protected:
    void SetUp() override {
        DiscFixture::SetUp();
        bDemoDisc = true;
        Start();
        ASSERT_TRUE(FileSys_RegisterArchive("Data_GC.rkv", false));
        savedChars = gQEDefaults.maxDrawStringChars;
        savedDt = gUpdateTimeDelta;
        // A fixed step makes the animation repeatable: the test's 30 updates are always half a
        // second, so the throbbing button is at the same phase in each run.
        gUpdateTimeDelta = 1.0f / 60.0f;
        GXInit(nullptr, 0);
        System_SetFixedGraphicsState();
        QE_InvalidateVDMode();
        gQEDefaults.maxDrawStringChars = 320;
        ModelModules_Start();
        QEFont::InitModule();
        Translation_InitModule();
        Translation_SetLanguage(TRANSLATION_ENGLISH);
        Controls_InitModule();
        UIObject_MenuStringsInit(32 * 1024);
        UIText::bRemap = true;
        Hud_RegisterTypes();
        savedFind = BoomerangSelectScreen::findDescriptor;
        // The lookup is replaced before the test calls BoomerangHud_Resolve, so that names resolve
        // to the fixture's descriptors.
        BoomerangSelectScreen::findDescriptor = FindKind;
        savedManager = BoomerangManager::pHeroManager;
    }
    void TearDown() override {
        BoomerangHud_EnableRangSelectionScreen(false);
        BoomerangHud_Deinit();
        // Members are destroyed in reverse order, so the weapons array goes before the manager.
        // Clearing both entries keeps the manager from holding pointers into a dead array.
        manager.weapons[0] = manager.weapons[1] = nullptr;
        BoomerangManager::pHeroManager = savedManager;
        BoomerangSelectScreen::findDescriptor = savedFind;
        // The models are listed as they are created, so those made before a failed assertion are
        // destroyed too; the test body ends early then, but TearDown still runs.
        for (Model* m : models) {
            m->Destroy();
        }
        gKinds.clear();
        UIObject_MenuStringsDeinit();
        UIText::bRemap = false;
        Controls_Deinit();
        QEFont::DeinitModule();
        ModelModules_Stop();
        Translation_DeInitModule();
        gQEDefaults.maxDrawStringChars = savedChars;
        gUpdateTimeDelta = savedDt;
        // The view is a local of the test body and is gone by now, so no pointer to it may remain.
        View::pCurrentView = nullptr;
        DiscFixture::TearDown();
    }

    BoomerangManager manager;
    BoomerangManager* savedManager = nullptr;
    QEPropDescriptor* (*savedFind)(const char*) = nullptr;
    BoomerangWeapon weapons[kKinds];
    Item locked;
    std::vector<Model*> models;
    u32 savedChars = 0;
    f32 savedDt = 0.0f;
};

} // namespace

TEST_F(WheelPicture, TheOpenWheelMatchesTheGoldenPicture) {
    std::vector<std::string> names;
    for (int i = 0; i < kKinds; i++) {
        auto d = std::make_unique<BoomerangDescriptor>();
        Model* m = Model::Create("Rang", nullptr, 0);
        ASSERT_NE(m, nullptr) << "the demo disc's boomerang";
        models.push_back(m);
        d->pModel = m;
        // Index 4 is the fifth boomerang. It alone gets an item, and that item is what marks it as
        // not yet gained.
        if (i == 4) {
            d->pItem = &locked;
        }
        // The raw pointer is taken before the move into gKinds below, which leaves d empty.
        weapons[i].pDescriptor = d.get();
        gKinds.push_back(std::move(d));
        names.push_back("Rang_" + std::to_string(i));
    }
    // Built only once names is complete: a push_back that reallocates moves the strings, and the
    // c_str pointers of short ones would no longer be valid.
    std::vector<const char*> list;
    for (const std::string& n : names) {
        list.push_back(n.c_str());
    }
    manager.numTypes = kKinds;
    manager.weapons[0] = manager.weapons[1] = weapons;
    manager.SetType(2);
    BoomerangManager::pHeroManager = &manager;

    BoomerangHud_Init();
    BoomerangHud_Resolve((char**)list.data(), kKinds);
    BoomerangHud_EnableRangSelectionScreen(true);
    BoomerangSelectScreen* wheel = BoomerangHud_GetWheel();
    ASSERT_TRUE(wheel->bVisible);
    ASSERT_EQ(wheel->selected, 2);
    for (int i = 0; i < 30; i++) {
        BoomerangHud_Update(); // the chosen button throbs
    }

    Golden_ClearEfb(GXColor{40, 70, 50, 255});
    View view;
    view.Init();
    view.Use();
    RenderContext ctx;
    BoomerangHud_Draw(ctx);
    Golden_ExpectEfbPicture("hud_boomerang_wheel.png");
}
