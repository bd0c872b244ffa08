#pragma once
// Two small forms in the style of a program living in the tray (not a program of the suite): a
// main window that takes the icon's messages in its MouseMove, and a hidden form that only
// carries the icon's popup menu.

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/popup.h"
#include "platform/forms/tray.h"

namespace tray_sample {

inline const platform::FormDef kMainDef = {
    .caption = "トレイ",
    .border = platform::BorderStyle::FixedSingle,
    .showInTaskbar = false,
    .left = 200, .top = 150, .width = 240, .height = 120,
};

inline const platform::FormDef kMenuDef = {
    .caption = "トレイメニュー",
    .border = platform::BorderStyle::FixedSingle,
    .showInTaskbar = false,
    .width = 100, .height = 50,
    .menus = {
        {.name = "mnuTaskMain", .caption = "mnuTaskMain", .level = 0, .visible = false},
        {.name = "mnuTaskOpenForm", .caption = "開く", .level = 1},
        {.name = "mnuTaskBar0", .caption = "-", .level = 1},
        {.name = "mnuTaskExit", .caption = "終了", .level = 1},
    },
};

class frmTrayMenu : public platform::Form {
public:
    frmTrayMenu() : Form(kMenuDef) {}
    platform::Menu mnuTaskMain{this, "mnuTaskMain"};
    platform::Menu mnuTaskOpenForm{this, "mnuTaskOpenForm"};
    platform::Menu mnuTaskBar0{this, "mnuTaskBar0"};
    platform::Menu mnuTaskExit{this, "mnuTaskExit"};
};

// A 16x16 icon: a blue square with a yellow border.
inline platform::Picture TrayPicture() {
    platform::Picture p(16, 16, platform::Color{240, 200, 0});
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) p.SetPixel(x, y, platform::Color{20, 40, 200});
    return p;
}

class frmTrayMain : public platform::Form {
public:
    frmTrayMain() : Form(kMainDef) {}
    std::vector<int> messages;            // every x of MouseMove, in order
    std::function<void(int)> onMessage;   // what the program does with it

private:
    void Form_MouseMove(const platform::MouseEvent& e) override {
        messages.push_back(e.x);
        if (onMessage) onMessage(e.x);
    }
};

}  // namespace tray_sample
