// The actor list, the timeline events and the subtitles of the Tempra
// player: the parts the player embeds besides its heap, camera, envelopes
// and sounds.
#pragma once

#include "game/cutscene/PXTP_ActorList.h"
#include "game/cutscene/PXTP_Events.h"
#include "game/cutscene/PXTP_Subtitles.h"
