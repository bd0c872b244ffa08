#pragma once
// The list of wallpapers in use: its store in section "Index" of "ch.ini" and the commands that
// rearrange it. A slot is empty exactly when its entry is -1.

#include <cstdint>
#include <vector>

#include "wallpaper/state.h"

namespace murivex {

// The stored wallpaper index of a slot: 0 to 32, or -1 for an absent, odd or out-of-range value.
std::int16_t GetSlotIndex(int slot);
// Writes the slot's key, or removes it for -1.
void PutSlotIndex(int slot, int index);
// Stores the whole list, every slot's key, in one rewrite of "ch.ini": false when it could
// not be written; the file then holds the list as it was.
bool StoreSlotList(const SlotList& list);

// The wallpapers the list commands may place: the stock ones, then the unlocked bonus ones.
std::vector<std::int16_t> EligibleWallPapers(const BonusFlags& unlocked);
bool IsLockedBonus(int index, const BonusFlags& unlocked);

// The filled slots' wallpapers, in slot order.
std::vector<std::int16_t> FilledWallPapers(const SlotList& list);

// "つめる": the filled slots move to the front in their order; the empty ones follow.
void PackList(SlotList& list);
// "シャッフル": slots 0 to n - 1 get a uniformly shuffled copy of the n eligible wallpapers (the
// run time's generator); the slots after them keep what they held.
void ShuffleList(SlotList& list, const BonusFlags& unlocked);
// "すべて移動": slots 0 to n - 1 get the n eligible wallpapers in order; the rest stay.
void MoveAllList(SlotList& list, const BonusFlags& unlocked);

}  // namespace murivex
