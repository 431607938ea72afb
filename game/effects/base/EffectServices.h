// What the effects area offers the areas below it: the smoke, water
// splash, trail and ground-particle entries of the gameplay props' and the
// characters' service records, and the letterbox, under-water wobble,
// shadow, lens-flare and wake-list entries of gEffectServices, filled once
// at start-up.
//
// Main thread only.
#pragma once

void Effects_Install();
