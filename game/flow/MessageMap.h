// The game's message map: the names level data gives messages (handler
// properties, scripts), each the id 255 plus its place in the table. The
// prop flag messages stand at the places the framework expects
// (framework/PropFlags.h).
#pragma once

enum { MESSAGEMAP_FIRST_ID = 255 };

class MessageMap {
public:
    // The id of a name (ignoring case); 0 when no name matches.
    int GetIdFromString(const char* name) const;
    // The name of an id; null outside the table.
    const char* GetString(int id) const;
};

extern const MessageMap gMessageMap;
