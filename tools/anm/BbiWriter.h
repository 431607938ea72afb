// Writer of binary animation scripts (.bbi), big-endian, and the text source
// of mkbbi.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Event types and list order as the engine reads them.
enum {
    BBI_EVENT_CODE = 0,
    BBI_EVENT_SOUND = 1,
    BBI_EVENT_SUBOBJECT_ENABLE = 2,
    BBI_EVENT_SUBOBJECT_DISABLE = 3,
    BBI_EVENT_SUBOBJECT_ENABLE_ALL = 4,
    BBI_EVENT_SUBOBJECT_DISABLE_ALL = 5,
    BBI_EVENT_ALIAS = 6,
    BBI_FRAME_ON_EXIT = -1,
    BBI_FRAME_ON_ENTER = -2,
};

struct BbiEvent {
    int type = BBI_EVENT_CODE;
    std::string name;  // code event, sound event, sub-object ("" for the all-kinds), material
    std::string alias; // alias events: the alias material ("" clears)
    int frame = 0;     // or BBI_FRAME_ON_EXIT / BBI_FRAME_ON_ENTER
    int end = 0;       // code events: the end frame
};

struct BbiAnim {
    std::string name;
    int start = 0, end = 0;
    int length = 0;  // written as given
    int mode = 0;    // 0 stop, 1 loop, 2 rebound
    int lveMode = 0; // 0 off, 1 X, Y and Z, 2 X and Z
    std::vector<BbiEvent> events; // any order; written per list in this order
};

struct BbiScript {
    std::string mesh, skeleton;
    std::vector<BbiAnim> anims;
};

// The header, the anim records, the event arrays (code, sound, sub-object,
// alias; each anim's events together) and a string table holding each name
// once (case-insensitively), ended by an empty string. The name area of the
// header is left zero: the engine writes the script name there.
bool Bbi_Write(const BbiScript& script, std::vector<uint8_t>* out, std::string* error);

// mkbbi's source, one statement a line ('//' starts a comment); FRAME is a
// number, OnEnter or OnExit:
//   mesh NAME / skeleton NAME
//   anim NAME START END [stop|loop|rebound] [LVE|XZ]    length END - START
//   code NAME FRAME [END]
//   sound NAME FRAME
//   enable NAME FRAME / disable NAME FRAME / enableall FRAME / disableall FRAME
//   alias MATERIAL ALIAS FRAME
bool Bbi_Parse(const std::string& text, BbiScript* script, std::string* error);
