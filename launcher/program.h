#pragma once
// ランチャー: the launcher program. Program owns its forms; Main starts it.

#include "launcher/form1.h"

namespace portelle {

class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Form1 form;
    frmMenu menu;
};

// Start-up: the message and false when another copy runs (nothing of it is loaded or saved);
// else the window shown with the stored character and its slots.
bool Main();

}  // namespace portelle
