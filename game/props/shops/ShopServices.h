// What the shops ask of the areas above the props: the message box the
// shop's screen holds (a UI object of the HUD's registered type
// "ControlTextBox") and the main cutscene system's sync-track player, which
// the open shop borrows for its keeper's cutscenes. The HUD and the
// cutscene area fill their entries once at start-up. An entry left null
// does what its comment says, so a shop opens, sells and closes without
// either area (no box opens, no cutscene plays).
//
// Main thread only.
#pragma once

#include "platform/types.h"

class Model;
class QEAnimScript;
class QEProp;
class UIObject;
struct ControlTextParameters;

// The actor resolve callback of a sync track: the model and the animation
// script the track's actor of that name drives.
typedef void (*ShopActorResolve)(const char* actorName, Model** model, QEAnimScript** script);

struct ShopServices {
    // Registers the UI type "ControlTextBox" (the shop only calls it when
    // no type of that name is registered yet). Null: the screen file's box
    // loads as nothing and the shop has none.
    void (*RegisterTextBoxType)();
    // The box takes the shop's parameters, its size and its offset from the
    // screen centre. Null: nothing.
    void (*TextBoxSetUp)(UIObject* box, ControlTextParameters* params, float width, float height, float x,
                         float y);
    // Opens the box for owner, without callback. Null: nothing.
    void (*TextBoxActivate)(UIObject* box, QEProp* owner);
    // The box's state (0 closed, 4 to 8 its lines in and waiting). Null: 8.
    int (*TextBoxState)(UIObject* box);
    // Straight to waiting, its loading line hidden. Null: nothing.
    void (*TextBoxShowNow)(UIObject* box);
    // The box's own view follows the wide-screen setting. Null: nothing.
    void (*TextBoxSetWideScreen)(UIObject* box, bool bWide);

    // The sync-track player (opaque), or null when there is none. Null:
    // none, so no cutscene plays.
    void* (*CutscenePlayer)();
    // The player's state, 0 (idle) to 8 (unloaded) as the player numbers
    // them. Null: 0.
    int (*PlayerState)(void* player);
    // Starts loading the track file with the resolve callback.
    void (*PlayerStart)(void* player, const char* file, ShopActorResolve resolve);
    void (*PlayerUpdate)(void* player);
    void (*PlayerPlay)(void* player);
    bool (*PlayerIsAtEnd)(void* player);
    void (*PlayerUnload)(void* player);
    void (*PlayerDeinit)(void* player);
    // The running track has an actor of that name (ignoring case).
    bool (*PlayerHasActor)(void* player, const char* name);
    // The cutscene system's shop byte: a shop holds its player. Null:
    // nothing.
    void (*SetShopByte)(u8 value);
};

extern ShopServices gShopServices;
