/*
 * Building a Program resets the shared state, installs the picture sources and registers the
 * instance, so that CdWindow reaches its window; Main shows the window only for a first instance.
 */
#include "cd_player/program.h"

#include "cd_player/pictures.h"
#include "cd_player/state.h"
#include "platform/forms/application.h"

namespace vinoreo {

namespace {
Program* g_program = nullptr;
}

Program::Program() {
    ResetPlayerState();
    UsePlayerPictures();
    g_program = this;
}

Program::~Program() {
    // Only the registered instance clears the pointer, so destroying another Program leaves
    // CdWindow working.
    if (g_program == this) g_program = nullptr;
}

frmCD& CdWindow() { return g_program->cd; }

bool Main() {
    if (platform::App::PrevInstance()) return false;
    CdWindow().Show();
    return true;
}

}  // namespace vinoreo
