// カラピーノ: the turtle saver, started by the desktop's screen-saver mechanism with a switch.
#include "saver/scenes/carapino/scene.h"

int main(int argc, char** argv) {
    carapino::InstallPictures();
    return saver_frame::RunSaver(argc, argv, carapino::MakeProfile());
}
