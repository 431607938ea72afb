// The demo's look at memory card slot A: a full check at start-up through
// the framework's card operations, polled each frame, and the card's record
// printed once when the check ends ("memory card A: ...").
#pragma once

// Names the save files and starts the check of slot A.
void DemoCard_Start();
// Polls the check; prints the record once it has ended. True while it runs.
bool DemoCard_Update();
