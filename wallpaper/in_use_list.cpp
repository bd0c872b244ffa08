/*
 * Reads and writes the in-use slot list in section "Index" of the settings file and rearranges it
 * in memory. StoreSlotList wraps all 33 keys in one batch, so the file changes whole or not at
 * all; the rearranging functions touch only the SlotList passed in.
 */
#include "wallpaper/in_use_list.h"

#include <string>
#include <utility>

#include "platform/store/store_batch.h"
#include "platform/time/convert.h"
#include "platform/time/random.h"

namespace murivex {

std::int16_t GetSlotIndex(int slot) {
    // The default "-1" makes an absent key read as an empty slot; a non-number such as "x" gives
    // -1 as well.
    const auto v = platform::ToNumber(GetIniValue("Index", std::to_string(slot), "-1"));
    if (!v) return -1;
    const std::int32_t n = platform::CLng(*v);
    // Out-of-range values such as "33" or "-5" also become -1, so any other result is a valid
    // wallpaper index.
    return n >= 0 && n < kWallPapers ? std::int16_t(n) : std::int16_t(-1);
}

void PutSlotIndex(int slot, int index) {
    PutIniValue("Index", std::to_string(slot), index == -1 ? std::string() : std::to_string(index));
}

bool StoreSlotList(const SlotList& list) {
    platform::StoreBatch batch(IniFile());
    for (int i = 0; i < kWallPapers; ++i) PutSlotIndex(i, list[std::size_t(i)]);
    return batch.Commit();
}

bool IsLockedBonus(int index, const BonusFlags& unlocked) {
    return index >= kFirstBonus && index < kWallPapers && !unlocked[std::size_t(index - kFirstBonus)];
}

std::vector<std::int16_t> EligibleWallPapers(const BonusFlags& unlocked) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < kWallPapers; ++i)
        if (!IsLockedBonus(i, unlocked)) out.push_back(std::int16_t(i));
    return out;
}

std::vector<std::int16_t> FilledWallPapers(const SlotList& list) {
    std::vector<std::int16_t> out;
    for (std::int16_t v : list)
        if (v != -1) out.push_back(v);
    return out;
}

void PackList(SlotList& list) {
    for (int i = 0; i < kWallPapers; ++i) {
        // Pulls the next filled slot into each empty one: {-1, 4, -1, 9} becomes {4, 9, -1, -1}.
        if (list[i] != -1) continue;
        for (int k = i + 1; k < kWallPapers; ++k) {
            if (list[k] == -1) continue;
            list[i] = list[k];
            list[k] = -1;
            break;
        }
    }
}

void ShuffleList(SlotList& list, const BonusFlags& unlocked) {
    std::vector<std::int16_t> a = EligibleWallPapers(unlocked);
    // Fisher and Yates: every order equally likely.
    for (int i = int(a.size()) - 1; i > 0; --i) {
        const int j = platform::RandomBelow(i + 1);
        std::swap(a[std::size_t(i)], a[std::size_t(j)]);
    }
    // With all six bonuses locked n is 27, so slots 27 to 32 keep their entries.
    for (std::size_t i = 0; i < a.size(); ++i) list[i] = a[i];
}

void MoveAllList(SlotList& list, const BonusFlags& unlocked) {
    const std::vector<std::int16_t> a = EligibleWallPapers(unlocked);
    for (std::size_t i = 0; i < a.size(); ++i) list[i] = a[i];
}

}  // namespace murivex
