/*
 * Builds the settings file's path in the program's folder, and shows a run-time error as its
 * description followed by its number.
 */
#include "calendar/state.h"

#include "platform/forms/application.h"
#include "platform/forms/msgbox.h"

namespace diarvo {

std::filesystem::path IniFile() { return platform::App::Path() / kIniFileName; }

void ShowRunTimeError(const RunTimeError& e) {
    platform::MsgBox(e.description + std::to_string(e.number), platform::kOkOnly, kTitle);
}

}  // namespace diarvo
