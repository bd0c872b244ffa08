#include "clocks/tessavel/program.h"

#include "clocks/tessavel/anime.h"
#include "clocks/tessavel/clock_host.h"
#include "clocks/tessavel/clock_state.h"
#include "clocks/tessavel/clock_display.h"
#include "clocks/tessavel/pictures.h"
#include "platform/forms/application.h"
#include "voice/voice.h"

namespace tessavel {

namespace {
Program* g_program = nullptr;
}

Program::Program() {
    ResetClockState();
    LastSecondDrawn = 0;
    UseClockPictures();
    SetVariant(kTessavelVariant);
    Host() = ClockHost{&clock, &clock.tmrAlerm, &clock.tmrTimer, &clock.imgAlarmTimer, &clock.imgAMPM,
                       &character, &menu, &setting, &DrawTimeDigits, &mdlAnime::ScheduleScene,
                       &mdlAnime::PickCharacter};
    mdlClnVoice::SetDoEventsHandler(platform::DoEvents);
    g_program = this;
}

Program::~Program() {
    if (g_program == this) g_program = nullptr;
}

frmClock& ClockWindow() { return g_program->clock; }
frmMenu& MenuForm() { return g_program->menu; }
frmChar& CharacterWindow() { return g_program->character; }
frmSetting& SettingDialog() { return g_program->setting; }

bool Main() {
    if (platform::App::PrevInstance()) return false;
    ClockWindow().Show();
    return true;
}

}  // namespace tessavel
