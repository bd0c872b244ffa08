// ユモリン: the bath saver, started by the desktop's screen-saver mechanism with a switch.
#include "saver/scenes/yumorin/scene.h"

int main(int argc, char** argv) {
    yumorin::InstallPictures();
    return saver_frame::RunSaver(argc, argv, yumorin::MakeProfile());
}
