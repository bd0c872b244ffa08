// ケンドリロ: the sword saver, started by the desktop's screen-saver mechanism with a switch.
#include "saver/scenes/kendrilo/scene.h"

int main(int argc, char** argv) {
    kendrilo::InstallPictures();
    return saver_frame::RunSaver(argc, argv, kendrilo::MakeProfile());
}
