// The game's global object, as far as the progress record reads it. The
// full object (views, hero, cameras, lists, pause) is built with the game's
// start-up; these members keep their names there.
//
// Main thread only.
#pragma once

class GameGlobals {
public:
    // The chunk chosen at start-up (a ChunkInfo); null without level records.
    void* pStartChunk = nullptr;
    // The "rumble" switch: rumble runs only when it and the setting are on.
    bool rumbleEnabled = true;
    // A new game gives every boomerang item ("allRangs", "zudev").
    bool bAllRangs = false;
};

extern GameGlobals gb;
