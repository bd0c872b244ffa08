#pragma once
// The CD player's window, one per process, and its start.

#include "cd_player/frm_cd.h"

namespace vinoreo {

// Holds the program's window for its lifetime (a test makes one per run).
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    frmCD cd;
};

frmCD& CdWindow();

// The program's start: ends at once, silently, when another instance runs (false); otherwise
// shows the window, whose load runs the player's polling loop for the rest of its life.
bool Main();

}  // namespace vinoreo
