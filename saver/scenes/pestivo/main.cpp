// ペスティヴォ: the nuisance saver, started by the desktop's screen-saver mechanism with a switch.
#include "saver/scenes/pestivo/scene.h"

int main(int argc, char** argv) {
    pestivo::InstallPictures();
    return saver_frame::RunSaver(argc, argv, pestivo::MakeProfile());
}
