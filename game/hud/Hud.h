// The in-level heads-up display: three top-level containers (centre, left,
// right) built once per level load with the HUD's standing items, updated
// and drawn every in-game frame, and the entry points through which the
// rest of the game puts things on the HUD. Game flow reaches it through
// gHudServices (Hud_Install), lower game areas through the null-safe
// entries there, so none of them includes this header.
//
// Items of other displays (mech, race, fighter plane, bosses) come in
// through Hud_AddItem and belong to their owners, who update them and must
// take them out with Hud_RemoveItem before Hud_Deinit: items still in a
// container then are destroyed with it. An owner holding its item by value
// removes it in its own Deinit, which Level::Deinit runs before Hud_Deinit.
//
// Objects are created through their UI descriptors, and every use of one
// tests that it exists.
//
// Main thread only.
#pragma once

#include "engine/core/math/QEVector.h"
#include "engine/render/View.h"

class HealthLivesCounter;
class ImageCounter;
class OpalCounter;
class PickupHud;
class QEProp;
class UIContainer;
class Mission;
class UIObject;

enum HudAlignment { HUD_CENTRE = 0, HUD_LEFT = 1, HUD_RIGHT = 2 };

enum { HUD_MAX_BLIPS = 16 };

// Fills game flow's HUD record (and the hero's), once at start-up.
void Hud_Install();
// The kit (UITools_RegisterAll) and the HUD's "UIPie", which the loading
// screens' files use: the start-up registration.
void Hud_RegisterTypes();

void Hud_Init();
void Hud_Deinit();
void Hud_Update();
void Hud_Draw();

// False when the item has a parent or where is not a HudAlignment.
bool Hud_AddItem(UIObject* item, int where);
// False for an item in none of the three containers; never destroys it.
bool Hud_RemoveItem(UIObject* item);
// Side containers at x -97.2 and 97.2 (0 when normal), and the fly-to
// targets after them; nothing before Hud_Init.
void Hud_SetWideScreenMode(bool bWide);
// Beyond HUD_MAX_BLIPS blips are dropped until the radar empties the list.
// Only the mortar scope's draw empties it: without a scope the list stays
// full and every new blip is dropped, which is harmless.
void Hud_AddBlip(const QEVector3& pos, int type);
bool Hud_HealthSetOnScreen(bool bOn, bool bAnimate);
bool Hud_HealthForceExit(float value);
void Hud_ControlStick_Show();
void Hud_ControlStick_Hide();
void Hud_Reticule_Show();
void Hud_Reticule_Hide();
void Hud_StartCollectorScreen(QEProp* collected);
bool Hud_CollectionScreenActive();
void Hud_Map_Show();
void Hud_Map_Hide();
// Into the map's "DotContainer", at the front whatever the flag says: flow's
// record calls it bAddLast, but the HUD puts every dot first, on purpose.
void Hud_Map_AddDot(UIObject* dot, bool bFront);
void Hud_Map_RemoveDot(UIObject* dot);
// The prop a map dot follows (nothing for an object that is not a MapDot).
void Hud_Map_SetDotProp(UIObject* dot, QEProp* prop);
void Hud_Map_SetDotMission(UIObject* dot, Mission* mission);
// kind 0 paw print, 1 extra life; the health paw shows while on foot.
void PickupHud_Collected(const QEVector3& worldPos, const QEVector3& rotation, int kind);
void NuvexiumOrbHud_CollectLetter(const QEVector3&, const QEVector3&, float);
View* Hud_GetView();
// A simple message (data 0) to the current hero through its interface, and
// to the main camera; nothing without them.
void Hud_MessageHero(int id);
void Hud_MessageCamera(int id);

// Module state, null (0) outside Hud_Init .. Hud_Deinit; the HUD's other
// displays read it.
extern UIContainer* pHud;
extern UIContainer* pLeftHud;
extern UIContainer* pRightHud;
extern int nExtraObjects;
extern HealthLivesCounter* pHealthLivesCounter;
extern OpalCounter* pOpalCounter;
extern ImageCounter* pDoduzCounter;
extern PickupHud* pPickup;
extern UIContainer* pControlStickHUD;
extern UIContainer* pReticuleContainer;
extern UIObject* pCollectScreen;
extern UIObject* pMap;
extern View hudView;
// Where the pick-up display and the opal effect fly their pictures to.
extern QEVector3 hudPickupTarget;
extern QEVector3 hudOpalTarget;
// The radar's blips: the mortar scope reads the list and empties it.
extern QEVector3 ghBlipPos[HUD_MAX_BLIPS];
extern int ghBlipType[HUD_MAX_BLIPS];
extern int ghNumBlips;
