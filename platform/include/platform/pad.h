// PAD library stand-in: the four controller ports.
//
// Where the input comes from: headless runs read a pad script (--pad-script
// FILE, format below) or, without one, see a controller at rest in port 0
// and no controller in ports 1 to 3; the window maps game controllers and
// the keyboard onto the ports. Tests set the ports directly
// (PADTest_SetStatus), which overrides every other source.
//
// Pad script: a text file, one event per line; '#' starts a comment. Times
// are fields (retraces: 1/60 s, 1/50 s on PAL) since start-up, a clock that
// runs on while the game is frozen by a disc error.
//   FIELD PORT key=value ...   from that field on, port PORT (0-3) reads so
//   FIELD reset down|up        the console's reset button (OSGetResetButtonState)
//   FIELD drive STATE          the disc drive: ready, busy, nodisc, coveropen,
//                              wrongdisc, retry, fatal (a drive error clears
//                              only when the drive reports busy: script busy,
//                              then ready). A drive line waits until the state
//                              before it has been reported once by a
//                              drive-status read (DVDGetDriveStatus), so a
//                              busy of one field is seen even by a reader
//                              that missed that field
//   FIELD diskcheck good|bad   the disc check (DVDCheckDisk)
// A port line changes only the keys it names; a port keeps its state until
// a later line for it. Without lines for it, port 0 holds a controller at
// rest and ports 1 to 3 are empty. Keys:
//   state=ok|absent|notready|transfer   error code 0, -1, -2, -3
//   buttons=A+B+X+Y+Z+START+UP+DOWN+LEFT+RIGHT, or buttons=none
//   stick=X,Y  cstick=X,Y               raw signed bytes, -128..127, up positive
//                                       (58 from the centre saturates an axis)
//   triggers=L,R  analog=A,B            raw 0..255 (a trigger counts above 30)
// Lines are applied in time order; lines of one field in file order.
// Example: press A for a tenth of a second after two seconds, open the
// cover for a second at five:
//   120 0 buttons=A
//   126 0 buttons=none
//   300 drive coveropen
//   360 drive busy
//   361 drive ready
#pragma once

#include "platform/types.h"

// Button word bits.
#define PAD_BUTTON_LEFT 0x0001
#define PAD_BUTTON_RIGHT 0x0002
#define PAD_BUTTON_DOWN 0x0004
#define PAD_BUTTON_UP 0x0008
#define PAD_TRIGGER_Z 0x0010
#define PAD_TRIGGER_R 0x0020 // digital trigger bits: never read by the engine
#define PAD_TRIGGER_L 0x0040
#define PAD_BUTTON_A 0x0100
#define PAD_BUTTON_B 0x0200
#define PAD_BUTTON_X 0x0400
#define PAD_BUTTON_Y 0x0800
#define PAD_BUTTON_START 0x1000

// Error codes of a port.
#define PAD_ERR_NONE 0
#define PAD_ERR_NO_CONTROLLER -1
#define PAD_ERR_NOT_READY -2
#define PAD_ERR_TRANSFER -3

#define PAD_MAX_CONTROLLERS 4
// Reset-mask bit of channel chan.
#define PAD_CHAN_BIT(chan) (0x80000000u >> (chan))

// Motor commands.
#define PAD_MOTOR_STOP 0
#define PAD_MOTOR_RUMBLE 1
#define PAD_MOTOR_STOP_HARD 2

struct PADStatus {
    u16 button;
    s8 stickX; // up and right positive
    s8 stickY;
    s8 substickX;
    s8 substickY;
    u8 triggerL;
    u8 triggerR;
    u8 analogA;
    u8 analogB;
    s8 err; // PAD_ERR_*
};

BOOL PADInit();
// Fills the four entries with the ports' current state. Always TRUE.
BOOL PADRead(PADStatus* status);
// Re-initialises the ports whose PAD_CHAN_BIT is set in mask. Always TRUE.
BOOL PADReset(u32 mask);
// Starts (PAD_MOTOR_RUMBLE) or stops a port's motor. Channels outside 0-3
// are ignored.
void PADControlMotor(s32 chan, u32 command);

// ------------------------------------------------------- tests and tools

// Loads a pad script (format above) in place of the current one; null
// clears it. Returns false and reports the line when the file cannot be
// read or a line is malformed (the script is then cleared).
bool PADLoadScript(const char* path);
// The same from text in memory.
bool PADLoadScriptText(const char* text);

// Fixes a port's status for later reads, over every other source.
void PADTest_SetStatus(s32 chan, const PADStatus& status);
// Drops the fixed statuses, the motor and reset records and the script, and
// from then on keeps those records (a run that never calls this keeps none:
// the game resets the pads every frame).
void PADTest_Clear();

struct PADMotorRecord {
    u32 field; // retrace count at the time of the command
    s32 chan;
    u32 command;
};
// Motor commands since the last PADTest_Clear, oldest first.
int PADTest_GetMotorCount();
PADMotorRecord PADTest_GetMotor(int index);
// The motor state of a port: the last command it was given (PAD_MOTOR_STOP
// before any).
u32 PADTest_GetMotorState(s32 chan);
// Masks given to PADReset since the last PADTest_Clear, oldest first.
int PADTest_GetResetCount();
u32 PADTest_GetReset(int index);
