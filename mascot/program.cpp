/*
 * Program prepares the process-wide state in its constructor and registers itself, so that
 * MascotWindow and MenuForm can reach its two forms. Main then either refuses a second copy or
 * fills the table and shows the mascot window.
 */
#include "mascot/program.h"

#include "mascot/actions.h"
#include "mascot/mascot_table.h"
#include "mascot/pictures.h"
#include "platform/forms/application.h"
#include "platform/forms/msgbox.h"
#include "voice/voice.h"

namespace mirevane {

namespace {
Program* g_program = nullptr;
}

Program::Program() {
    ResetModuleState();
    UseMascotPictures();
    UseVoicePlayer();
    mdlClnVoice::SetDoEventsHandler(platform::DoEvents);
    g_program = this;
}

Program::~Program() {
    // Only the instance that registered itself clears the pointer.
    if (g_program == this) g_program = nullptr;
}

// Both accessors need a live Program, since g_program is null before and after one.
Form1& MascotWindow() { return g_program->form; }
frmMenu& MenuForm() { return g_program->menu; }

bool Main() {
    if (platform::App::PrevInstance()) {
        platform::MsgBox(kAlreadyRunning, platform::kInformation, kTitle);
        return false;
    }
    InitMascotTable();
    mdlClnVoice::SetVoiceFolder(platform::App::Path().string(), mdlClnVoice::kMascotVoiceFolder);
    MascotWindow().Show();
    return true;
}

}  // namespace mirevane
