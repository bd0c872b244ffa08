// The schedule store and its dialog: the reader's defaults, the full-width conversion, notes
// with line breaks, OK and Cancel on "calen.ini", a file in the original's format kept byte for
// byte, damaged values, characters the file cannot keep, and a write that fails.

#include <QAbstractButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "calendar/mdl_setting.h"
#include "calendar/tests/calendar_fixture.h"
#include "platform/store/encoding.h"
#include "platform/store/file_io.h"
#include "platform/store/ini.h"
#include "window_helpers/window_helpers.h"

using namespace diarvo;
using namespace diarvo_test;
using platform::Harness;
namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(FullWidth, Table) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Abc xyz 019", "Ａｂｃ　ｘｙｚ　０１９"},
        {"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", "！＂＃＄％＆＇（）＊＋，－．／：；＜＝＞？＠［＼］＾＿｀｛｜｝～"},
        {"ｶﾞｷﾞｸﾞｹﾞｺﾞ", "ガギグゲゴ"},
        {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},
        {"ﾊﾞｳﾞ", "バヴ"},
        {"ｱｲｳｴｵﾝｰ｡｢｣､･ｦｧｯ", "アイウエオンー。「」、・ヲァッ"},
        {"ｱﾞﾞﾟ", "ア゛゛゜"},                      // marks that join nothing stand alone
        {"漢字かなカナＡ１　ガ", "漢字かなカナＡ１　ガ"},  // full-width unchanged
        {"a\r\nb", "ａ\r\nｂ"},                         // line breaks stay
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(mdlSetting::ToFullWidth(c.in), c.out) << c.in;
    // Everything the conversion gives from ASCII fits the file's code page.
    std::string ascii;
    for (char c = 0x20; c < 0x7F; ++c) ascii.push_back(c);
    EXPECT_TRUE(mdlSetting::FitsCodePage(mdlSetting::ToFullWidth(ascii)));
    EXPECT_FALSE(mdlSetting::FitsCodePage("😀"));
    EXPECT_FALSE(mdlSetting::FitsCodePage("한"));
}

TEST(Notes, LineBreaksKeptAsBackslashN) {
    EXPECT_EQ(mdlSetting::EncodeNote("一\r\n二\n三\r四"), "一\\n二\\n三\\n四");
    EXPECT_EQ(mdlSetting::DecodeNote("一\\n二"), "一\n二");
    EXPECT_EQ(mdlSetting::DecodeNote("一\\n二", "\r\n"), "一\r\n二");
    EXPECT_EQ(mdlSetting::DecodeNote("＼ｎ"), "＼ｎ");  // typed text is full-width: never a break
}

class ScheduleTest : public CalendarTest {
protected:
    ScheduleTest() : CalendarTest(At(2000, 1, 5, 9)) {
        Start();
        EXPECT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        sink.Clear();
    }
    // A double click on the date's cell; the dialog then runs the steps queued after it.
    Harness& OpenDialog(const std::string& date) {
        const auto [x, y] = CellPoint(date);
        return h.DblClick(Window().picCalender, x, y);
    }
};

TEST_F(ScheduleTest, ReaderDefaults) {
    EXPECT_EQ(mdlSetting::GetScheduleValue("2000/01/20", mdlSetting::kMemo), "");
    EXPECT_EQ(mdlSetting::GetScheduleValue("2000/01/20", mdlSetting::kCircle), "-1");
    platform::WritePrivateProfileString("2000/01/20", "Circle", "", Ini());
    platform::WritePrivateProfileString("2000/01/20", "Birth", "0", Ini());
    EXPECT_EQ(mdlSetting::GetScheduleValue("2000/01/20", mdlSetting::kCircle), "-1");  // empty reads as absent
    EXPECT_EQ(mdlSetting::GetScheduleValue("2000/01/20", mdlSetting::kBirth), "0");
    EXPECT_EQ(mdlSetting::GetScheduleValue("2000/01/20", mdlSetting::kKinenbi), "-1");
    EXPECT_EQ(mdlSetting::GetScheduleValue("2000/01/20", 9), "");
}

TEST_F(ScheduleTest, OkWritesTheEntryFullWidth) {
    OpenDialog("2000/01/20");
    h.Do([&] {
        EXPECT_EQ(Dialog().Caption(), "2000/01/20の予定");
        EXPECT_TRUE(Dialog().optCircle[4].Value());  // a day without an entry: no mark
        EXPECT_EQ(Dialog().chkBirth.Value(), 0);
        EXPECT_EQ(Dialog().Left(), Window().Left());
        EXPECT_EQ(Dialog().Top(), Window().Top());
    });
    h.Type(Dialog().txtMemo, "[Party] a=1; ｶﾞﾝﾊﾞﾚ\r2nd").Click(Dialog().optCircle, 2).Click(Dialog().chkKinenbi);
    h.Click(Dialog().cmdOK);
    EXPECT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_FALSE(Dialog().IsLoaded());
    EXPECT_EQ(Read("2000/01/20", "Memo"), "［Ｐａｒｔｙ］　ａ＝１；　ガンバレ\\n２ｎｄ");
    EXPECT_EQ(Read("2000/01/20", "Circle"), "2");
    EXPECT_EQ(Read("2000/01/20", "Birth"), "<absent>");
    EXPECT_EQ(Read("2000/01/20", "Kinenbi"), "0");
    // The note shows under its heading with its line break, the ring is drawn.
    EXPECT_EQ(Window().lblMemo.Caption(), "［Ｐａｒｔｙ］　ａ＝１；　ガンバレ\n２ｎｄ");
    // No raw "[", "]", "=" or ";" of the note reach the file.
    const std::string file = platform::Cp932ToUtf8(Bytes(Ini()));
    EXPECT_NE(file.find("Memo=［Ｐａｒｔｙ］　ａ＝１；"), std::string::npos) << file;
    // Opening it again shows all of it, the line break back in place, and the choices.
    OpenDialog("2000/01/20");
    h.Do([&] {
        EXPECT_EQ(Dialog().txtMemo.Text(), "［Ｐａｒｔｙ］　ａ＝１；　ガンバレ\r\n２ｎｄ");
        EXPECT_TRUE(Dialog().optCircle[2].Value());
        EXPECT_EQ(Dialog().chkKinenbi.Value(), 1);
    });
    h.Click(Dialog().cmdCancel);
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
    // The dialog spoke the short date at each of its activations.
    EXPECT_EQ(Voices(), (std::vector<int>{847, 878, 847, 878}));
}

// Every option's and check box's caption shows whole beside its mark, in our fonts, inside its
// control, with room before the next option's mark.
TEST_F(ScheduleTest, TheDialogsCaptionsFitTheirControls) {
    OpenDialog("2000/01/20");
    h.Do([&] {
        // Where a control's caption ends, in the dialog.
        auto captionEnd = [](const platform::Control& c) {
            auto* button = qobject_cast<QAbstractButton*>(c.Widget());
            if (!button) return 10000;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool check = c.Kind() == platform::ControlKind::CheckBox;
            const QRect text = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
            return c.Left() + text.left() + button->fontMetrics().horizontalAdvance(button->text());
        };
        for (const platform::Control* c : {&Dialog().chkBirth, &Dialog().chkKinenbi})
            EXPECT_LE(captionEnd(*c), c->Left() + c->Width()) << c->Name();
        // The options in their row, left to right; the last one ends inside the dialog.
        const int row[] = {4, 0, 1, 2, 3};
        constexpr int kRoom = 4;
        EXPECT_LE(Dialog().Label1.Left() + Dialog().Label1.Width(), Dialog().optCircle[4].Left());
        for (int k = 0; k < 5; ++k) {
            const platform::Control& o = Dialog().optCircle[row[k]];
            const int end = captionEnd(o);
            EXPECT_LE(end, o.Left() + o.Width()) << row[k];
            if (k < 4)
                EXPECT_LE(end + kRoom, Dialog().optCircle[row[k + 1]].Left()) << row[k];
            else
                EXPECT_LE(end, Dialog().Width());
        }
    });
    h.Click(Dialog().cmdCancel);
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
}

TEST_F(ScheduleTest, ClearingLeavesTheEmptyHeader) {
    platform::WritePrivateProfileString("2000/01/20", "Memo", "消す", Ini());
    platform::WritePrivateProfileString("2000/01/20", "Circle", "1", Ini());
    platform::WritePrivateProfileString("2000/01/20", "Birth", "0", Ini());
    platform::WritePrivateProfileString("2000/01/20", "Kinenbi", "0", Ini());
    OpenDialog("2000/01/20");
    h.SelectAll(Dialog().txtMemo).PressKey(Dialog().txtMemo, 46 /* Delete */);
    h.Click(Dialog().optCircle, 4).Click(Dialog().chkBirth).Click(Dialog().chkKinenbi).Click(Dialog().cmdOK);
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
    const std::string file = Bytes(Ini());
    EXPECT_NE(file.find("[2000/01/20]"), std::string::npos);
    for (const char* key : {"Memo", "Circle", "Birth", "Kinenbi"}) EXPECT_EQ(Read("2000/01/20", key), "<absent>") << key;
    EXPECT_EQ(Window().lblMemo.Caption(), "");
}

TEST_F(ScheduleTest, FileInTheOriginalFormatKeptByteForByte) {
    const std::string before =
        "; カレンダーの予定\r\n[Setting]\r\nLeft=0\r\nTop=0\r\n[1999/12/24]\r\nMemo=クリスマスイブ\r\nBirth=0\r\n";
    std::string many;
    for (int d = 1; d <= 28; ++d) {
        char section[64];
        std::snprintf(section, sizeof section, "[2000/02/%02d]\r\nMemo=予定%d\r\nCircle=%d\r\n", d, d, d % 4);
        many += section;
    }
    const std::string edited = "[2000/01/20]\r\nMemo=古いメモ\r\nCircle=2\r\n";
    const std::string after = "; 終わり\r\n[2000/01/21]\r\nKinenbi=0\r\n";
    const std::string original = platform::Utf8ToCp932(before + many + edited + after);
    WriteBytes(Ini(), original);

    // Cancel, and the window's close box, write nothing.
    OpenDialog("2000/01/20");
    h.Type(Dialog().txtMemo, "変更").Click(Dialog().optCircle, 0).Click(Dialog().chkBirth).Click(Dialog().cmdCancel);
    OpenDialog("2000/01/20");
    h.Type(Dialog().txtMemo, "変更").CloseBox(Dialog());
    EXPECT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
    EXPECT_EQ(Bytes(Ini()), original);
    EXPECT_FALSE(Dialog().IsLoaded());

    // OK changes the edited date only.
    OpenDialog("2000/01/20");
    h.SelectAll(Dialog().txtMemo).Type(Dialog().txtMemo, "新しいメモ").Click(Dialog().chkBirth).Click(Dialog().cmdOK);
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
    const std::string expected = platform::Utf8ToCp932(before + many + "[2000/01/20]\r\nMemo=新しいメモ\r\nCircle=2\r\nBirth=0\r\n" + after);
    EXPECT_EQ(Bytes(Ini()), expected);
}

TEST_F(ScheduleTest, DamagedValuesStillLoad) {
    platform::WritePrivateProfileString("2000/01/20", "Circle", "7", Ini());
    platform::WritePrivateProfileString("2000/01/20", "Birth", "abc", Ini());
    platform::WritePrivateProfileString("2000/01/20", "Kinenbi", "-1", Ini());
    OpenDialog("2000/01/20");
    h.Do([&] {
        EXPECT_TRUE(Dialog().optCircle[4].Value());
        EXPECT_EQ(Dialog().chkBirth.Value(), 1);
        EXPECT_EQ(Dialog().chkKinenbi.Value(), 0);  // "-1" is the reader's "absent"
    });
    h.Click(Dialog().cmdCancel);
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
    EXPECT_TRUE(h.MessageBoxes().empty());
}

TEST_F(ScheduleTest, CharacterTheFileCannotKeepIsRefused) {
    OpenDialog("2000/01/20");
    h.Type(Dialog().txtMemo, "한글").Click(Dialog().cmdOK).AnswerMsgBox(platform::MsgBoxResult::OK);
    h.Do([&] { EXPECT_TRUE(Dialog().IsLoaded()); });  // still open, the text kept
    h.Click(Dialog().cmdCancel);
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, kNoteNotStorable);
    EXPECT_EQ(h.MessageBoxes()[0].title, "カレンダー");
    EXPECT_FALSE(fs::exists(Ini()) && Bytes(Ini()).find("2000/01/20") != std::string::npos);
}

TEST_F(ScheduleTest, FailedWriteSaysSo) {
    OpenDialog("2000/01/20");
    h.Type(Dialog().txtMemo, "消えないで");
    // The folder is gone: calen.ini cannot be written.
    h.Do([&] { platform::App::SetPath(folder / "gone"); });
    h.Click(Dialog().cmdOK).AnswerMsgBox(platform::MsgBoxResult::OK);
    h.Do([&] {
        EXPECT_TRUE(Dialog().IsLoaded());
        EXPECT_EQ(Dialog().txtMemo.Text(), "消えないで");
        platform::App::SetPath(folder);
    });
    h.Click(Dialog().cmdOK);
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
    ASSERT_EQ(h.MessageBoxes().size(), 1u);
    EXPECT_EQ(h.MessageBoxes()[0].prompt, std::string(kWriteFailed) + "75");
    EXPECT_EQ(h.MessageBoxes()[0].title, "カレンダー");
    EXPECT_EQ(h.MessageBoxes()[0].style, platform::kOkOnly);
    EXPECT_EQ(Read("2000/01/20", "Memo"), "消えないで");
}

// The saves of "calen.ini" with several keys, each with the k-th file write failing (as a kill
// or a full disk would make it): the file holds the old set of keys or the new one, never a mix.
TEST_F(ScheduleTest, NoteOkIsWholeOrNotDone) {
    using Entry = std::array<std::string, 4>;
    const Entry before = {"前", "1", "0", "<absent>"}, after = {"後", "2", "<absent>", "0"};
    for (int k = 0; k <= 5; ++k) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        platform::WritePrivateProfileString("2000/01/20", std::nullopt, std::nullopt, Ini());
        platform::WritePrivateProfileString("2000/01/20", "Memo", "前", Ini());
        platform::WritePrivateProfileString("2000/01/20", "Circle", "1", Ini());
        platform::WritePrivateProfileString("2000/01/20", "Birth", "0", Ini());
        int writes = 0;
        platform::SetStoreWriteHook([&](const fs::path&) { return ++writes != k; });
        OpenDialog("2000/01/20").Do([&] {
            Dialog().txtMemo.SetText("後");
            Dialog().optCircle[2].SetValue(true);
            Dialog().chkBirth.SetValue(0);
            Dialog().chkKinenbi.SetValue(1);
        });
        h.Click(Dialog().cmdOK);
        if (k == 1) h.AnswerMsgBox(platform::MsgBoxResult::OK).Click(Dialog().cmdCancel);
        EXPECT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        platform::SetStoreWriteHook({});
        const Entry stored = {Read("2000/01/20", "Memo"), Read("2000/01/20", "Circle"), Read("2000/01/20", "Birth"),
                              Read("2000/01/20", "Kinenbi")};
        EXPECT_TRUE(stored == before || stored == after) << stored[0] << " " << stored[1] << " " << stored[2] << " " << stored[3];
        EXPECT_EQ(stored == before, k == 1);
        EXPECT_FALSE(fs::exists(platform::TemporaryFileFor(Ini())));
    }
}

TEST_F(ScheduleTest, ClosingWritesLeftAndTopTogether) {
    for (int k = 0; k <= 3; ++k) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        platform::WritePrivateProfileString("Setting", "Left", "1", Ini());
        platform::WritePrivateProfileString("Setting", "Top", "2", Ini());
        int writes = 0;
        platform::SetStoreWriteHook([&](const fs::path&) { return ++writes != k; });
        h.Do([&] {
            Window().Move(300, 400, kWindowWidth, kWindowHeight);
            clocks::SaveRestoreWindowPosition(Window(), clocks::kSavePosition, Ini(), kWindowWidth, kWindowHeight);
        });
        EXPECT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        platform::SetStoreWriteHook({});
        const std::string left = Read("Setting", "Left"), top = Read("Setting", "Top");
        EXPECT_TRUE((left == "1" && top == "2") || (left == "300" && top == "400")) << left << "," << top;
        EXPECT_EQ(left == "1", k == 1);
    }
}

// The place saved is where the window system has the window; where it does not tell (a display
// connection gone), the stored place stays. A window really at (0, 0) saves 0, 0.
TEST_F(ScheduleTest, ClosingSavesOnlyAPlaceTheWindowSystemTells) {
    const struct {
        int left, top;
        bool unknown;
        const char *savedLeft, *savedTop;
    } cases[] = {{300, 400, false, "300", "400"}, {0, 0, false, "0", "0"}, {300, 400, true, "1", "2"},
                 {0, 0, true, "1", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + (c.unknown ? " unknown" : " known"));
        platform::WritePrivateProfileString("Setting", "Left", "1", Ini());
        platform::WritePrivateProfileString("Setting", "Top", "2", Ini());
        h.SetPlacesUnknown(c.unknown);
        h.Do([&] {
            Window().Move(c.left, c.top, kWindowWidth, kWindowHeight);
            clocks::SaveRestoreWindowPosition(Window(), clocks::kSavePosition, Ini(), kWindowWidth, kWindowHeight);
        });
        EXPECT_EQ(h.Run(), Harness::Result::Finished) << h.Problem();
        EXPECT_EQ(Read("Setting", "Left"), c.savedLeft);
        EXPECT_EQ(Read("Setting", "Top"), c.savedTop);
    }
    h.SetPlacesUnknown(false);
}

TEST_F(ScheduleTest, ClickShowsTheDaysNoteAndEmptyCellsNothing) {
    platform::WritePrivateProfileString("2000/01/12", "Memo", "買い物", Ini());
    platform::WritePrivateProfileString("1999/01/12", "Memo", "去年", Ini());
    const auto [x, y] = CellPoint("2000/01/12");
    h.Click(Window().picCalender, x, y);
    h.Do([&] { EXPECT_EQ(Window().lblMemo.Caption(), "買い物"); });
    h.Click(Window().picCalender, 10, 5);     // the weekday names
    h.Click(Window().picCalender, 10, 20);    // the empty cell before the 1st
    h.Click(Window().picCalender, 168, 100);  // right of Saturday's column
    EXPECT_EQ(RunAndEnd(), Harness::Result::Ended) << h.Problem();
    EXPECT_EQ(Window().lblMemo.Caption(), "買い物");
    EXPECT_FALSE(Dialog().IsLoaded());
}

}  // namespace
