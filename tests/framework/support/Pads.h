// Driving the pads for framework tests: a port's status fixed through the
// pad stand-in, then one engine input frame.
#pragma once

#include "engine/core/Input_GC.h"
#include "platform/pad.h"

struct PadState {
    u16 buttons = 0;
    s8 x = 0, y = 0;   // main stick, raw, up and right positive (58 saturates)
    s8 cx = 0, cy = 0; // C stick
    u8 l = 0, r = 0;   // raw triggers (the engine reads 0 to 150 from 30 to 180)
    s8 err = PAD_ERR_NONE;
};

inline PADStatus Pads_Status(const PadState& p) {
    PADStatus s = {};
    s.button = p.buttons;
    s.stickX = p.x;
    s.stickY = p.y;
    s.substickX = p.cx;
    s.substickY = p.cy;
    s.triggerL = p.l;
    s.triggerR = p.r;
    s.err = p.err;
    return s;
}

inline PadState Pads_Absent() {
    PadState p;
    p.err = PAD_ERR_NO_CONTROLLER;
    return p;
}

// Port 0 and 1 with a controller at rest, 2 and 3 empty, and two engine
// frames so that no edge is left over.
inline void Pads_Start() {
    PADTest_Clear();
    for (int i = 0; i < PAD_MAX_CONTROLLERS; i++) {
        PADTest_SetStatus(i, Pads_Status(i < 2 ? PadState{} : Pads_Absent()));
    }
    Input_InitModule();
    Input_Update(true);
    Input_Update(true);
}

inline void Pads_Set(int port, const PadState& p) { PADTest_SetStatus(port, Pads_Status(p)); }

// Sets the port and runs one engine input frame.
inline void Pads_Frame(int port, const PadState& p) {
    Pads_Set(port, p);
    Input_Update(true);
}
