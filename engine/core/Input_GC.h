// Pad input. Start-up and the frame loop reach the pads through these;
// the pads themselves come with the input module.
#pragma once

void Input_InitModule();
// Reads the pads once a frame.
void Input_Update(bool bReadPads);
// Key remapping does not exist on this console: the first does nothing,
// the second returns false.
void Input_EnableKeyMapping(bool bEnable);
bool Input_IsKeyMappingEnabled();
