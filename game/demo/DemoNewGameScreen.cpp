#include "game/demo/DemoNewGameScreen.h"

#include "game/flow/level/Level.h"
#include "game/flow/level/LevelInfo.h"
#include "game/flow/services/GameGlobals.h"
#include "platform/os.h"

UI_DEFINE_DESCRIPTOR(DemoNewGameScreen, "DemoNewGameScreen", &UIScreen::descriptor);

// The main menu cleared the progress record and set its chunk when "New
// Game" was chosen; only the level is left to start.
void DemoNewGameScreen::OnEnter() {
    UIScreen::OnEnter();
    if (!gb.pStartChunk) {
        OSReport("front end: New Game: no start chunk\n");
        return;
    }
    OSReport("front end: New Game: a new game in chunk %s\n", gb.pStartChunk->name);
    Level::SwitchTo(gb.pStartChunk, 0);
}

void DemoNewGameScreen_Register() { UIObjectDescriptor::Register(&DemoNewGameScreen::descriptor); }
