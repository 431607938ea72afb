// The demo's front end: a UI system built from "frontend.ui" (which
// includes "frontend_buttons.ui"), drawn over the demo in its own view in
// the 640 x 512 interface space. The pads (the keyboard in a window, or
// --pad-script) move the selection and choose: "New Game" pushes a second
// screen, "Continue" plays the demo movie.
#pragma once

class UISystem;

// Makes the menu string table current, creates, loads, resolves and gives
// resources to the system and asks for the title screen. False (and no
// front end) when the screen file cannot be read.
bool DemoFrontEnd_Start();
void DemoFrontEnd_Update();
void DemoFrontEnd_Draw();
void DemoFrontEnd_Stop();
UISystem* DemoFrontEnd_GetSystem();
