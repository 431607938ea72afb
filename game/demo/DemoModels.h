// The demo models that make run shows in the lower part of the screen: a
// lit, fogged meadow, a turning crate, a ball under a circling omni light,
// and the demo arm's skinned model (posed by its script, DemoAnim) with a
// black outline. The game starts them from Game_Init, steps them from
// Game_Update and draws them from Game_Draw.
#pragma once

// False, with a message, when a model is missing from the disc (the others
// are still shown).
bool DemoModels_Start();
void DemoModels_Update();
void DemoModels_Draw();
void DemoModels_Stop();
