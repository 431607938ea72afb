/*
 * Walks the voice bars and keeps their texts in the slots while the current frame lies inside
 * them, then works out the line count from what is left. A bar's own slot field links the steps:
 * negative means not shown.
 */
#include "game/cutscene/PXTP_Subtitles.h"

#include "game/cutscene/PXTP_ActorList.h"

void PXTP_Subtitles::Init() {
    lineCount = 0;
    nextSlot = 0;
    for (int i = 0; i < SLOTS; i++) {
        slots[i] = nullptr;
    }
}

void PXTP_Subtitles::Update(PXTP_ActorList* actors, int frame) {
    for (int a = 0; a < actors->count; a++) {
        PXTP_Actor& actor = actors->pActors[a];
        for (int b = 0; b < actor.voiceBarCount; b++) {
            PXTP_VoiceBar& bar = actor.pVoiceBars[b];
            // The end is exclusive: start 10 and length 5 cover frames 10 to 14.
            const bool bInside = bar.start <= frame && frame < bar.start + bar.length;
            if (bar.slot < 0 && bInside) {
                bar.slot = nextSlot;
                slots[nextSlot] = bar.text;
                nextSlot = (nextSlot + 1) % SLOTS;
            } else if (bar.slot >= 0 && !bInside) {
                // The slot may show a later bar's text by now; it goes too.
                slots[bar.slot] = nullptr;
                bar.slot = -1;
            }
        }
    }
    lineCount = 0;
    // Gaps count: with just slot 2 filled the result is 3, and slots 0 and 1 are null.
    for (int i = SLOTS - 1; i >= 0; i--) {
        if (slots[i]) {
            lineCount = i + 1;
            break;
        }
    }
    if (lineCount == 0) {
        nextSlot = 0;
    }
}
