// The HUD module: what it builds and in which container, its refusals (a
// parented item, alignment 3, a non-member remove, the 17th blip), the
// wide-screen offsets and fly-to targets, what Hud_Draw draws while a
// collection screen (a test type standing in for it) shows or the wheels
// are open, the entry points with and without their objects, and a boss's
// bar held by value taken out before Hud_Deinit.
#include "game/hud/CollectionScreen.h"
#include "game/hud/Hud.h"

#include <string>
#include <vector>

#include "HudFixture.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroHealth.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hud/HudItem.h"
#include "game/hud/HudMeters.h"
#include "game/hud/Maps.h"
#include "game/hud/OpalHud.h"
#include "game/hud/PickupHud.h"
#include "game/flow/HeroDouble.h"

namespace {

int gScreenDraws = 0;
int gWeaponDraws = 0;

// Stands in for the collection screen of a later display: a container that
// counts its draws.
class TestCollectionScreen : public UIContainer {
public:
    UI_DECLARE_DESCRIPTOR();
    void Draw(const RenderContext& ctx) override {
        gScreenDraws++;
        UIContainer::Draw(ctx);
    }
};
UI_DEFINE_DESCRIPTOR(TestCollectionScreen, "CollectionScreen", &UIContainer::descriptor);


// The current hero on foot (0) or in the mech (1).
class TypedHero : public HeroDouble {
public:
    int GetHeroType() override { return type; }
    int type = 0;
};

// A boss that holds its health bar by value, as the bosses do.
struct BossDouble {
    SimpleHealthMeter bar;
    bool Init() {
        bar.pDescriptor = &SimpleHealthMeter::descriptor;
        bar.Init();
        return Hud_AddItem(&bar, HUD_CENTRE);
    }
    void Deinit() {
        Hud_RemoveItem(&bar);
        bar.Deinit();
    }
};

class HudModule : public HudUITest {
protected:
    void SetUp() override {
        HudUITest::SetUp();
        StartDrawing();
        // The HUD's own view goes into ortho mode while it draws; one view
        // at a time may be.
        view.SetOrtho(false);
        savedHud = gHudServices;
        savedMech = gMechServices;
        savedHero = gHeroHud;
        savedProps = gPropServices;
        gScreenDraws = gWeaponDraws = 0;
        ghNumBlips = 0;
    }
    void TearDown() override {
        Hud_Deinit();
        gHudServices = savedHud;
        gMechServices = savedMech;
        gHeroHud = savedHero;
        gPropServices = savedProps;
        gb.pHeroInterface = nullptr;
        Unregister(&TestCollectionScreen::descriptor);
        HudUITest::TearDown();
    }
    static void Unregister(UIObjectDescriptor* d) {
        for (UIObjectDescriptor** link = &UIObjectDescriptor::list; *link; link = &(*link)->next) {
            if (*link == d) {
                *link = d->next;
                return;
            }
        }
    }
    // An untextured square picture at (x, y).
    UIImage* Square(float x, float y, float size = 10.0f) {
        return (UIImage*)HudItem_CreateChild(&UIImage::descriptor, UIATTR_POSITION | UIATTR_SIZE, x, y, size, size,
                                             0);
    }
    // The sizes of the quads drawn, in drawing order (each quad's second
    // corner stands at (size, 0) before its matrix).
    std::vector<float> QuadSizes() {
        GXDrawDone();
        std::vector<float> out;
        const auto& seen = gxtest::SeenVertices();
        for (size_t i = 0; i + 3 < seen.size(); i += 4) {
            out.push_back(seen[i + 1].v.pos[0]);
        }
        gxtest::SeenVertices().clear();
        return out;
    }
    static float ScreenX(UIObject* o) {
        RenderContext ctx;
        o->GetContext(&ctx);
        return ctx.matrix.m[12];
    }
    HudServices savedHud = {};
    MechServices savedMech = {};
    HeroHudNeighbour savedHero = {};
    PropServices savedProps = {};
};

} // namespace

TEST_F(HudModule, BuildsItsStandingItemsInTheirContainers) {
    Hud_Init();
    ASSERT_TRUE(pHud && pLeftHud && pRightHud);
    EXPECT_EQ(pHud->attributes.flags, 0);
    EXPECT_EQ(pLeftHud->attributes.flags, UIATTR_POSITION);
    EXPECT_EQ(pHealthLivesCounter->pParent, pLeftHud);
    EXPECT_EQ(pHealthLivesCounter->attributes.flags, 47);
    EXPECT_EQ(pDoduzCounter->pParent, pLeftHud);
    EXPECT_EQ(pDoduzCounter->attributes.alignment, UIALIGN_BOTTOM);
    EXPECT_STREQ(pDoduzCounter->image->textureName, "FE_999_Icon_Doduz");
    EXPECT_EQ(pControlStickHUD->pParent, pHud);
    EXPECT_FALSE(pControlStickHUD->bVisible);
    EXPECT_EQ(pControlStickHUD->GetChildCount(), 2);
    EXPECT_EQ(pReticuleContainer->pParent, pHud);
    EXPECT_FALSE(pReticuleContainer->bVisible);
    EXPECT_EQ(pReticuleContainer->GetChildCount(), 6);
    EXPECT_FLOAT_EQ(pReticuleContainer->attributes.colour.w, 0.3f);
    ASSERT_TRUE(pOpalCounter);
    EXPECT_EQ(pOpalCounter->pParent, nullptr) << "in no container";
    ASSERT_TRUE(pPickup);
    EXPECT_EQ(pPickup->pParent, pHud);
    // The collection screen waits hidden, and every entry copes.
    ASSERT_TRUE(pCollectScreen);
    EXPECT_EQ(pCollectScreen->pParent, pHud);
    EXPECT_FALSE(Hud_CollectionScreenActive());
    Hud_StartCollectorScreen(nullptr);
    EXPECT_FALSE(Hud_CollectionScreenActive()) << "nothing collected";
    // The map in the right container.
    ASSERT_TRUE(ui_cast<OverworldMap*>(pMap));
    EXPECT_EQ(pMap->pParent, pRightHud);
    Hud_Update();
    Hud_Draw();
    // The rescued-animal counter follows the game data.
    GetGameData()->AddCollectedCount(1, 3);
    Hud_Update();
    EXPECT_EQ(pDoduzCounter->target, GetGameData()->GetCollectedCount(1));
    GetGameData()->AddCollectedCount(1, -3);
    Hud_ControlStick_Show();
    EXPECT_TRUE(pControlStickHUD->bVisible);
    Hud_ControlStick_Hide();
    Hud_Reticule_Show();
    EXPECT_TRUE(pReticuleContainer->bVisible);
    Hud_Deinit();
    EXPECT_EQ(pHud, nullptr);
    EXPECT_EQ(pHealthLivesCounter, nullptr);
    Hud_ControlStick_Show(); // not built: nothing
    Hud_Reticule_Hide();
    Hud_Draw();
}

TEST_F(HudModule, RefusesParentedItemsBadAlignmentsStrangersAndTheSeventeenthBlip) {
    UIImage* item = Square(0, 0);
    EXPECT_FALSE(Hud_AddItem(item, HUD_CENTRE)) << "not built";
    Hud_Init();
    const struct {
        int where;
        bool bAdded;
    } cases[] = {{3, false}, {-1, false}, {HUD_RIGHT, true}, {HUD_LEFT, false}};
    for (const auto& tc : cases) {
        EXPECT_EQ(Hud_AddItem(item, tc.where), tc.bAdded) << tc.where;
    }
    EXPECT_EQ(item->pParent, pRightHud);
    EXPECT_EQ(nExtraObjects, 1);
    EXPECT_FALSE(Hud_AddItem(nullptr, HUD_CENTRE));
    UIImage* stranger = Square(0, 0);
    EXPECT_FALSE(Hud_RemoveItem(stranger));
    UIContainer* other = (UIContainer*)UIContainer::descriptor.CreateInstance();
    other->Add(stranger);
    EXPECT_FALSE(Hud_RemoveItem(stranger)) << "in a container of its own";
    EXPECT_FALSE(Hud_AddItem(stranger, HUD_CENTRE)) << "already parented";
    other->Destroy();
    EXPECT_TRUE(Hud_RemoveItem(item));
    EXPECT_EQ(item->pParent, nullptr);
    EXPECT_EQ(nExtraObjects, 0);
    EXPECT_FALSE(Hud_RemoveItem(item));
    item->Destroy(); // the HUD never destroys what it gives back

    for (int i = 0; i < 17; i++) {
        Hud_AddBlip({(float)i, 0.0f, 0.0f, 1.0f}, i);
    }
    EXPECT_EQ(ghNumBlips, 16);
    EXPECT_EQ(ghBlipType[15], 15);
    EXPECT_EQ(ghBlipPos[15].x, 15.0f);
}

TEST_F(HudModule, WideScreenMovesTheSideContainersAndTheirTargets) {
    Hud_SetWideScreenMode(true); // not built: nothing
    Hud_Init();
    ASSERT_TRUE(pOpalCounter);
    // After Init the pick-up display flies to the module's target, whatever
    // its LoadResources did to it.
    EXPECT_FLOAT_EQ(hudPickupTarget.x, 88.0f);
    EXPECT_FLOAT_EQ(pPickup->target.x, 88.0f);
    EXPECT_FLOAT_EQ(pPickup->target.y, 64.0f);
    UIImage* left = Square(100, 50);
    UIImage* right = Square(500, 50);
    ASSERT_TRUE(Hud_AddItem(left, HUD_LEFT));
    ASSERT_TRUE(Hud_AddItem(right, HUD_RIGHT));
    Hud_SetWideScreenMode(true);
    EXPECT_FLOAT_EQ(pLeftHud->attributes.position.x, -97.2f);
    EXPECT_FLOAT_EQ(pRightHud->attributes.position.x, 97.2f);
    EXPECT_FLOAT_EQ(hudPickupTarget.x, 88.0f - 97.2f);
    EXPECT_FLOAT_EQ(hudPickupTarget.y, 64.0f);
    // The counter's first model stands at (-20, 30).
    EXPECT_FLOAT_EQ(hudOpalTarget.x, -20.0f + 97.2f + 576.0f);
    EXPECT_FLOAT_EQ(hudOpalTarget.y, 30.0f + 38.4f);
    EXPECT_FLOAT_EQ(opalEffect.targetX, hudOpalTarget.x);
    EXPECT_FLOAT_EQ(pPickup->target.x, 88.0f - 97.2f);
    EXPECT_NEAR(ScreenX(left), 100.0f - 97.2f, 1e-3f);
    EXPECT_NEAR(ScreenX(right), 500.0f + 97.2f, 1e-3f);
    Hud_SetWideScreenMode(false);
    EXPECT_EQ(pLeftHud->attributes.position.x, 0.0f);
    EXPECT_EQ(pRightHud->attributes.position.x, 0.0f);
    EXPECT_FLOAT_EQ(hudPickupTarget.x, 88.0f);
    EXPECT_FLOAT_EQ(hudOpalTarget.x, -20.0f + 576.0f);
    Hud_RemoveItem(left);
    Hud_RemoveItem(right);
    left->Destroy();
    right->Destroy();
}

TEST_F(HudModule, OnlyTheCentreContainerDrawsWhileTheCollectionScreenShows) {
    // A screen that counts its draws in the real one's place.
    Unregister(&CollectionScreen::descriptor);
    UIObjectDescriptor::Register(&TestCollectionScreen::descriptor);
    gMechServices.WeaponHudDraw = [](const RenderContext&) { gWeaponDraws++; };
    Hud_Init();
    ASSERT_TRUE(pCollectScreen);
    EXPECT_EQ(pCollectScreen->pParent, pHud);
    EXPECT_FALSE(Hud_CollectionScreenActive());
    // Items are the HUD's to draw, not to destroy: these go with it.
    ASSERT_TRUE(Hud_AddItem(Square(10, 10, 10.0f), HUD_CENTRE));
    ASSERT_TRUE(Hud_AddItem(Square(20, 20, 20.0f), HUD_LEFT));
    ASSERT_TRUE(Hud_AddItem(Square(30, 30, 30.0f), HUD_RIGHT));
    CurrentOfTotalCounter* objectives = (CurrentOfTotalCounter*)CurrentOfTotalCounter::descriptor.CreateInstance();
    objectives->attributes.flags = UIATTR_POSITION;
    objectives->attributes.position = {300.0f, 300.0f, 0.0f, 1.0f};
    ASSERT_TRUE(Hud_AddItem(objectives, HUD_CENTRE));
    Hud_Draw();
    // The objectives' icon (48) first, the centre's square, left, right.
    EXPECT_EQ(QuadSizes(), (std::vector<float>{48.0f, 10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(gWeaponDraws, 1);
    EXPECT_EQ(gScreenDraws, 0) << "hidden";

    pCollectScreen->SendMessage(UIMSG_SHOW);
    EXPECT_TRUE(Hud_CollectionScreenActive());
    gHudServices.CollectionScreenActive = Hud_CollectionScreenActive;
    Hud_Draw();
    EXPECT_EQ(QuadSizes(), std::vector<float>{10.0f}) << "the centre's square alone: no side, no objectives";
    EXPECT_EQ(gScreenDraws, 1);
    EXPECT_EQ(gWeaponDraws, 1) << "the mech's display is not drawn";
    pCollectScreen->SendMessage(UIMSG_HIDE);

    // An open boomerang wheel draws alone; an open weapon selection alone.
    gHudServices.BoomerangHudIsOpen = [] { return true; };
    Hud_Draw();
    EXPECT_TRUE(QuadSizes().empty());
    gHudServices.BoomerangHudIsOpen = nullptr;
    gMechServices.WeaponHudIsOpen = [] { return true; };
    Hud_Draw();
    EXPECT_TRUE(QuadSizes().empty());
    EXPECT_EQ(gWeaponDraws, 2);
}

TEST_F(HudModule, EntryPointsReachTheirObjects) {
    Hud_Init();
    ASSERT_TRUE(pMap);
    EXPECT_EQ(pMap->pParent, pRightHud);
    Hud_Map_Hide();
    EXPECT_FALSE(pMap->bVisible);
    Hud_Map_Show();
    EXPECT_TRUE(pMap->bVisible);
    // Dots go to the front of the dot container whichever flag is given.
    UIContainer* dots = (UIContainer*)((UIContainer*)pMap)->FindChild("DotContainer");
    ASSERT_TRUE(dots);
    UIImage* a = Square(0, 0);
    UIImage* b = Square(0, 0);
    Hud_Map_AddDot(a, true);
    Hud_Map_AddDot(b, false);
    EXPECT_EQ(dots->GetChild(0), b);
    EXPECT_EQ(dots->GetChild(1), a);
    Hud_Map_RemoveDot(a);
    EXPECT_EQ(a->pParent, nullptr);
    EXPECT_EQ(dots->GetChildCount(), 2) << "b and the hero's arrow";
    a->Destroy();

    // The health calls.
    EXPECT_TRUE(Hud_HealthSetOnScreen(true, false));
    EXPECT_EQ(pHealthLivesCounter->state, HUDSTATE_ON);
    EXPECT_EQ(pHealthLivesCounter->screenMode, HUDMODE_ALWAYS_ON);
    EXPECT_TRUE(Hud_HealthForceExit(0.5f));
    EXPECT_EQ(pHealthLivesCounter->state, HUDSTATE_LEAVING);
    EXPECT_EQ(pHealthLivesCounter->pies[HERO_HEALTH]->fraction, 0.5f);

    // A pick-up shows the health paw only while the hero is on foot.
    pHealthLivesCounter->SetState(HUDSTATE_OFF);
    TypedHero riding;
    riding.type = 1;
    gb.pHeroInterface = &riding;
    PickupHud_Collected({}, {}, 0);
    EXPECT_EQ(pHealthLivesCounter->state, HUDSTATE_OFF);
    riding.type = 0;
    PickupHud_Collected({}, {}, 1);
    EXPECT_EQ(pHealthLivesCounter->state, HUDSTATE_ENTERING);
    gb.pHeroInterface = nullptr;
}

TEST_F(HudModule, ABossBarIsOutOfTheCentreBeforeHudDeinit) {
    Hud_Init();
    BossDouble boss;
    ASSERT_TRUE(boss.Init());
    EXPECT_EQ(boss.bar.pParent, pHud);
    EXPECT_EQ(nExtraObjects, 1);
    // Level::Deinit releases the props (the boss's Deinit) before it calls
    // Hud_Deinit.
    boss.Deinit();
    EXPECT_EQ(pHud->IndexOf(&boss.bar), -1);
    EXPECT_EQ(nExtraObjects, 0);
    Hud_Deinit(); // destroys only what it still holds
}

TEST_F(HudModule, InstallFillsTheRecordsLowerLayersCall) {
    gHudServices = HudServices{};
    gHeroHud = HeroHudNeighbour{};
    Hud_Install();
    ASSERT_TRUE(gHudServices.HudInit && gHudServices.HudDraw && gHudServices.UIToolsRegisterAll);
    EXPECT_EQ(gHudServices.GetHudView(), &hudView);
    gHudServices.HudInit();
    gHudServices.HudAddBlip({1.0f, 2.0f, 3.0f, 1.0f}, 7);
    EXPECT_EQ(ghNumBlips, 1);
    gHudServices.HudControlStickShow();
    EXPECT_TRUE(pControlStickHUD->bVisible);
    gHudServices.HudControlStickHide();
    EXPECT_FALSE(pControlStickHUD->bVisible);
    EXPECT_TRUE(gHudServices.HudHealthSetOnScreen(true, false));
    gHeroHud.HealthForceExit(0.25f);
    EXPECT_EQ(pHealthLivesCounter->state, HUDSTATE_LEAVING);
    EXPECT_FALSE(gHudServices.CollectionScreenActive());
    gHudServices.HudStartCollectorScreen(nullptr);
    // The opal counter, the pick-up display and the boomerang display.
    GetGameData()->header.opalCount = 0;
    gHudServices.OpalHudEnemyKilled();
    gHudServices.OpalHudIncreaseMultiplier();
    gHudServices.OpalHudCollectedOpal({0, 0, 0, 1});
    EXPECT_EQ(gHudServices.OpalHudGetOpalMultiplier(), 2);
    EXPECT_EQ(GetGameData()->GetOpalCount(), 2);
    gHudServices.OpalHudResetMultiplier();
    gHudServices.OpalHudCollectedMissionReward(5, false);
    gHudServices.OpalHudCollectedAward({0, 0, 0, 1}, 9, {1, 1, 1, 1});
    EXPECT_EQ(GetGameData()->GetOpalCount(), 7);
    EXPECT_EQ(textEffect.ActiveCount(), 1);
    gHudServices.PickupHudCollected({0, 0, 0, 1}, {}, 1);
    EXPECT_TRUE(pPickup->models[1]->bVisible);
    gHudServices.BoomerangHudEnableSight(true);
    gHudServices.BoomerangHudEnableInfrarangDisplay(true);
    gHudServices.BoomerangHudSurpressRangName();
    gHudServices.BoomerangHudEnableRangSelectionScreen(true);
    EXPECT_TRUE(gHudServices.BoomerangHudRangSelectionIsEnabled());
    EXPECT_TRUE(gHudServices.BoomerangHudIsOpen());
    gHudServices.BoomerangHudEnableRangSelectionScreen(false);
    EXPECT_FALSE(gHudServices.BoomerangHudRangSelectionIsEnabled());
    EXPECT_TRUE(gHudServices.BoomerangHudUpdate && gHeroHud.BoomerangHudResolve &&
                gHeroHud.BoomerangHudSurpressRangName && gPropServices.ControlCommandDraw);
    gHudServices.HudDeinit();
    EXPECT_EQ(pHud, nullptr);
    GetGameData()->header.opalCount = 0;
}
