#include "game/flow/GameGlobals.h"

GameGlobals gb;
