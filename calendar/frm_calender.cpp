/*
 * The calendar's main window. On load it shapes and places itself, prepares holiday labels,
 * colours and date voices, and draws the shown month. The month buttons step ShownYear and
 * ShownMonth and redraw. A click shows one day's note, and a double click opens the writing dialog
 * and then refreshes. The timer watches for the date to change. LastSeenDay holds the day last
 * treated as today, and LastClickX and LastClickY carry the mouse-down position over to the click
 * handlers.
 */
#include "calendar/frm_calender.h"

#include "calendar/frm_wright.h"
#include "calendar/mdl_cln_voice.h"
#include "calendar/mdl_setting.h"
#include "calendar/program.h"
#include "calendar/state.h"
#include "window_helpers/window_helpers.h"
#include "platform/forms/application.h"
#include "platform/time/clock.h"

namespace diarvo {

using platform::MouseEvent;
using platform::MousePointer;

namespace {

void Pointer(MousePointer p) { platform::Screen::SetMousePointer(p); }

void SpeakToday() {
    const auto now = platform::Now();
    // Speaks today's year, month, day and weekday in the full form. The first activation, the
    // voice button and a change of date all use it.
    mdlClnVoice::SpeakDate(std::int16_t(now.year), std::int16_t(now.month), std::int16_t(now.day),
                           std::int16_t(now.weekday), mdlClnVoice::kFullForm);
}

}  // namespace

platform::Date Today() { return platform::DateOf(platform::Now()); }

// Routes each control's events to the member handler of the same name. The lambdas capture this,
// so they only work while the form is alive.
frmCalender::frmCalender() : Form(FrmCalenderDef()) {
    imgBeforeMonth.MouseDown = [this](const MouseEvent& e) { imgBeforeMonth_MouseDown(e); };
    imgBeforeMonth.MouseUp = [this](const MouseEvent& e) { imgBeforeMonth_MouseUp(e); };
    imgNextMonth.MouseDown = [this](const MouseEvent& e) { imgNextMonth_MouseDown(e); };
    imgNextMonth.MouseUp = [this](const MouseEvent& e) { imgNextMonth_MouseUp(e); };
    imgExit.MouseDown = [this](const MouseEvent& e) { imgExit_MouseDown(e); };
    imgExit.MouseUp = [this](const MouseEvent& e) { imgExit_MouseUp(e); };
    imgVoice.Click = [this] { imgVoice_Click(); };
    Timer1.Timer = [this] { Timer1_Timer(); };
    picCalender.MouseDown = [this](const MouseEvent& e) { picCalender_MouseDown(e); };
    picCalender.Click = [this] { picCalender_Click(); };
    picCalender.DblClick = [this] { picCalender_DblClick(); };
}

platform::Font frmCalender::FormFont() { return platform::Font{"IPAPGothic", 12}; }

void frmCalender::PrintHeading(const std::string& text) {
    picTodayYotei.Cls();
    platform::DrawText(picTodayYotei.Canvas(), 0, 0, text, FormFont(), platform::kBlack, false);
    picTodayYotei.Refresh();
}

void frmCalender::ShowTodaysHolidayLabel() {
    const auto today = Today();
    lblHolyday.SetCaption(Month.HolidayLabelOf(today.month, today.day));
}

void frmCalender::Form_Load() {
    // A RunTimeError from any step is shown instead of rethrown. The steps after the failing one
    // are then skipped.
    try {
        PrintHeading("今日の予定");
        LastSeenDay = Today();
        clocks::ShapeWindow(*this, clocks::kDiarvoShape);
        Month.InitHolidayLabels();
        Month.InitCalendarColours();
        mdlClnVoice::InitDateVoices();
        // The first month shown is today's month. The metrics are set before the first draw.
        ShownYear = std::int16_t(LastSeenDay.year);
        ShownMonth = std::int16_t(LastSeenDay.month);
        SetCalendarMetrics();
        DrawMonth();
        ShowTodaysHolidayLabel();
        ShowDaySchedule(platform::FormatDate(LastSeenDay));
        // Restores the window position saved in the INI file by Form_QueryUnload.
        clocks::SaveRestoreWindowPosition(*this, clocks::kRestorePosition, IniFile(), kWindowWidth, kWindowHeight);
    } catch (const RunTimeError& e) {
        ShowRunTimeError(e);
    }
}

void frmCalender::Form_Activate() {
    // DateAnnounced makes the date spoken on the first activation only. DoEvents lets pending
    // events run before speaking.
    if (DateAnnounced) return;
    platform::DoEvents();
    SpeakToday();
    DateAnnounced = true;
}

void frmCalender::Form_QueryUnload(int& cancel, platform::UnloadMode) {
    // Closing is never cancelled. The window position is saved on the way out.
    cancel = 0;
    clocks::SaveRestoreWindowPosition(*this, clocks::kSavePosition, IniFile(), kWindowWidth, kWindowHeight);
}

// Unloading this window ends the whole program.
void frmCalender::Form_Unload(int&) { platform::End(); }

void frmCalender::Form_MouseDown(const MouseEvent&) { clocks::DragWindow(*this); }

void frmCalender::SetCalendarMetrics() {
    lblYear.SetCaption(std::to_string(ShownYear));
    lblMonth.SetCaption(std::to_string(ShownMonth));
    Month.SetCalendarMetrics(FormFont());
}

void frmCalender::DrawMonth() {
    std::array<platform::Picture, 4> marks;
    // Only marks whose control exists are filled in. The others stay empty Pictures.
    for (int i = 0; i < 4; ++i)
        if (picTodayMark.Exists(i)) marks[std::size_t(i)] = picTodayMark[i].Canvas();
    // The lambda lets the month drawing read each day's circle value from the schedule store,
    // section by section.
    Month.DrawMonth(picCalender.Canvas(), picBuffer[0].Canvas(), picBuffer[1].Canvas(), ShownYear, ShownMonth,
                    Today(), marks,
                    [](const std::string& section) { return mdlSetting::GetScheduleValue(section, mdlSetting::kCircle); });
    // Uses the background of the season chosen by the draw, when a buffer for that season exists.
    if (imgBGBuffer.Exists(Month.SeasonIndex)) SetPicture(imgBGBuffer[Month.SeasonIndex].GetPicture());
    picCalender.Refresh();
}

// ---- month buttons ----

void frmCalender::imgBeforeMonth_MouseDown(const MouseEvent&) {
    // Shows the pressed picture. DoEvents paints it before the mouse-up work starts.
    imgBeforeMonth.SetPicture(imgBeforeMonthBuffer.GetPicture());
    platform::DoEvents();
}

void frmCalender::imgBeforeMonth_MouseUp(const MouseEvent&) { StepMonth(-1); }

void frmCalender::imgNextMonth_MouseDown(const MouseEvent&) {
    imgNextMonth.SetPicture(imgNextMonthBuffer.GetPicture());
    platform::DoEvents();
}

void frmCalender::imgNextMonth_MouseUp(const MouseEvent&) { StepMonth(+1); }

// Wraps across years. Month 1 with delta -1 gives month 0, which becomes month 12 of the year
// before. Month 12 with +1 becomes month 1 of the next year. Outside the allowed years nothing
// changes, but the button picture and the pointer are still reset.
void frmCalender::StepMonth(int delta) {
    Pointer(MousePointer::Hourglass);
    int year = ShownYear, month = ShownMonth + delta;
    if (month < 1) month = 12, --year;
    if (month > 12) month = 1, ++year;
    // The calendar knows the years 100 to 9999; beyond them the buttons do nothing.
    if (year >= kFirstYear && year <= kLastYear) {
        ShownYear = std::int16_t(year);
        ShownMonth = std::int16_t(month);
        lblYear.SetCaption(std::to_string(ShownYear));
        lblMonth.SetCaption(std::to_string(ShownMonth));
        DrawMonth();
    }
    (delta < 0 ? imgBeforeMonth : imgNextMonth).SetPicture({});
    Pointer(MousePointer::Default);
}

void frmCalender::imgExit_MouseDown(const MouseEvent&) { imgExit.SetPicture(imgExitBuffer.GetPicture()); }

void frmCalender::imgExit_MouseUp(const MouseEvent&) {
    imgExit.SetPicture({});
    Unload(platform::UnloadMode::Code);
}

void frmCalender::imgVoice_Click() { SpeakToday(); }

void frmCalender::Timer1_Timer() {
    const auto today = Today();
    // Nothing happens until the date differs from LastSeenDay. The first tick after midnight then
    // redraws the month, resets the heading, holiday label and note, and speaks the new date.
    if (today == LastSeenDay) return;
    LastSeenDay = today;
    DrawMonth();
    PrintHeading("今日の予定");
    ShowTodaysHolidayLabel();
    ShowDaySchedule(platform::FormatDate(today));
    SpeakToday();
}

// ---- day selection ----

void frmCalender::picCalender_MouseDown(const MouseEvent& e) {
    // Click and DblClick carry no position, so the position from mouse-down is kept for them.
    LastClickX = float(e.x);
    LastClickY = float(e.y);
}

void frmCalender::picCalender_Click() {
    const std::string day = Month.DayAt(LastClickX, LastClickY);
    // An empty string means the click was not on a day.
    if (day.empty()) return;
    PrintHeading(day + "の予定");
    Pointer(MousePointer::Hourglass);
    ShowDaySchedule(day);
    Pointer(MousePointer::Default);
}

void frmCalender::picCalender_DblClick() {
    const std::string day = Month.DayAt(LastClickX, LastClickY);
    if (day.empty()) return;
    frmWright& dialog = WrightDialog();
    dialog.strClickDay = day;
    dialog.SetCaption(day + "の予定");
    // Modal, so the call returns only after the dialog closes. The note and the month are then
    // read again to show any edits.
    dialog.Show(platform::ShowMode::Modal, this);
    Pointer(MousePointer::Hourglass);
    ShowDaySchedule(day);
    DrawMonth();
    Pointer(MousePointer::Default);
}

void ShowDaySchedule(const std::string& date) {
    // When the first ten characters parse as a date, they are rewritten by FormatDate into the
    // section name. Otherwise the text is used as the section name unchanged.
    std::string section = date;
    if (const auto d = platform::ParseDate(date.substr(0, std::min<std::size_t>(date.size(), 10))))
        section = platform::FormatDate(*d);
    CalendarWindow().lblMemo.SetCaption(mdlSetting::DecodeNote(mdlSetting::GetScheduleValue(section, mdlSetting::kMemo)));
}

}  // namespace diarvo
