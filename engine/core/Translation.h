// Translations of the game's text.
#pragma once

void Translation_InitModule();
