/*
 * Defines and runs the dialog that edits one date's entry. The layout is built once. Form_Load
 * fills the controls from the stored values of strClickDay and places the dialog over the calendar
 * window, and Form_Activate reads that date aloud in short form. OK converts the entry and writes
 * it back before closing. strClickDay must be set before loading, because all three steps read it.
 * A refused character or a failed write keeps the dialog open with its contents intact.
 */
#include "calendar/frm_wright.h"

#include "calendar/mdl_cln_voice.h"
#include "calendar/mdl_setting.h"
#include "calendar/month.h"
#include "calendar/program.h"
#include "calendar/state.h"
#include "platform/time/date.h"

namespace diarvo {

using platform::ControlDef;
using platform::ControlKind;

namespace {

// Every mark option sits on one row, at top 71 and height 12, and its caption is drawn in the
// colour the option stands for.
ControlDef Option(int index, int left, int width, const char* caption, platform::Color fore) {
    return {.name = "optCircle", .index = index, .kind = ControlKind::OptionButton, .left = left, .top = 71,
            .width = width, .height = 12, .caption = caption, .foreColor = fore};
}

// optCircle 0..3 are red, blue, yellow and green, the numbers cmdOK_Click stores. Index 4 is the
// no-mark option; it comes first on screen but is never stored.
platform::FormDef MakeDef() {
    return platform::FormDef{
        .caption = "予定",
        .border = platform::BorderStyle::FixedDialog,
        .showInTaskbar = false,
        .width = 265,
        .height = 134,
        .controls = {
            {.name = "txtMemo", .kind = ControlKind::TextBox, .left = 7, .top = 6, .width = 258, .height = 59,
             .multiLine = true, .maxLength = 50},
            {.name = "Label1", .kind = ControlKind::Label, .left = 7, .top = 70, .width = 55, .height = 14,
             .caption = "●印の色", .transparent = true},
            // Our option marks take a few pixels more than the original's; "無し" starts a
            // little to the left, so that its caption keeps clear of the next option's mark.
            Option(4, 62, 47, "無し", platform::RGB(0, 0, 0)),
            Option(0, 111, 35, "赤", platform::RGB(255, 0, 0)),
            Option(1, 154, 34, "青", platform::RGB(0, 0, 255)),
            Option(2, 191, 34, "黄", platform::RGB(255, 255, 0)),
            Option(3, 230, 36, "緑", platform::RGB(0, 128, 0)),
            {.name = "chkBirth", .kind = ControlKind::CheckBox, .left = 6, .top = 94, .width = 149, .height = 12,
             .caption = "お誕生日のお知らせ"},
            {.name = "chkKinenbi", .kind = ControlKind::CheckBox, .left = 6, .top = 111, .width = 90, .height = 17,
             .caption = "記念日"},
            {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 111, .top = 111, .width = 74,
             .height = 18, .caption = "ｷｬﾝｾﾙ"},
            {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 188, .top = 111, .width = 74,
             .height = 18, .caption = "OK", .isDefault = true},
        },
    };
}

void Pointer(platform::MousePointer p) { platform::Screen::SetMousePointer(p); }

}  // namespace

// Built once and shared, although each opening creates a new frmWright.
const platform::FormDef& FrmWrightDef() {
    static const platform::FormDef def = MakeDef();
    return def;
}

// Only the two buttons need handlers; the form events arrive through the overrides.
frmWright::frmWright() : Form(FrmWrightDef()) {
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void frmWright::Form_Load() {
    Pointer(platform::MousePointer::Hourglass);
    // The stored note holds its line breaks as "\n", and they come back as CR LF, the break the
    // multi-line text box uses.
    txtMemo.SetText(mdlSetting::DecodeNote(mdlSetting::GetScheduleValue(strClickDay, mdlSetting::kMemo), "\r\n"));
    // A damaged mark reads as none; the flags count as set whatever their text.
    const auto mark = MarkIndex(mdlSetting::GetScheduleValue(strClickDay, mdlSetting::kCircle));
    // Index 4, the no-mark option, is selected whenever MarkIndex gives nothing.
    optCircle[mark ? *mark : 4].SetValue(true);
    // GetScheduleValue returns "-1" for an absent or empty key, and a set flag is stored as "0",
    // so any other value ticks the box.
    if (mdlSetting::GetScheduleValue(strClickDay, mdlSetting::kBirth) != "-1") chkBirth.SetValue(1);
    if (mdlSetting::GetScheduleValue(strClickDay, mdlSetting::kKinenbi) != "-1") chkKinenbi.SetValue(1);
    // The dialog opens at the calendar window's top-left corner and keeps its own size.
    const frmCalender& owner = CalendarWindow();
    Move(owner.Left(), owner.Top(), Width(), Height());
    Pointer(platform::MousePointer::Default);
}

void frmWright::Form_Activate() {
    // Pending events run first, so the dialog is painted before the announcement blocks until its
    // last voice has ended.
    platform::DoEvents();
    const auto d = platform::ParseDate(strClickDay);
    // When strClickDay cannot be parsed, a run-time error 13 is shown and nothing is spoken.
    if (!d) {
        ShowRunTimeError({"型が一致しません。", 13});
        return;
    }
    mdlClnVoice::SpeakDate(std::int16_t(d->year), std::int16_t(d->month), std::int16_t(d->day),
                           std::int16_t(platform::Weekday(*d)), mdlClnVoice::kShortForm);
}

void frmWright::cmdOK_Click() {
    mdlSetting::ScheduleEntry entry;
    entry.memo = txtMemo.Text();
    // The test runs on the text after ToFullWidth, the form actually stored, so a character is
    // refused only if its converted form cannot be kept.
    if (!mdlSetting::FitsCodePage(mdlSetting::ToFullWidth(entry.memo))) {
        platform::MsgBox(kNoteNotStorable, platform::kExclamation, kTitle);
        return;
    }
    // Option 4 is not read, so it leaves mark empty and WriteScheduleEntry deletes the Circle key.
    for (int i = 0; i <= 3; ++i)
        if (optCircle[i].Value()) entry.mark = i;
    entry.birth = chkBirth.Value() == 1;
    entry.kinenbi = chkKinenbi.Value() == 1;
    if (!mdlSetting::WriteScheduleEntry(strClickDay, entry)) {
        // The note stays in the dialog, so nothing typed is lost.
        ShowRunTimeError({kWriteFailed, kErrPathFileAccess});
        return;
    }
    // The dialog closes only after a successful write.
    Unload();
}

void frmWright::cmdCancel_Click() { Unload(); }

}  // namespace diarvo
