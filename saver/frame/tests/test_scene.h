#pragma once
// A small scene on the saver frame for the frame's tests (not one of the suite's savers): a
// background of colour bands with a figure walking across it, drawn by the scene itself.

#include <vector>
#include <string>

#include "saver/frame/frame.h"

namespace test_scene {

class frmTestBuffer : public saver_frame::frmImageBuffer {
public:
    frmTestBuffer();

private:
    void Form_Load() override;
};

// The scene: `steps` pictures (background, figure, present, Sleep 40), then Wait 5.
void RunScene();
extern int Steps;      // pictures per story (default 12)
extern int Stories;    // stories begun so far
extern std::vector<std::string> Trace;  // "story n", "step k" as the scene goes on

// The profile of the test saver: key "TESTSCR1", title "テストセーバー".
saver_frame::SaverProfile MakeProfile();
// Pictures by name for the test saver ("testpreview": the 153x113 preview still).
void InstallPictures();
// For tests: the next use of the picture form makes a new one.
void NewBufferForTests();

// The generated pictures (deterministic).
platform::Picture Background();   // 360x260
platform::Picture Strip();        // 3 frames of 60x120, figure on white
platform::Picture StripMask();    // white outside the figure, black inside
platform::Picture PreviewStill(); // 153x113

}  // namespace test_scene
