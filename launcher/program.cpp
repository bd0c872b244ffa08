/*
 * Program publishes itself in a file-level pointer, so MainWindow and MenuForm reach its forms
 * from anywhere. Main refuses a second instance with a message, and otherwise shows the main
 * window.
 */
#include "launcher/program.h"

#include "launcher/module1.h"
#include "launcher/pictures.h"
#include "platform/forms/application.h"
#include "platform/forms/msgbox.h"

namespace portelle {

namespace {
Program* g_program = nullptr;
}

Program::Program() {
    Module1::SlotTable = {};
    UseLauncherPictures();
    g_program = this;
}

Program::~Program() {
    if (g_program == this) g_program = nullptr;
}

// Valid only while a Program exists. Before that, g_program is null.
Form1& MainWindow() { return g_program->form; }
frmMenu& MenuForm() { return g_program->menu; }

bool Main() {
    if (platform::App::PrevInstance()) {
        platform::MsgBox(kAlreadyRunning, platform::kOkOnly, kTitle);
        return false;
    }
    MainWindow().Show();
    return true;
}

}  // namespace portelle
