#pragma once
// マスコット: the mascot program. Program owns its forms; Main starts it.

#include "mascot/form1.h"

namespace mirevane {

class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Form1 form;
    frmMenu menu;
};

inline constexpr const char* kAlreadyRunning = "二重起動は出来ません。";

// Start-up: the message and false when another copy runs; else the table, the voice folder
// and the mascot window shown (its load event runs the greeting).
bool Main();

}  // namespace mirevane
