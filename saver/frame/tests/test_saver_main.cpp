// The test saver: the frame with the small test scene, started with a saver's switches.
#include "saver/frame/tests/test_scene.h"

int main(int argc, char** argv) {
    test_scene::InstallPictures();
    return saver_frame::RunSaver(argc, argv, test_scene::MakeProfile());
}
