// What the effects area offers the areas below it: the smoke and water
// splash entries of the gameplay props' and the characters' service
// records, and the letterbox, under-water wobble, shadow and lens-flare
// entries of gEffectServices, filled once at start-up.
//
// Main thread only.
#pragma once

void Effects_Install();
