// The enemies' area at start-up.
#pragma once

// Fills the attack manager's view of an enemy (gAttackerServices): its
// ring record, position and the width it takes on a line target; hands a
// pooled trooper's return to its weapon shooter, and resets the shooters'
// shots of the frame from the level's update.
void Enemies_Install();
