// The enemies' area at start-up.
#pragma once

// Fills the attack manager's view of an enemy (gAttackerServices): its
// ring record, position and the width it takes on a line target.
void Enemies_Install();
