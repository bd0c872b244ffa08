// Screen-saver services under the headless backend.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/forms/harness.h"
#include "platform/forms/msgbox.h"
#include "platform/saver/saver.h"
#include "platform/store/settings.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::saver;

namespace {

// Each test gets its own settings folder under the temporary directory, named by process id and
// removed before and after. ResetForTests runs at both ends so that state left by one test does
// not reach the next.
class SaverServices : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("saver-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        SetSettingsFolder(dir);
        ResetForTests();
    }
    void TearDown() override {
        ResetForTests();
        SetSettingsFolder({});
        fs::remove_all(dir);
    }
    fs::path dir;
};

// A 640x480 logical mode is what ScreenWidth and ScreenHeight report. A 700x500 request is refused
// as DISP_CHANGE_BADMODE and leaves 640x480 in place. Passing nullopt brings back the real
// screen's size and clears LogicalMode.
TEST_F(SaverServices, LogicalModeIsWhatTheProgramSeesUntilRestored) {
    Harness h;
    EXPECT_EQ(ChangeDisplaySettings(DisplayMode{640, 480}, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ScreenWidth(), 640);
    EXPECT_EQ(ScreenHeight(), 480);
    EXPECT_EQ(ChangeDisplaySettings(DisplayMode{700, 500}, 0), DISP_CHANGE_BADMODE);
    EXPECT_EQ(LogicalMode(), (DisplayMode{640, 480}));
    EXPECT_EQ(ChangeDisplaySettings(std::nullopt, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ScreenWidth(), Screen::Width());
    EXPECT_FALSE(LogicalMode());
}

// End is called from inside the harness's run, so Run returns Ended, and afterwards the logical
// mode and the running flag are both gone.
TEST_F(SaverServices, EndPutsBackModeFlagAndCursor) {
    Harness h;
    h.Do([] {
        SetScreenSaverRunning(true);
        ShowCursor(false);
        ChangeDisplaySettings(DisplayMode{640, 480}, CDS_FULLSCREEN);
        End();
    });
    EXPECT_EQ(h.Run(), Harness::Result::Ended);
    EXPECT_FALSE(LogicalMode());
    EXPECT_FALSE(ScreenSaverRunning());
}

// The count starts at 0; false lowers it and true raises it, each call returning the new count:
// -1, -2, -1, 0, 1.
TEST_F(SaverServices, CursorFollowsTheCountingRule) {
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    EXPECT_EQ(ShowCursor(true), 0);
    EXPECT_EQ(ShowCursor(true), 1);
}

// For 1920x1080 the height limits: 480 scaled by 2.25 gives 1080, the width becomes 1440, and x is
// (1920 - 1440) / 2 = 240. For 1280x1024 the width limits: scale 2 gives a height of 960 and y =
// 32. A zero-size screen gives an empty box.
TEST_F(SaverServices, FitBoxKeepsTheProportionsAndCentres) {
    struct Case {
        int sw, sh, dw, dh;
        Box box;
    } cases[] = {
        {640, 480, 1920, 1080, {240, 0, 1440, 1080}},
        {640, 480, 1024, 768, {0, 0, 1024, 768}},
        {640, 480, 1280, 1024, {0, 32, 1280, 960}},
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {640, 480, 0, 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FitBox(c.sw, c.sh, c.dw, c.dh), c.box) << c.dw << "x" << c.dh;
}

// The box is 1440 wide from x = 240, so columns 240 to 1679 show the picture and 239 and 1680 are
// bar. The screen starts grey so the test can tell that the bars are painted black.
TEST_F(SaverServices, PresentScaledFillsTheBoxAndBlackensTheBars) {
    Harness h;  // a Qt application for the painter
    Picture logical(640, 480, Color{255, 0, 0});
    logical.SetPixel(639, 479, Color{0, 0, 255});
    Picture screen(1920, 1080, Color{9, 9, 9});
    PresentScaled(logical, screen);
    EXPECT_EQ(screen.GetPixel(0, 0), (Color{0, 0, 0}));
    EXPECT_EQ(screen.GetPixel(239, 500), (Color{0, 0, 0}));
    EXPECT_EQ(screen.GetPixel(240, 0), (Color{255, 0, 0}));
    EXPECT_EQ(screen.GetPixel(1679, 1079), (Color{0, 0, 255}));
    EXPECT_EQ(screen.GetPixel(1680, 1079), (Color{0, 0, 0}));
}

// The stored value begins with the "$y$" prefix and holds no part of the plain text. With no
// password set, any answer checks true.
TEST_F(SaverServices, PasswordIsStoredOnlyAsYescryptAndChecked) {
    EXPECT_FALSE(PasswordSet());
    EXPECT_TRUE(CheckPassword("anything"));  // none set
    ASSERT_TRUE(SetPassword("さくら 1"));
    std::string stored = GetSetting("Screen Saver", "Password", "Crypt");
    EXPECT_EQ(stored.rfind("$y$", 0), 0u);
    EXPECT_EQ(stored.find("さくら"), std::string::npos);
    EXPECT_TRUE(CheckPassword("さくら 1"));
    EXPECT_FALSE(CheckPassword("さくら"));
    EXPECT_FALSE(CheckPassword(""));
    ASSERT_TRUE(SetPassword("x"));
    EXPECT_NE(GetSetting("Screen Saver", "Password", "Crypt"), stored);  // a fresh salt
    // A damaged stored string never matches and never crashes.
    SaveSetting("Screen Saver", "Password", "Crypt", "$y$garbage");
    EXPECT_FALSE(CheckPassword("x"));
    EXPECT_EQ(VerifyScreenSavePwd(nullptr), 0);
}

// No password means 1 without calling the prompt. With one set, each call asks: a cancel (nullopt)
// and a wrong-case answer give 0. Only the wrong answer leaves a message.
TEST_F(SaverServices, VerifyAsksOnlyWhenAPasswordIsSet) {
    int asked = 0;
    std::optional<std::string> answer;
    SetPasswordPrompt([&] { ++asked; return answer; });
    EXPECT_EQ(VerifyScreenSavePwd(nullptr), 1);
    EXPECT_EQ(asked, 0);
    SetPassword("secret");
    answer = std::nullopt;
    EXPECT_EQ(VerifyScreenSavePwd(nullptr), 0);  // cancelled
    answer = "Secret";
    EXPECT_EQ(VerifyScreenSavePwd(nullptr), 0);  // wrong
    answer = "secret";
    EXPECT_EQ(VerifyScreenSavePwd(nullptr), 1);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(PasswordMessages(), std::vector<std::string>{"パスワードが違います。"});
}

// With no password set, an empty old password is accepted. A wrong old password or a mismatched
// confirmation is refused and keeps "one". A cancelled dialog returns false and adds no message.
TEST_F(SaverServices, ChangeDialogNeedsTheOldPasswordAndAMatchingConfirmation) {
    std::optional<PasswordChange> answer;
    SetChangePrompt([&] { return answer; });
    answer = PasswordChange{"", "one", "one"};
    EXPECT_TRUE(PwdChangePasswordA("SCRSAVE", 77));
    EXPECT_TRUE(CheckPassword("one"));
    answer = PasswordChange{"wrong", "two", "two"};
    EXPECT_FALSE(PwdChangePasswordA("SCRSAVE", 77));
    answer = PasswordChange{"one", "two", "tow"};
    EXPECT_FALSE(PwdChangePasswordA("SCRSAVE", 77));
    EXPECT_TRUE(CheckPassword("one"));
    answer = std::nullopt;
    EXPECT_FALSE(PwdChangePasswordA("SCRSAVE", 77));
    answer = PasswordChange{"one", "", ""};  // an empty new password removes it
    EXPECT_TRUE(PwdChangePasswordA("SCRSAVE", 77));
    EXPECT_FALSE(PasswordSet());
    // A change done informs; a refused one warns.
    EXPECT_EQ(PasswordMessages(),
              (std::vector<std::string>{"パスワードを変更しました。", "古いパスワードが違います。",
                                        "新しいパスワードと確認のパスワードが一致しません。", "パスワードを解除しました。"}));
    // The styles run parallel to the messages: information for the two changes made, exclamation
    // for the two refusals.
    EXPECT_EQ(PasswordMessageStyles(), (std::vector<int>{kInformation, kExclamation, kExclamation, kInformation}));
}

}  // namespace
