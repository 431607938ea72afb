// The mech bays until the mech's bays land: the current bay's id is kept
// but no bay is ever loaded. Main thread only.
#pragma once

void StandInMech_Install();
