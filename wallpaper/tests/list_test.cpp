// The changer's pure rules: the flags file's folder, the in-use list and its commands, the
// readers of "ch.ini", the timed change's walk through the list, the tray menu's place and the
// path splitter.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/store/ini.h"
#include "platform/time/random.h"
#include "testing/program_folder.h"
#include "wallpaper/catalogue.h"
#include "wallpaper/desk_paper.h"
#include "wallpaper/in_use_list.h"
#include "wallpaper/timed_change.h"
#include "wallpaper/tray_place.h"

using namespace murivex;
using Rect = platform::Region::Rect;

namespace {

// Starts with every slot at -1 (empty) and copies `front` into the first slots, so List({3, -1,
// 7}) holds 3, -1, 7 and then -1 to the end.
SlotList List(std::vector<int> front) {
    SlotList l;
    l.fill(-1);
    for (std::size_t i = 0; i < front.size(); ++i) l[i] = std::int16_t(front[i]);
    return l;
}
// Copies the first n slots as ints so that they compare directly with an expected vector; n must
// not exceed the list's size.
std::vector<int> Front(const SlotList& l, std::size_t n) { return {l.begin(), l.begin() + std::ptrdiff_t(n)}; }

// The flags are indexed from kFirstBonus, so wallpaper number i sets element i - kFirstBonus.
BonusFlags Unlocked(std::initializer_list<int> indexes) {
    BonusFlags b{};
    for (int i : indexes) b[std::size_t(i - kFirstBonus)] = true;
    return b;
}

// The cut comes after the last separator that is not trailing; a bare name, the root alone and
// empty text all give empty text.
TEST(FlagsFileTest, ParentFolderOfTheProgramsFolder) {
    const struct {
        const char* folder;
        const char* parent;
    } cases[] = {
        {"/home/ami/suite/murivex", "/home/ami/suite/"},
        {"/home/ami/suite/murivex/", "/home/ami/suite/"},  // a trailing separator is not the cut
        {"/suite/murivex", "/suite/"},
        {"/murivex", "/"},  // directly under the root: the root, as a folder on a drive gets the drive
        {"murivex", ""},
        {"/", ""},
        {"", ""},
        {"a/b", "a/"},
    };
    // Streaming the folder names the failing case in the report.
    for (const auto& c : cases) EXPECT_EQ(ParentFolderText(c.folder), c.parent) << c.folder;
}

TEST(CatalogueTest, FileNamesInTheirOneSpelling) {
    EXPECT_EQ(PictureFileName(1, 0), "QV_01.bmp");
    EXPECT_EQ(PictureFileName(5, 1), "QV_05S.bmp");
    EXPECT_EQ(PictureFileName(28, 2), "QV_28M.bmp");
    EXPECT_EQ(PictureFileName(33, 3), "QV_33L.bmp");
    EXPECT_EQ(BonusResourceId(28, 0), 1280);
    EXPECT_EQ(BonusResourceId(33, 3), 1333);
}

TEST(InUseListTest, PackMovesTheFilledSlotsToTheFront) {
    const struct {
        std::vector<int> before, after;
    } cases[] = {
        {{-1, 4, -1, 9}, {4, 9, -1, -1}},
        {{1, 2, 3}, {1, 2, 3}},
        {{-1, -1, 7}, {7, -1, -1}},
        {{5, -1, 5, -1, 5}, {5, 5, 5, -1, -1}},  // the same wallpaper in several slots stays so
        {{}, {}},
    };
    // Each case checks two things: the filled slots keep their relative order at the front, and
    // every slot after them reads -1.
    for (const auto& c : cases) {
        SlotList l = List(c.before);
        PackList(l);
        EXPECT_EQ(Front(l, c.after.size()), c.after);
        // Front compares only the front, so this checks separately that the tail is all empty.
        EXPECT_TRUE(std::all_of(l.begin() + std::ptrdiff_t(c.after.size()), l.end(), [](auto v) { return v == -1; }));
    }
    // The last slot filled, every other empty.
    SlotList l = List({});
    l[32] = 12;
    PackList(l);
    // Shows that packing walks the whole list: the value in the last slot reaches slot 0 and the
    // slot it left is cleared.
    EXPECT_EQ(l[0], 12);
    EXPECT_EQ(l[32], -1);
}

TEST(InUseListTest, MoveAllPlacesTheEligibleWallpapersInOrder) {
    SlotList l = List({});
    l[32] = 3;  // slots after the moved ones keep what they held
    MoveAllList(l, Unlocked({28, 31}));
    // The base wallpapers 0 to 26 fill slots 0 to 26 in order; the unlocked bonuses follow in
    // ascending order.
    for (int i = 0; i < 27; ++i) EXPECT_EQ(l[std::size_t(i)], i);
    EXPECT_EQ(l[27], 28);
    EXPECT_EQ(l[28], 31);
    // Slots 27 and 28 take the two unlocked bonuses and slot 29 stays empty; locked bonuses 27,
    // 29, 30 and 32 get no slot.
    EXPECT_EQ(l[29], -1);
    EXPECT_EQ(l[32], 3);
}

TEST(InUseListTest, ShuffleIsAPermutationOfTheEligibleAndKeepsTheRest) {
    // Returns to the process generator and seeds it, so the 50 runs give the same orders on every
    // test run.
    platform::SetRandomSource(nullptr);
    platform::ProcessRandom().Seed(7);
    for (const BonusFlags& unlocked : {Unlocked({}), Unlocked({27, 32}), Unlocked({27, 28, 29, 30, 31, 32})}) {
        const std::vector<std::int16_t> eligible = EligibleWallPapers(unlocked);
        SlotList l = List({});
        // Marks every slot past the eligible ones with 4, to show that the shuffle writes only the
        // first eligible.size() slots.
        for (std::size_t i = eligible.size(); i < l.size(); ++i) l[i] = 4;
        std::set<std::vector<int>> seen;
        for (int run = 0; run < 50; ++run) {
            // Each run shuffles the previous run's result rather than a fresh list.
            ShuffleList(l, unlocked);
            std::vector<int> got = Front(l, eligible.size());
            seen.insert(got);
            // After sorting, the permutation check becomes an equality with the eligible list in
            // ascending order.
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, std::vector<int>(eligible.begin(), eligible.end()));  // locked bonuses never placed
            for (std::size_t i = eligible.size(); i < l.size(); ++i) EXPECT_EQ(l[i], 4);
        }
        // More than 45 distinct orders out of 50 runs.
        EXPECT_GT(seen.size(), 45u);  // not the same order every time, also with all six unlocked
    }
}

// Every order can come out: for any wanted order there are draws that give it.
TEST(InUseListTest, ShuffleReachesEveryOrder) {
    const BonusFlags unlocked = Unlocked({29});
    const std::vector<std::int16_t> eligible = EligibleWallPapers(unlocked);
    std::mt19937 gen(11);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<std::int16_t> wanted = eligible;
        std::shuffle(wanted.begin(), wanted.end(), gen);
        // Undo the shuffle's swaps on the wanted order to find the draw of each step.
        std::vector<std::int16_t> a = eligible;
        std::vector<double> draws;
        // Runs the swaps backwards from the top: for each i it finds where wanted[i] now lies
        // among a[0..i] and swaps it into place; j is that step's pick.
        for (int i = int(a.size()) - 1; i > 0; --i) {
            const auto j = int(std::find(a.begin(), a.begin() + i + 1, wanted[std::size_t(i)]) - a.begin());
            std::swap(a[std::size_t(i)], a[std::size_t(j)]);
            // The midpoint of the j-th of i + 1 equal bands of [0, 1); for example i = 3, j = 1
            // gives 0.375, and 0.375 × 4 = 1.5 falls back to 1. The test passes only if
            // ShuffleList draws from the last slot down and picks the band the draw falls in.
            draws.push_back((j + 0.5) / (i + 1));
        }
        std::size_t next = 0;
        // at() throws when the shuffle asks for more draws than were recorded, so the number of
        // draws is checked as well.
        platform::SetRandomSource([&] { return draws.at(next++); });
        SlotList l = List({});
        ShuffleList(l, unlocked);
        EXPECT_EQ(Front(l, wanted.size()), std::vector<int>(wanted.begin(), wanted.end()));
    }
    // Restores the default source so that later tests do not read the dead vector.
    platform::SetRandomSource(nullptr);
}

TEST(InUseListTest, NextTimedWallpaperWalksTheFilledSlots) {
    SlotList l = List({3, -1, 7});
    std::int16_t pos = 0;
    std::vector<int> got;
    // The filled entries are {3, 7}: position 0 gives 3 and moves to 1, position 1 gives 7 and
    // wraps to 0.
    for (int i = 0; i < 5; ++i) got.push_back(*NextTimedWallPaper(l, pos));
    EXPECT_EQ(got, (std::vector<int>{3, 7, 3, 7, 3}));
    // The list shrinks below the position: back to the first.
    pos = 1;
    l[2] = -1;
    // Only one filled entry is left, so position 1 is out of range: it resets to 0, gives 3, and
    // the wrap after the last entry leaves it at 0.
    EXPECT_EQ(*NextTimedWallPaper(l, pos), 3);
    EXPECT_EQ(pos, 0);
    EXPECT_FALSE(NextTimedWallPaper(List({}), pos));
}

class SettingsFileTest : public ::testing::Test, protected testing_support::ProgramFolder {
protected:
    // The fixture's file is "ch.ini"; Write, Read and Ini act on it.
    SettingsFileTest() : ProgramFolder("ch.ini") {}
};

TEST_F(SettingsFileTest, SlotIndexParsing) {
    const struct {
        const char* value;  // nullptr: absent
        int expected;
    } cases[] = {
        {nullptr, -1}, {"0", 0},    {"32", 32},  {"33", -1}, {"-1", -1}, {"-5", -1},
        {"abc", -1},   {" 7 ", 7},  {"&H1F", 31}, {"4.4", 4}, {"1e1", 10}, {"", -1},
    };
    for (const auto& c : cases) {
        // The absent case deletes the key by writing nullopt.
        if (c.value) Write("Index", "3", c.value);
        else platform::WritePrivateProfileString("Index", "3", std::nullopt, Ini());
        EXPECT_EQ(GetSlotIndex(3), c.expected) << (c.value ? c.value : "<absent>");
    }
    PutSlotIndex(5, 12);
    EXPECT_EQ(Read("Index", "5"), "12");
    // Storing -1 removes the key instead of writing "-1".
    PutSlotIndex(5, -1);
    EXPECT_EQ(Read("Index", "5"), "<absent>");
}

TEST_F(SettingsFileTest, GettersParseAndClamp) {
    const struct {
        const char* key;
        const char* value;  // nullptr: absent
        int expected;
    } cases[] = {
        {"Change", nullptr, 0}, {"Change", "1", 1}, {"Change", "2", 2}, {"Change", "3", 0},
        {"Change", "-1", 0},    {"Change", "x", 0}, {"Timer", nullptr, 0}, {"Timer", "5", 5},
        {"Timer", "-3", 0},     {"Timer", "1000", 999}, {"Timer", "99999999", 999}, {"Timer", "five", 0},
        {"PaperSize", "0", 0},  {"PaperSize", "2", 2}, {"PaperSize", "3", 0}, {"PaperSize", "-2", 0},
        {"PaperSize", "big", 0},
    };
    for (const auto& c : cases) {
        if (c.value) Write("Setting", c.key, c.value);
        else platform::WritePrivateProfileString("Setting", c.key, std::nullopt, Ini());
        // Picks the getter by the case's key.
        const int got = std::string(c.key) == "Change" ? GetChangeMode()
                        : std::string(c.key) == "Timer" ? GetChangeMinutes()
                                                        : GetPaperSize();
        EXPECT_EQ(got, c.expected) << c.key << "=" << (c.value ? c.value : "<absent>");
    }
}

TEST(TrayPlaceTest, BesideTheNotificationAreaByTheTaskbarsEdge) {
    const int sw = 1024, sh = 768;
    const struct {
        const char* name;
        std::optional<Rect> taskbar, area;
        platform::Region::Point anchor;
        std::optional<Rect> exclude;
        int flags;
    } cases[] = {
        {"top", Rect{0, 0, 1024, 30}, Rect{900, 0, 1000, 30}, {1000, 0}, Rect{900, 0, 1024, 30}, 0x48},
        {"bottom", Rect{0, 738, 1024, 768}, Rect{900, 738, 1000, 768}, {1000, 768}, Rect{900, 738, 1024, 768}, 0x48},
        {"right", Rect{994, 0, 1024, 768}, Rect{994, 600, 1024, 700}, {1024, 700}, Rect{994, 600, 1024, 768}, 0x48},
        {"left", Rect{0, 0, 30, 768}, Rect{0, 600, 30, 700}, {0, 700}, Rect{0, 600, 30, 768}, 0x40},
        {"no taskbar", std::nullopt, std::nullopt, {1024, 768}, std::nullopt, 0x48},
        {"a tray without a taskbar", std::nullopt, Rect{0, 738, 1024, 768}, {1024, 768}, Rect{0, 738, 1024, 768}, 0x48},
    };
    for (const auto& c : cases) {
        // The screen is 1024 × 768.
        const TrayMenuPlace p = PlaceTrayMenu(c.taskbar, c.area, sw, sh);
        EXPECT_EQ(p.anchor, c.anchor) << c.name;
        EXPECT_EQ(p.exclude, c.exclude) << c.name;
        EXPECT_EQ(p.flags, c.flags) << c.name;
    }
}

TEST(SplitPathTest, AtTheLastSeparator) {
    const struct {
        const char* path;
        const char* folder;  // nullptr: the current directory
        const char* file;
    } cases[] = {
        {"/suite/murivex/image/QV_05S.bmp", "/suite/murivex/image", "QV_05S.bmp"},
        {"C:\\WIN\\QV_01L.BMP", "C:\\WIN", "QV_01L.BMP"},
        {"C:NAME.BMP", "C:", "NAME.BMP"},
        {"plain.bmp", nullptr, "plain.bmp"},
        {"/dir/", "/dir", ""},
    };
    for (const auto& c : cases) {
        std::string folder, file;
        SplitPath(c.path, folder, file);
        EXPECT_EQ(file, c.file) << c.path;
        if (c.folder) EXPECT_EQ(folder, c.folder) << c.path;
        else EXPECT_FALSE(folder.empty()) << c.path;
    }
}

}  // namespace
