// Start-up, the window's style and the following of the foreground window on the fake desktop.

#include "mascot/tests/mascot_fixture.h"

#include <filesystem>
#include <fstream>

#include "mascot/follow.h"
#include "mascot/regions.h"
#include "platform/forms/tool_window.h"

namespace fs = std::filesystem;
using namespace mirevane;
using namespace mascot_test;
namespace fake = platform::desktop::fake;
using platform::Harness;

namespace {

// Record comes before Start so that Frames() holds every trace entry from the greeting's first
// action to its last frame.
TEST_F(MascotTest, StartShowsTheGreetingOnTheTaskbarAndWritesTheRegionFiles) {
    Record();
    Start();
    auto s = Window();
    EXPECT_TRUE(s.visible);
    EXPECT_TRUE(s.topMost);
    EXPECT_FALSE(s.inTaskbar);
    EXPECT_TRUE(platform::IsToolWindow(program->form));
    EXPECT_EQ(s.caption, "マスコット");
    // Nothing in front: the right end of the taskbar, 60 above its top.
    EXPECT_EQ((std::array{s.left, s.top, s.width, s.height}), (std::array{1024 - 60, 738 - 60, 60, 60}));
    // The greeting of set 0 ended on frame 3, cut to that frame's figure.
    ASSERT_TRUE(s.region);
    // Frame 3 of MakeStrip inks x from 3 + 2 = 5 up to 57 and y from 10 up to 59, so the exclusive
    // rectangle is {5, 10, 58, 60}.
    EXPECT_EQ(*s.region, platform::Region::FromRect({3 + 2, 10, 58, 60}));
    EXPECT_EQ(Frames().front(), "action 0,1");
    EXPECT_EQ(Frames().back(), "show 3");
    // Frames 0 to 3 must have a file in all five sets; set 0's strip has seven frames, so frame 6
    // has a file too, while set 4's strip has only four, so there is no frame 4.
    for (const char* base : {"crd1.dt", "crd2.dt", "crd3.dt", "crd4.dt", "crd5.dt"})
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(fs::exists(folder / (base + std::to_string(k)))) << base << k;
    EXPECT_TRUE(fs::exists(folder / "crd1.dt6"));
    EXPECT_FALSE(fs::exists(folder / "crd5.dt4"));
    // Start leaves both timers running; the other tests call StopTimers and drive
    // FollowActiveWindow themselves.
    EXPECT_TRUE(program->form.ActiveWindowTimer.Enabled());
    EXPECT_TRUE(program->form.Timer1.Enabled());
}

TEST_F(MascotTest, SecondStartShowsTheMessageAndEnds) {
    // The fixture's destructor sets the earlier-instance flag back to false, so later tests start
    // normally.
    platform::App::SetPrevInstance(true);
    program = std::make_unique<Program>();
    // The queued OK answers the one message box that Main shows before it returns false without
    // loading the form.
    h.Do([] { EXPECT_FALSE(Main()); }).AnswerMsgBox(platform::MsgBoxResult::OK);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, "二重起動は出来ません。");
    EXPECT_EQ(h.MessageBoxes()[0].style, platform::kInformation);
    EXPECT_EQ(h.MessageBoxes()[0].title, "マスコット");
    EXPECT_FALSE(program->form.IsLoaded());
}

// The rows run in order and share state: each setUp builds on the windows and the mascot's place
// left by the rows before it, so reordering them changes the expected positions.
TEST_F(MascotTest, FollowDecisionTable) {
    Start();
    StopTimers();
    const platform::WindowHandle self = program->form.Hwnd();
    struct Row {
        const char* name;
        std::function<void()> setUp;
        int x, y;                              // where the window is afterwards
        platform::WindowHandle* lastFollowed;  // expected LastFollowedWindow (nullptr: not checked)
    };
    // The rows store pointers to these handles, so an expected LastFollowedWindow is read only
    // after its setUp has filled the handle in.
    platform::WindowHandle editor = 0, sameCorner = 0, top = 0, desk = 0, manager = 0, dead = 0;
    platform::WindowHandle none = 0;
    // Without SetFrameExtents a window's frame is its own rectangle, as in the "top" row.
    auto add = [](const char* title, platform::Region::Rect r) { return fake::AddWindow(title, r); };
    const std::vector<Row> rows = {
        {"ordinary window: its frame's left, frame top - 60",
         [&] {
             // With a left extent of 4 and a top extent of 24, the frame's corner is (96, 176), so
             // the mascot goes to x 96 and y 176 - 60 = 116.
             editor = add("editor", {100, 200, 500, 600});
             fake::SetFrameExtents(editor, 4, 4, 24, 4);
             fake::SetForeground(editor);
         },
         96, 200 - 24 - 60, &editor},
        {"same window, moved: carried along", [&] { MascotWindow().Move(5, 5, 60, 60); }, 96, 116, &editor},
        {"mascot itself in front: foreground back, no move",
         [&] {
             // With its own window in front the mascot stays at (300, 300); the empty row that
             // follows then takes it back to the editor at (96, 116).
             fake::SetForeground(self);
             MascotWindow().Move(300, 300, 60, 60);
         },
         300, 300, &editor},
        {"... and the next tick puts it back", [] {}, 96, 116, &editor},
        {"new window at the same place: not moved",
         [&] {
             // Same rectangle and extents as the editor, so the target is again (96, 116).
             // Following moves the mascot only when the target place changes, not when the window
             // changes, though LastFollowedWindow still switches.
             sameCorner = add("other", {100, 200, 300, 300});
             fake::SetFrameExtents(sameCorner, 4, 4, 24, 4);
             fake::SetForeground(sameCorner);
             MascotWindow().Move(400, 400, 60, 60);
         },
         400, 400, &sameCorner},
        {"window at the top of the screen", [&] { top = add("top", {0, 0, 800, 600}); fake::SetForeground(top); },
         0, -60, &top},
        {"desktop window", [&] {
             // A desktop-type window counts as nothing in front, and the mascot goes to the
             // taskbar: 1024 - 60 = 964 and 738 - 60 = 678.
             desk = add("desktop", {0, 0, 1024, 768});
             fake::SetWindowType(desk, fake::WindowType::Desktop);
             fake::SetForeground(desk);
         },
         964, 678, &taskbar},
        {"a title holding Program Manager",
         [&] {
             // The title only contains the phrase, with other text around it, and is still treated
             // like the desktop.
             manager = add("x Program Manager x", {10, 300, 200, 400});
             fake::SetForeground(manager);
         },
         964, 678, &taskbar},
        {"taskbar in front", [&] { fake::SetForeground(taskbar); }, 964, 678, &taskbar},
        {"none in front", [&] { fake::SetForeground(0); }, 964, 678, &taskbar},
        {"a dead id in front", [&] { fake::SetForeground(0x7777777); }, 964, 678, &taskbar},
        {"a window gone between the calls: x 0, y -60",
         [&] {
             dead = add("gone soon", {200, 300, 400, 500});
             fake::SetForeground(dead);
             // The window disappears after it has been reported as foreground, so the mascot lands
             // as it would for a rectangle at (0, 0), and dead is still the one recorded as
             // followed.
             fake::VanishAfterForegroundQuery(dead);
         },
         0, -60, &dead},
        {"no taskbar: (0, 0)",
         [&] {
             // With no taskbar and nothing in front, the mascot goes to (0, 0) and
             // LastFollowedWindow becomes 0.
             fake::DestroyWindow(taskbar);
             fake::SetForeground(0);
         },
         0, 0, &none},
        {"a taskbar the window manager draws itself (no dock): the strip below the work area",
         [&] {
             // With no taskbar window, the strip below the 742-high work area stands in: x 964 and
             // y 742 - 60 = 682.
             fake::SetWorkArea(platform::Region::Rect{0, 0, 1024, 742});
             fake::SetForeground(0);
         },
         964, 682, &none},
    };
    for (const Row& row : rows) {
        // Each row gets its own Do and Run, so the harness has finished the row before the
        // window's state is read.
        h.Do([&] {
            row.setUp();
            FollowActiveWindow();
        });
        ASSERT_EQ(h.Run(), Harness::Result::Finished) << row.name << ": " << h.Problem();
        auto s = Window();
        EXPECT_EQ((std::array{s.left, s.top}), (std::array{row.x, row.y})) << row.name;
        if (row.lastFollowed) {
            EXPECT_EQ(LastFollowedWindow, *row.lastFollowed) << row.name;
        }
    }
    // The mascot in front hands the foreground to the window followed last.
    h.Do([&] {
        fake::SetForeground(self);
        // The last row left LastFollowedWindow at 0, so it is set here to have a window to hand
        // the foreground to.
        LastFollowedWindow = editor;
        FollowActiveWindow();
        EXPECT_EQ(fake::Foreground(), editor);
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
}

TEST_F(MascotTest, MenuFormInFrontGoesToTheTaskbarOnlyWhenThePlaceChanged) {
    Start();
    StopTimers();
    // This window has no frame extents, so following it puts the mascot at (100, 200 - 60 = 140).
    const platform::WindowHandle editor = fake::AddWindow("editor", {100, 200, 500, 600});
    h.Do([&] {
        fake::SetForeground(editor);
        FollowActiveWindow();
        MenuForm().Load();
        fake::SetForeground(MenuForm().Hwnd());
        FollowActiveWindow();
        // The menu form in front counts as nothing in front, so the mascot goes to the taskbar.
        EXPECT_EQ(LastFollowedWindow, taskbar);
        EXPECT_EQ(MascotWindow().Left(), 964);
        EXPECT_EQ(MascotWindow().Top(), 678);
        MascotWindow().Move(10, 10, 60, 60);  // the stored place is the taskbar's now
        // The stored place is already the taskbar's, so this follow leaves the mascot at x 10.
        FollowActiveWindow();
        EXPECT_EQ(MascotWindow().Left(), 10);
        MenuForm().Unload();
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
}

TEST_F(MascotTest, DragIsLeftAloneUntilReleasedThenSnapsBack) {
    Start();
    const platform::WindowHandle editor = fake::AddWindow("editor", {100, 200, 500, 600});
    fake::SetForeground(editor);
    // Only ActiveWindowTimer runs during the Advance, so the mascot follows the editor to (100,
    // 140) and no behaviour starts.
    program->form.Timer1.SetEnabled(false);
    h.Advance(200);
    // Between two behaviours: the timer is on, and the press comes before its next tick. No
    // behaviour starts while the figure is held (it would hold the drag until its end).
    h.Do([&] {
        EXPECT_EQ(MascotWindow().Left(), 100);
        EXPECT_EQ(MascotWindow().Top(), 140);
        program->form.Timer1.SetEnabled(true);
        // Recording starts here, so an empty Frames() during the drag shows that no behaviour
        // began while the figure was held.
        Record();
    });
    // The drag moves the mascot from x 100 to 300; the 1000 ms of virtual time let both timers
    // tick while it is held.
    h.MouseDown(program->form.picRgnBuffer, platform::kLeftButton, 30, 30).DragBy(200, 100).Advance(1000);
    h.Do([&] {
        EXPECT_TRUE(MascotWindow().Dragging());
        EXPECT_EQ(MascotWindow().Left(), 300);  // following leaves it where the user holds it
        EXPECT_TRUE(Frames().empty()) << Frames().front();
    });
    h.ReleaseDrag();
    h.Do([&] {
        EXPECT_FALSE(MascotWindow().Dragging());
        EXPECT_EQ(MascotWindow().Left(), 300);
    }).Advance(200);
    // 200 ms after the release, following puts the mascot back on the editor's place.
    h.Do([&] {
        EXPECT_EQ(MascotWindow().Left(), 100);
        EXPECT_EQ(MascotWindow().Top(), 140);
        StopTimers();
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
}

TEST_F(MascotTest, ShowingAFrameSetsItsRegionAndPicture) {
    Start();
    StopTimers();
    h.Do([&] {
        // Frame 6 inks x from 6 + 2 = 8 up to 57, hence {8, 10, 58, 60}; the pixel (20, 30) lies
        // inside that block.
        ShowMascotFrame(0, 6);
        auto s = Window();
        EXPECT_EQ(*s.region, platform::Region::FromRect({8, 10, 58, 60}));
        auto snap = Harness::Snapshot(program->form);
        EXPECT_EQ(snap.GetPixel(20, 30), (platform::Color{40, 40, 40}));
        EXPECT_EQ(snap.GetPixel(0, 0), kKey);  // outside the region: cut away on the screen
        // A frame without a region makes the figure vanish.
        Mascots[0].frameRegions[2].reset();
        ShowMascotFrame(0, 2);
        EXPECT_TRUE(Window().region->IsEmpty());
    });
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
}

TEST_F(MascotTest, ADamagedRegionFileShowsTheMessageAndTheFrameVanishes) {
    // Start's steps are repeated by hand here so that the message box raised by this 7-byte file
    // can be answered.
    std::ofstream(folder / "crd1.dt3", std::ios::binary) << "damaged";
    program = std::make_unique<Program>();
    platform::SetPictureSource([](const std::string& name) -> std::optional<platform::Picture> {
        return MakeStrip(name.back() - '0');
    });
    voice.Install();
    h.Do([] { ASSERT_TRUE(Main()); }).AnswerMsgBox(platform::MsgBoxResult::OK);
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, kRegionLoadFailed);
    EXPECT_FALSE(Mascots[0].frameRegions[3]);
    EXPECT_TRUE(Window().region->IsEmpty());  // the greeting ends on frame 3
    // The file keeps its 7 bytes, so it is neither rebuilt from the picture nor replaced.
    EXPECT_EQ(fs::file_size(folder / "crd1.dt3"), 7u);
}

}  // namespace
