// The wallpaper changer under the headless backend, the virtual clock, the fake tray and the
// fake desktop: start-up and the tray, the bonus wallpapers, the panes with drag and drop, the
// list commands, the timed change, the minutes dialog, and the wallpaper, size and placement.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/foreground.h"
#include "platform/desktop/tray_area.h"
#include "platform/desktop/wallpaper.h"
#include "platform/forms/harness.h"
#include "platform/forms/tray.h"
#include "platform/store/file_io.h"
#include "platform/store/ini.h"
#include "platform/store/settings.h"
#include "platform/time/random.h"
#include "wallpaper/catalogue.h"
#include "wallpaper/desk_paper.h"
#include "wallpaper/in_use_list.h"
#include "wallpaper/program.h"
#include "wallpaper/state.h"
#include "wallpaper/timed_change.h"
#include "assets/murivex_pictures.h"
#include "testing/bounded_call.h"
#include "testing/odd_files.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace murivex;
namespace fakedesk = platform::desktop::fake;

namespace {

constexpr const char* kTileKey = "Control Panel\\desktop";

Color ThumbColor(int index) { return Color{std::uint8_t(40 + index * 6), 90, std::uint8_t(220 - index * 5)}; }

std::vector<std::uint8_t> BmpBytes(const Picture& p) {
    const fs::path tmp = fs::path(::testing::TempDir()) / ("murivex-bonus-" + std::to_string(::getpid()) + ".bmp");
    p.Save(tmp);
    std::ifstream in(tmp, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(tmp);
    return bytes;
}

// The bonus wallpapers' resources: small solid pictures, one colour per wallpaper and size.
std::span<const BitmapResource> TestBonusBitmaps() {
    static std::vector<std::vector<std::uint8_t>> data;
    static std::vector<BitmapResource> table;
    if (table.empty()) {
        for (int n = 28; n <= 33; ++n)
            for (int s = 0; s < 4; ++s) {
                const int w = s == 0 ? 128 : 16 * s, h = s == 0 ? 96 : 12 * s;
                data.push_back(BmpBytes(Picture(w, h, Color{std::uint8_t(n * 7), std::uint8_t(s * 50), 30})));
            }
        std::size_t k = 0;
        for (int n = 28; n <= 33; ++n)
            for (int s = 0; s < 4; ++s, ++k) table.push_back({BonusResourceId(n, s), data[k].data(), data[k].size()});
    }
    return table;
}

class ChangerTest : public ::testing::Test {
protected:
    ChangerTest() : harness(std::make_unique<Harness>()), h(*harness) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(::testing::TempDir()) /
               ("murivex-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "." + test->name());
        fs::remove_all(root);
        folder = root / "murivex";
        fs::create_directories(folder / "image");
        Apply();
        for (int i = 0; i < kStockCount; ++i) {
            Picture(128, 96, ThumbColor(i)).Save(Image(i + 1, 0));
            for (int s = 1; s <= 3; ++s) Picture(4 * s, 3 * s, ThumbColor(i)).Save(Image(i + 1, s));
        }
        // The placeholders of the locked bonus wallpapers.
        for (int n = 28; n <= 33; ++n) Picture(128, 96, Color{60, 60, 60}).Save(Image(n, 0));
    }
    ~ChangerTest() override {
        program.reset();
        SetRandomSource(nullptr);
        SetPictureSource(nullptr);
        SetSettingsFolder({});
        App::SetPath({});
        fs::remove_all(root);
    }

    // The program's folder, the settings store, the fake desktop and the pictures, for the
    // harness now running.
    void Apply() {
        App::SetPath(folder);
        App::SetPrevInstance(false);
        SetSettingsFolder(root / "config");
        fakedesk::ResetWallpaper();
        desktop::fake::Reset();
        SetPictureSource([](const std::string& name) -> std::optional<Picture> {
            if (name == "frmMain.imgTrashOff") return Picture(64, 48, Color{128, 128, 128});
            if (name == "frmMain.imgTrashOn") return Picture(64, 48, Color{200, 30, 30});
            if (name == "frmTaskMenu.Icon") return Picture(16, 16, Color{20, 40, 200});
            return std::nullopt;
        });
        UseBonusBitmaps(TestBonusBitmaps());
    }
    Harness& NewHarness(std::uint32_t startTick = 0) {
        program.reset();
        harness.reset();
        harness = std::make_unique<Harness>(LocalDateTime{}, startTick);
        Apply();
        return *harness;
    }
    // The file's identity: a file written anew (through a rename) gets another one.
    static ino_t Inode(const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    fs::path Image(int number, int s) const { return folder / "image" / PictureFileName(number, s); }
    std::string Path(int index, int s) const { return Image(index + 1, s + 1).string(); }
    fs::path Ini() const { return folder / "ch.ini"; }
    std::string IniText() const {
        std::ifstream in(Ini(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The program's folder and its file without write permission while the object lives (the
    // store refuses a file or folder without any write bit, also for root).
    struct ReadOnlyFolder {
        fs::path folder;
        ReadOnlyFolder(fs::path f, const fs::path& ini) : folder(std::move(f)) {
            const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
            fs::permissions(folder, write, fs::perm_options::remove);
            fs::permissions(ini, write, fs::perm_options::remove);
        }
        ~ReadOnlyFolder() { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); }
    };
    std::string Read(std::string_view section, std::string_view key) const {
        return GetPrivateProfileString(section, key, "<absent>", 256, Ini());
    }
    void Write(std::string_view section, std::string_view key, std::optional<std::string_view> value) const {
        WritePrivateProfileString(section, key, value, Ini());
    }
    void WriteFlags(const std::string& text) const { std::ofstream(root / "tavimini.ini", std::ios::binary) << text; }
    // A later run: "FR" set, the slots and settings given.
    void Later(std::map<int, int> slots, std::map<std::string, std::string> settings = {}) const {
        Write("Setting", "FR", "1");
        for (auto [slot, index] : slots) Write("Index", std::to_string(slot), std::to_string(index));
        for (auto& [key, value] : settings) Write("Setting", key, value);
    }
    void Start() {
        program.reset();
        program = std::make_unique<Program>();
        h.Do([] { Main(); });
    }
    // The window opened from the tray.
    void Open() {
        h.Do([this] { RestoreFromTray(program->main, program->taskMenu.mnuTaskMain); });
    }
    Harness::Result Run() { return h.Run(); }
    frmMain& Main_() { return program->main; }
    std::vector<std::string> Applied() const {
        std::vector<std::string> out;
        for (const auto& c : fakedesk::WallpaperCalls()) out.push_back(c.path);
        return out;
    }
    std::vector<std::string> Prompts() const {
        std::vector<std::string> out;
        for (const auto& m : h.MessageBoxes()) out.push_back(m.prompt);
        return out;
    }

    fs::path root, folder;
    std::unique_ptr<Harness> harness;
    Harness& h;
    std::unique_ptr<Program> program;
};

// ---- Start-up, tray and ending.

TEST_F(ChangerTest, FirstRunShowsTheWindowAndLaterRunsGoToTheTray) {
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(Main_().Visible());
    EXPECT_TRUE(Main_().mnuTimer[0].Checked());
    EXPECT_TRUE(fake::TrayIcons().empty());
    EXPECT_TRUE(Applied().empty());
    EXPECT_EQ(Read("Setting", "FR"), "1");
    EXPECT_EQ(Read("Setting", "Change"), "0");
    EXPECT_EQ(Read("Setting", "PaperSize"), "2");  // chosen by the 1024-wide screen, stored
    EXPECT_EQ(Harness::State(Main_()).caption, "ムリベクス");
    EXPECT_EQ(WindowShown, 1);

    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(Main_().Visible());
    ASSERT_EQ(fake::TrayIcons().size(), 1u);
    EXPECT_EQ(fake::TrayIcons()[0].tooltip, "ポムリカチェンジャー");
    EXPECT_EQ(fake::TrayCalls().back().iconWidth, 16);
    EXPECT_EQ(WindowShown, 0);
}

TEST_F(ChangerTest, ASecondInstanceEndsSilently) {
    App::SetPrevInstance(true);
    program = std::make_unique<Program>();
    bool started = true;
    h.Do([&] { started = Main(); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_FALSE(started);
    EXPECT_FALSE(Main_().IsLoaded());
}

TEST_F(ChangerTest, LayoutOfThePanes) {
    Later({{0, 4}});
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    frmMain& m = Main_();
    EXPECT_EQ(m.picLeftBase.InnerWidth(), 438);
    EXPECT_EQ(m.picLeftBase.InnerHeight(), 328);
    EXPECT_EQ(m.picRightBase.InnerWidth(), 162);
    EXPECT_EQ(m.picRightBase.Left(), m.picLeftBase.Left() + m.picLeftBase.Width() + 10);
    EXPECT_EQ(m.cmdOK.Left() + m.cmdOK.Width(), m.picRightBase.Left() + m.picRightBase.Width());
    EXPECT_EQ(m.cmdOK.Top(), m.cmdClear.Top() + m.cmdClear.Height());
    EXPECT_EQ(m.imgWallPapers[31].Left(), 148);
    EXPECT_EQ(m.imgWallPapers[31].Top(), 10 * 106 + 10);
    EXPECT_EQ(m.imgSetWallPaper[32].Top(), 32 * 106 + 10);
    EXPECT_EQ(m.imgWallPapers[4].GetPicture().GetPixel(5, 5), ThumbColor(4));
    EXPECT_EQ(m.imgSetWallPaper[0].GetPicture(), m.imgWallPapers[4].GetPicture());
    EXPECT_TRUE(m.imgSetWallPaper[1].GetPicture().IsNull());
    // One small step of the in-use pane moves the slots up by one pitch.
    Open();
    h.Scroll(m.vscRight, VScrollBar::Action::LineDown);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(m.picRightView.Top(), -106);
}

TEST_F(ChangerTest, AMissingThumbnailLeavesAnEmptyPlaceAndOneMessage) {
    fs::remove(Image(3, 0));
    fs::remove(Image(9, 0));
    Later({{0, 2}, {1, 8}});
    Start();
    h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].title, "ムリベクス");
    EXPECT_TRUE(Main_().imgWallPapers[2].GetPicture().IsNull());
    EXPECT_FALSE(Main_().imgWallPapers[3].GetPicture().IsNull());  // the layout went on
    EXPECT_EQ(SetList[1], 8);  // the slot still holds its wallpaper
}

TEST_F(ChangerTest, ChangeAtStartPicksAFilledSlotUniformly) {
    Later({{0, 4}, {5, 10}, {9, 20}}, {{"Change", "1"}, {"PaperSize", "0"}});
    const struct {
        double r;
        int index;
    } cases[] = {{0.0, 4}, {0.34, 10}, {0.99, 20}};
    for (const auto& c : cases) {
        fakedesk::ResetWallpaper();
        SetRandomSource([r = c.r] { return r; });
        const int seeds = RandomizeCount();
        Start();
        ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
        EXPECT_EQ(Applied(), std::vector<std::string>{Path(c.index, 0)}) << c.r;
        EXPECT_EQ(RandomizeCount(), seeds + 1);
    }
    // The same wallpaper shown already: nothing to do.
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_EQ(Applied().size(), 1u);
    // After a new session the root is bare: the stored path is no longer current.
    fakedesk::MakeRootBare();
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_EQ(Applied().size(), 2u);
    EXPECT_EQ(fakedesk::RootPicture(), Path(20, 0));
}

TEST_F(ChangerTest, ChangeAtStartWithAnEmptyListTurnsTheModeOff) {
    Later({}, {{"Change", "1"}});
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(Applied().empty());
    EXPECT_EQ(Read("Setting", "Change"), "0");
    EXPECT_TRUE(Main_().mnuTimer[0].Checked());
}

TEST_F(ChangerTest, TrayMenuOpenAndCloseBox) {
    desktop::fake::AddTaskbar({0, 738, 1024, 768}, 'b');
    fake::SetTrayArea(Region::Rect{900, 738, 1000, 768});
    Later({{0, 4}}, {{"Change", "2"}});
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    frmTaskMenu& menu = program->taskMenu;
    h.TrayPress(Main_()).ChooseMenu(menu.mnuTaskOpenForm);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    ASSERT_EQ(h.Popups().size(), 1u);
    const auto& p = h.Popups()[0];
    EXPECT_EQ(p.menu, "mnuTaskMain");
    EXPECT_EQ(p.items, (std::vector<std::string>{"開く", "-", "ＯＦＦ", "起動するごと", "[x]時間で変更", "-", "640×480",
                                                 "800×600", "[x]1024×768", "-", "[x]中央に", "ならべる", "-", "終了"}));
    EXPECT_EQ(p.anchor, (Region::Point{1000, 768}));
    EXPECT_EQ(p.flags, 0x48);
    EXPECT_EQ(p.exclude, (Region::Rect{900, 738, 1024, 768}));
    EXPECT_TRUE(Main_().Visible());
    EXPECT_TRUE(fake::TrayIcons().empty());
    EXPECT_FALSE(menu.mnuTaskMain.Visible());

    h.CloseBox(Main_());
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(Main_().IsLoaded());
    EXPECT_FALSE(Main_().Visible());
    EXPECT_EQ(fake::TrayIcons().size(), 1u);

    // A double click opens the window as well (its first press opens the menu).
    h.TrayDblClick(Main_()).DismissMenu();
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(Main_().Visible());
}

TEST_F(ChangerTest, EndingStoresTheListFromTheMenuAndAtSessionEnd) {
    Later({{0, 4}, {1, 6}});
    Start();
    h.Do([] { SetList[1] = -1, SetList[7] = 12; });
    h.TrayPress(Main_()).ChooseMenu(program->taskMenu.mnuTaskExit);
    EXPECT_EQ(Run(), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(Read("Index", "0"), "4");
    EXPECT_EQ(Read("Index", "1"), "<absent>");
    EXPECT_EQ(Read("Index", "7"), "12");
    EXPECT_TRUE(fake::TrayIcons().empty());

    Harness& h2 = NewHarness();
    program = std::make_unique<Program>();
    h2.Do([] { Main(); }).Do([] { SetList[3] = 3; }).SessionEnd();
    EXPECT_EQ(h2.Run(), Harness::Result::Ended) << h2.Problem();
    EXPECT_EQ(Read("Index", "3"), "3");
    EXPECT_TRUE(fake::TrayIcons().empty());
}

TEST_F(ChangerTest, WithoutANotificationAreaTheWindowStaysAndSaysSoOnce) {
    fake::SetTrayAvailable(false);
    Later({{0, 4}});
    Start();
    h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(Main_().Visible());
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    h.Click(Main_().cmdOK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(Main_().Visible());
    EXPECT_EQ(h.MessageBoxes().size(), 1u);
    // Without a taskbar either, the tray menu opens from the work area's corner.
    h.Do([&] { ShowTrayMenu(program->taskMenu, 0, program->taskMenu.mnuTaskMain); }).DismissMenu();
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(h.Popups().back().anchor, (Region::Point{1024, 768}));
    // With no menu of the window leading out, its close box ends the program as "終了" does.
    h.Do([] { SetList[5] = 7; }).CloseBox(Main_());
    EXPECT_EQ(Run(), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(Read("Index", "5"), "7");
    EXPECT_EQ(Read("Index", "0"), "4");
}

// ---- The bonus wallpapers.

TEST_F(ChangerTest, BonusTruthTable) {
    const struct {
        char file, stored;
        bool result, message;
    } cases[] = {{'1', '0', true, true}, {'1', '1', true, false}, {'0', '1', true, false}, {'0', '0', false, false}};
    program = std::make_unique<Program>();
    for (const auto& c : cases) {
        WriteFlags(std::string(1, c.file) + "00000\r\n");
        Write("Setting", "MGWP", std::string(1, c.stored) + "00000");
        const std::size_t before = h.MessageBoxes().size();
        bool result = !c.result;
        h.Do([&] { result = IsBonusUnlocked(28); });
        if (c.message) h.AnswerMsgBox(MsgBoxResult::OK);
        ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
        EXPECT_EQ(result, c.result) << c.file << c.stored;
        ASSERT_EQ(h.MessageBoxes().size(), before + (c.message ? 1 : 0)) << c.file << c.stored;
        if (c.message) {
            EXPECT_EQ(h.MessageBoxes().back().prompt, "「ペルノ」の壁紙が追加されました！");
            EXPECT_EQ(h.MessageBoxes().back().style, kInformation);
        }
    }
    // No flags file: locked, silently.
    fs::remove(root / "tavimini.ini");
    bool result = true;
    h.Do([&] { result = IsBonusUnlocked(30); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_FALSE(result);
}

TEST_F(ChangerTest, NewlyUnlockedWallpaperIsWrittenOnceAndShown) {
    WriteFlags("100000\n");
    Later({});
    Start();
    h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Prompts(), std::vector<std::string>{"「ペルノ」の壁紙が追加されました！"});
    EXPECT_EQ(Read("Setting", "MGWP"), "100000");
    EXPECT_TRUE(BonusUnlocked[0]);
    EXPECT_FALSE(BonusUnlocked[1]);
    std::map<int, ino_t> written;
    for (int s = 0; s < 4; ++s) {
        ASSERT_TRUE(fs::exists(Image(28, s)));
        written[s] = Inode(Image(28, s));
    }
    EXPECT_EQ(Picture::Load(Image(28, 2))->Width(), 32);
    EXPECT_EQ(Main_().imgWallPapers[27].GetPicture(), *Picture::Load(Image(28, 0)));

    // A later check finds nothing new: no message and nothing written; a file changed by hand
    // is put right.
    fs::remove(Image(28, 3));
    Picture(5, 5, kWhite).Save(Image(28, 3));
    const ino_t changed = Inode(Image(28, 3));
    h.Do([&] { CheckBonusWallPapers({}); });
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(h.MessageBoxes().size(), 1u);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(Inode(Image(28, s)), written[s]) << s;
    EXPECT_NE(Inode(Image(28, 3)), changed);
    EXPECT_EQ(Picture::Load(Image(28, 3))->Width(), 48);

    // A fresh run with the files already right writes nothing either: it knows them from its
    // cache, or, with the cache damaged, by comparing them.
    for (int s = 0; s < 4; ++s) written[s] = Inode(Image(28, s));
    ASSERT_TRUE(fs::exists(folder / "image" / "bonus.cache"));
    for (const char* cache : {"", "QV_28.bmp x y\n\0\0garbage"}) {
        if (*cache) std::ofstream(folder / "image" / "bonus.cache") << cache;
        UseBonusBitmaps(TestBonusBitmaps());
        Start();
        ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
        for (int s = 0; s < 4; ++s) EXPECT_EQ(Inode(Image(28, s)), written[s]) << s;
        EXPECT_EQ(h.MessageBoxes().size(), 1u);
    }
}

TEST_F(ChangerTest, SixFlagsAtOnceGiveSixMessagesInOrder) {
    WriteFlags("111111");
    Later({});
    Start();
    for (int i = 0; i < 6; ++i) h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"「ペルノ」の壁紙が追加されました！", "「ティミ」の壁紙が追加されました！",
                                                   "「ザビナ」の壁紙が追加されました！", "「フィッカ」の壁紙が追加されました！",
                                                   "「ユリス」の壁紙が追加されました！", "「みぽ」の壁紙が追加されました！"}));
    EXPECT_EQ(Read("Setting", "MGWP"), "111111");
    // Every bonus may now go into the list.
    h.Do([&] { Main_().mnuMoveAll.FireClick(); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    for (int i = 0; i < kWallPapers; ++i) EXPECT_EQ(SetList[std::size_t(i)], i);
}

TEST_F(ChangerTest, AWithdrawnFlagCountsOnceMore) {
    WriteFlags("000000");
    Later({}, {{"MGWP", "010000"}});
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(h.MessageBoxes().empty());
    EXPECT_TRUE(BonusUnlocked[1]);
    EXPECT_EQ(Read("Setting", "MGWP"), "000000");
    bool result = true;
    h.Do([&] { result = IsBonusUnlocked(29); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_FALSE(result);
    EXPECT_TRUE(BonusUnlocked[1]);  // never set back while the program runs
}

TEST_F(ChangerTest, ShortOrOddFlagsLines) {
    // One character: 28 is tested, each of 29 to 33 gives the error box.
    WriteFlags("1");
    Later({});
    Start();
    for (int i = 0; i < 6; ++i) h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    ASSERT_EQ(h.MessageBoxes().size(), 6u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "「ペルノ」の壁紙が追加されました！");
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(h.MessageBoxes()[std::size_t(i)].prompt, "型が一致しません。13");
        EXPECT_EQ(h.MessageBoxes()[std::size_t(i)].style, kOkOnly);
    }
    EXPECT_EQ(Read("Setting", "MGWP"), "1");
    EXPECT_TRUE(BonusUnlocked[0]);
    EXPECT_FALSE(BonusUnlocked[1]);

    // An empty file: the error of reading past its end, once per wallpaper; nothing unlocks.
    WriteFlags("");
    h.Do([] { CheckBonusWallPapers({}); });
    for (int i = 0; i < 6; ++i) h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(h.MessageBoxes().back().prompt, "ファイルの終わりを超えて入力しようとしました。62");

    // The first line is cut at its end and bounded before it is stored.
    WriteFlags("11x" + std::string(300, '0') + "\nsecond line\n");
    // 29, 31, 32 and 33 meet the one-character "MGWP", 30 the "x", which is no number.
    h.Do([] { CheckBonusWallPapers({}); });
    for (int i = 0; i < 5; ++i) h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(h.MessageBoxes().back().prompt, "型が一致しません。13");
    EXPECT_EQ(Read("Setting", "MGWP"), "11x" + std::string(152, '0'));
}

TEST_F(ChangerTest, AFileThatCannotBeWrittenIsReportedOnce) {
    fs::create_directories(Image(29, 1));  // a folder where the picture should go
    fs::create_directories(Image(30, 1));
    WriteFlags("011000");
    Later({});
    Start();
    h.AnswerMsgBox(MsgBoxResult::OK).AnswerMsgBox(MsgBoxResult::OK).AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem() << ::testing::PrintToString(Prompts());
    ASSERT_EQ(h.MessageBoxes().size(), 3u);  // two unlocks, one failure
    EXPECT_EQ(h.MessageBoxes()[1].style, kExclamation);
    EXPECT_TRUE(BonusUnlocked[1]);
    EXPECT_TRUE(BonusUnlocked[2]);
    EXPECT_TRUE(fs::exists(Image(30, 3)));  // the others were written
}

// The real bonus resources (PNG inside the program) are written out as BMP through a temporary
// file of the store's own beside the target, never under a fixed name in the shared temp folder.
TEST_F(ChangerTest, RealBonusResourcesAreWrittenWithoutTheSharedTempFolder) {
    UseBonusBitmaps(assets::murivex::BonusBitmaps());
    const fs::path temp = root / "tmp";
    fs::create_directories(temp);
    std::ofstream(root / "victim") << "someone else's file";
    for (int s = 0; s < 4; ++s)
        fs::create_symlink(root / "victim", temp / ("murivex-" + std::to_string(BonusResourceId(28, s)) + ".bmp"));
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", temp.c_str(), 1);
    bool ok = false;
    h.Do([&] { ok = ExtractBonusBitmaps(28); });
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
    EXPECT_TRUE(ok);
    std::ifstream victim(root / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "someone else's file");
    const int sizes[][2] = {{128, 96}, {640, 480}, {800, 600}, {1024, 768}};
    for (int s = 0; s < 4; ++s) {
        const auto bytes = ReadWholeFile(Image(28, s), 8u << 20);
        ASSERT_EQ(bytes.status, ReadStatus::Ok) << s;
        EXPECT_EQ(bytes.bytes.substr(0, 2), "BM");
        EXPECT_EQ(bytes.bytes[28], 24) << "24 bits per pixel";
        const auto pic = Picture::Load(Image(28, s));
        ASSERT_TRUE(pic) << s;
        EXPECT_EQ(pic->Width(), sizes[s][0]);
        EXPECT_EQ(pic->Height(), sizes[s][1]);
    }
    for (const auto& e : fs::directory_iterator(folder / "image"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

using testing_support::CraftedBmpHeader;
using testing_support::kOddFileKinds;
using testing_support::MakeOddFile;

TEST_F(ChangerTest, OddThumbnailsAndWallpapersReadAsMissingWithinTwoSeconds) {
    Later({{0, 4}}, {{"Change", "0"}, {"PaperSize", "2"}});
    for (const char* kind : kOddFileKinds) {
        MakeOddFile(Image(5, 0), kind, 40u << 20, CraftedBmpHeader(5000, 5000));
        MakeOddFile(Image(5, 3), kind, 300u << 20, CraftedBmpHeader(60000, 60000));
        const auto result = testing_support::RunBounded(std::chrono::seconds(2), [&] {
            Start();
            h.AnswerMsgBox(MsgBoxResult::OK);
            h.Do([] { ApplyWallPaper(PaperPath(4, 2)); });
            if (Run() != Harness::Result::Finished) return 1;
            // The place of the odd thumbnail stays empty, the box says so once, the others load.
            if (h.MessageBoxes().size() != 1 || h.MessageBoxes()[0].prompt != "53ファイルが見つかりません。") return 2;
            if (!Main_().imgWallPapers[4].GetPicture().IsNull() || Main_().imgWallPapers[3].GetPicture().IsNull()) return 3;
            // The odd wallpaper is not set.
            return fakedesk::RootPicture().empty() ? 0 : 4;
        });
        EXPECT_EQ(result, std::optional<int>(0)) << kind;
    }
}

TEST_F(ChangerTest, ThumbnailsAreKeptAtTheSizeTheyAreShown) {
    Later({{0, 4}});
    Picture(640, 480, ThumbColor(4)).Save(Image(5, 0));
    Picture(2100, 2100, ThumbColor(6)).Save(Image(7, 0));  // above the stated size: damaged
    Start();
    h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Main_().imgWallPapers[4].GetPicture().Width(), 128);
    EXPECT_EQ(Main_().imgWallPapers[4].GetPicture().Height(), 96);
    EXPECT_EQ(Main_().imgSetWallPaper[0].GetPicture().Width(), 128);
    EXPECT_TRUE(Main_().imgWallPapers[6].GetPicture().IsNull());
    EXPECT_EQ(Prompts(), std::vector<std::string>{"53ファイルが見つかりません。"});
}

TEST_F(ChangerTest, OddBonusCacheAndFlagsFilesWithinTwoSeconds) {
    WriteFlags("100000");
    Later({});
    Start();
    h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    const fs::path cache = folder / "image" / "bonus.cache";
    ASSERT_TRUE(fs::exists(cache));
    for (const char* kind : kOddFileKinds) {
        // The cache: no cache; the files are compared and found right, nothing is written.
        MakeOddFile(cache, kind, 200u << 20, "QV_28.bmp 99999999999999999999999 -5 x\n\0\0QV_");
        const ino_t before = Inode(Image(28, 1));
        const std::size_t boxes = h.MessageBoxes().size();
        const auto result = testing_support::RunBounded(std::chrono::seconds(2), [&] {
            UseBonusBitmaps(TestBonusBitmaps());
            h.Do([] { CheckBonusWallPapers({}); });
            if (Run() != Harness::Result::Finished || h.MessageBoxes().size() != boxes) return 1;
            return Inode(Image(28, 1)) == before && BonusUnlocked[0] ? 0 : 2;
        });
        EXPECT_EQ(result, std::optional<int>(0)) << "bonus.cache: " << kind;
    }
    for (const char* kind : kOddFileKinds) {
        // The flags file: absent, so nothing unlocks and nothing is said.
        MakeOddFile(root / "tavimini.ini", kind, 200u << 20, "111111" + std::string(2 << 20, '1'));
        const std::size_t boxes = h.MessageBoxes().size();
        const auto result = testing_support::RunBounded(std::chrono::seconds(2), [&] {
            ResetState();
            h.Do([] { CheckBonusWallPapers({}); });
            if (Run() != Harness::Result::Finished || h.MessageBoxes().size() != boxes) return 1;
            return BonusUnlocked[1] ? 2 : 0;
        });
        EXPECT_EQ(result, std::optional<int>(0)) << "tavimini.ini: " << kind;
    }
}

// A cache that cannot be written whole (a full disk) leaves the one before it as it was.
TEST_F(ChangerTest, ABonusCacheThatCannotBeWrittenWholeKeepsTheOldOne) {
    WriteFlags("100000");
    Later({});
    Start();
    h.AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    const fs::path cache = folder / "image" / "bonus.cache";
    const auto before = ReadWholeFile(cache);
    ASSERT_EQ(before.status, ReadStatus::Ok);
    ASSERT_GT(before.bytes.size(), 40u);
    const auto result = testing_support::RunBounded(std::chrono::seconds(5), [&] {
        // The files are right but look changed: the check learns them anew and rewrites the cache,
        // on a "disk" that takes no more than 20 bytes a file.
        for (int s = 0; s < 4; ++s) fs::last_write_time(Image(28, s), fs::file_time_type::clock::now() - std::chrono::hours(1));
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{20, 20};
        ::setrlimit(RLIMIT_FSIZE, &small);
        UseBonusBitmaps(TestBonusBitmaps());
        h.Do([] { CheckBonusWallPapers({}); });
        return Run() == Harness::Result::Finished ? 0 : 1;
    });
    EXPECT_EQ(result, std::optional<int>(0));
    const auto after = ReadWholeFile(cache);
    ASSERT_EQ(after.status, ReadStatus::Ok);
    EXPECT_EQ(after.bytes, before.bytes);
}

// ---- The panes: drag and drop, clicks, the trash and the list commands.

TEST_F(ChangerTest, DragAndDropBetweenThePanes) {
    Later({{0, 9}}, {{"PaperSize", "1"}});
    Start();
    Open();
    frmMain& m = Main_();
    h.DragDrop(m.imgWallPapers, 5, m.imgSetWallPaper, 1);
    h.DragDrop(m.imgSetWallPaper, 0, m.imgSetWallPaper, 2);   // onto an empty slot: they exchange
    h.DragDrop(m.imgSetWallPaper, 0, m.imgSetWallPaper, 1);   // an empty slot carries nothing
    h.DragDrop(m.imgWallPapers, 5, m.imgSetWallPaper, 0);     // the same wallpaper in a second slot
    h.DragDrop(m.imgSetWallPaper, 2, m.imgWallPapers, 1);     // a slot on the stock: nothing
    h.DragDrop(m.imgWallPapers, 2, m.imgWallPapers, 1);       // nor a stock thumbnail
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(std::vector<int>(SetList.begin(), SetList.begin() + 4), (std::vector<int>{5, 5, 9, -1}));
    EXPECT_EQ(m.imgSetWallPaper[0].GetPicture(), m.imgWallPapers[5].GetPicture());
    EXPECT_EQ(m.imgSetWallPaper[1].GetPicture(), m.imgWallPapers[5].GetPicture());
    EXPECT_EQ(m.imgSetWallPaper[2].GetPicture(), m.imgWallPapers[9].GetPicture());
    EXPECT_TRUE(m.imgSetWallPaper[3].GetPicture().IsNull());
    EXPECT_TRUE(m.imgTemp.GetPicture().IsNull());
    EXPECT_TRUE(Applied().empty());
    EXPECT_EQ(Read("Index", "2"), "<absent>");  // drops write nothing

    // Further down, after scrolling both panes.
    h.Scroll(m.vscRight, VScrollBar::Action::PageDown).DragThumb(m.vscLeft, 636);
    h.DragDrop(m.imgWallPapers, 22, m.imgSetWallPaper, 5);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(SetList[5], 22);

    // Clicks: an empty slot does nothing, a filled one and a stock thumbnail apply at once.
    h.Click(m.imgSetWallPaper, 4).Click(m.imgSetWallPaper, 5).Click(m.imgWallPapers, 20);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Applied(), (std::vector<std::string>{Path(22, 1), Path(20, 1)}));
}

TEST_F(ChangerTest, LockedBonusCannotBeDraggedOrAppliedUntilUnlocked) {
    Later({});
    Start();
    Open();
    frmMain& m = Main_();
    h.DragThumb(m.vscLeft, 848);  // the last rows: the bonus wallpapers
    h.DragDrop(m.imgWallPapers, 29, m.imgSetWallPaper, 0).Click(m.imgWallPapers, 29);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(SetList[0], -1);
    EXPECT_TRUE(Applied().empty());
    WriteFlags("001000");
    h.Do([&] { CheckBonusWallPapers([&](int i, const Picture& p) { m.imgWallPapers[i].SetPicture(p); }); })
        .AnswerMsgBox(MsgBoxResult::OK);
    h.DragDrop(m.imgWallPapers, 29, m.imgSetWallPaper, 0).Click(m.imgWallPapers, 29);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(SetList[0], 29);
    EXPECT_EQ(Applied(), std::vector<std::string>{Path(29, 2)});
}

TEST_F(ChangerTest, TrashTakesASlotAndDeletesItsKeyAtOnce) {
    Later({{0, 1}, {1, 6}});
    Start();
    Open();
    frmMain& m = Main_();
    Picture over;
    h.MouseDown(m.imgSetWallPaper, 1).HoverOn(m.imgTrash).Do([&] { over = m.imgTrash.GetPicture(); }).DropOn(m.imgTrash);
    h.MouseDown(m.imgWallPapers, 3).DropOn(m.imgTrash);  // a stock thumbnail on the trash: nothing
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(over, m.imgTrashOn.GetPicture());
    EXPECT_EQ(m.imgTrash.GetPicture(), m.imgTrashOff.GetPicture());
    EXPECT_EQ(SetList[1], -1);
    EXPECT_TRUE(m.imgSetWallPaper[1].GetPicture().IsNull());
    EXPECT_EQ(Read("Index", "1"), "<absent>");
    EXPECT_EQ(Read("Index", "0"), "1");
}

TEST_F(ChangerTest, ListCommandsAndOK) {
    WriteFlags("100100");
    Later({{1, 4}, {3, 9}, {32, 2}}, {{"MGWP", "100100"}});
    Start();
    Open();
    frmMain& m = Main_();
    h.Do([&] { m.mnuTumeru.FireClick(); });
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(std::vector<int>(SetList.begin(), SetList.begin() + 4), (std::vector<int>{4, 9, 2, -1}));
    EXPECT_EQ(m.imgSetWallPaper[1].GetPicture(), m.imgWallPapers[9].GetPicture());

    h.Do([&] { m.mnuMoveAll.FireClick(); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_EQ(SetList[26], 26);
    EXPECT_EQ(SetList[27], 27);
    EXPECT_EQ(SetList[28], 30);
    EXPECT_EQ(SetList[29], -1);

    h.Do([&] { m.mnuSffull.FireClick(); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    std::vector<int> front(SetList.begin(), SetList.begin() + 29);
    std::sort(front.begin(), front.end());
    std::vector<int> eligible;
    for (int i = 0; i < 27; ++i) eligible.push_back(i);
    eligible.push_back(27), eligible.push_back(30);
    EXPECT_EQ(front, eligible);
    for (int i = 0; i < kWallPapers; ++i)
        EXPECT_EQ(m.imgSetWallPaper[i].GetPicture(), SetList[std::size_t(i)] == -1 ? Picture() : m.imgWallPapers[SetList[std::size_t(i)]].GetPicture());

    h.Do([&] { m.mnuAllDelete.FireClick(); }).Do([] { SetList[5] = 8, SetList[9] = 1; });
    h.Do([&] { m.ShowAllSlots(); }).Click(m.cmdOK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Read("Index", "0"), "8");
    EXPECT_EQ(Read("Index", "1"), "1");
    EXPECT_EQ(Read("Index", "5"), "<absent>");
    EXPECT_EQ(Read("Index", "32"), "<absent>");
    EXPECT_FALSE(m.Visible());
    EXPECT_EQ(fake::TrayIcons().size(), 1u);
}

// OK stores the 33 keys of the list in one rewrite of "ch.ini": with the k-th file write
// failing (a kill or a full disk at that moment) the file holds the old list or the new one.
// A failed write says so once, while the window is still shown; then OK goes on as always:
// a new period of the timed change, and the window to the tray with the list as arranged.
TEST_F(ChangerTest, OkStoresTheWholeListOrNothing) {
    Later({{0, 4}, {1, 9}, {2, 2}}, {{"Change", "2"}, {"Timer", "5"}});
    Start();
    Open();
    frmMain& m = Main_();
    auto stored = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < kWallPapers; ++i) out.push_back(Read("Index", std::to_string(i)));
        return out;
    };
    std::vector<std::string> before(kWallPapers, "<absent>"), after;
    before[0] = "4", before[1] = "9", before[2] = "2";
    for (int i = 0; i < kWallPapers; ++i) after.push_back(std::to_string((i + 1) % kWallPapers));
    for (int k : {0, 1, 2, 17, 33, 34}) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        WritePrivateProfileString("Index", std::nullopt, std::nullopt, Ini());
        Later({{0, 4}, {1, 9}, {2, 2}});
        int writes = 0;
        platform::SetStoreWriteHook([&](const fs::path&) { return ++writes != k; });
        const std::size_t boxes = h.MessageBoxes().size();
        h.Do([&] {
            for (int i = 0; i < kWallPapers; ++i) SetList[std::size_t(i)] = std::int16_t((i + 1) % kWallPapers);
            m.ShowAllSlots();
        });
        std::int64_t pressed = 0;
        bool shownDuringMessage = false;
        h.Do([&] { pressed = h.Clock().MonotonicMs(); }).Click(m.cmdOK);
        if (k == 1) h.Do([&] { shownDuringMessage = m.Visible(); }).AnswerMsgBox(platform::MsgBoxResult::OK);
        ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
        platform::SetStoreWriteHook({});
        const auto now = stored();
        EXPECT_TRUE(now == before || now == after);
        EXPECT_EQ(now == before, k == 1);
        EXPECT_FALSE(fs::exists(platform::TemporaryFileFor(Ini())));
        ASSERT_EQ(h.MessageBoxes().size(), boxes + (k == 1 ? 1 : 0));
        if (k == 1) {
            EXPECT_EQ(h.MessageBoxes().back().prompt, "パス/ファイル アクセス エラーです。75");
            EXPECT_EQ(h.MessageBoxes().back().title, "ムリベクス");
            EXPECT_TRUE(shownDuringMessage);
        }
        EXPECT_FALSE(m.Visible());
        EXPECT_EQ(fake::TrayIcons().size(), 1u);
        EXPECT_TRUE(m.tmrChenge.Enabled());
        EXPECT_EQ(Deadline, pressed + 5 * 60'000);
        EXPECT_EQ(NextPos, 0);
        EXPECT_EQ(SetList[0], 1);
        Open();
    }
}

// In a folder that cannot be written (an install the user cannot write to) OK says once that
// the list was not stored, while the window is still shown, and then goes to the tray; the
// timed change walks the list as arranged.
TEST_F(ChangerTest, OkInAFolderThatCannotBeWrittenGoesToTheTray) {
    Later({{0, 3}, {2, 7}}, {{"Change", "2"}, {"Timer", "1"}, {"PaperSize", "0"}});
    Start();
    Open();
    frmMain& m = Main_();
    const std::string file = IniText();
    const ReadOnlyFolder readOnly(folder, Ini());

    bool shownDuringMessage = false;
    h.DragDrop(m.imgWallPapers, 5, m.imgSetWallPaper, 1).Click(m.cmdOK);
    h.Do([&] { shownDuringMessage = m.Visible(); }).AnswerMsgBox(platform::MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Prompts(), std::vector<std::string>{"パス/ファイル アクセス エラーです。75"});
    EXPECT_TRUE(shownDuringMessage);
    EXPECT_FALSE(m.Visible());
    EXPECT_EQ(WindowShown, 0);
    EXPECT_EQ(fake::TrayIcons().size(), 1u);
    EXPECT_TRUE(m.tmrChenge.Enabled());
    h.Advance(60'000).Advance(60'000).Advance(60'000);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Applied(), (std::vector<std::string>{Path(3, 0), Path(5, 0), Path(7, 0)}));
    EXPECT_EQ(IniText(), file);
}

// The choices of the menus and of the minutes dialog in a folder that cannot be written: each
// says once that it was not stored and goes on; the marks the program sets at start say nothing.
TEST_F(ChangerTest, MenuChoicesThatCannotBeStoredAreSaid) {
    Later({{0, 4}}, {{"Change", "0"}, {"PaperSize", "0"}});
    const std::string file = IniText();
    const ReadOnlyFolder readOnly(folder, Ini());
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(Prompts().empty()) << "the marks set at start";

    frmMain& m = Main_();
    frmSetting& d = program->setting;
    const std::string failed = "パス/ファイル アクセス エラーです。75";
    h.Do([&] { ApplyWallPaper(Path(4, 0)); });
    h.Do([&] { mnuSize_Click(m.Marks(), 2); }).AnswerMsgBox(MsgBoxResult::OK);
    h.Do([&] { mnuSize_Click(m.Marks(), 2); });  // marked already: nothing is written, nothing said
    h.Do([&] { mnuTimer_Click(m.Marks(), 2); }).AnswerMsgBox(MsgBoxResult::OK);
    h.SelectAll(d.txtTimer).Type(d.txtTimer, "5").Click(d.cmdOK).AnswerMsgBox(MsgBoxResult::OK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Prompts(), (std::vector<std::string>{failed, failed, failed}));
    EXPECT_EQ(Applied().back(), Path(4, 2)) << "the size is applied all the same";
    EXPECT_TRUE(m.mnuSize[2].Checked());
    EXPECT_TRUE(m.mnuTimer[2].Checked());
    EXPECT_FALSE(d.IsLoaded()) << "the minutes dialog closes";
    EXPECT_EQ(IniText(), file);
}

// ---- The timed change.

TEST_F(ChangerTest, TimedChangeWalksTheListEveryPeriod) {
    Later({{0, 3}, {2, 7}}, {{"Change", "2"}, {"Timer", "1"}, {"PaperSize", "0"}});
    Start();
    h.Advance(59'000).Do([&] { EXPECT_TRUE(Applied().empty()); });
    h.Advance(1'000).Advance(60'000).Advance(60'000);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Applied(), (std::vector<std::string>{Path(3, 0), Path(7, 0), Path(3, 0)}));

    // A list that shrank below the position goes back to its first wallpaper.
    h.Do([] { SetList[5] = 11; });
    h.Advance(60'000).Do([] { SetList[5] = -1; }).Advance(60'000);  // 11 set, then the list shrinks
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Applied(), (std::vector<std::string>{Path(3, 0), Path(7, 0), Path(3, 0), Path(7, 0), Path(3, 0)}));
}

TEST_F(ChangerTest, TimedChangeNeedsMinutesAndStopsWhileTheWindowIsShown) {
    Later({{0, 3}, {1, 8}}, {{"Change", "2"}});
    Start();
    h.Advance(10 * 60'000);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(Main_().tmrChenge.Enabled());
    EXPECT_TRUE(Applied().empty());

    Write("Setting", "Timer", "2");
    h.Do([&] { HideToTray(Main_()); }).Advance(2 * 60'000);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Applied().size(), 1u);
    h.TrayDblClick(Main_()).DismissMenu().Advance(10 * 60'000);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Applied().size(), 1u);
    // OK of the window: a new period from now, from the first slot.
    h.Do([&] { ApplyWallPaper(Path(5, 2)); }).Click(Main_().cmdOK).Advance(2 * 60'000 - 1000);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Applied().size(), 2u);
    h.Advance(1000);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Applied().back(), Path(3, 2));
}

TEST_F(ChangerTest, TimedChangeAcrossTheTickCountsSignFlip) {
    Harness& h2 = NewHarness(0x7fff0000u);
    Later({{0, 3}, {1, 8}}, {{"Change", "2"}, {"Timer", "1"}, {"PaperSize", "0"}});
    program = std::make_unique<Program>();
    h2.Do([] { Main(); });
    for (int i = 0; i < 4; ++i) h2.Advance(60'000);
    ASSERT_EQ(h2.Run(), Harness::Result::Finished) << h2.Problem();
    EXPECT_EQ(Applied(), (std::vector<std::string>{Path(3, 0), Path(8, 0), Path(3, 0), Path(8, 0)}));
}

// ---- The minutes dialog.

TEST_F(ChangerTest, MinutesDialogShowsTheStoredMinutes) {
    const struct {
        const char* stored;  // nullptr: absent
        const char* shown;
    } cases[] = {{nullptr, "01"}, {"0", "01"}, {"5", "05"}, {"120", "120"}, {"5000", "999"}};
    Later({{0, 3}});
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished);
    frmSetting& d = program->setting;
    for (const auto& c : cases) {
        Write("Setting", "Timer", c.stored ? std::optional<std::string_view>(c.stored) : std::nullopt);
        std::string shown;
        h.Do([] { ShowMinutesDialog(); }).Do([&] { shown = d.txtTimer.Text(); }).Click(d.cmdCancel);
        ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
        EXPECT_EQ(shown, c.shown) << (c.stored ? c.stored : "<absent>");
    }
    // The arrow starts from one minute whatever the box shows.
    std::string shown;
    h.Do([] { ShowMinutesDialog(); }).Scroll(d.vscTimer, VScrollBar::Action::LineUp).Do([&] { shown = d.txtTimer.Text(); });
    h.Click(d.cmdOK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(shown, "02");
    EXPECT_EQ(Read("Setting", "Timer"), "2");
    EXPECT_TRUE(h.MessageBoxes().empty());
}

TEST_F(ChangerTest, MinutesDialogChecksWhatIsTyped) {
    Later({{0, 3}}, {{"Timer", "5"}});
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished);
    frmSetting& d = program->setting;
    std::string afterLetter, afterBig;
    h.Do([] { ShowMinutesDialog(); }).SelectAll(d.txtTimer).Type(d.txtTimer, "1a").AnswerMsgBox(MsgBoxResult::OK);
    h.Do([&] { afterLetter = d.txtTimer.Text(); });
    h.Type(d.txtTimer, "1000").AnswerMsgBox(MsgBoxResult::OK).Do([&] { afterBig = d.txtTimer.Text(); }).Click(d.cmdOK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(afterLetter, "");
    EXPECT_EQ(afterBig, "1000");
    ASSERT_EQ(h.MessageBoxes().size(), 2u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "入力できる値は 0 ～ 9 までの半角文字だけです。");
    EXPECT_EQ(h.MessageBoxes()[0].style, kExclamation);
    EXPECT_EQ(h.MessageBoxes()[1].prompt, "入力できる値は 1 ～ 999 までです。");
    EXPECT_EQ(h.MessageBoxes()[1].style, kInformation);
    EXPECT_EQ(Read("Setting", "Timer"), "1000");  // stored as typed; read back as 999
    EXPECT_EQ(GetChangeMinutes(), 999);

    // An empty box or a number beyond a 16-bit one: the range message, and the dialog stays.
    const std::size_t before = h.MessageBoxes().size();
    h.Do([] { ShowMinutesDialog(); }).SelectAll(d.txtTimer).PressKey(d.txtTimer, key::Delete).Click(d.cmdOK);
    h.AnswerMsgBox(MsgBoxResult::OK);
    h.Type(d.txtTimer, "40000").AnswerMsgBox(MsgBoxResult::OK).AnswerMsgBox(MsgBoxResult::OK);  // at 4000 and 40000
    h.Click(d.cmdOK).AnswerMsgBox(MsgBoxResult::OK);
    bool open = false;
    h.Do([&] { open = d.Visible(); }).Click(d.cmdCancel);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(open);
    EXPECT_EQ(h.MessageBoxes().size(), before + 4);
    EXPECT_EQ(Read("Setting", "Timer"), "1000");
}

TEST_F(ChangerTest, MinutesDialogFromTheTrayMenuAndCancel) {
    Later({{0, 3}, {1, 8}}, {{"Change", "1"}, {"Timer", "3"}});
    SetRandomSource([] { return 0.99; });  // the change at start takes slot 1
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished);
    frmTaskMenu& menu = program->taskMenu;
    frmSetting& d = program->setting;
    bool enabledInside = true;
    h.TrayPress(Main_()).ChooseMenu(menu.mnuTimer[2]).Do([&] { enabledInside = Main_().tmrChenge.Enabled(); }).Click(d.cmdCancel);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(enabledInside);
    EXPECT_EQ(Read("Setting", "Change"), "2");
    EXPECT_TRUE(menu.mnuTimer[2].Checked());
    // In the tray with mode 2 and minutes: Cancel leaves the timed change running.
    EXPECT_TRUE(Main_().tmrChenge.Enabled());
    h.Advance(3 * 60'000);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Applied().back(), Path(3, 2));

    // With the window shown, Cancel (and the close box) leave it off.
    h.Do([&] { RestoreFromTray(Main_(), menu.mnuTaskMain); }).Do([] { ShowMinutesDialog(); }).CloseBox(d);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(Main_().tmrChenge.Enabled());
    // OK from the window starts it (the dialog's own start), also while the window is shown.
    h.Do([] { ShowMinutesDialog(); }).Click(d.cmdOK);
    ASSERT_EQ(Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_TRUE(Main_().tmrChenge.Enabled());
}

// ---- The wallpaper, its size and placement.

TEST_F(ChangerTest, ApplyPaperSizeAndTileAgainstTheFakeDesktop) {
    Later({{0, 4}}, {{"PaperSize", "0"}});
    Start();
    ASSERT_EQ(Run(), Harness::Result::Finished);
    frmMain& m = Main_();
    const std::string s5 = Path(4, 0);
    std::string upper = s5;
    upper.replace(upper.size() - 4, 4, ".BMP");
    h.Do([&] { ApplyWallPaper(s5); }).Do([&] { ApplyWallPaper(s5); }).Do([&] { ApplyWallPaper(""); });
    h.Do([&] { ApplyWallPaper(upper); });  // another case: a new call (its file cannot be read)
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_EQ(Applied(), (std::vector<std::string>{s5, upper}));
    EXPECT_EQ(GetCurrentWallPaper(), s5);

    // QV_05S shown, "1024×768" chosen: QV_05L of the program's folder.
    h.Do([&] { mnuSize_Click(m.Marks(), 2); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_EQ(Applied().back(), Path(4, 2));
    EXPECT_EQ(Read("Setting", "PaperSize"), "2");
    EXPECT_TRUE(m.mnuSize[2].Checked());
    EXPECT_FALSE(m.mnuSize[0].Checked());
    // The item with the mark already: nothing at all, not even a write.
    Write("Setting", "PaperSize", "1");
    h.Do([&] { mnuSize_Click(m.Marks(), 2); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_EQ(Read("Setting", "PaperSize"), "1");
    // A wallpaper of another program: only the mark and the stored size change.
    const fs::path other = root / "holiday.bmp";
    Picture(8, 8, kWhite).Save(other);
    const std::size_t calls = Applied().size() + 1;
    h.Do([&] { ApplyWallPaper(other.string()); }).Do([&] { mnuSize_Click(m.Marks(), 0); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_EQ(Applied().size(), calls);
    EXPECT_EQ(Read("Setting", "PaperSize"), "0");

    // Tiled: stored and re-applied to the current wallpaper.
    h.Do([&] { mnuPosition_Click(m.Marks(), 1); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_EQ(RegQueryString(kTileKey, "TileWallPaper"), "1");
    EXPECT_EQ(fakedesk::WallpaperCalls().back().path, other.string());
    EXPECT_TRUE(fakedesk::WallpaperCalls().back().tiled);
    // The tray menu's "ならべる" while "TileWallPaper" is "1" already: its marks change only.
    fakedesk::ClearWallpaperCalls();
    h.Do([&] { program->taskMenu.Load(); program->taskMenu.mnuPosition[1].SetChecked(false); })
        .Do([&] { mnuPosition_Click(program->taskMenu.Marks(), 1); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_TRUE(fakedesk::WallpaperCalls().empty());
    EXPECT_TRUE(program->taskMenu.mnuPosition[1].Checked());

    // On a bare root the placement is stored, and no empty wallpaper is ever applied.
    fakedesk::MakeRootBare();
    h.Do([&] { mnuPosition_Click(m.Marks(), 0); });
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_EQ(RegQueryString(kTileKey, "TileWallPaper"), "0");
    EXPECT_TRUE(fakedesk::WallpaperCalls().empty());

    // 壁紙削除: the desktop shows none.
    Open();
    h.Do([&] { ApplyWallPaper(s5); }).Click(m.cmdClear);
    ASSERT_EQ(Run(), Harness::Result::Finished);
    EXPECT_EQ(fakedesk::WallpaperCalls().back().path, "");
    EXPECT_EQ(fakedesk::RootPicture(), "");
}

// The stored placement read as a number: absent or empty is 0 (centred); a value that names
// no item marks none.
TEST_F(ChangerTest, TheTileSettingMarksItsPlacement) {
    struct Case {
        std::optional<std::string> value;  // nothing: the value is absent
        int marked;                        // -1: no item
    };
    const Case cases[] = {{std::nullopt, 0}, {"", 0}, {"0", 0}, {"1", 1}, {"2", -1}, {"tiled", -1}};
    for (const Case& c : cases) {
        const std::string name = c.value ? "\"" + *c.value + "\"" : "absent";
        if (c.value)
            RegSetString(kTileKey, "TileWallPaper", *c.value);
        else
            ASSERT_TRUE(RegQueryString(kTileKey, "TileWallPaper").value_or("").empty()) << "a fresh store";
        Later({{0, 4}});
        Start();
        ASSERT_EQ(Run(), Harness::Result::Finished) << name;
        EXPECT_EQ(Main_().mnuPosition[0].Checked(), c.marked == 0) << name;
        EXPECT_EQ(Main_().mnuPosition[1].Checked(), c.marked == 1) << name;
    }
}

}  // namespace
