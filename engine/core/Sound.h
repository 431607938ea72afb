// The sound module: banks, voices and streamed music.
#pragma once

void Sound_InitModule();
void Sound_Update();
