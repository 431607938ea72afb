// The messages the critter fields answer: enemies announcing where they
// stand (4096) and reactions meant for a field (4097).
#pragma once

#include "game/enemies/base/EnemyMessages.h"
#include "game/flow/messages/GameMessages.h"
