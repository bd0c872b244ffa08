// The saver's start: profile, Main and its switches, the preview, the settings box.

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/desktop/desktop.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "platform/saver/saver.h"
#include "saver/frame/frame.h"
#include "voice/voice.h"

namespace saver_frame {

using namespace platform;

namespace {
// The one profile behind SetProfile and Profile, made on the first call; Profile read before any
// SetProfile gives a default-constructed profile.
SaverProfile& ProfileStore() {
    static SaverProfile p;
    return p;
}

// The settings box: keyPreview sends keys to the form first, so Form_KeyDown sees Return, Escape
// and Space wherever the focus is, and Command1 has no caption of its own because DrawButton
// paints its face and "OK" on the redrawn canvas.
const FormDef kFrmSettingDef{
    .caption = "設定",
    .border = BorderStyle::FixedDialog,
    .showInTaskbar = false,
    .width = 159,
    .height = 73,
    .outerSize = true,
    .keyPreview = true,
    .controls =
        {
            {.name = "Label1", .kind = ControlKind::Label, .left = 21, .top = 10, .width = 126, .height = 22,
             .caption = "設定はありません", .backColor = {0xc0, 0xc0, 0xc0}},
            {.name = "Command1", .left = 22, .top = 40, .width = 111, .height = 22, .autoRedraw = true,
             .backColor = {0xc0, 0xc0, 0xc0}},
        },
};

// Reads Profile(), so it must run after SetProfile; element 0 of picPreview is the design box, and
// the 100 ms timer drives tmrPreview_Timer.
FormDef MakePreviewDef() {
    const auto& p = Profile();
    return FormDef{
        .caption = p.previewCaption,
        .border = BorderStyle::None,
        .showInTaskbar = false,
        .width = 242,
        .height = 206,
        .controls =
            {
                {.name = "picPreview", .index = 0, .width = 153, .height = 113, .picture = p.previewPicture,
                 .enabled = false, .autoRedraw = true, .backColor = {0, 0, 0}, .foreColor = {255, 255, 255}},
                {.name = "tmrPreview", .kind = ControlKind::Timer, .interval = 100},
            },
    };
}
}  // namespace

void SetProfile(SaverProfile profile) { ProfileStore() = std::move(profile); }
const SaverProfile& Profile() { return ProfileStore(); }

namespace {
// The frame's forms, made on first use. Tests start each run with fresh ones (the old ones are
// left alone: a form that ended inside its own load is not torn down).
struct FrameForms {
    frmSaver* saver = nullptr;
    frmPreview* preview = nullptr;
    frmSetting* setting = nullptr;
};
// The pointers stay null until the matching accessor first runs.
FrameForms& Forms() {
    static FrameForms f;
    return f;
}
}  // namespace

frmSaver& SaverForm() {
    // Made on the first call; later calls give the same form until NewFormsForTests clears the
    // pointer.
    if (!Forms().saver) Forms().saver = new frmSaver();
    return *Forms().saver;
}
frmPreview& PreviewForm() {
    if (!Forms().preview) Forms().preview = new frmPreview();
    return *Forms().preview;
}
frmSetting& SettingForm() {
    if (!Forms().setting) Forms().setting = new frmSetting();
    return *Forms().setting;
}
// Drops the pointers and the preview parent, so the next accessor builds a new form and a new
// preview starts with no parent.
void NewFormsForTests() {
    Forms() = FrameForms{};
    modSaverStart::PreviewParentWindow = 0;
}
frmImageBuffer& ImageBuffer() { return Profile().imageBuffer(); }

int RunSaver(int argc, char** argv, SaverProfile profile) {
    // Copied before the move below, because profile is empty of its title once moved into the
    // store.
    std::string title = profile.title;
    Application app(argc, argv, title);
    SetProfile(std::move(profile));
    // The voice module's event pumping goes through the frame's own DoEvents and WaitForEvents.
    mdlClnVoice::SetDoEventsHandler([] { DoEvents(); });
    mdlClnVoice::SetWaitEventsHandler([](std::int64_t ms) { WaitForEvents(ms); });
    std::string commandLine;
    // Joins argv[1..] with single spaces: {"prog", "/p", "123"} gives "/p 123".
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    modSaverStart::Main(commandLine);
    return app.Run();
}

// ---- modSaverStart

namespace modSaverStart {

WindowHandle PreviewParentWindow = 0;

// Leading blanks are skipped, then one sign, then digits, with blanks among them skipped and the
// first other character ending the number: " 12 34x" gives 1234, "-5" gives -5, and "" or "abc"
// give 0.
std::int32_t ReadHandle(std::string_view text) {
    auto skip = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    std::size_t i = 0;
    while (i < text.size() && skip(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (skip(c)) continue;
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Capping at 2^32 keeps long digit runs from overflowing the int64. The overflow flag,
        // like any result outside int32 (e.g. "3000000000"), makes the answer 0.
        if (value > (std::int64_t(1) << 32)) overflow = true, value = std::int64_t(1) << 32;
    }
    if (negative) value = -value;
    if (overflow || value > INT32_MAX || value < INT32_MIN) return 0;
    return std::int32_t(value);
}

namespace {
// "/p 123" gives "/P"; a line of fewer than two characters gives that many.
std::string FirstTwoUpper(std::string_view cl) {
    std::string s(cl.substr(0, std::min<std::size_t>(2, cl.size())));
    for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
// Goes through uint32, so a negative handle keeps its bit pattern: -1 becomes 0xFFFFFFFF.
WindowHandle AsWindow(std::int32_t h) { return WindowHandle(std::uint32_t(h)); }
}  // namespace

// Only the first two characters choose, and rest is what follows them ("-p123" and "/p 123" both
// read 123). An "/a" whose handle reads as 0 matches no later test and starts the full-screen
// saver. "/s", or anything unknown that is not empty, does the same, and an empty line opens the
// settings.
StartChoice Decide(std::string_view cl) {
    const std::string head = FirstTwoUpper(cl);
    const std::string_view rest = cl.size() > 2 ? cl.substr(2) : std::string_view{};
    if (head == "-A" || head == "/A") {
        std::int32_t h = ReadHandle(rest);
        if (h != 0) return {StartKind::ChangePassword, h};
    }
    if (head == "-P" || head == "/P") {
        std::int32_t h = ReadHandle(rest);
        // A preview handle that is no window ends quietly: the full-screen saver is not wanted
        // when the preview window has already gone.
        if (h == 0 || !desktop::IsWindow(AsWindow(h))) return {StartKind::Quit, h};
        return {StartKind::Preview, h};
    }
    if (head == "/C" || head == "-C" || cl.empty()) return {StartKind::Settings, 0};
    return {StartKind::Saver, 0};
}

void Main(std::string_view commandLine) {
    const StartChoice choice = Decide(commandLine);
    switch (choice.kind) {
        case StartKind::ChangePassword:
            saver::PwdChangePasswordA("SCRSAVE", AsWindow(choice.handle));
            return;
        case StartKind::Preview:
            PreviewParentWindow = AsWindow(choice.handle);
            PreviewForm().Load();
            return;
        case StartKind::Quit:
            return;
        case StartKind::Settings: {
            // An open settings box is brought forward through its owner's last active popup
            // instead of opening a second one.
            WindowHandle found = desktop::FindWindow(kOtherFormClass, "設定");
            if (found) {
                desktop::SetForegroundWindow(desktop::GetLastActivePopup(desktop::GetOwner(found)));
                return;
            }
            SettingForm().Show();
            return;
        }
        case StartKind::Saver:
            // A window titled with the profile's key means a saver is already running; this start
            // then ends or only returns, as endWhenRunning says.
            if (desktop::FindWindow(std::nullopt, Profile().key)) {
                if (Profile().endWhenRunning) End();
                return;
            }
            SaverForm().Show();
            return;
    }
}

}  // namespace modSaverStart

// ---- frmPreview

frmPreview::frmPreview() : FormDef(MakePreviewDef()), Form(static_cast<const FormDef&>(*this)) {
    tmrPreview.Timer = [this] { tmrPreview_Timer(); };
}

// The box takes the parent's width (0 when the parent has no rectangle) and keeps its own height.
// The handle SetParent returns is what the timer later checks.
void frmPreview::Form_Load() {
    const WindowHandle parent = modSaverStart::PreviewParentWindow;
    const auto rect = desktop::GetWindowRect(parent);
    const int width = rect ? rect->Width() : 0;
    int index = 0;
    // Without adoption, a new element 1 is loaded and used, and the design box 0 stays hidden.
    if (!Profile().previewAdoptsDesignBox) {
        index = 1;
        picPreview.Load(1);
    }
    auto& box = picPreview[index];
    box.SetVisible(true);
    box.Move(0, 0, width, box.Height());
    PreviewPictureWindow = desktop::SetParent(box, parent);
}

// Runs every 100 ms and ends the program once the preview's window has gone.
void frmPreview::tmrPreview_Timer() {
    if (!desktop::IsWindow(PreviewPictureWindow)) End();
}

// ---- frmSetting

frmSetting::frmSetting() : Form(kFrmSettingDef) {
    Command1.Click = [this] { Command1_Click(); };
    Command1.MouseDown = [this](const MouseEvent&) { DrawButton(true); };
    Command1.MouseUp = [this](const MouseEvent&) { DrawButton(false); };
}

// Nothing is drawn on a canvas under 4 pixels either way. Raised: light top-left ring, black
// bottom-right ring, dark inner bottom-right line. Pressed: the rings swap colours and the text
// moves one pixel right and down.
void frmSetting::DrawButton(bool pressed) {
    Picture& c = Command1.Canvas();
    const int w = c.Width(), h = c.Height();
    if (w < 4 || h < 4) return;
    c.Fill(Color{0xc0, 0xc0, 0xc0});
    const Color light{255, 255, 255}, dark{0x80, 0x80, 0x80}, black{0, 0, 0};
    const Color tl = pressed ? black : light, br = pressed ? light : black;
    for (int x = 0; x < w; ++x) c.SetPixel(x, 0, tl), c.SetPixel(x, h - 1, br);
    for (int y = 0; y < h; ++y) c.SetPixel(0, y, tl), c.SetPixel(w - 1, y, br);
    // When pressed, each pixel is written back as it is, so the inner line keeps the fill colour.
    for (int x = 1; x < w - 1; ++x) c.SetPixel(x, h - 2, pressed ? c.GetPixel(x, h - 2).value() : dark);
    for (int y = 1; y < h - 1; ++y) c.SetPixel(w - 2, y, pressed ? c.GetPixel(w - 2, y).value() : dark);
    Font font;
    Size s = MeasureText("OK", font);
    DrawText(c, (w - s.width) / 2 + (pressed ? 1 : 0), (h - s.height) / 2 + (pressed ? 1 : 0), "OK", font,
             black, false);
    Command1.Refresh();
}

void frmSetting::Form_Load() {
    // Integer division centres the box, rounding down.
    Move((Screen::Width() - Width()) / 2, (Screen::Height() - Height()) / 2, Width(), Height());
    DrawButton(false);
}

void frmSetting::Form_KeyDown(int& keyCode, int) {
    // The OK button is the default and the cancel button of the box.
    if (keyCode == key::Return || keyCode == key::Escape || keyCode == key::Space) Command1_Click();
}

// Unloading is the only way the box closes, whether by key or by click.
void frmSetting::Command1_Click() { Unload(); }

}  // namespace saver_frame
