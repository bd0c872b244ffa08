#pragma once
// The calendar's windows, one each per process, and its start.

#include "calendar/frm_calender.h"
#include "calendar/frm_wright.h"

namespace diarvo {

// Holds the program's windows for its lifetime (a test makes one per run).
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    frmCalender calender;
    frmWright wright;
};

frmCalender& CalendarWindow();
frmWright& WrightDialog();

// The program's start: with another instance running, says so under the product's title and
// ends (false); otherwise shows the window (true).
bool Main();

inline constexpr const char* kSecondInstance = "二重起動はできません。";

}  // namespace diarvo
