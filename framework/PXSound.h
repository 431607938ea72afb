// The framework's sound events, as far as the engine needs them: animation
// scripts turn the names of their sound events into ids when they load.
#pragma once

// The global sound-event table: count names, whose position is the event's
// id. Entry 0 stands for "no sound" and never matches, so ids of real events
// are above 0. The game installs it before scripts load; the table is used in
// place and must outlive every lookup.
void PXSound_SetEventTable(const char* const* names, int count);

// The id of the event named name (compared ignoring case), 0 when no event
// has that name (or there is no table). No other effect.
int PXSound_ResolveSound(const char* name);
