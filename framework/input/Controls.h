// The controls module: the control maps read from "controls.ini", the game's
// inputs (a hero input per pad 0 and 1, two cart inputs, two plane inputs
// and a locked input), which of them are live as the game changes between
// hero, race, plane and front-end control, and their update once a frame.
// The inputs are kept in the game's record (PXControlsGame.h). Everything is
// allocated by Controls_InitModule; nothing afterwards. Main thread only.
//
// "controls.ini": sections ConfigA to ConfigD (hero), CartConfigA to D and
// PlaneConfigA to D, each line `<button> = <command>` with a button of
// zuButtonStrings and a command from action, jump, throw, bite, firstperson,
// extra, extra2, enemycamera (matched ignoring case). Unknown buttons and
// commands are ignored; the directions, start, select and the thumb clicks
// cannot be bound and keep defaultControllerMap's bindings. A missing or
// refused file leaves every map at defaultControllerMap.
#pragma once

#include "engine/core/PtrList.h"
#include "framework/input/PXControlsGame.h"
#include "framework/input/PXInput.h"

class QEIni;

struct InputData {
    PXInput* input; // points at object
    u8 bActive;
    u8 bDefaultActive;
    PXInput object;
};

enum {
    CONTROLS_CONFIGS = 4,      // A to D
    CONTROLS_POOL_SIZE = 12,
    CONTROLS_REMAP_NAMES = 29, // remapTable's names before its null
};

// Controller kinds of Controls_SetControllerConfig and Controls_GetMappedCommand.
enum {
    CONTROLS_KIND_HERO = 0,
    CONTROLS_KIND_CART1 = 1,
    CONTROLS_KIND_CART2 = 2,
    CONTROLS_KIND_PLANE1 = 3,
    CONTROLS_KIND_PLANE2 = 4,
};

extern const char* remapTable[CONTROLS_REMAP_NAMES + 1];
extern const char* const zuButtonStrings[PXINPUT_BUTTONS];
extern const PXInputMapping defaultControllerMap;
extern PXInputMapping zuInputMaps[CONTROLS_CONFIGS];
extern PXInputMapping cartInputMaps[CONTROLS_CONFIGS];
extern PXInputMapping planeInputMaps[CONTROLS_CONFIGS];
// Entries in creation order from the oldest (see Controls_GetNextActiveControl).
extern PtrListDL<InputData> inputList;

// Once at start-up, after the game's table is installed and the saved
// settings exist: reads the maps, creates the inputs (pool "Controls" of 12
// from the current heap), makes pad 0 the global input and applies the
// saved configurations.
void Controls_InitModule();
// Gives the pool back (shut-down and tests); the game's record is cleared.
void Controls_Deinit();
// Step 2 of Controls_InitModule on an open ini: every map back to
// defaultControllerMap, then the file's sections applied.
void Controls_LoadMaps(QEIni* ini);
// The game's record of the inputs (the framework's own when the game has none).
PXControlInputs* Controls_GetInputs();

// Once a frame before everything else: active inputs are updated (with
// bIgnoreIdle 0 only while play runs without an in-game cutscene); inactive
// hero inputs are updated too, so a press is seen on every pad; inactive
// cart and plane inputs are not.
void Controls_Update();

// Takes the next pool entry and makes an input there: stick mode 1, the given
// map or (null) the hero map of the saved pad configuration; both flags of
// the entry bActive. Null when the pool is full.
PXInput* Controls_CreateInput(int device, bool bActive, PXInputMapping* mapping);
// Device 4 clears the global input; another device's hero input becomes the
// global and current input, the first cart and plane inputs read that device,
// the UI trackers follow it and the current tracker is updated once more
// (so a press made this frame is not new again for screens later in the
// frame). Then hero entries are active for device 4 or their own device and
// default-active for their own device only.
void Controls_SetGlobalInput(InputDevices device);
// The second cart and plane inputs read the device; they are active exactly
// for a pad (0 to 3).
void Controls_SetSecondaryInput(InputDevices device);
// Entries back to their default activity, every input Reset, and the camera
// reads the global input.
void Controls_ActivateHeroController();
// Only the first cart input (and the second with two players) active, every
// input Reset, the camera reads the first cart input.
void Controls_ActivateRaceControllers(int players);
void Controls_ActivatePlaneControllers(int players);
// The first pad 0 to 3 whose hero input has the control just pressed; 4 when none.
InputDevices Controls_PressedAnyDevice(zuControls control);
// With null the first active entry's input, else the first active one after
// after's entry; null when there is none.
PXInput* Controls_GetNextActiveControl(PXInput* after);
// The entry of an input of the pool, or null.
const InputData* Controls_FindEntry(const PXInput* input);

// Configurations n (0 to 3); others are ignored. The hero form sets the
// global input and the current hero's input.
void Controls_SetConfig(int n);
void Controls_SetCartConfig(PXInput* input, int n);
void Controls_SetPlaneConfig(PXInput* input, int n);
// Kind 0 hero, 1 and 2 the cart inputs, 3 and 4 the plane inputs; others nothing.
void Controls_SetControllerConfig(int kind, int n);
// The command bound to the button named `button` (ignoring case) in
// configuration n of the kind's maps; -1 for an unknown kind, configuration
// or name, or an unbound button.
int Controls_GetMappedCommand(int n, const char* button, int kind);
