// What the message box shows and how it is answered: three translated
// lines, a speaker's picture, the way the player closes it and the music
// that plays while it is open. Owners (mission records, hint props, the
// mech, cutscene events, the shop) embed one and read it from their own
// ini lines, either as a named block of sub-lines or as plain keys among
// their own. Main thread only.
#pragma once

#include "platform/types.h"

class Material;
struct QEIniLine;

struct ControlTextParameters {
    enum {
        LINE_COUNT = 3,
        AVATAR_NAME_SIZE = 32,
        MUSIC_TRACK_SIZE = 32, // the value is cut at 31 characters, as tuned data expects
    };
    // How the player closes the box.
    enum {
        RESPONSE_JUMP = 0,    // jump closes, fading; 188
        RESPONSE_SELECT = 1,  // select closes at once; 188
        RESPONSE_YES_NO = 2,  // two buttons, jump answers: 186 or 187
        RESPONSE_TWO_KEYS = 3 // jump 186, action 187
    };

    // The key names of the three lines: "heading", "body", "action".
    static const char* const LINENAMES[LINE_COUNT];

    // The defaults: no lines, no avatar, type 0, no music, game music back
    // on exit, the action line at once.
    void Init();
    // With its field equal to blockName ("controlTextParameters" when null)
    // every sub-line is read and the answer is true; any other line is one
    // key of the block.
    bool LoadLine(QEIniLine* line, const char* blockName = nullptr);
    // One key; true when it was one of the block's.
    bool LoadSubLine(QEIniLine* line);
    // The avatar's material from its name, once.
    void LoadDone();
    // The avatar's material released; no lines.
    void Deinit();

    s32 stringId[LINE_COUNT]; // -1: no text
    // The name and the material are two fields: a pointer does not hold a
    // name on a 64-bit host. The name is a copy: the owner's file is freed
    // after loading.
    char avatarName[AVATAR_NAME_SIZE];
    Material* avatar; // null: no avatar
    s32 responseType;
    char musicTrack[MUSIC_TRACK_SIZE];
    bool bPlayGameMusicOnExit;
    bool bShowAction;
};
