// What the effects area offers the areas below it: the smoke and water
// splash entries of the gameplay props' and the characters' service
// records, and the letterbox and under-water wobble entries of
// gEffectServices, filled once at start-up.
//
// Main thread only.
#pragma once

void Effects_Install();
