// The game's message map: the names that ini data and scripts give the
// game's own prop messages, each the id 255 plus its place in the table
// (255 to 404, no gaps; the engine and the framework use the ids below).
// The prop flag messages stand at the places the framework expects
// (framework/PropFlags.h). Id 0 means no message.
#pragma once

struct QEIniLine;

enum {
    MESSAGEMAP_FIRST_ID = 255,
    MESSAGEMAP_COUNT = 150,
};

class MessageMap {
public:
    // The id of a name (ignoring case); 0 when no name matches.
    int GetIdFromString(const char* name) const;
    // The name of an id; null outside the table.
    const char* GetString(int id) const;

    int firstId;
    int count;
    const char* const* names;
};

extern const char* const globalMessageStrings[MESSAGEMAP_COUNT];
extern const MessageMap globalMessageMap;

// False when the line's field is not key; else *id = the id of its string
// value (0 for an empty or unknown name) and true. When the value cannot be
// read, false and *id is left as it was.
bool MessageMap_LoadLine(QEIniLine* line, const char* key, int* id);
