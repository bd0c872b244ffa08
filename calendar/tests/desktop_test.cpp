// The calendar as a user meets it on a real X display (Xvfb with openbox, and again with icewm):
// a click on a date, a double click, a note typed into the dialog, OK, and the note under the
// month; the dialog's place over the calendar.

#include <gtest/gtest.h>

#include <QImage>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "testing/desktop_session.h"
#include "testing/wait_until.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Screenshot;
using testing_support::Shell;

namespace {

constexpr int kLeft = 100, kTop = 80;
// The month picture and the note label in the window.
constexpr int kMonthX = 48, kMonthY = 168;
constexpr int kMemoX = 39, kMemoY = 366, kMemoW = 179, kMemoH = 86;

// The client area's place on the screen (xwininfo's absolute corner; openbox frames the dialog).
std::pair<int, int> ClientOrigin(const std::string& id) {
    std::istringstream in(Shell("xwininfo -id " + id + " 2>/dev/null"));
    int x = 0, y = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (auto at = line.find("Absolute upper-left X:"); at != std::string::npos) x = std::stoi(line.substr(at + 22));
        if (auto at = line.find("Absolute upper-left Y:"); at != std::string::npos) y = std::stoi(line.substr(at + 22));
    }
    return {x, y};
}

void MoveTo(int x, int y) { Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)); }

// Dark pixels (text) in a rectangle of the screen.
int DarkPixels(const QImage& shot, int x, int y, int w, int h) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) n += qGray(shot.pixel(xx, yy)) < 80;
    return n;
}

// The 10th of this month: its date as the dialog's caption names it, and the middle of its cell
// in the month picture.
struct TenthOfThisMonth {
    char date[32];
    int cellX, cellY;
};
TenthOfThisMonth Tenth() {
    std::time_t now = std::time(nullptr);
    std::tm t = *std::localtime(&now);
    std::tm first = t;
    first.tm_mday = 1;
    std::mktime(&first);
    const int slot = first.tm_wday + 9;
    TenthOfThisMonth d{};
    d.cellX = 4 + (slot % 7) * 21 + 9;
    d.cellY = 13 + (slot / 7) * 20 + 12;
    std::snprintf(d.date, sizeof d.date, "%04d/%02d/10", t.tm_year + 1900, t.tm_mon + 1);
    return d;
}

// Selects the 10th with a click and opens its dialog with a double click, the calendar's
// corner at (left, top); the dialog's window id, empty when it did not open.
std::string OpenTheDialogOfThe10th(int left, int top) {
    const TenthOfThisMonth d = Tenth();
    MoveTo(left + kMonthX + d.cellX, top + kMonthY + d.cellY);
    Shell("xdotool click 1");
    std::this_thread::sleep_for(600ms);
    Shell("xdotool click --repeat 2 --delay 80 1");
    std::string dialog;
    testing_support::WaitUntil(
        [&] {
            dialog = Shell(std::string("xdotool search --onlyvisible --name '") + d.date + "の予定' 2>/dev/null | head -n 1");
            return !dialog.empty();
        },
        20s, 100ms);
    return dialog.substr(0, dialog.find('\n'));
}

class CalendarDesktopTest : public ::testing::Test {
protected:
    CalendarDesktopTest() {
        suite = fs::temp_directory_path() / ("diarvo-desktop-" + std::to_string(getpid()));
        fs::remove_all(suite);
        fs::create_directories(suite / "diarvo" / "wav");
        exe = suite / "diarvo" / "diarvo";
        fs::copy_file(DIARVO_EXE, exe);
        Place(kLeft, kTop);
        for (const char* d : {"runtime", "config"}) fs::create_directories(suite / d);
        fs::permissions(suite / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (suite / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (suite / "config").c_str(), 1);
    }
    ~CalendarDesktopTest() override { fs::remove_all(suite); }
    void Place(int left, int top) {
        std::ofstream(suite / "diarvo" / "calen.ini")
            << "[Setting]\r\nLeft=" << left << "\r\nTop=" << top << "\r\n";
    }

    std::string Ini() const {
        std::ifstream in(suite / "diarvo" / "calen.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path suite, exe;
};

TEST_F(CalendarDesktopTest, NoteTypedInTheDialogShowsUnderTheMonth) {
    const std::string date = Tenth().date;
    testing_support::ProgramProcess calendar(exe);
    const std::string id = testing_support::FindWindowByClass("^diarvo$");
    ASSERT_FALSE(id.empty()) << "the calendar's window did not appear";
    std::this_thread::sleep_for(2500ms);  // the first announcement (default sounds) is over
    const auto g = testing_support::GetWindowGeometry(id);
    EXPECT_EQ(g.x, kLeft);
    EXPECT_EQ(g.y, kTop);
    EXPECT_EQ(g.width, 255);
    EXPECT_EQ(g.height, 479);
    const QImage before = Screenshot();
    before.save(QString::fromStdString((fs::temp_directory_path() / "diarvo-start.png").string()));
    EXPECT_EQ(DarkPixels(before, kLeft + kMemoX, kTop + kMemoY, kMemoW, kMemoH), 0);

    // A click selects the day, a double click opens its dialog.
    const std::string dialog = OpenTheDialogOfThe10th(kLeft, kTop);
    ASSERT_FALSE(dialog.empty()) << "the dialog of " << date << " did not open";
    std::this_thread::sleep_for(2000ms);  // the dialog speaks the date
    Shell("xdotool type --delay 60 'Tea 3pm'");
    std::this_thread::sleep_for(500ms);
    const auto [dx, dy] = ClientOrigin(dialog);
    MoveTo(dx + 188 + 37, dy + 111 + 9);  // OK
    Shell("xdotool click 1");

    QImage after;
    testing_support::WaitUntil(
        [&] {
            after = Screenshot();
            return DarkPixels(after, kLeft + kMemoX, kTop + kMemoY, kMemoW, kMemoH) > 40 &&
                   Ini().find("[" + date + "]") != std::string::npos;
        },
        15s);
    after.save(QString::fromStdString((fs::temp_directory_path() / "diarvo-note.png").string()));
    EXPECT_GT(DarkPixels(after, kLeft + kMemoX, kTop + kMemoY, kMemoW, kMemoH), 40) << "no note under the month";
    const std::string ini = Ini();
    EXPECT_NE(ini.find("[" + date + "]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Memo="), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Memo=Tea"), std::string::npos) << "the note was not stored full-width: " << ini;

    MoveTo(kLeft + 199 + 10, kTop + 340 + 8);  // the close button
    Shell("xdotool click 1");
    EXPECT_TRUE(calendar.WaitExit(15s).has_value());
}

// The dialog's whole window, its title bar and borders included, stands on the calendar's
// top-left corner, whatever frame the window manager draws.
TEST_F(CalendarDesktopTest, TheNoteDialogsFrameStandsOnTheCalendarsCorner) {
    Place(300, 200);
    testing_support::ProgramProcess calendar(exe);
    const std::string id = testing_support::FindWindowByClass("^diarvo$");
    ASSERT_FALSE(id.empty()) << "the calendar's window did not appear";
    std::this_thread::sleep_for(2500ms);  // the first announcement is over
    const std::string dialog = OpenTheDialogOfThe10th(300, 200);
    ASSERT_FALSE(dialog.empty()) << "the dialog did not open";
    // Until the window manager has framed it and the dialog's place has settled.
    std::optional<testing_support::FramedWindow> w;
    for (int i = 0; i < 150; ++i) {  // up to 15 s
        std::this_thread::sleep_for(100ms);
        const auto now = testing_support::GetFramedWindow(std::stoul(dialog));
        ASSERT_TRUE(now) << "the dialog went";
        if (w && now->frame.x == w->frame.x && now->frame.y == w->frame.y && now->extents[2] > 0) break;
        w = now;
    }
    const char* wm = std::getenv("SUITE_DESKTOP_WM");
    Screenshot().save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/diarvo_note_dialog_" +
                                             (wm ? wm : "openbox") + ".png"));
    ASSERT_TRUE(w);
    EXPECT_GT(w->extents[2], 0) << "no title bar";
    EXPECT_EQ(w->frame.x, 300);
    EXPECT_EQ(w->frame.y, 200);
    // The frame the window manager announces: the client area inside it.
    EXPECT_EQ(w->client.x - w->extents[0], 300);
    EXPECT_EQ(w->client.y - w->extents[2], 200);
    // The client area keeps its size (its buttons whole).
    EXPECT_EQ(w->client.width, 265);
    EXPECT_EQ(w->client.height, 134);
}

// Where a framed window of another program stands, as xwininfo tells it.
std::pair<int, int> PlaceOf(const std::string& id) { return ClientOrigin(id); }

// Drags a window of another program by its title bar with the real pointer, slowly, as the
// window manager needs to see a move; true once the window has followed down (within a
// deadline).
bool DragByTitleBar(const std::string& id) {
    const auto w = testing_support::GetFramedWindow(std::stoul(id));
    if (!w || w->extents[2] <= 0) return false;
    const auto [x, y] = PlaceOf(id);
    const int grabX = x + 60, grabY = y - w->extents[2] / 2;
    MoveTo(grabX, grabY);
    std::this_thread::sleep_for(300ms);
    Shell("xdotool mousedown 1");
    std::this_thread::sleep_for(300ms);
    MoveTo(grabX + 10, grabY + 5);
    std::this_thread::sleep_for(300ms);
    MoveTo(grabX + 50, grabY + 40);
    std::this_thread::sleep_for(300ms);
    Shell("xdotool mouseup 1");
    const auto end = std::chrono::steady_clock::now() + 5s;
    do {
        // (Window managers follow the pointer each in their own way: some hold back a first
        // few pixels, some snap.)
        if (PlaceOf(id).second >= y + 20) return true;
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Presses on the background while the first announcement holds the program: a click, and a
// press held a moment later. Both wait in the queue until the voices end; the drag that the
// first press asks for then takes the button that is down, and the press behind it belongs to
// that same drag. The window manager's move ends with the release and leaves nothing behind:
// another program's window can still be dragged by its title bar.
TEST_F(CalendarDesktopTest, PressesQueuedWhileSpeakingLeaveTheWindowManagerFree) {
    const std::pair<int, int> kAt{450, 325};
    const fs::path voices = fs::path(SUITE_BINARY_DIR) / "suite/diarvo/wav";
    ASSERT_TRUE(fs::exists(voices / "0846.wav")) << "the voices are built with the suite";
    fs::copy(voices, suite / "diarvo" / "wav", fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    Place(kAt.first, kAt.second);
    testing_support::ProgramProcess calendar(exe);
    const std::string id = testing_support::FindWindowByClass("^diarvo$");
    ASSERT_FALSE(id.empty()) << "the calendar's window did not appear";
    // The date is being said (greeting, month, day, weekday: some seconds).
    std::this_thread::sleep_for(1000ms);
    const int x = kAt.first + 3, y = kAt.second + 300;
    // A click, and 1.5 s later a press held and moved slowly for 12 s, well past the voices'
    // end (one script, so that the steps keep their pace).
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
          " click 1; sleep 1.5; xdotool mousedown 1; for i in $(seq 60); do xdotool mousemove $((" +
          std::to_string(x) + " + 3 * i)) $((" + std::to_string(y) + " - i)); sleep 0.2; done; xdotool mouseup 1");
    testing_support::ProgramProcess other("/usr/bin/xmessage", {"-geometry", "300x100+700+120", "-name",
                                                                "dragme", "drag me"});
    const std::string otherId = testing_support::FindWindowByClass("^[Xx]message$", 10s);
    ASSERT_FALSE(otherId.empty()) << "the other program's window did not appear";
    const bool dragged = DragByTitleBar(otherId);
    const char* wm = std::getenv("SUITE_DESKTOP_WM");
    Screenshot().save(QString::fromStdString(std::string(SUITE_BINARY_DIR) + "/diarvo_queued_presses_" +
                                             (wm ? wm : "openbox") + ".png"));
    EXPECT_TRUE(dragged) << "the window manager no longer moves another window";
    // The calendar answers its buttons again: its close button ends it.
    const auto g = testing_support::GetWindowGeometry(id);
    MoveTo(g.x + 199 + 10, g.y + 340 + 8);
    Shell("xdotool click 1");
    EXPECT_TRUE(calendar.WaitExit(10s).has_value()) << "the close button did not answer";
}

// Moved by another program (not by its own drag), the window saves the place where it is.
TEST_F(CalendarDesktopTest, ThePlaceSavedIsWhereTheWindowIsHoweverItWasMoved) {
    testing_support::ProgramProcess calendar(exe);
    const std::string id = testing_support::FindWindowByClass("^diarvo$");
    ASSERT_FALSE(id.empty()) << "the calendar's window did not appear";
    std::this_thread::sleep_for(2500ms);  // the first announcement is over
    Shell("xdotool windowmove " + id + " 300 200");
    testing_support::WindowGeometry g;
    testing_support::WaitUntil([&] { g = testing_support::GetWindowGeometry(id); return g.x == 300 && g.y == 200; }, 10s);
    ASSERT_EQ(g.x, 300);
    ASSERT_EQ(g.y, 200);
    MoveTo(300 + 199 + 10, 200 + 340 + 8);  // the close button, where the window is now
    Shell("xdotool click 1");
    ASSERT_TRUE(calendar.WaitExit(15s).has_value());
    const std::string ini = Ini();
    EXPECT_NE(ini.find("Left=300\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Top=200\r\n"), std::string::npos) << ini;
}

}  // namespace
