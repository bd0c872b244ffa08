// フィッカ: the falling-heroine saver, started by the desktop's screen-saver mechanism with a switch.
#include "saver/scenes/fikkaro/scene.h"

int main(int argc, char** argv) {
    fikkaro::InstallPictures();
    return saver_frame::RunSaver(argc, argv, fikkaro::MakeProfile());
}
