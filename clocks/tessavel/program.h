#pragma once
// The dress-up clock's forms, one instance of each per process, and its start.

#include <memory>

#include "clocks/shared/frm_char.h"
#include "clocks/shared/frm_menu.h"
#include "clocks/shared/frm_setting.h"
#include "clocks/tessavel/frm_clock.h"
#include "clocks/tessavel/variant.h"

namespace tessavel {

// Holds the program's forms for its lifetime (a test makes one per run).
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    frmClock clock;
    frmMenu menu;
    frmChar character;
    // Unloaded between openings, so each opening starts from its window definition.
    frmSetting setting{kTessavelSetting};
};

frmClock& ClockWindow();
frmMenu& MenuForm();
frmChar& CharacterWindow();
frmSetting& SettingDialog();

// The program's start: ends at once, silently, when another instance runs; otherwise shows
// the clock window. Returns false when the program is to end.
bool Main();

}  // namespace tessavel
