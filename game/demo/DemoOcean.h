// The demo's sea: a ball that rides the ocean's waves beyond the brook,
// lifted each frame to the surface height the ocean gives for its place.
// Main thread only.
#pragma once

// With the level: the ball's model (the level's ball).
void DemoOcean_Start();
void DemoOcean_Stop();
// Once a frame after the chunks' update: the ball's height from the ocean
// (it waits while no ocean is loaded under it).
void DemoOcean_Update();
// Through the current view, after the level.
void DemoOcean_Draw();
