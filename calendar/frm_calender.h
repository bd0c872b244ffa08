#pragma once
// frmCalender: the calendar's one window. A borderless 255 x 479 window outside the taskbar,
// cut to an eight-cornered outline; its background is the season's picture with the character
// and the buttons drawn in, image controls over the buttons show their pressed looks while
// held, and the month grid in picCalender is composed from two hidden layers.

#include <cstdint>
#include <string>

#include "calendar/month.h"
#include "platform/forms/forms.h"
#include "platform/time/date.h"

namespace diarvo {

class frmCalender : public platform::Form {
public:
    frmCalender();

    platform::Image imgVoice{this, "imgVoice"};
    platform::Label lblHolyday{this, "lblHolyday"};
    platform::Label lblYear{this, "lblYear"};
    platform::Label Label1{this, "Label1"};
    platform::Label lblMonth{this, "lblMonth"};
    platform::Label Label2{this, "Label2"};
    platform::Image imgBeforeMonth{this, "imgBeforeMonth"};
    platform::Image imgNextMonth{this, "imgNextMonth"};
    platform::PictureBox picCalender{this, "picCalender"};
    platform::PictureBox picTodayYotei{this, "picTodayYotei"};
    platform::Image imgExit{this, "imgExit"};
    platform::Label lblMemo{this, "lblMemo"};
    platform::TimerControl Timer1{this, "Timer1"};
    platform::ControlArray<platform::Image> imgBGBuffer{this, "imgBGBuffer"};
    platform::ControlArray<platform::PictureBox> picTodayMark{this, "picTodayMark"};
    platform::ControlArray<platform::PictureBox> picBuffer{this, "picBuffer"};
    platform::Image imgBeforeMonthBuffer{this, "imgBeforeMonthBuffer"};
    platform::Image imgNextMonthBuffer{this, "imgNextMonthBuffer"};
    platform::Image imgExitBuffer{this, "imgExitBuffer"};

    std::int16_t ShownYear = 2000;
    std::int16_t ShownMonth = 1;
    // The date at start, then at the last change of date seen by Timer1 (the whole date is
    // compared, so a clock set to another month with the same day is a change too).
    platform::Date LastSeenDay;
    bool DateAnnounced = false;
    // Where the mouse was last pressed on picCalender.
    float LastClickX = 0, LastClickY = 0;

    // The month drawing's state and constants.
    MonthCalendar Month;

    // The form's font: the forms run time's default (IPAPGothic, 12 px).
    static platform::Font FormFont();

    // Writes the shown year and month into the labels and measures the cells.
    void SetCalendarMetrics();
    // Draws the shown month into picCalender (through picBuffer 0 and 1) and sets the season's
    // background.
    void DrawMonth();
    // Writes "<text>" into picTodayYotei at its top-left corner, after clearing it.
    void PrintHeading(const std::string& text);
    // The label of today's fixed holiday (empty when today has none).
    void ShowTodaysHolidayLabel();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, platform::UnloadMode mode) override;
    void Form_Unload(int& cancel) override;
    void Form_MouseDown(const platform::MouseEvent& e) override;

private:
    void imgBeforeMonth_MouseDown(const platform::MouseEvent& e);
    void imgBeforeMonth_MouseUp(const platform::MouseEvent& e);
    void imgNextMonth_MouseDown(const platform::MouseEvent& e);
    void imgNextMonth_MouseUp(const platform::MouseEvent& e);
    void imgExit_MouseDown(const platform::MouseEvent& e);
    void imgExit_MouseUp(const platform::MouseEvent& e);
    void imgVoice_Click();
    void Timer1_Timer();
    void picCalender_MouseDown(const platform::MouseEvent& e);
    void picCalender_Click();
    void picCalender_DblClick();
    // Moves the shown month by one (-1 back, +1 on) within the calendar's years and redraws.
    void StepMonth(int delta);
};

const platform::FormDef& FrmCalenderDef();

// Today's date from the clock.
platform::Date Today();

// Shows the note of a date ("yyyy/mm/dd", also with a time after it) in lblMemo.
void ShowDaySchedule(const std::string& date);

}  // namespace diarvo
