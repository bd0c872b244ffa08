#pragma once
// The common frame of the screen savers: the start routine and its switches (modSaverStart),
// the preview and the settings box, the full-screen window with its scene loop and its ending
// (frmSaver), the display mode switch and the waits (mdlDisplaySetting), and the hidden picture
// form with the sprite routines (frmImageBuffer, mdlCharAnime).
//
// A saver is the frame plus its scene: it fills a SaverProfile (its title, key, preview still,
// hidden picture form, scene entry and the few points where it differs from the common frame)
// and calls RunSaver from main():
//
//   int main(int argc, char** argv) { return saver_frame::RunSaver(argc, argv, MakeProfile()); }

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/forms.h"

namespace saver_frame {

class frmImageBuffer;

// How the saver window runs its scene once it is shown.
enum class SceneLoop {
    EventsThenScene,  // for ever: process pending events, then RunScene (most savers)
    SceneOnly,        // for ever: RunScene, with no event processing in between
    None,             // no loop: the load returns and the saver's timers drive the scene
};

// A rectangle of the 640x480 screen.
struct SceneBox {
    int x = 0, y = 0, width = 0, height = 0;
};

struct SaverProfile {
    std::string title;           // the saver's title: caption of its message boxes
    std::string key;             // SaverKey: caption of frmSaver, looked for by the probe
    std::string previewCaption;  // caption of frmPreview
    std::string previewPicture;  // named picture of the 153x113 preview still
    bool endWhenRunning = false;          // the probe found a running saver: End, not return
    bool previewAdoptsDesignBox = false;  // the preview embeds picPreview(0) itself
    bool stopVoiceAtEnd = true;           // the verified check stops the voice
    bool waitEventsFirst = false;         // Wait processes events before each pause
    SceneLoop loop = SceneLoop::EventsThenScene;
    // Size given to picOffScreen at load (nullopt: it keeps its design size).
    std::optional<SceneBox> offScreenSize = SceneBox{0, 0, 680, 480};
    // Where PresentScene puts picOffScreen (and how much of picBG DrawBackground copies).
    SceneBox sceneBox{140, 110, 360, 260};
    // The saver's hidden picture form (created once, lives as long as the program).
    std::function<frmImageBuffer&()> imageBuffer;
    // The scene: one complete story per call.
    std::function<void()> runScene;
    // Run at the end of the load, after the voice folder is set and before the window is shown
    // (a saver's own tables, wallpaper, timers).
    std::function<void()> afterLoad;
};

void SetProfile(SaverProfile profile);
const SaverProfile& Profile();

// Creates the application, wires the voice player's event processing, runs Main with the text
// after the program name and then the event loop. Returns the exit status.
int RunSaver(int argc, char** argv, SaverProfile profile);

// ---- modSaverStart
namespace modSaverStart {
// The handle given with the preview switch.
extern platform::WindowHandle PreviewParentWindow;

// The class name of another generation of forms that the settings-box probe looks for; no window
// of this run time carries it.
inline constexpr std::string_view kOtherFormClass = "FormsRuntimeForm4";

enum class StartKind { ChangePassword, Preview, Settings, Saver, Quit };
struct StartChoice {
    StartKind kind;
    std::int32_t handle = 0;
    friend bool operator==(const StartChoice&, const StartChoice&) = default;
};
// Reads a number the way the run time reads a numeric prefix: blanks, tabs and line feeds are
// skipped wherever they stand, an optional sign, then digits up to the first other character;
// no digits give 0, and so does a value outside the signed 32-bit range.
std::int32_t ReadHandle(std::string_view text);
// What the command line asks for (the window tests are made now).
StartChoice Decide(std::string_view commandLine);
// The start routine: opens exactly one of the password change, the preview, the settings box or
// the full-screen saver.
void Main(std::string_view commandLine);
}  // namespace modSaverStart

// ---- mdlDisplaySetting
namespace mdlDisplaySetting {
// 1: 640x480, 2: 800x600, 3: 1024x768, -1: back to the real mode; anything else: nothing.
void SetDisplayMode(std::int32_t mode);
// count tenths of a second, processing pending events after each (or, where the saver's profile
// says so, before each); nothing for a count of 0 or less.
void Wait(double count);
}  // namespace mdlDisplaySetting

// ---- Forms.

// The preview: never shown itself; its picture box is embedded into the system's preview window.
class frmPreview : private platform::FormDef, public platform::Form {
public:
    frmPreview();
    platform::ControlArray<platform::PictureBox> picPreview{this, "picPreview"};
    platform::TimerControl tmrPreview{this, "tmrPreview"};
    platform::WindowHandle PreviewPictureWindow = 0;

private:
    void Form_Load() override;
    void tmrPreview_Timer();
};

// The settings box: "設定はありません" and an OK button.
class frmSetting : public platform::Form {
public:
    frmSetting();
    platform::Label Label1{this, "Label1"};
    platform::PictureBox Command1{this, "Command1"};  // drawn as a push button

private:
    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Command1_Click();
    void DrawButton(bool pressed);
};

// The full-screen saver window.
class frmSaver : private platform::FormDef, public platform::Form {
public:
    frmSaver();
    void PasswordCheck();
    struct CursorPoint {
        std::int32_t x = 0, y = 0;
    } RememberedCursor;

private:
    void Form_Load() override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_MouseDown(const platform::MouseEvent& e) override;
    void Form_MouseMove(const platform::MouseEvent& e) override;
    void Form_QueryUnload(int& cancel, platform::UnloadMode mode) override;
    bool checking_ = false;
};

// The hidden form of pictures. A saver gives its own window definition (and may derive to add
// its own controls); the frame uses these four.
class frmImageBuffer : public platform::Form {
public:
    explicit frmImageBuffer(const platform::FormDef& def) : Form(def) {}
    platform::PictureBox picBG{this, "picBG"};
    platform::ControlArray<platform::PictureBox> picChar{this, "picChar"};
    platform::ControlArray<platform::PictureBox> picCharMask{this, "picCharMask"};
    platform::PictureBox picOffScreen{this, "picOffScreen"};
};

// The one instance of each frame form.
frmSaver& SaverForm();
frmPreview& PreviewForm();
frmSetting& SettingForm();
frmImageBuffer& ImageBuffer();
// For tests: the next use of each frame form makes a new one.
void NewFormsForTests();

// ---- mdlCharAnime
namespace mdlCharAnime {
// Each processes pending events first, then draws.
void DrawBackground();
void DrawSprite(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int16_t sheet,
                std::int16_t frame);
void PresentScene();
void RepaintDesktop();
}  // namespace mdlCharAnime

}  // namespace saver_frame
