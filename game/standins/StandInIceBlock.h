// The ice block that an ice bridge breaks with ("P0923_IceBlockR2"): a
// plain breakable until the land vehicles' area builds its own.
#pragma once

#include "game/props/breakables/Shatterable.h"

class IceBlock : public Shatterable {};
