/*
 * Builds the in-game HUD as three UI containers, one central and one for each side, then updates
 * and draws the displays hung in them. Hud_Init must run before anything shows, and the types must
 * be registered before it, since some displays are created by name. Drawing goes through a view of
 * its own in orthographic mode, and a full-screen display such as the collection screen replaces
 * the usual picture. Wide-screen mode moves the side containers outwards and recomputes the points
 * that collected items fly to. Other code reaches all this through function tables filled by
 * Hud_Install.
 */
#include "game/hud/Hud.h"

#include <initializer_list>

#include "game/hud/ControlTextBox.h"
#include "game/hud/ObjectiveHud.h"

#include "engine/core/System_GC.h"
#include "framework/ui/UIElements.h"
#include "game/flow/records/GameData.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hud/BoomerangHud.h"
#include "game/hud/BossHealth.h"
#include "game/hud/CollectionScreen.h"
#include "game/hud/ControlCommandProp.h"
#include "game/hud/HudMeters.h"
#include "game/hud/HudTimers.h"
#include "game/hud/Map.h"
#include "game/hud/Maps.h"
#include "game/hud/OpalHud.h"
#include "game/hud/PickupHud.h"
#include "game/hud/UITools.h"
#include "platform/os.h"

// The three containers are made and cleared together, so a null pHud means there is no HUD. Most
// pointers below lead to objects hanging in these containers and are valid only between Hud_Init
// and Hud_Deinit.
UIContainer* pHud = nullptr;
UIContainer* pLeftHud = nullptr;
UIContainer* pRightHud = nullptr;
// Goes up with Hud_AddItem and down with Hud_RemoveItem; the built-in displays are not counted.
int nExtraObjects = 0;
HealthLivesCounter* pHealthLivesCounter = nullptr;
OpalCounter* pOpalCounter = nullptr;
ImageCounter* pDoduzCounter = nullptr;
PickupHud* pPickup = nullptr;
UIContainer* pControlStickHUD = nullptr;
UIContainer* pReticuleContainer = nullptr;
UIObject* pCollectScreen = nullptr;
UIObject* pMap = nullptr;
View hudView;
// Narrow-screen positions: 88 and 552 each lie 232 from 320, the x on which the stick and reticule
// are centred. Hud_SetWideScreenMode replaces them.
QEVector3 hudPickupTarget = {88.0f, 64.0f, 0.0f, 1.0f};
QEVector3 hudOpalTarget = {552.0f, 64.0f, 0.0f, 1.0f};
// Two parallel arrays: entry i of both describes one blip, and only entries below ghNumBlips hold
// data.
QEVector3 ghBlipPos[HUD_MAX_BLIPS];
int ghBlipType[HUD_MAX_BLIPS];
int ghNumBlips = 0;

namespace {

// How far each side container moves outwards in wide mode, in HUD units.
const f32 kWideShift = 97.2f;
const u16 kItemFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SCALE | UIATTR_ALIGNMENT; // 47
// The same as the item flags less the scale bit: 47 - 8 = 39.
const u16 kStickFlags = UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ROTATION | UIATTR_ALIGNMENT;              // 39
const int kStickCaption = 17; // translation string of the stick's caption
const char* const kRingModels[] = {"Fe_026_Ring03", "Fe_026_Ring04", "Fe_026_Ring05",
                                   "Fe_026_Ring06", "Fe_026_Ring07", "Fe_026_Ring08"};

// A registered type by name, or null while it is not (a display not built).
UIObject* CreateByName(const char* type) {
    UIObjectDescriptor* d = UIObjectDescriptor::FindByName(type);
    return d ? d->CreateInstance() : nullptr;
}

UIContainer* NewContainer(u16 flags, float x, float y, int alignment) {
    return (UIContainer*)HudItem_CreateChild(&UIContainer::descriptor, flags, x, y, 0.0f, 0.0f, alignment);
}

// The flags are replaced, not added to, so bits set earlier on the object are lost.
void Place(UIObject* o, u16 flags, float x, float y, int alignment) {
    o->attributes.flags = flags;
    o->attributes.position = {x, y, 0.0f, 1.0f};
    o->attributes.alignment = alignment;
}

void MakeCounters() {
    pHealthLivesCounter = (HealthLivesCounter*)HealthLivesCounter::descriptor.CreateInstance();
    Place(pHealthLivesCounter, kItemFlags, 64.0f, 51.0f, UIALIGN_LEFT | UIALIGN_TOP);
    pLeftHud->Add(pHealthLivesCounter);

    // Unlike the other counters this one is added to no container. It therefore loads its own
    // resources here, is drawn separately with the right container's attributes, and is destroyed
    // on its own in Hud_Deinit.
    pOpalCounter = (OpalCounter*)OpalCounter::descriptor.CreateInstance();
    Place(pOpalCounter, kItemFlags, 576.0f, 51.0f, UIALIGN_RIGHT | UIALIGN_TOP);
    pOpalCounter->AlignChildren();
    pOpalCounter->ResetCounter(GetGameData()->GetOpalCount());
    pOpalCounter->LoadResources();
    // Both effects are given the counter, and the text effect the opal effect too, so this order
    // matters and Hud_Deinit ends them before the counter goes.
    opalEffect.Init(pOpalCounter);
    opalEffect.view = &hudView;
    opalEffect.targetX = 552.0f;
    opalEffect.targetY = 64.0f;
    textEffect.Init(pOpalCounter, &opalEffect);
    textEffect.view = &hudView;
    hudOpalTarget = {552.0f, 64.0f, 0.0f, 1.0f};

    pDoduzCounter = (ImageCounter*)ImageCounter::descriptor.CreateInstance();
    Place(pDoduzCounter, kItemFlags, 64.0f, 461.0f, UIALIGN_LEFT | UIALIGN_BOTTOM);
    pDoduzCounter->AlignChildren();
    // Only the name is set here; it must be in place before Hud_Init calls LoadResources on the
    // containers.
    pDoduzCounter->image->textureName = "FE_999_Icon_Doduz";
    pDoduzCounter->ResetCounter(GetGameData()->GetCollectedCount(1));
    pLeftHud->Add(pDoduzCounter);

    pPickup = (PickupHud*)PickupHud::descriptor.CreateInstance();
    Place(pPickup, kItemFlags, 0.0f, 0.0f, 0);
    pPickup->view = &hudView;
    hudPickupTarget = {88.0f, 64.0f, 0.0f, 1.0f};
    pPickup->SetTargetPos(hudPickupTarget);
    pHud->Add(pPickup);
}

void MakeControlStick() {
    UIImage* stick = (UIImage*)HudItem_CreateChild(&UIImage::descriptor, kStickFlags, 0.0f, 0.0f, 64.0f, 64.0f,
                                                   UIALIGN_CENTRE | UIALIGN_MIDDLE);
    stick->textureName = "FE_000_Stick";
    // Shows only the left quarter of the texture, at full height.
    stick->SetUVs(0.0f, 0.0f, 0.25f, 1.0f);
    // Positions are relative to the container at (320, 128), so the caption is centred at y 128 +
    // 72 = 200, below the stick.
    DSText* caption = (DSText*)HudItem_CreateChild(&DSText::descriptor, kStickFlags, 0.0f, 72.0f, 128.0f, 64.0f,
                                                   UIALIGN_CENTRE | UIALIGN_MIDDLE);
    caption->fontName = "font_arial";
    caption->stringId = kStickCaption;
    pControlStickHUD = NewContainer(kStickFlags, 320.0f, 128.0f, UIALIGN_CENTRE | UIALIGN_MIDDLE);
    pControlStickHUD->Add(stick);
    pControlStickHUD->Add(caption);
    pControlStickHUD->SendMessage(UIMSG_HIDE);
    pHud->Add(pControlStickHUD);
}

void MakeReticule() {
    // Turn, scale and colour are set on the container and the rings carry only a position, so one
    // change here affects all six. The rotation is a quarter turn about x.
    pReticuleContainer = NewContainer(UIATTR_COLOUR | UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SCALE, 320.0f,
                                      256.0f, 0);
    Attributes& a = pReticuleContainer->attributes;
    a.rotation.x = 1.5707964f;
    a.scale = 1.5f;
    a.colour = {0.0f, 1.0f, 0.0f, 0.3f};
    for (const char* name : kRingModels) {
        UIModel* ring = (UIModel*)HudItem_CreateChild(&UIModel::descriptor, UIATTR_POSITION, 0.0f, 0.0f, 0.0f, 0.0f, 0);
        ring->modelName = name;
        pReticuleContainer->Add(ring);
    }
    pReticuleContainer->SendMessage(UIMSG_HIDE);
    pHud->Add(pReticuleContainer);
}

// The rings' depth read goes off once their models exist.
void RingsIgnoreDepth() {
    // The cast is unchecked and relies on MakeReticule adding nothing but UIModels to this
    // container.
    for (UIObject* c = pReticuleContainer->pChildren; c; c = c->pNext) {
        static_cast<UIModel*>(c)->DisableZRead();
    }
}

void DestroyContainer(UIContainer** container) {
    // Takes the address of the global so that it can clear it. A container already null is
    // skipped.
    if (*container) {
        (*container)->FreeResources();
        (*container)->Destroy();
        *container = nullptr;
    }
}

UIContainer* ContainerOf(int where) {
    switch (where) {
    case HUD_CENTRE:
        return pHud;
    case HUD_LEFT:
        return pLeftHud;
    case HUD_RIGHT:
        return pRightHud;
    default:
        return nullptr;
    }
}

// The null test matters: without a HUD the globals are null too, and an item with no parent would
// otherwise match them.
bool IsHudContainer(const UIContainer* c) { return c && (c == pHud || c == pLeftHud || c == pRightHud); }

// Lets the show and hide calls below do nothing when the HUD has not been built.
void SendTo(UIObject* o, int id) {
    if (o) {
        o->SendMessage(id);
    }
}

// The map's dot container, when the map is there and has one.
UIContainer* MapDots() {
    // The map is created by name and held as a plain UIObject, so it is asked whether it is a
    // container before the cast.
    UIContainer* map = pMap && pMap->IsContainer() ? static_cast<UIContainer*>(pMap) : nullptr;
    return map ? ui_cast<UIContainer*>(map->FindChild("DotContainer")) : nullptr;
}

void DrawEverything(const RenderContext& ctx) {
    BoomerangHud_Draw(ctx);
    if (gMechServices.WeaponHudDraw) {
        gMechServices.WeaponHudDraw(ctx);
    }
    pHud->Draw(ctx);
    pLeftHud->Draw(ctx);
    pRightHud->Draw(ctx);
    // bHasModel guards the uses of opalModel below. The counter comes last, over the containers,
    // and the context made from the right container's attributes shifts it as if it were a child
    // there.
    if (pOpalCounter && pOpalCounter->bHasModel && pOpalCounter->bVisible) {
        RenderContext right(ctx, pRightHud->attributes);
        pOpalCounter->Draw(right);
        // Depth read is off only while the two effects draw. It is restored afterwards, so the
        // counter itself is drawn with depth read again next frame.
        pOpalCounter->opalModel->DisableZRead();
        opalEffect.Draw(right, pOpalCounter->state);
        textEffect.Draw(right, pOpalCounter->attributes, pOpalCounter->state);
        pOpalCounter->opalModel->EnableZRead();
    }
}

} // namespace

// ---------------------------------------------------------------- life

void Hud_Init() {
    if (pHud) {
        Hud_Deinit(); // a second Init without Deinit would lose the first HUD
    }
    // Only the side containers get the position flag, since wide-screen mode moves them and leaves
    // the centre where it is.
    pHud = NewContainer(0, 0.0f, 0.0f, 0);
    pLeftHud = NewContainer(UIATTR_POSITION, 0.0f, 0.0f, 0);
    pRightHud = NewContainer(UIATTR_POSITION, 0.0f, 0.0f, 0);
    nExtraObjects = 0;
    MakeCounters();
    MakeControlStick();
    MakeReticule();
    // A type that is not registered leaves the pointer null, and the functions using it then do
    // nothing. The same holds for the map.
    if ((pCollectScreen = CreateByName("CollectionScreen"))) {
        Place(pCollectScreen, UIATTR_POSITION, 0.0f, 0.0f, 0);
        pHud->Add(pCollectScreen);
        pCollectScreen->SendMessage(UIMSG_HIDE);
    }
    if ((pMap = CreateByName("OverworldMap"))) {
        pRightHud->Add(pMap);
    }
    // Runs once the containers are filled, so that the texture and model names set above are
    // known. RingsIgnoreDepth needs the models and has to follow.
    pHud->LoadResources();
    pLeftHud->LoadResources();
    pRightHud->LoadResources();
    RingsIgnoreDepth();
    BoomerangHud_Init();
    if (gMechServices.WeaponHudInit) {
        gMechServices.WeaponHudInit();
    }
    hudView.Init();
    // The first value is 60 degrees in radians.
    hudView.SetProjection(1.0471976f, 300.0f, 1000000.0f);
    hudView.SetFogPlanes(0.0f, 0.0f);
    // The fly-to targets always end as the wide-screen rule places them,
    // whatever the displays did while loading.
    Hud_SetWideScreenMode(System_IsWideScreenEnabled());
}

void Hud_Deinit() {
    if (!pHud) {
        return;
    }
    BoomerangHud_Deinit();
    if (gMechServices.WeaponHudDeinit) {
        gMechServices.WeaponHudDeinit();
    }
    // The effects go before the counter they were initialised with, which is destroyed further
    // down.
    opalEffect.Deinit();
    textEffect.Deinit();
    DestroyContainer(&pLeftHud);
    DestroyContainer(&pRightHud);
    DestroyContainer(&pHud);
    // No container owns this counter, so destroying the three above did not reach it. The pointers
    // after it led into those containers and need only clearing.
    if (pOpalCounter) {
        pOpalCounter->Destroy();
    }
    pOpalCounter = nullptr;
    pHealthLivesCounter = nullptr;
    pDoduzCounter = nullptr;
    pPickup = nullptr;
    pControlStickHUD = nullptr;
    pReticuleContainer = nullptr;
    pCollectScreen = nullptr;
    pMap = nullptr;
    nExtraObjects = 0;
}

void Hud_Update() {
    // Displays are updated one by one, not through their containers. An item hung in by
    // Hud_AddItem therefore gets no update from here.
    if (pHealthLivesCounter) {
        pHealthLivesCounter->Update();
    }
    if (pOpalCounter) {
        pOpalCounter->Update();
        if (pOpalCounter->bHasModel) {
            opalEffect.Update();
            textEffect.Update();
        }
    }
    if (pDoduzCounter) {
        // The total is read from the game data every frame, so nobody has to notify this counter
        // when one is collected.
        pDoduzCounter->target = GetGameData()->GetCollectedCount(1);
        pDoduzCounter->Update();
    }
    if (pPickup && pPickup->bEnabled) {
        pPickup->Update();
    }
    BoomerangHud_Update();
    if (gMechServices.WeaponHudUpdate) {
        gMechServices.WeaponHudUpdate();
    }
    if (pControlStickHUD) {
        pControlStickHUD->Update();
    }
    if (pCollectScreen && pCollectScreen->bVisible) {
        pCollectScreen->Update();
    }
    if (pMap) {
        pMap->Update();
    }
}

void Hud_Draw() {
    if (!pHud) {
        return;
    }
    // The current view is remembered because the HUD switches to its own; both that view and
    // hudView's earlier ortho setting are put back at the end.
    View* previous = View::GetCurrent();
    hudView.Use();
    const bool bWasOrtho = hudView.SetOrtho(true);
    RenderContext ctx;
    // The first case that holds wins. The collection screen hangs in pHud, so drawing that
    // container alone shows it and leaves out both sides, the opal counter and the weapon
    // displays.
    if (Hud_CollectionScreenActive()) {
        pHud->Draw(ctx);
    } else if (gHudServices.BoomerangHudIsOpen && gHudServices.BoomerangHudIsOpen()) {
        BoomerangHud_Draw(ctx); // the selection wheel alone
    } else if (gMechServices.WeaponHudIsOpen && gMechServices.WeaponHudIsOpen()) {
        // An open weapon display without a draw function still suppresses the rest of the HUD for
        // the frame.
        if (gMechServices.WeaponHudDraw) {
            gMechServices.WeaponHudDraw(ctx);
        }
    } else {
        DrawEverything(ctx);
    }
    hudView.SetOrtho(bWasOrtho);
    if (previous && previous != &hudView) {
        previous->Use();
    }
}

// ---------------------------------------------------------------- items

bool Hud_AddItem(UIObject* item, int where) {
    UIContainer* container = ContainerOf(where);
    // An item that already has a parent is refused, so it can never hang in two containers. The
    // caller learns of it through false, and the count stays as it was.
    if (!item || item->pParent || !container) {
        return false;
    }
    container->Add(item);
    nExtraObjects++;
    return true;
}

bool Hud_RemoveItem(UIObject* item) {
    // Only direct children of the three containers qualify; an item hanging deeper or elsewhere is
    // left alone and does not change the count.
    if (!item || !IsHudContainer(item->pParent)) {
        return false;
    }
    item->pParent->Remove(item);
    nExtraObjects--;
    return true;
}

void Hud_SetWideScreenMode(bool bWide) {
    if (!pLeftHud || !pRightHud) {
        return;
    }
    // The sides move by equal amounts in opposite directions. In wide mode the pickup target
    // becomes 88 - 97.2 = -9.2, following the health counter on the left.
    pLeftHud->attributes.position.x = bWide ? -kWideShift : 0.0f;
    pRightHud->attributes.position.x = bWide ? kWideShift : 0.0f;
    hudPickupTarget = {88.0f + pLeftHud->attributes.position.x, 64.0f, 0.0f, 1.0f};
    if (pOpalCounter && pOpalCounter->IsContainer()) {
        // The counter's first model is its opal.
        QEVector3 model = {0.0f, 0.0f, 0.0f, 1.0f};
        for (UIObject* c = static_cast<UIContainer*>(pOpalCounter)->pChildren; c; c = c->pNext) {
            if (UIModel::descriptor.IsTypeOf(c)) {
                model = c->attributes.position;
                break;
            }
        }
        // The target's x adds up the offsets from the model outwards. In wide mode, with the model
        // at x 0, that is 0 + 97.2 + 576 = 673.2; in narrow mode it is 576.
        hudOpalTarget = {model.x + pRightHud->attributes.position.x + pOpalCounter->attributes.position.x,
                         model.y + 38.4f, 0.0f, 1.0f};
    }
    opalEffect.targetX = hudOpalTarget.x;
    opalEffect.targetY = hudOpalTarget.y;
    // The pickup display was given its target separately, so changing the global alone would not
    // redirect it.
    if (pPickup) {
        pPickup->SetTargetPos(hudPickupTarget);
    }
}

void Hud_AddBlip(const QEVector3& pos, int type) {
    // Once the arrays are full, further blips are dropped without notice.
    if (ghNumBlips < HUD_MAX_BLIPS) {
        ghBlipPos[ghNumBlips] = pos;
        ghBlipType[ghNumBlips] = type;
        ghNumBlips++;
    }
}

// ---------------------------------------------------------------- shown and hidden

bool Hud_HealthSetOnScreen(bool bOn, bool bAnimate) {
    if (pHealthLivesCounter) {
        pHealthLivesCounter->SetAlwaysOnScreen(bOn, bAnimate);
    }
    return true;
}

bool Hud_HealthForceExit(float value) {
    if (pHealthLivesCounter) {
        // The meter is set before the state, so the counter already has the new value when it
        // starts to leave.
        pHealthLivesCounter->SetMeter(value);
        pHealthLivesCounter->SetState(HUDSTATE_LEAVING);
    }
    return true;
}

void Hud_ControlStick_Show() { SendTo(pControlStickHUD, UIMSG_SHOW); }
void Hud_ControlStick_Hide() { SendTo(pControlStickHUD, UIMSG_HIDE); }
void Hud_Reticule_Show() { SendTo(pReticuleContainer, UIMSG_SHOW); }
void Hud_Reticule_Hide() { SendTo(pReticuleContainer, UIMSG_HIDE); }

void Hud_StartCollectorScreen(QEProp* collected) {
    // The checked cast covers both a screen that was never created and an object of another type.
    // Once visible, the screen is updated by Hud_Update and takes over Hud_Draw.
    if (CollectionScreen* screen = ui_cast<CollectionScreen*>(pCollectScreen)) {
        screen->SendMessage(UIMSG_SHOW);
        screen->Start(collected);
    }
}

bool Hud_CollectionScreenActive() { return pCollectScreen && pCollectScreen->bVisible; }

void Hud_Map_Show() {
    if (pMap) {
        pMap->SendScriptMessage(UIMSG_SHOW);
    }
}

void Hud_Map_Hide() {
    if (pMap) {
        pMap->SendScriptMessage(UIMSG_HIDE);
    }
}

void Hud_Map_SetDotProp(UIObject* dot, QEProp* prop) {
    // An object that is not a MapDot is ignored, since callers pass plain UI objects.
    if (MapDot* d = ui_cast<MapDot*>(dot)) {
        d->prop = prop;
    }
}

void Hud_Map_SetDotMission(UIObject* dot, Mission* mission) {
    if (MapDot* d = ui_cast<MapDot*>(dot)) {
        // A dot of no mission asks for the highlight whatever is active.
        d->mission = mission;
        d->bHighlight = mission == nullptr;
    }
}

void Hud_Map_AddDot(UIObject* dot, bool) {
    UIContainer* dots = MapDots();
    // A dot that already hangs somewhere is left there, so adding it twice has no further effect.
    // The second argument is not used.
    if (dots && dot && !dot->pParent) {
        dots->Add(dot);
    }
}

void Hud_Map_RemoveDot(UIObject* dot) {
    UIContainer* dots = MapDots();
    // Checking the parent makes a repeated removal, or one for a dot of another container, do
    // nothing.
    if (dots && dot && dot->pParent == dots) {
        dots->Remove(dot);
    }
}

void PickupHud_Collected(const QEVector3& worldPos, const QEVector3& rotation, int kind) {
    if (pPickup) {
        pPickup->Collect(worldPos, rotation, kind);
    }
    BaseHeroInterface* hero = gb.pHeroInterface;
    // The health counter is brought up only for hero type 0; the pickup display above reacts
    // whatever the hero is.
    if (pHealthLivesCounter && hero && hero->GetHeroType() == 0) {
        pHealthLivesCounter->SendScriptMessage(UIMSG_SHOW);
    }
}

void NuvexiumOrbHud_CollectLetter(const QEVector3&, const QEVector3&, float) {}

View* Hud_GetView() { return &hudView; }

void Hud_MessageHero(int id) {
    if (BaseHeroInterface* hero = gb.pHeroInterface) {
        // The message lives on the stack, so it is valid only during the call. The same goes for
        // the camera's below.
        QESimpleMessage m;
        m.id = id;
        m.data = 0;
        hero->Message(&m);
    }
}

void Hud_MessageCamera(int id) {
    if (GameCameraBase* camera = gb.pCamera) {
        QESimpleMessage m;
        m.id = id;
        m.data = 0;
        camera->Message(&m);
    }
}

// ---------------------------------------------------------------- installation

void Hud_RegisterTypes() {
    // Must run before Hud_Init: CreateByName looks types up in this registry, and without it there
    // would be no collection screen and no map.
    UITools_RegisterAll();
    UIObjectDescriptor::Register(&UIPie::descriptor);
    UIObjectDescriptor::Register(&ControlTextBox::descriptor);
    for (UIObjectDescriptor* d : {&OpalCounter::descriptor, &PickupHud::descriptor, &HudTimer::descriptor,
                                  &RaceCountDownTimer::descriptor, &BossHealth::descriptor,
                                  &IconsCircle::descriptor, &CollectionScreen::descriptor, &MapDot::descriptor,
                                  &Map::descriptor, &RaceMap::descriptor, &OverworldMap::descriptor}) {
        UIObjectDescriptor::Register(d);
    }
}

void Hud_Install() {
    // Installing only stores function pointers; no HUD exists until HudInit is called through the
    // table.
    gHudServices.UIToolsRegisterAll = Hud_RegisterTypes;
    gHudServices.HudInit = Hud_Init;
    gHudServices.HudDeinit = Hud_Deinit;
    gHudServices.HudUpdate = Hud_Update;
    gHudServices.HudDraw = Hud_Draw;
    gHudServices.HudSetWideScreenMode = Hud_SetWideScreenMode;
    gHudServices.GetHudView = Hud_GetView;
    gHudServices.CollectionScreenActive = Hud_CollectionScreenActive;
    gHudServices.HudAddBlip = Hud_AddBlip;
    gHudServices.HudControlStickShow = Hud_ControlStick_Show;
    gHudServices.HudControlStickHide = Hud_ControlStick_Hide;
    gHudServices.HudHealthSetOnScreen = Hud_HealthSetOnScreen;
    gHudServices.HudHealthForceExit = Hud_HealthForceExit;
    gHudServices.HudStartCollectorScreen = Hud_StartCollectorScreen;
    gHudServices.OpalHudEnemyKilled = OpalHud_EnemyKilled;
    gHudServices.OpalHudIncreaseMultiplier = OpalHud_IncreaseMultiplier;
    gHudServices.OpalHudResetMultiplier = OpalHud_ResetMultiplier;
    gHudServices.OpalHudCollectedOpal = OpalHud_CollectedOpal;
    gHudServices.OpalHudCollectedAward = OpalHud_CollectedAward;
    gHudServices.OpalHudCollectedMissionReward = OpalHud_CollectedMissionReward;
    gHudServices.OpalHudGetOpalMultiplier = OpalHud_GetOpalMultiplier;
    gHudServices.PickupHudCollected = PickupHud_Collected;
    gHudServices.OrbHudCollectLetter = NuvexiumOrbHud_CollectLetter;
    gHudServices.MapDotSetProp = Hud_Map_SetDotProp;
    gHudServices.MapDotSetMission = Hud_Map_SetDotMission;
    gHudServices.MapAddDot = Hud_Map_AddDot;
    gHudServices.MapRemoveDot = Hud_Map_RemoveDot;
    BoomerangHud_InstallServices();
    ControlCommandProp_InstallServices();
    ControlTextBox_InstallServices();
    ObjectiveHud_InstallServices();
    // These lambdas drop the bool that the two functions return.
    gHeroHud.HealthSetOnScreen = [](bool bOn, bool bAnimated) { Hud_HealthSetOnScreen(bOn, bAnimated); };
    gHeroHud.HealthForceExit = [](float life) { Hud_HealthForceExit(life); };
    gHeroHud.MapShow = Hud_Map_Show;
    gHeroHud.MapHide = Hud_Map_Hide;
}
