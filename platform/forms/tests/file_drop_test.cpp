// Drops from other programs: the text/uri-list reader and a form's picture boxes under the
// headless harness.

#include <gtest/gtest.h>

#include "platform/forms/file_drop.h"
#include "platform/forms/harness.h"

namespace {

using namespace platform;

// --- the text/uri-list reader

TEST(UriListTest, KeepsOnlyLocalFilesPercentDecoded) {
    struct Case {
        const char* list;
        std::vector<std::string> paths;
    };
    // The rows cover CRLF and bare LF line ends, a scheme and localhost in any case, comments,
    // blank lines and padding, non-file schemes, remote hosts, UTF-8 and broken escapes, and query
    // and fragment cut-off; %3F%23 survives as ?# because the cut happens before decoding.
    const Case cases[] = {
        {"file:///tmp/a.txt\r\nfile:///tmp/b%20c.txt\r\n", {"/tmp/a.txt", "/tmp/b c.txt"}},
        {"file:///tmp/a.txt", {"/tmp/a.txt"}},  // no line end after the last
        {"FILE://localhost/home/u/x\nfile://LOCALHOST/y\nfile:/z\n", {"/home/u/x", "/y", "/z"}},
        {"# comment\r\n\r\n  file:///tmp/spaced  \r\n", {"/tmp/spaced"}},
        {"http://example.org/a.txt\r\nsmb://server/share/f\r\nmailto:x@y\r\n", {}},
        {"http://example.org/a.txt\r\nfile:///tmp/ok\r\n", {"/tmp/ok"}},
        {"file://otherhost/tmp/far\r\nfile:relative\r\nfile://\r\nfile:\r\n", {}},
        {"file:///%E3%82%AB%E3%83%AC%E3%83%B3%E3%83%80%E3%83%BC/%e3%81%82.exe", {"/カレンダー/あ.exe"}},
        {"file:///tmp/100%25%20sure", {"/tmp/100% sure"}},
        {"file:///tmp/bad%zz%4", {"/tmp/bad%zz%4"}},      // broken escapes stay as they are
        {"file:///tmp/nul%00name\r\nfile:///tmp/ok", {"/tmp/ok"}},  // a NUL makes no path
        {"file:///tmp/q.txt?x=1\r\nfile:///tmp/f.txt#part", {"/tmp/q.txt", "/tmp/f.txt"}},
        {"file:///tmp/%3F%23.txt", {"/tmp/?#.txt"}},
        {"", {}},
    };
    // Streaming the list into the failure message names the row that failed.
    for (const Case& c : cases) EXPECT_EQ(LocalPathsFromUriList(c.list), c.paths) << c.list;
    // The explicit length 19 keeps the raw NUL byte and the "nul" after it in the view, where a
    // plain C string would stop at the NUL; a raw NUL anywhere in the list yields no path at all,
    // not even the text before it.
    EXPECT_TRUE(LocalPathsFromUriList(std::string_view("file:///tmp/raw\0nul", 19)).empty());
}

TEST(UriListTest, PathsSurviveTheRoundTrip) {
    // Each path holds a character that a uri list must escape to carry it back unchanged, a
    // newline above all, since lines separate the entries.
    const std::vector<std::string> paths = {"/tmp/plain.exe", "/tmp/with space/and%percent", "/tmp/#hash?q&amp;",
                                            "/home/u/ランチャー/メモ帳.lnk", "/tmp/tab\there", "/tmp/new\nline"};
    DataObject d = DataObject::FromFiles(paths);
    EXPECT_TRUE(d.HasFiles());
    EXPECT_EQ(d.Files(), paths);
    // The space becomes %20 and ü becomes its two UTF-8 bytes, each escaped in upper-case hex.
    EXPECT_EQ(FileUriFromPath("/a b/ü"), "file:///a%20b/%C3%BC");
}

TEST(UriListTest, TextHasNoFileList) {
    DataObject text = DataObject::FromText("/tmp/looks/like/a/path");
    EXPECT_FALSE(text.HasFiles());
    EXPECT_TRUE(text.Files().empty());
    EXPECT_EQ(text.Text(), "/tmp/looks/like/a/path");
    // A list made only of non-file URIs counts as no file list.
    EXPECT_FALSE(DataObject("https://example.org/\r\n", "https://example.org/").HasFiles());
    EXPECT_FALSE(DataObject().HasFiles());
}

// --- a form with drop targets

const FormDef kDropDef = {
    .caption = "drops",
    .width = 200,
    .height = 100,
    .controls =
        {
            {.name = "picSlot", .index = 0, .left = 0, .top = 0, .width = 32, .height = 32,
             .oleDropMode = OleDropMode::Manual},
            {.name = "picSlot", .index = 1, .left = 40, .top = 0, .width = 32, .height = 32,
             .oleDropMode = OleDropMode::Manual},
            {.name = "picSlot", .index = 2, .left = 80, .top = 0, .width = 32, .height = 32,
             .oleDropMode = OleDropMode::Manual},
            {.name = "picPlain", .left = 0, .top = 50, .width = 32, .height = 32},
        },
};

// Each drop is recorded as one string in events, so that tests can compare the whole sequence;
// slot keeps the first file dropped on each member.
class frmDrop : public Form {
public:
    frmDrop() : Form(kDropDef) {
        // A control array's handler also gets the member's index and the drop's position within
        // it.
        picSlot.OLEDragDrop = [this](int index, const DataObject& data, const MouseEvent& at) {
            std::string e = "slot" + std::to_string(index) + "@" + std::to_string(at.x) + "," + std::to_string(at.y);
            // As the launcher does: the first file of the list, or nothing without a file list.
            if (data.HasFiles()) {
                slot[index] = data.Files().front();
                // Only the first file is kept; the count shows how many the drop carried.
                e += " " + slot[index] + " of " + std::to_string(data.Files().size());
            } else {
                e += " no file list";
            }
            events.push_back(e);
        };
        picPlain.OLEDragDrop = [this](const DataObject& data, const MouseEvent&) {
            events.push_back("plain " + (data.HasFiles() ? data.Files().front() : std::string("-")));
        };
    }
    ControlArray<PictureBox> picSlot{this, "picSlot"};
    PictureBox picPlain{this, "picPlain"};
    // The handler indexes this directly, so drops must only reach members numbered below 8.
    std::string slot[8];
    std::vector<std::string> events;
};

// The harness is declared before the form, so it is built first and destroyed last.
class FileDropTest : public ::testing::Test {
protected:
    Harness h;
    frmDrop form;
};

TEST_F(FileDropTest, ThreeFilesTextAndOtherUris) {
    // A drop given no position arrives at 1,1, as the expected events show.
    h.Do([&] { form.Show(); })
        .Drop(form.picSlot, 1, DataObject::FromFiles({"/tmp/first.exe", "/tmp/second.txt", "/tmp/third file.lnk"}),
              5, 6)
        .Drop(form.picSlot, 2, DataObject::FromText("just some text"))
        .Drop(form.picSlot, 0, DataObject("http://example.org/page\r\nftp://example.org/f\r\n", ""))
        .Drop(form.picSlot, 0, DataObject("https://example.org/x\r\nfile:///tmp/only%20local\r\n", ""));
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.events, (std::vector<std::string>{
                               "slot1@5,6 /tmp/first.exe of 3",
                               "slot2@1,1 no file list",
                               "slot0@1,1 no file list",
                               "slot0@1,1 /tmp/only local of 1",
                           }));
    EXPECT_EQ(form.slot[1], "/tmp/first.exe");
    // Dropped lists the input the harness refused; here every drop reached an enabled, visible box
    // in Manual mode.
    EXPECT_TRUE(h.Dropped().empty());
}

TEST_F(FileDropTest, OnlyAnEnabledVisibleBoxThatTakesDropsGetsThem) {
    h.Do([&] { form.Show(); })
        .DropFiles(form.picPlain, {"/tmp/a"})  // takes no drops
        .Do([&] { form.picSlot[0].SetEnabled(false); })
        .Drop(form.picSlot, 0, DataObject::FromFiles({"/tmp/b"}))
        .Do([&] { form.picSlot[1].SetVisible(false); })
        .Drop(form.picSlot, 1, DataObject::FromFiles({"/tmp/c"}))
        .Do([&] { form.picPlain.SetOLEDropMode(OleDropMode::Manual); })
        .DropFiles(form.picPlain, {"/tmp/d"})
        .Do([&] {
            form.picSlot[0].SetEnabled(true);
            form.picSlot.Load(5);  // copies the drop mode
            // A member loaded at run time starts hidden and takes no drop until it is shown.
            form.picSlot[5].SetVisible(true);
        })
        .Drop(form.picSlot, 5, DataObject::FromFiles({"/tmp/e"}))
        .Do([&] { form.picSlot[2].SetOLEDropMode(OleDropMode::None); })
        .Drop(form.picSlot, 2, DataObject::FromFiles({"/tmp/f"}))
        .Drop(form.picSlot, 7, DataObject::FromFiles({"/tmp/g"}));  // no such member
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.events, (std::vector<std::string>{"plain /tmp/d", "slot5@1,1 /tmp/e of 1"}));
    // Five drops are refused: picPlain before it takes drops, slot 0 while disabled, hidden slot
    // 1, slot 2 after its mode is set to None, and slot 7, which does not exist.
    ASSERT_EQ(h.Dropped().size(), 5u) << ::testing::PrintToString(h.Dropped());
    // A refusal is recorded with the name of the control.
    EXPECT_EQ(h.Dropped()[0], "drop on a control that takes no drops: picPlain");
}

TEST_F(FileDropTest, AFormBehindAModalFormTakesNoDrop) {
    FormDef modalDef{.caption = "modal", .width = 50, .height = 50};
    // A form with no controls; while it is shown modally, the drop form takes no input.
    Form modal(modalDef);
    h.Do([&] { form.Show(); })
        .Do([&] { modal.Show(ShowMode::Modal); })
        .DropFiles(form.picPlain, {"/tmp/x"})
        .Drop(form.picSlot, 0, DataObject::FromFiles({"/tmp/y"}))
        .CloseBox(modal)
        .Drop(form.picSlot, 0, DataObject::FromFiles({"/tmp/z"}));
    ASSERT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(form.events, (std::vector<std::string>{"slot0@1,1 /tmp/z of 1"}));
    // Both drops made while the modal form was open are refused; only the one made after it closed
    // reaches slot 0.
    EXPECT_EQ(h.Dropped().size(), 2u);
}

}  // namespace
