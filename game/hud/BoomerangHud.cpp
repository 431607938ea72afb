/*
 * Runs the boomerang displays from file statics: the sight with its tint, the caption and the
 * selection wheel. Init builds all four objects together and Deinit releases them, so a non-null
 * sight stands for the whole set in Update and Draw. A change of kind found by the caption also
 * starts the sight's throb through a shared flag. Opening the wheel takes input, movement and
 * sound away from play, and closing it hands them back; the wheel itself calls back into this
 * module to close. InstallServices publishes the functions to the rest of the game.
 */
#include "game/hud/BoomerangHud.h"

#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/sound/PXSound.h"
#include "framework/ui/UIControls.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/hero/HeroNeighbours.h"
#include "game/hud/BoomerangWheel.h"
#include "game/hud/Hud.h"
#include "game/hud/HudItem.h"
#include "game/hud/UITools.h"

UI_DEFINE_DESCRIPTOR(Sight, "Sight", &UIContainer::descriptor);
UI_DEFINE_DESCRIPTOR(BoomerangName, "BoomerangName", &UIContainer::descriptor);

namespace {

const f32 kShowTime = 1.5f;
const f32 kFade = 8.0f;        // alpha a second
// From 1.0 to the top of 1.1 takes 0.05 s, and the way back as long: about three frames each at 60
// Hz.
const f32 kThrobSpeed = 2.0f;  // scale a second
const f32 kThrobTop = 1.1f;
const int kCentred = UIALIGN_CENTRE | UIALIGN_MIDDLE;

// Statics made by Init, so that nothing runs before the UI is up.
Sight* sight = nullptr;
UIImage* infrarangTint = nullptr;
BoomerangName* boomerangName = nullptr;
bool bEnableSight = false;
bool bEnableInfrarangDisplay = false;
bool bSightThrob = false;
BoomerangSelectScreen* wheel = nullptr;
bool bWheelEnabled = false;

// Camera messages: its pad input back or the null input, its effects
// (shakes) resumed or suspended.
enum {
    MSG_CAMERA_PAD_INPUT = 1044,
    MSG_CAMERA_NULL_INPUT = 1045,
    MSG_CAMERA_SUSPEND_EFFECTS = 1048,
    MSG_CAMERA_RESUME_EFFECTS = 1049,
};
enum { MSG_HERO_MOVEMENT_OFF = 258, MSG_HERO_MOVEMENT_ON = 259 };

// The title string of kind's mission item; -1 (no text) without one.
int TitleOf(int kind) {
    int id = -1;
    // The service may not be installed, or may know no title for this kind; both give -1.
    if (!gHeroServices.GetBoomerangTitleId || !gHeroServices.GetBoomerangTitleId(kind, &id)) {
        return -1;
    }
    return id;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// Grows the scale while the flag is set, clears the flag at the top, then shrinks back to exactly
// 1. A new kind during the shrinking sets the flag again and turns the scale round from where it
// is. The caller must have checked that the sight exists.
void UpdateThrob(float dt) {
    f32& scale = sight->attributes.scale;
    if (bSightThrob) {
        scale += kThrobSpeed * dt;
        if (scale >= kThrobTop) {
            scale = kThrobTop;
            bSightThrob = false;
        }
    } else if (scale > 1.0f) {
        scale -= kThrobSpeed * dt;
        if (scale <= 1.0f) {
            scale = 1.0f;
        }
    }
}

template <class T>
void Release(T** o) {
    // Resources go before the object itself, and the pointer is cleared so that a later release
    // passes it by.
    if (*o) {
        (*o)->FreeResources();
        (*o)->Destroy();
        *o = nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------- sight

void Sight::Init() {
    UIContainer::Init();
    crosshair = (UIImage*)HudItem_CreateChild(&UIImage::descriptor, UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT,
                                              0.0f, 0.0f, 100.0f, 100.0f, kCentred);
    crosshair->textureName = "crosshair";
    Add(crosshair);
}

// ---------------------------------------------------------------- caption

void BoomerangName::Init() {
    // The base is set up first, since the children are added to it at the end.
    UIContainer::Init();
    type = 0;
    showTime = 0.0f;
    backing = (UIImage*)HudItem_CreateChild(&UIImage::descriptor,
                                            UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SIZE | UIATTR_ALIGNMENT, 0.0f,
                                            0.0f, 220.0f, 60.0f, kCentred);
    backing->textureName = "fx_065";
    backing->attributes.colour = {0.4f, 0.4f, 0.4f, 0.5f};
    text = HudItem_CreateText(nullptr, UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SCALE | UIATTR_SIZE | UIATTR_ALIGNMENT,
                              0.0f, 0.0f, 220.0f, 60.0f, 1.0f, kCentred);
    // Drawn backing first, the name over it.
    Add(text);
    Add(backing);
}

int BoomerangName::GetNextBoomerangType() {
    // Without the service the kind stays 0, so the caption sees no change and does not appear by
    // itself.
    return gHeroServices.GetNextBoomerangType ? gHeroServices.GetNextBoomerangType() : 0;
}

// Makes kind the shown one and restarts the display time. Recording it in type is what stops
// UpdateCaption from taking the same kind again on the next frame. The alpha is left as it is: a
// caption already on screen changes its text without fading in anew.
void BoomerangName::TakeKind(int kind) {
    type = kind;
    text->UseText(nullptr);
    text->stringId = TitleOf(kind);
    SendMessage(UIMSG_SHOW);
    showTime = kShowTime;
    bSightThrob = true;
}

// The wheel's state is passed in, which lets UpdateCaption run with a given state; its parameter
// hides the file static of the same name.
void BoomerangName::Update() { UpdateCaption(BoomerangHud_RangSelectionIsEnabled()); }

void BoomerangName::UpdateCaption(bool bWheelEnabled) {
    UIContainer::Update();
    const f32 dt = gUpdateTimeDelta;
    // Counted down before the kind is compared, so a kind taken this frame keeps its full 1.5 s.
    showTime -= dt;
    const int next = GetNextBoomerangType();
    // Checked even while the caption is hidden, as this is what brings it back.
    if (next != type) {
        TakeKind(next);
    }
    if (!bVisible) {
        return;
    }
    attributes.position.y = bWheelEnabled ? (f32)WHEEL_Y : (f32)SHOW_Y;
    f32& alpha = attributes.colour.w;
    if (showTime > 0.0f) {
        // At 8 a second the fade from 0 to 1 takes 0.125 s and lies within the display time; the
        // fade out comes after it.
        alpha = Clamp01(alpha + kFade * dt);
    } else {
        alpha -= kFade * dt;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            // Hidden only at zero alpha, from where the next showing fades in.
            SendMessage(UIMSG_HIDE);
        }
    }
}

void BoomerangName::DisplayName() {
    TakeKind(GetNextBoomerangType());
    // Has to follow TakeKind, which does not touch the alpha; from 0 the caption fades in even if
    // it was visible before.
    attributes.colour.w = 0.0f;
}

int BoomerangName::Message(UIMessage* msg) {
    if (msg->id == UIMSG_RESET) {
        // Taking the current kind here keeps UpdateCaption from seeing a change and showing the
        // caption again. The base class still gets the message.
        type = GetNextBoomerangType();
        if (bVisible) {
            bVisible = 0;
            showTime = 0.0f;
        }
    }
    return UIContainer::Message(msg);
}

// ---------------------------------------------------------------- module

void BoomerangHud_Init() {
    // A second Init releases the first set before its pointers are overwritten.
    if (sight) {
        BoomerangHud_Deinit();
    }
    sight = (Sight*)Sight::descriptor.CreateInstance();
    Attributes& s = sight->attributes;
    s.flags = UIATTR_POSITION | UIATTR_ROTATION | UIATTR_SCALE;
    s.position = {320.0f, 256.0f, 0.0f, 1.0f};
    s.rotation = {0.0f, 0.0f, 0.0f, 0.0f};
    s.scale = 1.0f;
    sight->LoadResources();

    // Starting at -108 and 856 wide, the tint has its middle at 320, the same x as the sight.
    infrarangTint = (UIImage*)HudItem_CreateChild(&UIImage::descriptor, UIATTR_COLOUR | UIATTR_POSITION | UIATTR_SIZE,
                                                  -108.0f, 0.0f, 856.0f, 512.0f, 0);
    infrarangTint->textureName = "blank_square";
    infrarangTint->attributes.colour = {0.0f, 0.3f, 0.0f, 0.3f};
    infrarangTint->LoadResources();

    boomerangName = (BoomerangName*)BoomerangName::descriptor.CreateInstance();
    Attributes& n = boomerangName->attributes;
    n.flags = UIATTR_COLOUR | UIATTR_POSITION;
    n.position = {320.0f, (f32)BoomerangName::SHOW_Y, 0.0f, 1.0f};
    n.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    boomerangName->LoadResources();
    // The caption starts hidden, although its kind may differ from the current one; the first
    // update then shows it.
    boomerangName->SendMessage(UIMSG_HIDE);
    bEnableSight = bEnableInfrarangDisplay = bSightThrob = false;

    wheel = (BoomerangSelectScreen*)BoomerangSelectScreen::descriptor.CreateInstance();
    wheel->LoadResources();
    wheel->SendMessage(UIMSG_HIDE);
    bWheelEnabled = false;
}

void BoomerangHud_Deinit() {
    Release(&sight);
    Release(&infrarangTint);
    Release(&boomerangName);
    Release(&wheel);
    bEnableSight = bEnableInfrarangDisplay = bSightThrob = false;
    bWheelEnabled = false;
}

void BoomerangHud_Resolve(char** names, int count) {
    // Names that arrive before Init are dropped, not kept for later.
    if (wheel) {
        wheel->Resolve((const char**)names, count);
    }
}

void BoomerangHud_Update() {
    if (!sight) {
        return;
    }
    const f32 dt = gUpdateTimeDelta;
    if (bEnableSight) {
        sight->Update();
        GameCameraBase* camera = gb.GetCamera();
        // The crosshair turns as the view zooms.
        sight->attributes.rotation.z = camera ? camera->GetFirstPersonFOVZoomLevel() : 0.0f;
    }
    // Runs with the sight off too, so a throb started by the caption does not wait for the sight
    // to come on.
    UpdateThrob(dt);
    boomerangName->Update();
    // Comes last because the wheel's update may close it, which changes both of these flags. The
    // caption has by then used the state from the start of the frame.
    if (bWheelEnabled && wheel->bVisible) {
        // Nothing else reads the UI input while the wheel is open.
        UIControls_Update();
        wheel->Update();
    }
}

void BoomerangHud_Draw(const RenderContext& ctx) {
    View* view = View::GetCurrent();
    if (!sight || !view) {
        return;
    }
    // The former projection is kept and put back at the end, so the caller's view is unchanged.
    const bool bWasOrtho = view->SetOrtho(true);
    if (bEnableSight) {
        sight->Draw(ctx);
        // The tint is drawn only together with the sight; its own flag may stay set while the
        // sight is off.
        if (bEnableInfrarangDisplay) {
            infrarangTint->Draw(ctx);
        }
    }
    if (wheel->bVisible) {
        // The wheel draws the descriptors' own models, so the draw settings must be taken off
        // again right after the drawing.
        wheel->SetDrawFlags();
        wheel->Draw(ctx);
        wheel->ClearDrawFlags();
    }
    // Drawn last, over the wheel, because it also names the choice while the wheel is open.
    if (boomerangName->bVisible) {
        boomerangName->Draw(ctx);
    }
    view->SetOrtho(bWasOrtho);
}

// Only sets the flag, so it may be called before Init; the next update and draw act on it.
void BoomerangHud_EnableSight(bool bOn) { bEnableSight = bOn; }

void BoomerangHud_EnableInfrarangDisplay(bool bOn) { bEnableInfrarangDisplay = bOn; }

void BoomerangHud_SurpressRangName() {
    if (boomerangName) {
        // Uses the caption's reset, which takes the current kind as already shown.
        boomerangName->SendMessage(UIMSG_RESET);
    }
}

namespace {

// The caller makes sure the wheel exists, has nodes and is not yet visible. Display follows the
// show message so that its hiding of unavailable nodes has the last word. The hero's input may be
// missing; then the rumble and device steps are left out.
void OpenWheel() {
    Hud_MessageCamera(MSG_CAMERA_NULL_INPUT);
    wheel->SendMessage(UIMSG_SHOW);
    wheel->openDelay = 0.5f;
    wheel->Display();
    boomerangName->DisplayName();
    PXInput* input = gb.pHeroInterface ? gb.pHeroInterface->GetInput() : nullptr;
    if (input) {
        input->RumbleStop();
    }
    Hud_MessageHero(MSG_HERO_MOVEMENT_OFF);
    Hud_MessageCamera(MSG_CAMERA_SUSPEND_EFFECTS);
    PXSound_PauseAll(true);
    if (input) {
        // The wheel listens to the pad the hero is played with. The tracker is reset after this,
        // once the device is set.
        UIControls_SetDevice(input->device);
    }
    UIInput(-1)->Reset();
}

// Gives back what OpenWheel took. The hero's input is reset before his movement is turned on
// again, so no stale press reaches play.
void CloseWheel() {
    PXSound_PauseAll(false);
    wheel->SendMessage(UIMSG_HIDE);
    // The button that closed the wheel is still down: play must not take
    // it as a new press (A would jump).
    if (PXInput* input = gb.pHeroInterface ? gb.pHeroInterface->GetInput() : nullptr) {
        input->Reset();
    }
    Hud_MessageHero(MSG_HERO_MOVEMENT_ON);
    Hud_MessageCamera(MSG_CAMERA_PAD_INPUT);
    Hud_MessageCamera(MSG_CAMERA_RESUME_EFFECTS);
}

} // namespace

void BoomerangHud_EnableRangSelectionScreen(bool bOn) {
    // A wheel without nodes never opens: the game would freeze over nothing.
    bWheelEnabled = bOn && wheel && wheel->nodeCount > 0;
    if (!wheel) {
        return;
    }
    // Visibility, not the flag, tells whether the wheel is open. Asking again for an open wheel
    // skips OpenWheel, so the kind recorded for going back is not overwritten by the present
    // choice.
    if (bWheelEnabled && !wheel->bVisible) {
        OpenWheel();
    } else if (!bOn && wheel->bVisible) {
        CloseWheel();
    }
}

bool BoomerangHud_RangSelectionIsEnabled() { return bWheelEnabled; }

BoomerangSelectScreen* BoomerangHud_GetWheel() { return wheel; }

Sight* BoomerangHud_GetSight() { return sight; }
UIImage* BoomerangHud_GetTint() { return infrarangTint; }
BoomerangName* BoomerangHud_GetName() { return boomerangName; }
bool BoomerangHud_SightThrobbing() { return bSightThrob; }

void BoomerangHud_InstallServices() {
    gHudServices.BoomerangHudEnableSight = BoomerangHud_EnableSight;
    gHudServices.BoomerangHudEnableInfrarangDisplay = BoomerangHud_EnableInfrarangDisplay;
    gHudServices.BoomerangHudSurpressRangName = BoomerangHud_SurpressRangName;
    gHudServices.BoomerangHudEnableRangSelectionScreen = BoomerangHud_EnableRangSelectionScreen;
    gHudServices.BoomerangHudRangSelectionIsEnabled = BoomerangHud_RangSelectionIsEnabled;
    // The same function as the entry above: an enabled wheel counts as open.
    gHudServices.BoomerangHudIsOpen = BoomerangHud_RangSelectionIsEnabled;
    // While the wheel is open the in-game update runs the module in the
    // HUD's place.
    gHudServices.BoomerangHudUpdate = BoomerangHud_Update;
    gHeroHud.BoomerangHudResolve = BoomerangHud_Resolve;
    gHeroHud.BoomerangHudEnableRangSelectionScreen = BoomerangHud_EnableRangSelectionScreen;
    gHeroHud.BoomerangHudRangSelectionIsEnabled = BoomerangHud_RangSelectionIsEnabled;
    gHeroHud.BoomerangHudSurpressRangName = BoomerangHud_SurpressRangName;
}
