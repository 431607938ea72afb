/*
 * Defines the one instance of each object game flow shares.
 */
#include "game/flow/GameGlobals.h"

#include "game/flow/SplitScreen.h"

GameGlobals gb;
SplitScreen gSplitScreen;
