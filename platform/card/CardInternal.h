// What the card library shares with platform start-up.
#pragma once

namespace plat {

// Puts the option's folders in the slots (null: the slot is empty; a
// missing folder is created) with cards of the default kind, and sets the
// polls an async call takes.
void Card_Start(const char* folderA, const char* folderB, int latency);

} // namespace plat
