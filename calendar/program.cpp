#include "calendar/program.h"

#include "calendar/month.h"
#include "calendar/pictures.h"
#include "calendar/state.h"
#include "platform/forms/application.h"
#include "platform/forms/msgbox.h"

namespace diarvo {

namespace {
Program* g_program = nullptr;
}

Program::Program() {
    UseCalendarPictures();
    UseHolidayStrings();
    g_program = this;
}

Program::~Program() {
    if (g_program == this) g_program = nullptr;
}

frmCalender& CalendarWindow() { return g_program->calender; }
frmWright& WrightDialog() { return g_program->wright; }

bool Main() {
    if (platform::App::PrevInstance()) {
        platform::MsgBox(kSecondInstance, platform::kExclamation, kProductTitle);
        return false;
    }
    // Shown and made the active window, as a program's first window is: its first activation
    // announces the date.
    CalendarWindow().Show();
    CalendarWindow().SetFocus();
    return true;
}

}  // namespace diarvo
