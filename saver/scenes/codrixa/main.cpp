// コドリクサ: the hacking saver, started by the desktop's screen-saver mechanism with a switch.
#include "saver/scenes/codrixa/scene.h"

int main(int argc, char** argv) {
    codrixa::InstallPictures();
    return saver_frame::RunSaver(argc, argv, codrixa::MakeProfile());
}
