/*
 * Program's constructor resets the shared clock state, installs the pictures and the variant, and
 * hands the shared ClockHost this instance's forms plus the bath's digit and scene callbacks. It
 * then records itself in g_program, through which ClockWindow, ImageBuffer and Main reach the
 * forms, so a Program must exist before Main.
 */
#include "clocks/lumasol/program.h"

#include "clocks/lumasol/bath.h"
#include "clocks/lumasol/pictures.h"
#include "clocks/shared/clock_display.h"
#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_window.h"
#include "platform/forms/application.h"
#include "platform/time/convert.h"
#include "voice/voice.h"

namespace lumasol {

const clocks::ClockVariant kLumasolVariant{
    kTitle, kIniFileName, clocks::kLumasolShape, clocks::ZOrderSaveRule::WhenNotSave, 3, 1};

const clocks::SettingVariant kLumasolSetting = {
    .title = kTitle,
    .repeatList = {"　５分毎", "１０分毎", "２０分毎", "６０分毎"},
    .minHeroines = 1,
    .tooFewHeroines = "登場キャラクターを設定してください。",
    .cancelRestoresTopMost = true,
};

namespace {
Program* g_program = nullptr;
}

Program::Program() {
    clocks::ResetClockState();
    clocks::LastSecondDrawn = 0;
    mdlAnime::BathPose = 0;
    UseClockPictures();
    clocks::SetVariant(kLumasolVariant);
    clocks::Host() = clocks::ClockHost{&clock, &clock.tmrAlerm, &clock.tmrTimer, &clock.imgAlarmTimer,
                                       &clock.imgAMPM, &character, &menu, &setting, &DrawTimeDigits,
                                       &mdlAnime::ScheduleScene, &mdlAnime::PickCharacter,
                                       &mdlAnime::InitSceneVoices};
    mdlClnVoice::SetDoEventsHandler(platform::DoEvents);
    g_program = this;
}

// Clears the pointer only if it still names this instance, so a newer Program is left registered.
Program::~Program() {
    if (g_program == this) g_program = nullptr;
}

frmClock& ClockWindow() { return g_program->clock; }
frmImageBuffer& ImageBuffer() { return g_program->images; }

bool Main() {
    // A second instance loads nothing and returns false, so main exits with 0.
    if (platform::App::PrevInstance()) return false;
    ImageBuffer().Load();
    ClockWindow().Show();
    return true;
}

}  // namespace lumasol
