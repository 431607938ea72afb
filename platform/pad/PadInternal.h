// What the pad library shares with the back-ends and the OS library.
#pragma once

#include "platform/pad.h"

namespace plat {

// A host source of pad input (the window's controllers and keyboard). When
// set, it is asked for each port on every PADRead after the script; it
// returns true when it filled the port.
typedef bool (*PadHostSource)(s32 chan, PADStatus* status);
void Pad_SetHostSource(PadHostSource source);

// Called for every motor command (the window's controller rumble).
typedef void (*PadMotorSink)(s32 chan, u32 command);
void Pad_SetMotorSink(PadMotorSink sink);

// The reset button of the pad script at the current frame: -1 when the
// script does not say, else 0 up, 1 down.
int Pad_ScriptResetButton();
// The window's reset key (OSGetResetButtonState).
void Pad_SetHostResetButton(bool down);
// The window saw the reset key go down: the next Pad_SetHostResetButton
// reports it down even if it is up again by then, so a press shorter than
// a slow frame is not lost.
void Pad_NoteHostResetPress();

} // namespace plat
