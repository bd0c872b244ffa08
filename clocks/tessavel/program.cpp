#include "clocks/tessavel/program.h"

#include "clocks/tessavel/clock_state.h"
#include "clocks/tessavel/clock_display.h"
#include "clocks/tessavel/pictures.h"

namespace tessavel {

namespace {
Program* g_program = nullptr;
}

Program::Program() {
    ResetClockState();
    LastSecondDrawn = 0;
    UseClockPictures();
    g_program = this;
}

Program::~Program() {
    if (g_program == this) g_program = nullptr;
}

frmClock& ClockWindow() { return g_program->clock; }
frmMenu& MenuForm() { return g_program->menu; }

bool Main() {
    if (platform::App::PrevInstance()) return false;
    ClockWindow().Show();
    return true;
}

}  // namespace tessavel
