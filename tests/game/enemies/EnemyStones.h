// Boomerang kinds' stone collections for the enemies' damage tests.
#pragma once

#include <utility>
#include <vector>

#include "game/flow/records/RadizuStone.h"

namespace {

// A boomerang kind's stones: one slot per (ability bit, level).
struct Stones {
    explicit Stones(const std::vector<std::pair<int, int>>& held) {
        collection.SetDefaults(nullptr);
        collection.pBasicAbility = nullptr;
        collection.slotCount = (s32)held.size();
        collection.currentAbilities = 0;
        for (size_t i = 0; i < held.size(); i++) {
            abilities[i].SetDefaults();
            abilities[i].flags = held[i].first | held[i].second;
            collection.slots[i] = &abilities[i];
            collection.currentAbilities |= held[i].first;
        }
    }
    RadizuStoneCollection collection;
    RadizuStoneAbility abilities[RadizuStoneCollection::MAX_SLOTS];
};

} // namespace
