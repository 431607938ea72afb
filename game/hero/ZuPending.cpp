// Hero operations that later work builds, as no-op bodies so that the hero
// links meanwhile. Each body moves out of this file when it is built; a
// body built twice fails the link. Bodies that answer give what a hero
// without that work would: no contact, no water, no target, false.
#include "game/hero/Zu.h"

// Boomerang throw control.
// Needs the held kind's stones.
bool Zu::IsInvisible() { return false; }
