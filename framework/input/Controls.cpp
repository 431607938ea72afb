/*
 * Loads the button bindings for hero, cart and plane control and runs the pool of inputs that read
 * pads through them. Controls_InitModule sets this up in a fixed order: maps, inputs, global
 * input, saved configurations. Inputs hold pointers into the map arrays, and the record from
 * Controls_GetInputs holds pointers into the pool, so pool and record are cleared together. Mode
 * changes rewrite the entries' bActive, while bDefaultActive remembers what hero control returns
 * to; Controls_Update reads the flags each frame.
 */
#include "framework/input/Controls.h"

#include <new>

#include "engine/core/files/QEIni.h"
#include "engine/core/QEString.h"
#include "framework/ui/UIControls.h"

// A name's index is the slot number RemapString hands to MapControlToASCII: "jump" is 5. The first
// name beginning with the tag's text is taken, so "extra" must stay ahead of "extra2" and "dpad"
// ahead of "dpadup".
const char* remapTable[CONTROLS_REMAP_NAMES + 1] = {
    "up",       "down",  "left",      "right",      "action",      "jump",     "throw",
    "bite",     "firstperson", "extra", "extra2",   "enemycamera", "start",    "select",
    "lthumb",   "rthumb", "dpad",     "l1",         "l2",          "dpadup",   "dpadright",
    "dpaddown", "dpadleft", "triangle", "circle",   "cross",       "square",   "r1",
    "r2",       nullptr,
};

// Indexed by the engine button number that PXInput::Update reads, which is also the index into
// PXInputMapping::command. "A" is 14, so its binding sits in command[14].
const char* const zuButtonStrings[PXINPUT_BUTTONS] = {"unused1", "lstick", "rstick", "start", "up", "right",
                                                      "down",    "left",   "unused", "Z",     "L",  "R",
                                                      "Y",       "X",      "A",      "B"};

// -1 marks a button without a command; PXInput::Update skips it. Z gives select here, while L, R,
// Y, X, A and B have no command until an ini section binds them.
const PXInputMapping defaultControllerMap = {
    {-1, ZU_LTHUMB, ZU_RTHUMB, ZU_START, ZU_UP, ZU_RIGHT, ZU_DOWN, ZU_LEFT, -1, ZU_SELECT, -1, -1, -1, -1, -1, -1}};

PXInputMapping zuInputMaps[CONTROLS_CONFIGS];
PXInputMapping cartInputMaps[CONTROLS_CONFIGS];
PXInputMapping planeInputMaps[CONTROLS_CONFIGS];
PtrListDL<InputData> inputList;

namespace {

PXControlInputs sOwnInputs;
PXInput sLockedInput;
bool sbPoolMade = false;

// The commands a file may bind, from slot 4 on.
const char* const kBindableCommands[] = {"action", "jump", "throw", "bite", "firstperson", "extra", "extra2",
                                         "enemycamera"};

bool ValidConfig(int n) { return n >= 0 && n < CONTROLS_CONFIGS; }

PXControlSettings Settings() {
    PXControlSettings s = {};
    if (gPXControlsGame.GetSettings) {
        gPXControlsGame.GetSettings(&s);
    }
    return s;
}

void SetCameraInput(PXInput* input) {
    if (gPXControlsGame.SetCameraInput) {
        gPXControlsGame.SetCameraInput(input);
    }
}

bool IsHeroInput(const PXInput* input) {
    PXControlInputs* in = Controls_GetInputs();
    for (PXInput* h : in->pHeroInputs) {
        if (h && h == input) {
            return true;
        }
    }
    return false;
}

// The entries oldest first: the pool hands out its slots newest first.
template <class F>
void ForEachEntry(F f) {
    if (!sbPoolMade) {
        return;
    }
    InputData** end = inputList.Begin();
    while (*end) {
        end++;
    }
    for (InputData** p = end - 1; p >= inputList.Begin(); p--) {
        f(*p);
    }
}

int ButtonIndex(const char* name) {
    if (!name) {
        return -1;
    }
    for (int b = 0; b < PXINPUT_BUTTONS; b++) {
        if (Str_CompareIgnoreCase(name, zuButtonStrings[b]) == 0) {
            return b;
        }
    }
    return -1;
}

// The position in kBindableCommands is added to ZU_ACTION, so that list must keep the order of the
// slots: "throw" at 2 gives ZU_ACTION + 2.
int CommandSlot(const char* name) {
    if (!name) {
        return -1;
    }
    for (int i = 0; i < (int)(sizeof(kBindableCommands) / sizeof(kBindableCommands[0])); i++) {
        if (Str_CompareIgnoreCase(name, kBindableCommands[i]) == 0) {
            return ZU_ACTION + i;
        }
    }
    return -1;
}

// Reads up to the next section header or the end of the file. A line counts only if both names are
// known; a later line for the same button wins, and one command may sit on several buttons.
void LoadSection(QEIni* ini, QEIniLine* section, PXInputMapping* map) {
    for (QEIniLine* l = ini->GetNextLine(section); l && !l->GetSectionName(); l = ini->GetNextLine(l)) {
        int b = ButtonIndex(l->GetFieldName());
        int slot = CommandSlot(l->GetString(0));
        if (b >= 0 && slot >= 0) {
            map->command[b] = slot;
        }
    }
}

PXInputMapping* MapsOfKind(int kind) {
    switch (kind) {
    case CONTROLS_KIND_HERO: return zuInputMaps;
    case CONTROLS_KIND_CART1:
    case CONTROLS_KIND_CART2: return cartInputMaps;
    case CONTROLS_KIND_PLANE1:
    case CONTROLS_KIND_PLANE2: return planeInputMaps;
    default: return nullptr;
    }
}

// Rewrites bActive for the whole pool but leaves bDefaultActive for
// Controls_ActivateHeroController to restore from. Reset makes a button held during the switch
// count as already down, so it is no fresh press in the new mode.
void ActivateOnly(PXInput* first, PXInput* second, int players) {
    ForEachEntry([&](InputData* e) {
        e->bActive = e->input == first || (players == 2 && e->input == second);
        e->input->Reset();
    });
    SetCameraInput(first);
}

} // namespace

PXControlsGameInterface gPXControlsGame;

void PXControlsGame_Install(const PXControlsGameInterface& game) { gPXControlsGame = game; }

PXControlInputs* Controls_GetInputs() {
    PXControlInputs* in = gPXControlsGame.GetInputs ? gPXControlsGame.GetInputs() : nullptr;
    return in ? in : &sOwnInputs;
}

void Controls_LoadMaps(QEIni* ini) {
    // All maps are reset before the file is looked at, so a button its sections leave out keeps
    // the default binding and nothing from an earlier load survives.
    for (int c = 0; c < CONTROLS_CONFIGS; c++) {
        zuInputMaps[c] = cartInputMaps[c] = planeInputMaps[c] = defaultControllerMap;
    }
    if (!ini) {
        return;
    }
    for (QEIniLine* l = ini->GetFirstLine(); l; l = ini->GetNextLine(l)) {
        if (!l->GetSectionName()) {
            continue;
        }
        for (int c = 0; c < CONTROLS_CONFIGS; c++) {
            char hero[] = "ConfigA", cart[] = "CartConfigA", plane[] = "PlaneConfigA";
            hero[6] = cart[10] = plane[11] = (char)('A' + c);
            PXInputMapping* map = l->IsSection(hero)   ? &zuInputMaps[c]
                                  : l->IsSection(cart)  ? &cartInputMaps[c]
                                  : l->IsSection(plane) ? &planeInputMaps[c]
                                                        : nullptr;
            if (map) {
                LoadSection(ini, l, map);
                break;
            }
        }
    }
}

void Controls_InitModule() {
    Controls_Deinit();
    QEIni ini;
    if (ini.Init("controls.ini", 0, nullptr)) {
        Controls_LoadMaps(&ini);
        ini.Deinit();
    } else {
        Controls_LoadMaps(nullptr);
    }
    PXInput::SetRemapTable(remapTable);

    PXControlInputs* in = Controls_GetInputs();
    *in = PXControlInputs{};
    sLockedInput.Init(INPUT_PAD0);
    sLockedInput.bLocked = 1;
    in->pLockedInput = &sLockedInput;

    inputList.Init("Controls", CONTROLS_POOL_SIZE);
    sbPoolMade = true;
    // Creation order is the order in which Controls_GetNextActiveControl searches: carts, planes,
    // then heroes. All six start inactive; the hero entries get their flags from
    // Controls_SetGlobalInput below.
    for (int i = 0; i < 2; i++) {
        in->pCartInputs[i] = Controls_CreateInput(i, false, &cartInputMaps[0]);
    }
    for (int i = 0; i < 2; i++) {
        in->pPlaneInputs[i] = Controls_CreateInput(i, false, &planeInputMaps[0]);
    }
    for (int i = 0; i < 2; i++) {
        in->pHeroInputs[i] = Controls_CreateInput(i, false, nullptr);
    }

    // Needs the hero inputs to exist, and must come before Controls_SetConfig, which maps whatever
    // pGlobalInput then points to.
    Controls_SetGlobalInput(INPUT_PAD0);
    PXControlSettings s = Settings();
    Controls_SetConfig(s.padConfig);
    for (int i = 0; i < 2; i++) {
        Controls_SetCartConfig(in->pCartInputs[i], s.cartConfig[i]);
        Controls_SetPlaneConfig(in->pPlaneInputs[i], s.planeConfig[i]);
    }
    PXInput::pCurrentInput = in->pGlobalInput;
}

// Clears the record even when no pool was made. The record and pCurrentInput can point into the
// pool, so neither may outlive it.
void Controls_Deinit() {
    if (sbPoolMade) {
        inputList.Deinit();
        sbPoolMade = false;
    }
    PXControlInputs* in = Controls_GetInputs();
    *in = PXControlInputs{};
    PXInput::pCurrentInput = nullptr;
}

PXInput* Controls_CreateInput(int device, bool bActive, PXInputMapping* mapping) {
    if (!sbPoolMade) {
        return nullptr;
    }
    InputData* slot = inputList.Get();
    if (!slot) {
        return nullptr;
    }
    // The entry is built in place and its input field points into the entry itself, so an entry
    // must not be copied or moved.
    InputData* e = new (slot) InputData{};
    PXInput* input = &e->object;
    e->input = input;
    // Init sets the per-axis stick mode and drops the mapping, so both are assigned after it.
    input->Init((InputDevices)device);
    PXInput::SetRemapTable(remapTable);
    input->stickMode = SphericalDeadZone;
    if (!mapping) {
        int n = Settings().padConfig;
        mapping = &zuInputMaps[ValidConfig(n) ? n : 0];
    }
    input->SetMapping(mapping);
    e->bActive = e->bDefaultActive = bActive ? 1 : 0;
    return input;
}

void Controls_Update() {
    bool bPlay = gPXControlsGame.GetGameState && gPXControlsGame.GetGameState() == PXGAMESTATE_INGAME;
    bool bCutscene = gPXControlsGame.IsInGameCutscenePlaying && gPXControlsGame.IsInGameCutscenePlaying();
    u8 bIgnore = (bPlay && !bCutscene) ? 0 : 1;
    ForEachEntry([&](InputData* e) {
        if (e->bActive) {
            // rumbleIdleTime keeps growing on an untouched pad in menus too. Restarting it when
            // the state changes stops a long wait there from cutting off rumble as soon as play
            // resumes.
            if (e->input->bIgnoreIdle != bIgnore) {
                e->input->bIgnoreIdle = bIgnore;
                e->input->rumbleIdleTime = 0.0f;
            }
            e->input->Update();
        } else if (IsHeroInput(e->input)) {
            e->input->Update();
        }
    });
}

// For any pad only pGlobalInput is cleared and the hero flags change; pCurrentInput, the cart and
// plane devices and the UI keep what they had.
void Controls_SetGlobalInput(InputDevices device) {
    PXControlInputs* in = Controls_GetInputs();
    if (device == INPUT_ANYPAD) {
        in->pGlobalInput = nullptr;
    } else {
        PXInput* hero = device >= 0 && device < 4 ? in->pHeroInputs[device] : nullptr;
        in->pGlobalInput = hero;
        PXInput::pCurrentInput = hero;
        if (in->pCartInputs[0]) {
            in->pCartInputs[0]->device = device;
        }
        if (in->pPlaneInputs[0]) {
            in->pPlaneInputs[0]->device = device;
        }
        UIControls_SetDevice(device);
        UIInput(-1)->UpdateTracker();
    }
    // Cart and plane entries keep their flags. With device 1, pad 1's hero entry gets both flags
    // and pad 0's loses both.
    ForEachEntry([&](InputData* e) {
        if (IsHeroInput(e->input)) {
            e->bActive = device == INPUT_ANYPAD || e->input->device == device;
            e->bDefaultActive = e->input->device == device;
        }
    });
}

void Controls_SetSecondaryInput(InputDevices device) {
    PXControlInputs* in = Controls_GetInputs();
    u8 bActive = device >= 0 && device < 4;
    PXInput* const seconds[] = {in->pCartInputs[1], in->pPlaneInputs[1]};
    for (PXInput* input : seconds) {
        if (!input) {
            continue;
        }
        input->device = device;
        // bDefaultActive stays 0 as created, so the next Controls_ActivateHeroController switches
        // these inputs off again.
        ForEachEntry([&](InputData* e) {
            if (e->input == input) {
                e->bActive = bActive;
            }
        });
    }
}

void Controls_ActivateHeroController() {
    ForEachEntry([](InputData* e) {
        e->bActive = e->bDefaultActive;
        e->input->Reset();
    });
    SetCameraInput(Controls_GetInputs()->pGlobalInput);
}

void Controls_ActivateRaceControllers(int players) {
    PXControlInputs* in = Controls_GetInputs();
    ActivateOnly(in->pCartInputs[0], in->pCartInputs[1], players);
}

void Controls_ActivatePlaneControllers(int players) {
    PXControlInputs* in = Controls_GetInputs();
    ActivateOnly(in->pPlaneInputs[0], in->pPlaneInputs[1], players);
}

InputDevices Controls_PressedAnyDevice(zuControls control) {
    PXControlInputs* in = Controls_GetInputs();
    // Works for inactive pads because Controls_Update refreshes the hero inputs regardless of
    // bActive. If two pads press in the same frame, the lower number wins.
    for (int d = 0; d < 4; d++) {
        if (in->pHeroInputs[d] && in->pHeroInputs[d]->WasPressed(control)) {
            return (InputDevices)d;
        }
    }
    return INPUT_ANYPAD;
}

PXInput* Controls_GetNextActiveControl(PXInput* after) {
    PXInput* found = nullptr;
    bool bPassed = after == nullptr;
    ForEachEntry([&](InputData* e) {
        if (found) {
            return;
        }
        // The entry of after only sets bPassed and is not itself a candidate, so an input that is
        // not in the pool yields null.
        if (!bPassed) {
            bPassed = e->input == after;
            return;
        }
        if (e->bActive) {
            found = e->input;
        }
    });
    return found;
}

const InputData* Controls_FindEntry(const PXInput* input) {
    const InputData* found = nullptr;
    ForEachEntry([&](InputData* e) {
        if (e->input == input) {
            found = e;
        }
    });
    return found;
}

void Controls_SetConfig(int n) {
    if (!ValidConfig(n)) {
        return;
    }
    // SetMapping resets the input, so a button held during the change is not a fresh press of its
    // new command.
    if (PXInput* global = Controls_GetInputs()->pGlobalInput) {
        global->SetMapping(&zuInputMaps[n]);
    }
    if (gPXControlsGame.GetHeroInput) {
        if (PXInput* hero = gPXControlsGame.GetHeroInput()) {
            hero->SetMapping(&zuInputMaps[n]);
        }
    }
}

void Controls_SetCartConfig(PXInput* input, int n) {
    if (input && ValidConfig(n)) {
        input->SetMapping(&cartInputMaps[n]);
    }
}

void Controls_SetPlaneConfig(PXInput* input, int n) {
    if (input && ValidConfig(n)) {
        input->SetMapping(&planeInputMaps[n]);
    }
}

void Controls_SetControllerConfig(int kind, int n) {
    PXControlInputs* in = Controls_GetInputs();
    switch (kind) {
    case CONTROLS_KIND_HERO: Controls_SetConfig(n); break;
    case CONTROLS_KIND_CART1: Controls_SetCartConfig(in->pCartInputs[0], n); break;
    case CONTROLS_KIND_CART2: Controls_SetCartConfig(in->pCartInputs[1], n); break;
    case CONTROLS_KIND_PLANE1: Controls_SetPlaneConfig(in->pPlaneInputs[0], n); break;
    case CONTROLS_KIND_PLANE2: Controls_SetPlaneConfig(in->pPlaneInputs[1], n); break;
    default: break;
    }
}

// Looks in the map arrays, not in an input, so it also answers for configurations not in use. With
// the default map "Z" gives ZU_SELECT and "L" gives -1.
int Controls_GetMappedCommand(int n, const char* button, int kind) {
    PXInputMapping* maps = MapsOfKind(kind);
    int b = ButtonIndex(button);
    if (!maps || !ValidConfig(n) || b < 0) {
        return -1;
    }
    return maps[n].command[b];
}
