// Every call the engine makes into the layers above it (the framework and
// the game), in one table. The engine never names an upper layer's function:
// the game fills the table once, before `main` runs, with QE_GAME in exactly
// one of its source files, and the program links that file's library whole.
// An entry left null does what its comment says.
#pragma once

#include "platform/types.h"

class QELevelChunk;
class QEPropDescriptor;
struct QEChunkRequest;

// The debug menu of the camera subsystem's source, which engine modules
// offer their tuning values to at start-up (depth of field, water, ocean).
class QEDebugMenuSystem {
public:
    enum OptionType { OPTION_INT = 0, OPTION_FLOAT = 1, OPTION_BOOL = 2 };
    union ModifyAmount {
        int i;
        float f;
    };
    // Registers one option on value under menu (step: one change;
    // onChange runs after a change) through gQEGame.DebugMenuAddOption;
    // nothing when the game installs none.
    static void AddOption(const char* menu, const char* label, OptionType type, void* value, ModifyAmount step,
                          void (*onChange)(void*), void* context);
};

struct QEGameInterface {
    // The game's entry functions.
    // Before the heap module and every engine module: may only write static
    // data (the engine defaults, the release flag).
    void (*InitSystem)();
    // Once after engine start-up and before the frame loop.
    void (*Init)();
    // Once a frame after the material animations, with gUpdateTimeDelta set.
    void (*Update)();
    // Once a frame after the previous frame is presented, with the default
    // view current.
    void (*Draw)();

    // The boot image (becomes gpLogoImage): a 128 x 128 Windows bitmap with
    // an 8-bit palette. Null: none is shown.
    const u8* logoImage;

    // The chunk hooks behind QELevelChunk::Game_UserInit,
    // Game_ChunkInitComplete and Game_ChunkChooser (see QELevelChunk.h).
    // Null: a chunk is bound to nothing, every unload is agreed to, and no
    // slot is chosen.
    bool (*ChunkUserInit)(QELevelChunk* chunk, bool bInit);
    bool (*ChunkInitComplete)(QELevelChunk* chunk, bool bComplete, QEPropDescriptor* descriptors);
    QELevelChunk* (*ChunkChooser)(QEChunkRequest* request, const char** keep, int keepCount,
                                  QELevelChunk** chunks, int chunkCount);

    // Behind QEDebugMenuSystem::AddOption. Null: nothing is registered.
    void (*DebugMenuAddOption)(const char* menu, const char* label, QEDebugMenuSystem::OptionType type, void* value,
                               QEDebugMenuSystem::ModifyAmount step, void (*onChange)(void*), void* context);

    // The framework's sound-event id of a name (PXSound_ResolveSound), for
    // animation scripts as they load. Null: every name resolves to 0 (no
    // sound).
    int (*ResolveSound)(const char* name);
};

// The installed table; all null until a game installs one.
extern QEGameInterface gQEGame;

// Copies the table and takes its boot image. The last call wins.
void QEGame_Install(const QEGameInterface& game);

// Installs the game's table during static initialisation.
#define QE_GAME(table) static const bool sQEGameInstalled_ = (QEGame_Install(table), true)
