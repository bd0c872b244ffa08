/*
 * Sets up the dress-up clock for the shared clock code and gives access to the one Program's
 * forms. The constructor resets the shared state, installs the picture source and registers the
 * variant. It also fills the host table with its forms, its timers, its image arrays and the stage
 * routines, then records itself in g_program. The free accessors read g_program. Main shows the
 * clock window unless another instance is running.
 */
#include "clocks/tessavel/program.h"

#include "clocks/shared/clock_display.h"
#include "clocks/shared/clock_host.h"
#include "clocks/shared/clock_state.h"
#include "clocks/tessavel/anime.h"
#include "clocks/tessavel/clock_display.h"
#include "clocks/tessavel/pictures.h"
#include "platform/forms/application.h"
#include "voice/voice.h"

namespace tessavel {

// The same title, settings file and outline that the window routines use, with the same ZOrder
// save rule that SetAlwaysOnTop passes.
const ClockVariant kTessavelVariant{kTitle, kIniFileName, clocks::kTessavelShape, clocks::ZOrderSaveRule::WhenSave, -1, 2};

// repeatList gives the four stage periods, in the order of RepeatIndex 0 to 3. The settings accept
// no fewer than two enabled heroines and show tooFewHeroines when there are fewer.
const SettingVariant kTessavelSetting = {
    .title = kTitle,
    .repeatList = {"　４分毎", "１２分毎", "２０分毎", "６０分毎"},
    .minHeroines = 2,
    .tooFewHeroines = "登場キャラクターを２人以上設定してください。",
    .cancelRestoresTopMost = true,
};

namespace {
Program* g_program = nullptr;
}

Program::Program() {
    ResetClockState();
    LastSecondDrawn = 0;
    UseClockPictures();
    SetVariant(kTessavelVariant);
    // Shared code reaches this clock's forms and stage routines through this table. The pointers
    // point into this Program, so they stay valid only while it lives.
    Host() = ClockHost{&clock, &clock.tmrAlerm, &clock.tmrTimer, &clock.imgAlarmTimer, &clock.imgAMPM,
                       &character, &menu, &setting, &DrawTimeDigits, &mdlAnime::ScheduleScene,
                       &mdlAnime::PickCharacter, &mdlAnime::InitSceneVoices};
    mdlClnVoice::SetDoEventsHandler(platform::DoEvents);
    g_program = this;
}

Program::~Program() {
    // g_program is cleared only if it still points here, so destroying an older Program does not
    // unset a newer one.
    if (g_program == this) g_program = nullptr;
}

// These dereference g_program without a check, so they may be called only while a Program exists.
frmClock& ClockWindow() { return g_program->clock; }
frmMenu& MenuForm() { return g_program->menu; }
frmChar& CharacterWindow() { return g_program->character; }
frmSetting& SettingDialog() { return g_program->setting; }

bool Main() {
    // A second instance returns before any form loads, so it writes nothing.
    if (platform::App::PrevInstance()) return false;
    ClockWindow().Show();
    return true;
}

}  // namespace tessavel
