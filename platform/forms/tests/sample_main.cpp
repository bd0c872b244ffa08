// The sample form as a program, for the desktop tests and for measuring by hand.
//
//   forms_sample [show | perf | end-in-msgbox | end-in-menu | session | hold | qt-texts]
//
// Prints what happens on stdout, one line each, so a test can follow it.

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include "sample_form.h"

namespace {

// Milliseconds since this process started (from /proc, so it covers the dynamic loading too).
double MsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    auto close = line.rfind(')');
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) start = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - double(start) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

void Say(const std::string& s) {
    std::printf("%s\n", s.c_str());
    std::fflush(stdout);
}

// The smallest shaped window with a timer: what every small program starts from.
const platform::FormDef kFrmEmptyDef = {
    .caption = "empty",
    .border = platform::BorderStyle::None,
    .showInTaskbar = false,
    .left = 100, .top = 100, .width = 200, .height = 200,
    .controls = {{.name = "tmrIdle", .kind = platform::ControlKind::Timer, .interval = 100}},
};

class frmEmpty : public platform::Form {
public:
    frmEmpty() : Form(kFrmEmptyDef) { tmrIdle.Timer = [this] { ++ticks; }; }
    platform::TimerControl tmrIdle{this, "tmrIdle"};
    int ticks = 0;

private:
    void Form_Load() override {
        const platform::Region::Point corner[] = {{0, 30}, {0, 200}, {200, 200}, {200, 0}, {30, 0}};
        SetRegion(platform::Region::FromPolygon(corner, platform::Region::FillMode::Alternate));
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "show";
    const double atMain = MsSinceProcessStart();
    platform::Application app(argc, argv, "サンプル");
    if (mode == "perf") {
        Say("main " + std::to_string(atMain) + ", application " + std::to_string(MsSinceProcessStart()));
        frmEmpty empty;
        empty.Show();
        Say("shown " + std::to_string(MsSinceProcessStart()));
        return app.Run();
    }
    if (mode == "qt-texts") {
        // Qt's own texts as the program shows them: a standard button and the file dialog's.
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        Say("cancel " + buttons.button(QDialogButtonBox::Cancel)->text().toStdString());
        Say("open " + dialog.labelText(QFileDialog::Accept).toStdString());
        Say("look-in " + dialog.labelText(QFileDialog::LookIn).toStdString());
        return 0;
    }
    if (mode == "hold" || mode == "session") Say(std::string("prev ") + (platform::App::PrevInstance() ? "1" : "0"));
    sample::InstallSamplePictures();
    platform::AddEndGuard([] { Say("guard"); });

    sample::frmSample form;
    form.onTick = [&] {
        if (mode == "show" || mode == "end-in-msgbox" || mode == "end-in-menu") Say("tick " + std::to_string(form.ticks));
        if ((mode == "end-in-msgbox" || mode == "end-in-menu") && form.ticks == 5) platform::End();
    };
    if (mode == "session") form.endOnQueryUnload = false;
    form.Show();
    Say("shown " + std::to_string(MsSinceProcessStart()));
    if (mode == "end-in-msgbox") {
        platform::MsgBox("終わり?", platform::kOkCancel | platform::kQuestion);
        Say("msgbox returned");
    } else if (mode == "end-in-menu") {
        form.mnuPopUp.SetVisible(true);
        form.PopupMenu(form.mnuPopUp, platform::Region::Point{20, 40});
        Say("menu returned");
    }
    int rc = app.Run();
    for (auto& e : form.events)
        if (e.rfind("QueryUnload", 0) == 0) Say(e);
    Say("exit");
    return rc;
}
