// The file job thread. Start-up starts it here.
#pragma once

void File_InitModule();
