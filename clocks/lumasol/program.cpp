#include "clocks/lumasol/program.h"

#include "clocks/lumasol/bath.h"
#include "clocks/lumasol/pictures.h"
#include "clocks/tessavel/clock_display.h"
#include "clocks/tessavel/clock_state.h"
#include "clocks/tessavel/clock_window.h"
#include "platform/forms/application.h"
#include "platform/time/convert.h"
#include "voice/voice.h"

namespace lumasol {

const tessavel::ClockVariant kLumasolVariant{
    kTitle, kIniFileName, clocks::kLumasolShape, clocks::ZOrderSaveRule::WhenNotSave, 3, 1};

namespace {
Program* g_program = nullptr;
}

Program::Program() {
    tessavel::ResetClockState();
    tessavel::LastSecondDrawn = 0;
    mdlAnime::BathPose = 0;
    UseClockPictures();
    tessavel::SetVariant(kLumasolVariant);
    tessavel::Host() = tessavel::ClockHost{&clock,     &clock.tmrAlerm, &clock.tmrTimer, &clock.imgAlarmTimer,
                                           &clock.imgAMPM, &character,   &menu,           &DrawTimeDigits,
                                           &mdlAnime::ScheduleScene};
    mdlClnVoice::SetDoEventsHandler(platform::DoEvents);
    g_program = this;
}

Program::~Program() {
    if (g_program == this) g_program = nullptr;
}

frmClock& ClockWindow() { return g_program->clock; }
frmImageBuffer& ImageBuffer() { return g_program->images; }

bool Main() {
    if (platform::App::PrevInstance()) return false;
    ImageBuffer().Load();
    ClockWindow().Show();
    return true;
}

void ShowSettingDialog() {
    // Until the settings dialog opens here, the clock takes the stored always-on-top choice again,
    // as the dialog's Cancel does.
    tessavel::SetAlwaysOnTop(ClockWindow(), platform::ToBoolean(tessavel::GetIniValue("Setting", "ZOrder", "False")),
                             true);
}

}  // namespace lumasol
